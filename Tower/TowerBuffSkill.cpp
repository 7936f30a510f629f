/*
 * Turns rows of the tower-buff table into statuses, pushes and buffs on a BuffTarget. A row passes
 * the gates in applyRow() and then goes by its Type to stat(), control() or friendly(), which
 * speak to the target only through its virtual methods. HostTarget and MonsterTarget forward those
 * calls and leave empty the ones their side does not take. A list can be applied directly with
 * buffSkill(), or filtered once by unitRows() and replayed by buffRows(); both ways end in
 * applyRow(). The filter is a hand-kept copy of what the flag switches do for a unit, so the two
 * must change together.
 */
#include "Tower/TowerBuffSkill.hpp"

#include "Monster/BossBehaviour.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/Restrain.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerHost.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "battle/BulletLayer.hpp"
#include "engine/Actions.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace TowerBuffSkill {

namespace {

// The distance a flag 18 push gets when its chance comes up, in place of the row's Number times
// the cell width.
constexpr double kHomePush = 999999;

// Type 1 rows: each flag names one property, laid with the row's Number as its value. A flag
// without a case returns before anything on the target is touched.
void stat(const Global::TowerBuffRecord& row, int skillType, TowerHost& source, BuffTarget& target)
{
    const std::string& id = row.ID;
    const int stack = row.Superposition;
    auto send = [&](const std::string& prop, double value, double seconds, double interval = 0,
                    const std::string& intervalEffect = "") {
        target.propertyChange(prop, value, seconds, id, row.SustainEffect, interval, intervalEffect, skillType, stack);
    };
    // Only skill type 1 earns extra slow time, and only flags 2 and 7 use it below: a Time of 3
    // with a bonus of 0.5 gives 3.5 seconds, while a defence change with the same Time stays at 3.
    const double slowBonus = skillType == 1 ? Restrain::getSlowTime(source.getType(), target.getSlowType()) : 0;
    const char* prop = nullptr;
    switch (row.Flag) {
    case 1:
        // The burn's value is worked out once, as the row lands: a damage of 50 and a Number of
        // 0.2 pass 10. Returning here also skips clearBuff(), so a burn already running is not
        // ended by this row.
        send("Burn", source.getDamage(1, skillType) * row.Number, row.Time, 1, row.TriggerEffect);
        return;
    case 2: prop = "SlowByPercentNoColor"; break;
    case 3: prop = "PDefence"; break;
    case 4: prop = "MDefence"; break;
    case 6: prop = "AntiCritLv"; break;
    case 7: prop = "SlowByPercent"; break;
    case 8: prop = "HitAddPower"; break;
    case 9: prop = "Squash"; break;
    default: return;
    }
    // A new slow or defence change replaces a running one instead of adding to it.
    target.clearBuff(prop);
    const bool slow = row.Flag == 2 || row.Flag == 7;
    send(prop, row.Number, row.Time + (slow ? slowBonus : 0));
}

// Shared first half of the four morphs. Ending whichever morph runs keeps a monster to one at a
// time; on a HostTarget clearBuff() is empty, so there an earlier morph runs on.
void morphSides(const Global::TowerBuffRecord& row, int skillType, BuffTarget& target)
{
    for (const char* p : {"Morph", "MorphCrit", "MorphBoom", "SavingPot"})
        target.clearBuff(p);
    // The property is joined to the row's ID because all three statuses come from one row: ID "12"
    // gives the tags "12PDefence", "12MDefence" and "12SlowByPercentNoColor", which differ from
    // each other and from the morph's own.
    for (const char* p : {"PDefence", "MDefence", "SlowByPercentNoColor"})
        target.propertyChange(p, -0.99, row.Time, row.ID + p, "", 0, "", skillType, 0);
}

// Type 2 rows: statuses, clearings, pushes and tosses. Several flags override table fields with
// fixed values, so a column filled in for a row is not necessarily read.
void control(const Global::TowerBuffRecord& row, int skillType, TowerHost& source, BuffTarget& target)
{
    const std::string& id = row.ID;
    auto status = [&](const std::string& prop, double value, double seconds, double interval,
                      const std::string& intervalEffect, int stack) {
        target.propertyChange(prop, value, seconds, id, row.SustainEffect, interval, intervalEffect, skillType, stack);
    };
    // The table gives distances in cells: with a cell 80 wide, a Number of 1.5 pushes by 120.
    const double cell = Global::gridWidth;
    auto push = [&](double distance) { target.moveBack(distance); };
    auto morph = [&](const std::string& prop, double value, const std::string& effect) {
        // The sides must go first: morphSides() clears every morph property, so run afterwards it
        // would end the morph just laid.
        morphSides(row, skillType, target);
        target.propertyChange(prop, value, row.Time, id + prop, effect, 0, "", skillType, 0);
    };
    switch (row.Flag) {
    case 1: status("Freeze", -1, row.Time, 1, row.TriggerEffect, row.Superposition); break;
    case 2: status("Dizzy", -1, row.Time, 1, row.TriggerEffect, row.Superposition); break;
    case 3: status("Move", -1, row.Time, 1, row.TriggerEffect, row.Superposition); break;
    case 4: status("NoSkill", -1, row.Time, 1, row.TriggerEffect, row.Superposition); break;
    case 5: target.clearBuff("Hide"); break;
    // Length, tag and kind are fixed here; the row's Time and Number and the caller's skill type
    // play no part.
    case 6: target.propertyChange("BurrowAttack", -1, 0.15, "clearBurrow", row.SustainEffect, 1, "", 2, 0); break;
    case 7: target.clearAllBuff(); break;
    // The height is fixed at two and a half cells, whatever the row's Number says.
    case 8: target.bounce(2.5 * cell, skillType); break;
    case 9: status("Fear", 40, row.Time, 1, row.TriggerEffect, row.Superposition); break;
    case 10: push(row.Number * cell); break;
    case 11: morph("Morph", -1, ""); break;
    case 12: morph("MorphCrit", -1, ""); break;
    case 13: status("Rope", row.Number, row.Time, 0, "", 0); break;
    case 14: {
        morphSides(row, skillType, target);
        // Asked once, so the status and the delayed blast carry the same damage even if the
        // source's stats change meanwhile.
        const double damage = source.getDamage(1, skillType);
        const double radius = row.Number * cell;
        // For this property the interval slot carries the blast radius and the interval effect
        // names the blast's effect. The same Time goes to delayBoom(), so status and blast are set
        // to the same length.
        target.propertyChange("MorphBoom", damage, row.Time, id + "MorphBoom", row.SustainEffect, radius,
                              row.TriggerEffect, skillType, 0);
        target.delayBoom(source, row.Time, damage, radius, row.TriggerEffect, skillType);
        break;
    }
    case 15: morph("SavingPot", row.Number, row.SustainEffect); break;
    case 16: status("NoSkillInfect", row.Number * cell, row.Time, 0, "", 0); break;
    case 17:
        // Only a slow under this very property counts; one laid as SlowByPercentNoColor, by flag 2
        // or by a morph, does not open the way to the freeze. The slow must already be on the
        // target, so the order of a skill's list matters.
        if (target.buffExist("SlowByPercent"))
            status("Freeze", -1, row.Time, 0, "", 0);
        break;
    case 18: {
        // The chance picks the long push here, not whether it lands.
        const bool home = row.Percent != 0 && engine::Random::nextReal() <= row.Percent;
        push(home ? kHomePush : row.Number * cell);
        break;
    }
    case 19:
        if (target.buffExist("NoSkill") || target.buffExist("NoSkillInfect"))
            status("Fear", 40, row.Time, 1, row.TriggerEffect, row.Superposition);
        break;
    default: break;
    }
}

// Type 3 rows: buffs for towers and arena units, keyed by the row's ID. Flags 7 and 8 act at once
// and read no Time; flag 10 passes neither the row's stack nor its effect.
void friendly(const Global::TowerBuffRecord& row, BuffTarget& target)
{
    auto buff = [&](const char* prop, double value, int stack, const std::string& effect) {
        target.propChange(row.ID, prop, value, row.Time, stack, effect, "");
    };
    switch (row.Flag) {
    case 1: buff("pAtt", row.Number, row.Superposition, row.SustainEffect); break;
    case 2: buff("mAtt", row.Number, row.Superposition, row.SustainEffect); break;
    case 3: buff("speed", row.Number, row.Superposition, row.SustainEffect); break;
    case 4: buff("range", row.Number, row.Superposition, row.SustainEffect); break;
    case 5: buff("crit", row.Number, row.Superposition, row.SustainEffect); break;
    case 6: buff("hit", row.Number, row.Superposition, row.SustainEffect); break;
    case 7: target.disperseDebuff(row.SustainEffect); break;
    case 8: target.recoverPower(row.SustainEffect, row.Number); break;
    case 9: buff("immunity", 0, row.Superposition, row.SustainEffect); break;
    case 10: buff("big", 0, 0, ""); break;
    case 11: buff("change", 0, row.Superposition, row.SustainEffect); break;
    default: break;
    }
}

void logMissing(const std::string& buffID) { engine::logError("buffID:" + buffID + "|"); }

// The gates run from fixed refusals to the chance, so a refused row draws no random number. The
// row must not be null; callers deal with a missing id themselves.
void applyRow(const Global::TowerBuffRecord* row, int skillType, TowerHost& source, BuffTarget& target)
{
    // Target 2 leaves the source itself out. A monster answers false to isUnit(), so this never
    // refuses one.
    if (row->Target == 2 && target.isUnit(source))
        return;
    const int kind = target.getBuffType();
    if (kind == 1) {
        if (row->Type == 3)
            return;
        // Bosses take rows from skill type 3 alone; the caller's skill type decides, not the row's
        // Type.
        if (target.getKind() == "Boss" && skillType != 3)
            return;
    } else if (kind == 2 && row->Type != 3) {
        return;
    }
    if (kind != 3 && target.getArmorType() == 5)
        return;
    // Flag 18 makes its own draw in control(). Drawing here as well would turn a Percent of 0.2
    // into a 0.04 chance of the long push and lose the short push on most tries.
    const bool longPush = row->Type == 2 && row->Flag == 18;
    // A Percent of 0 means no chance is rolled and the row lands. With 0.3, a draw of 0.25 lands
    // and one of 0.31 does not.
    if (!longPush && row->Percent != 0 && engine::Random::nextReal() > row->Percent)
        return;
    switch (row->Type) {
    case 1: stat(*row, skillType, source, target); break;
    case 2: control(*row, skillType, source, target); break;
    case 3:
        if (kind != 1)
            friendly(*row, target);
        break;
    default: break;
    }
}

// Mirrors create() for a HostTarget of buff type 3: the flags stat(), control() and friendly() act
// on, less the clearing ones; only a chance draws. A missing row is logged, so it counts.
bool rowReachesUnit(const Global::TowerBuffRecord* row)
{
    // A row with a chance is kept even if its flag does nothing, since applying it still takes a
    // number from the generator and dropping it would change the number of draws.
    if (!row || row->Percent != 0)
        return true;
    const int flag = row->Flag;
    switch (row->Type) {
    // Flag 5 has no case in stat(). In control(), flags 5 and 7 only clear, which a HostTarget
    // ignores. A flag added to one of those switches must be let through here too, or unitRows()
    // will drop its rows.
    case 1: return flag >= 1 && flag <= 9 && flag != 5;
    case 2: return flag >= 1 && flag <= 19 && flag != 5 && flag != 7;
    case 3: return flag >= 1 && flag <= 11;
    default: return false;
    }
}

}  // namespace

