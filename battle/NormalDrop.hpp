// The battle's treasure boxes as the server seeds them: the seed, the star list the wave schedulers
// hand out, the drops on the field that a tap or a second's wait collects, the thief's extra drop,
// and the spill of the boxes never shown at a win.
#pragma once
#include "engine/Node.hpp"
#include "engine/Types.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace NormalDrop {

enum class DropKind { Box, Coin, Gem };

// One drop on the field: tapped through the battle's touch layer, or collected by itself a second
// after it showed; it then flies to the head-up display's box counter.
class DropBox : public std::enable_shared_from_this<DropBox> {
public:
    DropBox(DropKind kind, engine::NodePtr node, engine::NodePtr timer)
        : kind_(kind), node_(std::move(node)), timer_(std::move(timer))
    {
    }
    // Collects it: off the tappable list and on its way to the counter.
    void getDrop();
    // Removes it without counting it.
    void destroy();
    [[nodiscard]] DropKind kind() const { return kind_; }
    [[nodiscard]] const engine::NodePtr& node() const { return node_; }
    // Where it lies on the monster layer, and its size (zero once removed).
    [[nodiscard]] engine::Vec2 getPosition() const;
    [[nodiscard]] engine::Size getContentSize() const;

private:
    void arrive();

    DropKind kind_;
    engine::NodePtr node_;
    engine::NodePtr timer_;
};
using DropBoxPtr = std::shared_ptr<DropBox>;

// The drops that can be tapped, and those flying to the counter.
inline std::vector<DropBoxPtr> mTreasures;
inline std::vector<DropBoxPtr> mBoxList;

// The seed of the battle's boxes ("germ"), echoed by the battle-end report.
inline long long seed = 0;
// The star grades held for the wave schedulers; a scheduler puts a star back by appending it.
inline std::vector<int> dropList;
// Drops of the battle not yet collected: the server's boxes and the thief's extra, less those
// that have arrived at the counter.
inline int dropNumber = 0;

// Keeps the seed; with a star list the number of boxes is its length and the list is held, without
// one `count` is used. Whatever lay on the field goes uncounted.
void create(long long seed, int count, const std::optional<std::vector<int>>& starList);
[[nodiscard]] bool canDropStarBox();
// Takes the list's last star: (true, star), or (false, 0) when it is empty.
std::pair<bool, int> getDropBoxFromBuffer();
// While drops of the battle remain, a box of that star's grade shows at the map position (one of
// the server's: nothing is added).
void dropOneBoxByStar(engine::Vec2 position, int star);
// The same with the star of a TollgateDrop row.
void dropOneBoxByID(engine::Vec2 position, const std::string& dropID);
// The thief's drops: one more drop of the battle, shown at the map position.
void addDropBox(engine::Vec2 position);
void addDropCoin(engine::Vec2 position);
void addDropGem(engine::Vec2 position);
// Every drop on the field removed and those in flight stopped, uncounted (a start or restart).
void clearField();
// The victory spill: `done` runs at once when nothing is left to collect; otherwise it runs when
// the last drop has arrived, and every box never shown is spilled at the map position.
void dropBox(engine::Vec2 position, std::function<void()> done);
// Drops of the battle not shown yet.
[[nodiscard]] int remainingBoxes();
// Drops on the field or in flight.
[[nodiscard]] int onField();
// Drops counted on the display's box counter.
[[nodiscard]] int collectedBoxes();

void reset();

}  // namespace NormalDrop
