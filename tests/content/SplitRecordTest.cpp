// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/LayoutTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
    const char* record;
    std::vector<std::string> fields;
};

const SplitCase kSplitCases[] = {
    {"1,,3", {"1", "", "3"}},
    {"1,2,", {"1", "2"}},
    {"10,20,abc,5,// note", {"10", "20", "abc", "5"}},
    {"10,20,abc,5// note", {"10", "20", "abc"}},
    {"// note", {}},
    {"a/b,c", {"a/b", "c"}},
    {"", {}},
    {",", {""}},
    {"x", {"x"}},
    {"x/", {"x/"}},
    {"//", {}},
    {"100,200, moving1,43", {"100", "200", " moving1", "43"}},
    // Eleven and more fields: the first ten are kept, the rest ignored.
    {"1,2,3,4,5,6,7,8,9,10,11,12", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    {"1,2,3,4,5,6,7,8,9,10,", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    {",,,,,,,,,,,,,,,,,,,,", {"", "", "", "", "", "", "", "", "", ""}},
};

TEST(SplitRecord, SplitsAtCommasAndStopsAtComments) {
    for (const SplitCase& c : kSplitCases) {
        TRecordFields fields;
        const std::int32_t count = SplitRecord(c.record, fields);
        ASSERT_EQ(count, static_cast<std::int32_t>(c.fields.size())) << "record \"" << c.record << "\"";
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(fields[i], c.fields[i]) << "record \"" << c.record << "\", field " << i + 1;
        }
    }
}

TEST(SplitRecord, EmptiesFieldsTwoToTenOfAnEarlierRecord) {
    TRecordFields fields;
    SplitRecord("1,2,3,4,5,6,7,8,9,10", fields);
    ASSERT_EQ(SplitRecord("a,b", fields), 2);
    EXPECT_EQ(fields[0], "a");
    EXPECT_EQ(fields[1], "b");
    for (std::size_t i = 2; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i], "") << "field " << i + 1;
    }
}

} // namespace
