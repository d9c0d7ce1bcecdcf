// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameFixture.h"

#include "app/core/HintTexts.h"

#include <QGuiApplication>
#include <QLabel>

namespace {

TEST(HintTexts, NameFruitsPartsAndToolbarButtons) {
    struct Case {
        int kind;
        const char* text;
        const char* sound;
    };
    const Case cases[] = {
        {1, "Lemon", "SndLemon"},
        {3, "Apple", "SndApple"},
        {10, "Pear", "SndPear"},
        {11, "Close  (Alt+F4)", ""},
        {12, "New  (Ctrl+N)", ""},
        {17, "Undo  (Ctrl+Z)", ""},
        {20, "Options", ""},
        {21, "Help  (F1)", ""},
        {41, "Bow tie", "SndBowtie"},
        {47, "a pocket with the handkerchief", "SndPocket"},
        {48, "Walking stick", "SndWalkingstick"},
        {51, "Mouth", "SndMouth"},
        {0, "", ""},
        {13, "", ""},
        {22, "", ""},
        {25, "", ""},
        {40, "", ""},
        {52, "", ""},
        {-1, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetHintText(c.kind), c.text) << c.kind;
        EXPECT_EQ(GetSoundName(c.kind), c.sound) << c.kind;
    }
}

TEST(HintTexts, EverySoundIsACompiledInResource) {
    platform::CompiledResources resources;
    for (int kind = 0; kind <= 60; ++kind) {
        const std::string sound = GetSoundName(kind);
        if (!sound.empty()) {
            EXPECT_TRUE(resources.find(sound).has_value()) << sound;
        }
    }
}

TEST(HintBalloonRect, SitsLowerUnderThePointingHand) {
    EXPECT_EQ(HintBalloonRect(QSize(60, 18), QPoint(500, 300), true), QRect(QPoint(484, 323), QSize(60, 18)));
    EXPECT_EQ(HintBalloonRect(QSize(60, 18), QPoint(500, 300), false), QRect(QPoint(484, 307), QSize(60, 18)));
}

using HintBalloon = GameFixture;

TEST_F(HintBalloon, IsPlacedBelowThePointerAndMadeAnewAfterARelease) {
    THintsAndSounds& hints = form->Hints();
    hints.ReleaseHintBalloon(); // none yet: nothing happens
    QCursor::setPos(500, 300);
    form->ShowPointer(TPointerShape::PointingHand);
    hints.ShowHintBalloon("New  (Ctrl+N)");
    QLabel* balloon = hints.HintBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_TRUE(balloon->windowFlags().testFlag(Qt::ToolTip));
    EXPECT_EQ(balloon->text(), "New  (Ctrl+N)");
    EXPECT_EQ(balloon->geometry().topLeft(), QPoint(484, 323));

    // Reused for the next text, now under the grab hand.
    form->ShowPointer(TPointerShape::GrabHand);
    hints.ShowHintBalloon("a pocket with the handkerchief");
    EXPECT_EQ(hints.HintBalloon(), balloon);
    EXPECT_EQ(balloon->geometry().topLeft(), QPoint(484, 307));
    EXPECT_LE(balloon->width(), 400 + 10);

    hints.ReleaseHintBalloon();
    hints.ReleaseHintBalloon();
    EXPECT_EQ(hints.HintBalloon(), nullptr);
    hints.ShowHintBalloon("Eye");
    ASSERT_NE(hints.HintBalloon(), nullptr);
    EXPECT_EQ(hints.HintBalloon()->text(), "Eye");
}

// At the screen's edges the balloon keeps its size and stays as near its usual place as the
// screen allows, but always whole inside the screen's free area.
TEST_F(HintBalloon, NearTheScreensEdgesIsMovedInWhole) {
    THintsAndSounds& hints = form->Hints();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const std::string text = "a pocket with the handkerchief";
    // Moving the pointer over the window may change its shape, which moves the balloon: the
    // shape is set again after every move.
    const auto pointTo = [this](QPoint at) {
        QCursor::setPos(at);
        QApplication::processEvents();
        form->ShowPointer(TPointerShape::GrabHand);
    };
    pointTo(area.center());
    hints.ShowHintBalloon(text);
    const QSize size = hints.HintBalloon()->size();
    const QPoint usual = hints.HintBalloon()->geometry().topLeft() - area.center();

    struct Case {
        const char* where;
        QPoint pointer;
        bool keepsLeft;
        bool keepsTop;
    };
    const Case cases[] = {
        {"right edge", QPoint(area.right() - 5, area.center().y()), false, true},
        {"bottom edge", QPoint(area.center().x(), area.bottom() - 2), true, false},
        {"bottom-right corner", area.bottomRight(), false, false},
        {"left edge", QPoint(area.left() + 3, area.center().y()), false, true},
    };
    for (const Case& c : cases) {
        pointTo(c.pointer);
        hints.ShowHintBalloon(text);
        const QRect placed = hints.HintBalloon()->geometry();
        EXPECT_EQ(placed.size(), size) << c.where;
        EXPECT_TRUE(area.contains(placed)) << c.where << ": at " << placed.x() << "," << placed.y();
        EXPECT_EQ(placed.left() == c.pointer.x() + usual.x(), c.keepsLeft) << c.where;
        EXPECT_EQ(placed.top() == c.pointer.y() + usual.y(), c.keepsTop) << c.where;
    }
}

// Full screen draws the game larger than the screen's density asks; the balloon grows with
// it, whole and on one line, and a zoom of 1 leaves it exactly as in the window.
TEST_F(HintBalloon, GrowsWithTheZoomOfTheGamesPicture) {
    THintsAndSounds& hints = form->Hints();
    const QPoint pointer(300, 200);
    QCursor::setPos(pointer);
    form->ShowPointer(TPointerShape::PointingHand);
    const std::string text = "a pocket with the handkerchief";
    const auto shown = [&](double zoom) {
        hints.ReleaseHintBalloon();
        hints.SetZoom(zoom);
        hints.ShowHintBalloon(text);
        const QLabel* balloon = hints.HintBalloon();
        EXPECT_LE(balloon->heightForWidth(balloon->width()), balloon->height()) << zoom;
        return std::pair(balloon->geometry(), balloon->font());
    };
    const auto [plain, plainFont] = shown(1.0);
    const auto [twice, twiceFont] = shown(2.0);
    EXPECT_EQ(twice.topLeft() - pointer, 2 * (plain.topLeft() - pointer));
    EXPECT_GT(twice.width(), plain.width() * 3 / 2);
    EXPECT_GT(twice.height(), plain.height() * 3 / 2);
    EXPECT_GT(QFontInfo(twiceFont).pixelSize(), QFontInfo(plainFont).pixelSize() * 3 / 2);
    const auto [again, againFont] = shown(1.0);
    EXPECT_EQ(again, plain);
    EXPECT_EQ(againFont, plainFont);
}

TEST_F(HintBalloon, ShowsEveryHintWholeOnOneLine) {
    THintsAndSounds& hints = form->Hints();
    for (const char* text : {"Save  (Ctrl+S)", "Close  (Alt+F4)", "Walking stick", "a pocket with the handkerchief"}) {
        hints.ShowHintBalloon(text);
        const QLabel* balloon = hints.HintBalloon();
        ASSERT_NE(balloon, nullptr);
        // The label needs no more height than it was given: no line of the text is hidden.
        EXPECT_LE(balloon->heightForWidth(balloon->width()), balloon->height()) << text;
    }
}

TEST_F(HintBalloon, ToolbarButtonsAreShownButNeverSpoken) {
    struct Case {
        int kind;
        bool balloon;
    };
    for (const Case c : {Case{12, true}, Case{22, false}, Case{kTitleStripKind, false}}) {
        StartOn(1024, 768);
        TLayer* button = findKind(*scene().ButtonLayers, c.kind);
        ASSERT_NE(button, nullptr) << c.kind;
        hoverTo(*pointOn(*button));
        ticks(3);
        EXPECT_EQ(form->Hints().HintBalloon() != nullptr, c.balloon) << c.kind;
        EXPECT_EQ(form->Hints().LastSoundName(), "") << c.kind;
    }
}

} // namespace
