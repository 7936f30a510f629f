// A battle tower: one hero standing on a map cell, with its in-battle level, stats, attack loop,
// power and active skill, upgrade and sale. Skills, display and behaviour reach it as a TowerHost.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "Tower/TowerBuff.hpp"
#include "Tower/TowerHost.hpp"
#include "account/OwnedTower.hpp"
#include "data/Tables.hpp"
#include "engine/Node.hpp"

#include <memory>
#include <optional>
#include <string>

class TowerDisplay;
class TowerSkill;
class TowerCharacter;

class Tower : public TowerHost, public std::enable_shared_from_this<Tower> {
public:
    // A tower of hero id `ID` on `grid` at in-battle level 1..3. `equips` are the items by slot for
    // a tower made from equipment (map, sealed and item towers, `sealFlag` true); empty for a hero
    // of the account. Its node stands on the cell, on the tower layer when there is one. Nothing
    // (logged) for an id without a hero row. `hero`, when given, is the record to copy in place of
    // the account's hero of that id.
    [[nodiscard]] static TowerPtr create(const std::string& ID, const OwnedTower::Items& equips, const GridPtr& grid,
                                         int level, bool sealFlag, OwnedTowerPtr hero = nullptr);
    // A bare tower of a hero row (no skills, no display, no timer): what stat tests build on.
    Tower(std::shared_ptr<const Global::TowerCsvRecord> csv, const GridPtr& grid, int level);
    ~Tower() override;

    std::string ID;                                     // the owned hero's server id, "" from equipment
    std::string towerID;                                // the hero id the report counts by
    std::shared_ptr<const Global::TowerCsvRecord> csv;  // its hero row
    OwnedTowerPtr owned;                                // the hero record it copies
    OwnedTower::Items mEquips;
    int upgradeLevel = 1;                               // character level
    bool sealFlag = false;
    bool mDeleted = false;
    bool mIsLocked = false;
    engine::NodePtr towerSprite;    // the tower's node
    engine::NodePtr effectSprite;   // the front effect layer (z 1); null once removed
    engine::NodePtr backEffect;     // the back effect layer (z -1)
    engine::NodePtr pattern;        // the full-power marker
    double sellPrice = 0;
    int upgrade1 = 0;
    int upgrade2 = 0;
    double nowPower = 0;
    int isSkilling = 0;
    int skillFlag = 0;              // 0 none, 1 active, 2 trigger, 3 normal attack animation
    int rotationFlag = 6;
    double count = 0;               // seconds towards the next normal attack
    double playSlow = 1;
    bool upgrading = false;
    int musicID = 0;
    double increasePowerCount = 0;
    bool IsguildShowSkill = false;

    // Stats as the stat computation leaves them; buff cells and buffs change them by share.
    double pAttack = 0;
    double mAttack = 0;
    double hitLevel = 0;
    double critical = 0;
    double cd = 0;                  // seconds between normal attacks
    double hp = 0;                  // towers have none
    double powerPerSec = 0;         // power gained by a power buff cell's timer
    std::unique_ptr<TowerBuff> buff;  // the timed buffs and debuffs on the tower

    int getAtkType() const { return csv->AtkType; }
    void setLevel(int level) { level_ = level; }

    // Stats, prices and sale.
    void calcStats();
    int getUpgradePrice() const;
    void upGrade();
    void upGradeFree(int n = 1);
    bool getReadyToSell() const { return readyToSell_; }
    void sell();
    void showCanUpgrade();
    void hideCanUpgrade();
    bool beSelected();
    bool getTransfiguration() const { return transSeconds_ > 0; }
    const std::string& getTowerID() const { return ID; }
    // 1 for a hero the player built from the build menu; towers the map, a seal or a kill item
    // placed answer 0 (the tower-count mission counts only the player's own).
    int getLocationFlag() const { return sealFlag ? 0 : 1; }
    void setIsGuildShowSkill(bool flag) { IsguildShowSkill = flag; }
    void setIncreasePowerPerSec(double amount) { powerPerSec = amount; }

    // Attack loop.
    void tick(float dt);
    void findTargetAndAttack();
    double getCD() const { return cd; }
    double getRange() const;
    double getBlindRange() const;
    void setTargetPt(std::optional<engine::Vec2> point) { targetPt_ = point; }
    bool getIfIsDebuffed() const { return buff && buff->getIfIsDebuffed(); }
    bool beginThrow();
    void showSurprise();
    void removeSurprise();
    void playHitAnimation(const std::string& effect);
    void beSkillSelected();
    void feverPlayEffect();
    void feverRemoveEffect();
    void attackBlock();
    void attackMonster();

