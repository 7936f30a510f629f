// The aim of a level-3 tower's active skill while the player drags from the tower: where the tower
// stands and the finger points, whether the aim is valid, the angle to the finger, the pictures of
// the skill's reach, and the towers and obstacles it would touch. The touch dispatch starts,
// moves, fires and ends it; monsters ask whether they stand inside it.
#pragma once
#include "engine/Sprite.hpp"
#include "engine/Types.hpp"

#include <optional>
#include <string>

namespace SkillControl {

// Aiming is on.
inline bool useSkillFlag = false;
// The aimed tower's cell centre and the aim point (map coordinates); none while not aiming.
inline std::optional<engine::Vec2> point;
inline std::optional<engine::Vec2> nowPoint;
inline double range = 0;
inline double damageRange = 0;
inline bool inRangeFlag = true;
// Degrees clockwise from straight up, from `point` to `nowPoint`.
inline double angle = 0;
// The skill row's TargateRange, SkillRange, MonsterIsIn, TowerIsIn, ObjectIsIn, SkillAdsorption.
inline int targetRangeType = 0;
inline int rangeShow = 0;
inline int effectMonster = 0;
inline int effectTower = 0;
inline int effectBlock = 0;
inline int adsorption = 0;
// Where the skill is fired; set on release, read by the tower as it casts.
inline std::optional<engine::Vec2> useSkillPoint;
// The range circle and the aim mark on the interface layer, and their frame names.
inline engine::SpritePtr rangeSprite;
inline engine::SpritePtr selectSprite;
inline std::string rangeFrame;
inline std::string selectFrame;

// Starts aiming from the tower cell's centre (the tower of TouchLayer::clickGrid).
void showRange(engine::Vec2 towerCentre);
// Moves the aim to a map point.
void showSelectRange(engine::Vec2 at);
// Fires at the release point when the aim is valid.
void useSkill(float x, float y);
// Ends aiming and removes the pictures.
void hideRange();
// The aiming marks off every obstacle; off every tower.
void clearAllBlock();
void clearAllTower();
// Whether a monster at the map position stands inside the aim.
[[nodiscard]] bool judgeMonsterInRange(engine::Vec2 position);
// A silence on the aimed tower has ended; the circle keeps its form until the aim's validity changes.
void silentOver();
// The frame name in its invalid form: "Error" before ".png" unless already there.
[[nodiscard]] std::string errorForm(const std::string& frame);
// Registers the return-to-foreground callback "SkillControl" with the host bridge.
void registerForeground();

// Everything back to the start (tests).
void reset();

}  // namespace SkillControl
