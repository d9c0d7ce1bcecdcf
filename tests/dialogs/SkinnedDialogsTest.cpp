// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/frmAbout.h"
#include "dialogs/frmSettings.h"
#include "graphics/GraphicsEx.h"
#include "layers/Layer.h"
#include "layers/ListOfLayers.h"

#include "SettingsFixture.h"
#include "platform/MessageBox.h"
#include "tests/support/BitmapFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

constexpr std::uint32_t kKey = 0x00FF00;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr QSize kCloseButtonSize(19, 18);

// Catches the addresses the About dialog hands to the system's browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class SkinnedDialogsTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        fixture::AddSolidBmpResource(pictures_, "SMLBUTTON47", kCloseButtonSize.width(), kCloseButtonSize.height(),
                                     kYellow, kKey);
        fixture::AddSolidBmpResource(pictures_, "SMLBUTTON48", kCloseButtonSize.width(), kCloseButtonSize.height(),
                                     kRed, kKey);
        fixture::AddSolidBmpResource(pictures_, "TTLB", 269, 39, 0x2040A0, kKey);
        fixture::AddSolidBmpResource(pictures_, "ICONMAIN", 32, 32, 0xA04020, kKey);
    }

    static QPoint CloseCentre(const TSkinnedDialog& dialog) {
        const TLayer* button = dialog.CloseButton();
        return {button->Left + button->Width / 2, button->Top + button->Height / 2};
    }
    // The colour the dialog shows at a point, painted as on screen.
    static QRgb ShownAt(TSkinnedDialog& dialog, QPoint point) {
        return dialog.grab().toImage().pixel(point) & RGB_MASK;
    }

    TSettings StartSettings() const {
        TSettings settings;
        settings.LastDirectory = ExistingFolder() + "/";
        return settings;
    }

    platform::MemoryResources pictures_;
    platform::ScopedResourceProvider provider_{&pictures_};
};

TEST_F(SkinnedDialogsTest, Options_LayoutAndTicksFollowTheCurrentSettings) {
    for (const int ticks : {0, 1, 2, 3}) {
        SCOPED_TRACE(ticks);
        TSettings settings = StartSettings();
        settings.PlaySounds = (ticks & 1) != 0 ? 2 : 0; // any non-zero byte ticks the box
        settings.ShowHints = (ticks & 2) != 0 ? 1 : 0;
        TfrmSettings dialog(settings, nullptr);
        EXPECT_EQ(dialog.size(), QSize(304, 104));
        EXPECT_EQ(dialog.btnOk->geometry(), QRect(73, 68, 75, 25));
        EXPECT_EQ(dialog.btnCancel->geometry(), QRect(156, 68, 75, 25));
        EXPECT_EQ(dialog.chkSounds->pos(), QPoint(24, 16));
        EXPECT_EQ(dialog.chkShowhints->pos(), QPoint(24, 40));
        EXPECT_EQ(dialog.chkSounds->isChecked(), (ticks & 1) != 0);
        EXPECT_EQ(dialog.chkShowhints->isChecked(), (ticks & 2) != 0);
        EXPECT_EQ(dialog.chkSounds->text(), "&Sounds");
        EXPECT_EQ(dialog.chkShowhints->text(), "Show &hints");
        EXPECT_TRUE(dialog.btnOk->isDefault());
        // The layers front to back: close button, drag area, panel.
        const TLayer* close = dialog.DialogLayers->Front;
        ASSERT_EQ(close, dialog.CloseButton());
        EXPECT_EQ(QRect(close->Left, close->Top, close->Width, close->Height), QRect(280, 4, 19, 18));
        EXPECT_EQ(close->Kind, 3);
        const TLayer* drag = close->Next;
        EXPECT_EQ(QRect(drag->Left, drag->Top, drag->Width, drag->Height), QRect(0, 0, 304, 104));
        EXPECT_EQ(drag->Kind, 25);
        EXPECT_EQ(drag->Next->DrawMode, dmPanel);
        EXPECT_EQ(drag->Next, dialog.DialogLayers->Back);
    }
}

