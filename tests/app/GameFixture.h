// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/MainForm.h"
#include "app/core/StartUp.h"
#include "platform/MessageBox.h"
#include "platform/qt/CompiledResources.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A fresh game on the compiled-in resources with its window shown offscreen, driven by
// real mouse and key events. Settings are read from an empty private folder.
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override { StartOn(1024, 768); }

    void StartOn(int screenWidth, int screenHeight) {
        form.reset();
        game = StartGame(screenWidth, screenHeight);
        form = std::make_unique<TMainForm>(*game);
        form->show();
        QApplication::processEvents();
    }

    TSceneState& scene() { return game->Scene; }
    TListOfLayers& active() { return *game->Scene.ActiveScene; }
    TPointerState& pointer() { return game->Pointer; }

    static TLayer* findKind(const TListOfLayers& list, std::int32_t kind) {
        for (TLayer* layer = list.Front; layer != nullptr; layer = layer->Next) {
            if (layer->Kind == kind) {
                return layer;
            }
        }
        return nullptr;
    }

    // The point nearest the layer's centre where the window's hit test finds it.
    std::optional<QPoint> pointOn(const TLayer& layer) {
        std::optional<QPoint> best;
        const QPoint centre(layer.Left + layer.Width / 2, layer.Top + layer.Height / 2);
        for (int y = layer.Top; y < layer.Top + layer.Height; ++y) {
            for (int x = layer.Left; x < layer.Left + layer.Width; ++x) {
                const QPoint at(x, y);
                if ((!best || (at - centre).manhattanLength() < (*best - centre).manhattanLength()) &&
                    form->Pointer().FindLayerAt(x, y) == &layer) {
                    best = at;
                }
            }
        }
        return best;
    }

    // Mouse events as the window system delivers them; the pointer is put there as well,
    // so the hover timer sees the same place.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QCursor::setPos(form->mapToGlobal(at));
        QMouseEvent event(type, QPointF(at), QPointF(form->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &event);
    }
    void press(QPoint at) { mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void dragTo(QPoint at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void hoverTo(QPoint at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void release(QPoint at) { mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void click(QPoint at) {
        press(at);
        release(at);
    }
    void key(int code, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, code, modifiers);
        QApplication::sendEvent(form.get(), &event);
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            form->mainTimerTimer();
        }
    }

    // Drags a copy of the palette item by (dx, dy) and releases it there.
    TLayer* dragFromPalette(const TLayer& item, QPoint to) {
        const auto from = pointOn(item);
        EXPECT_TRUE(from.has_value());
        press(*from);
        TLayer* copy = pointer().PressedLayer;
        dragTo(to);
        release(to);
        return copy;
    }

    // A point on the fruit where nothing else is.
    QPoint stagePoint() const { return QPoint(300, 300); }

    QTemporaryDir configHome;
    bool configSet = qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    platform::CompiledResources resources;
    platform::ScopedResourceProvider provider{&resources};
    platform::CapturedMessages messages;
    std::unique_ptr<TGame> game;
    std::unique_ptr<TMainForm> form;
};
