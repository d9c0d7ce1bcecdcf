# SPDX-License-Identifier: GPL-3.0-or-later
"""Waiting for something the program under test does in its own time."""

import time


def poll(condition, failure, timeout, interval, error):
    """Calls `condition` until it returns something true and returns that value; raises
    `error(failure)` once `timeout` seconds have passed without."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise error(failure)
        time.sleep(interval)
