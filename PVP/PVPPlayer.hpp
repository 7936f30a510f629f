// One arena unit: a lord (id "0") or a soldier of an army. It fights on its own 0.1 s tick, runs the
// hero behaviour of its type with itself as host, and takes hits and statuses as a monster would.
#pragma once
#include "PVP/PVPPresentation.hpp"
#include "Tower/TowerBuff.hpp"
#include "Tower/TowerHost.hpp"
#include "account/Fates.hpp"
#include "data/Tables.hpp"
#include "engine/Json.hpp"
#include "engine/Node.hpp"

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TowerDisplay;
class TowerSkill;
class TowerCharacter;
class PVPPlayer;
using PVPPlayerPtr = std::shared_ptr<PVPPlayer>;

class PVPPlayer final : public TowerHost, public FateUnit, public std::enable_shared_from_this<PVPPlayer> {
public:
    static constexpr int PLAYER = 1;
    static constexpr int ENEMY = 2;
    static constexpr float PLAYERSCALE = 1.f;
    static constexpr float ARMYSCALE = 0.5f;

    enum Status : int { WAIT = 1, MOVE = 2, ATTACK = 3, READY = 4, FIGHT = 5 };
    enum AttackKind : int { NONE = 0, NORMAL = 1, TRIGGER = 2, SKILL = 3 };

    // Army 1..5 of `side` at `position`, unit `id` ("0" the lord), shown for `audience`. Null, with
    // the reason in `error`, when the formation cannot field it (no hero or corps row, no corps band,
    // an unknown item).
    [[nodiscard]] static PVPPlayerPtr create(int army, engine::Vec2 position, int side, const std::string& id,
                                             std::string* error = nullptr,
                                             ArenaAudience audience = ArenaAudience::Player);
    PVPPlayer() = default;
    ~PVPPlayer() override;

    // Stats as creation and the statuses leave them.
    double maxHp = 0;
    double hp = 0;
    double pAttack = 0;
    double mAttack = 0;
    double pDefence = 0;
    double mDefence = 0;
    double crit = 0;            // chance 0..1
    double cd = 0;              // seconds between attacks
    double playSlow = 1;
    double energy = 0;
    double cooldown = 0;        // seconds since the last attack
    int status = WAIT;
    int attackKind = NONE;
    std::unique_ptr<TowerBuff> buff;

    // Identity and kit.
    int getArmyID() const { return army_; }
    const std::string& getID() const { return id_; }
    int getIdNumber() const { return idNumber_; }
    bool isLord() const { return idNumber_ == 0; }
    int getSide() const { return side_; }
    std::string getLordID() const;
    int getNumber() const { return army_; }
    bool judgeRole() const { return side_ == PLAYER; }
    const Global::TowerCsvRecord& getRow() const { return *row_; }
    double getAttackRange() const { return range_; }
    int getCorpsOrLordLevel() const { return level_; }
    TowerDisplay* getDisplay() const { return display_.get(); }
    engine::NodePtr getSprite() const { return node_; }
    engine::NodePtr getEnergyBar() const { return energyBar_; }

    // Fight (0.1 s tick).
    void beginFight();
    void endFight();
    void stopActions();
    // 2 in range, 1 walking, nothing when no opposing unit is left.
    std::optional<int> findOtherToFight();
    PVPPlayerPtr getTargetUnit() const;
    int getTargetArmyID() const { return targetArmy_; }
    int getTargetIdNumber() const { return targetId_; }
    // Forgets the target; the next tick searches anew.
    void dropTarget();
    void tick(float dt);
    bool isTicking() const { return ticking_; }
    void changeStatus(const std::string& name) override;
    bool isMoving() const override { return status == MOVE; }
    bool isReady() const { return status == READY; }
    bool isWaiting() const { return status == WAIT; }
    void setDiffFlag(bool flag);
    bool getDiffFlag() const { return diffFlag_; }
    void moveBy(float seconds, engine::Vec2 delta);
    engine::Vec2 getInitPt() const { return initPt_; }
    // Where the unit was built; a cast's saved point (getInitPt) never moves it.
    engine::Vec2 getStartPt() const { return startPt_; }
    // Out of the fight and back to where it was built: skill flag, cooldown, target and attack kind
    // reset and the tick stopped, it walks there, faces the other side in its idle pose and stands
    // READY; a lord then reports to the battle control (PVPControl::lordReady). Nothing calls it.
    void returnReady();

