// The two army registries.
#include "PVP/PVPPlayerMng.hpp"

#include "PVP/PVPControl.hpp"
#include "PVP/PVPData.hpp"
#include "PVP/PVPEffectLayer.hpp"
#include "core/Global.hpp"

#include <algorithm>
#include <utility>

// Any value other than PLAYER means the enemy side, here and in pvpOpposing.
PVPArmyRegistry& pvpRegistry(int side) { return side == PVPPlayer::PLAYER ? PVPPlayerMng::mInstance : PVPEnemyMng::mInstance; }

PVPArmyRegistry& pvpOpposing(int side) { return side == PVPPlayer::PLAYER ? PVPEnemyMng::mInstance : PVPPlayerMng::mInstance; }

// Resets the lists and totals for a new battle but takes no unit off the field; clear calls remove
// on the units.
void PVPArmyRegistry::create()
{
    armyData.clear();
    allArmy.clear();
    falling.clear();
    nowOnGround.reset();
    for (auto& units : bodies)
        units.clear();
    for (auto& order : keyOrder)
        order.clear();
    maxNumber = 0;
    hp = 0;
    maxHp = 0;
}

// Places the lord first as id 0, then soldiers from id 1 up. An army kept off the field still
// counts as success. If a unit can't be made, those placed before it stay registered.
bool PVPArmyRegistry::createArmy(const engine::NodePtr& layer, int army, engine::Vec2 point, ArenaAudience audience,
                                 std::string* error)
{
    const auto* entry = PVPData::getData(side, army);
    if (!entry) {
        if (error)
            *error = "no formation entry for army " + std::to_string(army);
        return false;
    }
    // An army that lost all its hit points in an earlier stage stays off the field.
    if (const auto carried = PVPData::number(entry->value("hp", engine::Json())); carried && *carried == 0) {
        PVPEffectLayer::maskPortrait(side == PVPPlayer::PLAYER, army);
        return true;
    }
    auto place = [&](const PVPPlayerPtr& unit, int id, int z) {
        armyData[army][id] = unit;
        if (army >= 1 && army <= 5) {
            auto& units = bodies[static_cast<size_t>(army)];
            // Ids index this list directly, so it grows to id + 1 and gaps stay null. The pointers
            // don't own the units; armyData does, so remove has to null the slot when it erases
            // the unit there.
            if (units.size() <= static_cast<size_t>(id))
                units.resize(static_cast<size_t>(id) + 1, nullptr);
            units[static_cast<size_t>(id)] = unit.get();
            auto& order = keyOrder[static_cast<size_t>(army)];
            const auto key = std::to_string(id);
            // Keeps the ids in text order: 10 goes after 1 and before 2.
            order.insert(std::upper_bound(order.begin(), order.end(), key,
                                          [](const std::string& k, int other) { return k < std::to_string(other); }),
                         id);
        }
        allArmy[std::to_string(army) + std::to_string(id)] = unit;
        maxHp += unit->getMaxHp();
        hp += unit->getHp();
        if (layer)
            layer->addChild(unit->getSprite(), z);
    };
    auto lord = PVPPlayer::create(army, point, side, "0", error, audience);
    if (!lord)
        return false;
    ++maxNumber;
    armyData[army];
    place(lord, 0, army);
    const int soldiers = PVPData::getArmyNumber(side, army);
    const float sign = side == PVPPlayer::PLAYER ? -1.f : 1.f;
    for (int i = 1; i <= soldiers; ++i) {
        // Soldiers stand in columns of five behind the lord, to the left for the player and to the
        // right for the opponent. Soldier 7 gets column 2 and row 1: 1.5 grid widths back and a
        // third of a grid height up. Row 2 is level with the lord.
        const int column = (i - 1) / 5 + 1;
        const int row = (i - 1) % 5;
        const engine::Vec2 at{point.x + sign * column * 0.75f * Global::gridWidth,
                              point.y + (2 - row) * Global::gridHeight / 3};
        auto unit = PVPPlayer::create(army, at, side, std::to_string(i), error, audience);
        if (!unit)
            return false;
        place(unit, i, 0);
        ++maxNumber;
    }
    return true;
}

// Takes one unit off the lists and ends the battle when the count reaches zero. An unknown army or
// id changes no list, but the count is still checked.
void PVPArmyRegistry::remove(int army, int id)
{
    if (auto a = armyData.find(army); a != armyData.end()) {
        if (auto u = a->second.find(id); u != a->second.end()) {
            // This copy keeps the unit alive through goToDie and the erasures below.
            auto unit = u->second;
            std::erase_if(falling, [](const PVPPlayerPtr& f) { return f->isRemoved(); });
            if (unit) {
                unit->goToDie();
                if (!unit->isRemoved())
                    falling.push_back(unit);
            }
            --maxNumber;
            // Looked up again because goToDie runs code outside this function, and the earlier
            // iterator may no longer be valid.
            a = armyData.find(army);
            if (a != armyData.end()) {
                a->second.erase(id);
                if (findBody(army, id))
                    bodies[static_cast<size_t>(army)][static_cast<size_t>(id)] = nullptr;
                if (a->second.empty())
                    armyData.erase(a);
            }
            allArmy.erase(std::to_string(army) + std::to_string(id));
        }
    }
    if (maxNumber <= 0) {
        hp = 0;
        PVPEffectLayer::showSideHp(side == PVPPlayer::PLAYER, 0);
        // The argument is true when the opponent's side is the one that ran out.
        PVPControl::result(side != PVPPlayer::PLAYER);
    }
}

void PVPArmyRegistry::beHurt(double amount)
{
    // Damage beyond what is left stops at zero, so the bar's ratio can't go negative.
    hp = std::max(0.0, hp - amount);
    PVPEffectLayer::showSideHp(side == PVPPlayer::PLAYER, maxHp > 0 ? hp / maxHp : 0);
}

PVPPlayerPtr PVPArmyRegistry::getBody(int army, int id) const
{
    auto* body = findBody(army, id);
    return body ? body->shared_from_this() : nullptr;
}

// Falls back to 1 without checking that such a unit exists, so the caller must allow for none.
int PVPArmyRegistry::getTargetID(int army, int id) const
{
    const auto a = armyData.find(army);
    return a != armyData.end() && a->second.count(id) ? id : 1;
}

// An absent army yields a shared empty map. Indexing armyData instead would add an entry for it.
const std::map<int, PVPPlayerPtr>& PVPArmyRegistry::getArmyData(int army) const
{
    static const std::map<int, PVPPlayerPtr> none;
    const auto a = armyData.find(army);
    return a == armyData.end() ? none : a->second;
}

void PVPArmyRegistry::clear()
{
    // The loop runs over a copy, so it stays valid if removing a unit changes armyData. The
    // falling list is swapped out below for the same reason.
    const auto armies = armyData;
    for (const auto& [army, units] : armies)
        for (const auto& [id, unit] : units)
            if (unit)
                unit->remove();
    for (const auto& unit : std::exchange(falling, {}))
        unit->remove();
    nowOnGround.reset();
    armyData.clear();
    for (auto& units : bodies)
        units.clear();
    for (auto& order : keyOrder)
        order.clear();
    hp = 0;
    maxHp = 0;
}

void PVPEnemyMng::beginFight()
{
    if (mInstance.nowOnGround && !mInstance.nowOnGround->getDieFlag())
        mInstance.nowOnGround->beginFight();
    const auto armies = mInstance.armyData;
    for (const auto& [army, units] : armies)
        for (const auto& [id, unit] : units)
            unit->beginFight();
}
