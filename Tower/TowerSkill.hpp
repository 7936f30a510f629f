// One tower-skill row for one fighting unit: its ranges in pixels, damage scaling, trigger count,
// the active skill's animation loops, its attack effect, splash and buff list.
#pragma once
#include "Tower/TowerHost.hpp"
#include "battle/BattlePtrs.hpp"
#include "data/Tables.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TowerSkill;
class BuffTarget;
using TowerSkillPtr = std::shared_ptr<TowerSkill>;

// The slot code of a skill (its row's SkillType column).
enum SkillType : int {
    SkillTypeNormal = 1,    // main hand
    SkillTypeTrigger = 2,   // off hand
    SkillTypeActive = 3,    // helmet
};

class TowerSkill {
public:
    // The skill over the row of tower skill `id`; nothing (logged) for an id the table lacks.
    [[nodiscard]] static TowerSkillPtr createSkill(std::string_view id);
    explicit TowerSkill(std::shared_ptr<const Global::TowerSkillCsvRecord> row);

    // Fixed damage of a strike: P x PDamage + M x MDamage, shared 0.6 / 0.4 between the two strikes
    // only when the off-hand weapon strikes too (`doubleFlag`).
    [[nodiscard]] double getDamage(bool doubleFlag, int hit, double P, double M) const;
    // Attack values for a rolled hit: the second strike is always 0.4, the first 0.6 with the double
    // flag.
    [[nodiscard]] TowerAttack getAtt(bool doubleFlag, int hit, double P, double M) const;

    void increaseTriggerCount() { ++triggerCount_; }
    void setTriggerCount(int n) { triggerCount_ = n; }
    int getTriggerCount() const { return triggerCount_; }
    // The ordinary trigger test: never for a skill aimed at towers.
    [[nodiscard]] bool judgeCanTrigger() const;
    [[nodiscard]] bool canPlayTriggerSkill() const { return triggerCount_ >= row_->TriggerTimes; }
    // Starts the trigger animation and feeds the fever.
    void triggerSkillJudge(TowerHost& host) const;
    // At the trigger strike: the ready glow goes off and the count starts again.
    void beginTriggerSkill(TowerHost& host);

    void setNowLoops(int n) { loops_ = n; }
    int getNowLoops() const { return loops_; }
    // The next step of the active skill: at the cast and each time its animation completes.
    void skillAttack(TowerHost& host);

    double getRange() const { return range_; }
    double getDamageRange() const { return damageRange_; }
    double getSputteringRange() const { return sputteringRange_; }
    double getBlindRange() const { return blindRange_; }
    // range = (range + add) x factor; the other ranges stay.
    void correctRange(double add, double factor) { range_ = (range_ + add) * factor; }

    // Plays the skill's attack effect on the host when `moment` is its PlayTime (1 the animation's
    // start, 2 the strike).
    void playAttackEffect(TowerHost& host, int moment) const;
    // Splash damage on the host's enemies around `point` (SpecialEffect 1 only); `excluded` is the
    // monster struck directly.
    void judgeAttackSputteringWithOutTarget(engine::Vec2 point, double damage, TowerHost& host,
                                            int excludedUUID) const;

    // Splash on obstacles around the map point (SpecialEffect 1 only): the hit effect plays there,
    // `block` takes the full damage and every other obstacle in the splash range its share.
    void suptteringBlockWithTarget(engine::Vec2 point, double damage, TowerHost& host, const BlockPtr& block,
                                   float scale) const;
    // Applies every buff id of the row from `source` to `target`, in list order.
    void buffSkill(TowerHost& source, BuffTarget& target) const;
    // The skill's name in the player's language.
    [[nodiscard]] std::string getSkillName() const;
    // The attack effect at a point of the projectile layer; it goes when it ends.
    void playEffectOnPoint(engine::Vec2 point) const;

    // The buff ids, in order (each followed by ";" in the row).
    const std::vector<std::string>& getBuffList() const { return buffs_; }
    bool getHaveBuff() const { return !buffs_.empty(); }
    std::string getBuffData(size_t i) const { return i < buffs_.size() ? buffs_[i] : std::string(); }

    const Global::TowerSkillCsvRecord& getCsv() const { return *row_; }
    int getSkillType() const { return row_->SkillType; }
    int getSkillFamily() const { return row_->SkillFamily; }
    double getCD() const { return row_->CD; }
    double getCostNumber() const { return row_->CostNumber; }
    double getVimbleEnergy() const { return row_->VimbleEnergy; }
    int getTowerIsIn() const { return row_->TowerIsIn; }
    int getObjectIsIn() const { return row_->ObjectIsIn; }
    int getIsSkyOrGround() const { return row_->IsSkyOrGround; }
    double getAttribute() const { return row_->Attribute; }
    int getCasting() const { return row_->Casting; }
    int getChangeTarget() const { return row_->ChangeTarget; }
    int getAttackAnimationLoops() const { return row_->AttackAnimationLoops; }
    const std::string& getAttackAnimation() const { return row_->AttackAnimation; }
    int getAttackAnimationUpAndDown() const { return row_->AttackAnimationUpAndDown; }
    const std::string& getCallBack1() const { return row_->FrameEvent1; }
    const std::string& getCallBack2() const { return row_->FrameEvent2; }
    const std::string& getWeaponEffName() const { return row_->WeaponEffName; }
    const std::string& getWayOut1() const { return row_->WayOut1; }
    const std::string& getWayOut2() const { return row_->WayOut2; }
    const std::string& getSkillFile() const { return row_->SkillFile; }
    const std::string& getAfterSkill() const { return row_->AfterSkill; }
    double getChainNumber() const { return row_->ChainNumber; }
    double getDamageContinue() const { return row_->DamageContinue; }
    const std::string& getBulletEffect() const { return row_->BulletEffect; }
    double getBulletSpeed() const { return row_->BulletSpeed; }
    double getMonsterHitDamage() const { return row_->MonsterHitDamage; }
    const std::string& getMonsterHitedEffect() const { return row_->MonsterHitedEffect; }
    const std::string& getMonsterStatusChangeEffect() const { return row_->MonsterStatusChangeEffect; }
    const std::string& getSkillEffectChange() const { return row_->SkillEffectChange; }
    const std::string& getAttackEffect() const { return row_->AttackEffect; }
    const std::string& getSpecialHitedEffect() const { return row_->SpecialHitedEffect; }
    double getSputteringDamage() const { return row_->SputteringDamage; }
    int getSpecialEffect() const { return row_->SpecialEffect; }
    int getSkillTarget() const { return row_->SkillTarget; }
    int getSkillAdsorption() const { return row_->SkillAdsorption; }
    // The damage-type bonus of trigger and active hits never applies.
    int getDamageType() const { return 0; }
    double getDamageUpRate() const { return 0; }

private:
    std::shared_ptr<const Global::TowerSkillCsvRecord> row_;
    double range_ = 0;
    double damageRange_ = 0;
    double sputteringRange_ = 0;
    double blindRange_ = 0;
    int loops_ = 0;
    int triggerCount_ = 0;
    std::vector<std::string> buffs_;
};