    // Damage and statuses. `critMode` as the monster code reads it: 1 critical at or below 20 % of
    // the maximum, 3 critical on a slowed unit; anything else rolls.
    TowerStrike beAttacked(TowerHost& attacker, const std::string& hitEffect, int slot, double rate, int hit) override;
    TowerStrike beAttacked(TowerHost& attacker, const std::string& hitEffect, int slot, double rate, int hit,
                           int critMode);
    bool beAttackByHurt(TowerHost& attacker, int slot, double damage, const std::string& hitEffect) override;
    // Fixed damage without an attacker (the hit queue, burns).
    bool beHurt(double damage, const std::string& hitEffect);
    void propertyChange(const std::string& prop, double value, double seconds, const std::string& tag,
                        const std::string& effect, double interval, const std::string& intervalEffect, int kind,
                        int stack) override;
    bool buffExist(const std::string& prop) const override;
    void stopMoving() override;
    void continueMoving() override;
    bool canMove() const;
    void moveBack(double distance) override;
    void moveup(double seconds, double height, bool flip) override;
    void bounce(double height) override;
    void fear(bool on);
    void fearContinue();
    void fearBack();
    void moveLeft();
    void moveRight();
    void Squash(bool on);
    void playEffect(const std::string& name);
    bool getIsBouncing() const { return inAir_; }
    bool getIsBurrowed() const { return false; }
    int getFlightType() const { return 0; }
    int getHideType() const { return 0; }
    int getSlowType() const { return 0; }
    size_t queuedHits() const { return hitQueue_.size(); }
    int getFearPhase() const { return fearPhase_; }
    void goToDie();
    void remove();
    bool isRemoved() const { return removed_; }

    // FateUnit and the stat changes of statuses.
    void increaseHpByPer(double p) override;
    void increasePAttByPer(double p) override { pAttack *= 1 + p; }
    void increaseMAttByPer(double p) override { mAttack *= 1 + p; }
    void increasePDefByPer(double p) override { pDefence *= 1 + p; }
    void increaseMDefByPer(double p) override { mDefence *= 1 + p; }
    void increaseSpeedByPer(double p) override;
    void increaseHitByPer(double) override {}
    void increaseCritByPer(double p) override { crit *= 1 + p; }
    std::array<int, 5> getFateData() const override { return {}; }
    std::string getFate(int index) const override;
    void decreasePAttByPer(double p) override { pAttack /= 1 + p; }
    void decreaseMAttByPer(double p) override { mAttack /= 1 + p; }
    void decreasePDefByPer(double p) override { pDefence /= 1 + p; }
    void decreaseMDefByPer(double p) override { mDefence /= 1 + p; }
    void decreaseSpeedByPer(double p) override;
    void decreaseHitByPer(double) override {}
    void decreaseCritByPer(double p) override { crit /= 1 + p; }
    void decreaseHpByPer(double p) override { maxHp /= 1 + p; }

    // TowerHost.
    int getType() const override { return row_->Type; }
    int getLevel() const override { return 3; }
    const Equip* getEquip(int slot) const override;
    const Equip* getMainHand() const { return getEquip(1); }
    // The half-cell of the field occupancy map the unit stands in (column, row), if any.
    std::optional<std::pair<int, int>> getNowInGrid() const { return nowInGrid_; }
    void setNowInGrid(std::optional<std::pair<int, int>> cell) { nowInGrid_ = cell; }
    const std::string& getModelID() const override { return row_->ModelID; }
    std::string getWeaponFile() const override { return "tower/" + row_->Prototype + "/equip.plist"; }
    std::shared_ptr<engine::Armature> createArmature(int level) const override;
    const std::string& getHostTowerID() const override { return row_->ID; }
    int getBuffType() const override { return 3; }
    double getScaleFactor() const override { return scale_; }
    std::shared_ptr<Grid> getGrid() const override { return nullptr; }
    TowerCharacter* getTower() override { return character_.get(); }
    TowerSkill* getNormalSkill() override { return normalSkill_.get(); }
    TowerSkill* getTriggerSkill() override { return triggerSkill_.get(); }
    TowerSkill* getSkill() override { return activeSkill_.get(); }
    const std::map<int, std::shared_ptr<Monster>>& getOtherPlayerData() const override;
    int getSellPrice() const override { return 0; }

