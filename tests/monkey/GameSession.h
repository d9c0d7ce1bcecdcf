// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/MainForm.h"
#include "app/core/StartUp.h"
#include "platform/MessageBox.h"
#include "platform/qt/CompiledResources.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <memory>

// A fresh game on the compiled-in resources with its window shown offscreen, driven by the
// mouse and key events the window system would deliver. Settings live in an empty private
// folder; files the game writes go to another one.
class TGameSession {
public:
    explicit TGameSession(int screenWidth = kScreenWidth, int screenHeight = kScreenHeight)
        : game_(StartGame(screenWidth, screenHeight)), form_(std::make_unique<TMainForm>(*game_)) {
        form_->show();
        QApplication::processEvents();
    }

    TGame& Game() { return *game_; }
    TMainForm& Form() { return *form_; }
    platform::CapturedMessages& Messages() { return messages_; }
    QString FilesFolder() const { return files_.path(); }

    // The pointer is put where the event happens, as the hover timer reads it from there.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QCursor::setPos(form_->mapToGlobal(at));
        QMouseEvent event(type, QPointF(at), QPointF(form_->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(form_.get(), &event);
    }
    void Press(QPoint at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void DragTo(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void HoverTo(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void Key(int code, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, code, modifiers);
        QApplication::sendEvent(form_.get(), &event);
    }

    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

private:
    QTemporaryDir configHome_;
    bool configSet_ = qputenv("XDG_CONFIG_HOME", configHome_.path().toUtf8());
    QTemporaryDir files_;
    platform::CompiledResources resources_;
    platform::ScopedResourceProvider provider_{&resources_};
    platform::CapturedMessages messages_;
    std::unique_ptr<TGame> game_;
    std::unique_ptr<TMainForm> form_;
};
