// Tower skill objects: ranges, damage scaling, trigger count, active loops, effect and splash.
#include "Tower/TowerSkill.hpp"

#include "Block/BlockMng.hpp"
#include "Tower/TowerBuffSkill.hpp"
#include "Tower/TowerMonsterLink.hpp"
#include "Tower/UnitPresentation.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/Fever.hpp"
#include "core/GlobalText.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "engine/Armature.hpp"
#include "engine/Log.hpp"

#include <cmath>

// Each call makes a new object, so two units using the same skill id share the read-only row but
// not the trigger count or loop count. Callers have to check for null.
TowerSkillPtr TowerSkill::createSkill(std::string_view id)
{
    auto row = Global::TowerSkillCsv.share(id);
    if (!row) {
        engine::logError("tower skill: no row \"" + std::string(id) + "\"");
        return nullptr;
    }
    return std::make_shared<TowerSkill>(std::move(row));
}

TowerSkill::TowerSkill(std::shared_ptr<const Global::TowerSkillCsvRecord> row) : row_(std::move(row))
{
    const double cell = Global::gridWidth;
    // Measured from the middle of the unit's own cell, hence the extra half: with cells 80 wide,
    // Range 2 gives 2 x 80 + 40 = 200, while a DamageRange of 2 gives plain 160.
    range_ = row_->Range * cell + cell / 2;
    damageRange_ = row_->DamageRange * cell;
    sputteringRange_ = row_->SputteringRange * cell;
    // Zero has to stay zero; the half cell would otherwise give a row without this range a reach
    // of its own. A value of 1 gives 1.5 cells.
    blindRange_ = row_->BlindRage != 0 ? (row_->BlindRage + 0.5) * cell : 0;
    // Only ids closed by ";" count: "TB1;TB2" gives TB1 alone.
    const std::string& list = row_->TowerBuff;
    size_t start = 0;
    for (size_t end = list.find(';'); end != std::string::npos; end = list.find(';', start)) {
        // Two semicolons in a row would yield an empty id, which is dropped: "TB1;;TB2;" gives TB1
        // and TB2.
        if (end > start)
            buffs_.push_back(list.substr(start, end - start));
        start = end + 1;
    }
}

// With P 100, M 50, PDamage 1.5 and MDamage 1 the amount is 200; under the double flag strike 1
// gets 120 and any other strike 80. Without the flag `hit` is ignored.
double TowerSkill::getDamage(bool doubleFlag, int hit, double P, double M) const
{
    const double amount = P * row_->PDamage + M * row_->MDamage;
    if (!doubleFlag)
        return amount;
    return amount * (hit == 1 ? 0.6 : 0.4);
}

// Keeps the P and M parts apart instead of summing them. Without the double flag a second strike
// still drops to 0.4 here, where getDamage would give the full amount.
TowerAttack TowerSkill::getAtt(bool doubleFlag, int hit, double P, double M) const
{
    const double share = hit == 1 ? (doubleFlag ? 0.6 : 1.0) : 0.4;
    return {P * row_->PDamage * share, M * row_->MDamage * share};
}

bool TowerSkill::judgeCanTrigger() const { return row_->TowerIsIn != 1 && canPlayTriggerSkill(); }

// Neither tests nor resets the count: the caller asks judgeCanTrigger first, and the count stays
// ready until beginTriggerSkill clears it at the strike.
void TowerSkill::triggerSkillJudge(TowerHost& host) const
{
    host.playTriggerSkillAnimation();
    Fever::increase(row_->VimbleEnergy);
}

void TowerSkill::beginTriggerSkill(TowerHost& host)
{
    host.endTriggerSkillWeaponEffect();
    // Surplus is not carried over: a count of 5 against a TriggerTimes of 3 also goes to 0.
    triggerCount_ = 0;
}

// With AttackAnimationLoops 2 and loops_ at 0, calls one to three play the animation and the
// fourth ends or holds it. Nothing here sets loops_ back, so setNowLoops(0) must come before the
// next cast.
void TowerSkill::skillAttack(TowerHost& host)
{
    // Checked before the loop count, so losing the target ends the skill early, even a held one.
    // Any other ChangeTarget goes on without a target.
    if (row_->ChangeTarget == 0 && host.getTarget().empty()) {
        host.stopSkill();
    } else if (loops_ <= row_->AttackAnimationLoops) {
        // The cast's own play counts too: the animation plays AttackAnimationLoops + 1 times.
        ++loops_;
        host.playTowerSkillAnimation();
    } else if (row_->Casting == 2) {
        // Held: the ground effect ends the skill.
        host.stopAnimation();
    } else {
        host.stopSkill();
    }
}