TEST_F(SkinnedDialogsTest, About_LayoutLayersAndPicture) {
    TfrmAbout dialog(nullptr);
    EXPECT_EQ(dialog.size(), QSize(308, 204));
    EXPECT_EQ(dialog.btnOk->geometry(), QRect(116, 172, 75, 25));
    EXPECT_EQ(dialog.lblVersion->text(), "Version 2.2");
    EXPECT_EQ(dialog.Label5->text(), TfrmAbout::LinkText(TfrmAbout::HomepageUrl()));
    EXPECT_EQ(dialog.Label6->text(), "Contact us");
    EXPECT_EQ(dialog.CloseButton()->Left, 308 - 24);
    // Behind the drag area: the icon, then the title picture, then the panel.
    const TLayer* icon = dialog.CloseButton()->Next->Next;
    EXPECT_EQ(QRect(icon->Left, icon->Top, icon->Width, icon->Height), QRect(35, 58, 32, 32));
    const TLayer* title = icon->Next;
    EXPECT_EQ(QRect(title->Left, title->Top, title->Width, title->Height), QRect(5, 5, 269, 39));
    EXPECT_EQ(title->Next, dialog.DialogLayers->Back);

    EXPECT_EQ(ShownAt(dialog, {50, 20}), 0x2040A0u);
    EXPECT_EQ(ShownAt(dialog, {50, 70}), 0xA04020u);
    EXPECT_EQ(ShownAt(dialog, CloseCentre(dialog)), kYellow);
    // The top-left corner lies outside the rounded outline, the black line on it.
    dialog.show();
    EXPECT_FALSE(dialog.mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(dialog.mask().contains(QPoint(15, 1)));
    EXPECT_TRUE(dialog.mask().contains(QPoint(307, 100)));
    EXPECT_EQ(ShownAt(dialog, {150, 0}), 0x000000u);
}

TEST_F(SkinnedDialogsTest, MissingPicturesAreReportedAndTheDialogStillOpens) {
    platform::MemoryResources none;
    platform::ScopedResourceProvider noPictures(&none);
    platform::CapturedMessages messages;
    TfrmAbout dialog(nullptr);
    EXPECT_EQ(dialog.size(), QSize(308, 204));
    ASSERT_FALSE(messages.messages.empty());
    for (const auto& message : messages.messages) {
        EXPECT_EQ(message.text, "Error loading image");
        EXPECT_EQ(message.caption, "Error");
    }
    dialog.show();
    dialog.grab(); // paints without crashing on the empty pictures
}

// How an Options dialog is left, after both boxes were cleared.
enum class Leave { OkClick, EnterKey, CancelClick, EscapeKey, CloseButton };

TEST_F(SkinnedDialogsTest, Options_OnlyOkAndEnterApplyAndSave) {
    struct Case {
        const char* name;
        Leave leave;
        bool applies;
    };
    const Case cases[] = {
        {"OK", Leave::OkClick, true},
        {"Enter on a check box", Leave::EnterKey, true},
        {"Cancel", Leave::CancelClick, false},
        {"Esc on a check box", Leave::EscapeKey, false},
        {"close button", Leave::CloseButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveSettingsFile();
        TSettings settings = StartSettings();
        TfrmSettings dialog(settings, nullptr);
        dialog.show();
        dialog.chkSounds->setChecked(false);
        dialog.chkShowhints->setChecked(false);
        switch (c.leave) {
        case Leave::OkClick:
            QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
            break;
        case Leave::EnterKey:
            QTest::keyClick(dialog.chkShowhints, Qt::Key_Return);
            break;
        case Leave::CancelClick:
            QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
            break;
        case Leave::EscapeKey:
            QTest::keyClick(dialog.chkSounds, Qt::Key_Escape);
            break;
        case Leave::CloseButton:
            QTest::mouseClick(&dialog, Qt::LeftButton, {}, CloseCentre(dialog));
            break;
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(settings.PlaySounds, c.applies ? 0 : 1);
        EXPECT_EQ(settings.ShowHints, c.applies ? 0 : 1);
        if (c.applies) {
            const QJsonObject key = ReadKey();
            EXPECT_EQ(key.value("stnPlaySounds").toInteger(-1), 0);
            EXPECT_EQ(key.value("stnShowHints").toInteger(-1), 0);
            EXPECT_EQ(key.value("stnDirectory").toString().toStdString(), settings.LastDirectory);
        } else {
            EXPECT_FALSE(ReadSettingsFile().has_value());
        }
    }
}

TEST_F(SkinnedDialogsTest, Options_ReopenedAfterCancelShowsTheSettingsAsTheyAre) {
    TSettings settings = StartSettings();
    {
        TfrmSettings dialog(settings, nullptr);
        dialog.show();
        dialog.chkSounds->setChecked(false);
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    }
    TfrmSettings again(settings, nullptr);
    EXPECT_TRUE(again.chkSounds->isChecked());
}

TEST_F(SkinnedDialogsTest, CloseButton_PressMoveOffMoveOnRelease) {
    TSettings settings = StartSettings();
    TfrmSettings dialog(settings, nullptr);
    dialog.show();
    const QPoint on = CloseCentre(dialog);
    const QPoint off(150, 50);
    TLayer* close = dialog.CloseButton();

    QTest::mousePress(&dialog, Qt::LeftButton, {}, on);
    EXPECT_EQ(close->State, lsPressed);
    EXPECT_EQ(ShownAt(dialog, on), kRed); // no pressed picture: the hover picture serves

    QTest::mouseMove(&dialog, off);
    EXPECT_EQ(close->State, lsNormal);
    EXPECT_EQ(ShownAt(dialog, on), kYellow);
    EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);

    QTest::mouseMove(&dialog, on);
    EXPECT_EQ(close->State, lsPressed);
    EXPECT_EQ(ShownAt(dialog, on), kRed);
    EXPECT_EQ(dialog.cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseMove(&dialog, off);
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, off);
    EXPECT_TRUE(dialog.isVisible()); // released away from the button: no click

    QTest::mousePress(&dialog, Qt::LeftButton, {}, on);
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, on);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SkinnedDialogsTest, CloseButton_HoverShowsRedAndHandUntilTheTimerSeesThePointerGone) {
    TfrmAbout dialog(nullptr);
    dialog.show();
    const QPoint on = CloseCentre(dialog);
    QTest::mouseMove(&dialog, on);
    EXPECT_EQ(dialog.CloseButton()->State, lsHover);
    EXPECT_EQ(ShownAt(dialog, on), kRed);
    EXPECT_EQ(dialog.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(dialog.mainTimer->isActive());
    EXPECT_EQ(dialog.mainTimer->interval(), 200);

    // The pointer leaves the dialog without a move event reaching it.
    QCursor::setPos(dialog.mapToGlobal(QPoint(-40, -40)));
    dialog.mainTimerTimer();
    EXPECT_EQ(dialog.CloseButton()->State, lsNormal);
    EXPECT_EQ(ShownAt(dialog, on), kYellow);
    EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(dialog.mainTimer->isActive());
    EXPECT_EQ(dialog.PointerState().HoverLayer, nullptr);
}

TEST_F(SkinnedDialogsTest, Surface_LeftDragMovesTheDialogRightPressDoesNothing) {
    TSettings settings = StartSettings();
    TfrmSettings dialog(settings, nullptr);
    dialog.show();
    const QPoint start = dialog.pos();
    const QPoint free(200, 30);

    QTest::mousePress(&dialog, Qt::RightButton, {}, free);
    QTest::mouseMove(&dialog, free + QPoint(30, 20));
    QTest::mouseRelease(&dialog, Qt::RightButton, {}, free + QPoint(30, 20));
    EXPECT_EQ(dialog.pos(), start);
    QTest::mousePress(&dialog, Qt::RightButton, {}, CloseCentre(dialog));
    EXPECT_EQ(dialog.CloseButton()->State, lsNormal);
    EXPECT_EQ(dialog.PointerState().PressedLayer, nullptr);
    QTest::mouseRelease(&dialog, Qt::RightButton, {}, CloseCentre(dialog));
    EXPECT_TRUE(dialog.isVisible());

    QTest::mousePress(&dialog, Qt::LeftButton, {}, free);
    QTest::mouseMove(&dialog, free + QPoint(30, 20));
    EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, free);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.PointerState().PressedLayer, nullptr);
    EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));
}