void create(const std::string& buffID, int skillType, TowerHost& source, BuffTarget& target)
{
    const auto* row = Global::TowerBuff.find(buffID);
    if (!row) {
        logMissing(buffID);
        return;
    }
    applyRow(row, skillType, source, target);
}

int HostTarget::getBuffType() const { return host_.getBuffType(); }

// The stack count reaches the host here, while MonsterTarget drops it.
void HostTarget::propertyChange(const std::string& prop, double value, double seconds, const std::string& tag,
                                const std::string& effect, double interval, const std::string& intervalEffect,
                                int kind, int stack)
{
    host_.propertyChange(prop, value, seconds, tag, effect, interval, intervalEffect, kind, stack);
}

void HostTarget::propChange(const std::string& id, const std::string& prop, double value, double seconds, int stack,
                            const std::string& effect, const std::string& backEffect)
{
    host_.propChange(id, prop, value, seconds, stack, effect, backEffect);
}

void HostTarget::disperseDebuff(const std::string& effect) { host_.disperseDebuff(effect); }

void HostTarget::recoverPower(const std::string& effect, double amount) { Global::recoverPower(host_, effect, amount); }

bool HostTarget::buffExist(const std::string& prop) const { return host_.buffExist(prop); }

void HostTarget::moveBack(double distance) { host_.moveBack(distance); }

