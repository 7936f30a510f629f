// A draggable trap: its home, its touches, arming, the rock's countdown and its regrowth.
#include "Block/DropBlock.hpp"

#include "Block/BlockMng.hpp"
#include "Block/DropBlockMng.hpp"
#include "Tower/TowerSelect.hpp"
#include "account/Formula.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/SerialKill.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/Effects.hpp"
#include "core/FrameWait.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/Actions.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Events.hpp"
#include "engine/Log.hpp"
#include "guide/GuildHelper.hpp"
#include "guide/LessonKit.hpp"

namespace {
constexpr float kTick = 0.1f;
constexpr const char* kRockKey = "rock";
constexpr const char* kAimKey = "aim";
// Lets a new countdown or a fresh drop find and stop a running one.
constexpr int kDisappearTag = 556;
constexpr int kDragZ = 10000;
}  // namespace

TrapBlock::TrapBlock(std::shared_ptr<const Global::BlockCsvRecord> row) : Block(row, row->IsInteractionOrNot) {}

namespace DropBlock {

// x and y are the trap's lower left corner. The new trap is written into the cells it covers, and
// its animation and touch events are routed to its own methods. The trap owns the nodes that store
// these callbacks, so they capture it weakly; a strong pointer would keep it alive for good. An
// unknown ID returns null.
std::shared_ptr<TrapBlock> create(float x, float y, const std::string& blockId)
{
    auto row = Global::BlockCsv.share(blockId);
    if (!row) {
        engine::logError("name:" + blockId + " is nil");
        return nullptr;
    }
    auto t = std::make_shared<TrapBlock>(row);
    t->x = x;
    t->y = y;
    t->width = static_cast<float>(row->Width) * Global::scaleFactor;
    t->height = static_cast<float>(row->Height) * Global::scaleFactor;
    t->setCentre({x + t->width / 2, y + t->height / 2});
    t->level = BlockMng::blockLevel();
    t->maxHp = t->hp = BlockMng::blockHp(*row);
    t->initHp(t->hp);
    t->damage = row->Damage;
    // Maps without a rock time of their own hold for 8 s, so a rock always lets go.
    const int rock = Formula::getRockCdTimer();
    t->rockTime = t->timeLeft = rock > 0 ? rock : 8;
    // A cell ID is column + 10 * row, both counted from 1. On 80 by 80 cells the corner (160, 80)
    // gives 3 + 10 * 2 = 23. Adding 0.5 before the cut rounds to the nearest cell, so a corner at
    // 159.9 still counts as 160.
    const int first = static_cast<int>(x / Global::gridWidth + 0.5f) + 1 + 10 * (static_cast<int>(y / Global::gridHeight + 0.5f) + 1);
    // The row's sizes are unscaled, with 80 to a cell, so a width of 160 covers two columns. The
    // minimum of 1 keeps a small trap on at least one cell. From cell 23, two columns add 24 and
    // two rows add 33.
    const int columns = std::max(1, static_cast<int>(row->Width / 80 + 0.5));
    const int rows = std::max(1, static_cast<int>(row->Height / 80 + 0.5));
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            t->containList.push_back(first + c + 10 * r);
            if (auto g = GridTable.find(first + c + 10 * r))
                g->setBlock(t);
        }
    const engine::Vec2 home{x + t->width / 2, y + t->height / 2};
    t->sprite = engine::Node::create();
    t->sprite->setPosition(home);
    auto& armatures = engine::ArmatureDataManager::getInstance();
    armatures.addArmatureFileInfo(Global::concatPath(row->EffectPath, row->ModelID + ".ExportJson"));
    t->armature = engine::Armature::create(row->ModelID);
    t->sprite->addChild(t->armature);
    std::weak_ptr<TrapBlock> weak = t;
    t->armature->getAnimation().setFrameEventCallFunc([weak](engine::Armature&, const std::string& event, int) {
        if (auto self = weak.lock())
            self->onFrameEvent(event);
    });
    t->armature->getAnimation().setMovementEventCallFunc(
        [weak](engine::Armature&, engine::MovementEventType type, const std::string& name) {
            if (auto self = weak.lock())
                self->onMovement(type, name);
        });
    t->armature->getAnimation().play(row->IdleAct);
    t->hpBar = CCBBlock::createHpBar();
    // The bar hangs on the interface layer, not on the sprite, so it does not follow the trap:
    // every move of the sprite to a cell or home has to move the bar too.
    const auto bar = t->barPoint(home);
    t->hpBar->setPosition(bar);
    if (UserInterfaceLayer::mInstance)
        UserInterfaceLayer::mInstance->addChild(t->hpBar, -2);
    // A second armature that stays at the home spot while the trap itself is away; setIsDie()
    // hides it once the trap will not return.
    t->homeMarker = engine::Armature::create(row->ModelID);
    t->homeMarker->setPosition(home);
    t->homeMarker->getAnimation().play("Lengque");
    if (BlockMng::mInstance) {
        BlockMng::mInstance->addChild(t->sprite);
        BlockMng::mInstance->addChild(t->homeMarker, 1);
    }
    // Ends the rock's countdown when the sprite leaves the scene.
    t->sprite->setOnExitCallback([weak] {
        if (auto self = weak.lock(); self && self->sprite)
            self->sprite->unschedule(kRockKey);
    });

    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [weak](engine::Touch& touch) {
        auto self = weak.lock();
        return self && self->touchBegan(touch.getLocation());
    };
    listener->onTouchMoved = [weak](engine::Touch& touch) {
        if (auto self = weak.lock())
            self->touchMoved(touch.getLocation());
    };
    listener->onTouchEnded = [weak](engine::Touch& touch) {
        if (auto self = weak.lock())
            self->touchEnded(touch.getLocation());
    };
    listener->onTouchCancelled = [weak](engine::Touch&) {
        if (auto self = weak.lock())
            self->touchCancelled();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                                 t->sprite.get());
    return t;
}

}  // namespace DropBlock

