// One owned hero: stats, power, progression checks, equipment, fates, armature and voice.
#include "account/OwnedTower.hpp"

#include "core/ItemIcons.hpp"
#include "account/AnswerValue.hpp"
#include "account/Backpack.hpp"
#include "account/PlayerData.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <cmath>

// Builds a hero from a server record, keeps it current and answers questions about it. Both ways
// in, create and update, look up the hero row first and then rebuild the worn items. The stat and
// check methods read csv, so a hero must come from create before they are called. The calc stats,
// attack speed apart, are worked out on demand: row base, plus growth for the levels above 1, plus
// item values, times a fate multiplier, rounded down. Switching a fate changes those multipliers
// by property name, and the next stat call sees it.
double* FateMultipliers::byName(std::string_view name)
{
    if (name == "atk") return &atk;
    if (name == "crit") return &crit;
    if (name == "hit") return &hit;
    if (name == "hp") return &hp;
    if (name == "mDef") return &mDef;
    if (name == "pDef") return &pDef;
    if (name == "spd") return &spd;
    return nullptr;
}

OwnedTowerPtr OwnedTower::create(const engine::Json& record)
{
    auto hero = std::make_shared<OwnedTower>();
    // Everything below reads csv, so a record without a known row must end here.
    if (!hero->takeRow(AnswerValue::text(record, "no")))
        return nullptr;
    hero->ID = AnswerValue::text(record, "id");
    hero->upgradeLevel = static_cast<int>(AnswerValue::whole(record, "lvl", 1));
    hero->prototype = hero->csv->Prototype;
    hero->Type = hero->csv->Type;
    hero->upgrade1 = hero->csv->Upgrade1;
    hero->upgrade2 = hero->csv->Upgrade2;
    // Four fifths of the row's price: 100 gives 80.
    hero->sellPrice = hero->csv->NormalPrice * 0.8;
    hero->takeItems(record);
    return hero;
}

OwnedTowerPtr OwnedTower::create(const engine::Json& record, const Items& items)
{
    // The record is const, so the equipment is removed from a copy. The other create then finds no
    // list and leaves the three slots empty for the given items, which stay shared with the
    // caller.
    engine::Json bare = record;
    if (bare.is_object())
        bare.erase("equipment");
    OwnedTowerPtr hero = create(bare);
    if (hero)
        hero->mEquips = items;
    return hero;
}

// Sets towerID and csv together, and only once the row is found, so a failed lookup leaves both as
// they were. Holding the row as a shared pointer keeps it alive as long as the hero uses it.
bool OwnedTower::takeRow(const std::string& no)
{
    auto row = Global::TowerCsv.share(no);
    if (!row) {
        engine::logError("hero \"" + no + "\" has no row in TowerCsv");
        return false;
    }
    towerID = no;
    csv = std::move(row);
    return true;
}

void OwnedTower::takeItems(const engine::Json& record)
{
    // Cleared first, so an item missing from the new record is taken off, and a record without a
    // list leaves the hero bare.
    mEquips = {};
    const engine::Json* list = AnswerValue::member(record, "equipment");
    if (!list)
        return;
    AnswerValue::eachKeyed(*list, [&](const std::string& key, const engine::Json& value) {
        EquipPtr item = Equip::createWithServerData(key, value);
        if (!item)
            return;
        const int slot = item->getSlot();
        if (slot < 1 || slot > 3) {
            engine::logError("hero " + ID + ": item " + item->getEquipID() + " has no slot 1 to 3");
            return;
        }
        // Slots count from 1, the array from 0. If two items claim one slot, the later one
        // replaces the earlier.
        mEquips[slot - 1] = std::move(item);
    });
}

bool OwnedTower::update(const engine::Json& record)
{
    // Must come before the other changes: a false return then leaves level and items untouched.
    if (!takeRow(AnswerValue::text(record, "no")))
        return false;
    upgradeLevel = static_cast<int>(AnswerValue::whole(record, "lvl", 1));
    takeItems(record);
    return true;
}

