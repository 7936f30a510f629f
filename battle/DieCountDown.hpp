// The time limit of timed and castle tollgates: a clock on the head-up display that counts the
// allowed seconds down while the battle runs, warns in the last five and loses the battle at zero.
// In castle tollgates the clock asks for the hint bubble over the last fortress.
#pragma once
#include "engine/Node.hpp"


namespace DieCountDown {

// The seconds left; only a start sets it, so it keeps the last battle's value otherwise.
inline int count = 0;
// The node carrying the one-second timer while a limit runs, else null.
inline engine::NodePtr sprite;

// Starts the limit when the battle has one (GameScene::IsDieCountDown).
void beginDieCountDown();
// Removes the clock's node (its timer with it); `count` keeps its value for the report.
void clear();
// More time: while the battle is started or paused, a positive amount pops the clock effect at the
// map position; then the count grows by it. Nothing calls it.
void addCountDown(int seconds, engine::Vec2 position);
// One second of the clock (the timer calls it).
void tick();
// "%d:%02d" of the seconds.
[[nodiscard]] std::string clockText(int seconds);

void reset();

}  // namespace DieCountDown