    // Power and the active skill.
    double getNowPower() const { return nowPower; }
    double getNeedPower() const;
    double getMaxPower() const { return 100; }
    bool wheatherCanUseSkill() const;
    // Casts the active skill towards `angle` (degrees) at `point`, by default the aim point the caller
    // left in SkillControl::useSkillPoint; false when refused.
    bool useSkill(std::optional<double> angle = std::nullopt, std::optional<engine::Vec2> point = std::nullopt);
    void increasePowerWithBar(double amount);
    void increasePowerWithBarEx(double amount);
    double powerBuffer = 0;          // power the bar has still to add
    engine::NodePtr energyBarUI;     // the bar above the tower while it fills
    // Where a type-14 tower returns after its skill when a rail cart moved it.
    void setChestPt(std::optional<engine::Vec2> point) { chestPt_ = point; }
    // The active skill's questions for the aiming and the menu.
    const Global::TowerSkillCsvRecord* getSkillCsv() const;
    double getSkillRange() const;
    double getSkillDamageRange() const;
    std::string getSkillFile() const;
    // The skill rows carry no target-type or hit-object column: these answer nothing.
    std::optional<int> getSkillRangeType() const { return std::nullopt; }
    std::optional<int> getTargetType() const { return std::nullopt; }
    std::optional<int> getHitObject() const { return std::nullopt; }
    bool getNoSkill() const { return buff && buff->getNoSkill(); }
    bool getSilent() const { return buff && buff->getSilent(); }
    bool getIsStop() const { return buff && buff->getIsStop(); }
    // How the buff holder reaches this tower's looks and the menus over it.
    TowerBuffHooks buffHooks();

    // Life.
    void pause();
    void resume();
    void stop();
    void stopUpdate();
    void gameOverClear();
    void reset();

    // TowerHost.
    int getType() const override;
    int getLevel() const override { return level_; }
    const Equip* getEquip(int slot) const override;
    const std::string& getModelID() const override { return csv->ModelID; }
    std::string getWeaponFile() const override { return "tower/" + csv->Prototype + "/equip.plist"; }
    std::shared_ptr<engine::Armature> createArmature(int level) const override;
    const std::string& getHostTowerID() const override { return towerID; }
    int getBuffType() const override { return 2; }
    double getScaleFactor() const override { return 1; }
    GridPtr getGrid() const override { return grid_.lock(); }
    TowerCharacter* getTower() override { return character_.get(); }
    TowerSkill* getNormalSkill() override { return normalSkill_.get(); }
    TowerSkill* getTriggerSkill() override { return triggerSkill_.get(); }
    TowerSkill* getSkill() override { return activeSkill_.get(); }
    const std::map<int, std::shared_ptr<Monster>>& getOtherPlayerData() const override;
    int getSellPrice() const override;

    engine::Vec2 getPosition() const override;
    void setPosition(engine::Vec2 point) override;
    engine::Vec2 getWorldPosition() const override;
    float getScaleX() const override;
    void setScaleX(float x) override;
    void judgeRotationFlag(std::optional<engine::Vec2> point) override;
    std::string judgeAnimationDirection(int mode) override;
    void correctArmature() override;
    int getRotationFlag() const override { return rotationFlag; }
    void setRotationFlag(int flag) override { rotationFlag = flag; }
    engine::Vec2 getWayOut1(int slot) const override;
    engine::Vec2 getWayOut2(int slot) const override;
    engine::Vec2 getHeadEffectPoint() const override;
    engine::Vec2 getBottomEffectPoint() const override;

    int getAttackFlag() const override { return attackFlag_; }
    const TowerTarget& getTarget() const override { return target_; }
    void setTarget(const TowerTarget& target) override;
    std::optional<engine::Vec2> getTargetPt() override;
    std::optional<engine::Vec2> getTargetWorldPosition() override;
    TowerTargetObject getTargetObject() const override;
    double getTargetAngle() const override { return targetAngle_; }
    bool judgeTargetExist(int skyOrGround) override;
    std::pair<bool, bool> findTargetForAttack() override;
    int getIsRanged(int slot) const override;

    double getDamage(int hit, int slot) const override;
    TowerAttack getAtt(int slot, int hit) const override;
    TowerAttackAttri getAttAttri(int slot, bool flying) const override;
    bool getCritFlag() const override { return critFlag_; }
    void setCritFlag(bool flag) override { critFlag_ = flag; }
    double getPlaySlow() const override { return playSlow; }

