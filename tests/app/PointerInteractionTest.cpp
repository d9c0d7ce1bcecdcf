// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameFixture.h"

#include "app/AfterFirstFrame.h"
#include "app/core/HintTexts.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace {

using PointerPlay = GameFixture;

TEST_F(PointerPlay, DropRuleKeepsAPartWhoseCornerAndCentreAreOnTheStage) {
    const TLayer& item = *scene().PaletteLayers->Front;
    const TRect stage = game->Window.StageBounds;
    struct Case {
        const char* what;
        int left;
        int top;
        bool stays;
    };
    const Case cases[] = {
        {"centre on the right bound", stage.Right - item.Width / 2, 100, true},
        {"centre one past the right bound", stage.Right - item.Width / 2 + 1, 100, false},
        {"centre on the bottom bound", 100, stage.Bottom - item.Height / 2, true},
        {"centre one past the bottom bound", 100, stage.Bottom - item.Height / 2 + 1, false},
        {"left edge at 0", 0, 100, true},
        {"left edge at -1", -1, 100, false},
        {"top edge at -1", 100, -1, false},
    };
    for (const Case& c : cases) {
        StartOn(1024, 768);
        const TLayer& source = *scene().PaletteLayers->Front;
        const QPoint from = *pointOn(source);
        TLayer* copy = dragFromPalette(source, from + QPoint(c.left - source.Left, c.top - source.Top));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(active().LayerCount(), c.stays ? 1 : 0) << c.what;
        EXPECT_EQ(active().CanUndo(), c.stays) << c.what;
        EXPECT_EQ(pointer().PressedLayer, nullptr);
        if (c.stays) {
            EXPECT_EQ(active().Front->Left, c.left) << c.what;
            EXPECT_EQ(active().Front->Top, c.top) << c.what;
            EXPECT_EQ(active().Front->Flags, lfMovable);
        }
    }
}

TEST_F(PointerPlay, PaletteCopyReleasedInPlaceIsDeletedWithoutAStep) {
    // Every palette item stands right of the drop area's bound with its centre.
    const TLayer& item = *scene().PaletteLayers->Front;
    ASSERT_GT(item.Left + item.Width / 2, game->Window.StageBounds.Right);
    click(*pointOn(item));
    EXPECT_EQ(active().Front, nullptr);
    EXPECT_FALSE(active().CanUndo());
    EXPECT_TRUE(scene().UndoButton->Flags & lfDisabled);
}

TEST_F(PointerPlay, PressOnAPartBehindAnotherBringsItFrontAsAnUndoStep) {
    const TLayer& item = *scene().PaletteLayers->Front;
    TLayer* first = dragFromPalette(item, QPoint(200, 200));
    TLayer* second = dragFromPalette(item, QPoint(400, 400));
    ASSERT_EQ(active().LayerCount(), 2);
    ASSERT_EQ(active().Front, second);
    const int steps = active().UndoCount;

    // The front part pressed and released in place changes nothing.
    click(*pointOn(*second));
    EXPECT_EQ(active().UndoCount, steps);

    const int firstLeft = first->Left;
    const int secondLeft = second->Left;
    click(*pointOn(*first));
    EXPECT_EQ(active().Front, first);
    EXPECT_EQ(active().UndoCount, steps + 1);
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(active().LayerCount(), 2);
    EXPECT_EQ(active().Front->Left, secondLeft);
    EXPECT_EQ(active().Back->Left, firstLeft);
}

