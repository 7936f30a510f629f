// The drawing of a unit: its hero armature dressed with equipment, the attack animations, and the
// frame events that become the hero behaviour's strikes.
#pragma once
#include "Tower/TowerHost.hpp"
#include "engine/Armature.hpp"

#include <memory>
#include <string>
#include <vector>

class TowerDisplay;
using TowerDisplayPtr = std::shared_ptr<TowerDisplay>;

class TowerDisplay : public std::enable_shared_from_this<TowerDisplay> {
public:
    // Builds the host's armature at its level, puts it on the host and plays "Build".
    [[nodiscard]] static TowerDisplayPtr create(const TowerHostPtr& host);
    explicit TowerDisplay(const TowerHostPtr& host) : host_(host) {}

    void playHoldAnimation();
    void playSellAnimation();
    void playSelectedAnimation();
    void playNormalSkillAnimation();
    void playTriggerSkillAnimation();
    void playTowerSkillAnimation();
    void stopAnimation();
    void setMovementEventCallFunc(engine::ArmatureAnimation::MovementHandler handler);
    void setFrameEventCallFunc(engine::ArmatureAnimation::FrameHandler handler);
    engine::ArmaturePtr getArmature() const { return armature_; }
    const std::vector<engine::ArmaturePtr>& getWeaponEffects() const;
    bool getDoubleAttackFlag() const { return double_; }
    engine::Vec2 getPositionByName(const std::string& bone) const;
    void judgeWheaterDouble();
    engine::ArmaturePtr createTowerArmature() const;
    void changeEquip(int slot);
    void changeEquipEx(int count);
    void playBoneEffect(const std::string& bone, const std::string& effect);
    void playTriggerSkillWeaponEffect();
    void endTriggerSkillWeaponEffect();
    void addParticle(const std::string& file, const std::string& bone);
    void setColor(engine::Color3B colour);
    void resetColor();
    void transfiguration();
    void recoverFromTransfiguration();
    void pause();
    void resume();
    void disappear();
    void clear();

    // The armature's frame event and movement end, as the handlers the display installs run them.
    void onFrameEvent(const std::string& event);
    void onMovementComplete(const std::string& movement);

private:
    // Plays a movement; an armature without it (no art yet) runs the skill's strike events and the
    // end at once, so a battle still plays.
    void playAttack(const std::string& movement, const TowerSkill* skill);
    void installHandlers();

    // Shows every weapon effect playing `movement` at the attack's speed.
    void playWeaponEffects(const std::string& movement, float speed);
    void hideWeaponEffects();

    std::weak_ptr<TowerHost> host_;
    engine::ArmaturePtr armature_;
    std::vector<engine::ArmaturePtr> weaponEffects_;   // of the main and off hand, z 10 tag 10
    bool double_ = false;
    bool glow_ = false;
};
