// SPDX-License-Identifier: GPL-3.0-or-later
// An error escaping an event handler reaches the game's application object, which shows it
// and carries on.
#include "app/GameApplication.h"
#include "platform/MessageBox.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class ThrowingObject : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            throw std::runtime_error("data error");
        }
        return QObject::event(event);
    }
};

int argc = 1;
char name[] = "app_error_report_tests";
char* argv[] = {name, nullptr};

TEST(ErrorReport, ShowsTheMessageAndTheEventLoopGoesOn) {
    TGameApplication application(argc, argv);
    platform::CapturedMessages messages;
    ThrowingObject thrower;
    bool ranAfterwards = false;
    QTimer::singleShot(0, &thrower, [&] {
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        // Queued behind the throwing event.
        QMetaObject::invokeMethod(
            &thrower,
            [&] {
                ranAfterwards = true;
                QCoreApplication::quit();
            },
            Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    ASSERT_EQ(messages.messages.size(), 1U);
    EXPECT_EQ(messages.messages[0].text, "data error");
    EXPECT_EQ(messages.messages[0].caption, "Error");
    EXPECT_TRUE(ranAfterwards);
}

} // namespace