void HostTarget::bounce(double height, int) { host_.bounce(height); }

std::string MonsterTarget::getKind() const { return monster_->getType(); }

int MonsterTarget::getArmorType() const { return monster_->getArmorType(); }

int MonsterTarget::getSlowType() const { return monster_->getSlowType(); }

void MonsterTarget::propertyChange(const std::string& prop, double value, double seconds, const std::string& tag,
                                   const std::string& effect, double interval, const std::string& intervalEffect,
                                   int kind, int)
{
    monster_->propertyChange(prop, value, seconds, tag, effect, interval, intervalEffect, kind);
}

void MonsterTarget::clearBuff(const std::string& prop) { MonsterBuff::clearBuff(*monster_, prop); }

void MonsterTarget::clearAllBuff() { monster_->clearBuff(); }

bool MonsterTarget::buffExist(const std::string& prop) const { return MonsterBuff::isExistBuff(*monster_, prop); }

void MonsterTarget::moveBack(double distance) { BossBehaviour::knockBack(*monster_, distance); }

void MonsterTarget::bounce(double height, int skillType) { monster_->bounce(static_cast<float>(height), skillType); }

// The wait is an action on an empty node added to the bullet layer. Without that layer there is
// nothing to carry the wait, so no blast is set.
void MonsterTarget::delayBoom(TowerHost& source, double seconds, double damage, double radius,
                              const std::string& effect, int skillType)
{
    if (!BulletLayer::mInstance)
        return;
    const engine::Vec2 at = monster_->getDisplayPosition();
    std::weak_ptr<Monster> weak = monster_;
    // The source may be sold before the blast: it is looked up again then, and the kill is
    // credited by its id either way.
    const TowerHost* sourceAddress = &source;
    // Copied now because the source may be gone by then: the address above is only compared, never
    // read through.
    const std::string sourceID = source.getHostTowerID();
    auto holder = engine::Node::create();
    BulletLayer::addChild(holder, BulletLayer::kTagContainer);
    // The node holds the action and the action holds the closure, so a strong pointer captured
    // there would make the node own itself.
    std::weak_ptr<engine::Node> weakHolder = holder;
    auto blast = [weak, weakHolder, at, sourceAddress, sourceID, damage, radius, effect, skillType] {
        // Holds the node until the closure ends, as the last step removes it from its parent while
        // its own action is still running. A dead monster skips the blast but not this removal.
        const auto keep = weakHolder.lock();
        const auto m = weak.lock();
        if (m && m->isAlive()) {
            if (BulletLayer::mInstance && Global::hasEffect(effect))
                (void)Global::createCCSEffectWithPoint(
                    BulletLayer::mInstance, {at.x + Global::diffX, at.y + Global::diffY}, effect, {},
                    [](engine::Armature& a, engine::MovementEventType type, const std::string&) {
                        if (type != engine::MovementEventType::Complete)
                            return;
                        auto self = a.shared_from_this();
                        BulletLayer::removeChild(self);
                    });
            // Lowered before the hits go out, so whatever runs during them no longer sees a blast
            // pending on this monster.
            m->mDelayBoom = false;
            MonsterAttacker attacker{nullptr, sourceID};
            // If the source is no longer listed, the attacker's tower stays null and the id alone
            // names it.
            for (auto n = TowerMng::towers.first(); n; n = n->mNext)
                if (n->mValue.get() == sourceAddress)
                    attacker.tower = n->mValue.get();
            // Walks a copy, because a hit can kill and so may change the manager's map under the
            // loop. The checks inside then pass over monsters that an earlier hit has finished.
            for (const auto& [uuid, other] : std::map<int, MonsterPtr>(MonsterManager::mAllMonsters)) {
                if (other->mDeleted || other->mHp <= 0 || !other->mDisplay)
                    continue;
                const auto p = other->getDisplayPosition();
                // The rim counts and damage does not fall off: with a radius of 160, a monster 96
                // across and 128 up is exactly 160 away and takes the full damage. The morphed
                // monster is struck as well if it is still in reach.
                if (std::hypot(p.x - at.x, p.y - at.y) <= radius)
                    (void)other->beAttackByHurt(attacker, skillType, damage);
            }
        }
        if (keep)
            BulletLayer::removeChild(keep);
    };
    holder->runAction(engine::Sequence::create(
        {engine::DelayTime::create(static_cast<float>(seconds)), engine::CallFunc::create(std::move(blast))}));
}

