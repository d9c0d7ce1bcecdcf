// SPDX-License-Identifier: GPL-3.0-or-later
// An hour of play, scripted: drags from the palette and about the stage, parts dropped off
// the stage, undo and redo, fruit switches, New, saves and opens of scene files and both
// picture exports, all through the window's own events and dialogs. An hour of the same
// play comes first as a warm-up. It prints the resident memory at start, after the warm-up
// and at the end, and fails when the memory without the toolkit's pixmap cache grew by
// more than kFlatGrowthKb in the measured hour.
//   QT_QPA_PLATFORM=offscreen monkey_long_game [MINUTES]   (the measured minutes)
#include "app/FileCommands.h"
#include "app/GameApplication.h"
#include "app/core/UndoRedoButtons.h"
#include "tests/monkey/GameSession.h"
#include "tests/monkey/LayerInvariants.h"
#include "tests/monkey/ModalAnswerer.h"

#include <QFile>
#include <QPixmapCache>

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kDefaultMinutes = 60;
// The warm-up fills the histories, the allocator's pools and the toolkit's caches, the
// file dialogs' among them. Measured, the memory still rises by a few hundred kilobytes
// over the first hour, even with no files at all, and then stays within a few kilobytes
// for hours: a leak shows in the second hour, caches filling up do not.
constexpr int kWarmUpMinutes = 60;
// Growth after the warm-up that still counts as flat.
constexpr long kFlatGrowthKb = 400;

// What a child does in a minute of play.
constexpr int kDragsPerMinute = 60;
constexpr int kMovesPerDrag = 8;
constexpr int kHoverTicksPerDrag = 3;
constexpr int kUndosPerMinute = 10;
constexpr int kRedosPerMinute = 5;
constexpr int kSwitchesPerMinute = 10;
// Every how many drags one moves a placed part instead, and one takes a part off the stage.
constexpr int kMovePlacedEvery = 4;
constexpr int kDropOffEvery = 9;
// A fruit that has this many parts loses one with the next drag: a child's fruit is full
// long before the hour is over, and a fixed amount of parts keeps the memory the scenes and
// their histories need the same, so what grows beyond it is a leak.
constexpr std::int32_t kMostParts = 12;
// Every how many minutes the scenes are saved and opened again, the pictures exported and
// one fruit started anew.
constexpr int kSaveOpenEveryMinutes = 2;
constexpr int kExportEveryMinutes = 5;
constexpr int kNewEveryMinutes = 10;
constexpr int kReportEveryMinutes = 10;
constexpr std::uint64_t kSeed = 3600;
constexpr int kPictureFilter = 1;
constexpr int kFruitFilter = 2;

