// One equipment item (an equipment row with its experience and the level that follows from it),
// and the bag of the player's unworn items.
#pragma once
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/Json.hpp"
#include "engine/Node.hpp"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class Equip;
using EquipPtr = std::shared_ptr<Equip>;

class Equip {
public:
    // The item of the server's form: a unique id and the pair [equipment id, experience].
    // Nothing (with a log line "equipID:" and the id) for an id without an equipment row, or a pair
    // that is not one.
    [[nodiscard]] static EquipPtr createWithServerData(std::string uuid, const engine::Json& pair);
    // An item without a unique id (previews, arena lords, map and kill-item towers).
    [[nodiscard]] static EquipPtr createLocal(std::string_view equipId, long long exp);
    // An item without a unique id whose experience is exactly the start of `level`.
    [[nodiscard]] static EquipPtr createLocalWithLevel(std::string_view equipId, int level);

    // The first attribute's column by slot.
    inline static const std::array<std::string, 3> HCIndex = {"Hit", "Crit", "Hp"};

    // The server's unique id; nothing for items made locally.
    std::optional<std::string> UUID;

    const Global::EquipCsvRecord& getCsv() const { return *row_; }
    const std::optional<std::string>& getUUID() const { return UUID; }
    const std::string& getEquipID() const { return row_->ID; }
    long long getExp() const { return exp_; }
    long long getCurrExp() const { return exp_; }
    long long getCurrLvExp() const { return expInLevel_; }
    // The curve level capped at MaxLevel; stats and power use the curve level itself.
    int getCurrLevel() const;
    int getMaxLevel() const { return row_->MaxLevel; }
    // The experience from the curve level to the next.
    long long getLvUpExp() const;
    bool isLevelMax() const { return getCurrLevel() >= row_->MaxLevel; }
    bool hasAdvanceTarget() const { return row_->NextEquip.size() > 1; }

    int getSlot() const { return row_->Slot; }
    int getClass() const { return row_->Class; }
    int getStar() const { return row_->Star; }
    int getUserStar() const { return row_->UserStar; }
    int getAtkType() const { return row_->AttackType; }
    const std::string& getSkillID() const { return row_->Skill; }
    double getBulletSpeed() const { return row_->BulletSpeed; }
    int getCanAttack() const { return row_->CanAttack; }
    const std::string& getEquipProto() const { return row_->EquipProto; }
    const std::string& getEquipEffBone() const { return row_->EquipEffBone; }
    const std::string& getEquipEff() const { return row_->EquipEff; }

    // Physical attack at the curve level when above 0, else magic attack.
    double getAttack() const { return getAttackByLevel(curveLevel_); }
    double getAttackByLevel(int level) const;
    struct Attacks {
        double physical = 0;
        double magic = 0;
    };
    Attacks getAllAttack() const;
    // Slot 1 hit, slot 2 critical, slot 3 hit points.
    double getHCAttrBySlot() const { return getHCAttrBySlotByLevel(curveLevel_); }
    double getHCAttrBySlotByLevel(int level) const;
    // Slot 1 speed (flat), slot 2 physical defence, slot 3 magic defence.
    double getPMAttrBySlot() const { return getPMAttrBySlotByLevel(curveLevel_); }
    double getPMAttrBySlotByLevel(int level) const;
    double getPower() const;

    // A bone display of the sprite frame named by the row's ModelID.
    [[nodiscard]] engine::NodePtr createEquipSkin() const;
    // The effect armatures, nothing for an item without one.
    [[nodiscard]] engine::ArmaturePtr createWeaponEffect() const;
    [[nodiscard]] engine::ArmaturePtr createBulletEffect() const;
    // Whether createBulletEffect makes one, without making it.
    [[nodiscard]] bool hasBulletEffect() const;
    // Every effect id the item and its skill name, in the order they are queued.
    [[nodiscard]] std::vector<std::string> effectIds() const;
    // Queues the effects for the next loading scene, or (pvpLoading) loads them at once for the arena.
    void loading() const;
    void pvpLoading() const;

    // Can the item be combined into its first next item now?
    [[nodiscard]] bool canCombine() const;
    // Can any next item of `row` (the item's own row) be made from what the player holds, through
    // intermediate items where needed?
    [[nodiscard]] bool needShowCombineEffect(const Global::EquipCsvRecord* row) const;
    // Below the level cap (the wearing hero's level) with a weapon oil in the bag.
    [[nodiscard]] bool judgeCanUpgrade(int levelCap) const;

    Equip(std::shared_ptr<const Global::EquipCsvRecord> row, long long exp);

private:
    bool canMake(const std::string& targetId, std::vector<std::string>& path) const;
    double grown(double base, double per, int level) const { return base + per * (level - 1); }

    std::shared_ptr<const Global::EquipCsvRecord> row_;
    long long exp_ = 0;
    int curveLevel_ = 1;
    long long expInLevel_ = 0;
};

// What the player holds of a recipe material: kind 1 counts the bag's items of that equipment id,
// any other kind the material counts.
[[nodiscard]] long long heldOfMaterial(const std::string& id, int kind);

namespace EquipData {

// The player's unworn items by unique id.
inline std::map<std::string, EquipPtr> mEquips;
// The bag count at which the player is first told to clear it, and the shown capacity.
inline const std::array<int, 2> mLimitNumData = {100, 200};

void init();
// Adds (one-entry maps uuid -> [equipment id, experience]) and then removes (unique ids); either
// may be absent. An added uuid already present is replaced.
void update(const engine::Json* added, const engine::Json* removed);
[[nodiscard]] std::vector<EquipPtr> getEquips(int equipClass, int slot);
// Highest star, then highest level; nothing for none.
[[nodiscard]] EquipPtr getBestEquip(int equipClass, int slot);
[[nodiscard]] std::map<std::string, EquipPtr> getUnEquipedEquips();
[[nodiscard]] std::vector<EquipPtr> getEquipsByID(std::string_view equipId, const Equip* leaveOut = nullptr);
[[nodiscard]] EquipPtr getOneEquipByID(std::string_view equipId);
[[nodiscard]] bool EquipsClearNotif();
[[nodiscard]] bool EquipsMaxClearNotif();
[[nodiscard]] std::set<std::string> getAllEquipIdsArray();
[[nodiscard]] bool judgeEquipIsExist(std::string_view prototype, std::string_view family);
[[nodiscard]] std::vector<std::string> getEquipedEquips();

void reset();

}  // namespace EquipData
