// The arena battle in a process of its own: the local server hands it a battle's two sides and
// seed and reads the outcome back, so its engine state never meets a game running beside it.
#pragma once
#include "engine/Json.hpp"

#include <string>

namespace PVPHeadless {

// Files as the installed game finds them, the tables loaded (from `tables` when not empty), a
// director with no window.
bool setUp(std::string& error, const std::string& tables = {});
// {"self", "enemy", "seed", "first"} -> {"win", "seconds", "self_total", "enemy_total"}, or
// {"error": reason} for a battle that cannot be fought. With "mode" 2 an expedition stage, its
// opponent corrected by "coe", whose answer adds the lords' "self_hp" and "enemy_hp".
[[nodiscard]] engine::Json run(const engine::Json& request);

}  // namespace PVPHeadless