TEST_F(PointerPlay, ButtonFollowsThePointerWhilePressedAndRunsOnlyOnRelease) {
    TLayer* pumpkin = findKind(*scene().ButtonLayers, 4);
    ASSERT_NE(pumpkin, nullptr);
    const QPoint on = *pointOn(*pumpkin);
    const QPoint off = stagePoint();
    const auto shape = [this] { return form->cursor().shape(); };

    press(on);
    EXPECT_EQ(pumpkin->State, lsPressed);
    EXPECT_EQ(pumpkin->ImageIndex, pumpkin->PressedImage);
    dragTo(off);
    EXPECT_EQ(pumpkin->State, lsNormal);
    EXPECT_EQ(shape(), Qt::ArrowCursor);
    dragTo(on);
    EXPECT_EQ(pumpkin->State, lsPressed);
    EXPECT_EQ(shape(), Qt::PointingHandCursor);
    dragTo(off);
    release(off);
    EXPECT_EQ(game->Pictures.CurrentFruit, 3);
    EXPECT_EQ(pumpkin->State, lsNormal);

    hoverTo(on);
    click(on);
    EXPECT_EQ(game->Pictures.CurrentFruit, 4);
    EXPECT_EQ(pumpkin->State, lsHover);
    EXPECT_EQ(pointer().HoverLayer, pumpkin);
    // No hint follows a completed click while the pointer stays.
    ticks(20);
    EXPECT_EQ(form->Hints().HintBalloon(), nullptr);
    EXPECT_EQ(form->Hints().LastSoundName(), "");
}

// The balloon goes when the help opens or the focus leaves the game's window, and none comes
// while another window of the game is the active one.
TEST_F(PointerPlay, TheBalloonGoesWithTheFocusAndWhenTheHelpOpens) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const TLayer& item = *scene().PaletteLayers->Front;
    const TLayer& other = *item.Next;
    hoverTo(*pointOn(item));
    ticks(3);
    ASSERT_NE(form->Hints().HintBalloon(), nullptr);
    QWidget dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(form->Hints().HintBalloon(), nullptr);
    hoverTo(*pointOn(other));
    ticks(5);
    EXPECT_EQ(form->Hints().HintBalloon(), nullptr);

    // Back in the game, resting names again; F1 takes the balloon away.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    hoverTo(*pointOn(item));
    ticks(3);
    ASSERT_NE(form->Hints().HintBalloon(), nullptr);
    key(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(form->Hints().HintBalloon(), nullptr);
}

TEST_F(PointerPlay, RestingOnAPaletteItemNamesItAtTheThirdTickUntilTheSixteenth) {
    const TLayer& item = *scene().PaletteLayers->Front;
    hoverTo(*pointOn(item));
    EXPECT_EQ(pointer().HoverLayer, &item);
    EXPECT_TRUE(form->HoverTimerActive());
    ticks(2);
    EXPECT_EQ(form->Hints().HintBalloon(), nullptr);
    ticks(1);
    ASSERT_NE(form->Hints().HintBalloon(), nullptr);
    EXPECT_EQ(form->Hints().HintBalloon()->text().toStdString(), GetHintText(item.Kind));
    EXPECT_EQ(form->Hints().LastSoundName(), GetSoundName(item.Kind));
    ticks(12);
    EXPECT_NE(form->Hints().HintBalloon(), nullptr);
    ticks(1);
    EXPECT_EQ(form->Hints().HintBalloon(), nullptr);

    // Another item restarts the count.
    const TLayer& other = *scene().PaletteLayers->Front->Next;
    hoverTo(*pointOn(other));
    ticks(2);
    EXPECT_EQ(form->Hints().HintBalloon(), nullptr);
    ticks(1);
    EXPECT_NE(form->Hints().HintBalloon(), nullptr);
}

TEST_F(PointerPlay, SettingsSwitchTheBalloonAndTheVoiceSeparately) {
    TLayer* apple = findKind(*scene().ButtonLayers, 3);
    ASSERT_NE(apple, nullptr);
    struct Case {
        bool hints;
        bool sounds;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        StartOn(1024, 768);
        apple = findKind(*scene().ButtonLayers, 3);
        game->Settings.ShowHints = c.hints;
        game->Settings.PlaySounds = c.sounds;
        hoverTo(*pointOn(*apple));
        ticks(3);
        EXPECT_EQ(form->Hints().HintBalloon() != nullptr, c.hints);
        EXPECT_EQ(form->Hints().LastSoundName(), c.sounds ? "SndApple" : "");
    }
}

