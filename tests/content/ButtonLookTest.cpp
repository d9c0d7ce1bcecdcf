// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/LayoutTable.h"

#include <gtest/gtest.h>

namespace {

TEST(ButtonLookForKind, KindDecidesDrawModeHitAndAvailability) {
    const struct {
        std::int32_t kind;
        std::int32_t drawMode;
        std::int32_t flags;
    } cases[] = {
        {1, dmColorKey, lfButton},
        {10, dmColorKey, lfButton},
        {11, dmColorKey, lfButton | lfRectHit},
        {12, dmCopy, lfButton | lfRectHit},
        {16, dmCopy, lfButton | lfRectHit},
        {kUndoButtonKind, dmCopy, lfButton | lfRectHit | lfDisabled},
        {kRedoButtonKind, dmCopy, lfButton | lfRectHit | lfDisabled},
        {19, dmCopy, lfButton | lfRectHit},
        {25, dmCopy, lfButton | lfRectHit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const TButtonLook look = ButtonLookForKind(c.kind);
        EXPECT_EQ(look.DrawMode, c.drawMode);
        EXPECT_EQ(look.Flags, c.flags);
    }
}

} // namespace