// Each id passes the gates and makes its own draw, so one refused row does not stop those after
// it.
void buffSkill(const TowerSkill& skill, TowerHost& source, BuffTarget& target)
{
    for (const auto& id : skill.getBuffList())
        create(id, skill.getSkillType(), source, target);
}

bool reachesUnit(const std::string& buffID) { return rowReachesUnit(Global::TowerBuff.find(buffID)); }

UnitRows unitRows(const TowerSkill& skill)
{
    UnitRows rows;
    // share() hands out an owning pointer, so the list keeps its records itself. A missing id
    // gives a null row, which rowReachesUnit() lets through.
    for (const auto& id : skill.getBuffList())
        if (auto row = Global::TowerBuff.share(id); rowReachesUnit(row.get()))
            rows.push_back({id, std::move(row)});
    return rows;
}

void buffRows(const UnitRows& rows, int skillType, TowerHost& source, BuffTarget& target)
{
    for (const auto& r : rows) {
        // A null row stands for an id the table lacked; it is logged on each application, just as
        // create() would.
        if (r.row)
            applyRow(r.row.get(), skillType, source, target);
        else
            logMissing(r.id);
    }
}

bool strikesNoOne(const UnitRows& rows)
{
    // The row's chance is not weighed: a dispersal that might land already makes this false. An
    // empty list gives true.
    return std::none_of(rows.begin(), rows.end(),
                        [](const UnitRow& r) { return r.row && r.row->Type == 3 && r.row->Flag == 7; });
}

void buffSkill(const TowerSkill& skill, TowerHost& source, const std::shared_ptr<Monster>& monster)
{
    if (!monster || !skill.getHaveBuff())
        return;
    // The target may live on the stack: delayBoom() captures the monster weakly and not this
    // wrapper, so a pending blast does not need it.
    MonsterTarget target(monster);
    buffSkill(skill, source, target);
}

}  // namespace TowerBuffSkill
