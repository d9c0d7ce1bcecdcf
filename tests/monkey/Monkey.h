// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/monkey/GameSession.h"

#include <QObject>
#include <QPoint>

#include <array>
#include <cstdint>
#include <deque>
#include <random>
#include <string>

// Random input for the game's window: pointer presses, moves and releases, key presses
// (the shortcuts among them) and hover-timer ticks, all from one seed. The window's own
// timer is kept from firing, so a seed replays the same run; the monkey ticks it instead
// whenever it runs.
class TMonkey : public QObject {
public:
    enum class TActionKind { Press, Move, Release, OtherButton, Key, Tick, kCount };

    struct TAction {
        TActionKind Kind = TActionKind::Tick;
        QPoint At;
        // Whether the left button is held during a move.
        bool LeftHeld = false;
        int KeyCode = 0;
        Qt::KeyboardModifiers Modifiers;
        std::string Describe() const;
    };

    TMonkey(TGameSession& session, std::uint64_t seed);
    ~TMonkey() override;

    TAction Next();
    void Perform(const TAction& action);

    // The last actions performed, oldest first, one a line, each with its step number.
    std::string RecentActions() const;
    int Performed(TActionKind kind) const { return performed_.at(static_cast<std::size_t>(kind)); }
    static const char* KindName(TActionKind kind);

protected:
    // Keeps the window's timer from ticking by wall-clock time.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint Target();
    QPoint PointOnSomeLayer();
    bool Chance(double odds) { return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < odds; }
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    TGameSession& session_;
    std::mt19937_64 random_;
    bool leftHeld_ = false;
    bool clickPending_ = false;
    QPoint last_;
    std::int64_t step_ = 0;
    std::deque<std::pair<std::int64_t, TAction>> recent_;
    std::array<int, static_cast<std::size_t>(TActionKind::kCount)> performed_{};
};
