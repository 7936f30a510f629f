// Skill aiming.
#include "battle/SkillControl.hpp"

#include "Block/BlockMng.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSelect.hpp"
#include "Tower/TowerSell.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/NativeHandler.hpp"
#include "battle/GameMap.hpp"
#include "battle/Grid.hpp"
#include "battle/TouchLayer.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Global.hpp"
#include "guide/GuildHelper.hpp"

#include <cmath>

namespace SkillControl {
namespace {

// Holds the state of one aim and keeps its pictures and marks in step with the finger. showRange()
// copies the skill's values from the clicked tower and switches aiming on; until then
// showSelectRange() does nothing. Each move sets nowPoint, judges whether the aim is valid, moves
// or turns the mark and recolours the towers or obstacles the skill would touch. useSkill() fires
// with the last angle and validity, and hideRange() clears the points that the other methods test.
constexpr const char* kRange = "skillRange.png";
constexpr const char* kSputtering = "skillSputtering.png";
// The sheet spells the invalid area mark so.
constexpr const char* kSputteringError = "skillSputteringErro.png";
constexpr const char* kTriangle = "skilltriangle.png";
constexpr const char* kLine = "skillLine.png";

TowerPtr aimedTower()
{
    auto grid = TouchLayer::clickGrid;
    return grid ? grid->getTower() : nullptr;
}

bool silenced()
{
    auto tower = aimedTower();
    return tower && tower->getSilent();
}

// Takes the handle by reference and empties it as well, so later tests of the sprite see that it
// is gone.
void removeSprite(engine::SpritePtr& sprite)
{
    if (sprite && sprite->getParent())
        sprite->removeFromParent();
    sprite.reset();
}

void putOnUi(const engine::SpritePtr& sprite)
{
    if (UserInterfaceLayer::mInstance)
        UserInterfaceLayer::mInstance->addChild(sprite);
}

void drawRange(bool valid)
{
    removeSprite(rangeSprite);
    rangeFrame = valid ? kRange : errorForm(kRange);
    // A silenced tower's circle is always the invalid one.
    if (silenced())
        rangeFrame = errorForm(rangeFrame);
    rangeSprite = engine::Sprite::createWithSpriteFrameName(rangeFrame);
    if (point)
        rangeSprite->setPosition(*point);
    // The frame has its natural size at a range of 150 times scaleFactor; at scaleFactor 1, a
    // range of 300 doubles it.
    rangeSprite->setScale(static_cast<float>(range / (150.0 * Global::scaleFactor)));
    putOnUi(rangeSprite);
}

void drawMark(bool valid)
{
    removeSprite(selectSprite);
    // An area mark lies at the aim point and is the one mark with an invalid form. The other two
    // start at the tower.
    switch (targetRangeType) {
    case 1:
        selectFrame = valid ? kSputtering : kSputteringError;
        selectSprite = engine::Sprite::createWithSpriteFrameName(selectFrame);
        if (nowPoint)
            selectSprite->setPosition(*nowPoint);
        selectSprite->setScale(static_cast<float>(damageRange / (60.0 * Global::scaleFactor)));
        break;
    case 2:
        selectFrame = kTriangle;
        selectSprite = engine::Sprite::createWithSpriteFrameName(selectFrame);
        // Anchored at the middle of its lower edge, so the picture turns about the tower and not
        // about its own centre.
        selectSprite->setAnchorPoint({0.5f, 0.f});
        if (point)
            selectSprite->setPosition(*point);
        selectSprite->setScale(static_cast<float>(range / (160.5 * Global::scaleFactor)));
        selectSprite->setRotation(static_cast<float>(angle));
        break;
    default:
        selectFrame = kLine;
        selectSprite = engine::Sprite::createWithSpriteFrameName(selectFrame);
        selectSprite->setAnchorPoint({0.5f, 0.f});
        if (point)
            selectSprite->setPosition(*point);
        selectSprite->setRotation(static_cast<float>(angle));
        break;
    }
    putOnUi(selectSprite);
}

// Draws the circle (when shown) and, for an area skill, the mark in the given form.
void redraw(bool valid)
{
    drawRange(valid);
    if (targetRangeType == 1)
        drawMark(valid);
}

void markTowers(bool valid)
{
    // An invalid aim takes the second branch for every tower, so this call also removes the marks.
    for (auto n = TowerMng::towers.first(); n; n = n->mNext) {
        const auto& tower = n->mValue;
        if (!tower)
            continue;
        if (valid && nowPoint && tower->getPosition().distance(*nowPoint) <= damageRange)
            tower->beSkillSelected();
        else
            tower->resetColor();
    }
}

void markBlocks(bool valid)
{
    for (auto n = BlockMng::blockList.first(); n; n = n->mNext) {
        const auto& block = n->mValue;
        if (!block)
            continue;
        // With targetRangeType 2 the reach is measured from the tower along the current angle,
        // otherwise as a circle of damageRange around the aim point. Obstacles are told only when
        // their marked state changes.
        bool inside = false;
        if (valid && targetRangeType == 2 && point)
            inside = BlockMng::judgeBlockDisAndAngle(*point, range, block, angle, 60);
        else if (valid && nowPoint)
            inside = BlockMng::judgeBlockDis(*nowPoint, damageRange, block);
        if (inside && !block->getSkillSelect())
            block->beSkillSelected();
        else if (!inside && block->getSkillSelect())
            block->resetColor();
    }
}

}  // namespace

std::string errorForm(const std::string& frame)
{
    const auto dot = frame.rfind(".png");
    if (dot == std::string::npos)
        return frame;
    const std::string stem = frame.substr(0, dot);
    if (stem.size() >= 5 && stem.compare(stem.size() - 5, 5, "Error") == 0)
        return frame;
    return stem + "Error" + frame.substr(dot);
}

void showRange(engine::Vec2 towerCentre)
{
    if (TowerSelect::isOpened())
        TowerSelect::hideTowerSelect();
    else if (TowerSell::isOpened())
        TowerSell::hideTowerSell();
    auto tower = aimedTower();
    auto* skill = tower ? tower->getSkill() : nullptr;
    // A cell without a tower, or a tower without a skill, leaves before useSkillFlag is set, so
    // aiming stays off.
    if (!skill)
        return;
    const auto& row = skill->getCsv();
    // Both points must be set before the pictures are drawn, which read them. The aim starts on
    // the tower itself, so it is valid with angle 0.
    point = towerCentre;
    nowPoint = towerCentre;
    range = skill->getRange();
    damageRange = skill->getDamageRange();
    useSkillFlag = true;
    inRangeFlag = true;
    angle = 0;
    targetRangeType = row.TargateRange;
    rangeShow = row.SkillRange;
    effectMonster = row.MonsterIsIn;
    effectTower = row.TowerIsIn;
    effectBlock = row.ObjectIsIn;
    adsorption = row.SkillAdsorption;
    if (rangeShow == 1)
        drawRange(true);
    drawMark(true);
}

void showSelectRange(engine::Vec2 at)
{
    if (!useSkillFlag || !point)
        return;
    nowPoint = at;
    bool changed = false;
    if (rangeShow == 1) {
        bool offRoad = false;
        // A skill that touches neither obstacles nor towers must be aimed at a road cell. A point
        // outside the grid has no cell and goes on to the distance test.
        if (effectBlock != 1 && effectTower != 1)
            if (auto grid = GameMap::getGrid(at)) {
                if (grid->getGridType() != Grid::TYPE_Road) {
                    offRoad = true;
                    // The pictures are drawn anew just when the validity flips; further moves off
                    // the road skip this.
                    if (inRangeFlag) {
                        inRangeFlag = false;
                        redraw(false);
                        changed = true;
                    }
                    inRangeFlag = false;
                }
                // Snapping comes before the distance test, so the cell's centre decides: with
                // range 200, a finger at 195 in a cell whose centre lies at 205 is out of range.
                if (adsorption == 1)
                    nowPoint = grid->getPosition();
            }
        if (!offRoad) {
            const bool within = nowPoint->distance(*point) <= range;
            if (within != inRangeFlag) {
                inRangeFlag = within;
                redraw(within);
                changed = true;
            }
        }
    } else {
        inRangeFlag = true;
    }
    // A redraw above may have placed the mark before the aim point was snapped, so its position is
    // set here in either case.
    if (targetRangeType == 1) {
        if (selectSprite)
            selectSprite->setPosition(*nowPoint);
    } else {
        angle = Global::countAngleForUp(point, nowPoint);
        if (selectSprite)
            selectSprite->setRotation(static_cast<float>(angle));
    }
    // The move that turns the aim invalid must still pass, because the calls below then take the
    // marks off. Later invalid moves have nothing left to clear.
    if (!inRangeFlag && !changed)
        return;
    if (targetRangeType != 1 && targetRangeType != 2)
        return;
    if (effectTower == 1)
        markTowers(inRangeFlag);
    if (effectBlock == 1)
        markBlocks(inRangeFlag);
}

void useSkill(float x, float y)
{
    auto tower = aimedTower();
    if (!inRangeFlag) {
        if (tower)
            GuildHelper::skillAimRefused(tower->towerSprite);
        return;
    }
    clearAllBlock();
    // Set before the cast, since the tower reads it while casting.
    useSkillPoint = engine::Vec2{x, y};
    // A lesson's refused drag says why; the battle stays paused for it.
    if (tower && !tower->useSkill(angle, useSkillPoint))
        GuildHelper::skillAimRefused(tower->towerSprite);
}

// Obstacle marks are not taken off here; a caller that drops an aim also calls clearAllBlock(), as
// the foreground callback does. damageRange and the row values stay until the next showRange().
void hideRange()
{
    clearAllTower();
    point.reset();
    nowPoint.reset();
    useSkillPoint.reset();
    range = 0;
    angle = 0;
    inRangeFlag = true;
    useSkillFlag = false;
    removeSprite(selectSprite);
    removeSprite(rangeSprite);
    selectFrame.clear();
    rangeFrame.clear();
}

void clearAllBlock()
{
    for (auto n = BlockMng::blockList.first(); n; n = n->mNext)
        if (n->mValue && n->mValue->getSkillSelect())
            n->mValue->resetColor();
}

void clearAllTower()
{
    for (auto n = TowerMng::towers.first(); n; n = n->mNext)
        if (n->mValue)
            n->mValue->resetColor();
}

bool judgeMonsterInRange(engine::Vec2 position)
{
    if (!nowPoint || !point)
        return false;
    // With targetRangeType 2 the distance from the tower decides; the other kinds measure from the
    // aim point against damageRange.
    if (targetRangeType == 2)
        return position.distance(*point) <= range;
    return position.distance(*nowPoint) <= damageRange;
}

void silentOver() {}

void registerForeground()
{
    // An aim still on when the game returns to the foreground is dropped whole, together with the
    // touch point, and the skill is not fired.
    NativeHandler::setEnterForegroundCallback("SkillControl", [] {
        if (!useSkillFlag)
            return;
        hideRange();
        clearAllBlock();
        clearAllTower();
        TouchLayer::ptNow.reset();
    });
}

void reset()
{
    // Runs first to end the aim; the lines after it zero what it leaves standing.
    hideRange();
    damageRange = 0;
    targetRangeType = rangeShow = effectMonster = effectTower = effectBlock = adsorption = 0;
}

}  // namespace SkillControl
