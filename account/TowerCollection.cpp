// The player's heroes, the battle team, and the heroes and items of kill items.
#include "account/TowerCollection.hpp"

#include "account/AccountLinks.hpp"
#include "account/AnswerValue.hpp"
#include "account/Backpack.hpp"
#include "core/Global.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace PlayerData {

namespace {

// Holds the account's heroes and battle team, and builds random heroes and items from the team's
// averages. initTower loads everything at login, and updateTower merges later answers into it. The
// team is kept as server ids only and resolved through heroOf at each read, so a replaced hero
// shows up without touching the team. The tower id index must follow each change of a hero's form,
// because getTowerByTowerID goes through it. Team averages divide by the number of slots, not of
// heroes, so an empty slot lowers them.
std::map<int, std::string> teamSlots;                      // team slot -> server id
std::map<std::string, std::string, std::less<>> towerIndex;  // tower id -> server id
std::set<std::string, std::less<>> lastUpdated;            // tower ids of the latest tower update

// Replaces the whole team. The old one is dropped even when the list is not an array, which leaves
// no slots at all. If two entries share a pos, the later one wins.
void takeTeam(const engine::Json& list)
{
    teamSlots.clear();
    if (!list.is_array())
        return;
    for (const auto& entry : list) {
        const engine::Json* pos = AnswerValue::member(entry, "pos");
        const engine::Json* id = AnswerValue::member(entry, "id");
        if (!pos || !id) {
            engine::logError("tower team: an entry without pos or id was skipped");
            continue;
        }
        teamSlots[static_cast<int>(AnswerValue::whole(*pos))] = AnswerValue::idText(*id);
    }
}

// Null when no owned hero has this server id; the team readers rely on that to treat such a slot
// as empty.
OwnedTowerPtr heroOf(const std::string& serverId)
{
    const auto it = towers.find(serverId);
    return it == towers.end() ? nullptr : it->second;
}

}  // namespace

void initTower(const engine::Json& section)
{
    towers.clear();
    teamSlots.clear();
    towerIndex.clear();
    hasNewTower = false;
    if (const engine::Json* heroes = AnswerValue::member(section, "hero"); heroes && heroes->is_array()) {
        for (const auto& record : *heroes) {
            OwnedTowerPtr hero = OwnedTower::create(record);
            if (!hero)
                continue;
            // The index entry is written first because the next line moves the pointer out of
            // hero. In that line the key is still valid: std::move is only a cast, and the pointer
            // is emptied by the assignment itself, after hero->ID was read.
            towerIndex[hero->towerID] = hero->ID;
            towers[hero->ID] = std::move(hero);
        }
    }
    if (const engine::Json* select = AnswerValue::member(section, "select"))
        takeTeam(*select);
}

void updateTower(const engine::Json* list, const engine::Json* team)
{
    lastUpdated.clear();
    if (list && list->is_array()) {
        for (const auto& record : *list) {
            const std::string id = AnswerValue::text(record, "id");
            const std::string no = AnswerValue::text(record, "no");
            // Recorded before the hero is created or updated, so the tower id counts as updated
            // even if the record is then skipped.
            lastUpdated.insert(no);
            OwnedTowerPtr hero = heroOf(id);
            if (!hero) {
                hero = OwnedTower::create(record);
                if (!hero)
                    continue;
                hasNewTower = true;
                towers[id] = hero;
            } else {
                // Copied before update, which may change towerID. Without the old value, the index
                // would keep an entry for a form the hero no longer has.
                const std::string oldTowerId = hero->towerID;
                if (!hero->update(record))
                    continue;
                towerIndex.erase(oldTowerId);
            }
            // Reached by new and updated heroes alike, and after the erase above, so a hero whose
            // tower id did not change gets its entry back.
            towerIndex[hero->towerID] = id;
        }
    }
    if (team)
        takeTeam(*team);
}

OwnedTowerPtr makeTower(const engine::Json& record) { return OwnedTower::create(record); }
OwnedTowerPtr makeTower(const engine::Json& record, const OwnedTower::Items& items) { return OwnedTower::create(record, items); }

// Slots whose id matches no owned hero are left out, so the result can be smaller than
// getUnlockedSlots. Divide by the slot count, not by this map's size, to match the averages below.
std::map<int, OwnedTowerPtr> getMainTowerTeam()
{
    std::map<int, OwnedTowerPtr> team;
    for (const auto& [slot, id] : teamSlots)
        if (OwnedTowerPtr hero = heroOf(id))
            team[slot] = std::move(hero);
    return team;
}

OwnedTowerPtr getMainTowerBySlot(int slot)
{
    const auto it = teamSlots.find(slot);
    return it == teamSlots.end() ? nullptr : heroOf(it->second);
}

