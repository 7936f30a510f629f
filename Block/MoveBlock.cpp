// The rail lever: its tap, the jolting trip of the cart and the tower, and the rolling sound.
#include "Block/MoveBlock.hpp"

#include "Block/BlockMng.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSell.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/Mission.hpp"
#include "core/BattleGold.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/Actions.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Events.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "guide/GuildHelper.hpp"

#include <cmath>

namespace {
constexpr float kStepInterval = 0.0011f;
constexpr const char* kTripKey = "trip";
// Map pixels a second; the art's unit, not scaled with the window.
constexpr double kSpeed = 120;

std::string rollingRow(const std::string& lever)
{
    return lever == "Level2_Alien_1ob1" ? "Level2_UFO_1ob" : "Level1_rail_1ob1";
}
}  // namespace

LeverBlock::LeverBlock(std::shared_ptr<const Global::BlockCsvRecord> row) : Block(std::move(row), 4) {}

namespace MoveBlock {

// The stage checks and the row lookup come before anything is built, so a null result leaves no
// cell, sprite or listener behind. On success the lever is entered in its cell, shown under the
// block manager and made tappable.
std::shared_ptr<LeverBlock> create(float x, float y, const std::string& blockId, int track)
{
    if (TollgateData::getCurrentID() == 0) {
        engine::logError("TollgateData.getCurrentID() == nil");
        return nullptr;
    }
    if (!TollgateData::getCurrentCsv()) {
        engine::logError("TollgateSc == nil        " + std::to_string(TollgateData::getCurrentID()));
        return nullptr;
    }
    auto row = Global::BlockCsv.share(blockId);
    if (!row)
        return nullptr;
    auto b = std::make_shared<LeverBlock>(row);
    b->positionX = x;
    b->positionY = y;
    b->track = track;
    b->width = static_cast<float>(row->Width) * Global::scaleFactor;
    b->height = static_cast<float>(row->Height) * Global::scaleFactor;
    b->setCentre({x + b->width / 2, y + b->height / 2});
    // Probes half a cell in from the corner, clear of the cell borders. Just this one cell is
    // taken, whatever the lever's width and height.
    if (auto g = GameMap::getGrid(x + Global::gridWidth / 2, y + Global::gridHeight / 2)) {
        b->containList = {g->getID()};
        g->setBlock(b);
    }
    b->sprite = engine::Node::create();
    b->sprite->setPosition({x + b->width / 2, y + b->height / 2});
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(
        Global::concatPath(row->EffectPath, row->ModelID + ".ExportJson"));
    b->armature = engine::Armature::create(row->ModelID);
    b->armature->getAnimation().play(row->IdleAct);
    b->sprite->addChild(b->armature);
    b->addHpBar();
    if (BlockMng::mInstance)
        BlockMng::mInstance->addChild(b->sprite);

    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The lever owns the sprite whose callbacks these are; a strong capture in them could keep the
    // lever alive for good.
    std::weak_ptr<LeverBlock> weak = b;
    listener->onTouchBegan = [weak](engine::Touch& t) {
        auto self = weak.lock();
        return self && self->touchBegan(t.getLocation());
    };
    listener->onTouchEnded = [weak](engine::Touch&) {
        if (auto self = weak.lock())
            self->touchEnded();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                                 b->sprite.get());
    // Leaving the stage ends every trip and empties the carts' cells.
    b->sprite->setOnExitCallback([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        if (self->sprite)
            self->sprite->unschedule(kTripKey);
        self->stopSound();
        // The cart list is shared by all levers: the first one to leave empties every cart's cell,
        // and the later ones find the list empty.
        for (auto& cart : BlockMng::towerPosAll)
            if (cart.grid)
                cart.grid->setTower(nullptr);
        BlockMng::towerPosAll.clear();
    });
    return b;
}

}  // namespace MoveBlock

engine::Vec2 LeverBlock::getPosition() const { return sprite ? sprite->getPosition() : centre_; }

// The value is ignored, so hits don't wear the lever down; the call just hides the bar.
void LeverBlock::setHp(double)
{
    if (hpBar)
        hpBar->setVisible(false);
}

// Track cells count from 1, so the size is also the last index. An unknown track gives 0, which
// startTrip() refuses as too short.
int LeverBlock::lastIndex() const
{
    const auto it = GameMap::mPathTrack.find(track);
    return it == GameMap::mPathTrack.end() ? 0 : static_cast<int>(it->second.size());
}

bool LeverBlock::touchBegan(engine::Vec2 world)
{
    if (!GameScene::isPlaying() && GuildHelper::getIsGuildById(9))
        return false;
    // Refusing the touch here also means touchEnded() isn't called for it, so a running trip can't
    // be started twice.
    if (moving || !armature)
        return false;
    const auto box = armature->getBoundingBox();
    // The bounding box is in the coordinates of the armature's parent, so the touch is brought
    // into that space first.
    const auto local = armature->getParent() ? armature->getParent()->convertToNodeSpace(world) : world;
    return box.containsPoint(local);
}

