// The tutorial guide as the battle calls it: the guide layer, the lesson hook and messages, the step
// flags and the holds a lesson puts on the battle. No lesson is registered yet, so none ever runs.
#pragma once
#include "engine/Json.hpp"
#include "engine/Node.hpp"

#include <functional>
#include <string>

namespace GuildHelper {

// False while a lesson holds the monsters back; the monster registry then updates nothing.
inline bool isShowMonster = true;
// Tollgate 2's lesson flag for the extra power of hero type 4.
inline bool isAddPower = false;

// Makes the guide layer once and returns it; the battle scene carries it at z 100.
engine::NodePtr create();
// Clears the lesson handlers and the guide layer's children, then runs the lesson registered for
// the tollgate when it is due. No lesson is registered, so nothing more happens.
void GuildTollgate(long long tollgateId);
// Runs once, and forgets, the current lesson's handler of that name; nothing when none is set.
void sendGuildMessage(const std::string& name);
// A lesson registers its handler for a message name (and the battle's hooks call it).
void setGuildMessageHandler(const std::string& name, std::function<void()> handler);
// True when the current tollgate has a lesson holding the monsters back: never while none exists.
[[nodiscard]] bool IsGuildLvl();

// The step flags the server keeps ("Tollgate" + n), as the login hands them over.
void initGuideSteps(const engine::Json& steps);
// True once tutorial step n is done.
[[nodiscard]] bool getIsGuildById(int n);
// Marks step n done and reports it to the game server.
void setTollateId(int n);

// The current lesson's aim requirement for an active skill: 0 none.
[[nodiscard]] int getUserSkillGrid();
void setUserSkillGrid(int value);
// Only tollgate 2's lesson gives hero type 4 extra power, while its flag is set.
[[nodiscard]] bool getIsAddPower(int heroType);

// The hub lessons the battle's quit path asks about; no hub lesson is due while none exists.
[[nodiscard]] bool needGuildInenify();
[[nodiscard]] bool needGuildPvp(int step);
[[nodiscard]] bool needGuildActivity();
[[nodiscard]] bool needGuildGameScene();
[[nodiscard]] bool needGuildBuyLimitGoods();
[[nodiscard]] bool needGuildTreasure();
[[nodiscard]] bool needGuildEquipCompose();

// Everything back to the start (tests).
void reset();

}  // namespace GuildHelper
