// One enemy on the battle map: built from its monster row, walks one path cell by cell, can be held,
// pushed back and lifted, takes damage, dies once and pays the player, or escapes and hurts the end.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "data/Tables.hpp"
#include "engine/Types.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MonsterDisplay;
class MonsterBuff;
class BossBehaviour;
class TowerHost;

// The result of a tower's attack with a hit roll: killed (nothing when no hit landed), the hit kind
// (0 hit, 1 critical, 2 miss) and the damage dealt.
struct MonsterHitResult {
    std::optional<bool> killed;
    int hitKind = 0;
    double damage = 0;
};

// Who deals fixed damage: a tower, nobody, or the battle tools' "ZD" (traps, tools, poison).
struct MonsterAttacker {
    TowerHost* tower = nullptr;
    std::string towerID;  // "ZD" for damage no tower deals; empty with no attacker
};

// The optional trailing arguments of a tower's attack.
struct MonsterAttackOptions {
    std::optional<double> critMode;           // nothing, 0, 1, 2, 3 or a fraction in (0, 1)
    std::string hitLayout;                    // layout of a plain hit's number; empty for none
    bool killFly = false;
    int flyDirection = 1;                     // -1 left, 1 right
    std::string killEffect;                   // empty for none
};

class Monster : public std::enable_shared_from_this<Monster> {
public:
    // Direction codes, also the suffixes of the directional animations.
    struct MoveDirection {
        static constexpr const char* Up = "T";
        static constexpr const char* Down = "B";
        static constexpr const char* Left = "L";
        static constexpr const char* Right = "R";
    };
    // Cell i to cell i + 1 of a path; "" when there is no next cell or it is the same cell.
    [[nodiscard]] static std::string getDirection(int path, int i);
    // Cell i to cell i - 1 of a path.
    [[nodiscard]] static std::string getBackDirection(int path, int i);
    [[nodiscard]] static std::string getOppositeDirection(const std::string& d);
    // A monster id the developer panel picked for the next monster made; cleared when used.
    static inline std::string mDebugMonsterID;
    // Dying ids that release another monster, and the ids with a fixed hit effect.
    static const std::map<std::string, std::string> mMummy;
    static const std::map<std::string, std::string> mReloadPHitEffect;
    static const std::map<std::string, std::string> mReloadMHitEffect;

    struct DisplayOptions {
        std::optional<float> scale;
    };

    // A monster of row `id` standing on cell `point` of `path`. Only the registry calls it. Nothing
    // (logged with the id) for an id without a row.
    [[nodiscard]] static MonsterPtr create(std::string id, int path, int point, double hpLevel, double hpRate,
                                           const DisplayOptions& options = {});

    // One frame; dt already slowed by the slow-down tool.
    void update(float dt);
    void moveForward(double distance);
    void moveBack(double distance);
    void setAllPosition(engine::Vec2 point);
    void stopMoving();
    // `animation` empty plays the walk animation.
    void continueMoving(const std::string& animation = "");
    [[nodiscard]] bool canMove(int threshold) const;
    [[nodiscard]] std::string GetMoveDirection() const;
    [[nodiscard]] bool isNextGrid(int gridId) const;
    void bounce(float height, int kind);
    void moveup(float holdSeconds, float height, bool upsideDown = false);

    // Damage and death.
    MonsterHitResult beAttacked(TowerHost& tower, const std::string& hitEffect, int skillType, double rate,
                                int attackArg, const MonsterAttackOptions& options = {});
    // True killed, false survived or not alive, nothing when a burrowed monster ignored it.
    std::optional<bool> beAttackByHurt(const MonsterAttacker& attacker, int damageType, double damage,
                                       const std::string& hitEffect = "", int dieKind = 0);
    void heal(double percent, const std::string& source, const std::string& effect);
    void die(bool killFly, int flyDirection, int dieKind);
    void remove(bool pay, int dieKind = 0);
    // Dropped by the registry's reset: finished at once, unpaid, nobody told (not the report, not
    // the wave scheduler); a presentation still under way finds it finished.
    void discard();
    void setDieFly(bool flag) { mDieFly = flag; }
    [[nodiscard]] bool getDieFlag() const;
    void setDropStarBox(int star) { mStarBox = star; }