void LeverBlock::touchEnded()
{
    TowerSell::hideTowerSell();
    const bool outward = direction == 0;
    // A refused trip ends the tap here, with no sound, animation or mission count.
    if (!startTrip())
        return;
    const auto& row = getCsv();
    if (const auto* tap = Global::MonsterEffectCsv.find(ID))
        engine::Audio::getInstance().playEffect("music/" + tap->Sound + ".mp3");
    else
        engine::logError(ID + "  is nil");
    // Stays set until the loop starts or stopSound() clears it. A trip that ends within the first
    // second thus cancels a rolling sound that hasn't begun.
    soundPending = true;
    std::weak_ptr<LeverBlock> weak = shared_from_this();
    sprite->runAction(engine::Sequence::create({engine::DelayTime::create(1.f), engine::CallFunc::create([weak] {
                                                    if (auto self = weak.lock())
                                                        self->startSound();
                                                })}));
    // Removes nothing here: it stops the animation, drops the target mark and reports the use to
    // the mission. The new movement has to be played after it, or it would be stopped at once.
    die();
    if (row.CoolingAct != "0" && armature)
        armature->getAnimation().play(outward ? row.CoolingAct : row.IdleAct);
}

// Checks everything before changing the lever, so a refusal leaves its trip state as it was. A
// trip needs a cart on this track, at least two cells and a tower standing on the end it leaves
// from: cell 1 outward, cell n back.
bool LeverBlock::startTrip()
{
    if (moving || track == 0)
        return false;
    engine::NodePtr picture;
    for (const auto& c : BlockMng::towerPosAll)
        if (c.track == track) {
            picture = c.cart;
            break;
        }
    const int n = lastIndex();
    if (!picture || n < 2)
        return false;
    auto start = GameMap::getPathTrackGrid(track, direction == 0 ? 1 : n);
    if (!start || !start->getTower())
        return false;
    auto t = start->getTower();
    // A tower that has left the battle leaves the cell too, and no trip moves it.
    if (t->mDeleted) {
        start->setTower(nullptr);
        return false;
    }
    departure = start;
    occupiedEnd = start;
    // The cell turns to road at once but keeps its tower pointer until reach() hands the tower to
    // the other end.
    start->setGridType(Grid::TYPE_Road);
    tower = t;
    cart = picture;
    moving = true;
    if (direction == 0) {
        // Outward, the first target is the start cell itself, which reach() passes at once before
        // aiming at cell 2. The way back aims straight at cell n - 1.
        index = 1;
        longPhase = true;
        budget = 0;
    } else {
        index = n - 1;
    }
    const auto next = GameMap::getPathTrackGrid(track, direction == 0 ? 2 : n - 1);
    // A difference in grid steps, such as (1, 0) from cell (3, 5) to (4, 5). advance() multiplies
    // it by pixels, so the speed holds as long as neighbouring track cells are one step apart on
    // one axis.
    heading = next ? engine::Vec2{static_cast<float>(next->gridX - start->gridX),
                                  static_cast<float>(next->gridY - start->gridY)}
                   : engine::Vec2{};
    std::weak_ptr<LeverBlock> weak = shared_from_this();
    sprite->schedule(
        [weak](float dt) {
            if (auto self = weak.lock())
                self->step(dt);
        },
        kTripKey, kStepInterval);
    return true;
}

// The jolt comes from spending a budget of pixels: a tick either moves or, with the budget used
// up, stands still and draws the next one, long and short in turn. At a dt of 0.016 a tick covers
// 1.92 pixels, so a budget of 11 lasts six ticks, followed by one still tick.
void LeverBlock::step(float dt)
{
    if (GameScene::isOver()) {
        stopSound();
        sprite->unschedule(kTripKey);
        return;
    }
    // A tower sold on the way ends the trip where it is.
    if (!tower || tower->mDeleted) {
        sprite->unschedule(kTripKey);
        moving = false;
        stopSound();
        tower.reset();
        return;
    }
    if (budget > 0) {
        // The cap makes the last move end the budget at exactly 0, which lets the next tick draw a
        // new one.
        const double d = std::min(kSpeed * dt, budget);
        budget -= d;
        advance(d);
    } else if (longPhase) {
        longPhase = false;
        budget = 10 + engine::Random::nextInt(1, 2);
    } else {
        longPhase = true;
        budget = engine::Random::nextInt(1, 2);
    }
}