void TowerSkill::playAttackEffect(TowerHost& host, int moment) const
{
    if (row_->AttackEffect.empty() || row_->PlayTime != moment)
        return;
    // Looked up before anything is made, because the Zorder column is needed below to pick the
    // side.
    const auto* effectRow = Global::MonsterEffectCsv.find(row_->AttackEffect);
    if (!effectRow) {
        engine::logError("tower skill " + row_->SkillID + ": no effect \"" + row_->AttackEffect + "\"");
        return;
    }
    // It answers only to itself.
    auto effect = host.presentation().effect(
        row_->AttackEffect, [](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            // Every event but the start ends the effect, so it plays once even if its animation is
            // a looping one.
            if (type == engine::MovementEventType::Start)
                return;
            a.getAnimation().stop();
            // Leaving the parent may drop the last other reference while this handler still runs
            // on the armature, so one is held until it returns.
            auto keep = a.shared_from_this();
            if (a.getParent())
                a.removeFromParent();
        });
    // A unit with the null presentation stops here, before its children are touched.
    if (!effect)
        return;
    auto armature = effect->armature();
    armature->setScale(static_cast<float>(host.getScaleFactor()));
    const int side = effectRow->Zorder == "Front" ? 1 : 2;
    // Removing first keeps one attack effect per side, so quick attacks replace it instead of
    // piling up; one on the other side stays.
    host.removeEffectByTag(100, side);
    host.addChild(armature, 2, 0, 100, side);
    armature->getAnimation().setSpeedScale(static_cast<float>(host.getPlaySlow()));
}

void TowerSkill::judgeAttackSputteringWithOutTarget(engine::Vec2 point, double damage, TowerHost& host,
                                                    int excludedUUID) const
{
    // The three hooks used without a test below must be set, or there is no splash. isBurrowed is
    // optional: unset, no monster counts as burrowed.
    const auto& link = TowerMng::monsterLink;
    if (row_->SpecialEffect != 1 || !link.liveMonsters || !link.armaturePosition || !link.beAttackByHurt)
        return;
    // The same amount for each monster in range, whatever its distance: damage 200 with
    // SputteringDamage 0.5 gives 100.
    const double amount = damage * row_->SputteringDamage;
    for (int uuid : link.liveMonsters()) {
        if (uuid == excludedUUID || (link.isBurrowed && link.isBurrowed(uuid)))
            continue;
        // A monster without a position is skipped; one exactly at the range's edge is hit.
        const auto at = link.armaturePosition(uuid);
        if (at && std::hypot(at->x - point.x, at->y - point.y) <= sputteringRange_)
            link.beAttackByHurt(uuid, host, 1, amount, "");
    }
}

namespace {

// An effect on the projectile layer at a window point that goes when its animation ends.
void effectOnBulletLayer(const std::string& id, engine::Vec2 at, float scale)
{
    // An id shorter than two characters counts as no effect and is passed over without a log line.
    if (id.size() < 2 || !BulletLayer::mInstance)
        return;
    if (!Global::MonsterEffectCsv.find(id)) {
        engine::logError("tower skill: no effect \"" + id + "\"");
        return;
    }
    auto effect = Global::createCCSEffect(id, {}, [](engine::Armature& a, engine::MovementEventType type,
                                                     const std::string&) {
        if (type == engine::MovementEventType::Start)
            return;
        auto keep = a.shared_from_this();
        BulletLayer::removeChild(keep);
    });
    if (!effect)
        return;
    effect->armature()->setPosition(at);
    // Multiplies the scale the effect was made with rather than replacing it.
    effect->armature()->setScale(effect->armature()->getScaleX() * scale);
    BulletLayer::addChild(effect->armature(), BulletLayer::kTagArmature);
}

}  // namespace

void TowerSkill::suptteringBlockWithTarget(engine::Vec2 point, double damage, TowerHost& host, const BlockPtr& block,
                                           float scale) const
{
    if (row_->SpecialEffect != 1)
        return;
    // Only the picture is moved by diffX and diffY into window coordinates; the damage below needs
    // the map point as given.
    effectOnBulletLayer(row_->MonsterHitedEffect, {point.x + Global::diffX, point.y + Global::diffY}, scale);
    BlockMng::attackRangeBlockWithBlock(&host, sputteringRange_, row_->SputteringDamage, 2, "", point, block, damage);
}

void TowerSkill::buffSkill(TowerHost& source, BuffTarget& target) const
{
    for (const auto& id : buffs_)
        TowerBuffSkill::create(id, row_->SkillType, source, target);
}

std::string TowerSkill::getSkillName() const { return Global::getMessage("TowerSkillName_" + row_->SkillID); }

// The point is taken as a window point, with no diffX or diffY added, and PlayTime is not looked
// at, unlike in playAttackEffect.
void TowerSkill::playEffectOnPoint(engine::Vec2 point) const
{
    effectOnBulletLayer(row_->AttackEffect, point, 1);
}
