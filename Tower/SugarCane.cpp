// The sugar cane: melee blows, a drum pulse that only spreads its statuses (family 2 also hurts),
// and a cast that lays its buffs on the hero itself. One of them changes its form for a while:
// changed, the trigger calls down a thunder cloud, blows double on slowed monsters, and after a
// family-1 cast every blow also bursts a ring around the hero.
#include "Block/BlockMng.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/RoadSkill.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "data/Tables.hpp"
#include "engine/Log.hpp"

namespace {

// Purely the picture of the ring burst; its damage and reach come from the normal skill in
// normalSkillAttack.
constexpr const char* kRing = "eff_sugarcane_ring";

// Two flags steer the attacks. changing_ swaps the trigger for the thunder cloud and lets family-2
// blows double on slowed targets; ring_ is set by a family-1 cast and has an effect only while
// changing_ is also true.
class SugarCane : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;

    bool getChanging() const override { return changing_; }

    // The flag is stored before the host is checked, so getChanging answers correctly even if
    // there is no hero to redraw. The picture follows separately and may be missing without
    // stopping the change.
    void setChanging(bool flag) override
    {
        changing_ = flag;
        auto h = host();
        if (!h)
            return;
        const std::string& id = h->getHostTowerID();
        if (flag) {
            // The first character of the ID is replaced by "B", so "T12" becomes "B12". The empty
            // case is split off because substr(1) on an empty string throws.
            const std::string key = id.empty() ? std::string() : "B" + id.substr(1);
            const auto* row = Global::TowerCsv.find(key);
            if (!row) {
                // The form has no picture yet: the hero fights changed in its own armature.
                if (!missingLogged_)
                    engine::logWarning("no changed form " + key + " for hero " + id);
                // Set on the first miss, so a hero that changes again and again logs the missing
                // row once.
                missingLogged_ = true;
                return;
            }
            h->changeArmature(*row, true);
            changedArmature_ = true;
            return;
        }
        // Played at the end of every change, also when the armature was never swapped.
        if (TowerSkill* active = h->getSkill())
            active->playAttackEffect(*h, 1);
        if (!changedArmature_)
            return;
        // Cleared before the old picture is restored, so a second setChanging(false) does not
        // rebuild the armature again.
        changedArmature_ = false;
        if (const auto* row = Global::TowerCsv.find(id))
            h->changeArmature(*row, false);
    }

    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        // The target point is just a condition here: without one there is no pulse, yet the pulse
        // itself is centred on the hero.
        if (!skill || !h->getTargetPt())
            return;
        // While changed, the cloud replaces the pulse for every family, and the trigger's own
        // statuses are not spread from here.
        if (changing_) {
            RoadSkill::summonThunder(skill->getAfterSkill(), h);
            return;
        }
        // 0 tells around() to deal no damage and hand the statuses to everyone in range.
        const double d = skill->getSkillFamily() == 2 ? h->getDamage(1, 2) : 0;
        around(*h, skill, d, 2, skill->getMonsterHitedEffect(), skill->getRange(), true);
    }

    // Needs no target, since the buffs go to the hero itself. Family 1 then arms the ring and
    // family 2 loads the trigger, if the hero has one.
    void skillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getSkill() : nullptr;
        if (!skill)
            return;
        // A "change" buff among them starts the changed form.
        Hero::buff(skill, *h, *h);
        h->stopSkill();
        if (skill->getSkillFamily() == 1) {
            ring_ = true;
        } else if (skill->getSkillFamily() == 2) {
            if (TowerSkill* trigger = h->getTriggerSkill()) {
                trigger->setTriggerCount(10);
                h->playTriggerSkillWeaponEffect();
            }
        }
    }

    // Family 2 strikes directly according to the kind of target and gives no statuses. Other
    // families go through towerAttackTarget, whose callbacks hand out the normal skill's buffs.
    // Both paths then reach the ring check.
    void normalSkillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getNormalSkill() : nullptr;
        if (!skill)
            return;
        const std::string& effect = skill->getMonsterHitedEffect();
        const int flag = h->getAttackFlag();
        if (skill->getSkillFamily() == 2) {
            if (flag == AttackFlagBlock) {
                if (BlockMng::attackBlock(h->getTarget().block, h->getDamage(1, 1), 1, effect, h.get()))
                    h->setTarget({});
            } else if (flag == AttackFlagArena) {
                if (auto u = Hero::targetUnit(*h)) {
                    const double rate = changing_ && TowerMng::judgeBuffExist(*u, "SlowByPercent") ? 2 : 1;
                    if (Hero::strike(*h, *u, effect, 1, rate, 1).died())
                        h->setTarget({});
                }
            } else if (auto m = h->getTargetObject().monster) {
                MonsterAttackOptions options;
                double rate = 1;
                // The blow gets one or the other: a rate of 2 with default options on a slowed
                // monster while changed, or rate 1 with critMode 3 in all other cases.
                if (changing_ && TowerMng::judgeBuffExist(*m, "SlowByPercent"))
                    rate = 2;
                else
                    options.critMode = 3;
                if (Hero::strike(*h, *m, effect, 1, rate, 1, options).died())
                    h->setTarget({});
            }
        } else {
            std::weak_ptr<TowerHost> weak = h;
            TowerMng::towerAttackTarget(
                *h, flag, h->getTarget(), h->getTargetPt(), 1, 1, effect, 1,
                [weak](int uuid, int) {
                    if (auto h = Hero::alive(weak))
                        Hero::buff(h->getNormalSkill(), *h, MonsterManager::getMonster(uuid));
                },
                {}, 1,
                [weak](TowerHost& unit, int) {
                    if (auto h = Hero::alive(weak))
                        Hero::buff(h->getNormalSkill(), *h, unit);
                });
        }
        if (!ring_ || !changing_)
            return;
        // The blow has just run other code, so the hero is asked for again; one no longer alive
        // bursts no ring.
        h = Hero::alive(weakHost());
        if (!h)
            return;
        Hero::flashSeen(*h, h->getWorldPosition(), kRing, static_cast<float>(h->getScaleFactor()));
        // A null skill is allowed because withBuffs is false and around() then never uses it. The
        // ring deals plain slot-1 damage, without the doubling for slowed targets.
        around(*h, nullptr, h->getDamage(1, 1), 1, "", skill->getRange(), false);
    }