TEST_F(SkinnedDialogsTest, About_LinksTurnRedUnderThePointer) {
    TfrmAbout dialog(nullptr);
    dialog.show();
    for (QLabel* link : {dialog.Label5, dialog.Label6}) {
        SCOPED_TRACE(link->objectName().toStdString());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(link, &enter);
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }
    // A press on a label is the label's own: it does not drag the dialog.
    const QPoint start = dialog.pos();
    QTest::mousePress(dialog.lblVersion, Qt::LeftButton);
    QTest::mouseMove(dialog.lblVersion, QPoint(30, 20));
    EXPECT_EQ(dialog.pos(), start);
    QTest::mouseRelease(dialog.lblVersion, Qt::LeftButton);
}

// A help address names a page of the game's help and shows the help's title; any other
// address is shown as it is.
TEST(AboutAddresses, HelpPagesAndOtherAddresses) {
    struct Case {
        const char* address;
        const char* page;
        const char* text;
    };
    const Case cases[] = {
        {"help:contents.htm", "contents.htm", "Pippavanta Help"},
        {"help:problems.htm", "problems.htm", "Pippavanta Help"},
        {"https://www.example.net/pippavanta/", "", "https://www.example.net/pippavanta/"},
        {"mailto:pippavanta@example.net", "", "mailto:pippavanta@example.net"},
        {"helpdesk.example.net", "", "helpdesk.example.net"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TfrmAbout::HelpPageOf(QString::fromUtf8(c.address)), QString::fromUtf8(c.page)) << c.address;
        EXPECT_EQ(TfrmAbout::LinkText(QString::fromUtf8(c.address)), QString::fromUtf8(c.text)) << c.address;
    }
}

