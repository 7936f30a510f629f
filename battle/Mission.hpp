// The three star missions of a normal or elite tollgate and its three bonuses: made from the
// tollgate row with the stars won earlier, judged on the events the battle reports, each
// achievement shown by a toast in the lowest free of the display's five toast slots, and read as
// the star lists of the battle-end report. Endless and activity battles have none.
#pragma once
#include "account/TollgateData.hpp"

#include <memory>
#include <string>
#include <vector>

// The objective toast of a mission or bonus: the description and picture in the lowest free of the
// five slots for 3 s; nothing when all five are busy.
void showObjectiveToast(const std::string& words, const std::string& picture);
// A mission's or bonus's description from its key and parameters.
[[nodiscard]] std::string describe(const std::string& id, const std::string& prop1, const std::string& prop2);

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
    [[nodiscard]] std::string getPicture() const;
    // A stored star flag: 0 (won before) makes it achieved, without a toast.
    void initMissionStar(int stored)
    {
        if (stored == 0)
            flag_ = Achieved;
    }

    // Makes the three missions (Mission::missions) in tollgates other than endless and activity,
    // achieved where the tollgate record holds the star, then the three bonuses. A mission key the
    // table lacks stops the build ("id:" and the key).
    static void create();
    [[nodiscard]] static std::shared_ptr<Mission> createOneMission(int slot);
    static void initMission(const StarFlags& flags);
    // Missions achieved or holding (3 in endless and activity tollgates); all three of them.
    [[nodiscard]] static int getMissionStar();
    [[nodiscard]] static bool isAllComplete();
    // Every mission's flag back to 0 (nothing in endless and activity tollgates).
    static void failClear();
    // 0 for a mission achieved or holding, else 1; {1, 1, 1} in endless and activity tollgates.
    [[nodiscard]] static StarFlags judgeMissionStar();
    // The judgements the battle reports: a score increase, a clock tick, the victory (then bonus
    // kind 4), an end-point hit, an interactive obstacle triggered.
    static void judgeScoreComplete();
    static void judgeDieCountRemainComplete();
    static void judgeTollgateComplete();
    static void judgeBlockUseComplete();
    static void judgeTerminalHpHurt();
    // A paid upgrade took effect on a tower of hero `towerID`; then the upgrade count; an active
    // skill was cast.
    static void judgeTowerNumberComplete(const std::string& towerID);
    static void judgeTowerLevelUpComplete();
    static void judgeTowerSkillUseComplete();
    // A fever charge was spent: counted by kind 5.
    static void judgeFeverUseComplete();
    // The kill streak counted a kill: kinds 19 (the streak count) and 20 (kills within a window of
    // the wall clock).
    static void judgeSerialKillComplete();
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
    enum class Event { Score, Clock, Victory, Hurt, TowerNumber, LevelUp, SkillUse, NextWaveGold, BlockCleanUp, FeverUse,
                       SerialKill, BlockUse };
    // -1 not concerned, 0 nothing decided, 1 achieved now, 2 failed now.
    int judge(Event event, const std::string& towerID = {}, long long amount = 0);
    // Runs a judge on every mission and refreshes the dialog's row of each one concerned.
    static void judgeAll(Event event, const std::string& towerID = {}, long long amount = 0);
    // Counter + 1, shown against the first parameter; achieved once it reaches it.
    int countTowards();
    // With the toast; failing shows none.
    int achieve();
    int fail();
    [[nodiscard]] double p1() const;

    std::string id_;
    std::string prop1_;
    std::string prop2_;
    int kind_ = 0;
    int progress_ = 0;
    std::string text_;
    int flag_ = UnderWay;
    long long counter_ = 0;
    // Kind 20: the wall-clock seconds of the stored kills.
    std::vector<double> killTimes_;
};

class Bonus {
public:
    // The bonus of a BonusCsv key with its two parameters; the build limit (kind 5) starts holding.
    Bonus(std::string kind, std::string prop1, std::string prop2);

    // The flags of a mission: 1 achieved, 2 failed, 3 holding.
    [[nodiscard]] int getFlag() const { return flag_; }
    void setFlag(int flag) { flag_ = flag; }
    [[nodiscard]] std::string getBonusWords() const;
    [[nodiscard]] std::string getPicture() const;
    // Its BonusCsv key, and the row's type.
    [[nodiscard]] const std::string& getKind() const { return kind_; }
    [[nodiscard]] int getType() const { return type_; }
    [[nodiscard]] const std::string& getShowPercent() const { return text_; }

    // 0 for a bonus achieved or holding, else 1.
    [[nodiscard]] static StarFlags judgeBonusStar();
    // Makes the three bonuses from the tollgate row (a key the table lacks stops the build with
    // "id:" and the key), then the stored flags.
    static void create();
    [[nodiscard]] static std::shared_ptr<Bonus> createOneBonus(int slot);
    // Slots won in an earlier victory (0 in the tollgate record) start achieved.
    static void initBonus(const StarFlags& earlier);
    // The victory: kinds 1 (end points unhurt) and 3 (clock left).
    static void judgeTollgateComplete();
    // After the missions' victory judges: kind 4 (all missions count).
    static void judgeAllMissionComplete();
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
    enum class Event { Victory, BlockCleanUp, AllMissions, TowerUse };
    int judge(Event event, const std::string& prototype = {});
    static void judgeAll(Event event, const std::string& prototype = {});
    int achieve();

    std::string kind_;
    std::string prop1_;
    std::string prop2_;
    int type_ = 0;
    int flag_ = 0;
    long long counter_ = 0;
    std::string text_;
};
