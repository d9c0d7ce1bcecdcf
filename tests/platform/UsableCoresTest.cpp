// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UsableCores.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>
#include <vector>

namespace {

// The count follows the affinity mask, not the machine: a thread restricted to one core, then
// to two, sees one, then two. The mask is set on a thread of the test's own, so the rest of
// the process keeps its cores.
TEST(UsableCores, FollowTheAffinityMask) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    EXPECT_EQ(UsableCores(), static_cast<unsigned>(CPU_COUNT(&all)));
    std::vector<int> allowed;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &all)) {
            allowed.push_back(core);
        }
    }
    for (std::size_t count = 1; count <= std::min<std::size_t>(2, allowed.size()); ++count) {
        std::thread([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (std::size_t i = 0; i < count; ++i) {
                CPU_SET(allowed[i], &some);
            }
            ASSERT_EQ(sched_setaffinity(0, sizeof(some), &some), 0);
            EXPECT_EQ(UsableCores(), count);
        }).join();
    }
}

} // namespace
