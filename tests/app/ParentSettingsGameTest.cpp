// SPDX-License-Identifier: GPL-3.0-or-later
// The game started with the parents' settings in its settings file.
#include "GameFixture.h"

#include "app/core/CommandIds.h"
#include "app/core/Commands.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <string>

namespace {

class ParentSettingsGame : public GameFixture {
protected:
    // Restarts the game over a settings file holding these values of "Software\Melvoria".
    void StartWith(const std::string& values) {
        form.reset();
        QDir().mkpath(configHome.path() + "/Melvoria");
        QFile file(configHome.path() + "/Melvoria/settings.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString("{\"Software\\\\Melvoria\": {" + values + "}}"));
        file.close();
        StartOn(1024, 768);
    }
    // Any window that opens modally while the action runs is noted and closed.
    template <typename Action> bool OpensAModal(Action action) {
        bool opened = false;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        watcher.start(10);
        action();
        QApplication::processEvents();
        return opened;
    }
};

TEST_F(ParentSettingsGame, HiddenPrintAndCloseLeaveTheirPlacesEmptyAndTheirKeysDoNothing) {
    const TLayer* print = findKind(*scene().ButtonLayers, cmPrint);
    const TLayer* close = findKind(*scene().ButtonLayers, cmClose);
    ASSERT_NE(print, nullptr);
    ASSERT_NE(close, nullptr);
    const QRect printPlace(print->Left, print->Top, print->Width, print->Height);
    const QRect closePlace(close->Left, close->Top, close->Width, close->Height);
    const QImage shown = form->grab().toImage();
    std::vector<QRect> others;
    for (const TLayer* layer = scene().ButtonLayers->Front; layer != nullptr; layer = layer->Next) {
        if (layer->Kind != cmPrint && layer->Kind != cmClose) {
            others.emplace_back(layer->Left, layer->Top, layer->Width, layer->Height);
        }
    }

    StartWith("\"stnHidePrintButton\": 1, \"stnHideCloseButton\": 1");
    EXPECT_EQ(findKind(*scene().ButtonLayers, cmPrint), nullptr);
    EXPECT_EQ(findKind(*scene().ButtonLayers, cmClose), nullptr);
    const QImage hidden = form->grab().toImage();
    EXPECT_NE(hidden.copy(printPlace), shown.copy(printPlace));
    EXPECT_NE(hidden.copy(closePlace), shown.copy(closePlace));
    // Every other button stays where it was, as it was.
    std::size_t index = 0;
    for (const TLayer* layer = scene().ButtonLayers->Front; layer != nullptr; layer = layer->Next, ++index) {
        ASSERT_LT(index, others.size());
        EXPECT_EQ(QRect(layer->Left, layer->Top, layer->Width, layer->Height), others[index]);
        EXPECT_EQ(hidden.copy(others[index]), shown.copy(others[index])) << layer->Kind;
    }
    // Nothing answers at their places.
    EXPECT_EQ(form->Pointer().FindLayerAt(printPlace.center().x(), printPlace.center().y()), nullptr);
    EXPECT_EQ(form->Pointer().FindLayerAt(closePlace.center().x(), closePlace.center().y()), nullptr);

    EXPECT_FALSE(OpensAModal([this] { key(Qt::Key_P, Qt::ControlModifier); }));
    key(Qt::Key_F4, Qt::AltModifier);
    RunCommand(*form, cmClose, nullptr);
    EXPECT_TRUE(form->isVisible());
    // The window system's close still ends the game.
    form->close();
    EXPECT_FALSE(form->isVisible());

    // Full screen builds the toolbar anew: the buttons stay hidden there and back.
    StartWith("\"stnHidePrintButton\": 1");
    form->SetFullScreen(true);
    EXPECT_EQ(findKind(*scene().ButtonLayers, cmPrint), nullptr);
    EXPECT_NE(findKind(*scene().ButtonLayers, cmClose), nullptr);
    form->SetFullScreen(false);
    EXPECT_EQ(findKind(*scene().ButtonLayers, cmPrint), nullptr);
}

TEST_F(ParentSettingsGame, NinetyNineUndoStepsBringBackTheStart) {
    StartWith("\"stnUndoSteps\": 99");
    const TLayer& item = *scene().PaletteLayers->Front;
    for (int part = 0; part < 99; ++part) {
        dragFromPalette(item, QPoint(150 + part * 3, 200 + part));
    }
    ASSERT_EQ(active().LayerCount(), 99);
    for (int undo = 0; undo < 99; ++undo) {
        ASSERT_FALSE(scene().UndoButton->Flags & lfDisabled) << undo;
        key(Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_EQ(active().LayerCount(), 0);
    EXPECT_TRUE(scene().UndoButton->Flags & lfDisabled);
    // Every fruit has the same depth.
    for (int fruit = 1; fruit <= kFruitCount; ++fruit) {
        EXPECT_EQ(scene().Scene(fruit).HistorySlotCount(), 100);
    }
}

TEST_F(ParentSettingsGame, AtTheDefaultsTheHistoryStaysNineStepsDeep) {
    StartWith("\"stnUndoSteps\": 100");
    for (int fruit = 1; fruit <= kFruitCount; ++fruit) {
        EXPECT_EQ(scene().Scene(fruit).HistorySlotCount(), TListOfLayers::kHistorySlotCount);
    }
}

} // namespace
