// The snow boss and its smaller forms: it shrinks into a smaller form when hurt below three quarters
// and below half of its hit points, and hunts the ice pond beside its path, smashing it with a
// snowball and coming out of the blow as the smallest form. Every new form carries the hit points
// the old one had lost.
#pragma once
#include "Monster/BossBehaviour.hpp"
#include "battle/BattlePtrs.hpp"
#include "engine/Types.hpp"

#include <memory>
#include <string>

class BossSnowDespot : public BossBehaviour {
public:
    static constexpr const char* kPondId = "Level4_2x2ob4";
    static constexpr const char* kSmallest = "M00416";

    // The form a despot of `id` at hit points `ratio` of its maximum turns into; empty for none.
    [[nodiscard]] static std::string splitInto(const std::string& id, double ratio);

    // Nothing while a split is under way; else, unless it bounces or carries a breaking status,
    // the split check and, when no split starts, the step of the state.
    void scheduleUpdate(Monster& monster, float dt) override;
    // A break cancels nothing: the state only waits while the status lasts.
    void doBreak() override {}

    [[nodiscard]] const std::string& getState() const { return state_; }
    [[nodiscard]] bool isSplitting() const { return splitting_; }
    [[nodiscard]] const BlockPtr& getTarget() const { return target_; }
    [[nodiscard]] engine::Vec2 getGoal() const { return goal_; }
    [[nodiscard]] engine::Vec2 getStopPoint() const { return stopPoint_; }

protected:
    void step(Monster& monster, float dt) override;

private:
    void split(Monster& monster, const std::string& into);
    // Spawns `into` where the monster stands, hurt by the hit points the monster had lost, and takes
    // the monster away without its death.
    void becomeForm(Monster& monster, const std::string& into, bool smashed);
    void look(Monster& monster);
    void arrive(Monster& monster);
    void smash(Monster& monster);
    void runBack(Monster& monster);
    void giveUp(Monster& monster);
    [[nodiscard]] bool pondDown() const;

    std::string state_ = "Look";
    BlockPtr target_;
    int targetCell_ = 0;
    engine::Vec2 stopPoint_;
    engine::Vec2 goal_;
    std::string savedDirection_;
    bool splitting_ = false;
    bool formed_ = false;
};

// A new snow despot behaviour, for the registry's attachment by monster id.
[[nodiscard]] std::shared_ptr<BossBehaviour> BossSnowDespotCreate();
