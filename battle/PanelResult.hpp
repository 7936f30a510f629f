// The panels a battle opens after its game-end answer: the tollgate's result and reward panels,
// the endless result and drop panels and the activity splash and panel, with the drop reveal they
// share (boxes opening, gold and diamonds flying into their counters, the experience bar).
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"
#include "engine/Node.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace PanelResult {

enum class Kind { Normal, Activity, Infinity };

// The result record of a battle.
struct Result {
    bool win = false;
};

// One gained item of a game-end answer's drop_list, or a bonus won for the first time.
struct DropEntry {
    std::string drop_id;
    long long count = 0;
    std::optional<int> type;    // 3 gold, 10 diamonds
    std::optional<int> effect;  // 0: shown at once, without a box
    int group = 1;              // ordering group of the reward list: 1 items, 2 gold bonuses, 3 diamond bonuses
};

// The answer's entries in their order, each in group 1, "gold" for type 3 and "Diamonds" for type
// 10. Entries that are not objects with a text drop_id are left out (and logged).
[[nodiscard]] std::vector<DropEntry> normalizeDropList(const engine::Json& list);

// Fills the panel's Drop1..Drop10 from the list and calls `done` when the reveal is over. A
// campaign tollgate (Kind::Normal) also flies gold and diamonds into the panel's counters, greets
// new heroes and shows the level-up; every kind runs the experience bar where the panel has one.
void revealDrops(const CCBNodePtr& panel, std::vector<DropEntry> list, Kind kind, std::function<void()> done);

// The game's other screens, set by the game's start-up.
struct Links {
    // The new-hero popup (ItemView.showGetTowerEffect); `closed` runs when the player closes it.
    std::function<void(const std::string& heroId, std::function<void()> closed)> showGetTowerEffect;
};
inline Links links;

// What is on screen.
inline engine::NodePtr mInstance;     // the panel shown (result, reward, drop or activity), or null
inline CCBNodePtr head;               // the victory or defeat head of the last result panel
inline CCBNodePtr mResultPanel;       // RESULT_NEW_1 or RESULT_infinity while shown
inline CCBNodePtr mDropPanel;         // RESULT_NEW_2, RESULT_infinity2 or ACTIVITY_RESULT while shown
inline engine::NodePtr mSplash;       // the activity splash while shown
inline Kind mKind = Kind::Normal;
inline std::optional<Result> mResult;  // none on the endless panels
inline engine::Json mDropList;
inline long long mScore = 0;           // the best before (normal) or the all-time best (endless)
inline std::vector<DropEntry> mRewardList;  // what the drop panel reveals, sorted and cut to ten
// Flags of the drop panel: ready once the reveal is over, used by the first leaving press.
inline bool mReady = false;
inline bool mUsed = false;
inline bool mContinued = false;        // Continue of the result panel works once

// Game over of a campaign tollgate, of an endless run and of an activity tollgate.
void show(const engine::NodePtr& layer, Result result, const engine::Json& dropList, long long bestScoreBefore);
void showInfinity(const engine::NodePtr& layer, long long bestScore, const engine::Json& dropList);
void showActivity(const engine::NodePtr& layer, const engine::Json& dropList, Result result);

// The controls, as their buttons call them.
void onClickContinue();
void onClickAgain();
void onClickExit();
void onClickItem(int slot);  // 1..10
void onClickUpgradeButton();
void onClickAdvancedButton();
void onClickGeocachingButton();
void onClickShow();

void reset();

}  // namespace PanelResult
