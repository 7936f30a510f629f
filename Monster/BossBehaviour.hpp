// The scripted behaviour a boss monster carries in mBoss: what the monster, its statuses and its
// skills ask of it, and the steps the hunting bosses share. A plain monster has none.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "engine/Types.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class Monster;

class BossBehaviour : public std::enable_shared_from_this<BossBehaviour> {
public:
    virtual ~BossBehaviour() = default;

    // The behaviour of a boss of this monster id, one object per monster; null for other ids.
    [[nodiscard]] static std::shared_ptr<BossBehaviour> createFor(const std::string& monsterId);

    // Per frame after the monster's own update: the step of the current state, except while the
    // monster bounces or carries an interaction-breaking status; the state waits meanwhile.
    virtual void scheduleUpdate(Monster& monster, float dt);
    // The hunt is interrupted (a bounce, a lift, a breaking status): the current break handler
    // runs, if any, and is disarmed.
    virtual void doBreak();
    // The monster's removal has finished.
    virtual void clear() {}
    // Knock-back skills push a boss through here: its break functions run, then the push.
    virtual void moveBack(Monster& monster, double distance);
    // A knock-back of any monster: through its boss behaviour when it has one.
    static void knockBack(Monster& monster, double distance);
    // A boss with its own death runs it and then `finish`; false: the plain death.
    virtual bool runDieAnim(Monster& monster, std::function<void()> finish)
    {
        (void)monster;
        (void)finish;
        return false;
    }
    // Whether the boss lets the skill id start.
    [[nodiscard]] virtual bool canUseSkill(const std::string& skillId)
    {
        (void)skillId;
        return true;
    }

    // A hunted obstacle beside the path and the path cell next to it.
    struct SideHit {
        BlockPtr block;
        int cell = 0;
    };
    // The path cells at the monster's current point and the next, in order, each with its left
    // then its right neighbour: a registered, attackable obstacle of `blockId` there that also
    // covers the neighbour of the road cell above or below (so the road runs along that side of it
    // for two cells). The first such pair.
    [[nodiscard]] static std::optional<SideHit> sideTest(const Monster& monster, const std::string& blockId);
    // The monster stands in `cell` and has reached its centre in its walking direction.
    [[nodiscard]] static bool reachedCentre(const Monster& monster, int cell);
    // x and y each move by the current speed times dt towards the goal, landing on it when closer.
    static void stepTowards(Monster& monster, engine::Vec2 goal, float dt);
    // The speed level changes and the speed follows it.
    static void changeSpeedLevel(Monster& monster, double delta);
    [[nodiscard]] static bool atFirstPoint(const Monster& monster);
    [[nodiscard]] static bool skillRunning(const Monster& monster);
    // "R" when `from` lies left of `to`, else "L".
    [[nodiscard]] static const char* facing(engine::Vec2 from, engine::Vec2 to);
    // The display's animation (with `done` at each completion); `done` at once without a display.
    static void play(Monster& monster, const std::string& name, const std::string& direction,
                     std::function<void()> done = {});
    // The death the hunting bosses share: break functions, the bar hidden, `name` in the walking
    // direction, then `finish`.
    static void playDeath(Monster& monster, const std::string& name, std::function<void()> finish);

protected:
    // This behaviour, held weakly by the callbacks it leaves on the display and the monster.
    template <typename T>
    [[nodiscard]] std::weak_ptr<T> weakSelf()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    // One step of the current state.
    virtual void step(Monster& monster, float dt)
    {
        (void)monster;
        (void)dt;
    }

    std::function<void()> mBreakHandler;
};
