// Timed status effects on a monster: one entry per property and tag, applied at its start and at
// each interval, undone when it ends; and the questions movement, skills and damage ask of them.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Monster;

class MonsterBuff : public std::enable_shared_from_this<MonsterBuff> {
public:
    // A new entry interrupts the running skill and no skill may start while one lasts.
    static const std::vector<std::string> mForbidSkillBuffs;
    // A boss's interaction with an obstacle breaks under these.
    static const std::vector<std::string> mBreakInteractionBuffs;
    // Refused while the monster is burrowed.
    static const std::vector<std::string> mBurrowForbidBuffs;
    static const std::vector<std::string> mForbidMoveBuffs;
    static const std::vector<std::string> mForbidAnimationBuffs;
    // The 33 property names; any other name is refused.
    [[nodiscard]] static bool isProperty(const std::string& property);

    // Starts an entry on `monster`, replacing the one of the same property and tag. With a start
    // animation the entry becomes active only when that animation completes. Nothing on a burrowed
    // monster for "Dizzy" and nothing for an unknown property (logged).
    static void create(Monster& monster, const std::string& tag, const std::string& property, double delta,
                       double seconds, const std::string& durationType, const std::string& effect, double interval,
                       const std::string& intervalEffect, const std::string& startAnimation = "",
                       const std::string& loopAnimation = "", const std::string& endAnimation = "");

    [[nodiscard]] static bool checkForbidSkill(const Monster& monster);
    [[nodiscard]] static bool checkForbidMove(const Monster& monster);
    [[nodiscard]] static bool checkForbidAnimation(const Monster& monster);
    // Bouncing, or under one of mBreakInteractionBuffs.
    [[nodiscard]] static bool checkBreakInteraction(const Monster& monster);
    // Ends every entry of the property; clearing "Hp" blinks the monster red when it has had an
    // "Hp" entry since "Hp" was last cleared.
    static void clearBuff(Monster& monster, const std::string& property);
    static void clearBuffByTag(Monster& monster, const std::string& property, const std::string& tag);
    [[nodiscard]] static bool isExistBuff(const Monster& monster, const std::string& property);
    [[nodiscard]] static bool isExistBuffs(const Monster& monster, const std::vector<std::string>& properties);

    MonsterBuff(std::weak_ptr<Monster> monster, std::string tag, std::string property, double delta, double seconds,
                std::string durationType, std::string effect, double interval, std::string intervalEffect,
                std::string endAnimation);

    // One frame of the monster's update: the interval's repeat, the end, the poison's strikes.
    void update(float dt);
    // Undoes the property, takes the effect off and drops the entry.
    void remove();

    [[nodiscard]] const std::string& getProperty() const { return property_; }
    [[nodiscard]] const std::string& getTag() const { return tag_; }
    [[nodiscard]] double getDelta() const { return delta_; }
    [[nodiscard]] double getRemaining() const { return remaining_; }

private:
    // False when the application failed ("Hp" or "Burn" killed it, a burn found it at full HP).
    bool apply(Monster& m);
    void undo(Monster& m);
    void store(Monster& m);

    std::weak_ptr<Monster> monster_;
    std::string tag_;
    std::string property_;
    double delta_ = 0;
    double remaining_ = 0;
    std::string durationType_;
    std::string effect_;
    double interval_ = 0;
    std::string intervalEffect_;
    std::string endAnimation_;
    double countdown_ = 0;
    int updates_ = 0;
    bool applied_ = false;
    bool removed_ = false;
    // The value before the first application, for a factor of 0 that cannot be divided back.
    double kept_ = 0;
    std::function<void()> stopShake_;
};
