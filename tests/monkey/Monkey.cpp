// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/monkey/Monkey.h"

#include <QTimer>
#include <QTimerEvent>

#include <sstream>
#include <vector>

namespace {

// How many performed actions a failure report lists.
constexpr std::size_t kRecentKept = 40;

// Weights of the next action. Moves are the most common event a window gets; ticks come
// next, as the hover timer runs whenever the pointer rests on something.
struct TWeightedKind {
    TMonkey::TActionKind Kind;
    int Weight;
};
constexpr TWeightedKind kActionWeights[] = {
    {TMonkey::TActionKind::Press, 14},      {TMonkey::TActionKind::Move, 42}, {TMonkey::TActionKind::Release, 14},
    {TMonkey::TActionKind::OtherButton, 2}, {TMonkey::TActionKind::Key, 6},   {TMonkey::TActionKind::Tick, 22},
};

// The keys pressed: the shortcuts most, with undo and redo the most of those, then keys
// and modifier mixes the game must ignore.
struct TWeightedKey {
    int Code;
    Qt::KeyboardModifiers Modifiers;
    int Weight;
};
const TWeightedKey kKeyWeights[] = {
    {Qt::Key_Z, Qt::ControlModifier, 30},
    {Qt::Key_Y, Qt::ControlModifier, 20},
    {Qt::Key_N, Qt::ControlModifier, 6},
    {Qt::Key_S, Qt::ControlModifier, 8},
    {Qt::Key_O, Qt::ControlModifier, 8},
    {Qt::Key_P, Qt::ControlModifier, 2},
    {Qt::Key_F1, Qt::NoModifier, 3},
    {Qt::Key_F1, Qt::ShiftModifier, 1},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 3},
    {Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, 2},
    {Qt::Key_F4, Qt::AltModifier, 2},
    {Qt::Key_Escape, Qt::NoModifier, 2},
    {Qt::Key_Space, Qt::NoModifier, 2},
    {Qt::Key_N, Qt::NoModifier, 2},
};

// Where the next pointer event goes, as odds between 0 and 1: near the last one (a drag or
// a slow hover), on some layer, or else anywhere in and a little around the window.
constexpr double kNearOdds = 0.4;
constexpr double kOnLayerOdds = 0.35;
constexpr int kNearReach = 40;
constexpr int kOutsideMargin = 30;
// Odds that a move says the opposite of what the monkey believes the left button does,
// as after a release the window never saw.
constexpr double kMismatchedMoveOdds = 0.03;
// Odds that a press while the button is held is sent anyway instead of a release.
constexpr double kDoublePressOdds = 0.15;
// Odds that a release happens exactly where the last event was, which completes clicks.
constexpr double kReleaseInPlaceOdds = 0.6;
// Odds that a press is followed straight away by its release in place: a click, which is
// what reaches the fruit and toolbar buttons.
constexpr double kClickOdds = 0.3;

template <typename Weighted>
const Weighted& PickWeighted(const Weighted* table, std::size_t count, std::mt19937_64& random) {
    int total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        total += table[i].Weight;
    }
    int pick = std::uniform_int_distribution<int>(0, total - 1)(random);
    for (std::size_t i = 0; i < count; ++i) {
        pick -= table[i].Weight;
        if (pick < 0) {
            return table[i];
        }
    }
    return table[count - 1];
}

} // namespace

const char* TMonkey::KindName(TActionKind kind) {
    switch (kind) {
    case TActionKind::Press:
        return "press";
    case TActionKind::Move:
        return "move";
    case TActionKind::Release:
        return "release";
    case TActionKind::OtherButton:
        return "right click";
    case TActionKind::Key:
        return "key";
    case TActionKind::Tick:
        return "tick";
    case TActionKind::kCount:
        break;
    }
    return "?";
}

std::string TMonkey::TAction::Describe() const {
    std::ostringstream text;
    text << KindName(Kind);
    switch (Kind) {
    case TActionKind::Press:
    case TActionKind::Release:
    case TActionKind::OtherButton:
        text << " at (" << At.x() << ", " << At.y() << ")";
        break;
    case TActionKind::Move:
        text << " to (" << At.x() << ", " << At.y() << ")" << (LeftHeld ? " with the left button held" : "");
        break;
    case TActionKind::Key:
        text << " 0x" << std::hex << KeyCode << " modifiers 0x" << Modifiers.toInt();
        break;
    case TActionKind::Tick:
    case TActionKind::kCount:
        break;
    }
    return text.str();
}

TMonkey::TMonkey(TGameSession& session, std::uint64_t seed) : session_(session), random_(seed) {
    // The window's hover timer ticks only when the monkey says so.
    for (QTimer* timer : session_.Form().findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
        timer->installEventFilter(this);
    }
}

TMonkey::~TMonkey() {
    for (QTimer* timer : session_.Form().findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
        timer->removeEventFilter(this);
    }
}