// Counts the entries of the team list, filled or not. Loops that run from 1 to this number expect
// the slots to be numbered from 1 without gaps.
int getUnlockedSlots() { return static_cast<int>(teamSlots.size()); }

std::vector<OwnedTowerPtr> getAllOwnedTowers()
{
    std::vector<OwnedTowerPtr> all;
    for (const auto& [id, hero] : towers)
        all.push_back(hero);
    return all;
}

int getTowersSize() { return static_cast<int>(towers.size()); }

bool hasCatecgoryOfTower(std::string_view prototype)
{
    for (const auto& [id, hero] : towers)
        if (hero->prototype == prototype)
            return true;
    return false;
}

// True when some hero kind the player does not own has enough pieces to be made.
bool canComposeTower()
{
    std::set<std::string> seen;
    for (const auto& entry : Global::TowerCsv) {
        const std::string& prototype = entry.record->Prototype;
        // A prototype can have several rows; the set makes sure each is judged once. One already
        // owned is skipped too.
        if (!seen.insert(prototype).second || hasCatecgoryOfTower(prototype))
            continue;
        // The piece cost is read from the row whose id is the prototype itself, not from the row
        // the loop stands on.
        const auto* first = Global::TowerCsv.find(prototype);
        if (!first)
            continue;
        if (getTowerPieceCount(first->UpgradeMaterial) >= first->MadeUp)
            return true;
    }
    return false;
}

OwnedTowerPtr getTowerByTowerID(std::string_view towerId)
{
    const auto it = towerIndex.find(towerId);
    return it == towerIndex.end() ? nullptr : heroOf(it->second);
}

OwnedTowerPtr getTowerDetail(std::string_view towerId)
{
    if (OwnedTowerPtr hero = getTowerByTowerID(towerId))
        return hero;
    // The assist stands in only for its own hero, not for every hero the player lacks.
    if (mAssistPlayer && mAssistPlayer->tower && mAssistPlayer->tower->towerID == towerId)
        return mAssistPlayer->tower;
    return nullptr;
}

OwnedTowerPtr getTowerDetail(std::string_view towerId, const OwnedTower::Items& items)
{
    // The average can be below 1, for instance without a team, so the preview hero starts at level
    // 1 at least.
    const int level = std::max(AccountLinks::currentAverageTowerLevel(), 1);
    // The blank id marks no server record; the hero is only returned and never enters towers or
    // the index.
    const engine::Json record = {{"id", ""}, {"no", std::string(towerId)}, {"lvl", level}};
    return OwnedTower::create(record, items);
}

bool isLastUpdatedTower(std::string_view towerId) { return lastUpdated.find(towerId) != lastUpdated.end(); }

// The first hero of that prototype, in server id order, gives the answer; later ones are not
// asked.
bool judgeTowerEquipedID(std::string_view prototype, std::string_view family)
{
    for (const auto& [id, hero] : towers)
        if (hero->prototype == prototype)
            return hero->judgeEquipExist(family);
    return false;
}

double battlePower()
{
    double total = 0;
    const int used = getUnlockedSlots();
    for (int slot = 1; slot <= used; ++slot)
        if (OwnedTowerPtr hero = getMainTowerBySlot(slot))
            total += hero->battlePower();
    mTowerPower = total;
    return total;
}

int getSealTowerLevel()
{
    const auto team = getMainTowerTeam();
    const int used = getUnlockedSlots();
    long long sum = 0;
    for (const auto& [slot, hero] : team)
        sum += hero->upgradeLevel;
    // Integer division drops the fraction before the factor is applied. Levels 10 and 15 in three
    // slots give 25 / 3 = 8, then 8 * 1.2 + 10 = 19.6, so the result is 19. With no slots it is
    // 10.
    const long long average = used > 0 ? sum / used : 0;
    return static_cast<int>(std::floor(static_cast<double>(average) * 1.2 + 10.0));
}

// Rank r holds r steps, so the loop takes off 1, 2, 3 and so on until the rest fits. For 8 the
// rest goes 7, 5, 2 while the rank goes 2, 3, 4, which gives rank 4, step 2. Steps count from 1
// for inputs of at least 1.
RankStep formRankOf(int averageTypeLevel)
{
    int m = std::min(averageTypeLevel, Global::maxTowerTypeLevel);
    int rank = 1;
    while (rank < m) {
        m -= rank;
        rank += 1;
    }
    return RankStep{rank, m};
}

