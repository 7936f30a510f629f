// A hero's behaviour on its unit: the strikes the display calls, and the hooks the tower calls for
// the heroes that do something of their own. Every hook answers neutrally until a hero overrides it.
#pragma once
#include "Tower/TowerHost.hpp"

#include <memory>

class TowerCharacter;
using TowerCharacterPtr = std::shared_ptr<TowerCharacter>;

class TowerCharacter {
public:
    // The behaviour holds its unit weakly: the unit owns the behaviour.
    explicit TowerCharacter(const TowerHostPtr& host) : host_(host) {}
    virtual ~TowerCharacter() = default;

    // The normal attack's strike at its first (1) or second (2) strike frame.
    virtual void normalSkillAttack(int hit);
    virtual void triggerSkillAttack();
    virtual void skillAttack(int hit);

    // Beam hero (type 7).
    int attackStatus = 0;        // 1 while the beam burns
    virtual void stopNormalSkill();
    virtual void removeTriggerSkill() {}
    virtual void triggerTriggerSkill() {}
    // Type 4 and 5 cast marks.
    bool skillMusicFLag = false;
    bool fireRainAfterSkillFlag = false;
    // Type 12: answers a casting monster within the trigger range.
    virtual bool judgeTriggerSkill(int monsterUUID) { (void)monsterUUID; return false; }
    // Type 14: the leap.
    int skillPositionFlag = 0;
    virtual void setSkillPosition() {}
    virtual bool skillFamily2() { return false; }
    virtual void recoverFromSkillFamily2() {}
    // Type 16: the changed form.
    virtual bool getChanging() const { return changing_; }
    virtual void setChanging(bool flag) { changing_ = flag; }
    // Type 18: 0 plain, 1 debuffs ignored, 2 strikes back before a debuff.
    virtual int getNormalSkillFlag() const { return 0; }

protected:
    TowerHostPtr host() const { return host_.lock(); }
    const std::weak_ptr<TowerHost>& weakHost() const { return host_; }
    // The strike of one slot's skill on the unit's target.
    void strike(int slot, int hit);

private:
    std::weak_ptr<TowerHost> host_;
    bool changing_ = false;
};

// The behaviour of a hero type 1..20, set up on its unit; none (logged) for any other type.
[[nodiscard]] TowerCharacterPtr createTowerCharacter(int type, const TowerHostPtr& host);

TowerCharacterPtr createOnionTower(const TowerHostPtr& host);
TowerCharacterPtr createMushroomTower(const TowerHostPtr& host);
TowerCharacterPtr createBroccoliTower(const TowerHostPtr& host);
TowerCharacterPtr createPeanutTower(const TowerHostPtr& host);
TowerCharacterPtr createPumpkinTower(const TowerHostPtr& host);
TowerCharacterPtr createPotatoTower(const TowerHostPtr& host);
TowerCharacterPtr createBlueBerryTower(const TowerHostPtr& host);
TowerCharacterPtr createTomatoTower(const TowerHostPtr& host);
TowerCharacterPtr createPearTower(const TowerHostPtr& host);
TowerCharacterPtr createCherryTower(const TowerHostPtr& host);
TowerCharacterPtr createAppleTower(const TowerHostPtr& host);
TowerCharacterPtr createEggplantTower(const TowerHostPtr& host);
TowerCharacterPtr createGreenTower(const TowerHostPtr& host);
TowerCharacterPtr createChestnutTower(const TowerHostPtr& host);
TowerCharacterPtr createPeachTower(const TowerHostPtr& host);
TowerCharacterPtr createSugarCaneTower(const TowerHostPtr& host);
TowerCharacterPtr createBananaTower(const TowerHostPtr& host);
TowerCharacterPtr createDurianTower(const TowerHostPtr& host);
TowerCharacterPtr createStrawberryTower(const TowerHostPtr& host);
TowerCharacterPtr createRadishTower(const TowerHostPtr& host);
