// Fates: bonds that raise hero stats while held. The server says which are active; the model
// switches the owned heroes' multipliers, and Fate applies fate lists to battle and arena units.
#pragma once
#include "engine/Json.hpp"

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class OwnedTower;

namespace PlayerData {

// The active fate ids.
inline std::set<std::string, std::less<>> FateData;

// The login's fate list: every active fate.
void initFate(const engine::Json* list);
// An answer's update_fate: fates that became active.
void updateFate(const engine::Json* list);
// Fates that stopped being active (an equipment replacement's del_fate).
void delFate(const engine::Json* list);

void resetFates();

}  // namespace PlayerData

// A unit fates can raise: each operation takes a fraction x, a raise by x x 100 percent, applied as
// the unit defines. correctProp also reads the unit's fate columns.
class FateUnit {
public:
    virtual ~FateUnit() = default;
    virtual void increaseHpByPer(double x) = 0;
    virtual void increasePAttByPer(double x) = 0;
    virtual void increaseMAttByPer(double x) = 0;
    virtual void increasePDefByPer(double x) = 0;
    virtual void increaseMDefByPer(double x) = 0;
    virtual void increaseSpeedByPer(double x) = 0;
    virtual void increaseHitByPer(double x) = 0;
    virtual void increaseCritByPer(double x) = 0;
    // The flags and fate ids of columns 1 to 5 (correctProp only).
    virtual std::array<int, 5> getFateData() const { return {}; }
    virtual std::string getFate(int index) const { (void)index; return {}; }
};

namespace Fate {

// Client-side trigger checks over the owned heroes; they cache their result in the fate row's Flag.
void judgeTowerFateTrigger();
void updateTowerFateTrigger();
void updateEquipFateTrigger(OwnedTower& hero);
// Team test: every hero of Tower1.. is owned. Set test: the hero of Tower1 wears every family.
[[nodiscard]] bool teamFateHolds(std::string_view fateId);
[[nodiscard]] bool setFateHolds(std::string_view fateId);

// Applies the active fates of the unit's columns.
void correctProp(FateUnit& unit);
// Applies a list of fate ids (an arena lord's `fate` list).
void pvpcorrectProp(const std::vector<std::string>& fates, FateUnit& unit);
void pvpcorrectProp(const engine::Json& fates, FateUnit& unit);
// One arena side: `side` is the side's formation entries (PVPData.playerData or enemyData), each with
// its `lord_no` and a `fate` list; appends to each the fates of its hero row found in `list`.
// Nothing for a missing list.
void pvpJudgeFate(const engine::Json* list, engine::Json& side);

}  // namespace Fate