engine::NodePtr OwnedTower::getPieceIcon() const
{
    return Global::showTowerPieceIcon(csv->UpgradeMaterial);
}

// The pointer is borrowed; it stays valid only while something, such as this hero, still holds the
// item.
const Equip* OwnedTower::getEquip(int slot) const
{
    if (slot < 1 || slot > 3)
        return nullptr;
    return mEquips[slot - 1].get();
}

// Taking the getter as a member pointer lets the formulas below add any item value without testing
// for an empty slot, which counts as 0.
double OwnedTower::itemValue(int slot, double (Equip::*value)() const) const
{
    const Equip* item = getEquip(slot);
    return item ? (item->*value)() : 0.0;
}

double OwnedTower::getPAttack() const { return csv->PAttack + csv->PAttackPer * (upgradeLevel - 1); }
double OwnedTower::getMAttack() const { return csv->MAttack + csv->MAttackPer * (upgradeLevel - 1); }

// Uses the one attack kind the row's AtkType selects, while calcAtk works out both. With base 100,
// growth 10, level 5, items worth 20 and a multiplier of 1.5: (100 + 40 + 20) * 1.5 = 240.
double OwnedTower::calcAttack() const
{
    double attack = csv->AtkType == 1 ? getPAttack() : getMAttack();
    for (int slot = 1; slot <= 3; ++slot)
        attack += itemValue(slot, &Equip::getAttack);
    return std::floor(attack * fate_->atk);
}

OwnedTower::Attacks OwnedTower::calcAtk() const
{
    double physical = getPAttack();
    double magic = getMAttack();
    for (const auto& item : mEquips) {
        if (!item)
            continue;
        const auto both = item->getAllAttack();
        physical += both.physical;
        magic += both.magic;
    }
    return Attacks{std::floor(physical * fate_->atk), std::floor(magic * fate_->atk)};
}

// Each slot feeds two stats through its two attributes: slot 1 hit and attack speed, slot 2
// critical and physical defence, slot 3 hit points and magic defence. A wrong slot number here
// would silently read another stat's value.
double OwnedTower::calcHitLv() const
{
    return std::floor((csv->Hit + csv->HitPer * (upgradeLevel - 1) + itemValue(1, &Equip::getHCAttrBySlot)) * fate_->hit);
}

double OwnedTower::calcCriticalLv() const
{
    return std::floor((csv->Crit + csv->CritPer * (upgradeLevel - 1) + itemValue(2, &Equip::getHCAttrBySlot)) * fate_->crit);
}

double OwnedTower::calcAttackSpeed() const { return itemValue(1, &Equip::getPMAttrBySlot); }

double OwnedTower::calcHitPoint() const
{
    return std::floor((csv->Hp + csv->HPPer * (upgradeLevel - 1) + itemValue(3, &Equip::getHCAttrBySlot)) * fate_->hp);
}

double OwnedTower::calcPDefence() const
{
    return std::floor((csv->PDefence + csv->PDefencePer * (upgradeLevel - 1) + itemValue(2, &Equip::getPMAttrBySlot)) *
                      fate_->pDef);
}

double OwnedTower::calcMDefence() const
{
    return std::floor((csv->MDefence + csv->MDefencePer * (upgradeLevel - 1) + itemValue(3, &Equip::getPMAttrBySlot)) *
                      fate_->mDef);
}

// Goes by which growth is positive, not by AtkType: the magic growth is returned only when the
// physical one is 0 or less.
double OwnedTower::getAttackPer() const { return csv->PAttackPer > 0 ? csv->PAttackPer : csv->MAttackPer; }

double OwnedTower::battlePower()
{
    // Fates do not count here. With CP 500, CPPer 20 and level 11 the hero brings 700, and the
    // items' power is added. The stored value is not refreshed by a level or item change until
    // this runs again.
    power = itemValue(1, &Equip::getPower) + itemValue(2, &Equip::getPower) + itemValue(3, &Equip::getPower) +
            csv->CPPer * (upgradeLevel - 1) + csv->CP;
    return power;
}

