// SPDX-License-Identifier: GPL-3.0-or-later
// A fruit switch in the offscreen window, with its forced repaint and the repaint after it:
// Apple and Pumpkin in turn, each with a part placed on it.
#include "app/AfterFirstFrame.h"
#include "app/MainForm.h"
#include "app/core/Commands.h"
#include "app/core/StartUp.h"
#include "platform/MessageBox.h"
#include "platform/qt/CompiledResources.h"

#include <QApplication>
#include <QScreen>
#include <benchmark/benchmark.h>

#include <string>

namespace {

TLayer* buttonOfKind(const TListOfLayers& list, std::int32_t kind) {
    for (TLayer* layer = list.Front; layer != nullptr; layer = layer->Next) {
        if (layer->Kind == kind) {
            return layer;
        }
    }
    return nullptr;
}

void BM_FruitSwitch(benchmark::State& state) {
    platform::CompiledResources resources;
    platform::ScopedResourceProvider provider(&resources);
    platform::CapturedMessages messages;
    // PIPPA_BENCH_FULLSCREEN=1 switches on the whole offscreen screen, at its device pixel ratio
    // (QT_SCALE_FACTOR and QT_QPA_PLATFORM=offscreen:size=WxH set the screen).
    const QScreen* screen = QGuiApplication::primaryScreen();
    const bool fullScreen = qEnvironmentVariableIntValue("PIPPA_BENCH_FULLSCREEN") != 0;
    const double ratio = screen->devicePixelRatio();
    auto game = ratio == 1.0 && !fullScreen
                    ? StartGame(1024, 768)
                    : StartGame(screen->size().width(), screen->size().height(), ratio, fullScreen);
    TMainForm form(*game);
    TAfterFirstFrame afterFirstFrame(form);
    form.show();
    QApplication::processEvents();
    TLayer* apple = buttonOfKind(*game->Scene.ButtonLayers, 3);
    TLayer* pumpkin = buttonOfKind(*game->Scene.ButtonLayers, 4);
    const TLayer* item = game->Scene.PaletteLayers->Front;
    if (apple == nullptr || pumpkin == nullptr || item == nullptr) {
        state.SkipWithError("the layout tables are missing");
        return;
    }
    for (const int fruit : {3, 4}) {
        game->Scene.Scene(fruit).AddLayer(300, 300, item->ImageIndex, dmColorKey, lfMovable);
    }
    state.SetLabel(std::to_string(form.width()) + "x" + std::to_string(form.height()) + " at " + std::to_string(ratio) +
                   (fullScreen ? " full screen" : ""));
    bool toPumpkin = true;
    for (auto _ : state) {
        RunCommand(form, toPumpkin ? 4 : 3, toPumpkin ? pumpkin : apple);
        form.repaint();
        toPumpkin = !toPumpkin;
    }
}
BENCHMARK(BM_FruitSwitch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
// The same with the CPU time of every thread of the process, which work spread over a pool needs.
BENCHMARK(BM_FruitSwitch)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
