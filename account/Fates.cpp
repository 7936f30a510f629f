// Active fates on the owned heroes, the client-side fate checks and fate bonuses for units.
#include "account/Fates.hpp"

#include "account/AnswerValue.hpp"
#include "account/TowerCollection.hpp"
#include "engine/Log.hpp"

#include <map>

namespace {

// Tower1.. up to the first empty column; a set fate names its hero in Tower1 only.
std::vector<const std::string*> fateHeroes(const Global::fateCsvRecord& fate)
{
    // The pointers lead into the fate's row, so the list may be used only while that row exists.
    std::vector<const std::string*> heroes;
    const std::string* columns[] = {&fate.Tower1, &fate.Tower2, &fate.Tower3, &fate.Tower4, &fate.Tower5};
    const int count = fate.Type == 2 ? 1 : 5;
    for (int i = 0; i < count; ++i) {
        // Stops at the gap: with Tower1, Tower2 and Tower4 filled, two heroes are returned and
        // Tower4 is not read.
        if (columns[i]->empty())
            break;
        heroes.push_back(columns[i]);
    }
    return heroes;
}

// Follows the rule of fateHeroes: the columns are filled from the left and the first empty one
// ends the list. No family at all gives an empty list, which the callers' loops take as nothing
// left to wear.
std::vector<const std::string*> fateFamilies(const Global::fateCsvRecord& fate)
{
    std::vector<const std::string*> families;
    for (const std::string* column : {&fate.Equip1, &fate.Equip2, &fate.Equip3}) {
        if (column->empty())
            break;
        families.push_back(column);
    }
    return families;
}

OwnedTowerPtr ownedByPrototype(std::string_view prototype)
{
    for (const auto& [id, hero] : PlayerData::towers)
        if (hero->prototype == prototype)
            return hero;
    return nullptr;
}

// Switches `fateId` on or off, on the first column naming it, for every owned hero it names.
void switchFates(const engine::Json* list, bool on)
{
    if (!list || !list->is_array() || list->empty())
        return;
    // Indexed once by prototype, so the heroes are not searched again for each fate in the list.
    std::map<std::string, OwnedTowerPtr> byPrototype;
    for (const auto& [id, hero] : PlayerData::towers)
        byPrototype[hero->prototype] = hero;
    for (const auto& entry : *list) {
        const std::string fateId = AnswerValue::idText(entry);
        // FateData changes before the row is looked up, so it follows the server's list even for a
        // fate that has no row or whose heroes are not owned.
        if (on)
            PlayerData::FateData.insert(fateId);
        else
            PlayerData::FateData.erase(fateId);
        const auto* fate = Global::fateCsv.find(fateId);
        if (!fate)
            continue;
        for (const std::string* prototype : fateHeroes(*fate)) {
            const auto it = byPrototype.find(*prototype);
            if (it == byPrototype.end())
                continue;
            // The fate may name a hero whose own columns do not list it; there is then no column
            // to switch.
            if (const auto column = it->second->getFateIndex(fateId))
                it->second->setFateData(*column, on ? 1 : 0);
        }
    }
}

// Passes the fate's two properties to the unit as fractions: a Number1 of 15 becomes 0.15. A name
// outside this list, such as an empty one, changes nothing.
void applyFate(const Global::fateCsvRecord& fate, FateUnit& unit)
{
    const std::pair<const std::string*, int> props[] = {{&fate.Prop1, fate.Number1}, {&fate.Prop2, fate.Number2}};
    for (const auto& [name, number] : props) {
        const double x = number / 100.0;
        if (*name == "hp") {
            unit.increaseHpByPer(x);
        } else if (*name == "atk") {
            // One attack property raises both kinds, as a unit's attack may be physical or magic.
            unit.increasePAttByPer(x);
            unit.increaseMAttByPer(x);
        } else if (*name == "pDef") {
            unit.increasePDefByPer(x);
        } else if (*name == "mDef") {
            unit.increaseMDefByPer(x);
        } else if (*name == "spd") {
            unit.increaseSpeedByPer(x);
        } else if (*name == "hit") {
            unit.increaseHitByPer(x);
        } else if (*name == "crit") {
            unit.increaseCritByPer(x);
        }
    }
}

bool fateTestPasses(const Global::fateCsvRecord& fate)
{
    return fate.Type == 2 ? Fate::setFateHolds(fate.ID) : Fate::teamFateHolds(fate.ID);
}

}  // namespace

namespace PlayerData {

// Replaces the set of active fates and marks them on the heroes. The heroes have to be loaded
// before this runs, or there is nothing to mark. Marks are set and not cleared here. Without a
// list, the earlier set is kept.
void initFate(const engine::Json* list)
{
    if (!list || !list->is_array())
        return;
    FateData.clear();
    for (const auto& entry : *list)
        FateData.insert(AnswerValue::idText(entry));
    for (const auto& [id, hero] : towers)
        for (int column = 1; column <= 5; ++column) {
            const std::string& fateId = hero->getFate(column);
            if (!fateId.empty() && FateData.count(fateId))
                hero->setFateData(column, 1);
        }
}

void updateFate(const engine::Json* list) { switchFates(list, true); }
void delFate(const engine::Json* list) { switchFates(list, false); }

void resetFates() { FateData.clear(); }

}  // namespace PlayerData

