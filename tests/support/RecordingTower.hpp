// A tower that answers the monster code's questions with set values and records what it is told.
#pragma once
#include "Tower/TowerHost.hpp"
#include "engine/Armature.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Stands where monster code expects a tower, with no combat rules of its own. Queries answer from
// the public fields or with fixed neutral values, and most actions only append their name to
// calls. Strikes, status changes and power gains go to their own lists instead, so a test looking
// for those must not search calls. Plain setters write the field their getter reads, so a value
// set by the code under test is seen by its next query.
class RecordingTower : public TowerHost {
public:
    // Hands out shared ownership from the start, as the game's own objects are passed around by
    // shared pointer.
    [[nodiscard]] static std::shared_ptr<RecordingTower> create() { return std::make_shared<RecordingTower>(); }

    // What it answers.
    int type = 1;
    int level = 1;
    std::string towerID = "T0101";
    std::string modelID = "Tower";
    // Returned for every slot and hit, as getAtt ignores both arguments; a test that needs
    // different values per hit has to change this between calls.
    TowerAttack att{100, 0};
    // Likewise the same for every slot, and for flying and ground targets alike.
    TowerAttackAttri attri{10000, 0};
    // Serves as both the local and the world position, so the two coincide and no node transform
    // enters a test's distances.
    engine::Vec2 position;
    float scaleX = 1;
    // Handed out by reference through getOtherPlayerData, so monsters added or removed here are
    // seen at once, and erasing one while the code under test walks the map would break that walk.
    std::map<int, std::shared_ptr<Monster>> monsters;
    // Read back by getTarget only. The other target queries keep their fixed answers whatever is
    // stored here.
    TowerTarget target;
    bool critFlag = false;
    int skillFlag = 0;
    int isSkilling = 0;
    bool sustainSing = false;
    bool changing = false;
    // Standing in for an arena unit: the armature it builds (none when empty), the node layer-1
    // children go onto, whether it walks, and how it takes strikes.
    std::string armatureName;
    // Used by addChild alone; getTowerSprite returns null even when this is set.
    engine::NodePtr sprite;
    bool moving = false;
    // The answer to every beAttacked call, independent of attacker, rate and hit, so the test
    // decides the outcome of a strike beforehand.
    TowerStrike strikeAnswer;
    bool killedByHurt = false;

    // What it was told.
    double power = 0;
    // Keeps the gains apart while power holds their sum: gains of 5 and then 10 leave power at 15
    // and this list at {5, 10}.
    std::vector<double> powerGains;
    int disappearCount = 0;
    std::vector<std::string> statuses;              // what changeStatus was given
    // One entry per strike from either beAttacked or beAttackByHurt. The fields that do not apply
    // to the path taken stay 0: amount for an ordinary strike, hit and rate for fixed damage.
    struct Struck {
        // A plain pointer that does not keep the attacker alive: comparing it with a known tower
        // is its use, and it must not be followed once that tower is gone.
        const TowerHost* attacker = nullptr;
        int slot = 0;
        int hit = 0;        // 0 for fixed damage
        double amount = 0;  // the fixed damage
        double rate = 0;
        std::string hitEffect;
    };
    std::vector<Struck> struck;
    // Mutable because const queries such as getAtt and buffExist log themselves too. Entries are
    // in call order, so a test can check sequence as well as presence.
    mutable std::vector<std::string> calls;
    struct Child {
        engine::NodePtr node;
        int layer = 0;
        // An absent z or tag stays absent here, so a test can tell it from an explicit 0.
        std::optional<int> z;
        std::optional<int> tag;
        int side = 1;
    };
    std::vector<Child> children;                    // what addChild was given
    // Only the request is noted; the matching entry in children stays, so that list shows
    // everything ever added, not what is still attached.
    std::vector<std::pair<int, int>> removedTags;   // (tag, side) of removeEffectByTag

