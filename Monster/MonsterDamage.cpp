// A monster's damage, healing, kill rewards, death and removal.
#include "Monster/Monster.hpp"

#include "Monster/BossBehaviour.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/Restrain.hpp"
#include "Tower/TowerHost.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/Formula.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/Fever.hpp"
#include "battle/GameData.hpp"
#include "battle/GameScene.hpp"
#include "battle/SerialKill.hpp"
#include "battle/SerialKillBonus.hpp"
#include "core/CCBResource.hpp"
#include "core/Config.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/StringUtil.hpp"
#include "engine/Actions.hpp"
#include "engine/Audio.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <cmath>
#include <tuple>

namespace {

// Takes a monster from a hit to its removal. beAttacked, a tower's strike with a hit roll, and
// beAttackByHurt, damage already worked out, lower mHp and hand a monster without HP to killed,
// which sets off its parting effects, credits the kill and calls die. die chooses the way out and
// leads to remove, then through presentDeath to finish, which empties the monster and takes it
// from the registry. Animations lie between these steps, so parts of the path run in callbacks
// that hold the monster weakly. dying_ and finished_ keep a step from running twice, while
// mDeleted tells the rest of the game to leave the monster alone.
constexpr const char* kMissSound = "sound/effectsound/sound_miss.mp3";
constexpr const char* kDeathSheet = "battle/monster.plist";

// A picture of the death sheet scaled by `k` (x, y) times the body's own scales.
engine::NodePtr deathPicture(const std::string& frame, const engine::NodePtr& body, float kx, float ky)
{
    // The sheet has to be in the cache before a frame can be found by its name.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kDeathSheet);
    auto sprite = engine::Sprite::createWithSpriteFrameName(frame);
    // The absolute value drops the mirroring of a body with a negative x scale: with -0.8 and a kx
    // of 2 the picture gets 1.6.
    sprite->setScale(kx * std::abs(body->getScaleX()), ky * body->getScaleY());
    return sprite;
}

// The active skill's (slot 3) or the normal skill's (slot 2) bonus against the monster's shell kind.
double damageTypeBonus(TowerHost* tower, int slot, int shell)
{
    if (!tower || (slot != 2 && slot != 3))
        return 0;
    const TowerSkill* skill = slot == 3 ? tower->getSkill() : tower->getNormalSkill();
    // A damage type of 0 or less means the skill favours no shell, so it must not match a shell of
    // the same number.
    if (!skill || skill->getDamageType() <= 0 || skill->getDamageType() != shell)
        return 0;
    return skill->getDamageUpRate();
}

void showDebugNumber(const Monster& m, double damage)
{
    if (Config::mDebugMode != 1 || !GameScene::mLayerTopMain)
        return;
    try {
        auto money = CCBNode::create(CCBResource::Effect::MONEY);
        if (auto label = money->outlet<engine::Label>("MoneyTTF"))
            label->setString(std::to_string(static_cast<long long>(std::floor(damage))));
        money->node()->setPosition(m.getDisplayPosition());
        GameScene::mLayerTopMain->addChild(money->node());
        // The callback is kept by the animation it belongs to, so it holds the node weakly; a
        // strong hold could keep the node alive through its own callback.
        std::weak_ptr<engine::Node> node = money->node();
        money->playAnimation("Default Timeline", [node] {
            if (auto n = node.lock())
                n->removeFromParent();
        });
    } catch (const std::exception& e) {
        // The number is only a debugging aid, so a failure to build it is logged and the attack
        // goes on.
        engine::logError(e.what());
    }
}

// Any type other than "Boss" and "Elite" counts as normal, and without the global row a kill adds
// nothing.
double feverForKill(const std::string& type)
{
    const auto* g = Global::globalCsv.find(1);
    if (!g)
        return 0;
    if (type == "Boss")
        return g->FeverKillBoss;
    if (type == "Elite")
        return g->FeverKillElite;
    return g->FeverKillNormal;
}

}  // namespace