    // Where it stands; its take-off point while in the air.
    engine::Vec2 getPosition() const override
    {
        if (inAir_)
            return airPt_;
        return node_ ? node_->getPosition() : initPt_;
    }
    void setPosition(engine::Vec2 point) override;
    engine::Vec2 getWorldPosition() const override { return getPosition(); }
    float getScaleX() const override;
    void setScaleX(float x) override;
    void judgeRotationFlag(std::optional<engine::Vec2> point) override;
    std::string judgeAnimationDirection(int mode) override;
    void correctArmature() override;
    int getRotationFlag() const override { return rotationFlag_; }
    void setRotationFlag(int flag) override { rotationFlag_ = flag; }
    engine::Vec2 getWayOut1(int slot) const override;
    engine::Vec2 getWayOut2(int slot) const override;
    engine::Vec2 getHeadEffectPoint() const override;
    engine::Vec2 getBottomEffectPoint() const override;

    int getAttackFlag() const override { return AttackFlagArena; }
    const TowerTarget& getTarget() const override;
    void setTarget(const TowerTarget&) override {}
    std::optional<engine::Vec2> getTargetPt() override;
    std::optional<engine::Vec2> getTargetWorldPosition() override { return getTargetPt(); }
    TowerTargetObject getTargetObject() const override { return {}; }
    std::optional<engine::Vec2> getTargetInitPt() const;
    double getTargetAngle() const override;
    bool judgeTargetExist(int skyOrGround) override;
    std::pair<bool, bool> findTargetForAttack() override { return {false, static_cast<bool>(getTargetUnit())}; }
    int getIsRanged(int slot) const override;

    double getDamage(int hit, int slot) const override;
    TowerAttack getAtt(int slot, int hit) const override;
    TowerAttackAttri getAttAttri(int, bool) const override { return {10000, crit}; }
    bool getCritFlag() const override { return critFlag_; }
    void setCritFlag(bool flag) override { critFlag_ = flag; }
    double getPlaySlow() const override { return playSlow; }
    double getPAtk() const { return pAttack; }
    double getMAtk() const { return mAttack; }
    double getAtk() const { return pAttack + mAttack; }
    double getPDef() const { return pDefence; }
    double getMDef() const { return mDefence; }
    double getCrit() const { return crit; }
    double getHp() const { return hp; }
    double getMaxHp() const { return maxHp; }

    int getSkillFLag() const override { return skillFlag_; }
    void setSkillFLag(int flag) override { skillFlag_ = flag; }
    int getIsSkilling() const override { return isSkilling_; }
    void setIsSkilling(int value) override { isSkilling_ = value; }
    bool getSustainSing() const override;
    void setSustainSing(bool flag) override;
    bool getUseSkillFlag() const override { return useSkillFlag_; }
    void stopSkill() override;
    void onCastComplete() override;
    void setAfterSkill(std::shared_ptr<engine::Node> effect) override;
    void increasePower(double amount) override;
    void playTowerSkillAnimation() override;

    const UnitPresentation& presentation() const override { return look_->common(); }
    void addChild(const engine::NodePtr& node, int layer, std::optional<int> z = std::nullopt,
                  std::optional<int> tag = std::nullopt, int side = 1) override;
    void removeEffectByTag(int tag, int side = 1) override;
    std::shared_ptr<engine::Armature> getArmature() const override;
    void setMovementEventCallFunc(engine::ArmatureAnimation::MovementHandler handler) override;
    void setFrameEventCallFunc(engine::ArmatureAnimation::FrameHandler handler) override;
    void playBoneEffect(const std::string& bone, const std::string& effect) override;
    void addParticle(const std::string& file, const std::string& bone) override;
    void changeArmature(const Global::TowerCsvRecord& row, bool bare) override;
    void playNormalSkillAnimation() override;
    void playTriggerSkillAnimation() override;
    void playTriggerSkillWeaponEffect() override;
    void endTriggerSkillWeaponEffect() override;
    void stopAnimation() override;
    void resetColor() override;
    void playHoldAnimation() override;
    void reCreateArmature() override;
    // The display's death animation has ended.
    void disappear(engine::Vec2 point) override;
    engine::NodePtr getTowerSprite() const override { return nullptr; }
    void feverPlayScale(float scale) override;

