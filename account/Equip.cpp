// Equipment items and the bag of unworn items.
#include "account/Equip.hpp"

#include "account/AnswerValue.hpp"
#include "account/Backpack.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "core/Effects.hpp"
#include "core/StringUtil.hpp"
#include "data/Lookups.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"

#include <algorithm>

namespace {

// Combining opens once the player has reached tollgate 5.
constexpr long long kCombineFromTollgate = 5;

const Global::EquipCsvRecord* equipRow(std::string_view id) { return Global::EquipCsv.find(id); }

// One material of a recipe. The id points into the equipment row, so a slot must not outlive that
// row. An empty id or an amount of 0 marks an unused slot, which callers have to skip.
struct RecipeSlot {
    const std::string* id;
    int kind;
    int amount;
};

std::array<RecipeSlot, 3> recipeOf(const Global::EquipCsvRecord& row)
{
    return {{{&row.Material, row.MaterialType1, row.MNumbers1},
             {&row.Material2, row.MaterialType2, row.MNumbers2},
             {&row.Material3, row.MaterialType3, row.MNumbers3}}};
}

// The effect's file is registered with the data manager before the armature is created, because
// create() looks the armature up by name. An id without a row is logged and gives null.
engine::ArmaturePtr effectArmature(const std::string& effectId)
{
    const auto* effect = Global::MonsterEffectCsv.find(effectId);
    if (!effect) {
        engine::logError("equipment effect \"" + effectId + "\" has no row in MonsterEffectCsv");
        return nullptr;
    }
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(Global::effectFile(*effect));
    return engine::Armature::create(effect->Name);
}

}  // namespace

long long heldOfMaterial(const std::string& id, int kind)
{
    // The bag holds unworn items, so equipment a hero is wearing does not count towards a recipe.
    if (kind == 1)
        return static_cast<long long>(EquipData::getEquipsByID(id).size());
    return PlayerData::getMaterialCount(id);
}

// The row must not be null; createLocal checks that before it constructs. The level is worked out
// once here and exp_ has no setter, so more experience means a new item.
Equip::Equip(std::shared_ptr<const Global::EquipCsvRecord> row, long long exp) : row_(std::move(row)), exp_(exp)
{
    if (auto place = Global::equipLevelOf(exp_)) {
        curveLevel_ = place->level;
        expInLevel_ = place->inLevel;
    } else {
        // For experience that equipLevelOf cannot place, the item stands at its row's MaxLevel,
        // and the whole experience is shown as progress in that level.
        curveLevel_ = row_->MaxLevel;
        expInLevel_ = exp_;
    }
}

EquipPtr Equip::createWithServerData(std::string uuid, const engine::Json& pair)
{
    if (!pair.is_array() || pair.empty()) {
        engine::logError("equipment " + uuid + ": the server's pair is not [equipment id, experience]");
        return nullptr;
    }
    const std::string id = AnswerValue::idText(pair[0]);
    // A pair with the id alone is accepted and starts at experience 0.
    const long long exp = pair.size() > 1 ? AnswerValue::whole(pair[1]) : 0;
    // createLocal does the row lookup and logs an unknown id. The unique id is attached
    // afterwards, and only to an item that was really made.
    EquipPtr item = createLocal(id, exp);
    if (item)
        item->UUID = std::move(uuid);
    return item;
}

EquipPtr Equip::createLocal(std::string_view equipId, long long exp)
{
    // The item takes a share in the row, so row_ stays valid for as long as the item lives.
    auto row = Global::EquipCsv.share(equipId);
    if (!row) {
        engine::logError("equipID:" + std::string(equipId));
        return nullptr;
    }
    return std::make_shared<Equip>(std::move(row), exp);
}

EquipPtr Equip::createLocalWithLevel(std::string_view equipId, int level)
{
    return createLocal(equipId, Global::equipStartExp(level));
}

// With MaxLevel 30 and a curve level of 34 this gives 30, while getAttack and getPower still work
// with 34.
int Equip::getCurrLevel() const { return std::min(curveLevel_, row_->MaxLevel); }

// Gives 0 when the curve level has no row, so a caller that divides by it has to check first.
long long Equip::getLvUpExp() const
{
    const auto* row = Global::EquipExp.find(curveLevel_);
    return row ? row->ExpRequired : 0;
}

// Growth starts at level 2: a base of 100 with 10 per level gives 100 + 10 * 4 = 140 at level 5.
// Magic attack is used when the physical result is 0 or less.
double Equip::getAttackByLevel(int level) const
{
    const double physical = grown(row_->PAttack, row_->PAttackPer, level);
    if (physical > 0)
        return physical;
    return grown(row_->MAttack, row_->MAttackPer, level);
}

Equip::Attacks Equip::getAllAttack() const
{
    return Attacks{grown(row_->PAttack, row_->PAttackPer, curveLevel_), grown(row_->MAttack, row_->MAttackPer, curveLevel_)};
}