// Spends the distance across as many cells as it covers. With 0.5 left to a centre and 1.92 to go,
// the tower reaches that cell and carries 1.42 on towards the next. Arrival clears `moving`, which
// ends the loop and drops the rest.
void LeverBlock::advance(double distance)
{
    while (distance > 0 && moving) {
        if (direction == 1 && index <= 0)
            break;
        auto target = GameMap::getPathTrackGrid(track, index);
        if (!target || !tower->towerSprite)
            break;
        const auto at = tower->towerSprite->getPosition();
        const auto centre = target->getPosition();
        // Measured along the axis of travel alone, so an offset across the track doesn't delay the
        // arrival.
        const double gap = std::abs(heading.x) > 0 ? std::abs(centre.x - at.x) : std::abs(centre.y - at.y);
        // On equality the tower moves exactly onto the centre, and the next move finds a gap of 0
        // and reaches the cell.
        if (gap < distance) {
            distance -= gap;
            reach(target);
        } else {
            const engine::Vec2 move{heading.x * static_cast<float>(distance), heading.y * static_cast<float>(distance)};
            tower->towerSprite->setPosition(at + move);
            // The cart gets the same shift rather than the tower's position; reach() brings both
            // onto the cell's centre.
            if (cart)
                cart->setPosition(cart->getPosition() + move);
            distance = 0;
        }
    }
}

// Snapping to the centre keeps rounding errors from adding up over the trip. The lever then either
// turns towards the next cell or, with none left, finishes the trip and hands the tower over.
void LeverBlock::reach(const GridPtr& cell)
{
    tower->towerSprite->setPosition(cell->getPosition());
    if (cart)
        cart->setPosition(cell->getPosition());
    const int beyond = direction == 0 ? index + 1 : index - 1;
    // Index 0 is never looked up, so the way back ends at cell 1; the way out ends when the lookup
    // past the last cell gives none.
    const auto next = beyond >= 1 ? GameMap::getPathTrackGrid(track, beyond) : nullptr;
    if (next)
        heading = {static_cast<float>(next->gridX - cell->gridX), static_cast<float>(next->gridY - cell->gridY)};
    if (!next) {
        sprite->unschedule(kTripKey);
        moving = false;
        const bool outward = direction == 0;
        // The direction flips on arrival alone, so a trip cut short by a sale leaves it as it was.
        direction = outward ? 1 : 0;
        cell->setTower(tower);
        cell->setGridType(Grid::TYPE_Tower);
        if (departure && departure != cell) {
            // Its type is road since the start; the tower must go from it as well.
            departure->setGridType(Grid::TYPE_Tower);
            departure->setTower(nullptr);
            departure->setGridType(Grid::TYPE_Road);
        }
        // Remembers which end holds the tower, so that clear() can turn that cell back to road.
        occupiedEnd = cell;
        if (outward)
            tower->setChestPt(cell->getPosition());
        else
            tower->setChestPt(std::nullopt);
        stopSound();
    }
    // Also runs on arrival, where the value no longer matters: startTrip() sets the index anew for
    // either direction.
    index = beyond;
}

void LeverBlock::startSound()
{
    if (!soundPending)
        return;
    soundPending = false;
    if (const auto* row = Global::MonsterEffectCsv.find(rollingRow(ID)))
        loopSound = engine::Audio::getInstance().playEffect("music/" + row->Sound + ".mp3", true);
}

// Can be called at any time and repeatedly: a loopSound of 0 means nothing is playing, and a loop
// still waiting for its delay is cancelled through soundPending.
void LeverBlock::stopSound()
{
    soundPending = false;
    if (loopSound)
        engine::Audio::getInstance().stopEffect(loopSound);
    loopSound = 0;
}

bool LeverBlock::die()
{
    if (armature)
        armature->getAnimation().stop();
    // The target mark is shared, so it is dropped only when it points at this lever.
    if (GameScene::clickFlag == 2 && BlockMng::nowBlock.get() == this) {
        Global::hideTarget();
        GameScene::clickFlag = 0;
        BlockMng::nowBlock.reset();
    }
    Mission::judgeBlockUseComplete();
    // False in every case: the lever survives and can be tapped again.
    return false;
}

void LeverBlock::clear()
{
    // Holds the lever alive to the end of the method, even if other owners let go of it during the
    // clean-up.
    auto self = shared_from_this();
    stopSound();
    if (sprite) {
        // Ends a running trip before the sprite leaves its parent.
        sprite->unscheduleAllCallbacks();
        if (sprite->getParent())
            sprite->removeFromParent();
    }
    hpBar.reset();
    // Null until a first trip has started. During a trip it is still the cell of departure,
    // afterwards the cell of arrival.
    if (occupiedEnd)
        occupiedEnd->setGridType(Grid::TYPE_Road);
    occupiedEnd.reset();
    Block::clear();
}