TEST_F(PointerPlay, PointerLeavingTheWindowOverAButtonRestoresItAtTheNextTick) {
    TLayer* pear = findKind(*scene().ButtonLayers, 10);
    ASSERT_NE(pear, nullptr);
    hoverTo(*pointOn(*pear));
    EXPECT_EQ(pear->State, lsHover);
    QCursor::setPos(form->mapToGlobal(QPoint(-50, -50)));
    ticks(1);
    EXPECT_EQ(pear->State, lsNormal);
    EXPECT_EQ(pointer().HoverLayer, nullptr);
    EXPECT_FALSE(form->HoverTimerActive());
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
}

// The hover timer runs only while a tick is awaited, and what the child sees and hears is the
// same as with a timer that never stops: each story is played once ticking at every step, as
// that timer did, and once ticking only while the timer runs; every step looks and sounds the
// same in both, and the sleeping timer is stopped once nothing waits.
TEST_F(PointerPlay, TheHoverTimerSleepsAtRestAndTheChildSeesTheSame) {
    enum class TStep { Tick, LeaveWindow, Click };
    struct Story {
        const char* what;
        bool onButton; // else a palette item
        std::vector<TStep> steps;
    };
    const auto ticks = [](int count) { return std::vector<TStep>(static_cast<std::size_t>(count), TStep::Tick); };
    const auto join = [](std::vector<std::vector<TStep>> parts) {
        std::vector<TStep> all;
        for (const auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    const Story stories[] = {
        {"resting on a palette item", false, ticks(30)},
        {"resting on a button", true, ticks(30)},
        {"leaving the window during the hint", true, join({ticks(1), {TStep::LeaveWindow}, ticks(5)})},
        {"leaving the window after the hint", false, join({ticks(20), {TStep::LeaveWindow}, ticks(5)})},
        {"leaving a button after the hint", true, join({ticks(20), {TStep::LeaveWindow}, ticks(5)})},
        {"a click, then leaving", true, join({ticks(3), {TStep::Click}, ticks(20), {TStep::LeaveWindow}, ticks(5)})},
    };
    // What the window shows and says after a step.
    struct Seen {
        std::string balloon;
        std::string sound;
        std::int32_t hoveredKind; // -1: nothing
        std::int32_t buttonState;
        Qt::CursorShape cursor;
        bool operator==(const Seen&) const = default;
        std::string Describe() const {
            return "balloon \"" + balloon + "\", sound \"" + sound + "\", hovered kind " + std::to_string(hoveredKind) +
                   ", button state " + std::to_string(buttonState) + ", cursor " + std::to_string(cursor);
        }
    };
    for (const Story& story : stories) {
        std::vector<Seen> seen[2];
        for (const bool sleeping : {false, true}) {
            SCOPED_TRACE(std::string(story.what) + (sleeping ? ", sleeping timer" : ", timer always on"));
            StartOn(1024, 768);
            EXPECT_FALSE(form->HoverTimerActive());
            TLayer* button = findKind(*scene().ButtonLayers, 10);
            ASSERT_NE(button, nullptr);
            const TLayer& item = *scene().PaletteLayers->Front;
            const QPoint on = *pointOn(story.onButton ? *button : item);
            hoverTo(on);
            for (const TStep step : story.steps) {
                if (step == TStep::Tick) {
                    if (!sleeping || form->HoverTimerActive()) {
                        form->mainTimerTimer();
                    }
                } else if (step == TStep::LeaveWindow) {
                    QCursor::setPos(form->mapToGlobal(QPoint(-50, -50)));
                    QEvent leave(QEvent::Leave);
                    QApplication::sendEvent(form.get(), &leave);
                } else {
                    // The Pear button switches the fruit; the pointer stays on it.
                    click(on);
                }
                const QLabel* balloon = form->Hints().HintBalloon();
                seen[sleeping].push_back({balloon != nullptr ? balloon->text().toStdString() : "",
                                          form->Hints().LastSoundName(),
                                          pointer().HoverLayer != nullptr ? pointer().HoverLayer->Kind : -1,
                                          button->State, form->cursor().shape()});
            }
            if (sleeping) {
                EXPECT_FALSE(form->HoverTimerActive());
            }
        }
        ASSERT_EQ(seen[0].size(), seen[1].size());
        for (std::size_t step = 0; step < seen[0].size(); ++step) {
            EXPECT_EQ(seen[0][step], seen[1][step])
                << story.what << ", step " << step + 1 << ": " << seen[0][step].Describe() << " against "
                << seen[1][step].Describe();
        }
    }
}

// The buttons' hover and pressed looks load once the first frame is painted; a button
// hovered before that still shows its hover look at its size.
TEST_F(PointerPlay, ButtonLooksLoadAfterTheFirstFrameOrWhenAButtonNeedsOne) {
    for (const bool hoverFirst : {false, true}) {
        SCOPED_TRACE(hoverFirst ? "hovered before the first frame" : "resting");
        form.reset();
        game = StartGame(1024, 768);
        form = std::make_unique<TMainForm>(*game);
        TAfterFirstFrame afterFirstFrame(*form);
        TLayer* pear = findKind(*scene().ButtonLayers, 10);
        ASSERT_NE(pear, nullptr);
        const TListOfImages& store = game->Pictures.ImageStore;
        EXPECT_EQ(store.Items(pear->HoverImage).Width, 0) << "left for later";
        if (hoverFirst) {
            hoverTo(*pointOn(*pear));
            EXPECT_EQ(pear->ImageIndex, pear->HoverImage);
            EXPECT_GT(pear->Width, 0);
            EXPECT_EQ(pear->Width, store.Items(pear->HoverImage).Width);
        }
        form->show();
        QElapsedTimer waited;
        waited.start();
        while (store.Items(pear->PressedImage).Width == 0 && waited.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_GT(store.Items(pear->PressedImage).Width, 0);
        EXPECT_EQ(pear->ImageIndex, hoverFirst ? pear->HoverImage : pear->NormalImage);
    }
}

TEST_F(PointerPlay, TitleStripDragsTheWindowAndRunsNothing) {
    TLayer* strip = findKind(*scene().ButtonLayers, kTitleStripKind);
    ASSERT_NE(strip, nullptr);
    const QPoint on = *pointOn(*strip);
    const QPoint start = form->pos();
    press(on);
    // The pointer moves on the screen; the window follows, so the client position is the same.
    QCursor::setPos(form->mapToGlobal(on) + QPoint(30, 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(on + QPoint(30, 20)), QPointF(QCursor::pos()), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &move);
    EXPECT_EQ(form->pos(), start + QPoint(30, 20));
    EXPECT_EQ(strip->State, lsPressed);
    release(on);
    EXPECT_EQ(form->isVisible(), true);
    EXPECT_EQ(pointer().MoveGuard, 0);
}

TEST_F(PointerPlay, KeyboardCommandsDuringADragNeverTouchTheFreedPart) {
    const TLayer& item = *scene().PaletteLayers->Front;
    dragFromPalette(item, QPoint(200, 200));
    ASSERT_TRUE(active().CanUndo());
    for (const int code : {Qt::Key_Z, Qt::Key_N}) {
        if (code == Qt::Key_Z) {
            // Hover the placed part first, so it is the hovered and the pressed layer.
            hoverTo(*pointOn(*active().Front));
            ASSERT_EQ(pointer().HoverLayer, active().Front);
            press(*pointOn(*active().Front));
        } else {
            press(*pointOn(item));
        }
        ASSERT_NE(pointer().PressedLayer, nullptr);
        key(code, Qt::ControlModifier);
        EXPECT_EQ(pointer().PressedLayer, nullptr);
        EXPECT_EQ(pointer().HoverLayer, nullptr);
        dragTo(QPoint(250, 260));
        release(QPoint(250, 260));
        hoverTo(QPoint(251, 260));
        ticks(3);
        form->repaint();
    }
    EXPECT_EQ(active().Front, nullptr);
}

TEST_F(PointerPlay, DroppingTheHoveredPartOffTheStageForgetsIt) {
    const TLayer& item = *scene().PaletteLayers->Front;
    dragFromPalette(item, QPoint(200, 200));
    const QPoint on = *pointOn(*active().Front);
    hoverTo(on);
    ASSERT_EQ(pointer().HoverLayer, active().Front);
    press(on);
    dragTo(QPoint(-300, 200));
    release(QPoint(-300, 200));
    EXPECT_EQ(active().Front, nullptr);
    EXPECT_EQ(pointer().HoverLayer, nullptr);
    ticks(3);
    hoverTo(stagePoint());
}

TEST_F(PointerPlay, OtherMouseButtonsDuringADragAreIgnored) {
    const TLayer& item = *scene().PaletteLayers->Front;
    const QPoint from = *pointOn(item);
    press(from);
    dragTo(QPoint(200, 200));
    mouse(QEvent::MouseButtonPress, QPoint(200, 200), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, QPoint(200, 200), Qt::RightButton, Qt::LeftButton);
    dragTo(QPoint(-300, 200));
    release(QPoint(-300, 200));
    EXPECT_EQ(active().Front, nullptr);
    EXPECT_FALSE(active().CanUndo());
}

TEST_F(PointerPlay, NothingIsNamedWhileADialogIsOpen) {
    const TLayer& item = *scene().PaletteLayers->Front;
    hoverTo(*pointOn(item));
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    ticks(5);
    EXPECT_EQ(form->Hints().HintBalloon(), nullptr);
    EXPECT_EQ(form->Hints().LastSoundName(), "");
    dialog.close();
    ticks(3);
    EXPECT_NE(form->Hints().HintBalloon(), nullptr);
}

// With a Cyrillic layout the key of Z shows a Cyrillic letter; the shortcut is the key's.
TEST_F(PointerPlay, ShortcutsFollowTheKeysPlaceWithANonLatinLayout) {
    constexpr quint32 kScanCodeOfZ = 52;
    constexpr quint32 kScanCodeOfX = 53;
    struct Case {
        int key;
        quint32 scanCode;
        bool undoes;
    };
    const Case cases[] = {
        {0x042F, kScanCodeOfZ, true},    // Ya, the Russian layout's letter on Z
        {Qt::Key_Z, kScanCodeOfX, true}, // a Latin layout: the letter shown counts
        {0x0427, kScanCodeOfX, false},   // Che on the key of X, which is no shortcut
    };
    for (const Case& c : cases) {
        StartOn(1024, 768);
        dragFromPalette(*scene().PaletteLayers->Front, QPoint(200, 200));
        ASSERT_EQ(active().LayerCount(), 1);
        QKeyEvent event(QEvent::KeyPress, c.key, Qt::ControlModifier, c.scanCode, 0, 0);
        QApplication::sendEvent(form.get(), &event);
        EXPECT_EQ(active().LayerCount(), c.undoes ? 0 : 1) << std::hex << c.key;
    }
}

// The window's shapes are its own: a file dialog over it keeps the I-beam of its name field.
TEST_F(PointerPlay, FileDialogsKeepTheirOwnCursors) {
    hoverTo(*pointOn(*scene().PaletteLayers->Front));
    EXPECT_EQ(form->cursor().shape(), Qt::BitmapCursor);
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->cursor().shape(), Qt::IBeamCursor);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        seen = true;
        dialog->reject();
    });
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(seen);
}

} // namespace
