// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/KeyboardFocus.h"

#include "app/core/CommandIds.h"
#include "app/core/HintTexts.h"
#include "pointer/PointerTracker.h"

#include <algorithm>

namespace {

// Lists the layers the keyboard can reach and moves a remembered focus among them. Each move
// builds the list afresh with FocusOrder, finds the remembered place with Resolve and stores the
// new one with Take. The remembered layer pointer is only compared here, not followed, so it may
// outlive its layer; the group and the place in it then decide where the focus lands.
bool isFruitButton(const TLayer& layer) {
    return (layer.Flags & lfButton) != 0 && layer.Kind >= 1 && layer.Kind <= kFruitCount;
}

// Fruit and toolbar buttons share one list, so the Kind separates them: 1 to 10 are fruits, higher
// ones toolbar.
bool isToolbarButton(const TLayer& layer) {
    return (layer.Flags & lfButton) != 0 && layer.Kind > kFruitCount && layer.Kind != kTitleStripKind;
}

// The layers of a list in the order they were added: from the back to the front.
template <typename Wanted>
void addInTableOrder(const TListOfLayers* list, TFocusGroup group, Wanted wanted, std::vector<TFocusItem>& order) {
    if (list == nullptr) {
        return;
    }
    for (TLayer* layer = list->BackLayer(); layer != nullptr; layer = TListOfLayers::NextFrontward(layer)) {
        if (wanted(*layer)) {
            order.push_back({group, layer});
        }
    }
}

// Gives order.size() for a group with no items, so the result is an index only when groupSize is
// not 0.
std::size_t groupStart(const std::vector<TFocusItem>& order, TFocusGroup group) {
    return static_cast<std::size_t>(
        std::find_if(order.begin(), order.end(), [group](const TFocusItem& item) { return item.Group == group; }) -
        order.begin());
}

std::size_t groupSize(const std::vector<TFocusItem>& order, TFocusGroup group) {
    return static_cast<std::size_t>(
        std::count_if(order.begin(), order.end(), [group](const TFocusItem& item) { return item.Group == group; }));
}

} // namespace

// Each group must stay one unbroken run, because groupStart plus an offset is used as an index.
// Resolve also needs the values of TFocusGroup to rise in the order the groups are added here.
std::vector<TFocusItem> FocusOrder(const TGame& game) {
    const TSceneState& scene = game.Scene;
    std::vector<TFocusItem> order;
    std::vector<TFocusItem> fruits;
    addInTableOrder(scene.ButtonLayers.get(), TFocusGroup::Fruits, isFruitButton, fruits);
    std::stable_sort(fruits.begin(), fruits.end(),
                     [](const TFocusItem& a, const TFocusItem& b) { return a.Layer->Kind < b.Layer->Kind; });
    order.insert(order.end(), fruits.begin(), fruits.end());
    addInTableOrder(
        scene.PaletteLayers.get(), TFocusGroup::Palette,
        [](const TLayer& layer) { return (layer.Flags & lfPaletteSource) != 0; }, order);
    if (scene.ActiveScene != nullptr) {
        // Walks from front to back, so the part last brought to the front comes first in its
        // group.
        for (TLayer* layer = scene.ActiveScene->Front; layer != nullptr; layer = layer->Next) {
            if ((layer->Flags & lfMovable) != 0) {
                order.push_back({TFocusGroup::Stage, layer});
            }
        }
    }
    std::vector<TFocusItem> toolbar;
    addInTableOrder(scene.ButtonLayers.get(), TFocusGroup::Toolbar, isToolbarButton, toolbar);
    std::stable_sort(toolbar.begin(), toolbar.end(),
                     [](const TFocusItem& a, const TFocusItem& b) { return a.Layer->Left < b.Layer->Left; });
    order.insert(order.end(), toolbar.begin(), toolbar.end());
    return order;
}

// Matches by picture, since PickUp gives a copy its palette item's ImageIndex.
const TLayer* PaletteItemShowing(const TGame& game, const TLayer& part) {
    if (game.Scene.PaletteLayers == nullptr) {
        return nullptr;
    }
    for (const TLayer* item = game.Scene.PaletteLayers->Front; item != nullptr; item = item->Next) {
        if (item->ImageIndex == part.ImageIndex) {
            return item;
        }
    }
    return nullptr;
}

