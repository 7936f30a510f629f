// The bear of world 1: it spots a beehive beside its path, leaves the path to eat from it, heals
// with every bite and returns to the path; 3 seconds pass before it looks again.
#pragma once
#include "Monster/BossHunt.hpp"

#include <string>

class BossBear : public BossHunt {
public:
    static constexpr const char* kHive = "Level1_2x2ob5";
    static constexpr double kCoolDown = 3;

    bool runDieAnim(Monster& monster, std::function<void()> finish) override;
    // A bear gone in the middle of its meal lets the hive go.
    void clear() override;

    [[nodiscard]] double getCoolDown() const { return mCoolDown; }

protected:
    void look(Monster& monster, float dt) override;
    void arrive(Monster& monster) override;
    void eat(Monster& monster) override;
    void backOnPath(Monster& monster) override;
    void giveUp(Monster& monster) override;

private:
    void bite(Monster& monster);
    // The handler for a break: runs `fn` on the monster while it still exists.
    std::function<void()> onMonster(Monster& monster, void (BossBear::*fn)(Monster&), bool addStop = false);

    double mCoolDown = 0;
    std::string mEatSide;
    bool mSpotted = false;  // "faxian" has played for this hunt
};

[[nodiscard]] std::shared_ptr<BossBehaviour> BossBearCreate();