MonsterHitResult Monster::beAttacked(TowerHost& tower, const std::string& hitEffect, int skillType, double rate,
                                     int attackArg, const MonsterAttackOptions& options)
{
    if (mDeleted || mHp <= 0)
        return {};
    const auto self = shared_from_this();  // a skill or a death below may drop the registry's hold
    // Fires before the burrow test, so even a strike that is then refused counts as an attack for
    // the monster's skills.
    fireTrigger("Attacked");
    // Only a hero type that counters the monster's hiding class strikes it while it burrows.
    if (mBurrowedAttack && mIsBurrowed && !Restrain::getCanAttackHide(tower.getType(), mMonsterCsv->FanYin))
        return {};
    const TowerAttack att = tower.getAtt(skillType, attackArg);
    const TowerAttackAttri attri = tower.getAttAttri(skillType, mIsFlight == 1);
    int result = Formula::HitResult::Hit;
    const double mode = options.critMode.value_or(0);
    // Slot 3 always lands as a plain hit: it neither misses nor becomes critical, not even under
    // the forced critical of "MorphCrit".
    if (skillType == 3) {
        result = Formula::HitResult::Hit;
    } else if (mForceCrit) {
        result = Formula::HitResult::Critical;
    } else {
        auto roll = [&] { return Formula::Hit(attri.hit, mDodgeLv, attri.crit); };
        if (mode == 1) {
            // Mode 1 finishes weak monsters: with 200 maximum HP, 40 or less is a sure critical
            // that keeps the given rate. Above that the hit is rolled and the rate falls back to
            // 1.
            if (mHp <= 0.2 * mMaxHp) {
                result = Formula::HitResult::Critical;
            } else {
                result = roll();
                rate = 1;
            }
        } else if (mode == 2) {
            // Modes 2 and 3 turn a standing status into a sure critical: a fright for 2, a
            // "SlowByPercent" for 3. Without it the normal roll decides.
            result = MonsterBuff::isExistBuffs(*this, {"Fear", "FearBack"}) ? Formula::HitResult::Critical : roll();
        } else if (mode == 3) {
            result = MonsterBuff::isExistBuff(*this, "SlowByPercent") ? Formula::HitResult::Critical : roll();
        } else {
            result = roll();
        }
    }
    // A fractional mode raises every critical hit, a forced one too.
    if (result == Formula::HitResult::Critical && mode > 0 && mode < 1)
        rate += mode;
    // Asked again because the trigger above can run skill code that ends the monster before the
    // damage is worked out.
    if (mDeleted || mHp <= 0)
        return {};
    double damage = Formula::Damage(att.physical, att.magical, mPDefenceLv, mMDefenceLv, result) * rate;
    if (mRoped) {
        const auto towerRow = Global::TowerCsv.find(tower.getHostTowerID());
        if (towerRow && towerRow->BulletType == 1)
            damage *= mRopedPercent;
    }
    // mAddPower is set while a "HitAddPower" entry stands; the tower gains it even if the strike
    // turns out to be a miss.
    tower.increasePower(mAddPower);
    int dieKind = 0;
    // Only slot 1 goes through the shell table, which changes the damage and also names the death
    // presentation. Other slots keep 0, and presentDeath then finishes without a show.
    if (skillType == 1)
        std::tie(damage, dieKind) = Restrain::getDamagePer(tower.getType(), mMonsterCsv->BeiKe, damage, skillType);
    // Applies to slots 2 and 3 only: a bonus of 0.25 raises 120 to 150.
    if (const double bonus = damageTypeBonus(&tower, skillType, mMonsterCsv->BeiKe); bonus > 0)
        damage *= 1 + bonus;
    showDebugNumber(*this, damage);
    mHp -= damage;
    if (skillType == 1)
        Fever::thunderAttack(*this, tower, damage);
    // The thunder attack may have ended this monster as well, in which case its death has been
    // dealt with and there is nothing left to show.
    if (!mDisplay || mDeleted)
        return {};
    // The second value of the result tells the kind of hit: 0 plain, 1 critical, 2 missed.
    int kind = 0;
    if (result == Formula::HitResult::Critical) {
        kind = 1;
        mDisplay->attachCCBEffect(CCBResource::Effect::HIT_CRITICAL, "HitResult", damage);
    } else if (result == Formula::HitResult::Miss) {
        engine::Audio::getInstance().playEffect(kMissSound);
        mDisplay->attachCCBEffect(CCBResource::Effect::HIT_MISS, "HitResult");
        // Leaves before the hit effects, the death test and the judgements below, so a miss
        // neither kills nor dizzies.
        return {std::nullopt, 2, 0};
    } else if (!options.hitLayout.empty()) {
        mDisplay->attachCCBEffect(options.hitLayout, "HitResult", damage);
    }
    // Exactly one branch plays, in this order: a magic shield's effect, a physical shield's, the
    // sound of a kill that flies off, the kill effect, the plain hit effect. An attack with both
    // kinds of damage shows the magic shield first.
    if (!mMHitEffect.empty() && att.magical > 0)
        mDisplay->attachCCSEffect(mMHitEffect);
    else if (!mPHitEffect.empty() && att.physical > 0)
        mDisplay->attachCCSEffect(mPHitEffect);
    else if (options.killFly && mHp <= 0)
        engine::Audio::getInstance().playEffect("music/Star_Hit.mp3");
    else if (!options.killEffect.empty())
        mDisplay->attachCCSEffect(mHp <= 0 ? options.killEffect : hitEffect);
    else
        mDisplay->attachCCSEffect(hitEffect);
    if (mHp <= 0) {
        MonsterAttacker killer{&tower, tower.getHostTowerID()};
        killed(killer, &tower, skillType, true, options.killFly, options.flyDirection, dieKind);
        return {true, kind, damage};
    }
    // Reached by survivors only. Both judgements may change the monster's entries, and the display
    // is tested again after them before the HP bar is set.
    Restrain::dizzy(tower, self, result, skillType);
    Restrain::clearBuffJudge(tower.getType(), *this, result, skillType);
    if (!mDisplay)
        return {false, kind, damage};
    mDisplay->setHp(mMaxHp > 0 ? mHp / mMaxHp : 0);
    mNotAttackedTime = 0;
    return {false, kind, damage};
}

