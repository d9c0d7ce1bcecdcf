// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled-in resources hand their pages back and still read the same.
#include "platform/Resources.h"
#include "platform/qt/CompiledResources.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Whether the page holding the address is mapped into this process now (bit 63 of its entry
// in /proc/self/pagemap; the bit is readable without privileges).
bool pagePresent(const void* address) {
    const int file = ::open("/proc/self/pagemap", O_RDONLY);
    if (file < 0) {
        return false;
    }
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    std::uint64_t entry = 0;
    const auto at = static_cast<off_t>(reinterpret_cast<std::uintptr_t>(address) / page * sizeof entry);
    const bool read = ::pread(file, &entry, sizeof entry, at) == static_cast<ssize_t>(sizeof entry);
    ::close(file);
    return read && (entry >> 63) != 0;
}

TEST(CompiledResourcePages, AreHandedBackAndReadTheSameAfterwards) {
    platform::CompiledResources resources;
    // The backdrop, a sound and a twice-size picture: each spans many pages.
    struct Case {
        const char* name;
        platform::ResourceScale scale;
    };
    const Case cases[] = {
        {"ABC11", platform::ResourceScale::Single},
        {"SNDPOCKET", platform::ResourceScale::Single},
        {"ABC11", platform::ResourceScale::Double},
    };
    for (const Case& c : cases) {
        const auto bytes = resources.findAtScale(c.name, c.scale);
        ASSERT_TRUE(bytes.has_value()) << c.name;
        ASSERT_GT(bytes->size(), 16384U) << c.name;
        const std::vector<std::uint8_t> before(bytes->begin(), bytes->end());
        const std::uint8_t* middle = bytes->data() + bytes->size() / 2;
        ASSERT_TRUE(pagePresent(middle)) << c.name << ": just read";

        platform::CompiledResources::releaseResidentPages();
        EXPECT_FALSE(pagePresent(middle)) << c.name;
        const auto again = resources.findAtScale(c.name, c.scale);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->data(), bytes->data());
        EXPECT_EQ(std::vector<std::uint8_t>(again->begin(), again->end()), before) << c.name;
    }
}

} // namespace