private:
    // Damage (0: none) around the host within `range`; with `withBuffs` every survivor, or every one
    // in range when there is no damage, gets the skill's buffs.
    static void around(TowerHost& h, TowerSkill* skill, double damage, int slot, const std::string& effect,
                       double range, bool withBuffs)
    {
        if (h.getAttackFlag() == AttackFlagArena) {
            for (const auto& u : Hero::liveUnits(h)) {
                if (u->getPosition().distance(h.getPosition()) > range)
                    continue;
                // With damage 0 the test stops before hurt is called and the unit goes on to the
                // buffs. With damage, a killed unit is skipped.
                if (damage > 0 && Hero::hurt(h, *u, slot, damage, effect))
                    continue;
                if (withBuffs)
                    Hero::buff(skill, h, *u);
            }
            return;
        }
        TowerMng::MonsterCallback buffs;
        // The callback holds h by reference and skill as a raw pointer, so it must not be kept
        // beyond this call. Delayed strikes need a weak host, as in normalSkillAttack.
        if (withBuffs)
            buffs = [&h, skill](int uuid, int) { Hero::buff(skill, h, MonsterManager::getMonster(uuid)); };
        TowerMng::attackAllByPtWithDamage(h, h.getPosition(), damage, slot, effect, range, buffs);
    }

    bool changing_ = false;
    // Nothing in this class clears it, so a later change finds the ring still armed.
    bool ring_ = false;
    // Kept apart from changing_, because a hero without a changed picture is changed but has no
    // armature to restore.
    bool changedArmature_ = false;
    bool missingLogged_ = false;
};

}  // namespace

TowerCharacterPtr createSugarCaneTower(const TowerHostPtr& host) { return std::make_shared<SugarCane>(host); }