// Same staircase as formRankOf, but the step counts from 0: 5 leaves 4, then 2, and gives star 3,
// step 1. An input of 0 gives star 1, step -1, which getEquipsToItemBlock treats like step 0.
RankStep equipStarOf(int averageUserStar)
{
    int m = std::min(averageUserStar, Global::maxEquipUserStar);
    int star = 1;
    while (star < m) {
        m -= star;
        star += 1;
    }
    return RankStep{star, m - 1};
}

ItemBlockTower getTowerIDToItemBlock(std::optional<int> excludedType)
{
    const auto team = getMainTowerTeam();
    const int used = getUnlockedSlots();
    long long sum = 0;
    for (const auto& [slot, hero] : team)
        sum += hero->csv->TypeLevel;
    // An empty team counts as place 1.
    const int n = used > 0 && !team.empty() ? static_cast<int>((sum + used - 1) / used) : 1;
    const RankStep form = formRankOf(std::max(n, 1));

    int type = 0;
    if (excludedType) {
        // Draws from one type fewer and shifts the upper part up by one, so the other types stay
        // equally likely. With five types and 3 excluded, 1 and 2 stay while 3 and 4 become 4 and
        // 5.
        type = engine::Random::nextInt(1, Global::TowerType - 1);
        if (type >= *excludedType)
            type += 1;
    } else {
        type = engine::Random::nextInt(1, Global::TowerType);
    }
    char id[32];
    std::snprintf(id, sizeof id, "T%02d%02d", type, form.rank);
    std::string towerId = id;
    // Rank 1 has a single step and takes no suffix. Type 3 at rank 2, step 2 becomes "T0302_2", at
    // rank 1 "T0301".
    if (form.rank > 1)
        towerId += "_" + std::to_string(form.step);
    return ItemBlockTower{towerId, type};
}

std::optional<OwnedTower::Items> getEquipsToItemBlock(std::string_view towerId)
{
    const auto* row = Global::TowerCsv.find(towerId);
    if (!row) {
        engine::logError("kill item hero \"" + std::string(towerId) + "\" has no row in TowerCsv");
        return std::nullopt;
    }
    const auto team = getMainTowerTeam();
    const int used = std::max(getUnlockedSlots(), 1);
    // Drawn once, so the three items share the same branch.
    const int branch = engine::Random::nextInt(1, 2);
    OwnedTower::Items items;
    for (int slot = 1; slot <= 3; ++slot) {
        long long levels = 0;
        long long stars = 0;
        for (const auto& [teamSlot, hero] : team) {
            if (const Equip* worn = hero->getEquip(slot)) {
                levels += worn->getCurrLevel();
                stars += worn->getUserStar();
            }
        }
        // Rounded up over all slots; a hero without an item in this place adds nothing. If nobody
        // wears one, both level and star are 0.
        const int level = static_cast<int>((levels + used - 1) / used);
        const int userStar = static_cast<int>((stars + used - 1) / used);
        const RankStep grade = equipStarOf(userStar);
        std::string id = std::to_string(row->Type) + "B" + std::to_string(slot) + "S" + std::to_string(grade.rank);
        // The branch shows only from star 3 on. For type 2, slot 1, an average star of 5 and
        // branch 2, the id is "2B1S3T2_1".
        id += grade.rank <= 2 ? std::string("T1") : "T" + std::to_string(branch);
        if (grade.step > 0)
            id += "_" + std::to_string(grade.step);
        EquipPtr item = Equip::createLocalWithLevel(id, level);
        if (!item)
            return std::nullopt;
        // Equipment slots count from 1, the item list from 0.
        items[slot - 1] = std::move(item);
    }
    return items;
}

// The lowest team slot whose hero can combine the item in equipment slot 1, or 0 for none; real
// slots start at 1, so 0 is free for that.
int getComTowerIndex()
{
    const int used = getUnlockedSlots();
    for (int slot = 1; slot <= used; ++slot) {
        OwnedTowerPtr hero = getMainTowerBySlot(slot);
        if (hero && hero->getEquip(1) && hero->getEquip(1)->canCombine())
            return slot;
    }
    return 0;
}

int getCanAdvanceIndex()
{
    const int used = getUnlockedSlots();
    for (int slot = 1; slot <= used; ++slot) {
        OwnedTowerPtr hero = getMainTowerBySlot(slot);
        // A result of 0 from canAdvance is the one taken as a yes here, so it must not be read as
        // a bool.
        if (hero && hero->towerID == "T0101" && hero->canAdvance() == 0)
            return slot;
    }
    return 0;
}

// Goes further than initTower, which leaves the last-update set, the stored power and the assist
// as they are.
void resetTowers()
{
    towers.clear();
    teamSlots.clear();
    towerIndex.clear();
    lastUpdated.clear();
    hasNewTower = false;
    mTowerPower = 0;
    mAssistPlayer.reset();
}

}  // namespace PlayerData
