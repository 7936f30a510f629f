// The bear of world 1: it spots a beehive beside its path, leaves the path to eat from it, heals
// with every bite and returns to the path; 3 seconds pass before it looks again.
#pragma once
#include "Monster/BossBehaviour.hpp"

#include <string>

class BossBear : public BossBehaviour {
public:
    static constexpr const char* kHive = "Level1_2x2ob5";
    static constexpr double kCoolDown = 3;
    static constexpr double kHuntSpeed = 3;

    bool runDieAnim(Monster& monster, std::function<void()> finish) override;
    // A bear gone in the middle of its meal lets the hive go.
    void clear() override;

    [[nodiscard]] const std::string& getState() const { return mState; }
    [[nodiscard]] double getCoolDown() const { return mCoolDown; }
    [[nodiscard]] const BlockPtr& getTarget() const { return mTarget; }
    [[nodiscard]] engine::Vec2 getGoal() const { return mGoal; }
    [[nodiscard]] engine::Vec2 getStopPoint() const { return mStop; }

protected:
    void step(Monster& monster, float dt) override;

private:
    void look(Monster& monster);
    void arriveAtHive(Monster& monster);
    void eat(Monster& monster);
    void bite(Monster& monster);
    void runBack(Monster& monster);
    void backOnPath(Monster& monster);
    void giveUp(Monster& monster);
    // The handler for a break: runs `fn` on the monster while it still exists.
    std::function<void()> onMonster(Monster& monster, void (BossBear::*fn)(Monster&), bool addStop = false);

    std::string mState = "Look";
    double mCoolDown = 0;
    BlockPtr mTarget;
    int mTargetCell = 0;
    engine::Vec2 mStop;
    engine::Vec2 mGoal;
    std::string mSavedDirection;
    std::string mEatSide;
    bool mSpotted = false;  // "faxian" has played for this hunt
    bool mMarked = false;   // the hive carries this bear's mark
};

[[nodiscard]] std::shared_ptr<BossBehaviour> BossBearCreate();
