// The result panels a battle opens after its game-end answer: the normal, activity and endless
// panels with the outcome and their two exits (play again, leave). Stars, rewards and drops are
// not drawn yet; the panel keeps what it was given.
#pragma once
#include "engine/Json.hpp"
#include "engine/Node.hpp"

#include <optional>

namespace PanelResult {

enum class Kind { Normal, Activity, Infinity };

// The result record of a battle.
struct Result {
    bool win = false;
};

// The panel shown, or null; what it shows.
inline engine::NodePtr mInstance;
inline Kind mKind = Kind::Normal;
inline std::optional<Result> mResult;      // none on the endless panel
inline engine::Json mDropList;
inline long long mScore = 0;               // best before (normal) or the run's best (endless)

void show(const engine::NodePtr& parent, Result result, const engine::Json& dropList, long long bestScoreBefore);
void showActivity(const engine::NodePtr& parent, const engine::Json& dropList, Result result);
void showInfinity(const engine::NodePtr& parent, long long bestScore, const engine::Json& dropList);

// The two exits: again restarts the same tollgate (normal: re-entering it; activity: in place;
// endless: a new run), exit leaves the battle.
void onClickAgain();
void onClickExit();

void reset();

}  // namespace PanelResult