std::optional<bool> Monster::beAttackByHurt(const MonsterAttacker& attacker, int damageType, double damage,
                                            const std::string& hitEffect, int dieKind)
{
    if (mDeleted || mHp <= 0)
        return false;
    const auto self = shared_from_this();
    fireTrigger("Attacked");
    // An empty result means the burrowed monster was not touched, as opposed to false for one that
    // was hit and lives or was already dead. Bosses and damage type 5 reach below ground.
    if (mIsBurrowed && getType() != "Boss" && damageType != 5)
        return std::nullopt;
    if (const double bonus = damageTypeBonus(attacker.tower, damageType, mMonsterCsv->BeiKe); bonus > 0)
        damage *= 1 + bonus;
    showDebugNumber(*this, damage);
    mHp -= damage;
    if (mDisplay)
        mDisplay->attachCCSEffect(hitEffect);
    if (mHp <= 0) {
        killed(attacker, attacker.tower, damageType, false, false, 1, dieKind);
        return true;
    }
    if (mDisplay)
        mDisplay->setHp(mMaxHp > 0 ? mHp / mMaxHp : 0);
    return false;
}

void Monster::heal(double percent, const std::string& /*source*/, const std::string& effect)
{
    if (mDeleted)
        return;
    if (mDisplay)
        mDisplay->attachCCSEffect(effect);
    // The percentage is of the maximum: 25 on a maximum of 200 adds 50, so 100 becomes 150 while
    // 170 stops at 200.
    mHp = std::min(mMaxHp, mHp + mMaxHp * percent / 100.0);
    if (mDisplay)
        mDisplay->setHp(mMaxHp > 0 ? mHp / mMaxHp : 0);
}

