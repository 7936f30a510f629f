// One row of the tower-buff table applied from a unit to a target: whether it may land there, its
// chance, and the statuses, pushes or tower buffs it turns into.
#pragma once
#include "engine/Types.hpp"

#include <memory>
#include <string>
#include <vector>

namespace Global {
struct TowerBuffRecord;
}
class Monster;
class TowerHost;
class TowerSkill;

// What a tower buff can land on: a monster, a battle tower or an arena unit, each answering in
// its own way (BuffType 1, 2, 3).
class BuffTarget {
public:
    virtual ~BuffTarget() = default;
    [[nodiscard]] virtual int getBuffType() const = 0;
    // The monster's kind ("Boss" for bosses); empty for other units.
    [[nodiscard]] virtual std::string getKind() const { return {}; }
    [[nodiscard]] virtual int getArmorType() const { return 1; }
    [[nodiscard]] virtual int getSlowType() const { return 0; }
    [[nodiscard]] virtual bool isUnit(const TowerHost& unit) const = 0;
    // A monster-style status (monsters and arena units).
    virtual void propertyChange(const std::string& prop, double value, double seconds, const std::string& tag,
                                const std::string& effect, double interval, const std::string& intervalEffect,
                                int kind, int stack) = 0;
    // A tower buff (towers and arena units).
    virtual void propChange(const std::string& id, const std::string& prop, double value, double seconds,
                            int stack, const std::string& effect, const std::string& backEffect) = 0;
    virtual void disperseDebuff(const std::string& effect) = 0;
    virtual void recoverPower(const std::string& effect, double amount) = 0;
    // Monster side: ends every status of the property / all of them; carries the property.
    virtual void clearBuff(const std::string& prop) = 0;
    virtual void clearAllBuff() = 0;
    [[nodiscard]] virtual bool buffExist(const std::string& prop) const = 0;
    virtual void moveBack(double distance) = 0;
    virtual void bounce(double height, int skillType) = 0;
    // Morph-boom: its blast, `seconds` from now at the target's present place, unless it died.
    virtual void delayBoom(TowerHost& source, double seconds, double damage, double radius,
                           const std::string& effect, int skillType) = 0;
};

namespace TowerBuffSkill {

// Applies row `buffID` with `skillType` from `source` to `target`; refused cases end silently.
void create(const std::string& buffID, int skillType, TowerHost& source, BuffTarget& target);

// A battle tower or arena unit offered as a target through its TowerHost.
class HostTarget : public BuffTarget {
public:
    explicit HostTarget(TowerHost& host) : host_(host) {}
    int getBuffType() const override;
    bool isUnit(const TowerHost& unit) const override { return &unit == &host_; }
    void propertyChange(const std::string& prop, double value, double seconds, const std::string& tag,
                        const std::string& effect, double interval, const std::string& intervalEffect, int kind,
                        int stack) override;
    void propChange(const std::string& id, const std::string& prop, double value, double seconds, int stack,
                    const std::string& effect, const std::string& backEffect) override;
    void disperseDebuff(const std::string& effect) override;
    void recoverPower(const std::string& effect, double amount) override;
    // A unit's statuses end by their own time only.
    void clearBuff(const std::string&) override {}
    void clearAllBuff() override {}
    bool buffExist(const std::string& prop) const override;
    void moveBack(double distance) override;
    void bounce(double height, int skillType) override;
    // The morph-boom blast strikes monsters: a unit carries the status alone.
    void delayBoom(TowerHost&, double, double, double, const std::string&, int) override {}

private:
    TowerHost& host_;
};

// A monster of the battle offered as a target: its statuses, pushes and bounces are its own.
class MonsterTarget : public BuffTarget {
public:
    explicit MonsterTarget(std::shared_ptr<Monster> monster) : monster_(std::move(monster)) {}
    int getBuffType() const override { return 1; }
    std::string getKind() const override;
    int getArmorType() const override;
    int getSlowType() const override;
    bool isUnit(const TowerHost&) const override { return false; }
    void propertyChange(const std::string& prop, double value, double seconds, const std::string& tag,
                        const std::string& effect, double interval, const std::string& intervalEffect, int kind,
                        int stack) override;
    void propChange(const std::string&, const std::string&, double, double, int, const std::string&,
                    const std::string&) override {}
    void disperseDebuff(const std::string&) override {}
    void recoverPower(const std::string&, double) override {}
    void clearBuff(const std::string& prop) override;
    void clearAllBuff() override;
    bool buffExist(const std::string& prop) const override;
    void moveBack(double distance) override;
    void bounce(double height, int skillType) override;
    // The blast goes off at the point the monster stands on now, unless it died first (its death
    // blast then went instead).
    void delayBoom(TowerHost& source, double seconds, double damage, double radius, const std::string& effect,
                   int skillType) override;

private:
    std::shared_ptr<Monster> monster_;
};

// Applies every buff of the skill's list, in order, with the skill's own SkillType.
void buffSkill(const TowerSkill& skill, TowerHost& source, BuffTarget& target);

// Whether row `buffID`, applied to an arena unit (buff type 3) through HostTarget, can do anything:
// a row whose type and flag lay a status, push, toss or buff, a chance that draws a number, or an id
// the table lacks (logged). Clearing rows pass a unit by: its statuses end by their own time.
[[nodiscard]] bool reachesUnit(const std::string& buffID);
// The rows of a skill's list that can reach an arena unit, in list order, looked up once for a
// holder that applies them again and again. An id the table lacks stays, without a row, to be logged.
struct UnitRow {
    std::string id;
    std::shared_ptr<const Global::TowerBuffRecord> row;
};
using UnitRows = std::vector<UnitRow>;
[[nodiscard]] UnitRows unitRows(const TowerSkill& skill);
// Applies the rows, in order, with `skillType` from `source` to a unit: as buffSkill() would the
// whole list, the rows passed by doing nothing.
void buffRows(const UnitRows& rows, int skillType, TowerHost& source, BuffTarget& target);
// Whether laying the rows on a unit can strike anyone: only a dispersal can, as it ends a morph-boom
// on the unit, which blasts the unit's enemies.
[[nodiscard]] bool strikesNoOne(const UnitRows& rows);
void buffSkill(const TowerSkill& skill, TowerHost& source, const std::shared_ptr<Monster>& monster);

}  // namespace TowerBuffSkill
