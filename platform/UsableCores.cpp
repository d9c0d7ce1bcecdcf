// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

unsigned UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
    }
    // A mask larger than the set given (a machine of more than 1024 cores): the machine's count.
    return std::max(1U, std::thread::hardware_concurrency());
}
