// The dragged kill items: supply packs onto towers, bombs onto free cells, paratroopers onto free
// build cells.
#include "Block/BlockMng.hpp"
#include "Block/DropBlock.hpp"
#include "Block/ItemBlock.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSell.hpp"
#include "account/TowerCollection.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/Grid.hpp"
#include "battle/SkillControl.hpp"
#include "core/Global.hpp"
#include "engine/Log.hpp"
#include "guide/GuildHelper.hpp"

#include <algorithm>

namespace {

constexpr const char* kDropParachute = "Ex_LevelA_Parachute_1ob_Act";

// Returns a copy holding shared pointers, so callers can upgrade or protect towers without walking
// the live list at the same time.
std::vector<TowerPtr> allTowers()
{
    std::vector<TowerPtr> out;
    for (auto n = TowerMng::towers.first(); n; n = n->mNext)
        if (n->mValue)
            out.push_back(n->mValue);
    return out;
}

bool withinTwoCells(const TowerPtr& a, const TowerPtr& b)
{
    // Measured between centres, with the edge included. On 80 by 80 cells the limit is 160: a
    // diagonal neighbour at about 113 is in, while a tower two cells across and one up, at about
    // 179, is out.
    return a->getPosition().distance(b->getPosition()) <= 2 * Global::gridWidth;
}

// Free: nothing stands on it, and no placed trap lies there.
bool isFree(const GridPtr& cell)
{
    return cell && !cell->getTower() && !cell->getBlock() && !DropBlock::list.find(cell);
}

}  // namespace

// Supply packs.

void DragToTowerItem::onAppear()
{
    openParachute(kDropParachute);
    hangPicture();
    startFall();
}

// For "Circle" the target is found by its own distance of 0 along with its neighbours. Otherwise
// it is returned without a level check, which is why dropped() turns away a level 3 target before
// onUsed() gets here.
std::vector<TowerPtr> DragToTowerItem::reached(const TowerPtr& target, bool belowTopOnly) const
{
    if (csvData.TargetType != "Circle")
        return {target};
    std::vector<TowerPtr> out;
    for (const auto& t : allTowers())
        if (withinTwoCells(t, target) && (!belowTopOnly || t->getLevel() < 3))
            out.push_back(t);
    return out;
}

// Applies the same distance and level tests as reached(), so the towers lit during the drag are
// the ones the drop will affect. A change to one of the two needs the same change in the other.
void DragToTowerItem::tintUnder(const GridPtr& cell) const
{
    const auto target = cell ? cell->getTower() : nullptr;
    if (!target) {
        SkillControl::clearAllTower();
        return;
    }
    const bool level = csvData.EffectType == "Level";
    if (!level && csvData.EffectType != "Protect")
        return;
    if (csvData.TargetType == "Circle") {
        for (const auto& t : allTowers()) {
            // Towers outside the circle are reset on each move, because the circle may have just
            // left them for another target.
            if (withinTwoCells(t, target) && (!level || t->getLevel() < 3))
                t->beSkillSelected();
            else
                t->resetColor();
        }
        return;
    }
    if (!level || target->getLevel() < 3)
        target->beSkillSelected();
}

ItemBlock::Touch DragToTowerItem::onTouch(const std::string& phase, float x, float y)
{
    if (refusing())
        return Touch::Refused;
    if (phase == "began") {
        if (csvData.EffectType == "Level") {
            for (const auto& t : allTowers())
                if (t->getLevel() < 3)
                    t->showCanUpgrade();
            if (TowerSell::isOpened())
                TowerSell::hideTowerSell();
        }
        // The radius drawn is the limit used by withinTwoCells(), so the picture and the effect
        // agree. dropped() hides it again.
        if (csvData.TargetType == "Circle")
            createUsedRangeSprite("skillSputtering.png", 2 * Global::gridWidth);
        // Tells onDestroy() that a drag is under way, so an item removed in the middle of one
        // still clears the marks on the towers.
        bDrag = true;
        return pickUp();
    }
    if (phase == "moved") {
        follow(x, y);
        tintUnder(cellAt(x, y));
        return Touch::Taken;
    }
    if (phase != "ended" && phase != "cancelled")
        return Touch::Taken;
    // A touch the system cancels is a refused drop: it lands nowhere.
    const auto cell = phase == "ended" ? cellAt(x, y) : nullptr;
    const auto tower = cell ? cell->getTower() : nullptr;
    if (IsTPos && !tower) {
        sprite->setPosition(pos);
        return Touch::Taken;
    }
    dropped(cell);
    if (phase == "cancelled")
        SkillControl::clearAllTower();
    return Touch::Taken;
}

void DragToTowerItem::dropped(const GridPtr& cell)
{
    const bool level = csvData.EffectType == "Level";
    const auto tower = cell ? cell->getTower() : nullptr;
    if (tower) {
        // A target already at level 3 sends the pack home unused, even when "Circle" would have
        // reached lower towers around it.
        if (level && tower->getLevel() >= 3) {
            returnOrigPoint();
            GameBattleMain::judgeCanUpgrade(false);
        } else {
            // onUsed() ends in onDestroy(), which must still see bDrag set to clear the tower
            // tint; bDrag is therefore lowered only at the end of this method.
            onUsed(cell);
        }
        GuildHelper::sendGuildMessage("DropSeleTowerFinish");
    } else {
        returnOrigPoint();
        if (level)
            GameBattleMain::judgeCanUpgrade(false);
    }
    if (csvData.TargetType == "Circle")
        hideUsedRangeSprite();
    bDrag = false;
}