    // Status effects. `kind` is the source's skill type: only 3 reaches a boss.
    void propertyChange(const std::string& property, double delta, double seconds, const std::string& tag,
                        const std::string& effect = "", double interval = 0, const std::string& intervalEffect = "",
                        int kind = 3);
    // A monster skill's status from its row; bosses take it too.
    void propertyChangeWithBuff(const std::string& tag, const Global::MonsterSkillCsvRecord& row);
    // Ends every status the monsters' own skills gave (tags starting "Buff_Monster").
    void clearBuff();

    // Skills.
    [[nodiscard]] bool canUseSkill() const;
    void exeSkillFunc();
    void exeBreakFunc();
    // Tries the slots whose trigger is `trigger`, in order, until one starts; `done` is the
    // completion of the skill that starts.
    bool fireTrigger(const std::string& trigger, std::function<void()> done = {});
    void playEffect(const std::string& effectId);

    // Aiming tint.
    void beSkillSelected();
    void resetColor();
    // Tints or untints it as it enters or leaves the area of a tower's active skill being aimed.
    void refreshSkillSelect();

    // Queries.
    [[nodiscard]] engine::Vec2 getPosition() const { return mPos; }
    [[nodiscard]] engine::Vec2 getDisplayPosition() const;
    [[nodiscard]] engine::Vec2 getArmaturePosition() const;
    // The display's box in window coordinates; empty without a display.
    [[nodiscard]] engine::Rect getRect() const;
    [[nodiscard]] double getHp() const { return mHp; }
    [[nodiscard]] double getMaxHp() const { return mMaxHp; }
    [[nodiscard]] const std::string& getType() const { return mMonsterCsv->Type; }
    [[nodiscard]] int getFlightType() const { return mIsFlight; }
    [[nodiscard]] bool getIsHidden() const { return mIsHidden; }
    [[nodiscard]] bool getIsBurrowed() const { return mIsBurrowed && mBurrowedAttack; }
    [[nodiscard]] int getSlowType() const { return mMonsterCsv->JianSu; }
    [[nodiscard]] int getHideType() const { return mMonsterCsv->FanYin; }
    [[nodiscard]] int getArmorType() const { return mArmorType ? mArmorType : 1; }
    [[nodiscard]] int getBuffType() const { return 1; }
    [[nodiscard]] const std::string& getModelID() const { return mMonsterCsv->ModelID; }
    [[nodiscard]] const std::string& getModelFile() const { return mMonsterCsv->ModelFile; }
    [[nodiscard]] double getScaleFactor() const { return mMonsterCsv->Scale; }
    // Alive: not deleted, displayed, hit points left.
    [[nodiscard]] bool isAlive() const;

    // Kept for the map's ice walls: walking while no stop is held.
    [[nodiscard]] bool isMoving() const { return canMove(0); }

    // Identity and life.
    int UUID = 0;
    std::string ID;  // the same as mName
    std::string mName;
    std::shared_ptr<const Global::MonsterCsvRecord> mMonsterCsv;
    double mHp = 0;
    double mMaxHp = 0;
    double mHpLevel = 1;
    double mHpRate = 1;
    bool mDeleted = false;
    std::shared_ptr<MonsterDisplay> mDisplay;

    // Defence and traits.
    double mPDefenceLv = 0;
    double mMDefenceLv = 0;
    double mDodgeLv = 0;
    int mArmorType = 0;
    int mIsFlight = 0;
    bool mIsHidden = false;
    bool mIsBurrowed = false;
    bool mBurrowedAttack = false;
    std::string mPHitEffect;
    std::string mMHitEffect;

