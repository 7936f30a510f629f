// The battle's treasure boxes as the server seeds them: the seed, the star list the wave schedulers
// hand out, the boxes not yet dropped, and the spill of the rest at a win.
#pragma once
#include "engine/Types.hpp"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace NormalDrop {

// The seed of the battle's boxes ("germ").
inline long long seed = 0;
// The star grades held for the wave schedulers; a scheduler puts a star back by appending it.
inline std::vector<int> dropList;
// Star boxes of the battle not yet collected.
inline int dropNumber = 0;

// Keeps the seed; with a star list the number of boxes is its length and the list is held, without
// one `count` is used.
void create(long long seed, int count, const std::optional<std::vector<int>>& starList);
// Boxes of the battle the server gave that have not yet been dropped.
[[nodiscard]] int remainingBoxes();
[[nodiscard]] bool canDropStarBox();
// Takes the list's last star: (true, star), or (false, 0) when it is empty.
std::pair<bool, int> getDropBoxFromBuffer();
// While server-given boxes remain, one is dropped at the map position.
void dropOneBoxByStar(engine::Vec2 position, int star);
// Runs `done` at once when no box is left to drop; otherwise every box not yet dropped is spilled at
// the map position, each flies to the head-up display's box counter a second later, and `done`
// runs when the last has arrived.
void dropBox(engine::Vec2 position, std::function<void()> done);
// Boxes counted on the display's box counter.
[[nodiscard]] int collectedBoxes();

void reset();

}  // namespace NormalDrop
