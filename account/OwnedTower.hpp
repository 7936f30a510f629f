// One hero as the player model keeps it: the server's record, its hero row, its three items and the
// stat multipliers of its active fates. Friends', assist and preview heroes are made the same way.
#pragma once
#include "account/Equip.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/Json.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class OwnedTower;
using OwnedTowerPtr = std::shared_ptr<OwnedTower>;

// The multipliers the active fates put on a hero's stats; a copy of the hero shares them.
struct FateMultipliers {
    double atk = 1, crit = 1, hit = 1, hp = 1, mDef = 1, pDef = 1, spd = 1;
    // The multiplier of a fate property name, nullptr for another name.
    double* byName(std::string_view name);
};

class OwnedTower {
public:
    using Items = std::array<EquipPtr, 3>;

    // A hero from a TowerRecord {id, no, lvl, equipment}; with `items` the record's equipment is
    // not read. Nothing (logged) when `no` has no hero row.
    [[nodiscard]] static OwnedTowerPtr create(const engine::Json& record);
    [[nodiscard]] static OwnedTowerPtr create(const engine::Json& record, const Items& items);

    std::string ID;        // server id, as text
    std::string towerID;   // hero-table key of its current form
    std::shared_ptr<const Global::TowerCsvRecord> csv;
    int upgradeLevel = 1;
    // Taken once: equal on every row of a hero type, so an advance leaves them right.
    std::string prototype;
    int Type = 0;
    int upgrade1 = 0;
    int upgrade2 = 0;
    double sellPrice = 0;
    double power = 0;
    std::array<int, 5> fateData = {0, 0, 0, 0, 0};
    // The worn items: mEquips[0] is slot 1 (main hand), [1] slot 2 (off hand), [2] slot 3 (helmet).
    Items mEquips;

    // Takes a new record of the same hero: tower id, row, level and items; fates stay. False (the
    // hero unchanged, logged) when the new `no` has no hero row.
    bool update(const engine::Json& record);

    const std::string& getTowerID() const { return towerID; }
    const std::string& getID() const { return ID; }
    int getCurrLevel() const { return upgradeLevel; }
    int getRank() const { return csv->Level; }
    const std::string& getPrototype() const { return csv->Prototype; }
    int getType() const { return csv->Type; }
    const std::string& getModelID() const { return csv->ModelID; }
    const std::string& getModelFile() const { return csv->ModelFile; }
    std::string getWeaponFile() const { return "tower/" + csv->Prototype + "/equip.plist"; }
    [[nodiscard]] engine::NodePtr getPieceIcon() const;
    // The item of slot 1..3, nullptr when none.
    const Equip* getEquip(int slot) const;

    double getPAttack() const;
    double getMAttack() const;
    double calcAttack() const;
    struct Attacks {
        double physical = 0;
        double magic = 0;
    };
    Attacks calcAtk() const;
    double calcHitLv() const;
    double calcCriticalLv() const;
    // The main-hand item's speed at its level (its physical-magic attribute), without multiplier.
    double calcAttackSpeed() const;
    double calcHitPoint() const;
    double calcPDefence() const;
    double calcMDefence() const;
    double getAttackPer() const;
    double getHPPer() const { return csv->HPPer; }
    double getCritPer() const { return csv->CritPer; }
    double getHitPer() const { return csv->HitPer; }
    double getPDefPer() const { return csv->PDefencePer; }
    double getMDefPer() const { return csv->MDefencePer; }
    // Computes, stores in `power` and returns the battle power.
    double battlePower();

    int getLevelLimit() const;
    bool levelUp(int n);
    int getUpgradeCost() const;
    // 0 when possible; -1 at the level limit, -2 gold short, -3 not below the player's level.
    int canUpgrade(long long gold) const;
    // 0 when possible; -1 no next form, -3 too few pieces.
    int canAdvance() const;
    bool canCompose() const;
    bool canUpgradeORAdvanced(long long gold) const;

    bool judgeEquipExist(std::string_view family) const;
    // A better unworn item for the slot, or nothing.
    [[nodiscard]] EquipPtr getBestEquip(int slot) const;
    // The worn items raised by one star where such items exist, else the worn items themselves.
    [[nodiscard]] Items getSuperTowerEquips() const;

    // Switches the fate of column `index` (1..5) on (1) or off (0); the same state twice changes nothing.
    void setFateData(int index, int state);
    const std::array<int, 5>& getFateData() const { return fateData; }
    int getFateDataByIndex(int index) const;
    // The fate id of column 1..5, "" for none.
    const std::string& getFate(int index) const;
    // The column 1..5 naming the fate, nothing when none does.
    std::optional<int> getFateIndex(std::string_view fateId) const;
    const FateMultipliers& multipliers() const { return *fate_; }

    // The hero's armature with its items; slots above `slotsShown` get the bare bind point.
    [[nodiscard]] engine::ArmaturePtr createArmature(int slotsShown = 3) const;
    [[nodiscard]] engine::ArmaturePtr createArmatureByEquips(const Items& items, int slotsShown = 3) const;

    // A random voice file of the hero type, played from "music/".
    [[nodiscard]] std::string randTowerSoliloquy() const;

    OwnedTower() = default;

private:
    bool takeRow(const std::string& no);
    void takeItems(const engine::Json& record);
    double itemValue(int slot, double (Equip::*value)() const) const;

    std::shared_ptr<FateMultipliers> fate_ = std::make_shared<FateMultipliers>();
};

namespace PlayerData {

// The bones of equipment slots 1 to 3.
inline const std::array<std::string, 3> mSlotName = {"MainHand", "OffHand", "Helmet"};

// A random voice file of a tower id's hero type (the first fifteen types have voices here).
[[nodiscard]] std::string getTowerSoundName(std::string_view towerId);
// The voice word of a hero type 1..20, "" for another.
[[nodiscard]] std::string towerVoiceName(int type);

}  // namespace PlayerData