int OwnedTower::getLevelLimit() const
{
    // Without this test the index below would be -1. A limit of 0 makes levelUp refuse a hero of
    // level 1 or more.
    if (Global::RoleExp.empty())
        return 0;
    const auto& last = *Global::RoleExp.begin()[static_cast<std::ptrdiff_t>(Global::RoleExp.size() - 1)].record;
    return last.ItemLevel;
}

bool OwnedTower::levelUp(int n)
{
    if (upgradeLevel >= getLevelLimit())
        return false;
    upgradeLevel += n;
    return true;
}

int OwnedTower::getUpgradeCost() const
{
    // Keyed by the present level, so this is the price of leaving it; a level without a row costs
    // 0.
    const auto* row = Global::TowerUpgrade.find(upgradeLevel);
    return row ? row->TowerCost : 0;
}

// The first failing test decides the code, so a hero at the limit reports -1 even when gold is
// short too. With a player at level 10, a level 9 hero may rise to 10, but a level 10 hero gets
// -3.
int OwnedTower::canUpgrade(long long gold) const
{
    if (getLevelLimit() <= upgradeLevel)
        return -1;
    if (gold < getUpgradeCost())
        return -2;
    if (PlayerData::mLevel <= upgradeLevel)
        return -3;
    return 0;
}

int OwnedTower::canAdvance() const
{
    const std::string& next = csv->UpgradeTower;
    // Both an empty cell and "0" mark the last form.
    if (next.empty() || next == "0")
        return -1;
    if (PlayerData::getTowerPieceCount(csv->UpgradeMaterial) < csv->UpgradeMaterialNumbers)
        return -3;
    return 0;
}

bool OwnedTower::canCompose() const
{
    for (const auto& item : mEquips)
        if (item && item->canCombine())
            return true;
    return false;
}

bool OwnedTower::canUpgradeORAdvanced(long long gold) const { return canUpgrade(gold) == 0 || canAdvance() == 0; }

bool OwnedTower::judgeEquipExist(std::string_view family) const
{
    for (const auto& item : mEquips)
        if (item && item->getEquipProto() == family)
            return true;
    return false;
}

EquipPtr OwnedTower::getBestEquip(int slot) const
{
    EquipPtr best = EquipData::getBestEquip(Type, slot);
    if (!best)
        return nullptr;
    const Equip* worn = getEquip(slot);
    if (!worn)
        return best;
    // Stars outrank levels: 3 stars at level 1 beat 2 stars at level 10. A full tie returns
    // nothing, so an equal item is not offered.
    if (best->getStar() > worn->getStar() || (best->getStar() == worn->getStar() && best->getCurrLevel() > worn->getCurrLevel()))
        return best;
    return nullptr;
}

OwnedTower::Items OwnedTower::getSuperTowerEquips() const
{
    // Copies the pointers, so swapping entries here leaves the worn items alone.
    Items raised = mEquips;
    for (auto& item : raised) {
        if (!item)
            continue;
        std::string id = item->getEquipID();
        const auto s = id.find('S');
        // The star is the digit right after the first S; an id without one keeps its item.
        if (s == std::string::npos || s + 1 >= id.size() || id[s + 1] < '0' || id[s + 1] > '9')
            continue;
        // An id ending in S3 becomes S4. The item is replaced only if that id has a row and can be
        // created, and it takes over the old item's experience.
        id.replace(s + 1, 1, std::to_string(id[s + 1] - '0' + 1));
        if (Global::EquipCsv.find(id)) {
            if (EquipPtr up = Equip::createLocal(id, item->getExp()))
                item = std::move(up);
        }
    }
    return raised;
}

