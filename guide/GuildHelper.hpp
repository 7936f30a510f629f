// The tutorial guide: the step flags the server keeps and the predicates screens ask, the spotlight
// and finger it puts over the screen, and the hooks the battle calls (the guide layer, the lesson
// hook and messages, the holds a lesson puts on the battle). What lessons are built from is in
// guide/LessonKit.hpp.
#pragma once
#include "engine/Json.hpp"
#include "engine/Node.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>

class GuideSpotlight;

namespace GuildHelper {

// The flag table: "Tollgate" + step number, or "Endless", to the value the server keeps. A step
// counts as done for the predicates when its key is present; getIsGuildById wants the value 1.
inline std::map<std::string, double, std::less<>> mStages;

// False while a lesson holds the monsters back; the monster registry then updates nothing.
inline bool isShowMonster = true;

// The login's step_guide list of {key, val}: replaces the whole table. Anything but a list empties it;
// a record without a text key and a number value is skipped.
void init(const engine::Json& list);
// Marks step n done locally (value 1) and posts it silently; the answer, or a failure, changes nothing.
void setTollateId(long long n);
// The same for the first endless battle (key "Endless").
void setGuildEndless();
// True exactly when the flag of step n holds 1.
[[nodiscard]] bool getIsGuildById(long long n);

// Whether a screen's guided step is due now.
[[nodiscard]] bool needLevelUp();
[[nodiscard]] bool needGuildTreasure();
[[nodiscard]] bool needGuildChangeCharacter();
[[nodiscard]] bool needGuildEquipCompose();
[[nodiscard]] bool needGuildEquipAddExp();
[[nodiscard]] bool needGuildInenify();
[[nodiscard]] bool needGuildActivity();
// n is 1010 (legion upgrade) or 1011 (first arena battle).
[[nodiscard]] bool needGuildPvp(long long n);
[[nodiscard]] bool needGuildGameScene();
[[nodiscard]] bool needGuildBuyPvpGoods();
[[nodiscard]] bool needGuildBuyLimitGoods();
[[nodiscard]] bool needGuildCanAdvance();
[[nodiscard]] bool needGuildEndless();

// A new spotlight over the screen centre, with the module's finger at `scale`; the caller adds it
// to a parent at the z it needs.
[[nodiscard]] std::shared_ptr<GuideSpotlight> showClipUI(float scale);
// The module's one finger: the current one is removed first; the new one goes on `parent` at z 100,
// at `point` times scaleFactor in the parent's space.
engine::NodePtr showFinger(const engine::NodePtr& parent, engine::Vec2 point, float scale);
// Stops and removes the current finger, if any.
void hideFinger();
// The current finger, null when there is none (or it left the stage).
[[nodiscard]] engine::NodePtr currentFinger();

// Makes the guide layer once and returns it; the battle scene carries it at z 100.
engine::NodePtr create();
// The battle has just started after its count-down: the handlers forgotten, the skill-drag target
// 0, traps refusing drags while the battle stops, the guide layer emptied, then the tollgate's
// lesson when it has one. A lesson runs on every play of its tollgate.
void GuildTollgate(long long tollgateId);
// Every battle start, before GuildTollgate: the monsters not held and the touch and tool switches
// a lesson may have left changed (a battle left in the middle of a lesson) back to their defaults.
void restoreBattleSwitches();
// The guide layer while it exists (null before the first battle).
[[nodiscard]] engine::NodePtr guideLayer();
// Runs the current handler of that name once and forgets it (a handler that registers itself
// again under its own name loses that too); nothing when none waits: a message is never queued.
void sendGuildMessage(const std::string& name);
// A lesson registers its handler for a message name, replacing one that waits there.
void setGuildMessageHandler(const std::string& name, std::function<void()> handler);
// True when the current tollgate has a lesson and the monsters are held: the battle's UI layer then
// lets touches through while it forbids them.
[[nodiscard]] bool IsGuildLvl();

// The skill-drag target the tower's cast reads: 0 any cast; 1000 or more a drag direction, clockwise
// degrees from straight up strictly within 15 of v - 1000; anything else the GridID the drag must
// end on. A successful cast sets it back to 0.
[[nodiscard]] int getUserSkillGrid();
void setUserSkillGrid(int value);
// Whether a cast dragged at `angle` (degrees clockwise from up, -180..180) ending on the cell
// `endGridId` (0 for none) meets the target.
[[nodiscard]] bool skillCastAllowed(double angle, int endGridId);
// A lesson's drag that cast nothing: a toast over the dragged hero's node says where the lesson
// wants it (onto the marked cell, or along the arrow). Nothing while no lesson aims.
void skillAimRefused(const engine::NodePtr& hero);
// No lesson adds extra skill power.
[[nodiscard]] bool getIsAddPower(int heroType);

// The hero level-up lesson on the world map, its hole first on `node` (the level-start panel's
// first hero), then on the hero screen's level-up button; done once a level is gained there.
void TollgateLvUpFunc(const engine::NodePtr& node);

// Everything back to the start (tests).
void reset();

}  // namespace GuildHelper
