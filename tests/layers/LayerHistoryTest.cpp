// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/ListOfLayers.h"

#include "LayerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A scene state is written as the Lefts of its layers from the back to the front, e.g. "1,2".
std::string State(const TListOfLayers& list) {
    std::string text;
    for (const TLayer* layer = list.BackLayer(); layer != nullptr; layer = TListOfLayers::NextFrontward(layer)) {
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(layer->Left);
    }
    return text;
}

enum class Op {
    Change,     // snapshot, add a layer with Left = arg, commit unless unchanged
    Unchanged,  // snapshot and commit unless unchanged, touching nothing
    AddAndDrop, // snapshot, add a layer and delete it again, commit unless unchanged
    RaiseBack,  // snapshot, bring the back layer to the front, commit unless unchanged
    RaiseFront, // the same with the front layer
    ChangeMany, // arg changes in a row, Lefts 1..arg
    Undo,       // arg undos (1 when arg is 0)
    Redo,       // arg redos (1 when arg is 0)
    Clear,      // ClearHistory
};

struct Step {
    Op op;
    int arg;
    const char* state; // the list afterwards
    bool canUndo;
    bool canRedo;
};

struct Sequence {
    const char* name;
    const char* start; // layers present before the history begins
    std::vector<Step> steps;
};

void RunOp(TListOfLayers& list, Op op, int arg) {
    const auto change = [&list](int left) {
        list.TakeSnapshot();
        list.AddLayer(left, 0, 0, dmColorKey, lfMovable);
        list.CommitSnapshot(true);
    };
    switch (op) {
    case Op::Change:
        change(arg);
        break;
    case Op::ChangeMany:
        for (int i = 1; i <= arg; ++i) {
            change(i);
        }
        break;
    case Op::Unchanged:
        list.TakeSnapshot();
        list.CommitSnapshot(true);
        break;
    case Op::AddAndDrop:
        list.TakeSnapshot();
        list.DeleteLayer(list.AddLayer(arg, 0, 0, dmColorKey, lfMovable));
        list.CommitSnapshot(true);
        break;
    case Op::RaiseBack:
    case Op::RaiseFront:
        list.TakeSnapshot();
        list.BringToFront(op == Op::RaiseBack ? list.BackLayer() : list.Front);
        list.CommitSnapshot(true);
        break;
    case Op::Undo:
    case Op::Redo:
        for (int i = 0; i < std::max(arg, 1); ++i) {
            list.StepHistory(op == Op::Undo ? THistoryDirection::Undo : THistoryDirection::Redo);
        }
        break;
    case Op::Clear:
        list.ClearHistory();
        break;
    }
}

