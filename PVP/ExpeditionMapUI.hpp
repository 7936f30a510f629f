// The expedition's map: a day's chain of twelve arena stages fought one after the other, those
// reached so far open, the chest of the last won stage to claim, and the stage panel opened from
// any stage. A scene of its own, fetched anew at every entry; only the expedition result leads here.
#pragma once
#include "core/CCBNode.hpp"
#include "core/CommonFunc.hpp"
#include "engine/Armature.hpp"
#include "engine/Json.hpp"
#include "engine/Scene.hpp"

#include <memory>

namespace ExpeditionMapUI {

inline constexpr int kStages = 12;

// The last "get_crusade" answer as it came (the result panel reads its enemy_dis_name).
inline engine::Json ExpData = engine::Json::object();
// The current stage's opponent lords (lord_no, lord_equip) and its shown power.
inline engine::Json Enemy = engine::Json::array();
inline double EnemyPower = 0;
// The stage the next battle fights, 1..12: the Id of "start_crusade" and "end_crusade".
inline int Unlocked = 1;
// The player's lords' carried hit points: entries {lord_id, hp}.
inline engine::Json LordHp = engine::Json::array();

inline engine::ScenePtr mInstance;
// Dims and blocks the map under the stage panel, the legion screen and the reward popup (z 1000,
// hidden when idle).
inline std::shared_ptr<MaskLayer> mMaskLayer;
inline CCBNodePtr mUI;

// What an answer's step makes of the map: the stage shown as current and whether all are won.
// -1 is the finished expedition; anything else outside 0..12 shows as 12.
struct Step {
    int unlocked = 1;
    bool complete = false;
};
[[nodiscard]] Step stepOf(double step);
// The picture a stage stands as: k of "yuanzheng"k".png for stages 3, 6, 9 and 12 (4 down to 1),
// 0 for the stages that get a button.
[[nodiscard]] int pictureOf(int stage);
// The stage whose holder takes the chest: the last won one, 12 once all are won; 0 for none.
[[nodiscard]] int chestStage();
[[nodiscard]] bool isComplete();
// The opponent's shown power: pvp_atk times the stage's coefficient, rounded up.
[[nodiscard]] double powerOf(const engine::Json& atk, const engine::Json& coe);
// Takes a "get_crusade" answer as the map's state; false (nothing changed) for one without a
// numeric step.
bool store(const engine::Json& answer);

// The map scene with its mask and touch ripple (not yet shown).
[[nodiscard]] engine::ScenePtr create();
// Fetches the expedition and builds the map; a refusal leads back to the main scene with its text.
void show();
// A stage clicked: its button, or the map's own for stages 3, 6, 9 and 12.
void onClickStage(int stage);
// A chest button clicked.
void onClickItem(int stage);
// The map's back button.
void onClickCancel();
// The reward popup's confirm button.
void onClickYes();

// The chest while one exists (not on screen at stage 1, which has no holder before it).
[[nodiscard]] engine::ArmaturePtr chest();
[[nodiscard]] CCBNodePtr rewardPopup();
// A stage's button layout; null for the picture stages.
[[nodiscard]] CCBNodePtr stageButton(int stage);

void reset();

}  // namespace ExpeditionMapUI