// Each link opens its address: a help page closes the dialog and is left to be shown after it
// (the help window could not be used beside the modal dialog); any other address goes to the
// system's browser and the dialog stays. The build's addresses decide which.
TEST_F(SkinnedDialogsTest, About_EachLinkOpensItsAddress) {
    const std::pair<const char*, QString> links[] = {{"Label5", TfrmAbout::HomepageUrl()},
                                                     {"Label6", TfrmAbout::ContactUrl()}};
    for (const auto& [name, address] : links) {
        SCOPED_TRACE(name);
        UrlRecorder recorder;
        const QString scheme = QUrl(address).scheme();
        QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        TfrmAbout dialog(nullptr);
        dialog.show();
        QTest::mouseClick(dialog.findChild<QLabel*>(QLatin1String(name)), Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(scheme);
        const QString page = TfrmAbout::HelpPageOf(address);
        if (page.isEmpty()) {
            ASSERT_EQ(recorder.opened.size(), 1);
            EXPECT_EQ(recorder.opened[0], QUrl(address));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(dialog.HelpPageToOpen().isEmpty());
        } else {
            EXPECT_TRUE(recorder.opened.isEmpty());
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.HelpPageToOpen(), page);
        }
    }
}

// The dialog shows its shapes on itself and leaves the controls theirs: nothing overrides
// the cursor of the whole application.
TEST_F(SkinnedDialogsTest, ControlsKeepTheirOwnHandAndNothingOverridesTheCursor) {
    TSettings settings = StartSettings();
    TfrmSettings dialog(settings, nullptr);
    dialog.show();
    for (QWidget* control : {static_cast<QWidget*>(dialog.btnOk), static_cast<QWidget*>(dialog.chkShowhints)}) {
        EXPECT_EQ(control->cursor().shape(), Qt::PointingHandCursor);
    }
    QTest::mouseMove(&dialog, CloseCentre(dialog));
    EXPECT_EQ(dialog.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QTest::mouseMove(&dialog, QPoint(150, 50));
    EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The game's focus ring goes round the focused control only once a key moved the focus, and a
// press of the mouse takes it away again.
TEST_F(SkinnedDialogsTest, Options_TheFocusRingFollowsTheKeysOnly) {
    constexpr QRgb kRingBright = 0xFFD600;
    TSettings settings = StartSettings();
    TfrmSettings dialog(settings, nullptr);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.btnOk->setFocus();
    // A point on the ring's bright band, left of a control's middle.
    const auto ringBeside = [&](const QWidget* control) {
        return ShownAt(dialog, QPoint(control->x() - 3, control->y() + control->height() / 2)) == kRingBright;
    };
    EXPECT_FALSE(ringBeside(dialog.btnOk)) << "no ring before a key moved the focus";
    QTest::keyClick(dialog.btnOk, Qt::Key_Tab);
    ASSERT_EQ(dialog.focusWidget(), dialog.btnCancel);
    EXPECT_TRUE(ringBeside(dialog.btnCancel));
    EXPECT_FALSE(ringBeside(dialog.btnOk));
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(150, 60));
    EXPECT_FALSE(ringBeside(dialog.btnCancel)) << "a press of the mouse takes the ring away";
}

TEST_F(SkinnedDialogsTest, About_EscapeAndEnterClose) {
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        TfrmAbout dialog(nullptr);
        dialog.show();
        QTest::keyClick(&dialog, key);
        EXPECT_FALSE(dialog.isVisible()) << key;
    }
}

} // namespace

#include "SkinnedDialogsTest.moc"