    void propChange(const std::string& id, const std::string& prop, double value, double seconds, int stack,
                    const std::string& effect, const std::string& backEffect) override;
    void disperseDebuff(const std::string& effect) override;
    bool getChanging() const override { return false; }
    void setChanging(bool) override {}
    const TowerBuff* getBuffHolder() const override { return buff.get(); }
    bool getDieFlag() const override { return dead_; }
    std::vector<TowerHostPtr> getOtherPlayerUnits() const override;
    void visitOtherPlayerUnits(UnitVisit visit) const override;
    std::vector<TowerHostPtr> getMyPlayerData() const override;
    engine::Rect getRect() const override;
    engine::Vec2 getRandomPosition() const;

private:
    // Calls `visit` with each live enemy, lord-first armies in key order for a lord, the aimed army
    // for a soldier, until it answers false.
    template <class F> void walkOpponents(F&& visit) const;
    friend class PVPPlayerTestAccess;
    bool build(std::string* error);
    void buildPresentation();
    TowerSkill* skillOf(int slot) const;
    void startTick();
    void stopTick();
    // Search for a new target from the aimed army and its fallback row; false when none is left.
    bool searchTarget();
    PVPPlayer* nearestIn(int army) const;
    // The live target, or null; valid until the registry next loses a unit.
    PVPPlayer* targetBody() const;
    // Walks straight to `point`; there `arrived` runs, or without one it stands READY.
    void walkTo(engine::Vec2 point, void (*arrived)(PVPPlayer&) = nullptr);
    // Faces the opposing side as it stood when built.
    void faceOpposingSide();
    void approach();
    void sideStep();
    void attackStep();
    void cast();
    void death(const std::string& hitEffect, bool fixed);
    bool takeFixedHurt(double damage, const std::string& hitEffect, TowerHost* attacker);
    TowerBuffHooks buffHooks();
    void dropAfterSkill();

    int army_ = 1;
    int side_ = PLAYER;
    std::string id_ = "0";
    int idNumber_ = 0;
    int level_ = 1;
    float scale_ = 1;
    const engine::Json* entry_ = nullptr;
    std::shared_ptr<const Global::TowerCsvRecord> row_;
    std::array<std::shared_ptr<Equip>, 3> equips_;
    std::shared_ptr<TowerSkill> normalSkill_, triggerSkill_, activeSkill_;
    std::unique_ptr<PVPPresentation> look_;
    std::shared_ptr<TowerDisplay> display_;
    std::shared_ptr<TowerCharacter> character_;
    engine::NodePtr node_;
    engine::NodePtr front_;
    engine::NodePtr back_;
    engine::NodePtr energyBar_;
    double range_ = 0;
    int rotationFlag_ = 9;
    int skillFlag_ = 0;
    int isSkilling_ = 0;
    bool critFlag_ = false;
    bool useSkillFlag_ = false;
    bool sustain_ = false;
    bool stoppingSkill_ = false;
    std::shared_ptr<engine::Node> afterSkill_;
    int targetArmy_ = 0;
    int targetId_ = -1;           // -1 none
    mutable TowerTarget targetCache_;
    mutable const PVPPlayer* targetCacheOf_ = nullptr;   // the unit targetCache_ holds
    std::optional<engine::Vec2> targetPt_;
    engine::Vec2 initPt_;
    engine::Vec2 startPt_;
    bool diffFlag_ = false;
    uint64_t diffTimer_ = 0;      // the scheduler entry that lowers diffFlag_, 0 when none waits
    bool ticking_ = false;
    bool dead_ = false;
    bool busy_ = false;
    bool removed_ = false;
    bool inAir_ = false;
    engine::Vec2 airPt_;
    int fearPhase_ = 0;
    std::optional<std::pair<int, int>> nowInGrid_;
    bool fateShare_ = false;
    static constexpr int kScaleTag = 7101;
    // A walk at a point, or a frightened flight to the edge: one at a time.
    static constexpr int kWalkTag = 7102;
    std::deque<double> hitQueue_;
};