// The bytes the allocator has handed out and not got back: unlike the resident size, this
// does not move with fragmentation or with pages the allocator keeps for later.
long HeapInUseKb() {
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// The resident size and the heap as the game left them, then once more without the
// toolkit's pixmap cache and with the allocator's free pages given back. The cache is
// bounded (by its own limit, 10 MB unless set) and fills with every file dialog's icons; what
// grows beyond it is the game's.
struct TMemoryReading {
    long Resident = 0;
    long Heap = 0;
    long ResidentTrimmed = 0;
    long HeapTrimmed = 0;

    std::string Describe() const {
        return std::to_string(Resident) + " kB resident, " + std::to_string(Heap) + " kB heap in use; without the " +
               "pixmap cache " + std::to_string(ResidentTrimmed) + " kB resident, " + std::to_string(HeapTrimmed) +
               " kB heap in use";
    }
};

TMemoryReading ReadMemory() {
    TMemoryReading reading;
    reading.Resident = ResidentKb();
    reading.Heap = HeapInUseKb();
    QPixmapCache::clear();
    malloc_trim(0);
    reading.ResidentTrimmed = ResidentKb();
    reading.HeapTrimmed = HeapInUseKb();
    return reading;
}

class TLongGame {
public:
    // Without files, the saves, opens and exports (and so the file dialogs) are left out,
    // which tells the game's own memory from the dialogs'.
    explicit TLongGame(bool withFiles)
        : answerer_(session_.FilesFolder(), kSeed), random_(kSeed), withFiles_(withFiles) {}

    void PlayMinute(int minute) {
        for (int drag = 1; drag <= kDragsPerMinute; ++drag) {
            if (drag % kDropOffEvery == 0 || session_.Game().Scene.ActiveScene->LayerCount() >= kMostParts) {
                DragPlacedPart(OffStagePoint());
            } else if (drag % kMovePlacedEvery == 0) {
                DragPlacedPart(StagePoint());
            } else {
                DragFromPalette();
            }
            for (int tick = 0; tick < kHoverTicksPerDrag; ++tick) {
                session_.Form().mainTimerTimer();
            }
        }
        for (int i = 0; i < kUndosPerMinute; ++i) {
            session_.Key(Qt::Key_Z, Qt::ControlModifier);
        }
        for (int i = 0; i < kRedosPerMinute; ++i) {
            session_.Key(Qt::Key_Y, Qt::ControlModifier);
        }
        for (int i = 0; i < kSwitchesPerMinute; ++i) {
            ClickFruit(Uniform(1, kFruitCount));
        }
        if (!withFiles_) {
            QApplication::processEvents();
            return;
        }
        if (minute % kSaveOpenEveryMinutes == 0) {
            const QString scene = session_.FilesFolder() + QStringLiteral("/scenes.mvs");
            // Written afresh each time, so no dialog asks about replacing it.
            QFile::remove(scene);
            if (direct_) {
                SaveAs(session_.Game(), scene.toStdString(), ftSceneFile);
                LoadSceneFile(session_.Game(), scene.toStdString());
                // What Open does after reading the file.
                UpdateUndoRedoButtons(session_.Game());
                session_.Form().Invalidate(std::nullopt);
            } else {
                answerer_.Script({true, scene, 0});
                session_.Key(Qt::Key_S, Qt::ControlModifier);
                answerer_.Script({true, scene, 0});
                session_.Key(Qt::Key_O, Qt::ControlModifier);
            }
            ++savesAndOpens_;
        }
        if (minute % kExportEveryMinutes == 0) {
            for (const auto& [name, filter] :
                 {std::pair{"/picture.bmp", kPictureFilter}, std::pair{"/fruit.bmp", kFruitFilter}}) {
                const QString path = session_.FilesFolder() + QLatin1String(name);
                QFile::remove(path);
                if (direct_) {
                    SaveAs(session_.Game(), path.toStdString(), filter + 1);
                } else {
                    answerer_.Script({true, path, filter});
                    session_.Key(Qt::Key_S, Qt::ControlModifier);
                }
            }
            exports_ += 2;
        }
        if (minute % kNewEveryMinutes == 0) {
            session_.Key(Qt::Key_N, Qt::ControlModifier);
        }
        QApplication::processEvents();
    }

    bool Sound() {
        const std::string fault = CheckGameInvariants(session_.Game());
        if (!fault.empty()) {
            std::fprintf(stderr, "long game: %s\n", fault.c_str());
        }
        return fault.empty();
    }

    int Drags() const { return drags_; }
    int Switches() const { return switches_; }
    int SavesAndOpens() const { return savesAndOpens_; }
    int Exports() const { return exports_; }
    std::size_t Messages() { return session_.Messages().messages.size(); }
    std::int32_t PartsPlaced() {
        std::int32_t parts = 0;
        for (std::int32_t fruit = 1; fruit <= kFruitCount; ++fruit) {
            parts += session_.Game().Scene.Scene(fruit).LayerCount();
        }
        return parts;
    }

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // A point where the window's hit test finds the layer, searched outward from its centre.
    std::optional<QPoint> PointOn(const TLayer& layer) {
        constexpr int kStep = 3;
        const QPoint centre(layer.Left + layer.Width / 2, layer.Top + layer.Height / 2);
        for (int reach = 0; reach <= std::max(layer.Width, layer.Height) / 2; reach += kStep) {
            for (const QPoint offset :
                 {QPoint(0, 0), QPoint(reach, 0), QPoint(-reach, 0), QPoint(0, reach), QPoint(0, -reach)}) {
                const QPoint at = centre + offset;
                if (session_.Form().Pointer().FindLayerAt(at.x(), at.y()) == &layer) {
                    return at;
                }
            }
        }
        return std::nullopt;
    }

    static std::vector<TLayer*> Layers(const TListOfLayers& list) {
        std::vector<TLayer*> layers;
        for (TLayer* layer = list.Front; layer != nullptr; layer = layer->Next) {
            layers.push_back(layer);
        }
        return layers;
    }

    QPoint StagePoint() {
        const TRect& stage = session_.Game().Window.StageBounds;
        constexpr int kInset = 120;
        return {Uniform(stage.Left + kInset, stage.Right - kInset), Uniform(stage.Top + kInset, stage.Bottom - kInset)};
    }
    QPoint OffStagePoint() {
        const TRect& stage = session_.Game().Window.StageBounds;
        return {stage.Right + Uniform(20, 120), Uniform(stage.Top, stage.Bottom)};
    }

    void Drag(QPoint from, QPoint to) {
        session_.HoverTo(from);
        session_.Press(from);
        for (int move = 1; move <= kMovesPerDrag; ++move) {
            session_.DragTo(from + (to - from) * move / kMovesPerDrag);
        }
        session_.Release(to);
        QApplication::processEvents();
        ++drags_;
    }

    void DragFromPalette() {
        const std::vector<TLayer*> items = Layers(*session_.Game().Scene.PaletteLayers);
        const TLayer& item = *items.at(static_cast<std::size_t>(Uniform(0, static_cast<int>(items.size()) - 1)));
        if (const auto from = PointOn(item)) {
            Drag(*from, StagePoint());
        }
    }

    void DragPlacedPart(QPoint to) {
        const std::vector<TLayer*> parts = Layers(*session_.Game().Scene.ActiveScene);
        if (parts.empty()) {
            DragFromPalette();
            return;
        }
        const TLayer& part = *parts.at(static_cast<std::size_t>(Uniform(0, static_cast<int>(parts.size()) - 1)));
        if (const auto from = PointOn(part)) {
            Drag(*from, to);
        }
    }

    void ClickFruit(std::int32_t fruit) {
        for (TLayer* button : Layers(*session_.Game().Scene.ButtonLayers)) {
            if (button->Kind == fruit) {
                if (const auto at = PointOn(*button)) {
                    session_.HoverTo(*at);
                    session_.Press(*at);
                    session_.Release(*at);
                    ++switches_;
                }
                return;
            }
        }
    }

    TGameSession session_;
    TModalAnswerer answerer_;
    std::mt19937_64 random_;
    int drags_ = 0;
    int switches_ = 0;
    int savesAndOpens_ = 0;
    int exports_ = 0;
    bool withFiles_ = true;
    // PIPPA_LONG_GAME_DIRECT_FILES=1 writes and reads the files without the dialogs, which
    // tells the game's file code from the dialogs.
    bool direct_ = qEnvironmentVariableIntValue("PIPPA_LONG_GAME_DIRECT_FILES") != 0;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const int measured = argc > 1 ? std::atoi(argv[1]) : kDefaultMinutes;
    const int minutes = kWarmUpMinutes + measured;
    TGameApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    // PIPPA_LONG_GAME_NO_FILES=1 plays without saving, opening or exporting.
    TLongGame game(qEnvironmentVariableIntValue("PIPPA_LONG_GAME_NO_FILES") == 0);
    QApplication::processEvents();
    const TMemoryReading atStart = ReadMemory();
    TMemoryReading afterWarmUp = atStart;
    const auto start = std::chrono::steady_clock::now();
    std::printf("long game: %d minutes of warm-up and %d measured minutes of play; at start %s\n", kWarmUpMinutes,
                measured, atStart.Describe().c_str());
    for (int minute = 1; minute <= minutes; ++minute) {
        game.PlayMinute(minute);
        if (!game.Sound()) {
            return EXIT_FAILURE;
        }
        if (minute == kWarmUpMinutes) {
            afterWarmUp = ReadMemory();
            std::printf("long game: after %d minutes of warm-up %s\n", minute, afterWarmUp.Describe().c_str());
        } else if (minute % kReportEveryMinutes == 0) {
            std::printf("long game: after %d minutes %ld kB resident, %ld kB heap in use\n", minute, ResidentKb(),
                        HeapInUseKb());
        }
        std::fflush(stdout);
    }
    const TMemoryReading atEnd = ReadMemory();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("long game: %d drags, %d fruit switches, %d saves and opens, %d exports, %zu messages in %.1f s; "
                "%d parts on the ten fruits at the end\n",
                game.Drags(), game.Switches(), game.SavesAndOpens(), game.Exports(), game.Messages(), seconds,
                game.PartsPlaced());
    std::printf("long game: at end %s\n", atEnd.Describe().c_str());
    const long growth = atEnd.ResidentTrimmed - afterWarmUp.ResidentTrimmed;
    std::printf("long game: resident memory at start %ld kB, at end %ld kB (%+ld kB since the warm-up; %+ld kB "
                "without the pixmap cache, flat means at most %+ld kB)\n",
                atStart.Resident, atEnd.Resident, atEnd.Resident - afterWarmUp.Resident, growth, kFlatGrowthKb);
    const bool flat = growth <= kFlatGrowthKb;
    return flat && game.Messages() == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
