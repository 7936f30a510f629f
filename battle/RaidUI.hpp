// The sweep dialog of a tollgate cleared with three stars: one sweep or all the day's attempts at
// once, paid in energy and sweep tickets ("DJ012"), then the gains of every sweep shown as a growing
// list (a touch skips to the whole summary), the sweep-complete effect and the level-up.
#pragma once
#include "core/CCBNode.hpp"
#include "data/Tables.hpp"
#include "engine/ScrollView.hpp"

#include <functional>
#include <string>
#include <vector>

namespace RaidUI {

// One gained item of a sweep as the lists show it.
struct SweepEntry {
    std::string drop_id;
    long long count = 0;
};

// Opens the dialog for the current tollgate's row; `afterSweep` hears the tollgate id after every
// sweep, `close` runs when the dialog is closed.
void show(const Global::TollgateScvRecord& row, std::function<void(long long)> afterSweep, std::function<void()> close);

// The controls.
void onClickCancel();
void onClickActiveButtonGreen();  // sweep once
void onClickActiveButtonRed();    // sweep all the attempts left
// A touch on the skip layer while the list grows: the summary at once.
void skip();

// What is on screen.
inline CCBNodePtr mInstance;             // the Raid layout while open
inline engine::NodePtr mMask;            // the dialog's dim layer
inline bool mIdle = true;                // no sweep animation runs
inline std::vector<std::vector<SweepEntry>> mSweepLists;  // per sweep: gold first, then the gains last to first
inline std::shared_ptr<engine::ScrollView> mList;     // the growing list
inline std::shared_ptr<engine::ScrollView> mSummary;  // the summary, shown after a skip
inline std::vector<float> mListRows, mSummaryRows;    // row heights of both lists
inline engine::NodePtr mSkipLayer;       // made by the first sweep, dropped by Cancel
inline engine::NodePtr mEnding;          // the sweep-complete layer while it shows

// The picture of a gain in the lists: its item's icon; a counted drop of the drop table ("DJ014*3")
// gets the drop table's picture.
[[nodiscard]] engine::NodePtr gainIcon(const std::string& dropId);

void reset();

}  // namespace RaidUI
