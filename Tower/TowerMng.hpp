// The tower registry: the tower layer, the towers in the order they were placed, the two-second
// voice throttle, the line-up's average level, the battle's life-cycle calls over every tower,
// the monster questions the towers share, and the strikes of the hero behaviours.
#pragma once
#include "Tower/Tower.hpp"
#include "Tower/TowerMonsterLink.hpp"
#include "core/List.hpp"

class TowerSkill;

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace TowerMng {

// The tower layer on the battle's under layer (z 200); null outside a battle.
inline engine::NodePtr mInstance;
// Standing towers, in the order they were created.
inline List<TowerPtr> towers;
inline int towerNumber = 0;
// True for 2 s after a tower voice starts.
inline bool soundFlag = false;
// The line-up's character levels summed and divided by 5, rounded down.
inline int averageTowerLevel = 0;
// The developer panel's free-skill switch: a cast then costs no power.
inline bool freeSkillPower = false;

// A new tower layer; the list emptied, the counters and the voice throttle cleared.
engine::NodePtr create();
// Builds the tower (Tower::create), appends it, counts the build in the battle-end report, judges
// the upgrade marks and sets it on the cell. Nothing for an id without a hero row. `hero`, when
// given, is the record the tower copies (the build menu's assist hero).
TowerPtr createTower(const std::string& ID, const OwnedTower::Items& equips, const GridPtr& grid, int level,
                     bool sealFlag, OwnedTowerPtr hero = nullptr);
// Works out the line-up's average level (the battle start, the login).
void load();
// Takes a tower out of the list (its removal).
void sellTower(const TowerPtr& tower);
void pause();
void resume();
// Every tower stops in place; they stay listed and on screen.
void gameOverClear();
// Restart: every tower's reset, the sounds stop, the list is emptied.
void reset();
// The battle scene's exit: the same, also dropping the layer.
void clear();
// The voice throttle: soundFlag for 2 s, counted on the projectile layer (it waits while that
// layer is paused).
void musicFlagChange();
// Power through the bar to every level-3 tower not being sold (of that attack type when given).
// With a line effect a beam runs from `start` (a window point) to each tower, whose power comes
// `delay` seconds later (0.2 by default).
void addPowerToTowers(double percent = 100, std::optional<int> attackType = std::nullopt,
                      const std::string& lineEffect = "", std::optional<engine::Vec2> start = std::nullopt,
                      std::optional<double> delay = std::nullopt, const std::string& hitEffect = "");

// The registered obstacles, copied: a strike may unregister one while they are walked.
[[nodiscard]] std::vector<BlockPtr> blockSnapshot();

// Monster questions.
[[nodiscard]] bool monsterExist(int uuid);
[[nodiscard]] bool judgeMonsterCanAttack(int uuid, int skyOrGround, int heroType);
// The same test on a monster already looked up.
[[nodiscard]] bool canStrike(const MonsterLink::Target& monster, int skyOrGround, int heroType);
// The same tests on a registered monster, without asking for its hit points.
[[nodiscard]] bool judgeMonsterTypeAttack(int uuid, int skyOrGround, int heroType);
// Alive: registered, not deleted, displayed, hit points left.
[[nodiscard]] bool monsterCanAttack(int uuid);
// Whether the unit holds a buff of `name`, or without a name any of `names`: an arena unit (buff
// type 3) through its holder, a monster through its statuses; a battle tower is never asked.
[[nodiscard]] bool judgeBuffExist(const TowerHost& unit, const std::string& name,
                                  const std::vector<std::string>& names = {});
[[nodiscard]] bool judgeBuffExist(const Monster& monster, const std::string& name,
                                  const std::vector<std::string>& names = {});
// A monster's skill takes effect: the first type-12 tower of level 2 or more whose trigger answers it
// fires.
void judgeWhetherSilent(int monsterUUID);
// A live monster whose armature lies less than one cell from the window point, or nothing.
[[nodiscard]] std::optional<int> findAnotherMonsterToAttack(engine::Vec2 point, int skyOrGround);
[[nodiscard]] inline bool judgeTargetExist(const TowerHost&) { return false; }
[[nodiscard]] inline int judgeTowerMonsterPos(float towerX, float targetX) { return targetX < towerX ? -1 : 1; }

// A strike on the host's target. Flag 1 targets are monster UUIDs; a dead one is replaced by a
// monster near `lastPoint`. Damage mode 1 rolls hit and critical, any other deals fixed damage.
// False when there is no monster to strike.
// Flag 2 strikes the obstacle: one brought down (or gone) clears the target, a survivor goes to
// the obstacle callback.
// Flags 3 and 4 strike the unit held as the target (a tower, an arena unit): a kill clears the
// target, a survivor goes to the unit callback; a unit that is gone answers false.
using MonsterCallback = std::function<void(int uuid, int state)>;
using BlockCallback = std::function<void()>;
using UnitCallback = std::function<void(TowerHost& unit, int state)>;
bool towerAttackTarget(TowerHost& host, int attackFlag, const TowerTarget& target,
                       std::optional<engine::Vec2> lastPoint, int hit, int slot, const std::string& hitEffect,
                       int damageMode, const MonsterCallback& onMonster = {}, const BlockCallback& onBlock = {},
                       double rate = 1, const UnitCallback& onUnit = {});
// Fixed damage to every enemy within `range` of the map point and every obstacle with a cell in
// that range; damage 0 only hands the enemies over and leaves the obstacles alone.
void attackAllByPtWithDamage(TowerHost& host, engine::Vec2 point, double damage, int slot,
                             const std::string& hitEffect, double range, const MonsterCallback& onMonster = {},
                             const BlockCallback& onBlock = {});

// A bullet of the effect from `start` (a screen point) to every enemy whose armature lies within
// `range` of it; on arrival fixed damage, or with damage 0 only the callback. Obstacles are not struck.
void attackAllByBulletWithDamage(TowerHost& host, const std::string& bulletEffect, float bulletSpeed,
                                 engine::Vec2 start, bool rotate, double damage, int slot, const std::string& hitEffect,
                                 double range, const MonsterCallback& onMonster = {});
// Fixed damage to every enemy and attackable obstacle whose box the segment from the host's world
// position to `end` crosses; survivors are handed to the callbacks. A kill does not clear the
// host's target.
void attackAllByLine(TowerHost& host, engine::Vec2 end, int slot, double damage, const std::string& hitEffect,
                     const MonsterCallback& onMonster = {}, const BlockCallback& onBlock = {});

// A struck body of `armatureName` spins off the screen from the window point, away from the host,
// striking once each enemy and obstacle it passes with the damage x the skill's MonsterHitDamage.
// Kind 1 is a monster's body.
void targetFlyOut(TowerHost& host, const TowerSkill& skill, const std::string& armatureFile,
                  const std::string& armatureName, double damage, engine::Vec2 point, float scale, int kind,
                  const std::string& effect);

// A bolt of the effect from one window point to another; at its first movement event the host's
// target (as its attack flag was at the start) is struck and the bolt goes.
class Thunder {
public:
    virtual ~Thunder() = default;
    // Removes the bolt without striking.
    virtual void clear() = 0;
};
std::shared_ptr<Thunder> thunderAttack(engine::Vec2 from, engine::Vec2 to, const std::string& effect, TowerHost& host,
                                       const TowerTarget& target, int slot, const std::string& hitEffect,
                                       int damageMode, const MonsterCallback& onMonster = {},
                                       const BlockCallback& onBlock = {});

}  // namespace TowerMng
