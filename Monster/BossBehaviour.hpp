// The scripted behaviour a boss monster carries in mBoss: what the monster, its statuses and its
// skills ask of it. The bosses themselves fill it in; a plain monster has none.
#pragma once
#include <functional>
#include <string>

class Monster;

class BossBehaviour {
public:
    virtual ~BossBehaviour() = default;
    // Per frame after the monster's own update.
    virtual void scheduleUpdate(Monster& monster, float dt) = 0;
    // Breaks off an interaction with an obstacle (a bounce, a status).
    virtual void doBreak() = 0;
    // Whether the boss lets the skill id start.
    [[nodiscard]] virtual bool canUseSkill(const std::string& skillId) { return !skillId.empty(); }
    // A boss with its own death runs it and then `finish`; false: the plain removal.
    virtual bool runDieAnim(Monster& monster, std::function<void()> finish)
    {
        (void)monster;
        (void)finish;
        return false;
    }
    // The monster's removal has finished.
    virtual void clear() {}
};
