// SPDX-License-Identifier: GPL-3.0-or-later
// The undo and redo history of TListOfLayers: a ring of snapshot slots, ten unless set otherwise.
#include "layers/ListOfLayers.h"

#include <algorithm>
#include <utility>

namespace {

std::int32_t previousSlot(std::int32_t slot, std::int32_t slots) {
    return slot == 1 ? slots : slot - 1;
}

std::int32_t nextSlot(std::int32_t slot, std::int32_t slots) {
    return slot == slots ? 1 : slot + 1;
}

bool sameRecord(const TLayer& a, const TLayer& b) {
    return a.ImageIndex == b.ImageIndex && a.Left == b.Left && a.Top == b.Top && a.Width == b.Width &&
           a.Height == b.Height && a.DrawMode == b.DrawMode && a.Flags == b.Flags && a.State == b.State &&
           a.PressedImage == b.PressedImage && a.NormalImage == b.NormalImage && a.HoverImage == b.HoverImage &&
           a.Kind == b.Kind && a.Next == b.Next && a.Prev == b.Prev;
}

} // namespace

TLayerSnapshot TListOfLayers::CopyRecords() const {
    TLayerSnapshot snapshot;
    for (const TLayer* layer = Back; layer != nullptr; layer = layer->Prev) {
        snapshot.Records.push_back(*layer);
    }
    snapshot.Count = static_cast<std::int32_t>(snapshot.Records.size());
    return snapshot;
}

void TListOfLayers::TakeSnapshot() {
    PendingSnapshot = CopyRecords();
}

bool TListOfLayers::SnapshotUnchanged() const {
    // The links are compared too, so the same layers must stand in the same order.
    std::int32_t position = 0;
    for (const TLayer* layer = Back; layer != nullptr; layer = layer->Prev, ++position) {
        if (position >= PendingSnapshot.Count || !sameRecord(*layer, PendingSnapshot.Records[position])) {
            return false;
        }
    }
    return position == PendingSnapshot.Count;
}

void TListOfLayers::CommitSnapshot(bool skipIfUnchanged) {
    if (PendingSnapshot.Count == TLayerSnapshot::kNoSnapshot) {
        return;
    }
    if (skipIfUnchanged && SnapshotUnchanged()) {
        PendingSnapshot = TLayerSnapshot{TLayerSnapshot::kNoSnapshot, {}};
        return;
    }
    RedoCount = 0;
    HistorySlots[CurrentSlot - 1] = std::move(PendingSnapshot);
    PendingSnapshot = TLayerSnapshot{TLayerSnapshot::kNoSnapshot, {}};
    CurrentSlot = nextSlot(CurrentSlot, HistorySlotCount());
    UndoCount = std::min(UndoCount + 1, HistorySlotCount());
}

void TListOfLayers::StepHistory(THistoryDirection direction) {
    if (direction == THistoryDirection::Undo) {
        if (UndoCount == 0) {
            return;
        }
        if (RedoCount == 0) {
            // The live state is stored ahead of the newest committed one so redo can return
            // to it; with a full ring it takes the oldest state's slot.
            TakeSnapshot();
            CommitSnapshot(false);
            CurrentSlot = previousSlot(CurrentSlot, HistorySlotCount());
            --UndoCount;
        }
        CurrentSlot = previousSlot(CurrentSlot, HistorySlotCount());
        --UndoCount;
        ++RedoCount;
    } else {
        if (RedoCount == 0) {
            return;
        }
        CurrentSlot = nextSlot(CurrentSlot, HistorySlotCount());
        --RedoCount;
        ++UndoCount;
    }
    RestoreSlot(CurrentSlot);
}

void TListOfLayers::ClearHistory() {
    for (TLayerSnapshot& slot : HistorySlots) {
        slot.Release();
    }
    UndoCount = 0;
    RedoCount = 0;
}

void TListOfLayers::SetHistorySteps(std::int32_t steps) {
    ClearHistory();
    HistorySlots = std::vector<TLayerSnapshot>(static_cast<std::size_t>(std::max(steps, 1) + 1));
    CurrentSlot = 1;
}

void TListOfLayers::RestoreSlot(std::int32_t slot) {
    const TLayerSnapshot& snapshot = HistorySlots[slot - 1];
    Clear();
    // Each record is added at the front, so the first (back-most) record ends at the back.
    // Only position, picture and draw mode come back; sizes are read from the image store.
    for (std::int32_t i = 0; i < snapshot.Count && i < static_cast<std::int32_t>(snapshot.Records.size()); ++i) {
        const TLayer& record = snapshot.Records[i];
        AddLayer(record.Left, record.Top, record.ImageIndex, record.DrawMode, lfMovable);
    }
}
