// The player's heroes and the battle team of five, the hero of a kill item and sealed-tower levels.
#pragma once
#include "account/OwnedTower.hpp"
#include "engine/Json.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The friend's hero chosen to assist the next battle.
struct AssistPlayer {
    std::string uid;
    std::string dis_name;
    std::string icon;
    OwnedTowerPtr tower;
};

namespace PlayerData {

// Owned heroes by server id.
inline std::map<std::string, OwnedTowerPtr, std::less<>> towers;
inline bool hasNewTower = false;
inline double mTowerPower = 0;
inline std::optional<AssistPlayer> mAssistPlayer;

// The login's tower section {hero, select}.
void initTower(const engine::Json& section);
// An answer's update_tower and update_tower_team, either may be absent; always empties the
// last-update set first.
void updateTower(const engine::Json* list, const engine::Json* team);
[[nodiscard]] OwnedTowerPtr makeTower(const engine::Json& record);
[[nodiscard]] OwnedTowerPtr makeTower(const engine::Json& record, const OwnedTower::Items& items);

[[nodiscard]] std::map<int, OwnedTowerPtr> getMainTowerTeam();
[[nodiscard]] OwnedTowerPtr getMainTowerBySlot(int slot);
[[nodiscard]] int getUnlockedSlots();
[[nodiscard]] std::vector<OwnedTowerPtr> getAllOwnedTowers();
[[nodiscard]] int getTowersSize();
[[nodiscard]] bool hasCatecgoryOfTower(std::string_view prototype);
[[nodiscard]] bool canComposeTower();
[[nodiscard]] OwnedTowerPtr getTowerByTowerID(std::string_view towerId);
// Without items: the owned hero of that tower id, else the assist's hero when it has that tower id.
// With items: a preview hero of that id at the battle's average level wearing them.
[[nodiscard]] OwnedTowerPtr getTowerDetail(std::string_view towerId);
[[nodiscard]] OwnedTowerPtr getTowerDetail(std::string_view towerId, const OwnedTower::Items& items);
[[nodiscard]] bool isLastUpdatedTower(std::string_view towerId);
[[nodiscard]] bool judgeTowerEquipedID(std::string_view prototype, std::string_view family);
// The team's battle power, also kept in mTowerPower.
double battlePower();
[[nodiscard]] int getSealTowerLevel();

struct ItemBlockTower {
    std::string towerId;
    int type = 0;
};
// A random hero for a kill item, never of `excludedType` when one is given.
[[nodiscard]] ItemBlockTower getTowerIDToItemBlock(std::optional<int> excludedType = std::nullopt);
// Three random items for that hero, by slot; an empty list when the tower id or an item id made
// from the team has no row (logged).
[[nodiscard]] std::optional<OwnedTower::Items> getEquipsToItemBlock(std::string_view towerId);
// Rank and step of an average form index (getTowerIDToItemBlock), star and step of an average
// equipment grade (getEquipsToItemBlock).
struct RankStep {
    int rank = 1;
    int step = 0;
};
[[nodiscard]] RankStep formRankOf(int averageTypeLevel);
[[nodiscard]] RankStep equipStarOf(int averageUserStar);

[[nodiscard]] int getComTowerIndex();
[[nodiscard]] int getCanAdvanceIndex();

void resetTowers();

}  // namespace PlayerData