    // Speed and path.
    double mSpeedLv = 0;
    double mCurrentSpeed = 0;
    int mPath = 1;
    int mCurPoint = 1;
    double mPathDistance = 0;
    std::string mMoveDirection;
    std::string mBackDirection;
    engine::Vec2 mPos;

    // Movement control.
    int mStopMove = 0;
    bool mAnimationStopMove = false;
    int mIsBouncing = 0;
    bool mIsForward = true;
    std::optional<double> mWanderCenter;
    int mWanderRange = 0;
    double mWanderWay = 0;
    bool mIsFearBack = false;
    // The walk's movement ("Move", a boss's second form "Move_2").
    [[nodiscard]] const std::string& getMoveAnim() const { return mMoveAnim; }
    void setMoveAnim(std::string movement);
    bool IsMoving = false;

    // Skills.
    struct SkillSlot {
        // The triggers the frame tests, read from the row once.
        enum class Trigger { Other, Schedule, BelowHp, NotAttacked };
        SkillSlot(std::shared_ptr<const Global::MonsterSkillCsvRecord> row, double coolDown);
        // A replacement row must keep the trigger (a look's copy does).
        std::shared_ptr<const Global::MonsterSkillCsvRecord> mSkillCsv;
        double mCoolDown = 0;
        Trigger mTrigger = Trigger::Other;
    };
    std::vector<SkillSlot> mSkills;
    std::function<void(float)> mSkillSchedule;
    std::vector<std::function<void()>> mSkillFuncList;
    std::vector<std::function<void()>> mBreakFuncList;
    std::vector<std::function<void()>> mToRebirthList;
    std::vector<std::function<void()>> mRebirthList;
    double mNotAttackedTime = 0;
    bool isCaster = false;
    bool mIsInteractionBlock = false;
    std::function<void()> mFrameCbFunc;
    std::shared_ptr<BossBehaviour> mBoss;

    // Active status entries by property, then by tag. A property stays listed, even empty, until
    // it is cleared (the "Hp" blink asks for that).
    std::map<std::string, std::map<std::string, std::shared_ptr<MonsterBuff>>> mScheduleRecover;

    // Values status effects set.
    bool mRoped = false;
    double mRopedPercent = 1;
    bool mSavingPot = false;
    bool mDelayBoom = false;
    double mBoomHurt = 0;
    double mBoomRange = 0;
    std::string mBoomEff;
    bool mForceCrit = false;
    double mAddPower = 0;
    double mNoSkillRange = 0;
    double mNoSkillTime = 0;
    std::string mNoSkillEff;

    // Rewards and death.
    int mCost = 0;
    double mGetMoney = 0;
    bool isGiveMoney = true;
    // The tower whose attack killed it, by its hero id (the score asks for its power); empty for
    // other deaths. Held by id, never by pointer: the tower may be sold before the payout.
    std::string mKillTower;
    std::optional<double> mKillTowerPower;
    bool mSerialKillFlag = false;
    bool mDieFly = false;
    bool mSoundFlag = false;
    bool ignoreDieEff = false;
    int mStarBox = 0;

    // Drawing.
    int mZOrderBase = 3000;
    bool mSkillSelect = false;

private:
    void arrive(const engine::Vec2& centre);
    void wander(float dt);
    bool trySkill(size_t slot, std::function<void()> done = {});
    void killed(const MonsterAttacker& killer, TowerHost* tower, int kind, bool fromAttack, bool killFly,
                int flyDirection, int dieKind);
    void finish(bool pay);
    void presentDeath(int dieKind, std::function<void()> finishing);
    void playMove(const std::string& direction);
    // Breaks off the walk, plays the lift on the display and walks on when it lands.
    void knockUp(const std::function<void(MonsterDisplay&, std::function<void()>)>& play);

    bool dying_ = false;
    bool finished_ = false;
    std::string mMoveAnim = "Move";
};