void OwnedTower::setFateData(int index, int state)
{
    if (index < 1 || index > 5)
        return;
    int& flag = fateData[index - 1];
    // Keeps a repeated call from applying the same factor twice.
    if (flag == state)
        return;
    const auto* fate = Global::fateCsv.find(getFate(index));
    // The multipliers move only when a fate goes on or leaves the on state; a change between two
    // other states just updates the flag.
    if (fate && (state == 1 || flag == 1)) {
        const std::pair<const std::string*, int> props[] = {{&fate->Prop1, fate->Number1}, {&fate->Prop2, fate->Number2}};
        for (const auto& [name, number] : props) {
            if (name->empty())
                continue;
            double* m = fate_->byName(*name);
            if (!m)
                continue;
            // The numbers are percentages and fates multiply: 20 and 50 on one property give 1.2 *
            // 1.5 = 1.8, not 1.7. Switching off divides by the same factor.
            const double factor = 1.0 + number / 100.0;
            if (state == 1)
                *m *= factor;
            else
                *m /= factor;
        }
    }
    flag = state;
}

int OwnedTower::getFateDataByIndex(int index) const { return index >= 1 && index <= 5 ? fateData[index - 1] : 0; }

const std::string& OwnedTower::getFate(int index) const
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    switch (index) {
    case 1: return csv->Fate1;
    case 2: return csv->Fate2;
    case 3: return csv->Fate3;
    case 4: return csv->Fate4;
    case 5: return csv->Fate5;
    default: return none;
    }
}

std::optional<int> OwnedTower::getFateIndex(std::string_view fateId) const
{
    for (int i = 1; i <= 5; ++i)
        if (getFate(i) == fateId)
            return i;
    return std::nullopt;
}

engine::ArmaturePtr OwnedTower::createArmature(int slotsShown) const { return createArmatureByEquips(mEquips, slotsShown); }

engine::ArmaturePtr OwnedTower::createArmatureByEquips(const Items& items, int slotsShown) const
{
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(csv->ModelFile);
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(getWeaponFile());
    auto armature = engine::Armature::create(csv->ModelID);
    const std::string bindPoint = "bangdingdian_" + csv->ModelID + ".png";
    for (int slot = 1; slot <= 3; ++slot) {
        const auto bone = armature->getBone(PlayerData::mSlotName[slot - 1]);
        if (slot <= slotsShown) {
            if (slot == 3) {
                // When the helmet slot is shown, the Head bone gets the bare bind point, even if
                // no helmet is worn.
                if (const auto head = armature->getBone("Head"))
                    head->addDisplay(bindPoint, 0);
            }
            // A shown slot without an item gets no new display, unlike a hidden one, which gets
            // the bind point.
            if (bone && items[slot - 1])
                bone->addDisplay(items[slot - 1]->createEquipSkin(), 0);
        } else if (bone) {
            bone->addDisplay(bindPoint, 0);
        }
    }
    armature->getAnimation().stop();
    return armature;
}

std::string OwnedTower::randTowerSoliloquy() const
{
    static const char* endings[] = {"_levelup_1.mp3", "_levelup_2.mp3", "_standby.mp3"};
    // The bounds are the first and last index of endings, so a further ending needs a higher upper
    // bound.
    return PlayerData::towerVoiceName(Type) + endings[engine::Random::nextInt(0, 2)];
}

namespace PlayerData {

std::string towerVoiceName(int type)
{
    static const char* names[] = {"swordsman", "summoner", "boxer",  "gunner", "mage",     "potato",    "blueberry",
                                  "tomato",    "pear",     "cherry", "apple",  "eggplant", "greens",    "chestnut",
                                  "peach",     "sugarcane", "banana", "durian", "strawberry", "radish"};
    if (type < 1 || type > 20)
        return {};
    return names[type - 1];
}

std::string getTowerSoundName(std::string_view towerId)
{
    static const char* endings[] = {"_levelup_1.mp3", "_levelup_2.mp3", "_standby.mp3"};
    const auto* row = Global::TowerCsv.find(towerId);
    // Stricter than towerVoiceName, which knows 20 types: types 16 to 20 give an empty name here.
    if (!row || row->Type < 1 || row->Type > 15)
        return {};
    return towerVoiceName(row->Type) + endings[engine::Random::nextInt(0, 2)];
}

}  // namespace PlayerData
