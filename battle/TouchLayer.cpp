// Battle touch dispatch.
#include "battle/TouchLayer.hpp"

#include "Block/BlockMng.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerSelect.hpp"
#include "Tower/TowerSell.hpp"
#include "battle/Control.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/NormalDrop.hpp"
#include "battle/SkillControl.hpp"
#include "core/BattleGold.hpp"
#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "core/Config.hpp"
#include "core/Global.hpp"
#include "engine/Clock.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "guide/GuildHelper.hpp"

#include <cmath>

namespace TouchLayer {
namespace {

// Turns one finger's touch on the map into a battle action. The cell under the start decides: road
// cells, obstacles and the end cell are dealt with at once, while other cells open a touch that
// moves and the release then finish as an upgrade slide, a skill aim or a menu tap. ptNow and
// clickGrid hold the open touch, and mIgnore makes later events of a settled touch do nothing.
// Aiming itself lives in SkillControl, whose useSkillFlag tells the handlers here whether a skill
// is being aimed.
bool mUpgradeEnable = true;
bool mSlideEnabled = true;
// The grid type at the start of the touch; moves and the release go by this, even if the cell
// changes meanwhile.
int mBeganKind = 0;
// True from the start of a touch until it passes every check in onTouchBegan, and again after
// cancelSkill. Whenever it is true ptNow is empty, so the handlers can return early without
// leaving a touch open.
bool mIgnore = false;
// Far in the past, so the first touch passes the spacing check.
double mLastTime = -1e9;
// Set when the touch began with the battle stopped. Such a touch may go on; one begun in play is
// dropped if the battle stops under it.
bool mBeganStopped = false;
// Cleared when the touch has already closed a menu or begun an aim, so its release doesn't open a
// menu as well.
bool mMenuOnRelease = true;

bool isTowerKind(int kind) { return kind == Grid::TYPE_Tower || kind == Grid::TYPE_TowerOnRoad; }

bool isBlockKind(int kind)
{
    return kind == Grid::TYPE_Block || kind == Grid::TYPE_BlockOnRoad || kind == Grid::TYPE_BlockOnLandmark;
}

// The size is centred on the point and its edges count as inside: a width of 40 around x 100 takes
// 80 to 120.
bool contains(engine::Vec2 centre, engine::Size size, engine::Vec2 point)
{
    return std::fabs(point.x - centre.x) <= size.width / 2 && std::fabs(point.y - centre.y) <= size.height / 2;
}

void removeFocusMark(const MonsterPtr& monster)
{
    if (monster && monster->mDisplay)
        if (const auto& body = monster->mDisplay->getArmature())
            body->removeChildByName("Target");
}

void showDebugLabels(const Monster& monster)
{
    const bool debug = Config::mDebugMode == 1;
    if (auto hp = std::dynamic_pointer_cast<engine::Label>(Global::mHpLabel)) {
        hp->setString(std::to_string(static_cast<long long>(monster.mHp)) + "/" +
                      std::to_string(static_cast<long long>(monster.mMaxHp)));
        hp->setVisible(debug);
    }
    if (auto level = std::dynamic_pointer_cast<engine::Label>(Global::mLevelLabel)) {
        level->setString(std::to_string(static_cast<long long>(monster.mHpLevel)));
        level->setVisible(debug);
    }
}

// A touch beginning on a road cell: every box under the finger is collected; a monster under it
// becomes (or stops being) the focus. Without a monster the touch is claimed while any box lay on
// the field, so the background shows no forbidden mark then.
bool roadRule(engine::Vec2 point)
{
    // Read before the boxes are collected, since getDrop may empty the list. The loop runs over a
    // copy for the same reason.
    const bool boxesOnField = !NormalDrop::mTreasures.empty();
    for (const auto& box : std::vector(NormalDrop::mTreasures)) {
        // The boxes live on the monster layer, which shares the map's coordinates.
        const auto& node = box->node();
        if (node && contains(node->getPosition(), node->getContentSize(), point))
            box->getDrop();
    }
    for (const auto& [uuid, monster] : MonsterManager::mAllMonsters) {
        if (!monster || monster->mDeleted || !monster->mDisplay || !monster->mDisplay->getArmature())
            continue;
        const auto size = monster->mDisplay->getArmature()->getContentSize();
        if (!contains(monster->getPosition(), size, point))
            continue;
        // Touching the focused monster again drops the focus. Touching another moves it: the old
        // mark goes first, and a focused obstacle is released, so there is one target at a time.
        if (MonsterManager::nowMonsterUUID && *MonsterManager::nowMonsterUUID == monster->UUID) {
            removeFocusMark(monster);
            MonsterManager::removeMonsterTarget();
            MonsterManager::nowMonsterUUID.reset();
            GameScene::clickFlag = 0;
        } else {
            if (MonsterManager::nowMonsterUUID)
                removeFocusMark(MonsterManager::getMonster(*MonsterManager::nowMonsterUUID));
            Global::hideTarget();
            if (BlockMng::nowBlock)
                BlockMng::nowBlock.reset();
            MonsterManager::nowMonsterUUID = monster->UUID;
            auto marker = CCBNode::create(CCBResource::Effect::TARGET);
            marker->node()->setName("Target");
            monster->mDisplay->getArmature()->addChild(marker->node(), 10);
            GameScene::clickFlag = 1;
        }
        showDebugLabels(*monster);
        return true;
    }
    return boxesOnField;
}

// The field for aiming starts one cell height above the bottom. With a gridHeight of 80 and a
// judgeHeight of 11, y from 80 to 880 is inside.
bool outsideAimArea(engine::Vec2 p)
{
    return p.y < Global::gridHeight || p.y > judgeHeight * Global::gridHeight || p.x < 0 ||
           p.x > judgeWidth * Global::gridWidth;
}

bool onOwnCell(engine::Vec2 p)
{
    auto grid = GameMap::getGrid(p);
    return grid && grid == clickGrid;
}

// Asked afresh at each event, because the tower may have gone from the cell since the touch began;
// callers must expect null.
TowerPtr clickedTower() { return clickGrid ? clickGrid->getTower() : nullptr; }

// Ends the aim but leaves the touch open, unlike cancelSkill, so dragging off the cell again
// starts a new aim.
void endAimQuietly()
{
    SkillControl::hideRange();
    SkillControl::clearAllBlock();
}

}  // namespace

engine::NodePtr create()
{
    mInstance = engine::Layer::create();
    ptNow.reset();
    clickGrid.reset();
    mIgnore = false;
    mLastTime = -1e9;
    SkillControl::registerForeground();
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    std::weak_ptr<engine::Layer> weak = mInstance;
    // Touches are turned into the layer's own coordinates before any handler sees them. The layer
    // is held weakly, so the listener doesn't keep it alive.
    auto local = [weak](engine::Touch& t) {
        auto layer = weak.lock();
        return layer ? layer->convertToNodeSpace(t.getLocation()) : t.getLocation();
    };
    listener->onTouchBegan = [local](engine::Touch& t) { return onTouchBegan(local(t)); };
    listener->onTouchMoved = [local](engine::Touch& t) { onTouchMoved(local(t)); };
    listener->onTouchEnded = [local](engine::Touch& t) { onTouchEnded(local(t)); };
    listener->onTouchCancelled = [](engine::Touch&) { onTouchCancelled(); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, mInstance.get());
    mInstance->setOnExitCallback([weak] {
        if (mInstance == weak.lock())
            mInstance.reset();
    });
    return mInstance;
}

bool onTouchBegan(engine::Vec2 point)
{
    // An open touch refuses a second finger. This comes before any state is written, so the second
    // finger can't disturb the first.
    if (ptNow)
        return false;
    mBeganStopped = !GameScene::isPlaying();
    mIgnore = true;
    mMenuOnRelease = true;
    auto grid = GameMap::getGrid(point);
    // Closing a menu doesn't end the touch. After the build menu no menu opens on release; after
    // the sell menu one may, unless the touch is on the same tower, where the tap only closes it.
    if (TowerSelect::isOpened()) {
        TowerSelect::hideTowerSelect();
        mMenuOnRelease = false;
    } else if (TowerSell::isOpened()) {
        mMenuOnRelease = grid != TowerSell::clickTowerGrid;
        TowerSell::hideTowerSell();
    }
    if (!grid)
        return false;
    mBeganKind = grid->getGridType();
    if (Control::RunningMode == 1 && grid == GameMap::getEndGrid(1)) {
        Control::showPanel();
        return true;
    }
    if (mBeganKind == Grid::TYPE_Road)
        return roadRule(point);
    if (isBlockKind(mBeganKind))
        return BlockMng::clickBlock(grid->getBlock());
    if (isTowerKind(mBeganKind) && grid->getTower() && grid->getTower()->getTransfiguration())
        return false;
    const double now = engine::Clock::nowPrecise();
    // A touch less than 0.1 after the last accepted one is claimed but stays ignored, so a fast
    // double tap acts once.
    if (now - mLastTime < 0.1)
        return true;
    mLastTime = now;
    ptNow = point;
    clickGrid = grid;
    mIgnore = false;
    return true;
}

void onTouchMoved(engine::Vec2 point)
{
    if (mIgnore)
        return;
    // Leaving the field matters only during an aim; otherwise cancelSkill does nothing and the
    // touch goes on.
    if (outsideAimArea(point)) {
        cancelSkill();
        return;
    }
    if (!mBeganStopped && !GameScene::isPlaying()) {
        cancelSkill();
        return;
    }
    if (!isTowerKind(mBeganKind))
        return;
    auto tower = clickedTower();
    if (!tower || tower->getLevel() != 3 || tower->getReadyToSell())
        return;
    // Only a level 3 tower gets this far, so below level 3 ptNow keeps the starting point, from
    // which onTouchEnded measures the slide.
    ptNow = point;
    if (SkillControl::useSkillFlag) {
        if (SkillControl::targetRangeType != 1 && onOwnCell(point)) {
            endAimQuietly();
            return;
        }
        SkillControl::showSelectRange(point);
        return;
    }
    // The aim starts once the finger leaves the tower's cell; small moves within it still count as
    // a tap.
    if (!onOwnCell(point)) {
        SkillControl::showRange(clickGrid->getPosition());
        SkillControl::showSelectRange(point);
        mMenuOnRelease = false;
    }
}

void onTouchEnded(engine::Vec2 point)
{
    if (mIgnore)
        return;
    if (!mBeganStopped && !GameScene::isPlaying()) {
        // cancelSkill returns early when no skill is aimed, so ptNow is emptied here too; left
        // set, it would block every later touch.
        cancelSkill();
        ptNow.reset();
        return;
    }
    if (mSlideEnabled && isTowerKind(mBeganKind)) {
        auto tower = clickedTower();
        if (!tower) {
            ptNow.reset();
            return;
        }
        // The release must lie more than half a cell above the start: with a gridHeight of 80, 41
        // upgrades and 40 does not. Returning here keeps the slide from also opening the menu.
        if (tower->getLevel() < 3 && ptNow && point.y - ptNow->y > Global::gridHeight / 2) {
            GuildHelper::sendGuildMessage("GuildMessageSlideUpgrade");
            tower->upGrade();
            ptNow.reset();
            return;
        }
    }
    if (SkillControl::useSkillFlag) {
        // The skill is used before the range is hidden, while aiming is still switched on.
        SkillControl::useSkill(point.x, point.y);
        SkillControl::hideRange();
        // hideRange switches aiming off; the obstacle marks go with an invalid aim too.
        SkillControl::clearAllBlock();
    } else if (clickGrid && GameMap::getGrid(point) == clickGrid && mUpgradeEnable) {
        if (mBeganKind == Grid::TYPE_Build) {
            if (mMenuOnRelease)
                TowerSelect::showTowerSelect();
        } else if (isTowerKind(mBeganKind)) {
            // A tap that shortens a debuff opens no menu.
            auto tower = clickedTower();
            const bool taken = tower && tower->buff && tower->buff->buffClick();
            if (!taken && mMenuOnRelease)
                TowerSell::showTowerSell();
        }
    }
    ptNow.reset();
}

void onTouchCancelled() { ptNow.reset(); }

void cancelSkill()
{
    if (!SkillControl::useSkillFlag)
        return;
    // Makes the coming release do nothing, so a cancelled aim neither uses the skill nor opens a
    // menu.
    mIgnore = true;
    ptNow.reset();
    SkillControl::hideRange();
    SkillControl::clearAllBlock();
}

void setUpgradeEnable(bool enabled) { mUpgradeEnable = enabled; }
void setSlideEnabled(bool enabled) { mSlideEnabled = enabled; }
bool isUpgradeEnabled() { return mUpgradeEnable; }
bool isSlideEnabled() { return mSlideEnabled; }

}  // namespace TouchLayer