void Monster::killed(const MonsterAttacker& killer, TowerHost* tower, int kind, bool fromAttack, bool killFly,
                     int flyDirection, int dieKind)
{
    SerialKillBonus::killMonsterJudge(kind, 1);
    if (mDelayBoom) {
        // Cleared before the blast so that this monster cannot explode again while the deaths it
        // causes run their own killed, which may set off further blasts.
        mDelayBoom = false;
        const auto centre = getDisplayPosition();
        if (BulletLayer::mInstance && !mBoomEff.empty() && Global::MonsterEffectCsv.find(mBoomEff))
            (void)Global::createCCSEffectWithPoint(BulletLayer::mInstance, getArmaturePosition(), mBoomEff, {},
                                                   Global::removeWhenPlayed());
        // Walks a copy of the registry, since a neighbour killed by the blast can be taken out of
        // it during the loop. The copy also keeps each neighbour alive, so its state is tested
        // before use.
        for (const auto& [id, other] : std::map<int, MonsterPtr>(MonsterManager::mAllMonsters)) {
            if (other.get() == this || other->mDeleted || other->mHp <= 0)
                continue;
            const auto p = other->getDisplayPosition();
            // The blast names no attacker, so its victims credit no tower. The edge counts as
            // inside: 30 across and 40 down is a distance of 50 and is reached by a range of 50.
            if (std::hypot(p.x - centre.x, p.y - centre.y) <= mBoomRange)
                (void)other->beAttackByHurt({}, kind, mBoomHurt);
        }
    }
    if (mNoSkillRange != 0) {
        // The skill ban spreads to the monsters around the one that carried it (bosses are spared).
        const auto at = getArmaturePosition();
        for (const auto& [id, other] : std::map<int, MonsterPtr>(MonsterManager::mAllMonsters)) {
            if (other.get() == this || !other->isAlive())
                continue;
            const auto p = other->getArmaturePosition();
            // Kind 2 is what makes propertyChange refuse a boss, and the interval of 0 means the
            // ban is applied once.
            if (std::hypot(p.x - at.x, p.y - at.y) <= mNoSkillRange)
                other->propertyChange("NoSkill", -1, mNoSkillTime, mName + "NoSkill", mNoSkillEff, 0, "", 2);
        }
        mNoSkillRange = 0;
        mNoSkillTime = 0;
    }
    if (!killer.towerID.empty()) {
        GameData::addKillMonster(killer.towerID, mName, getType());
        // A direct strike pays power for every slot but 3, other damage only for kinds 1 and 2.
        const bool gainsPower = fromAttack ? kind != 3 : (kind == 1 || kind == 2);
        if (tower && gainsPower)
            tower->increasePower(Global::powerKill);
        // Only a direct strike leaves the tower's id on the monster; a kill by other damage clears
        // it.
        mKillTower = fromAttack ? killer.towerID : "";
    } else if (!fromAttack) {
        mKillTower.clear();
    }
    die(killFly, flyDirection, dieKind);
    Fever::increase(feverForKill(getType()));
}

void Monster::die(bool killFly, int flyDirection, int dieKind)
{
    // Damage, a burn and a skill may each reach 0 HP in the same frame; only the first call goes
    // on.
    if (dying_)
        return;
    dying_ = true;
    const auto self = shared_from_this();
    stopMoving();
    std::weak_ptr<Monster> weak = self;
    // Handed to animations and skills that may finish much later, hence the weak hold: it does
    // nothing once the monster is gone.
    auto removal = [weak, dieKind] {
        if (auto m = weak.lock())
            m->remove(true, dieKind);
    };
    // Flying off goes first and passes over both the "Die" skill and the successor. mDeleted is
    // set now because the body stays visible until the flight ends.
    if (killFly) {
        mDeleted = true;
        if (mDisplay)
            mDisplay->killFly(removal, flyDirection);
        else
            removal();
    } else if (fireTrigger("Die", removal)) {
        // The removal waits for the skill's completion.
    } else if (const auto it = mMummy.find(mName); it != mMummy.end()) {
        // Set at once so that the dying monster is no longer hit or healed while "Del" plays;
        // remove() still runs, as it tests finished_ and not this flag.
        mDeleted = true;
        const std::string next = it->second;
        // The successor takes this monster's place, heading, cell and strength when "Del" shows it.
        mFrameCbFunc = [weak, next] {
            if (auto m = weak.lock())
                (void)MonsterManager::spawnMonsterWithPosition(next, m->mMoveDirection, m->mPath, m->mCurPoint,
                                                               m->mPos, m->mHpLevel, m->mHpRate);
        };
        if (mDisplay) {
            mDisplay->playAnimation("Del", "", removal);
            mDisplay->updateAnimationSpeedScale(0, 1);
        } else {
            // Without a display no frame will call the function, so it is run by hand, and before
            // the removal because the successor copies its place from this monster. Moving it out
            // first keeps it from being found and run again.
            auto release = std::move(mFrameCbFunc);
            mFrameCbFunc = nullptr;
            release();
            removal();
        }
    } else {
        remove(true, dieKind);
    }
    // The kill is counted once per monster, at the start of its death and not at its removal, and
    // no longer after the game is over.
    if (!mSerialKillFlag && !GameScene::isOver()) {
        SerialKill::killMonsterJudge();
        mSerialKillFlag = true;
    }
}

