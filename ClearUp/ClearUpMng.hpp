// The match-3 rules: clear steps over swapped and landed tiles, special tiles and their
// combinations, removal counting, score and gravity, the swap back, cascades, the hint and Retry.
#pragma once
#include "ClearUp/ClearTile.hpp"
#include "engine/Layer.hpp"

#include <map>
#include <set>
#include <vector>

namespace ClearUpMng {

inline constexpr int gridNumberX = 8;
inline constexpr int gridNumberY = 8;
inline constexpr int gridDiff = 5;   // tile kinds 1 to 5; gridDiff + 1 marks a colour bomb
// The tick of the hint wait and of the conversion sequences.
inline constexpr float kTickSeconds = 0.2f;
// How long the board waits without play before it shows the hint.
inline constexpr float kHintSeconds = 8.f;

// The board in points, 8 cells each way; set by load() from the cell size, 0 before.
inline float boardWidth = 0.f;
inline float boardHeight = 0.f;

inline int canMoveFlag = 0;        // tile moves under way
inline float waitTime = 0.f;       // seconds to the hint; 0 or less: none pending
inline std::vector<ClearCell> noticePair;

inline std::vector<ClearTilePtr> clearList;
inline int clearCount = 0;
inline int removeCount = 0;
inline std::set<int> removeColumns;

inline std::vector<ClearTilePtr> changeList;
inline int changeCount = 0;
inline int changeType = 0;

inline std::vector<ClearCell> moveEndList;
inline int moveEndCount = 0;
inline std::vector<ClearCell> dropEndList;

// Takes the board size from the cell size of Global (which start-up sets first).
void load();
// Forgets every field above (tests; the layer's own exit leaves the board as it is).
void reset();

// The manager's layer, which carries the tick while it is on stage.
[[nodiscard]] std::shared_ptr<engine::Layer> create();
// One tick of `dt` seconds: the hint wait and one tile of a conversion sequence.
void tick(float dt);

void setWaitTime(float seconds);
// Takes the hint glow off the tiles of the hint pair.
void stopNotice();
// True when the board takes a swap: no tile moves, no clear step waits for its removals, no
// conversion sequence runs and no swap waits for its second tile.
[[nodiscard]] bool isAtRest();

// The clear step over `cells`: mode 1 the two cells of a swap, the pressed tile's first; mode 2
// the cells where tiles landed. True when it found anything to clear.
bool isLine(const std::vector<ClearCell>& cells, int mode);
// Sets off the tile's special type (nothing for a plain tile).
void specialGrid(const ClearTilePtr& tile);
// One tile of the step has gone from `column`; the last one scores and starts gravity.
void logRemoveData(int column);
void moveEnd(ClearCell cell);
void dropEnd(ClearCell cell);
// Marks the tile: counted in clearCount, flag 1, appended to clearList.
void markTile(const ClearTilePtr& tile);
// The removal puff on the tile; when it has played, the tile leaves the board.
void removeWithAnimation(const ClearTilePtr& tile);

// A new game: any work under way dropped, score 0, a new board.
void ReStart();

// The tile under a point of the board layer, or null.
[[nodiscard]] ClearTilePtr getGridByPt(engine::Vec2 point);
// True when a swap of two neighbours would make a line of three; the first one found becomes
// the hint pair.
bool judgeWhetherMove();

// The cell the pressed tile was swapped into: it reports first, so a replay resolves alike.
void setSwapLead(ClearCell cell);

// The activations by special type (1 to 4) and combination code (11 ... 44). A special type's
// entry takes its tile; the colour bomb's takes the kind to clear, 0 for one drawn at random.
// A combination's entry takes the tile of the lower type first.
namespace activations {
void column(const ClearTilePtr& tile);
void row(const ClearTilePtr& tile);
void area(const ClearTilePtr& tile);
void colourBomb(const ClearTilePtr& tile, int kind);
// Runs combination 10 x lower + higher on the two tiles (`first` has the lower type).
void combine(const ClearTilePtr& first, const ClearTilePtr& second);
}  // namespace activations

// The lightning of the column and row clearers on the effect layer, gone once played.
void lightning(engine::Vec2 position, float rotation, float stretch);

}  // namespace ClearUpMng
