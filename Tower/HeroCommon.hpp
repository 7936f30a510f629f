// What the hero behaviours share: flight times, the retarget on arrival, the answers of a strike,
// buffs on monsters and units, the refill of a cast aimed at nothing, the tutorial message, and
// projectiles and timers on the projectile layer that hold their host and targets only weakly.
#pragma once
#include "Tower/TowerCharacter.hpp"
#include "Tower/TowerHost.hpp"
#include "Monster/Monster.hpp"
#include "engine/Armature.hpp"
#include "engine/Node.hpp"
#include "engine/Types.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TowerSkill;
class Equip;
class Block;

namespace Hero {

using HostWeak = std::weak_ptr<TowerHost>;

// The host while it is still in the battle, else null.
[[nodiscard]] TowerHostPtr alive(const HostWeak& host);

// Seconds of a flight from one point to another at `secondsPerCell`.
[[nodiscard]] float flightTime(engine::Vec2 from, engine::Vec2 to, double secondsPerCell);

// A registered monster that is not dying (alive, displayed, hit points left), else null.
[[nodiscard]] MonsterPtr liveMonster(int uuid);
// Where the host's target stands on the screen for its attack flag: a live monster's or the obstacle's
// armature, or the arena point; nothing when the target is gone.
[[nodiscard]] std::optional<engine::Vec2> targetPoint(TowerHost& host);
// A registered monster, dying or not, that still has a display; else null.
[[nodiscard]] MonsterPtr presentMonster(int uuid);
// The first live attackable monster less than one cell from the screen point.
[[nodiscard]] MonsterPtr retarget(engine::Vec2 point, int skyOrGround);

// The answer of a strike: killed (nothing when no blow landed: a dying monster, a miss, a burrowed
// one), the status 0 plain / 1 critical / 2 missed, and the damage dealt.
struct Answer {
    std::optional<bool> killed;
    int status = 0;
    double damage = 0;
    [[nodiscard]] bool died() const { return killed.value_or(false); }
    [[nodiscard]] bool survived() const { return killed.has_value() && !*killed; }
    [[nodiscard]] bool critical() const { return status == 1; }
    [[nodiscard]] bool missed() const { return status == 2; }
};
Answer strike(TowerHost& host, Monster& monster, const std::string& hitEffect, int slot, double rate, int hit,
              const MonsterAttackOptions& options = {});
Answer strike(TowerHost& host, TowerHost& unit, const std::string& hitEffect, int slot, double rate, int hit);
// Fixed damage; true when it killed.
bool hurt(TowerHost& host, Monster& monster, int slot, double damage, const std::string& hitEffect);
bool hurt(TowerHost& host, TowerHost& unit, int slot, double damage, const std::string& hitEffect);

// The skill's buff list on a monster, a unit, or the host itself.
void buff(const TowerSkill* skill, TowerHost& source, const MonsterPtr& monster);
void buff(const TowerSkill* skill, TowerHost& source, TowerHost& unit);

// The host's monsters, dying ones too, copied: a strike may unlist one while they are walked.
[[nodiscard]] std::vector<MonsterPtr> monsters(const TowerHost& host);

// The arena target unit of a flag-4 host while it lives, else null.
[[nodiscard]] TowerHostPtr targetUnit(TowerHost& host);
// The host's live enemy units (arena).
[[nodiscard]] std::vector<TowerHostPtr> liveUnits(const TowerHost& host);
// The live monster the host holds as its target, else null.
[[nodiscard]] MonsterPtr targetMonster(TowerHost& host);

// A cast that found nothing to strike: the gauge fills again.
void refillPower(TowerHost& host);
// The tutorial's "the player used a skill" (hero types 1 to 5 only).
void sendUseSkill(const TowerHost& host);

// Map point and screen point, for a host of the map (flag 4 uses one space).
[[nodiscard]] engine::Vec2 toScreen(const TowerHost& host, engine::Vec2 map);
[[nodiscard]] engine::Vec2 toMap(const TowerHost& host, engine::Vec2 screen);

// A container on the projectile layer at a screen point, registered as kind 1.
engine::NodePtr container(engine::Vec2 at);
// A flight's container on the projectile layer at a screen point, as the host's presentation makes
// it (registered as container() is, or only on the layer). It must keep no timer of its own.
engine::NodePtr flightContainer(const TowerHost& host, engine::Vec2 at);
// A registry effect as a child of `parent` (null when the id makes none), playing its first movement;
// `onEffect` runs at its "onEffect" frame events.
engine::ArmaturePtr effectOn(const engine::NodePtr& parent, const std::string& effectId, float scale = 1,
                             const std::function<void()>& onEffect = {},
                             const std::function<void(engine::MovementEventType, const std::string&)>& onMovement = {},
                             std::optional<bool> soundOn = std::nullopt);
// A registry effect at a screen point of the projectile layer, gone when its movement ends. One
// without a movement to play (no description yet) gives its "onEffect" at once.
engine::ArmaturePtr flash(engine::Vec2 at, const std::string& effectId, float scale = 1,
                          const std::function<void()>& onEffect = {});
// A flash that only shows, through the host's presentation.
void flashSeen(const TowerHost& host, engine::Vec2 at, const std::string& effectId, float scale = 1);
// Moves the container to `to` in `seconds`, then calls `arrived` (the container is not removed).
void moveTo(const engine::NodePtr& node, engine::Vec2 to, float seconds, std::function<void()> arrived);
// A repeating timer of the container, kept by the projectile layer with it (stopped when it goes).
// The callback gets dt; it must not outlive the node, which it reaches weakly.
void every(const engine::NodePtr& node, float interval, std::function<void(float)> tick);
// Takes a container (and its children's animations) off the projectile layer.
void remove(const engine::NodePtr& node);
// The weapon's bullet ("bullet_" + level) from one screen point to another at the weapon's speed,
// turned to its flight; an item without a bullet lands its blow at once.
void fireWeapon(const TowerHost& host, engine::Vec2 from, engine::Vec2 to, std::function<void()> arrived,
                float scale = 1);
// A normal attack's bullet: the host's target as it was when the bullet left, and the point it
// flies to.
struct NormalShot {
    int flag = 0;
    int monsterUUID = 0;
    std::weak_ptr<Block> block;
    std::weak_ptr<TowerHost> unit;
    engine::Vec2 point;
};
// The weapon's bullet from the normal attack's muzzle to `point`; on arrival `land` gets the host,
// while it is still in the battle, its normal skill and the shot.
void fireNormalBullet(const TowerHostPtr& host, engine::Vec2 point,
                      std::function<void(const TowerHostPtr&, TowerSkill&, const NormalShot&)> land, float scale = 1);
// The shot's monster while it lives, else the first live one under the shot's point.
[[nodiscard]] MonsterPtr shotMonster(const TowerHost& host, const NormalShot& shot);
// Which struck monsters a plain blow buffs: only those a blow hit and left alive, or every one it
// did not kill.
enum class BuffStruck { Survivors, NotKilled };
// The plain blow of a normal bullet on arrival: the shot's monster (with a display) with the
// skill's hit effect, its obstacle, or its arena unit while it lives; a kill drops the host's
// target, a struck monster or unit that lives on gets the skill's buffs. False when there was
// nothing to strike.
bool landNormalBlow(const TowerHostPtr& host, TowerSkill& skill, const NormalShot& shot,
                    BuffStruck buffs = BuffStruck::Survivors, const MonsterAttackOptions& options = {});
// A registry effect flown the same way at `secondsPerCell`; an empty id lands at once.
void fireEffect(const std::string& effectId, engine::Vec2 from, engine::Vec2 to, double secondsPerCell, bool rotate,
                std::function<void()> arrived, float scale = 1);
// The screen's bounds: false once a point left them.
[[nodiscard]] bool onScreen(engine::Vec2 p);

// Whether the segment from a to b meets the box.
[[nodiscard]] bool crosses(engine::Vec2 a, engine::Vec2 b, const engine::Rect& box);
// The point `length` from `from` on the bearing towards `towards` (up 0, clockwise).
[[nodiscard]] engine::Vec2 reach(engine::Vec2 from, engine::Vec2 towards, double length);

}  // namespace Hero