void Monster::remove(bool pay, int dieKind)
{
    mDeleted = true;
    // mDeleted is set before this test, but a monster already finished has nothing more to
    // present.
    if (finished_)
        return;
    const auto self = shared_from_this();
    std::weak_ptr<Monster> weak = self;
    // A death effect may outlive the monster, so the end of the presentation reaches it through a
    // weak pointer.
    auto finishing = [weak, pay] {
        if (auto m = weak.lock())
            m->finish(pay);
    };
    if (pay && mBoss) {
        // Collected first because each remove() erases from the maps being walked. Undoing the
        // entries gives the boss back its look and speed scale before its death animation.
        std::vector<std::shared_ptr<MonsterBuff>> entries;
        for (const auto& [property, tags] : mScheduleRecover)
            for (const auto& [tag, entry] : tags)
                entries.push_back(entry);
        for (auto& entry : entries)
            entry->remove();
        const auto sounds = string::split(mMonsterCsv->Sound, ';');
        // One of the listed sounds is drawn: with three names a draw of 1 to 3, less 1, gives
        // index 0 to 2.
        if (!sounds.empty())
            engine::Audio::getInstance().playEffect(
                "music/sound_effect/" +
                sounds[static_cast<size_t>(engine::Random::nextInt(1, static_cast<int>(sounds.size())) - 1)] + ".mp3");
        mSoundFlag = true;
        if (mDisplay)
            mDisplay->updateAnimationSpeedScale(0, 1);
        // True means the boss's own animation has taken over the call of finishing; otherwise the
        // common presentation below has to make it.
        if (mBoss->runDieAnim(*this, finishing))
            return;
    }
    presentDeath(dieKind, finishing);
}

void Monster::presentDeath(int dieKind, std::function<void()> finishing)
{
    // This copy keeps the display alive through the method, because finishing leads to finish,
    // which lets go of mDisplay. Each way out has to end in finishing, or the monster would stay
    // in the registry.
    const auto display = mDisplay;
    if (!display || dieKind == 0) {
        finishing();
        return;
    }
    // Without the effect's art (or its row) the presentation ends at once.
    auto finishWithout = [&](const engine::NodePtr& node) {
        // An effect that is no armature or has no movement will not report its completion, so the
        // end is called here.
        auto arm = std::dynamic_pointer_cast<engine::Armature>(node);
        if (!arm || arm->getAnimation().getMovementCount() == 0)
            finishing();
    };
    if (dieKind != 3)
        ignoreDieEff = true;
    display->pauseAnimation();
    display->getHpBar()->setVisible(false);
    // A morphed monster shows the morph sprite in place of its armature, so cuts and scalings have
    // to go to whichever is on view.
    const auto body = display->getMorphSprite() ? display->getMorphSprite() : engine::NodePtr(display->getArmature());
    switch (dieKind) {
    case 2:
        finishWithout(display->attachCCSEffect("eff_Death_Ice", finishing));
        return;
    case 4:
        finishWithout(display->attachCCSEffect("eff_Death_Fire", finishing));
        return;
    case 6:
        finishWithout(display->attachCCSEffect("eff_Death_Liquid", finishing));
        return;
    case 3: {
        // The shot lands at the effect's frame and leaves a hole for a quarter of a second.
        std::weak_ptr<MonsterDisplay> weakDisplay = display;
        const float k = display->getMorphSprite() ? 0.6f : 1.f;
        auto hole = [weakDisplay, finishing, k] {
            // Runs when the effect reports back, by which time the display may be gone; finishing
            // is then called directly so that the removal is not lost.
            auto d = weakDisplay.lock();
            if (!d) {
                finishing();
                return;
            }
            const auto target = d->getMorphSprite() ? d->getMorphSprite() : engine::NodePtr(d->getArmature());
            (void)d->cutBody({"eff_Death_Bullet", deathPicture("Death_Bullet_U.png", target, k, k),
                              deathPicture("Death_Bullet_U2.png", target, k, k), 0.7f, 0.25f},
                             finishing);
        };
        auto node = display->attachCCSEffect("eff_Death_Bullet", hole);
        auto arm = std::dynamic_pointer_cast<engine::Armature>(node);
        // Without a playable effect nothing would call the function, so the hole is cut at once
        // and the death still goes on from there.
        if (!arm || arm->getAnimation().getMovementCount() == 0)
            hole();
        return;
    }
    case 7: {
        display->detachCCSEffect("eff_Onions_strike_effects");
        display->getArmature()->setVisible(false);
        // The armature is hidden now, so the entries are ended to take their attached effects off;
        // otherwise they would hang around an invisible body.
        std::vector<std::shared_ptr<MonsterBuff>> entries;
        for (const auto& [property, tags] : mScheduleRecover)
            for (const auto& [tag, entry] : tags)
                entries.push_back(entry);
        for (auto& entry : entries)
            entry->remove();
        finishWithout(display->attachCCSEffect("eff_Onions_strike_luodi", finishing));
        return;
    }
    case 1: {
        // The slash: the body shows cut apart for half a second, then goes.
        const bool morphed = display->getMorphSprite() != nullptr;
        // A morphed body takes a smaller stencil, 0.6 by 1.2 against 1 by 2, each times the body's
        // own scales.
        auto stencil = deathPicture("Death_Sharp.png", body, morphed ? 0.6f : 1.f, morphed ? 1.2f : 2.f);
        if (display->cutBody({"eff_Death_Sharp", stencil, nullptr, 0.5f, 0.5f}, finishing))
            display->attachCCSEffect("eff_Death_Sharp");
        return;
    }
    case 5: {
        // The scales are taken before the squashing starts and used as factors, so a mirrored body
        // with -1 goes to -1.18 and keeps its heading.
        const float sx = body->getScaleX();
        const float sy = body->getScaleY();
        // One fade down and up takes 0.6 seconds. Run twice after three scalings of 0.1 seconds,
        // it puts the finishing 1.5 seconds after the start.
        auto fade = engine::Sequence::create({engine::FadeTo::create(0.3f, 20), engine::FadeTo::create(0.3f, 255)});
        body->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(0.1f, 1.18f * sx, 0.3f * sy), engine::ScaleTo::create(0.1f, 1.12f * sx, 0.45f * sy),
             engine::ScaleTo::create(0.1f, 1.2f * sx, 0.25f * sy), engine::Repeat::create(fade, 2),
             engine::CallFunc::create(finishing)}));
        return;
    }
    case 101: {
        const float sx = body->getScaleX();
        const float sy = body->getScaleY();
        // The action belongs to a node of the display and holds this callback, so the display is
        // held weakly to avoid a circle of owners.
        std::weak_ptr<MonsterDisplay> weakDisplay = display;
        body->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(0.25f, 1.5f * sx, 1.5f * sy), engine::Hide::create(),
             engine::CallFunc::create([weakDisplay, finishing] {
                 auto d = weakDisplay.lock();
                 if (!d) {
                     finishing();
                     return;
                 }
                 auto node = d->attachCCSEffect("eff_broccoli_behit_effects", finishing);
                 auto arm = std::dynamic_pointer_cast<engine::Armature>(node);
                 if (!arm || arm->getAnimation().getMovementCount() == 0)
                     finishing();
             })}));
        return;
    }
    // A kind without a presentation of its own still has to finish, or the monster would never be
    // removed.
    default:
        finishing();
    }
}