TEST(LayerHistoryTest, Sequences) {
    const Sequence sequences[] = {
        {"new list: nothing to step", "", {{Op::Undo, 0, "", false, false}, {Op::Redo, 0, "", false, false}}},
        {"a to b to c, undo twice, redo, then a new change",
         "1",
         {{Op::Change, 2, "1,2", true, false},
          {Op::Change, 3, "1,2,3", true, false},
          {Op::Undo, 0, "1,2", true, true},
          {Op::Undo, 0, "1", false, true},
          {Op::Undo, 0, "1", false, true},
          {Op::Redo, 0, "1,2", true, true},
          {Op::Change, 4, "1,2,4", true, false},
          {Op::Redo, 0, "1,2,4", true, false},
          {Op::Undo, 0, "1,2", true, true}}},
        {"redo to the end returns the live state",
         "",
         {{Op::ChangeMany, 3, "1,2,3", true, false},
          {Op::Undo, 3, "", false, true},
          {Op::Redo, 3, "1,2,3", true, false},
          {Op::Redo, 0, "1,2,3", true, false},
          {Op::Undo, 0, "1,2", true, true}}},
        {"nine commits: nine undos",
         "",
         {{Op::ChangeMany, 9, "1,2,3,4,5,6,7,8,9", true, false},
          {Op::Undo, 8, "1", true, true},
          {Op::Undo, 0, "", false, true},
          {Op::Redo, 9, "1,2,3,4,5,6,7,8,9", true, false}}},
        {"twelve commits: only nine undos, nine redos back",
         "",
         {{Op::ChangeMany, 12, "1,2,3,4,5,6,7,8,9,10,11,12", true, false},
          {Op::Undo, 8, "1,2,3,4", true, true},
          {Op::Undo, 0, "1,2,3", false, true},
          {Op::Undo, 0, "1,2,3", false, true},
          {Op::Redo, 9, "1,2,3,4,5,6,7,8,9,10,11,12", true, false}}},
        {"unchanged snapshots commit nothing",
         "1,2",
         {{Op::Unchanged, 0, "1,2", false, false}, {Op::AddAndDrop, 9, "1,2", false, false}}},
        {"raising the front layer is no change, raising another is",
         "1,2",
         {{Op::RaiseFront, 0, "1,2", false, false},
          {Op::RaiseBack, 0, "2,1", true, false},
          {Op::Undo, 0, "1,2", false, true},
          {Op::Redo, 0, "2,1", true, false}}},
        {"an empty scene stays empty, then gains a part",
         "",
         {{Op::Unchanged, 0, "", false, false}, {Op::Change, 5, "5", true, false}, {Op::Undo, 0, "", false, true}}},
        {"clearing the history forgets every step",
         "",
         {{Op::ChangeMany, 3, "1,2,3", true, false},
          {Op::Undo, 0, "1,2", true, true},
          {Op::Clear, 0, "1,2", false, false},
          {Op::Change, 7, "1,2,7", true, false},
          {Op::Undo, 0, "1,2", false, true}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        TListOfImages images;
        images.AddPlainImage(4, 4, 0xFFFFFF);
        TListOfLayers list(&images);
        EXPECT_FALSE(list.CanUndo());
        EXPECT_FALSE(list.CanRedo());
        for (const char* at = sequence.start; *at != '\0';) {
            list.AddLayer(std::stoi(at), 0, 0, dmColorKey, lfMovable);
            while (*at != '\0' && *at++ != ',') {
            }
        }
        int index = 0;
        for (const Step& step : sequence.steps) {
            SCOPED_TRACE(testing::Message() << "step " << ++index);
            RunOp(list, step.op, step.arg);
            EXPECT_EQ(State(list), step.state);
            EXPECT_EQ(list.CanUndo(), step.canUndo);
            EXPECT_EQ(list.CanRedo(), step.canRedo);
            EXPECT_TRUE(list.HasConsistentLinks());
        }
    }
}

TEST(LayerHistoryTest, CountersFollowTheRing) {
    TListOfImages images;
    images.AddPlainImage(4, 4, 0xFFFFFF);
    TListOfLayers list(&images);
    for (int i = 1; i <= 12; ++i) {
        list.TakeSnapshot();
        list.AddLayer(i, 0, 0, dmColorKey, lfMovable);
        list.CommitSnapshot(true);
    }
    EXPECT_EQ(list.UndoCount, 10);
    EXPECT_EQ(list.CurrentSlot, 3);
    EXPECT_EQ(list.RedoCount, 0);

    // The live state takes the oldest slot (3), the ring steps back to slot 2.
    list.StepHistory(THistoryDirection::Undo);
    EXPECT_EQ(list.UndoCount, 8);
    EXPECT_EQ(list.CurrentSlot, 2);
    EXPECT_EQ(list.RedoCount, 1);

    // A commit after an undo drops the redo steps and writes the slot the list shows.
    list.TakeSnapshot();
    list.AddLayer(99, 0, 0, dmColorKey, lfMovable);
    list.CommitSnapshot(true);
    EXPECT_EQ(list.RedoCount, 0);
    EXPECT_EQ(list.UndoCount, 9);
    EXPECT_EQ(list.CurrentSlot, 3);

    // ClearHistory keeps the ring position; the next commit writes there.
    list.ClearHistory();
    EXPECT_EQ(list.CurrentSlot, 3);
    for (const TLayerSnapshot& slot : list.HistorySlots) {
        EXPECT_EQ(slot.Count, 0);
        EXPECT_TRUE(slot.Records.empty());
    }
    list.TakeSnapshot();
    list.AddLayer(100, 0, 0, dmColorKey, lfMovable);
    list.CommitSnapshot(true);
    EXPECT_EQ(list.HistorySlots[2].Count, 12); // 1..11 and 99
    EXPECT_EQ(list.CurrentSlot, 4);
}

TEST(LayerHistoryTest, CommitWithoutPendingSnapshotDoesNothingAndAnyOtherDirectionRedoes) {
    TListOfImages images;
    images.AddPlainImage(4, 4, 0xFFFFFF);
    TListOfLayers list(&images);
    list.CommitSnapshot(false);
    EXPECT_FALSE(list.CanUndo());
    EXPECT_EQ(list.CurrentSlot, 1);

    list.TakeSnapshot();
    list.AddLayer(1, 0, 0, dmColorKey, lfMovable);
    list.CommitSnapshot(false);
    EXPECT_EQ(list.PendingSnapshot.Count, TLayerSnapshot::kNoSnapshot);
    list.CommitSnapshot(false);
    EXPECT_EQ(list.UndoCount, 1);

    list.StepHistory(THistoryDirection::Undo);
    EXPECT_EQ(State(list), "");
    list.StepHistory(THistoryDirection::Redo);
    EXPECT_EQ(State(list), "1");

    // Without the unchanged test an unchanged list still commits a step.
    list.TakeSnapshot();
    list.CommitSnapshot(false);
    EXPECT_EQ(list.UndoCount, 2);
}

TEST(LayerHistoryTest, SnapshotComparesEveryFieldAndTheLinks) {
    TListOfImages images;
    images.AddPlainImage(4, 4, 0xFFFFFF);
    TListOfLayers list(&images);
    TLayer* back = list.AddLayer(1, 0, 0, dmColorKey, lfMovable);
    list.AddLayer(2, 0, 0, dmColorKey, lfMovable);
    list.TakeSnapshot();
    EXPECT_TRUE(list.SnapshotUnchanged());
    back->Kind = 3;
    EXPECT_FALSE(list.SnapshotUnchanged());
    back->Kind = 0;
    EXPECT_TRUE(list.SnapshotUnchanged());
    list.BringToFront(back);
    EXPECT_FALSE(list.SnapshotUnchanged());
    list.BringToFront(list.BackLayer());
    EXPECT_TRUE(list.SnapshotUnchanged());
    list.DeleteLayer(back);
    EXPECT_FALSE(list.SnapshotUnchanged());
}

TEST(LayerHistoryTest, RestoredLayersArePlacedPartsWithTheirImageSize) {
    TListOfImages images;
    images.AddPlainImage(4, 5, 0xFFFFFF);
    images.AddPlainImage(6, 7, 0xFFFFFF);
    TListOfLayers list(&images);
    TLayer* odd = list.AddLayerOfKind(3, 4, 1, dmHalfBlend, lfStage | lfButton, 42);
    odd->Width = 999;
    odd->State = lsPressed;
    odd->NormalImage = 5;
    list.TakeSnapshot();
    list.AddLayer(8, 9, 0, dmColorKey, lfMovable);
    list.CommitSnapshot(true);
    list.StepHistory(THistoryDirection::Undo);

    ASSERT_EQ(list.Front, list.Back);
    const TLayer& restored = *list.Front;
    EXPECT_EQ(restored.Left, 3);
    EXPECT_EQ(restored.Top, 4);
    EXPECT_EQ(restored.ImageIndex, 1);
    EXPECT_EQ(restored.DrawMode, dmHalfBlend);
    EXPECT_EQ(restored.Flags, lfMovable);
    EXPECT_EQ(restored.Width, 6);
    EXPECT_EQ(restored.Height, 7);
    EXPECT_EQ(restored.Kind, 0);
    EXPECT_EQ(restored.State, 0);
    EXPECT_EQ(restored.NormalImage, 0);

    list.StepHistory(THistoryDirection::Redo);
    EXPECT_EQ(layertest::PartsBackToFront(list),
              (std::vector<layertest::PlacedPart>{{3, 4, 1, dmHalfBlend}, {8, 9, 0, dmColorKey}}));
}

} // namespace

TEST(LayerHistoryTest, ADeeperHistoryGoesBackItsStepsAndNoFurther) {
    for (const int steps : {1, 9, 40, 99}) {
        SCOPED_TRACE(steps);
        TListOfImages images;
        images.AddPlainImage(4, 4, 0xFFFFFF);
        TListOfLayers list(&images);
        list.SetHistorySteps(steps);
        EXPECT_EQ(list.HistorySlotCount(), steps + 1) << "one slot more than the steps";

        // Exactly as many changes as steps: every undo is possible and the last brings back the start.
        for (int left = 1; left <= steps; ++left) {
            RunOp(list, Op::Change, left);
        }
        for (int undo = 0; undo < steps; ++undo) {
            ASSERT_TRUE(list.CanUndo()) << undo;
            list.StepHistory(THistoryDirection::Undo);
        }
        EXPECT_EQ(State(list), "");
        EXPECT_FALSE(list.CanUndo());
        for (int redo = 0; redo < steps; ++redo) {
            list.StepHistory(THistoryDirection::Redo);
        }
        EXPECT_EQ(list.LayerCount(), steps);
        EXPECT_FALSE(list.CanRedo());

        // Many more changes than steps: the ring keeps the newest, still exactly steps deep.
        for (int left = steps + 1; left <= 3 * steps + 5; ++left) {
            RunOp(list, Op::Change, left);
        }
        int undos = 0;
        while (list.CanUndo()) {
            list.StepHistory(THistoryDirection::Undo);
            ++undos;
        }
        EXPECT_EQ(undos, steps);
        EXPECT_EQ(list.LayerCount(), 2 * steps + 5);
    }
}