engine::Vec2 TrapBlock::barPoint(engine::Vec2 cellCentre) const
{
    // Starts at the cell's lower edge and rises by the height beyond one cell. With 80 high cells
    // and a centre at y 120, a trap 80 high gives 80 and one 160 high gives 160, each plus diffY
    // to reach the interface layer.
    return {cellCentre.x + Global::diffX,
            cellCentre.y - Global::gridHeight / 2 + height - Global::gridHeight + Global::diffY};
}

engine::Vec2 TrapBlock::getPosition() const { return sprite ? sprite->getPosition() : centre_; }

engine::Vec2 TrapBlock::getArmaturePosition() const
{
    const auto p = getPosition();
    return {p.x + Global::diffX, p.y + Global::diffY};
}

void TrapBlock::setHp(double value)
{
    hp = value;
    if (hpBar)
        hpBar->setHp(maxHp > 0 ? hp / maxHp : 0.0);
}

// Turns the table's interaction kind into the type tested throughout this class: 1 for the spring,
// 2 for the rock, 3 for the bomb, and 0 for anything else.
int TrapBlock::getType() const
{
    switch (getIfCanInteraction()) {
    case 6:
        return 1;
    case 7:
        return 2;
    case 5:
        return 3;
    default:
        return 0;
    }
}

void TrapBlock::setIsDie(bool flag)
{
    // Marks the trap as being on its last use: die() reads the flag after the trap has gone off,
    // and the trap is then cleared instead of regrowing.
    IsDie = flag;
    if (flag && homeMarker) {
        homeMarker->getAnimation().stop();
        homeMarker->setVisible(false);
    }
}

void TrapBlock::blockGridType()
{
    // A cell is emptied only if it still points to this trap, so a block that has since taken the
    // cell is left alone.
    for (int id : containList)
        if (auto g = GridTable.find(id); g && g->getBlock().get() == this)
            g->setBlock(nullptr);
}

void TrapBlock::unScheduleUpdate()
{
    if (sprite)
        sprite->unschedule(kRockKey);
}

