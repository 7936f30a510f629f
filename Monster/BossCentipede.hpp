// The centipede of world 3: it spots a bog beside its path, grasps and plucks it, and from then on
// fights in its second form (another walk, two skills that look different, a third one unlocked,
// another death). It hunts once; after its way back it only walks.
#pragma once
#include "Monster/BossBehaviour.hpp"

#include <string>

class BossCentipede : public BossBehaviour {
public:
    static constexpr const char* kBog = "Level3_Bog";
    static constexpr const char* kSound = "music/WitchSkill_1.mp3";
    static constexpr double kHuntSpeed = 3;

    void scheduleUpdate(Monster& monster, float dt) override;
    // "MS0602" waits for the second form.
    [[nodiscard]] bool canUseSkill(const std::string& skillId) override;
    bool runDieAnim(Monster& monster, std::function<void()> finish) override;
    // A centipede gone before its bite lets the bog go.
    void clear() override;

    [[nodiscard]] const std::string& getState() const { return mState; }
    [[nodiscard]] bool isSecondForm() const { return mSecondForm; }
    [[nodiscard]] bool isFinished() const { return mFinished; }
    [[nodiscard]] const BlockPtr& getTarget() const { return mTarget; }
    [[nodiscard]] engine::Vec2 getGoal() const { return mGoal; }
    [[nodiscard]] engine::Vec2 getStopPoint() const { return mStop; }

protected:
    void step(Monster& monster, float dt) override;

private:
    void look(Monster& monster);
    void arriveAtBog(Monster& monster);
    void grasp(Monster& monster);
    void pluck(Monster& monster);
    void enterSecondForm(Monster& monster);
    void runBack(Monster& monster);
    void backOnPath(Monster& monster);
    void giveUp(Monster& monster);
    [[nodiscard]] bool bogDown() const;
    [[nodiscard]] std::string bogSide(const Monster& monster) const;

    std::string mState = "Look";
    BlockPtr mTarget;
    int mTargetCell = 0;
    engine::Vec2 mStop;
    engine::Vec2 mGoal;
    std::string mSavedDirection;
    bool mSecondForm = false;
    bool mFinished = false;
    int mSound = -1;
    bool mMarked = false;  // the bog carries this boss's mark
};

[[nodiscard]] std::shared_ptr<BossBehaviour> BossCentipedeCreate();