double Equip::getHCAttrBySlotByLevel(int level) const
{
    switch (row_->Slot) {
    case 1: return grown(row_->Hit, row_->HitPer, level);
    case 2: return grown(row_->Crit, row_->CritPer, level);
    case 3: return grown(row_->Hp, row_->HPPer, level);
    default: return 0;
    }
}

double Equip::getPMAttrBySlotByLevel(int level) const
{
    switch (row_->Slot) {
    case 1: return row_->Speed;  // flat: the same at every level
    case 2: return grown(row_->PDefence, row_->PDefencePer, level);
    case 3: return grown(row_->MDefence, row_->MDefencePer, level);
    default: return 0;
    }
}

double Equip::getPower() const { return grown(row_->CP, row_->CPPer, curveLevel_); }

engine::NodePtr Equip::createEquipSkin() const { return engine::Sprite::createWithSpriteFrameName(row_->ModelID); }

engine::ArmaturePtr Equip::createWeaponEffect() const
{
    // A text of one character counts as no effect, just like an empty one, and is not looked up.
    if (row_->WeaponEffectName.size() <= 1)
        return nullptr;
    return effectArmature(row_->WeaponEffectName);
}

engine::ArmaturePtr Equip::createBulletEffect() const
{
    if (row_->BulletEffectName.size() <= 1) {
        engine::logDebug("BulletEffectName:" + row_->BulletEffectName);
        return nullptr;
    }
    return effectArmature(row_->BulletEffectName);
}

bool Equip::hasBulletEffect() const
{
    return Global::hasEffect(row_->BulletEffectName);
}

// Collects the item's own two effects, then those of its skill, then those of the skill's
// after-skill. Empty ids are left out and repeated ones are kept. A skill without a row adds
// nothing.
std::vector<std::string> Equip::effectIds() const
{
    std::vector<std::string> ids;
    auto add = [&ids](const std::string& id) {
        if (!id.empty())
            ids.push_back(id);
    };
    add(row_->BulletEffectName);
    add(row_->WeaponEffectName);
    if (const auto* skill = Global::TowerSkillCsv.find(row_->Skill)) {
        add(skill->BulletEffect);
        add(skill->MonsterHitedEffect);
        add(skill->SkillEffectChange);
        add(skill->MonsterStatusChangeEffect);
        add(skill->SpecialHitedEffect);
        add(skill->AttackEffect);
        if (!skill->AfterSkill.empty()) {
            if (const auto* after = Global::AfterSkill.find(skill->AfterSkill)) {
                add(after->effectName);
                add(after->MonsterHitedEffect);
                add(after->BulletEffect);
            }
        }
    }
    return ids;
}

void Equip::loading() const
{
    for (const auto& id : effectIds())
        Global::loadingCCSByEffectID(id);
}

void Equip::pvpLoading() const
{
    for (const auto& id : effectIds())
        Global::pvpLoadingCCSByEffectID(id);
}

// Tests the first next item alone, and against materials already held; needShowCombineEffect is
// the wider test, covering every next item and intermediate steps.
bool Equip::canCombine() const
{
    if (TollgateData::getLastUnlock() < kCombineFromTollgate)
        return false;
    if (row_->NextEquip.size() < 2)
        return false;
    const auto next = string::split(row_->NextEquip, ';');
    if (next.empty())
        return false;
    const auto* target = equipRow(next.front());
    if (!target)
        return false;
    // The first material is this item's own chain, which the item in hand answers for.
    const auto recipe = recipeOf(*target);
    for (std::size_t k = 1; k < recipe.size(); ++k) {
        const RecipeSlot& slot = recipe[k];
        if (slot.id->empty() || slot.amount == 0)
            continue;
        if (slot.amount > heldOfMaterial(*slot.id, slot.kind))
            return false;
    }
    return true;
}

// Works through the target's recipe and, for equipment the player is short of, calls itself on
// that item's own recipe. The path holds the items being worked out above this one, and is
// restored before returning so that sibling branches may use the same item.
bool Equip::canMake(const std::string& targetId, std::vector<std::string>& path) const
{
    const auto* target = equipRow(targetId);
    if (!target)
        return false;
    // A recipe that comes back to an item already being worked out cannot be made that way.
    if (std::find(path.begin(), path.end(), targetId) != path.end())
        return false;
    path.push_back(targetId);
    std::map<std::string, long long> reserved;
    // Starting at -1 lets the item in hand pay for one unit: a recipe asking for 2 of its id gives
    // -1 + 2 = 1, so a single one in the bag is enough.
    reserved[getEquipID()] = -1;  // the item in hand is one unit of its own id
    // Stays false when each slot is unused, so an empty recipe does not count as one that can be
    // made.
    bool ok = false;
    for (const RecipeSlot& slot : recipeOf(*target)) {
        if (slot.id->empty() || slot.amount == 0)
            continue;
        long long& need = reserved[*slot.id];
        // Demand is summed per id: two slots asking for 3 of the same material need 6 held when
        // the second is reached.
        need += slot.amount;
        if (need <= heldOfMaterial(*slot.id, slot.kind)) {
            ok = true;
            continue;
        }
        // A material that is not equipment has no recipe to fall back on, so being short of it
        // settles the answer.
        ok = equipRow(*slot.id) ? canMake(*slot.id, path) : false;
        if (!ok)
            break;
    }
    path.pop_back();
    return ok;
}

