// The drawing of a unit: its hero armature dressed with equipment, the attack animations, and the
// frame events that become the hero behaviour's strikes.
#pragma once
#include "Tower/TowerHost.hpp"
#include "data/Tables.hpp"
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
    // Walking (an arena unit).
    void playMoveAnimation();
    void playNormalSkillAnimation();
    void playTriggerSkillAnimation();
    void playTowerSkillAnimation();
    void stopAnimation();
    void setMovementEventCallFunc(engine::ArmatureAnimation::MovementHandler handler);
    void setFrameEventCallFunc(engine::ArmatureAnimation::FrameHandler handler);
    engine::ArmaturePtr getArmature() const { return armature_; }
    engine::Rect getRect() const { return armature_ ? armature_->getBoundingBox() : engine::Rect{}; }
    engine::Size getContentSize() const { return armature_ ? armature_->getContentSize() : engine::Size{}; }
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
    // The same, after the bone has gone back to its own picture and dropped the one shown over it.
    void reAddParticle(const std::string& file, const std::string& bone);
    // A change of form: the armature of hero row `row` takes the current one's place, wearing the
    // host's items unless `bare`, with the same handlers, playing "Idle".
    void changeArmature(const Global::TowerCsvRecord& row, bool bare);
    void setColor(engine::Color3B colour);
    void resetColor();
    void transfiguration();
    void recoverFromTransfiguration();
    // A polymorph: on, the hero hides behind a shaking picture (the effect, else the polymorph
    // frame); off, it shows again.
    void morph(const std::string& effect, bool on);
    [[nodiscard]] bool isMorphed() const { return picture_ != nullptr; }
    // The armature shakes on the spot until stopActions.
    void dizzy();
    void stopActions();
    // A hop of `height` points up and back, 0.3 s each way; nothing while one runs. A walking host
    // stops its walk and waits first.
    void bounce(float height);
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

    // Puts the shake about `at` on the node, for good.
    static void shake(const engine::NodePtr& node, engine::Vec2 at);

    std::weak_ptr<TowerHost> host_;
    // Handlers a hero behaviour put in place of the display's own; a new armature keeps them.
    engine::ArmatureAnimation::MovementHandler movementHandler_;
    engine::ArmatureAnimation::FrameHandler frameHandler_;
    engine::NodePtr picture_;
    bool bouncing_ = false;
    engine::ArmaturePtr armature_;
    std::vector<engine::ArmaturePtr> weaponEffects_;   // of the main and off hand, z 10 tag 10
    bool double_ = false;
    bool glow_ = false;
};
