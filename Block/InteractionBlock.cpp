// The interactive obstacle: hit points from its row and level, its fall, cool-down and boss bites.
#include "Block/InteractionBlock.hpp"

#include "Block/BlockAttack.hpp"
#include "Block/BlockInteraction.hpp"
#include "Block/BlockMng.hpp"
#include "battle/Grid.hpp"
#include "battle/Mission.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Log.hpp"

namespace {
// Runs an obstacle that falls, acts and recovers instead of disappearing. Boss bites go through
// interactionAttack, and the last one calls die, which picks what the fall sets off. cool then
// refills the hit points on a timer kept by the sprite and makes the block attackable again. play
// ties these together: given a callback, it returns to idle and then calls it. The small chest is
// the exception: it frees its cells and does not recover.
constexpr float kCoolTick = 0.1f;
constexpr const char* kCoolKey = "cool";
// The one chest that goes for good when it falls.
constexpr const char* kSmallChest = "Chest_1ob1";
}  // namespace

// Builds the block from its row with the given bottom-left corner. Sizes are scaled to the window,
// and the sprite stands at the centre. The armature file must be registered before the armature is
// created from it.
std::shared_ptr<InteractionBlock> InteractionBlock::create(std::shared_ptr<const Global::BlockCsvRecord> row,
                                                           engine::Vec2 corner)
{
    auto b = std::make_shared<InteractionBlock>(std::move(row));
    const auto& csv = b->getCsv();
    b->positionX = corner.x;
    b->positionY = corner.y;
    b->width = static_cast<float>(csv.Width) * Global::scaleFactor;
    b->height = static_cast<float>(csv.Height) * Global::scaleFactor;
    b->centre_ = {corner.x + b->width / 2, corner.y + b->height / 2};
    b->level = BlockMng::blockLevel();
    b->maxHp = BlockMng::blockHp(csv);
    b->hp = b->maxHp;
    b->initHp(b->maxHp);
    b->sprite = engine::Node::create();
    b->sprite->setPosition(b->centre_);
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(
        Global::concatPath(csv.EffectPath, csv.ModelID + ".ExportJson"));
    b->armature = engine::Armature::create(csv.ModelID);
    b->sprite->addChild(b->armature);
    b->play(csv.IdleAct);
    b->addHpBar();
    if (BlockMng::mInstance)
        BlockMng::mInstance->addChild(b->sprite, Global::UNDER_ZORDER_BLOCK);
    return b;
}

InteractionBlock::InteractionBlock(std::shared_ptr<const Global::BlockCsvRecord> row) : Block(std::move(row), 1) {}

engine::Vec2 InteractionBlock::getPosition() const { return sprite ? sprite->getPosition() : centre_; }

// The bar shows the share of full hit points; a block with maxHp 0 shows an empty bar instead of
// dividing by zero.
void InteractionBlock::setHp(double value)
{
    hp = value;
    if (hpBar)
        hpBar->setRatio(maxHp > 0 ? hp / maxHp : 0.0);
}

// Without a callback the movement just starts, and the old listener is dropped so that it cannot
// pull the block back to idle. With one, the movement plays once, then idle starts, then the
// callback runs.
void InteractionBlock::play(const std::string& movement, std::function<void()> done)
{
    if (!armature)
        return;
    auto& animation = armature->getAnimation();
    if (!done) {
        animation.setMovementEventCallFunc(nullptr);
        animation.play(movement);
        return;
    }
    std::weak_ptr<InteractionBlock> weak = shared_from_this();
    animation.setMovementEventCallFunc(
        [weak, movement, done](engine::Armature&, engine::MovementEventType type, const std::string& name) {
            auto self = weak.lock();
            // The armature can report the end of another movement; only the one asked for counts.
            if (!self || type != engine::MovementEventType::Complete || name != movement)
                return;
            // Idle comes before the callback, so a movement started by the callback, such as the
            // cooling one in cool, stays on screen.
            self->play(self->getCsv().IdleAct);
            done();
        });
    // A movement the art lacks counts as played, so the caller goes on.
    if (!animation.play(movement, 0)) {
        animation.setMovementEventCallFunc(nullptr);
        animation.play(getCsv().IdleAct);
        done();
    }
}

void InteractionBlock::playAnimBeforeIdle(const std::string& animation, std::function<void()> done)
{
    // An empty function stands in for a missing callback; a null one would make play skip the
    // return to idle.
    play(animation, done ? std::move(done) : [] {});
}

