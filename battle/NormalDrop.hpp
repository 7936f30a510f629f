// The battle's treasure boxes as the server seeds them: the seed, the star list the wave schedulers
// hand out, the boxes not yet dropped, the star boxes on the field that a tap or a second's wait
// collects, and the spill of the rest at a win.
#pragma once
#include "engine/Types.hpp"

#include "engine/Node.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace NormalDrop {

// One box on the field: tapped through the battle's touch layer, or collected by itself a second
// after it showed; it then flies to the head-up display's box counter.
class DropBox : public std::enable_shared_from_this<DropBox> {
public:
    DropBox(engine::NodePtr node, engine::NodePtr timer) : node_(std::move(node)), timer_(std::move(timer)) {}
    // Collects it: off the tappable list and on its way to the counter.
    void getDrop();
    // Removes it without counting it.
    void destroy();
    [[nodiscard]] const engine::NodePtr& node() const { return node_; }

private:
    engine::NodePtr node_;
    engine::NodePtr timer_;
};
using DropBoxPtr = std::shared_ptr<DropBox>;

// The boxes that can be tapped, and those flying to the counter.
inline std::vector<DropBoxPtr> mTreasures;
inline std::vector<DropBoxPtr> mBoxList;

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
// While server-given boxes remain, one of that star's grade shows at the map position.
void dropOneBoxByStar(engine::Vec2 position, int star);
// Every box on the field removed and those in flight stopped, uncounted (a start or restart).
void clearField();
// Runs `done` at once when no box is left to drop; otherwise every box not yet dropped is spilled at
// the map position, each flies to the head-up display's box counter a second later, and `done`
// runs when the last has arrived.
void dropBox(engine::Vec2 position, std::function<void()> done);
// Kill-item drops (the thief's): each counts one more drop of its kind at the map position.
inline int coinDrops = 0;
inline int gemDrops = 0;
inline int boxDrops = 0;
void addDropCoin(engine::Vec2 position);
void addDropGem(engine::Vec2 position);
void addDropBox(engine::Vec2 position);
// Boxes counted on the display's box counter.
[[nodiscard]] int collectedBoxes();

void reset();

}  // namespace NormalDrop
