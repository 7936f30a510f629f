// The hunt the bear and the centipede share: off the path at the road cell beside an obstacle
// (Run), over to the goal beside it (RunTo), the meal (Eat, EatWait), back to the stop point
// (RunBack) and on along the path. Each boss brings its look, its meal and its way home.
#pragma once
#include "Monster/BossBehaviour.hpp"

#include <string>

class BossHunt : public BossBehaviour {
public:
    static constexpr double kHuntSpeed = 3;

    [[nodiscard]] const std::string& getState() const { return mState; }
    [[nodiscard]] const BlockPtr& getTarget() const { return mTarget; }
    [[nodiscard]] engine::Vec2 getGoal() const { return mGoal; }
    [[nodiscard]] engine::Vec2 getStopPoint() const { return mStop; }

protected:
    void step(Monster& monster, float dt) final;

    // State "Look".
    virtual void look(Monster& monster, float dt) = 0;
    // "Run" reached the road cell beside the target.
    virtual void arrive(Monster& monster) = 0;
    // "RunTo" reached the goal: the meal starts.
    virtual void eat(Monster& monster) = 0;
    // "RunBack" reached the stop point.
    virtual void backOnPath(Monster& monster) = 0;
    // A boss that watches its target gives up (before the cell) or runs back once it has fallen.
    [[nodiscard]] virtual bool watchesTarget() const { return false; }
    // The walk the way back plays.
    [[nodiscard]] virtual std::string backAnim(const Monster& monster) const;
    // Gives up when watching; the plain give-up of the skeleton.
    virtual void giveUp(Monster& monster);

    // Look's common part: not at the first point, no skill running, an obstacle of `blockId`
    // beside the path: the hunt starts (faster, stopped, off the path, state "Run").
    [[nodiscard]] std::optional<SideHit> startHunt(Monster& monster, const std::string& blockId);
    // Arrival's common part: stopped, the target marked, the stop point kept, the goal on the side
    // the boss stands (left: 60 px left of the target, right: `rightX` px from it, both 25 px
    // lower), `anim` towards it, state "RunTo".
    void approach(Monster& monster, float rightX, const std::string& anim);
    // Back towards the stop point at the old speed, state "RunBack".
    void runBack(Monster& monster);
    // Target and cell forgotten, back on the path's logic.
    void leaveTarget(Monster& monster);
    // The target loses this boss's mark.
    void unmark();
    // A break handler that lets the target go; `thenRunBack`: and runs back while the monster stands.
    [[nodiscard]] std::function<void()> letGoHandler(Monster& monster, bool thenRunBack);
    [[nodiscard]] bool targetDown() const;

    std::string mState = "Look";
    BlockPtr mTarget;
    int mTargetCell = 0;
    engine::Vec2 mStop;
    engine::Vec2 mGoal;
    std::string mSavedDirection;
    bool mMarked = false;  // the target carries this boss's mark
};
