// The timed buffs and debuffs lying on one tower or arena unit (monsters keep theirs in MonsterBuff):
// applied to the host when they come, reversed when they go, run down on the host's tick.
#pragma once
#include "Tower/TowerHost.hpp"
#include "engine/Node.hpp"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a buff can reach: 1 monster, 2 battle tower, 3 arena unit.
namespace BuffType {
inline constexpr int Monster = 1;
inline constexpr int Tower = 2;
inline constexpr int Arena = 3;
}  // namespace BuffType

// What the holder asks of its host beyond TowerHost. A hook left empty is a look the host lacks.
struct TowerBuffHooks {
    std::function<void()> stopActions;
    std::function<void(int r, int g, int b, int a)> setColor;
    std::function<void(int r, int g, int b, int a)> resetColor;
    std::function<void()> dizzy;
    std::function<void(bool on)> fear;
    std::function<void()> fearBack;
    std::function<void(const std::string& look, bool on)> morph;
    std::function<void(bool on)> squash;
    std::function<void(bool visible)> setArmatureVisible;
    // Fixed damage of type 3 taken by the host, no attacker.
    std::function<void(double damage)> hurt;
    // The tower menu is open on this very host: close it.
    std::function<void()> closeOwnMenu;
    // The grid selected on the field holds this host: aiming learns the silence is over.
    std::function<void()> silentOver;
    // The host's enemies in reach of `radius` px: silence them / hurt them (arena units).
    std::function<void(double radius, double seconds, const std::string& id, const std::string& effect)> infect;
    std::function<void(double radius, double damage, const std::string& effect)> boom;
    // The cell width of the battle (the mark slot step is a fifth of it).
    std::function<double()> cellWidth;
    std::function<double()> cellHeight;
};

class TowerBuff {
public:
    struct Entry {
        std::string id;
        std::string prop;
        std::string effect;
        double time = 0;
        double value = 0;
        std::optional<double> interval;
        int stack = 1;
        double burnTimer = 1;
        // Snowman only.
        double rescue = 0;
        std::string snowEffect;
        std::string tapEffect;
        engine::NodePtr backEffect;
    };
    struct Mark {
        engine::NodePtr effect;
        int count = 0;
        int slot = 0;
    };

    TowerBuff(TowerHost& host, TowerBuffHooks hooks = {});

    void propChange(const std::string& id, const std::string& prop, double value, double seconds, int stack,
                    const std::string& effect, const std::string& backEffect,
                    std::optional<double> interval = std::nullopt);
    void buffUpdate(double dt);
    bool buffClick();
    [[nodiscard]] bool isNeedBuffClick() const { return tapCount_ > 0; }
    void disperseDebuff(const std::string& effect);
    // After the host recomputed its stats from scratch: the stat buffs count again. Only the stat
    // parts run again, so taps, stop flags and looks are not doubled.
    void allBuffEffect();
    void noSkillInfect();
    void morphBoomHurt();

    void addStopFlag();
    void minusStopFlag();
    [[nodiscard]] bool getStopFlag() const { return stopCount_ > 0; }

    [[nodiscard]] bool getIfIsDebuffed() const { return !entries_.empty(); }
    // Whether buffUpdate may hurt the host: a burn lies on it.
    [[nodiscard]] bool mayHurt() const { return burns_ > 0; }
    [[nodiscard]] bool getIsStop() const { return buffsExist({"STOP", "Snowman"}); }
    [[nodiscard]] bool getNoSkill() const { return buffsExist({"NOSKILL", "NoSkill"}); }
    [[nodiscard]] bool getSilent() const { return buffsExist({"STOP", "Snowman", "NOSKILL", "NoSkill"}); }
    [[nodiscard]] bool getIsImmunity() const { return buffExist("immunity"); }
    [[nodiscard]] bool buffExist(const std::string& prop) const;
    [[nodiscard]] bool buffsExist(const std::vector<std::string>& props) const;
    [[nodiscard]] bool getMustCritFlag() const { return mustCrit_; }
    [[nodiscard]] double getAddPower() const { return addPower_; }

    [[nodiscard]] const Entry* entry(const std::string& id) const;
    [[nodiscard]] const std::map<std::string, Entry>& entries() const { return entries_; }
    [[nodiscard]] const Mark* mark(const std::string& prop) const;
    [[nodiscard]] int stopCount() const { return stopCount_; }
    // Sideways offset of a mark in status slot `slot` (1..5), in slot steps: 0, +1, -1, +2, -2.
    [[nodiscard]] static int slotOffset(int slot);

private:
    void apply(Entry& e, bool statsOnly = false);
    void reverse(Entry& e);
    void endEntry(const std::string& id);
    void hangMarks(Entry& e, const std::string& effect, const std::string& backEffect);
    void playOnce(const std::string& effect);

    TowerHost& host_;
    TowerBuffHooks hooks_;
    std::map<std::string, Entry> entries_;
    std::map<std::string, Mark> marks_;
    std::array<bool, 5> slots_{};
    int stopCount_ = 0;
    double stopTimer_ = 0;
    double addPower_ = 0;
    bool mustCrit_ = false;
    int tapCount_ = 0;
    int burns_ = 0;   // entries of "Burn"
    engine::NodePtr ripple_;
    std::string infectID_;
    std::string boomID_;
};

[[nodiscard]] std::unique_ptr<TowerBuff> createTowerBuff(TowerHost& host, TowerBuffHooks hooks = {});
