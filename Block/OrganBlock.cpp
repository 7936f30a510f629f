// The trigger group: members, their fall, the group's activity and the cool-down.
#include "Block/OrganBlock.hpp"

#include "Block/BlockMng.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/Mission.hpp"
#include "core/BattleGold.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Log.hpp"

namespace {
// Runs the trigger group from the first fall to the refilled stand. `die` lowers the shared count
// OrganBlock::Index, and the fall that brings it to zero calls activeTime, which gives each member
// its activity time. From there the member's own tick carries it on: it looks for a monster in
// range, then cools down while its hit points refill, and finally can be attacked again. The tick
// is started by `setHp`, so hit points have to be changed through that method for the timers to
// run.
constexpr float kTick = 0.1f;
// Scheduling, the running test and the unscheduling all go by this key, so they must keep using
// the same one.
constexpr const char* kTickKey = "organ";
const engine::Color3B kRed{255, 48, 48};
const engine::Color3B kWhite{255, 255, 255};
}  // namespace

TriggerBlock::TriggerBlock(std::shared_ptr<const Global::BlockCsvRecord> row) : Block(std::move(row), 3) {}

namespace OrganBlock {

std::shared_ptr<TriggerBlock> create(float x, float y, const std::string& blockId)
{
    if (TollgateData::getCurrentID() == 0) {
        engine::logError("TollgateData.getCurrentID() == nil");
        return nullptr;
    }
    const auto* stage = TollgateData::getCurrentCsv();
    if (!stage) {
        engine::logError("TollgateSc == nil        " + std::to_string(TollgateData::getCurrentID()));
        return nullptr;
    }
    auto row = Global::BlockCsv.share(blockId);
    if (!row)
        return nullptr;
    auto b = std::make_shared<TriggerBlock>(row);
    b->width = static_cast<float>(row->Width) * Global::scaleFactor;
    b->height = static_cast<float>(row->Height) * Global::scaleFactor;
    b->level = BlockMng::blockLevel();
    // The member keeps its own hp and maxHp, which `getHp` and the refill use; initHp gives the
    // base class the same start value.
    b->maxHp = b->hp = BlockMng::blockHp(*row);
    b->initHp(b->hp);
    // The row holds milliseconds and the timers run in seconds: 8000 becomes 8.
    b->CD = row->CoolingTime / 1000.0;
    b->activationTime = row->ActivationTime / 1000.0;
    // The row gives the range in cells; it is turned into map length to be compared with distances
    // between positions.
    b->range = row->AttackRange * Global::gridWidth;
    b->setCentre({x + b->width / 2, y + b->height / 2});
    // Column plus ten times row, both from 1, so a member in the map's bottom-left corner starts
    // at id 11. The half added before the cast rounds to the nearest cell.
    const int first = static_cast<int>(x / Global::gridWidth + 0.5f) + 1 + 10 * (static_cast<int>(y / Global::gridHeight + 0.5f) + 1);
    const int columns = std::max(1, static_cast<int>(row->Width / 80 + 0.5));
    const int rows = std::max(1, static_cast<int>(row->Height / 80 + 0.5));
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            b->containList.push_back(first + c + 10 * r);
            if (auto g = GridTable.find(first + c + 10 * r))
                g->setBlock(b);
        }
    b->sprite = engine::Node::create();
    b->sprite->setPosition({x + b->width / 2, y + b->height / 2});
    auto& armatures = engine::ArmatureDataManager::getInstance();
    armatures.addArmatureFileInfo(Global::concatPath(row->EffectPath, row->ModelID + ".ExportJson"));
    // The ground effect its row names is loaded now, so its first use does not wait for the file.
    if (const auto* after = Global::AfterSkill.find(row->AfterSkill); after && !after->effectName.empty())
        if (const auto* fx = Global::MonsterEffectCsv.find(after->effectName))
            armatures.addArmatureFileInfo(Global::effectFile(*fx));
    b->armature = engine::Armature::create(row->ModelID);
    b->sprite->addChild(b->armature);
    // The armature belongs to the member, so its callback may only hold the member weakly.
    std::weak_ptr<TriggerBlock> weak = b;
    b->armature->getAnimation().setMovementEventCallFunc(
        [weak](engine::Armature&, engine::MovementEventType type, const std::string& name) {
            if (type != engine::MovementEventType::Complete)
                return;
            if (auto self = weak.lock())
                self->onMovementEnd(name);
        });
    b->armature->getAnimation().play(row->IdleAct);
    b->addHpBar();
    if (BlockMng::mInstance)
        BlockMng::mInstance->addChild(b->sprite);
    addOrgan(b);
    return b;
}

