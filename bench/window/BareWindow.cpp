// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the game's window: a bare frameless Qt window of the game's size that
// paints one colour and, while the left button is held, a square following the pointer;
// or the same covering the screen.
// With PIPPA_FIRST_PAINT_PROBE set it reports its first paint with the game's own probe.
#include "app/FirstPaintProbe.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int kWidth = 848;
constexpr int kHeight = 713;
constexpr int kSquare = 150;

class TBareWindow : public QWidget {
public:
    TBareWindow() : QWidget(nullptr, Qt::FramelessWindowHint) {
        setWindowTitle(QStringLiteral("BARE"));
        setFixedSize(kWidth, kHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(122, 211, 239));
        if (held_) {
            painter.fillRect(square(), QColor(200, 40, 40));
        }
        ReportFirstPaint();
    }
    void mousePressEvent(QMouseEvent* event) override {
        held_ = true;
        at_ = event->position().toPoint();
        update(square());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!held_) {
            return;
        }
        const QRect old = square();
        at_ = event->position().toPoint();
        update(old.united(square()));
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        held_ = false;
        update(square());
    }

private:
    QRect square() const { return QRect(at_ - QPoint(kSquare / 2, kSquare / 2), QSize(kSquare, kSquare)); }

    bool held_ = false;
    QPoint at_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TBareWindow window;
    // With --fullscreen it covers the screen, as the game does full screen.
    if (argc > 1 && QByteArray(argv[1]) == "--fullscreen") {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        window.setFixedSize(screen.size());
        window.move(screen.topLeft());
        window.setWindowState(Qt::WindowFullScreen);
    } else {
        window.move(88, 27);
    }
    window.show();
    return QApplication::exec();
}
