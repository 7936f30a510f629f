// The two battle tools of the head-up display: slot 1 the slow-down "DJ003", slot 2 the freeze
// "DJ202". A use takes one from the stock, puts its status on every registered monster, plays a
// full-screen effect and starts the cooldown sweep; an empty stock offers a purchase. The bomb
// kind is carried by the same operations, though no slot holds one.
#pragma once
#include "engine/Armature.hpp"
#include "engine/Layer.hpp"

#include <memory>
#include <string>
#include <vector>

namespace ToolManager {

// One battle tool.
struct BattleTool {
    int type = 0;               // 9 slow-down, 7 freeze, 5 bomb
    double toolEff1 = 0;        // slow-down: the speed change; bomb: flat damage to a boss
    double toolEff2 = 0;        // slow-down and freeze: seconds
    double CD = 0;              // cooldown seconds, 0 for none
    double count = 0;           // cooldown left, 0 when ready
    long long number = 0;       // stock left in this battle
    std::string toolID;
    std::string photoPath;
    std::string photo;
    std::string winEff;
    std::string path;
    engine::ArmaturePtr allWinEff;
    std::string debuffEff;
    double damagePercentage = 0;
};

// The layer that carries the cooldown timer (on the under layer at Global::UNDER_ZORDER_TOOL).
inline std::shared_ptr<engine::Layer> layer;
inline std::shared_ptr<engine::Layer> mInstance;
inline std::vector<BattleTool> tools;
// True while the slow-down is in force.
inline bool timeDownFlag = false;

engine::NodePtr create();
// Appends the tool of a tool id and writes its stock label.
void createTool(const std::string& id);
// The press of a tool button (slot 1 or 2).
void onPress(int slot);
// Paid use: false when the stock is empty.
bool useTool(int slot);
// Free use (tutorial, kill items): no stock, cooldown, report or analytics change.
void useToolFree(int slot);
// The cooldown tick.
void update(float dt);
// Stock back from the player model less this battle's uses; labels rewritten; battle resumed.
void recountAndResume();
void reset();
void clear();
// The stock as shown: above 99, 99.
[[nodiscard]] std::string diaplayToolNumber(long long n);
void setGuildCanUser(bool flag = false);
[[nodiscard]] bool getGuildCanUser();
// Whether the cooldown timer runs.
[[nodiscard]] bool isTicking();
// The bomb's blow on every registered monster (its full-screen effect's "onEffect").
void bombBlow(const BattleTool& tool);

// Everything back to the start (tests).
void resetModule();

}  // namespace ToolManager