bool TMonkey::eventFilter(QObject* watched, QEvent* event) {
    return event->type() == QEvent::Timer && qobject_cast<QTimer*>(watched) != nullptr &&
           watched->parent() == &session_.Form();
}

QPoint TMonkey::PointOnSomeLayer() {
    const TSceneState& scene = session_.Game().Scene;
    const TListOfLayers* lists[] = {scene.ActiveScene, scene.PaletteLayers.get(), scene.ButtonLayers.get(),
                                    scene.StageLayers.get()};
    const TListOfLayers& list = *lists[Uniform(0, std::size(lists) - 1)];
    std::vector<const TLayer*> layers;
    for (const TLayer* layer = list.Front; layer != nullptr; layer = layer->Next) {
        layers.push_back(layer);
    }
    if (layers.empty()) {
        return last_;
    }
    const TLayer& layer = *layers[Uniform(0, static_cast<int>(layers.size()) - 1)];
    return {layer.Left + Uniform(0, std::max(0, layer.Width - 1)),
            layer.Top + Uniform(0, std::max(0, layer.Height - 1))};
}

QPoint TMonkey::Target() {
    const double where = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
    if (where < kNearOdds) {
        return last_ + QPoint(Uniform(-kNearReach, kNearReach), Uniform(-kNearReach, kNearReach));
    }
    if (where < kNearOdds + kOnLayerOdds) {
        return PointOnSomeLayer();
    }
    const QSize size = session_.Form().size();
    return {Uniform(-kOutsideMargin, size.width() + kOutsideMargin),
            Uniform(-kOutsideMargin, size.height() + kOutsideMargin)};
}

TMonkey::TAction TMonkey::Next() {
    TAction action;
    if (clickPending_) {
        clickPending_ = false;
        action.Kind = TActionKind::Release;
        action.At = last_;
        return action;
    }
    action.Kind = PickWeighted(kActionWeights, std::size(kActionWeights), random_).Kind;
    // A held button is mostly let go before the next press, as a hand does.
    if (action.Kind == TActionKind::Press && leftHeld_ && !Chance(kDoublePressOdds)) {
        action.Kind = TActionKind::Release;
    }
    switch (action.Kind) {
    case TActionKind::Press:
        action.At = Target();
        clickPending_ = Chance(kClickOdds);
        break;
    case TActionKind::OtherButton:
        action.At = Target();
        break;
    case TActionKind::Release:
        action.At = Chance(kReleaseInPlaceOdds) ? last_ : Target();
        break;
    case TActionKind::Move:
        action.At = Target();
        action.LeftHeld = Chance(kMismatchedMoveOdds) ? !leftHeld_ : leftHeld_;
        break;
    case TActionKind::Key: {
        const TWeightedKey& key = PickWeighted(kKeyWeights, std::size(kKeyWeights), random_);
        action.KeyCode = key.Code;
        action.Modifiers = key.Modifiers;
        break;
    }
    case TActionKind::Tick:
    case TActionKind::kCount:
        break;
    }
    return action;
}

void TMonkey::Perform(const TAction& action) {
    ++step_;
    recent_.emplace_back(step_, action);
    if (recent_.size() > kRecentKept) {
        recent_.pop_front();
    }
    ++performed_.at(static_cast<std::size_t>(action.Kind));
    switch (action.Kind) {
    case TActionKind::Press:
        session_.Press(action.At);
        leftHeld_ = true;
        last_ = action.At;
        break;
    case TActionKind::Move:
        if (action.LeftHeld) {
            session_.DragTo(action.At);
        } else {
            session_.HoverTo(action.At);
        }
        last_ = action.At;
        break;
    case TActionKind::Release:
        session_.Release(action.At);
        leftHeld_ = false;
        last_ = action.At;
        break;
    case TActionKind::OtherButton: {
        const Qt::MouseButtons held =
            leftHeld_ ? Qt::MouseButtons(Qt::LeftButton | Qt::RightButton) : Qt::MouseButtons(Qt::RightButton);
        session_.Mouse(QEvent::MouseButtonPress, action.At, Qt::RightButton, held);
        session_.Mouse(QEvent::MouseButtonRelease, action.At, Qt::RightButton, held & ~Qt::RightButton);
        last_ = action.At;
        break;
    }
    case TActionKind::Key:
        session_.Key(action.KeyCode, action.Modifiers);
        break;
    case TActionKind::Tick:
        // The timer ticks only while it runs, as in the game.
        if (session_.Form().HoverTimerActive()) {
            session_.Form().mainTimerTimer();
        }
        break;
    case TActionKind::kCount:
        break;
    }
    // The window closes by its Close button; it is shown again so the run goes on.
    if (!session_.Form().isVisible()) {
        session_.Form().show();
    }
    // Paints and whatever else the events queued.
    QApplication::processEvents();
}

std::string TMonkey::RecentActions() const {
    std::ostringstream text;
    for (const auto& [step, action] : recent_) {
        text << "  step " << step << ": " << action.Describe() << "\n";
    }
    return text.str();
}
