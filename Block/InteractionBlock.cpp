// The interactive obstacle: hit points from its row and level, cool-down, boss bites.
#include "Block/InteractionBlock.hpp"

#include "Block/BlockMng.hpp"
#include "Block/BlockMngBattle.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameScene.hpp"
#include "battle/WaveDelegate.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/ArmatureData.hpp"

namespace {
constexpr float kCoolTick = 0.1f;
}

std::shared_ptr<InteractionBlock> InteractionBlock::create(std::shared_ptr<const Global::BlockCsvRecord> row,
                                                           engine::Vec2 corner)
{
    auto b = std::make_shared<InteractionBlock>(std::move(row));
    const auto& csv = b->getCsv();
    b->centre_ = {corner.x + static_cast<float>(csv.Width) * Global::scaleFactor / 2,
                  corner.y + static_cast<float>(csv.Height) * Global::scaleFactor / 2};
    // Endless battles level every obstacle kind by the player's heroes instead of the waves.
    const double level = GameScene::IsInfinite()        ? BlockMng::mHpLevel
                         : GameScene::WaveDelegate ? static_cast<double>(GameScene::WaveDelegate->getBlockLevel())
                                                   : static_cast<double>(TollgateData::getTollgateBlockLevel());
    const auto tollgate = TollgateData::getCurrentCsv();
    b->maxHp = (csv.HP + csv.HPperLevel * level) * (tollgate ? tollgate->ObstacleHP : 1.0);
    b->hp = b->maxHp;
    b->sprite = engine::Node::create();
    b->sprite->setPosition(b->centre_);
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(Global::concatPath(csv.EffectPath, csv.ModelID + ".ExportJson"));
    b->armature = engine::Armature::create(csv.ModelID);
    b->sprite->addChild(b->armature);
    b->play(csv.IdleAct);
    if (BlockMng::mInstance)
        BlockMng::mInstance->addChild(b->sprite, Global::UNDER_ZORDER_BLOCK);
    return b;
}

InteractionBlock::InteractionBlock(std::shared_ptr<const Global::BlockCsvRecord> row) : Block(std::move(row), 1) {}

void InteractionBlock::play(const std::string& movement, std::function<void()> done)
{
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
            if (!self || type != engine::MovementEventType::Complete || name != movement)
                return;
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
    play(animation, done ? std::move(done) : [] {});
}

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
    spent = true;
    die();
    return {csv.HpReply, true};
}

bool InteractionBlock::die()
{
    setHp(0);
    canBeAttacked = false;
    bossAttackFlag = false;
    BlockMng::cancelClickBlock(shared_from_this());
    cool();
    return false;
}

void InteractionBlock::cool()
{
    const auto& csv = getCsv();
    play(csv.CoolingAct);
    coolLeft = csv.CoolingTime / 1000.0;
    const double step = coolLeft > 0 ? maxHp * kCoolTick / coolLeft : maxHp;
    sprite->unschedule("cool");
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
                self->play(self->getCsv().IdleAct);
                self->coolLeft = 0;
                self->hp = self->maxHp;
                self->canBeAttacked = true;
                self->biteCount = 0;
                self->sprite->unschedule("cool");
            }
            self->setHp(self->hp);
        },
        "cool", kCoolTick);
}

void InteractionBlock::clear()
{
    if (sprite) {
        sprite->unscheduleAllCallbacks();
        if (sprite->getParent())
            sprite->removeFromParent();
    }
    Block::clear();
}
