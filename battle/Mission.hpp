// The three star missions of a normal or elite tollgate and its three bonuses, as the battle keeps
// them: made from the tollgate row, stars won earlier held, and the stars read at the end. Of the
// mission kinds, those decided by the end points, the clock, the score and the victory itself are
// judged (kinds 1, 2, 3, 8, 15, 16, 18), the early next-wave gold (7), and those the towers report:
// level-3 towers of a hero (11), paid upgrades (17) and skill casts (21); the limits on builds
// (9, 10, 12 to 14) hold until a build from the menu breaks them; the clean-up (4). Of the bonuses
// the clean-up (kind 2) and the build limit on a hero (5) are judged; the others stay under way.
#pragma once
#include "account/TollgateData.hpp"

#include <memory>
#include <string>
#include <vector>

class Mission {
public:
    enum Flag : int { UnderWay = 0, Achieved = 1, Failed = 2, Holding = 3 };

    // The mission of a MissionCsv key with its two parameters.
    Mission(std::string id, std::string prop1, std::string prop2);

    [[nodiscard]] int getFlag() const { return flag_; }
    void setFlag(int flag) { flag_ = flag; }
    [[nodiscard]] int getKind() const { return kind_; }
    // Its MissionCsv key.
    [[nodiscard]] const std::string& getID() const { return id_; }
    // The row's Progress: 0 shows no count.
    [[nodiscard]] int getProgress() const { return progress_; }
    [[nodiscard]] const std::string& getShowPercent() const { return text_; }
    [[nodiscard]] std::string getMissionWords() const;

    // Makes the three missions (Mission::missions) in tollgates other than endless and activity,
    // achieved where the tollgate record holds the star, then the three bonuses.
    static void create();
    // Every mission's flag back to 0 (nothing in endless and activity tollgates).
    static void failClear();
    // 0 for a mission achieved or holding, else 1; {1, 1, 1} in endless and activity tollgates.
    [[nodiscard]] static StarFlags judgeMissionStar();
    // The judgements the battle reports: a score increase, a clock tick, the victory, an end-point hit.
    static void judgeScoreComplete();
    static void judgeDieCountRemainComplete();
    static void judgeTollgateComplete();
    static void judgeTerminalHpHurt();
    // A paid upgrade took effect on a tower of hero `towerID`; then the upgrade count; an active
    // skill was cast.
    static void judgeTowerNumberComplete(const std::string& towerID);
    static void judgeTowerLevelUpComplete();
    static void judgeTowerSkillUseComplete();
    // An early next wave paid `gold`: counted by kind 7.
    static void judgeNextWaveGainMoneyComplete(long long gold);
    // The last plain obstacle was destroyed: kind 4 is achieved and the registry stops looking.
    static void judgeBlockCleanUpComplete();
    // A tower of the hero `prototype` was built from the build menu: the build limits.
    static void judgeTowerUseComplete(const std::string& prototype);
    // This mission's part of it: -1 not concerned, 0 nothing decided, 2 failed now.
    int judgeTowerUseMission(const std::string& prototype);

    inline static std::vector<std::shared_ptr<Mission>> missions;
    static void reset() { missions.clear(); }

private:
    enum class Event { Score, Clock, Victory, Hurt, TowerNumber, LevelUp, SkillUse, NextWaveGold, BlockCleanUp };
    void judge(Event event, const std::string& towerID = {}, long long amount = 0);
    // Counter + 1, shown against the first parameter; achieved once it reaches it.
    void countTowards();
    void achieve() { flag_ = Achieved; }
    void fail() { flag_ = Failed; }
    [[nodiscard]] double p1() const;

    std::string id_;
    std::string prop1_;
    std::string prop2_;
    int kind_ = 0;
    int progress_ = 0;
    std::string text_;
    int flag_ = UnderWay;
    long long counter_ = 0;
};

class Bonus {
public:
    // The bonus of a BonusCsv key with its two parameters; the build limit (kind 5) starts holding.
    Bonus(std::string kind, std::string prop1, std::string prop2);

    // The flags of a mission: 1 achieved, 2 failed, 3 holding.
    [[nodiscard]] int getFlag() const { return flag_; }
    void setFlag(int flag) { flag_ = flag; }
    [[nodiscard]] std::string getBonusWords() const;
    // Its BonusCsv key, and the row's type.
    [[nodiscard]] const std::string& getKind() const { return kind_; }
    [[nodiscard]] int getType() const { return type_; }
    [[nodiscard]] const std::string& getShowPercent() const { return text_; }

    // 0 for a bonus achieved or holding, else 1.
    [[nodiscard]] static StarFlags judgeBonusStar();
    // Slots won in an earlier victory (0 in the tollgate record) start achieved.
    static void initBonus(const StarFlags& earlier);
    // The victory kinds are not judged yet.
    static void judgeTollgateComplete() {}
    // The last plain obstacle was destroyed: kind 2 is achieved and the registry stops looking.
    static void judgeBlockCleanUpComplete();
    // A tower of the hero `prototype` was built from the build menu, right after the missions.
    static void judgeTowerUseComplete(const std::string& prototype);
    // Kind 5: builds of the first parameter's hero counted against the second; -1 not concerned,
    // 0 nothing decided, 2 failed now.
    int judgeTowerUseMission(const std::string& prototype);

    inline static std::vector<std::shared_ptr<Bonus>> bonuses;
    static void reset() { bonuses.clear(); }

private:
    std::string kind_;
    std::string prop1_;
    std::string prop2_;
    int type_ = 0;
    int flag_ = 0;
    long long counter_ = 0;
    std::string text_;
};