void InteractionBlock::playHitAnimation(const std::string& effect)
{
    const auto& csv = getCsv();
    if (!csv.PlayerHitAct.empty())
        play(csv.PlayerHitAct, [] {});
    const auto* row = startHitEffect(effect);
    if (!row)
        return;
    hitEffect = Global::createCCSEffect(effect, {}, Global::removeWhenPlayed());
    placeHitEffect(*row, height);
}

// Each bite before the last takes an equal share of the hit points found at the first bite. With
// 90 points and BossAttackTimes 3, they go to 60, then 30, and the third bite fells the block.
// With BossAttackTimes 1 the first bite does. The second answer tells whether it fell.
Block::BiteAnswer InteractionBlock::interactionAttack()
{
    if (!canBeAttacked || hp <= 0)
        return {};
    const auto& csv = getCsv();
    if (++biteCount == 1)
        firstBiteHp = hp;
    if (biteCount < csv.BossAttackTimes) {
        setHp(hp - firstBiteHp / csv.BossAttackTimes);
        play(csv.BossHitAct + std::to_string(biteCount), [] {});
        return {csv.HpReply, false};
    }
    // Must be set before die, which then goes straight to cooling without the block's own skill.
    spent = true;
    die();
    return {csv.HpReply, true};
}

bool InteractionBlock::die()
{
    auto self = shared_from_this();
    const auto& csv = getCsv();
    setHp(0);
    // Closes the block to further bites until cool has finished.
    canBeAttacked = false;
    bossAttackFlag = false;
    if (spent) {
        cool();
    } else if (!csv.FriendlyArmy.empty()) {
        BlockInteraction::create(level, csv.FriendlyArmy, getPosition());
        // The skill animation may outlast the block, so the callback must not keep it alive.
        std::weak_ptr<InteractionBlock> weak = self;
        play(csv.PlayerSkillAct, [weak] {
            if (auto b = weak.lock())
                b->cool();
        });
    } else if (ID == "Level3_Bog") {
        if (hpBar)
            hpBar->setVisible(false);
        play("jihuo03");
        BlockAttack::bogAttack(self, csv);
    } else if (csv.PlayerSkillAct.empty()) {
        // A chest has no skill animation to start lasers from: it would wait at 0 for ever.
        cool();
    } else {
        BlockAttack::sphinxAttackEx(self, csv);
    }
    BlockMng::cancelClickBlock(self);
    Mission::judgeBlockUseComplete();
    if (ID != kSmallChest)
        return false;
    // The small chest may have just started cooling above; that timer has to stop because the
    // chest does not come back.
    unScheduleUpdate();
    for (int id : containList)
        if (auto g = GridTable.find(id); g && g->getBlock().get() == this)
            g->setBlock(nullptr);
    return true;
}

void InteractionBlock::unScheduleUpdate()
{
    if (sprite)
        sprite->unschedule(kCoolKey);
}

void InteractionBlock::cool()
{
    const auto& csv = getCsv();
    play(csv.CoolingAct);
    coolLeft = csv.CoolingTime / 1000.0;
    // A cooling time of 0 restores full hit points at the first tick.
    const double step = coolLeft > 0 ? maxHp * kCoolTick / coolLeft : maxHp;
    if (!sprite)
        return;
    // A new cooling replaces a running one, so two timers never refill the same block.
    sprite->unschedule(kCoolKey);
    std::weak_ptr<InteractionBlock> weak = shared_from_this();
    sprite->schedule(
        [weak, step](float dt) {
            auto self = weak.lock();
            if (!self)
                return;
            if (self->coolLeft > 0) {
                self->coolLeft -= dt;
                self->hp = std::min(self->maxHp, self->hp + step);
            }
            if (self->coolLeft <= 0) {
                const auto& row = self->getCsv();
                if (self->ID == "Level3_Bog" && self->spent) {
                    self->play("jihuo02", [] {});
                } else {
                    self->play(row.IdleAct);
                }
                self->coolLeft = 0;
                // Sets the exact full value, whatever rounding or uneven ticks have left over.
                self->hp = self->maxHp;
                self->canBeAttacked = true;
                // The next boss starts a new series, with its share taken from the hit points of
                // that moment.
                self->biteCount = 0;
                self->sprite->unschedule(kCoolKey);
            }
            self->setHp(self->hp);
        },
        kCoolKey, kCoolTick);
}

void InteractionBlock::clear()
{
    // Keeps the block alive to the end of this call, even if the clean-up drops the last other
    // reference.
    auto self = shared_from_this();
    if (sprite) {
        sprite->unscheduleAllCallbacks();
        if (sprite->getParent())
            sprite->removeFromParent();
    }
    Block::clear();
}