void addOrgan(const std::shared_ptr<TriggerBlock>& block)
{
    if (!block || block->getCsv().IsInteractionOrNot != 3)
        return;
    // Index and the list grow together here, but a fall lowers only Index; the member stays in the
    // list for the next cycle.
    ++Index;
    list.pushBack(block);
}

void activeTime()
{
    int members = 0;
    for (auto n = list.first(); n; n = n->mNext) {
        ++members;
        auto& b = *n->mValue;
        if (b.armature)
            b.armature->getAnimation().play(b.getCsv().TriggerIdle);
        // Only the time is set. The tick that spends it was started by each member's own fall,
        // through setHp(0), and stays scheduled until its cool-down ends.
        b.waitingTime = b.activationTime;
    }
    // The count is restored at once, not after the cool-down. With three members the falls take it
    // to 2, 1 and 0, and here it returns to 3.
    Index = members;
}

void clear()
{
    list.clear();
    Index = 0;
}

}  // namespace OrganBlock

namespace {
// An empty or "0" movement name stands for none.
bool none(const std::string& movement) { return movement.empty() || movement == "0"; }
}  // namespace

engine::Vec2 TriggerBlock::getPosition() const { return sprite ? sprite->getPosition() : centre_; }

void TriggerBlock::play(const std::string& movement)
{
    if (armature && !none(movement))
        armature->getAnimation().play(movement);
}

bool TriggerBlock::ticking() const { return sprite && sprite->isScheduled(kTickKey); }

void TriggerBlock::startTick()
{
    // `setHp` calls this on each change, also from within the tick, so a tick already scheduled
    // must be left as it is.
    if (!sprite || ticking())
        return;
    std::weak_ptr<TriggerBlock> weak = shared_from_this();
    sprite->schedule(
        [weak](float dt) {
            if (auto self = weak.lock())
                self->tick(dt);
        },
        kTickKey, kTick);
}

void TriggerBlock::setHp(double value)
{
    hp = value;
    if (hpBar) {
        hpBar->setHp(maxHp > 0 ? hp / maxHp : 0.0);
        hpBar->setVisible(true);
    }
    // Each change of hit points gives the bar two more seconds, counted down in the tick.
    barTimer = 2;
    startTick();
}

void TriggerBlock::tick(float dt)
{
    // The finished effect is destroyed here and not in its own callback, which only raises the
    // flag while the armature is still in use.
    if (hitEffect && hitEffectDone) {
        hitEffect->clear();
        hitEffect.reset();
    }
    if (coolCD != 0) {
        coolCD -= kTick;
        // Repeated steps of a rounded 0.1 may not land exactly on zero, hence the small tolerance.
        if (coolCD <= 1e-9) {
            play(getCsv().IdleAct);
            coolCD = 0;
            canBeAttacked = true;
            if (armature)
                armature->setColor(kWhite);
            // Full again: the tick ends here (after the bar has taken the new share).
            setHp(maxHp);
            // Has to follow setHp, which would schedule the tick again if it had already been
            // removed.
            if (sprite)
                sprite->unschedule(kTickKey);
        } else {
            // Spreads the refill evenly over the cool-down: with maxHp 200 and CD 5, each tick
            // adds 4, and the last one sets the full value.
            if (CD > 0)
                hp += maxHp * kTick / CD;
            if (armature)
                armature->setColor(kRed);
            setHp(hp);
        }
    }
    if (barTimer < kTick) {
        if (hpBar)
            hpBar->setVisible(false);
        barTimer = 0;
    } else {
        barTimer -= dt;
    }
    if (waitingTime > 0) {
        waitingTime -= dt;
        // A boss in range wins at once and ends the search; otherwise the first monster found in
        // range is kept. A monster exactly at the range still counts.
        for (const auto& [uuid, m] : MonsterManager::mAllMonsters) {
            if (!m || m->getPosition().distance(getPosition()) > range)
                continue;
            if (m->getType() == "Boss") {
                target = uuid;
                break;
            }
            if (target == 0)
                target = uuid;
        }
        if (target != 0)
            play(getCsv().PlayerSkillAct);
        if (waitingTime <= 0) {
            waitingTime = 0;
            if (armature)
                armature->getAnimation().stop();
            // `play` ignores an empty or "0" name, so without this choice a row with no cooling
            // movement would leave the armature stopped.
            const auto& cooling = getCsv().CoolingAct;
            play(none(cooling) ? getCsv().IdleAct : cooling);
            coolCD = CD;
            startTick();
        }
    }
}