// Arms the trap on the cell it was dropped on. State 0 is ready to drag, 1 is armed and 2 is
// spent. While isShowMonster is false only the spring changes state; the others are just moved.
void TrapBlock::changeState(const GridPtr& cell)
{
    if (!cell)
        return;
    const int type = getType();
    bool castNow = false;
    if (!GuildHelper::isShowMonster) {
        if (type == 1)
            state = 1;
    } else if (type == 3) {
        state = 1;
        casted = false;
        // Art without the cast still blows the bomb, at once.
        castNow = !armature || !armature->getAnimation().play(getCsv().TriggerIdle, 0);
    } else if (type == 2) {
        // The check keeps a second call from refilling the hp or starting the countdown again
        // while it runs.
        if (!sprite->isScheduled(kRockKey)) {
            setHp(maxHp);
            std::weak_ptr<TrapBlock> weak = shared_from_this();
            sprite->schedule(
                [weak](float) {
                    if (auto self = weak.lock())
                        self->rockTick();
                },
                kRockKey, kTick);
        }
        DropBlockMng::playEffect(*this);
        state = 1;
    } else if (type == 1) {
        state = 1;
    }
    sprite->setPosition(cell->getPosition());
    if (hpBar)
        hpBar->setPosition(barPoint(cell->getPosition()));
    // Completed only after the sprite has been moved, so the blast finds the trap on its new cell.
    // onMovement() sees that `casted` is still false and fires the cast event itself.
    if (castNow) {
        const auto self = shared_from_this();
        Global::reportMissingFrameEvent(ID + " " + getCsv().TriggerIdle + " onCastCB");
        onMovement(engine::MovementEventType::Complete, getCsv().TriggerIdle);
    }
}

void TrapBlock::rockTick()
{
    // The hp falls in step with the time. With 400 hp and a rockTime of 8, each 0.1 s tick takes
    // 400 * 0.1 / 8 = 5, so the bar is empty after 80 ticks.
    if (timeLeft > 0) {
        timeLeft -= kTick;
        hp -= maxHp * kTick / rockTime;
        setHp(hp);
        if (hpBar)
            hpBar->setVisible(true);
    }
    // The small margin absorbs the remainder that repeated subtraction of 0.1 can leave, which
    // would otherwise cost one more tick.
    if (timeLeft > 1e-6)
        return;
    // Holds the trap alive to the end of the method, since unscheduling and clearing can drop
    // other references to it.
    auto self = shared_from_this();
    unScheduleUpdate();
    // Called while grid and monsterList are still filled; both are emptied just below.
    DropBlockMng::rockAllMonster(*this);
    if (grid)
        DropBlock::list.eraseByValue(grid);
    grid.reset();
    state = 2;
    monsterList.clear();
    if (die()) {
        clear();
        return;
    }
    hp = 0;
    if (hpBar) {
        hpBar->setHp(0);
        hpBar->setVisible(false);
    }
    // Hidden for the jump home. onMovement() shows the sprite again when the cooling animation
    // starts, and its end makes the trap ready.
    sprite->setVisible(false);
    goHome();
    if (armature)
        armature->getAnimation().play(getCsv().CoolingAct, 0);
}

void TrapBlock::goHome()
{
    const engine::Vec2 home{x + width / 2, y + height / 2};
    sprite->setPosition(home);
    if (hpBar)
        hpBar->setPosition(barPoint(home));
}

void TrapBlock::onFrameEvent(const std::string& event)
{
    if (event == "onCastCB") {
        if (getType() == 3) {
            auto self = shared_from_this();
            // Set before the blast, so the end of the animation does not set the bomb off a second
            // time.
            casted = true;
            DropBlockMng::blomEffect(*this);
            DropBlockMng::checkBlomAllBlock();
        }
    } else if (event == "onSoundCB") {
        DropBlockMng::playEffect(*this);
    } else if (event == "onChushengCB") {
        if (!GameScene::isOver())
            engine::Audio::getInstance().playEffect("music/ObstacleCD.mp3");
    }
}

