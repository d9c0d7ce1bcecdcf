// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

// Ids no account on a test machine uses, for the other users of a test. The kernel needs no
// account to hold files or run a process under an id.
inline constexpr uid_t kTestUserId = 61001;
inline constexpr uid_t kOtherTestUserId = 61002;

// Runs body in a forked child as user uid (group the same number) and gives its result:
// body's return value, or -1 when the child could not become that user or did not end by
// itself. Only root can run as another user.
template <typename Body> int RunAsUser(uid_t uid, Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) {
            std::_Exit(255);
        }
        std::_Exit(body() & 0x7F);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) {
        return -1;
    }
    return WEXITSTATUS(status);
}