    int getSkillFLag() const override { return skillFlag; }
    void setSkillFLag(int flag) override { skillFlag = flag; }
    int getIsSkilling() const override { return isSkilling; }
    void setIsSkilling(int value) override { isSkilling = value; }
    bool getSustainSing() const override;
    void setSustainSing(bool flag) override;
    bool getUseSkillFlag() const override { return useSkillFlag_; }
    void stopSkill() override;
    void onCastComplete() override;
    void setAfterSkill(std::shared_ptr<engine::Node> effect) override { afterSkill_ = std::move(effect); }
    void increasePower(double amount) override;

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
    void playTowerSkillAnimation() override;
    void playTriggerSkillWeaponEffect() override;
    void endTriggerSkillWeaponEffect() override;
    void stopAnimation() override;
    void resetColor() override;
    void playHoldAnimation() override;
    void reCreateArmature() override;
    void disappear(engine::Vec2 point) override;
    engine::NodePtr getTowerSprite() const override { return towerSprite; }

    void increasePAttByPer(double p) override { pAttack *= 1 + p; }
    void increaseMAttByPer(double p) override { mAttack *= 1 + p; }
    void increaseHitByPer(double p) override { hitLevel *= 1 + p; }
    void increaseCritByPer(double p) override { critical *= 1 + p; }
    void increaseHpByPer(double p) override { hp *= 1 + p; }
    void decreasePAttByPer(double p) override { pAttack /= 1 + p; }
    void decreaseMAttByPer(double p) override { mAttack /= 1 + p; }
    void decreaseHitByPer(double p) override { hitLevel /= 1 + p; }
    void decreaseCritByPer(double p) override { critical /= 1 + p; }
    void decreaseHpByPer(double p) override { hp /= 1 + p; }
    void increaseSpeedByPer(double p) override;
    void decreaseSpeedByPer(double p) override;
    void increasePDefByPer(double) override {}
    void increaseMDefByPer(double) override {}
    void decreasePDefByPer(double) override {}
    void decreaseMDefByPer(double) override {}
    void feverPlayScale(float scale) override;

    void propChange(const std::string& id, const std::string& prop, double value, double seconds, int stack,
                    const std::string& effect, const std::string& backEffect) override;
    void disperseDebuff(const std::string& effect) override;
    bool getChanging() const override;
    void setChanging(bool flag) override;
    const TowerBuff* getBuffHolder() const override { return buff.get(); }
    bool getDieFlag() const override { return mDeleted; }

    TowerDisplay* getDisplay() const { return display_.get(); }
    // Puts another behaviour on the tower (a hero's own, or a test's scripted one).
    void setCharacter(std::shared_ptr<TowerCharacter> character) { character_ = std::move(character); }
    // The attack timer runs (tests and the upgrade read it).
    bool isUpdating() const { return updating_; }

private:
    void startUpdate();
    void clearEffectHolder();
    void stopPowerBar();
    void stopTimer();
    void correctPlaySlow();
    void finishPendingUpgrade(bool freeUpgrade);
    void equipStep(bool freeUpgrade);
    void startUpgradeEffect(bool freeUpgrade);
    void endUpgradeEffect();
    void playVoice(const std::string& suffix);
    void transform(double seconds);
    void recoverFromTrans();
    bool passes(int uuid, int skyOrGround, double range, bool blind) const;
    bool onCellType7(double& factor) const;

    std::weak_ptr<Grid> grid_;
    int level_ = 1;
    std::shared_ptr<TowerSkill> normalSkill_;
    std::shared_ptr<TowerSkill> triggerSkill_;
    std::shared_ptr<TowerSkill> activeSkill_;
    std::shared_ptr<TowerDisplay> display_;
    std::shared_ptr<TowerCharacter> character_;
    int attackFlag_ = 0;
    TowerTarget target_;
    std::optional<engine::Vec2> targetPt_;
    std::optional<engine::Vec2> skillPt_;
    std::optional<engine::Vec2> chestPt_;
    double targetAngle_ = 0;
    bool critFlag_ = false;
    bool useSkillFlag_ = false;
    bool sustain_ = false;
    bool stoppingSkill_ = false;
    bool readyToSell_ = false;
    bool updating_ = false;
    bool disappeared_ = false;
    double transSeconds_ = 0;
    double goldTimer_ = 0;
    int barSteps_ = 0;
    std::shared_ptr<engine::Node> afterSkill_;
    std::shared_ptr<engine::Node> upgradeEffect_;
};
