// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/monkey/LayerInvariants.h"

#include <cstdint>
#include <sstream>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// A walk longer than this has met a cycle; no list of the game comes near it.
constexpr std::int64_t kWalkLimit = 1'000'000;

using TNamedList = std::pair<std::string, const TListOfLayers*>;

std::vector<TNamedList> AllLists(const TSceneState& scene) {
    std::vector<TNamedList> lists = {
        {"stage", scene.StageLayers.get()},
        {"panel", scene.PanelLayers.get()},
        {"palette", scene.PaletteLayers.get()},
        {"button", scene.ButtonLayers.get()},
    };
    for (std::int32_t fruit = 1; fruit <= kFruitCount; ++fruit) {
        lists.emplace_back("scene " + std::to_string(fruit), scene.SceneLayers.at(fruit - 1).get());
    }
    return lists;
}

// The name of the list that links layer, empty when none does.
std::string ListHolding(const std::vector<TNamedList>& lists, const TLayer* layer) {
    for (const auto& [name, list] : lists) {
        if (list->Contains(layer)) {
            return name;
        }
    }
    return {};
}

bool ShownAvailable(const TLayer& button) {
    return (button.Flags & lfDisabled) == 0;
}

} // namespace

std::string CheckListLinks(const TListOfLayers& list, const std::string& name) {
    std::ostringstream fault;
    if ((list.Front == nullptr) != (list.Back == nullptr)) {
        fault << name << ": Front " << list.Front << " but Back " << list.Back;
        return fault.str();
    }
    if (list.Front == nullptr) {
        return list.LayerCount() == 0 ? std::string() : name + ": empty but LayerCount() is not 0";
    }
    if (list.Front->Prev != nullptr) {
        return name + ": Front.Prev is not empty";
    }
    if (list.Back->Next != nullptr) {
        return name + ": Back.Next is not empty";
    }
    std::int64_t forward = 0;
    const TLayer* last = nullptr;
    for (const TLayer* layer = list.Front; layer != nullptr; layer = layer->Next) {
        if (++forward > kWalkLimit) {
            return name + ": the forward walk does not end";
        }
        if (layer->Next != nullptr && layer->Next->Prev != layer) {
            fault << name << ": layer " << forward - 1 << " from the front is not its Next's Prev";
            return fault.str();
        }
        last = layer;
    }
    if (last != list.Back) {
        return name + ": the forward walk does not end at Back";
    }
    std::int64_t backward = 0;
    for (const TLayer* layer = list.Back; layer != nullptr; layer = layer->Prev) {
        if (++backward > kWalkLimit) {
            return name + ": the backward walk does not end";
        }
    }
    if (forward != backward || forward != list.LayerCount()) {
        fault << name << ": " << forward << " layers walking forward, " << backward << " walking back, "
              << list.LayerCount() << " counted";
        return fault.str();
    }
    if (!list.HasConsistentLinks()) {
        return name + ": HasConsistentLinks() says no";
    }
    return {};
}

std::string CheckGameInvariants(const TGame& game) {
    const TSceneState& scene = game.Scene;
    const std::vector<TNamedList> lists = AllLists(scene);
    std::unordered_set<const TLayer*> seen;
    for (const auto& [name, list] : lists) {
        if (list == nullptr) {
            return name + ": the list does not exist";
        }
        if (std::string fault = CheckListLinks(*list, name); !fault.empty()) {
            return fault;
        }
        for (const TLayer* layer = list->Front; layer != nullptr; layer = layer->Next) {
            if (!seen.insert(layer).second) {
                return name + ": a layer is linked in two lists";
            }
        }
    }

    const std::int32_t fruit = game.Pictures.CurrentFruit;
    if (fruit < 1 || fruit > kFruitCount) {
        return "CurrentFruit " + std::to_string(fruit) + " is not a fruit";
    }
    if (scene.ActiveScene != &scene.Scene(fruit)) {
        return "ActiveScene is not the scene of fruit " + std::to_string(fruit);
    }

    const TPointerState& pointer = game.Pointer;
    if (pointer.PressedLayer != nullptr && ListHolding(lists, pointer.PressedLayer).empty()) {
        return "PressedLayer is linked in no list";
    }
    if (pointer.HoverLayer != nullptr && ListHolding(lists, pointer.HoverLayer).empty()) {
        return "HoverLayer is linked in no list";
    }

    const struct {
        const char* name;
        const TLayer* button;
        bool available;
    } stepButtons[] = {
        {"Undo", scene.UndoButton, scene.ActiveScene->CanUndo()},
        {"Redo", scene.RedoButton, scene.ActiveScene->CanRedo()},
    };
    for (const auto& step : stepButtons) {
        if (step.button == nullptr || !scene.ButtonLayers->Contains(step.button)) {
            return std::string("the ") + step.name + " button is not among the buttons";
        }
        if (ShownAvailable(*step.button) != step.available) {
            return std::string("the ") + step.name + " button shows " +
                   (ShownAvailable(*step.button) ? "available" : "unavailable") + " but the active scene " +
                   (step.available ? "has" : "has no") + " step to take";
        }
    }

    for (std::int32_t number = 1; number <= kFruitCount; ++number) {
        const TListOfLayers& list = scene.Scene(number);
        if (list.UndoCount < 0 || list.RedoCount < 0 ||
            list.UndoCount + list.RedoCount > TListOfLayers::kHistorySlotCount || list.CurrentSlot < 1 ||
            list.CurrentSlot > TListOfLayers::kHistorySlotCount) {
            std::ostringstream fault;
            fault << "scene " << number << ": history out of range: UndoCount " << list.UndoCount << ", RedoCount "
                  << list.RedoCount << ", CurrentSlot " << list.CurrentSlot;
            return fault.str();
        }
    }
    return {};
}