void DragToTowerItem::onUsed(const GridPtr& cell)
{
    const auto target = cell ? cell->getTower() : nullptr;
    if (!target)
        return;
    if (csvData.EffectType == "Level") {
        for (const auto& t : reached(target, true))
            t->upGradeFree(static_cast<int>(csvData.EffectData));
    } else if (csvData.EffectType == "Protect") {
        for (const auto& t : reached(target, false)) {
            t->propChange(csvData.ID, "immunity", 0, csvData.EffectData, 1, csvData.UseEffect, "");
            t->disperseDebuff("");
        }
    }
    onDestroy();
}

void DragToTowerItem::onDestroy()
{
    // Read before the base class takes the item down, so the decision does not depend on what is
    // left of the item afterwards.
    const bool dragging = bDrag;
    ItemBlock::onDestroy();
    if (!dragging)
        return;
    if (csvData.EffectType == "Level")
        GameBattleMain::judgeCanUpgrade(false);
    SkillControl::clearAllTower();
}

// Bombs.

void DragToMonsterItem::onAppear()
{
    openParachute(kDropParachute);
    hangPicture();
    startFall();
}

std::string DragToMonsterItem::bombRow(const std::string& itemId)
{
    // "Bomb002" gives "KillProp_Bomb_2ob" and "Bomb003" gives "KillProp_Bomb_3ob"; any other ID
    // falls back to row 1.
    const int n = itemId == "Bomb002" ? 2 : itemId == "Bomb003" ? 3 : 1;
    return "KillProp_Bomb_" + std::to_string(n) + "ob";
}

ItemBlock::Touch DragToMonsterItem::onTouch(const std::string& phase, float x, float y)
{
    return dragOntoCell(phase, x, y);
}

bool DragToMonsterItem::acceptsCell(const GridPtr& cell) const
{
    const int kind = cell ? cell->getGridType() : 0;
    return isFree(cell) && (kind == Grid::TYPE_Build || kind == Grid::TYPE_Road);
}

void DragToMonsterItem::onUsed(const GridPtr& cell)
{
    if (!cell)
        return;
    // The trap is created from its corner, while a cell's position is its centre. For an 80 by 80
    // cell centred on (120, 200) the corner is (80, 160).
    const auto corner = cell->getPosition() - engine::Vec2{Global::gridWidth / 2, Global::gridHeight / 2};
    auto bomb = std::dynamic_pointer_cast<TrapBlock>(BlockMng::createDropTrap(corner.x, corner.y, bombRow(csvData.ID)));
    // If the trap cannot be made, the item goes back to where it came from and is not used up.
    if (!bomb) {
        returnOrigPoint();
        return;
    }
    // This bomb was not dropped by its own touch, so touchEnded() does not arm it; triggerBomb()
    // starts the cast instead.
    bomb->triggerBomb();
    onDestroy();
}

// Paratroopers.

void AddTowerItem::onAppear()
{
    const auto pick = PlayerData::getTowerIDToItemBlock(lastIndex);
    towerID = pick.towerId;
    lastIndex = pick.type;
    // The row's number is cut to a whole level, and zero or less counts as 1: 2.7 gives 2, and 0
    // gives 1.
    level = csvData.EffectData > 0 ? static_cast<int>(csvData.EffectData) : 1;
    equips = PlayerData::getEquipsToItemBlock(towerID).value_or(OwnedTower::Items{});
    const auto hero = towerID.empty() ? nullptr : PlayerData::getTowerDetail(towerID, equips);
    if (hero) {
        // Above level 3 the hero's super equipment replaces the stored set. onUsed() later caps
        // the level at 3 but passes these equips on, so a level 4 paratrooper is placed as level 3
        // with super equipment.
        if (level > 3) {
            equips = hero->getSuperTowerEquips();
            tower = hero->createArmatureByEquips(equips);
        } else {
            tower = hero->createArmature(level);
        }
    } else {
        engine::logWarning("AddTowerItem: no hero for the paratrooper " + csvData.ID);
    }
    if (tower) {
        if (auto shadow = tower->getBone("yingzi"))
            shadow->addDisplay("bangdingdian_" + hero->getModelID() + ".png", 0);
        tower->getAnimation().play("Idle");
    }
    openParachute(kDropParachute);
    // The figure becomes a display of the parachute's bone and so moves with it. This has to
    // follow openParachute(), which supplies the armature, and the idle animation runs at half
    // speed during the fall.
    if (tower && parachute) {
        tower->getAnimation().setSpeedScale(0.5f);
        if (auto bone = parachute->getBone("Bummy")) {
            bone->addDisplay(tower, 0);
            bone->changeDisplayWithIndex(0);
        }
    }
    startFall();
}

ItemBlock::Touch AddTowerItem::onTouch(const std::string& phase, float x, float y)
{
    return dragOntoCell(phase, x, y);
}

bool AddTowerItem::acceptsCell(const GridPtr& cell) const
{
    // An empty towerID means no hero was picked, so every cell is refused and no tower can be
    // placed from it.
    return isFree(cell) && cell->getGridType() == Grid::TYPE_Build && !towerID.empty();
}

void AddTowerItem::onUsed(const GridPtr& cell)
{
    if (cell)
        TowerMng::createTower(towerID, equips, cell, std::min(level, 3), true);
    onDestroy();
}
