// The level-start panel between the world map and a campaign battle: the hero team, the tollgate's
// stars, missions, bonuses and drops, the day's attempts and their energy, the suggested and current
// power, three tabs (world picture, map preview, ranking) and the assist friend. Its Battle button
// runs the entry checks and starts the battle; it also leads to the sweep dialog, the hero and team
// screens, the assist picker and the automatic upgrade of the team.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Node.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace LevelStartUI {

// One player of the tollgate's ranking, as the server sent it.
struct RankEntry {
    std::string uin;  // the player's id, which the profile asks for
    std::string dis_name;
    long long score = 0;
    std::string avtar;
    std::optional<int> icon;
};

// The screens the panel leads to, set by the game's start-up. Each
// shows itself on `parent` (a mask on the map's modal layer) and runs `close` when it closes.
struct Links {
    std::function<void(int slot, const engine::NodePtr& parent, std::function<void()> close)> showHeroScreen;
    std::function<void(const engine::NodePtr& parent, std::function<void()> close)> showChangeCharacter;
    // `start` runs the Battle checks; the picker gives it `close` as their cancel action.
    std::function<void(const engine::NodePtr& parent, std::function<void()> close, std::function<void()> start)>
        showAssistPicker;
    std::function<void(const RankEntry& entry, const engine::NodePtr& parent)> showFriendInfo;
    std::function<void(const std::string& dropId)> showDropDetail;
    // The hero level-up lesson on the first team slot's node.
    std::function<void(const engine::NodePtr& node)> levelUpLesson;
};
inline Links links;

// Sets the links to the game's screens; the game's start-up calls it.
void load();

// Opens the panel of a tollgate on the world map's modal layer (a panel already open is replaced).
void show(long long tollgateId);

// The controls, as the panel's buttons call them.
void onClickBattle(std::function<void()> cancel = {});
void onClickCancel();
void onClickSweep();
void onClickTab(int tab);          // 1..3
void onClickItem(int slot);        // 1..3
void onClickTeamSlot(int slot);    // 1..5
void onClickChangeCharacter();
void onClickAssistant();
void onClickUpgradeButton();
void onPlayerInfo(int position);   // 1..3

// What is on screen.
inline CCBNodePtr mInstance;           // the panel while it is open
inline long long mTollgate = 0;
inline int mTab = 1;
inline std::vector<RankEntry> mRank;   // the ranking once fetched with at least one entry
inline engine::NodePtr mSubMask;       // the mask of a sub-screen while one is open

void reset();

}  // namespace LevelStartUI