bool TriggerBlock::die()
{
    --OrganBlock::Index;
    hp = 0;
    if (armature)
        armature->getAnimation().stop();
    // Besides emptying the bar this starts the tick, which the member needs later for its activity
    // and cool-down.
    setHp(0);
    canBeAttacked = false;
    if (bitten)
        play(getCsv().CoolingAct);
    // If the player has this member targeted, the mark and the click state are dropped together,
    // as it can no longer be attacked.
    if (GameScene::clickFlag == 2 && BlockMng::nowBlock.get() == this) {
        Global::hideTarget();
        GameScene::clickFlag = 0;
        BlockMng::nowBlock.reset();
    }
    if (OrganBlock::Index <= 0)
        OrganBlock::activeTime();
    Mission::judgeBlockUseComplete();
    return false;
}

Block::BiteAnswer TriggerBlock::interactionAttack()
{
    if (!canBeAttacked)
        return {};
    const auto& csv = getCsv();
    if (hp > 0) {
        // The first bite fixes the hit points that the bites share out. With 90 left and
        // BossAttackTimes 3, the first bite leaves 60, the second 30, and the third fells the
        // member through `die`.
        if (++biteCount == 1)
            bittenHp = hp;
        if (biteCount < csv.BossAttackTimes) {
            setHp(hp - bittenHp / csv.BossAttackTimes);
            play(csv.BossHitAct + std::to_string(biteCount));
            return {csv.HpReply, false};
        }
        if (biteCount == csv.BossAttackTimes) {
            bitten = true;
            die();
            return {csv.HpReply, true};
        }
    }
    return {};
}

void TriggerBlock::playHitAnimation(const std::string& effect)
{
    play(getCsv().PlayerHitAct);
    const auto* row = startHitEffect(effect);
    if (!row)
        return;
    // Lowered before the new effect is made; a flag left from the previous one would let the next
    // tick destroy it straight away.
    hitEffectDone = false;
    std::weak_ptr<TriggerBlock> weak = shared_from_this();
    hitEffect = Global::createCCSEffect(effect, {}, [weak](engine::Armature& a, engine::MovementEventType type,
                                                           const std::string&) {
        if (type != engine::MovementEventType::Complete)
            return;
        a.getAnimation().stop();
        if (auto self = weak.lock())
            self->hitEffectDone = true;
    });
    placeHitEffect(*row, height);
}

void TriggerBlock::onMovementEnd(const std::string& movement)
{
    const auto& csv = getCsv();
    // Stops first, so that the movement chosen below is the one that stays running.
    if (armature)
        armature->getAnimation().stop();
    if (!none(csv.PlayerHitAct) && movement == csv.PlayerHitAct)
        play(csv.IdleAct);
    // The end of the skill movement starts the cool-down, as running out of activity time does in
    // the tick.
    if (!none(csv.PlayerSkillAct) && movement == csv.PlayerSkillAct) {
        play(csv.CoolingAct);
        coolCD = CD;
        startTick();
    }
}

void TriggerBlock::clear()
{
    // OrganBlock::clear empties the list, which may hold the last reference to this member.
    auto self = shared_from_this();
    if (sprite) {
        sprite->unscheduleAllCallbacks();
        if (sprite->getParent())
            sprite->removeFromParent();
    }
    if (armature) {
        // The callback goes before the stop, so that no movement end can start a new movement or
        // tick during the clean-up.
        armature->getAnimation().setMovementEventCallFunc(nullptr);
        armature->getAnimation().stop();
    }
    hpBar.reset();
    hitEffect.reset();
    // Empties the whole group, not just this member's entry, so this belongs to taking down the
    // map.
    OrganBlock::clear();
    Block::clear();
}