namespace Fate {

// Holds when each hero the fate names is owned; the first one not owned ends the check. An unknown
// fate does not hold.
bool teamFateHolds(std::string_view fateId)
{
    const auto* fate = Global::fateCsv.find(fateId);
    if (!fate)
        return false;
    for (const std::string* prototype : fateHeroes(*fate))
        if (!PlayerData::hasCatecgoryOfTower(*prototype))
            return false;
    return true;
}

// Needs the fate's hero to be owned and to have each named equipment family. A fate that names no
// family holds as soon as the hero is owned.
bool setFateHolds(std::string_view fateId)
{
    const auto* fate = Global::fateCsv.find(fateId);
    if (!fate)
        return false;
    OwnedTowerPtr hero = ownedByPrototype(fate->Tower1);
    if (!hero)
        return false;
    for (const std::string* family : fateFamilies(*fate))
        if (!hero->judgeEquipExist(*family))
            return false;
    return true;
}

// Tests the fates on the client, without the server's list. The result is kept in Flag on the
// shared fate row, so when several heroes carry one fate, the first to pass spares the others the
// test. A Flag of 1 is taken as it stands, also from an earlier call. Columns are switched on
// here, not off.
void judgeTowerFateTrigger()
{
    for (const auto& [id, hero] : PlayerData::towers)
        for (int column = 1; column <= 5; ++column) {
            const auto* fate = Global::fateCsv.find(hero->getFate(column));
            if (!fate)
                continue;
            if (fate->Flag == 1) {
                hero->setFateData(column, 1);
            } else if (fateTestPasses(*fate)) {
                hero->setFateData(column, 1);
                fate->Flag = 1;
            } else {
                fate->Flag = 0;
            }
        }
}

// The narrower form of judgeTowerFateTrigger: it looks at team fates (Type 1) whose column is
// still off, so set fates and active columns are left alone.
void updateTowerFateTrigger()
{
    for (const auto& [id, hero] : PlayerData::towers)
        for (int column = 1; column <= 5; ++column) {
            const auto* fate = Global::fateCsv.find(hero->getFate(column));
            if (!fate || fate->Type != 1 || hero->getFateDataByIndex(column) != 0)
                continue;
            if (fate->Flag == 1) {
                hero->setFateData(column, 1);
            } else if (teamFateHolds(fate->ID)) {
                hero->setFateData(column, 1);
                fate->Flag = 1;
            } else {
                fate->Flag = 0;
            }
        }
}

// Brings one hero's set fates in line with the equipment, in both directions, so it can also
// switch a fate off. Fates whose Tower1 is another hero are skipped.
void updateEquipFateTrigger(OwnedTower& hero)
{
    for (int column = 1; column <= 5; ++column) {
        const auto* fate = Global::fateCsv.find(hero.getFate(column));
        if (!fate || fate->Type != 2 || fate->Tower1 != hero.prototype)
            continue;
        bool wearsAll = true;
        for (const std::string* family : fateFamilies(*fate))
            wearsAll = wearsAll && hero.judgeEquipExist(*family);
        hero.setFateData(column, wearsAll ? 1 : 0);
        // Flag has to follow the column: judgeTowerFateTrigger believes a 1 without testing and
        // would switch the fate back on after a piece was taken off.
        fate->Flag = wearsAll ? 1 : 0;
    }
}

// Gives the unit the bonuses of its active fates. Nothing records that this was done, so a second
// call on the same unit passes the bonuses again.
void correctProp(FateUnit& unit)
{
    const auto flags = unit.getFateData();
    for (int column = 1; column <= 5; ++column) {
        // Columns count from 1 and the flags from 0, so column 5 reads flags[4].
        if (flags[column - 1] != 1)
            continue;
        if (const auto* fate = Global::fateCsv.find(unit.getFate(column)))
            applyFate(*fate, unit);
    }
}

// Takes the list as already decided: neither flags nor owned heroes are consulted, and an id
// listed twice is applied twice. Ids without a row are skipped.
void pvpcorrectProp(const std::vector<std::string>& fates, FateUnit& unit)
{
    for (const auto& fateId : fates)
        if (const auto* fate = Global::fateCsv.find(fateId))
            applyFate(*fate, unit);
}

void pvpcorrectProp(const engine::Json& fates, FateUnit& unit)
{
    if (!fates.is_array())
        return;
    std::vector<std::string> ids;
    for (const auto& id : fates)
        ids.push_back(AnswerValue::idText(id));
    pvpcorrectProp(ids, unit);
}

// Writes into each lord of the side the fates that are in the list and also in the lord's own
// columns. With A and C active and columns A, B, C, the lord gets A and C. They are appended, so
// running it twice on one side would list them twice.
void pvpJudgeFate(const engine::Json* list, engine::Json& side)
{
    if (!list || !list->is_array() || !side.is_array())
        return;
    std::set<std::string> active;
    for (const auto& id : *list)
        active.insert(AnswerValue::idText(id));
    for (auto& lord : side) {
        if (!lord.is_object())
            continue;
        const std::string no = AnswerValue::text(lord, "lord_no");
        const auto* row = Global::TowerCsv.find(no);
        if (!row) {
            engine::logError("_towerCsv is nil and _towerID:" + no);
            continue;
        }
        // Reading the key creates it as null when the lord has none, and push_back below needs an
        // array. An array already there is kept and extended.
        if (!lord["fate"].is_array())
            lord["fate"] = engine::Json::array();
        for (const std::string* column : {&row->Fate1, &row->Fate2, &row->Fate3, &row->Fate4, &row->Fate5}) {
            // A text of at most one character holds no fate and ends the columns.
            if (column->size() <= 1)
                break;
            if (active.count(*column))
                lord["fate"].push_back(*column);
        }
    }
}

}  // namespace Fate
