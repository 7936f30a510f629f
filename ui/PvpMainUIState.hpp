// What the arena main screen keeps between showings and other screens set: whether it fetches its
// data again ("main_pvp_info") before it is next shown.
#pragma once

namespace PvpMainUI {

// Set by the home panel, a started battle and a confirmed legion upgrade; the main screen clears it
// once it has fetched.
inline bool mUpdateFlag = true;

}  // namespace PvpMainUI