void Monster::finish(bool pay)
{
    if (finished_)
        return;
    finished_ = true;
    // removeMonster may drop the registry's hold, the last strong one in some paths; this keeps
    // the object alive for the clearing below.
    const auto self = shared_from_this();
    MonsterManager::removeMonster(self);
    // If this monster was the selected one, the selection and the click state are reset so that
    // neither refers to a monster that is gone.
    if (MonsterManager::nowMonsterUUID && *MonsterManager::nowMonsterUUID == UUID) {
        MonsterManager::nowMonsterUUID.reset();
        GameScene::clickFlag = 0;
    }
    // Taken out of the member before it is cleared, so code called from clear() finds a monster
    // without a boss part and cannot enter it again.
    if (auto boss = std::move(mBoss)) {
        mBoss.reset();
        boss->clear();
    }
    mSkills.clear();
    mScheduleRecover.clear();
    mSkillSchedule = nullptr;
    // Runs after the skills and entries are gone, so whatever waited for the skill's interruption
    // is still told of it. discard drops these functions without running them.
    exeBreakFunc();
    mSkillFuncList.clear();
    // A cast cut short keeps its run (and the run its targets, this monster among them) here.
    mFrameCbFunc = nullptr;
    if (auto display = std::move(mDisplay)) {
        mDisplay.reset();
        display->detach(pay);
    }
}

// Drops the monster without a death: no presentation, no break functions, and the registry is left
// to the caller. With all three flags set, a late die, remove or finish returns without effect on
// the emptied object.
void Monster::discard()
{
    mDeleted = true;
    finished_ = true;
    dying_ = true;
    mBoss.reset();
    mSkills.clear();
    mScheduleRecover.clear();
    mSkillSchedule = nullptr;
    mSkillFuncList.clear();
    mBreakFuncList.clear();
    mFrameCbFunc = nullptr;
    if (auto display = std::move(mDisplay)) {
        mDisplay.reset();
        display->detach(false);
    }
}

// True from the moment the monster flies off, is marked deleted or has lost its display; the HP is
// not asked.
bool Monster::getDieFlag() const { return !mDisplay || mDieFly || mDeleted; }