bool Equip::needShowCombineEffect(const Global::EquipCsvRecord* row) const
{
    if (TollgateData::getLastUnlock() < kCombineFromTollgate || !row || row->NextEquip.size() < 2)
        return false;
    for (const auto& id : string::split(row->NextEquip, ';')) {
        // Each next item starts with an empty path, so one attempt cannot block another.
        std::vector<std::string> path;
        if (canMake(id, path))
            return true;
    }
    return false;
}

bool Equip::judgeCanUpgrade(int levelCap) const
{
    if (getCurrLevel() >= levelCap)
        return false;
    for (const char* oil : {"DJ013", "DJ014", "DJ015"})
        if (PlayerData::getToolNumber(oil) > 0)
            return true;
    return false;
}

namespace EquipData {

void init() { mEquips.clear(); }

// Additions come first, so a unique id in both lists ends up removed. An added record that cannot
// be turned into an item is skipped, and an item already stored under that id stays.
void update(const engine::Json* added, const engine::Json* removed)
{
    if (added) {
        AnswerValue::eachKeyed(*added, [](const std::string& uuid, const engine::Json& record) {
            if (EquipPtr item = Equip::createWithServerData(uuid, record))
                mEquips[uuid] = std::move(item);
        });
    }
    if (removed && removed->is_array()) {
        for (const auto& uuid : *removed)
            mEquips.erase(AnswerValue::idText(uuid));
    }
}

std::vector<EquipPtr> getEquips(int equipClass, int slot)
{
    std::vector<EquipPtr> found;
    for (const auto& [uuid, item] : mEquips)
        if (item->getClass() == equipClass && item->getSlot() == slot)
            found.push_back(item);
    return found;
}

EquipPtr getBestEquip(int equipClass, int slot)
{
    EquipPtr best;
    for (const auto& item : getEquips(equipClass, slot)) {
        // Level matters between equal stars only: 4 stars at level 1 beat 3 stars at level 20. On
        // a full tie the earlier item in unique id order stays, because both comparisons are
        // strict.
        if (!best || item->getStar() > best->getStar() ||
            (item->getStar() == best->getStar() && item->getCurrLevel() > best->getCurrLevel()))
            best = item;
    }
    return best;
}

// Returns a copy of the map, so a caller can go through it while update() changes the bag. The
// items themselves are shared with the bag.
std::map<std::string, EquipPtr> getUnEquipedEquips() { return mEquips; }

std::vector<EquipPtr> getEquipsByID(std::string_view equipId, const Equip* leaveOut)
{
    std::vector<EquipPtr> found;
    for (const auto& [uuid, item] : mEquips) {
        if (item->getEquipID() != equipId)
            continue;
        // The item is recognised by its unique id, not its address. A locally made one has none,
        // so nothing is left out for it.
        if (leaveOut && leaveOut->UUID && *leaveOut->UUID == uuid)
            continue;
        found.push_back(item);
    }
    return found;
}

EquipPtr getOneEquipByID(std::string_view equipId)
{
    for (const auto& [uuid, item] : mEquips)
        if (item->getEquipID() == equipId)
            return item;
    return nullptr;
}

bool EquipsClearNotif() { return static_cast<int>(mEquips.size()) >= mLimitNumData[0]; }
bool EquipsMaxClearNotif() { return static_cast<int>(mEquips.size()) >= mLimitNumData[1]; }

std::set<std::string> getAllEquipIdsArray()
{
    std::set<std::string> ids;
    for (const auto& [uuid, item] : mEquips)
        ids.insert(item->getEquipID());
    return ids;
}

// Looks for the family in the bag first, where the prototype plays no part, and then asks about
// worn equipment with both.
bool judgeEquipIsExist(std::string_view prototype, std::string_view family)
{
    for (const auto& [uuid, item] : mEquips)
        if (item->getEquipProto() == family)
            return true;
    return PlayerData::judgeTowerEquipedID(prototype, family);
}

std::vector<std::string> getEquipedEquips()
{
    std::vector<std::string> ids;
    for (const auto& [id, hero] : PlayerData::towers)
        for (const auto& item : hero->mEquips)
            if (item)
                ids.push_back(item->getEquipID());
    return ids;
}

void reset() { mEquips.clear(); }

}  // namespace EquipData