// PickUp passes no Kind when it copies a palette item; a layer of Kind 0 borrows the Kind of the
// item showing its picture, or stays 0.
std::int32_t PartKindOf(const TGame& game, const TLayer& layer) {
    if (layer.Kind != 0) {
        return layer.Kind;
    }
    const TLayer* item = PaletteItemShowing(game, layer);
    return item != nullptr ? item->Kind : 0;
}

std::string FocusName(const TGame& game, const TLayer& layer) {
    if (layer.Kind == cmAbout) {
        return "About";
    }
    std::string text = GetHintText(PartKindOf(game, layer));
    // Toolbar hints end in the shortcut that runs the button, two spaces after its name.
    const std::size_t shortcut = text.find("  (");
    if (shortcut != std::string::npos) {
        text.erase(shortcut);
    }
    return text;
}

// Changes nothing, so a fallback place is not remembered until Take stores it.
std::optional<std::size_t> TKeyboardFocus::Resolve(const std::vector<TFocusItem>& order) const {
    if (!placed_ || order.empty()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The group is compared too, as a new layer of another group may sit at a freed layer's
        // address.
        if (order[i].Layer == layer_ && order[i].Group == group_) {
            return i;
        }
    }
    // The layer went (a part taken off or undone): the one now at its place, or the group's
    // last, or the first item after the group.
    const std::size_t size = groupSize(order, group_);
    const std::size_t start = groupStart(order, group_);
    if (size != 0) {
        // With the last of three parts focused and then removed, min(2, 1) gives the new last;
        // with the middle one removed, min(1, 1) gives the part that moved up.
        return start + std::min(indexInGroup_, size - 1);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i].Group > group_) {
            return i;
        }
    }
    // The group is empty and nothing follows it, so the focus wraps to the first item.
    return 0;
}

void TKeyboardFocus::Take(const std::vector<TFocusItem>& order, std::size_t index) {
    const TFocusItem& item = order.at(index);
    placed_ = true;
    group_ = item.Group;
    // Kept relative to the group, so items added or removed in earlier groups do not shift it.
    indexInGroup_ = index - groupStart(order, item.Group);
    layer_ = item.Layer;
}

std::optional<TFocusItem> TKeyboardFocus::Current() const {
    const std::vector<TFocusItem> order = FocusOrder(game_);
    const std::optional<std::size_t> index = Resolve(order);
    if (!index) {
        return std::nullopt;
    }
    return order[*index];
}

void TKeyboardFocus::Next() {
    const std::vector<TFocusItem> order = FocusOrder(game_);
    if (order.empty()) {
        return;
    }
    const std::optional<std::size_t> index = Resolve(order);
    Take(order, index ? (*index + 1) % order.size() : 0);
}

void TKeyboardFocus::Previous() {
    const std::vector<TFocusItem> order = FocusOrder(game_);
    if (order.empty()) {
        return;
    }
    const std::optional<std::size_t> index = Resolve(order);
    // The size is added before 1 is taken off, as the index is unsigned: from 0 of 20 items, 19 %
    // 20 gives the last.
    Take(order, index ? (*index + order.size() - 1) % order.size() : order.size() - 1);
}

void TKeyboardFocus::NextInGroup() {
    StepInGroup(true);
}

void TKeyboardFocus::PreviousInGroup() {
    StepInGroup(false);
}

void TKeyboardFocus::StepInGroup(bool forward) {
    const std::vector<TFocusItem> order = FocusOrder(game_);
    const std::optional<std::size_t> index = Resolve(order);
    // Without a focus, both directions start at the first item of the whole order.
    if (!index) {
        if (!order.empty()) {
            Take(order, 0);
        }
        return;
    }
    const TFocusGroup group = order[*index].Group;
    const std::size_t start = groupStart(order, group);
    const std::size_t size = groupSize(order, group);
    // The group holds the current item, so size is at least 1. Stepping back is a step forward by
    // size - 1: in a group of 4 starting at 10, index 10 gives 10 + (0 + 3) % 4 = 13.
    Take(order, start + (*index - start + (forward ? 1 : size - 1)) % size);
}

// A layer outside the focus order leaves the focus where it was and gives false.
bool TKeyboardFocus::FocusLayer(const TLayer* layer) {
    const std::vector<TFocusItem> order = FocusOrder(game_);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i].Layer == layer) {
            Take(order, i);
            return true;
        }
    }
    return false;
}