// Moves the trap through its cycle as animations end. The end of TriggerIdle takes it off its cell
// and either clears it or sends it home to cool; the end of CoolingAct makes it ready again. Other
// movements are ignored.
void TrapBlock::onMovement(engine::MovementEventType type, const std::string& movement)
{
    const auto& csv = getCsv();
    if (type == engine::MovementEventType::Start) {
        if (movement == csv.CoolingAct && sprite)
            sprite->setVisible(true);
        return;
    }
    if (type != engine::MovementEventType::Complete)
        return;
    auto self = shared_from_this();
    if (movement == csv.TriggerIdle && !csv.TriggerIdle.empty()) {
        // The spring's throw or the bomb's cast is over; a cast whose frame never came blows now.
        if (getType() == 3 && state == 1 && !casted) {
            Global::reportMissingFrameEvent(ID + " " + csv.TriggerIdle + " onCastCB");
            onFrameEvent("onCastCB");
        }
        if (armature)
            armature->getAnimation().stop();
        sprite->setVisible(false);
        if (getType() == 3) {
            // Has to come before grid is reset below, because the cell can no longer be reached
            // from here after that.
            if (onBuildCell && grid) {
                grid->setBlock(nullptr);
                onBuildCell = false;
            }
            sprite->setLocalZOrder(0);
            DropBlockMng::reMonsterWalk();
        }
        // The spring takes effect when its throw ends, unlike the bomb, which does so at the cast
        // frame in the middle of its animation.
        if (getType() == 1)
            DropBlockMng::blomEffect(*this);
        // Off the list the cell no longer counts as holding a placed trap, so bombs and
        // paratroopers may land there again.
        if (grid)
            DropBlock::list.eraseByValue(grid);
        grid.reset();
        if (die()) {
            state = 2;
            clear();
            return;
        }
        goHome();
        if (armature)
            armature->getAnimation().play(csv.CoolingAct, 0);
        return;
    }
    // Time and hp are refilled together, and state 0 lets touchBegan() accept the trap again.
    if (movement == csv.CoolingAct) {
        timeLeft = rockTime;
        hp = maxHp;
        state = 0;
        if (armature)
            armature->getAnimation().play(csv.IdleAct);
    }
}

void TrapBlock::playDieEff()
{
    // When the art has no trigger animation, play() fails and no end event will come, so the end
    // is reported by hand and the clean-up still runs.
    if ((getType() == 1 || getType() == 3) && armature && !armature->getAnimation().play(getCsv().TriggerIdle, 0))
        onMovement(engine::MovementEventType::Complete, getCsv().TriggerIdle);
}

bool TrapBlock::die()
{
    if (!IsDie)
        return false;
    SerialKill::killMonsterJudge();
    // A trap that was not dragged still holds its home cells and gives them up here. For a dragged
    // one already marked IsDie, touchEnded() has done it.
    if (!dragged)
        blockGridType();
    return true;
}

void TrapBlock::setDisappearTime(double seconds)
{
    // The last 3 s are spent blinking, so that is the shortest time possible: 10 gives a 7 s wait
    // and then the blink, while 1 starts blinking at once.
    if (seconds < 3)
        seconds = 3;
    sprite->stopActionByTag(kDisappearTag);
    std::weak_ptr<TrapBlock> weak = shared_from_this();
    auto seq = engine::Sequence::create({engine::DelayTime::create(static_cast<float>(seconds - 3)),
                                         engine::Blink::create(3.f, 3), engine::CallFunc::create([weak] {
                                             auto self = weak.lock();
                                             if (!self)
                                                 return;
                                             if (self->IsDie)
                                                 self->blockGridType();
                                             self->clear();
                                         })});
    seq->setTag(kDisappearTag);
    sprite->runAction(seq);
}

bool TrapBlock::touchBegan(engine::Vec2 world)
{
    if (!GameScene::isPlaying() && DropBlock::touched)
        return false;
    if (state != 0 || !armature || !sprite->isVisible())
        return false;
    touchStart = sprite->getPosition();
    // The bounding box is in the space of the armature's parent, so the touch is converted to that
    // space before the test.
    const auto local = armature->getParent()->convertToNodeSpace(world);
    if (!armature->getBoundingBox().containsPoint(local))
        return false;
    if (getType() == 3 && TowerSelect::isOpened())
        TowerSelect::hideTowerSelect();
    return true;
}

void TrapBlock::touchMoved(engine::Vec2 world)
{
    auto parent = sprite->getParent();
    const auto at = parent ? parent->convertToNodeSpace(world) : world;
    sprite->setPosition(at);
    sprite->setLocalZOrder(kDragZ);
    if (getType() == 1) {
        // The interval is shorter than a frame, so the aim is refreshed about once a frame with
        // the last touched point, even while the finger rests. The key lets touchEnded() and
        // touchCancelled() stop it.
        sprite->schedule([at](float) { DropBlockMng::rangeSeleMonster(1, at); }, kAimKey, 0.0016f);
    }
}

void TrapBlock::back()
{
    sprite->setPosition(touchStart);
}