    int getType() const override { return type; }
    int getLevel() const override { return level; }
    // No slot holds equipment, so callers take their path for a bare tower.
    const Equip* getEquip(int slot) const override { (void)slot; return nullptr; }
    const std::string& getModelID() const override { return modelID; }
    std::string getWeaponFile() const override { return {}; }
    std::shared_ptr<engine::Armature> createArmature(int level) const override
    {
        (void)level;
        // Builds a new armature on each call and keeps no reference to it, which is why
        // getArmature still returns null afterwards. The level has no influence.
        return armatureName.empty() ? nullptr : engine::Armature::create(armatureName);
    }
    const std::string& getHostTowerID() const override { return towerID; }
    int getBuffType() const override { return 2; }
    double getScaleFactor() const override { return 1; }
    std::shared_ptr<Grid> getGrid() const override { return {}; }
    // This and the three skill getters return null but log the request, so a test can see that the
    // code asked. Code under test must cope with null here.
    TowerCharacter* getTower() override { calls.push_back("getTower"); return nullptr; }
    TowerSkill* getNormalSkill() override { calls.push_back("getNormalSkill"); return nullptr; }
    TowerSkill* getTriggerSkill() override { calls.push_back("getTriggerSkill"); return nullptr; }
    TowerSkill* getSkill() override { calls.push_back("getSkill"); return nullptr; }
    const std::map<int, std::shared_ptr<Monster>>& getOtherPlayerData() const override { return monsters; }
    int getSellPrice() const override { return 0; }
    engine::Vec2 getPosition() const override { return position; }
    void setPosition(engine::Vec2 point) override { position = point; }
    engine::Vec2 getWorldPosition() const override { return position; }
    float getScaleX() const override { return scaleX; }
    void setScaleX(float x) override { scaleX = x; }
    // The casts to void mark parameters as deliberately unused; for these calls only the name is
    // logged, so their arguments cannot be checked afterwards.
    void judgeRotationFlag(std::optional<engine::Vec2> point) override { calls.push_back("judgeRotationFlag"); (void)point; }
    std::string judgeAnimationDirection(int mode) override { calls.push_back("judgeAnimationDirection"); (void)mode; return {}; }
    void correctArmature() override { calls.push_back("correctArmature"); }
    int getRotationFlag() const override { return 0; }
    engine::Vec2 getWayOut1(int slot) const override { (void)slot; return {}; }
    engine::Vec2 getWayOut2(int slot) const override { (void)slot; return {}; }
    engine::Vec2 getHeadEffectPoint() const override { return {}; }
    engine::Vec2 getBottomEffectPoint() const override { return {}; }
    int attackFlag = 0;
    int getAttackFlag() const override { return attackFlag; }
    const TowerTarget& getTarget() const override { return target; }
    // Both stores the target and logs, so a test can check the final target and also how often it
    // was set.
    void setTarget(const TowerTarget& target_) override { target = target_; calls.push_back("setTarget"); }
    // Empty even after setTarget, so code that needs a point has to take its path for a missing
    // one.
    std::optional<engine::Vec2> getTargetPt() override { calls.push_back("getTargetPt"); return {}; }
    std::optional<engine::Vec2> getTargetWorldPosition() override { calls.push_back("getTargetWorldPosition"); return {}; }
    TowerTargetObject getTargetObject() const override { return {}; }
    double getTargetAngle() const override { return 0; }
    // False whatever target holds, which sends callers down their path for a lost target.
    bool judgeTargetExist(int skyOrGround) override { calls.push_back("judgeTargetExist"); (void)skyOrGround; return false; }
    // The empty braces give a pair of false and false.
    std::pair<bool, bool> findTargetForAttack() override { calls.push_back("findTargetForAttack"); return {}; }
    int getIsRanged(int slot) const override { (void)slot; return 0; }
    // Damage is 0 for every hit and slot and the query is not logged; attack values come through
    // getAtt and getAttAttri instead.
    double getDamage(int hit, int slot) const override { (void)hit; (void)slot; return 0; }
    TowerAttack getAtt(int slot, int hit) const override { calls.push_back("getAtt"); (void)slot; (void)hit; return att; }
    TowerAttackAttri getAttAttri(int slot, bool flying) const override { calls.push_back("getAttAttri"); (void)slot; (void)flying; return attri; }
    bool getCritFlag() const override { return critFlag; }
    void setCritFlag(bool flag) override { critFlag = flag; }
    double playSlow = 1;
    double getPlaySlow() const override { return playSlow; }
    int getSkillFLag() const override { return skillFlag; }
    void setSkillFLag(int flag) override { skillFlag = flag; }
    int getIsSkilling() const override { return isSkilling; }
    void setIsSkilling(int value) override { isSkilling = value; }
    bool getSustainSing() const override { return sustainSing; }
    void setSustainSing(bool flag) override { sustainSing = flag; }
    bool getUseSkillFlag() const override { return false; }
    void stopSkill() override { calls.push_back("stopSkill"); }
    void onCastComplete() override { calls.push_back("onCastComplete"); }
    void setAfterSkill(std::shared_ptr<engine::Node> effect) override { calls.push_back("setAfterSkill"); (void)effect; }
    // Not logged in calls; power and powerGains are the record.
    void increasePower(double amount) override { power += amount; powerGains.push_back(amount); }
    void addChild(const engine::NodePtr& node, int layer, std::optional<int> z, std::optional<int> tag, int side) override
    {
        calls.push_back("addChild");
        children.push_back({node, layer, z, tag, side});
        // Only layer 1 reaches a real node, and only when the test has supplied a sprite. A
        // missing z becomes 0 there, while tag and side survive only in children. With no sprite
        // the call is recorded and the node is attached nowhere.
        if (sprite && node && layer == 1)
            sprite->addChild(node, z.value_or(0));
    }
    void removeEffectByTag(int tag, int side) override { calls.push_back("removeEffectByTag"); removedTags.push_back({tag, side}); }
    std::shared_ptr<engine::Armature> getArmature() const override { return {}; }
    void setMovementEventCallFunc(engine::ArmatureAnimation::MovementHandler handler) override { calls.push_back("setMovementEventCallFunc"); (void)handler; }
    void setFrameEventCallFunc(engine::ArmatureAnimation::FrameHandler handler) override { calls.push_back("setFrameEventCallFunc"); (void)handler; }
    void playBoneEffect(const std::string& bone, const std::string& effect) override { calls.push_back("playBoneEffect"); (void)bone; (void)effect; }
    void addParticle(const std::string& file, const std::string& bone) override { calls.push_back("addParticle"); (void)file; (void)bone; }
    void changeArmature(const Global::TowerCsvRecord&, bool) override { calls.push_back("changeArmature"); }
    void playNormalSkillAnimation() override { calls.push_back("playNormalSkillAnimation"); }
    void playTriggerSkillAnimation() override { calls.push_back("playTriggerSkillAnimation"); }
    void playTowerSkillAnimation() override { calls.push_back("playTowerSkillAnimation"); }
    void playTriggerSkillWeaponEffect() override { calls.push_back("playTriggerSkillWeaponEffect"); }
    void endTriggerSkillWeaponEffect() override { calls.push_back("endTriggerSkillWeaponEffect"); }
    void stopAnimation() override { calls.push_back("stopAnimation"); }
    void resetColor() override { calls.push_back("resetColor"); }
    void playHoldAnimation() override { calls.push_back("playHoldAnimation"); }
    void reCreateArmature() override { calls.push_back("reCreateArmature"); }
    void disappear(engine::Vec2 point) override { ++disappearCount; calls.push_back("disappear"); (void)point; }
    engine::NodePtr getTowerSprite() const override { return {}; }
    // These percentage changes are logged but applied to nothing: after increasePAttByPer, getAtt
    // still returns the same att. Tests check that the change was requested, not its effect.
    void increasePAttByPer(double p) override { calls.push_back("increasePAttByPer"); (void)p; }
    void increaseMAttByPer(double p) override { calls.push_back("increaseMAttByPer"); (void)p; }
    void increaseHitByPer(double p) override { calls.push_back("increaseHitByPer"); (void)p; }
    void increaseCritByPer(double p) override { calls.push_back("increaseCritByPer"); (void)p; }
    void increaseHpByPer(double p) override { calls.push_back("increaseHpByPer"); (void)p; }
    void decreasePAttByPer(double p) override { calls.push_back("decreasePAttByPer"); (void)p; }
    void decreaseMAttByPer(double p) override { calls.push_back("decreaseMAttByPer"); (void)p; }
    void decreaseHitByPer(double p) override { calls.push_back("decreaseHitByPer"); (void)p; }
    void decreaseCritByPer(double p) override { calls.push_back("decreaseCritByPer"); (void)p; }
    void decreaseHpByPer(double p) override { calls.push_back("decreaseHpByPer"); (void)p; }
    void increaseSpeedByPer(double p) override { calls.push_back("increaseSpeedByPer"); (void)p; }
    void decreaseSpeedByPer(double p) override { calls.push_back("decreaseSpeedByPer"); (void)p; }
    void increasePDefByPer(double p) override { calls.push_back("increasePDefByPer"); (void)p; }
    void increaseMDefByPer(double p) override { calls.push_back("increaseMDefByPer"); (void)p; }
    void decreasePDefByPer(double p) override { calls.push_back("decreasePDefByPer"); (void)p; }
    void decreaseMDefByPer(double p) override { calls.push_back("decreaseMDefByPer"); (void)p; }
    void feverPlayScale(float scale) override { calls.push_back("feverPlayScale"); (void)scale; }
    // The property name is joined to the entry, so a search has to use the full text: a prop of
    // "x" is logged as "propChange:x", never as plain "propChange".
    void propChange(const std::string& id, const std::string& prop, double value, double seconds, int stack, const std::string& effect, const std::string& backEffect) override { calls.push_back("propChange:" + prop); (void)id; (void)value; (void)seconds; (void)stack; (void)effect; (void)backEffect; }
    void disperseDebuff(const std::string& effect) override { calls.push_back("disperseDebuff"); (void)effect; }
    // Logged with its own prefix, "propertyChange:", so its entries do not mix with those of
    // propChange.
    void propertyChange(const std::string& prop, double value, double seconds, const std::string& tag, const std::string& effect, double interval, const std::string& intervalEffect, int kind, int stack) override { calls.push_back("propertyChange:" + prop); (void)value; (void)seconds; (void)tag; (void)effect; (void)interval; (void)intervalEffect; (void)kind; (void)stack; }
    // Always reports no buff, even after a propChange for the same property, so code that guards
    // against stacking will apply its buff again.
    bool buffExist(const std::string& prop) const override { calls.push_back("buffExist:" + prop); return false; }
    void moveBack(double distance) override { calls.push_back("moveBack"); (void)distance; }
    void bounce(double height) override { calls.push_back("bounce"); (void)height; }
    bool getChanging() const override { return changing; }
    void setChanging(bool flag) override { changing = flag; }
    TowerStrike beAttacked(TowerHost& attacker, const std::string& hitEffect, int slot, double rate, int hit) override
    {
        // The 0 in fourth place is the fixed damage, which an ordinary strike does not have. The
        // values must follow the field order of Struck.
        struck.push_back({&attacker, slot, hit, 0, rate, hitEffect});
        return strikeAnswer;
    }
    bool beAttackByHurt(TowerHost& attacker, int slot, double damage, const std::string& hitEffect) override
    {
        // Hit and rate are 0 here, and the damage goes into amount. No health is reduced: whether
        // the strike kills is whatever killedByHurt says.
        struck.push_back({&attacker, slot, 0, damage, 0, hitEffect});
        return killedByHurt;
    }
    bool isMoving() const override { return moving; }
    // Leaves moving as it was, so a test that expects the unit to start or stop walking must set
    // that field itself.
    void changeStatus(const std::string& status) override { statuses.push_back(status); }
};

}  // namespace testsupport