void TrapBlock::touchCancelled()
{
    // A touch the system takes away is a refused drop.
    if (getType() == 1) {
        sprite->unschedule(kAimKey);
        DropBlockMng::rangeSeleMonster(0, {});
    }
    sprite->setLocalZOrder(0);
    back();
}

// A drop counts only if it passes every test in turn: inside the window and above the map's lower
// edge, over a cell, on a fitting kind of cell, outside the first and last rows and the exits, and
// on the lesson's cell while isShowMonster is false. Any failure puts the trap back at touchStart.
void TrapBlock::touchEnded(engine::Vec2 world)
{
    const int type = getType();
    if (type == 1) {
        sprite->unschedule(kAimKey);
        DropBlockMng::rangeSeleMonster(0, {});
    }
    sprite->setLocalZOrder(0);
    if (world.y > Global::winSize.height || world.y < Global::diffY || world.x < 0 || world.x > Global::winSize.width) {
        back();
        return;
    }
    auto parent = sprite->getParent();
    const auto at = parent ? parent->convertToNodeSpace(world) : world;
    auto cell = GameMap::getGrid(at);
    if (!cell) {
        back();
        return;
    }
    const int kind = cell->getGridType();
    // Bombs may lie on road or build cells; the other types need a road.
    const bool fits = type == 3 ? (kind == Grid::TYPE_Road || kind == Grid::TYPE_Build) : kind == Grid::TYPE_Road;
    if (!fits || cell->gridY <= 1 || cell->gridY == GameMap::getGridSize().second || DropBlockMng::ByIsGirdExit(cell)) {
        back();
        return;
    }
    if (!GuildHelper::isShowMonster) {
        if (cell->getID() != GuildHelper::lessonTrapCell(type)) {
            back();
            return;
        }
    }
    GuildHelper::sendGuildMessage("GuildMessageDropBlock");
    if (cell != grid) {
        if (grid) {
            // The old cell is released before grid is overwritten, or it would stay listed as
            // occupied.
            DropBlock::list.eraseByValue(grid);
            if (grid->getBlock().get() == this)
                grid->setBlock(nullptr);
        }
        grid = cell;
        // A trap picked up during its farewell blink may be hidden at that moment, so stopping the
        // countdown also has to restore its opacity and visibility.
        sprite->stopActionByTag(kDisappearTag);
        sprite->setOpacity(255);
        sprite->setVisible(true);
    }
    dragged = true;
    // Listed before it is armed, because a bomb without cast art goes off inside changeState() and
    // takes its cell off the list there.
    DropBlock::list.pushBack(cell);
    changeState(cell);
    if (type == 3) {
        if (kind == Grid::TYPE_Build) {
            onBuildCell = true;
            // While the bomb lies there the cell no longer reads as a build cell, so
            // AddTowerItem::acceptsCell() refuses it.
            cell->setGridType(Grid::TYPE_Block);
        }
        // Raised again, since the end of the drag had put the sprite back at depth 0.
        sprite->setLocalZOrder(kDragZ);
    }
    if (IsDie)
        blockGridType();
}

// Arms a bomb that was placed without a drag, taking the cell under its sprite when it has none
// yet. Other types, and a bomb outside the grid, are left as they are.
void TrapBlock::triggerBomb()
{
    if (getType() != 3)
        return;
    if (!grid)
        grid = GameMap::getGrid(sprite->getPosition());
    if (!grid)
        return;
    DropBlock::list.pushBack(grid);
    changeState(grid);
    sprite->setLocalZOrder(kDragZ);
}

void TrapBlock::clear()
{
    // Removing the sprite and the list entry can release what keeps the trap alive, so it holds
    // itself until the base class has finished.
    auto self = shared_from_this();
    unScheduleUpdate();
    removeHpBar();
    if (homeMarker && homeMarker->getParent())
        homeMarker->removeFromParent();
    if (sprite) {
        sprite->unscheduleAllCallbacks();
        if (sprite->getParent())
            sprite->removeFromParent();
    }
    // A bomb cleared before its animation ended still occupies its build cell, so the cell is
    // emptied here as well.
    if (onBuildCell && grid) {
        grid->setBlock(nullptr);
        onBuildCell = false;
    }
    if (grid)
        DropBlock::list.eraseByValue(grid);
    Block::clear();
}
