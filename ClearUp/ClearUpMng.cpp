// The match-3 rules manager: the tick, the clear step, removal counting, swaps, cascades, Retry.
#include "ClearUp/ClearUpMng.hpp"

#include "ClearUp/ClearGrid.hpp"
#include "ClearUp/ClearLayers.hpp"
#include "ClearUp/ClearTouchLayer.hpp"
#include "ClearUp/ClearUpUI.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "engine/ArmatureData.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ClearUpMng {
namespace {

const std::string kDeathFile = "Eff/All/eff_death/eff_death.ExportJson";
const std::string kTickKey = "ClearUpMng.tick";

// A clear step that found something waits for its removals until gravity starts.
bool stepPending = false;
// Where the pressed tile went in the swap under way.
std::optional<ClearCell> swapLead;
// Counts games: a completion from before a Retry finds a newer game and does nothing.
unsigned generation = 0;

// Forgets every move, removal, conversion and swap under way; completions from before find a
// newer game and do nothing.
void dropWork()
{
    // Puffs started earlier carry the old number and so remove nothing when they finish. The hint
    // wait and the hinted pair are not touched here; both callers clear them themselves.
    ++generation;
    canMoveFlag = 0;
    clearList.clear();
    clearCount = removeCount = 0;
    removeColumns.clear();
    changeList.clear();
    changeCount = changeType = 0;
    moveEndList.clear();
    moveEndCount = 0;
    dropEndList.clear();
    stepPending = false;
    swapLead.reset();
}

// The clear step is over and nothing falls: the board is at rest, with a move or shuffled.
void comeToRest()
{
    // The wait is set before the move check, so it also runs when the board has to be shuffled.
    setWaitTime(kHintSeconds);
    if (!judgeWhetherMove())
        ClearGrid::reset();
}

// A step that marked nothing would wait for removals that never come.
void settleIfNothingPending()
{
    // The conversion count matters too: a colour bomb swapped with a clearer marks nothing until
    // its last tick, yet the step is still under way.
    if (stepPending && clearCount == 0 && changeCount == 0) {
        stepPending = false;
        comeToRest();
    }
}

void removeMarked()
{
    // All marking is done by now, so clearCount is final. The loop runs over a copy because a
    // removal that reports at once can lead on to the next stage of the game.
    const auto marked = clearList;
    for (const auto& tile : marked)
        removeWithAnimation(tile);
    settleIfNothingPending();
}

void activate(int type, const ClearTilePtr& tile)
{
    switch (type) {
    case 1: activations::column(tile); break;
    case 2: activations::row(tile); break;
    case 3: activations::area(tile); break;
    // A bomb set off by another tile has no partner, so 0 asks for a random kind.
    case 4: activations::colourBomb(tile, 0); break;
    default: break;
    }
}

void showNotice()
{
    for (const auto& cell : noticePair)
        if (auto tile = ClearGrid::getGridByID(cell)) {
            // An old glow is taken off first, so a repeated hint does not stack a second one on
            // the tile.
            tile->removeChildByTag(ClearTile::kTagNotice);
            tile->addChild(Global::playEquipEffect(), 1, ClearTile::kTagNotice);
        }
}

// One tile of a conversion sequence, from the end of the list back to its start.
void stepConversion()
{
    // Call this only while changeCount is above zero. A list of three is worked through as index
    // 2, 1, 0, one per tick.
    auto tile = changeList[static_cast<size_t>(changeCount - 1)];
    --changeCount;
    // Two colour bombs: the list holds the whole board and combine has already counted it, so each
    // tile is simply removed.
    if (changeType == 4) {
        removeWithAnimation(tile);
        if (changeCount == 0)
            changeType = 0;
        return;
    }
    tile->setSpecialType(changeType);
    if (changeCount > 0)
        return;
    const int type = changeType;
    const auto converted = changeList;
    // Firing waits until every tile has its new type. Lines that cross are no trouble, as reach
    // passes by a tile that is already marked.
    for (const auto& t : converted)
        activate(type, t);
    changeType = 0;
    changeCount = 0;
    removeMarked();
}

}  // namespace

void load()
{
    // The cell size must be set in Global by now; touches and the lightning use these lengths.
    boardWidth = static_cast<float>(gridNumberX) * Global::gridWidth;
    boardHeight = static_cast<float>(gridNumberY) * Global::gridHeight;
}

void reset()
{
    boardWidth = boardHeight = 0.f;
    waitTime = 0.f;
    noticePair.clear();
    dropWork();
}

std::shared_ptr<engine::Layer> create()
{
    auto layer = engine::Layer::create();
    layer->schedule([](float dt) { tick(dt); }, kTickKey, kTickSeconds);
    return layer;
}

void tick(float dt)
{
    // The hint shows once, on the tick that takes the wait to zero or below. A wait of 0.25 with
    // ticks of 0.1 runs out on the third; after that this test keeps it quiet until a new wait is
    // set.
    if (waitTime > 0.f) {
        waitTime -= dt;
        if (waitTime <= 0.f)
            showNotice();
    }
    if (changeCount > 0)
        stepConversion();
}

void setWaitTime(float seconds) { waitTime = seconds; }

void stopNotice()
{
    for (const auto& cell : noticePair)
        if (auto tile = ClearGrid::getGridByID(cell))
            tile->removeChildByTag(ClearTile::kTagNotice);
}

// The parts cover one swap in turn: tiles moving, one of two arrivals reported, a conversion
// running, and removals still to finish.
bool isAtRest() { return canMoveFlag == 0 && !stepPending && changeCount == 0 && moveEndCount == 0; }

void setSwapLead(ClearCell cell) { swapLead = cell; }

void markTile(const ClearTilePtr& tile)
{
    // This count is the number of removals logRemoveData waits for before it starts gravity.
    ++clearCount;
    tile->setClearFlag(1);
    clearList.push_back(tile);
}

void removeWithAnimation(const ClearTilePtr& tile)
{
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(kDeathFile);
    auto puff = engine::Armature::create("eff_death");
    tile->setClearFlag(1);
    // Without the puff's movement (its file missing, logged) the tile goes at once, or the step
    // would wait for it for good.
    if (!puff->getAnimation().playWithIndex(0)) {
        ClearGrid::removeGrid(tile);
        return;
    }
    // Two guards for the end of the puff: the weak pointer covers a tile that is gone, the game
    // number a tile that still exists but belongs to the game before a Retry.
    std::weak_ptr<ClearTile> weak = tile;
    const unsigned game = generation;
    puff->getAnimation().setMovementEventCallFunc(
        [weak, game](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            // Leaving the parent may drop the last owner of the armature while its own callback
            // runs, so it is held until the end.
            auto keep = a.shared_from_this();
            if (a.getParent())
                a.removeFromParent();
            auto tile = weak.lock();
            if (tile && game == generation)
                ClearGrid::removeGrid(tile);
        });
    tile->addChild(puff, 3, ClearTile::kTagDeath);
}

bool isLine(const std::vector<ClearCell>& cells, int mode)
{
    // Each judgement starts its own count, so the step before must be finished. Mode 1 judges the
    // two cells of a swap, mode 2 the cells where tiles landed.
    removeColumns.clear();
    clearList.clear();
    clearCount = 0;
    removeCount = 0;

    if (mode == 1 && cells.size() == 2) {
        auto a = ClearGrid::getGridByID(cells[0]);
        auto b = ClearGrid::getGridByID(cells[1]);
        if (a && b && a->getSpecialType() != 0 && b->getSpecialType() != 0) {
            stepPending = true;
            // The lower type goes first, because combine has cases only for that order.
            if (b->getSpecialType() < a->getSpecialType())
                std::swap(a, b);
            activations::combine(a, b);
            settleIfNothingPending();
            // True even though no line was formed, so moveEnd does not swap the tiles back.
            return true;
        }
    }

    std::vector<ClearTilePtr> fire;
    std::vector<ClearTilePtr> newSpecials;
    bool any = false;
    for (size_t i = 0; i < cells.size(); ++i) {
        auto tile = ClearGrid::getGridByID(cells[i]);
        if (!tile)
            continue;
        bool gives = false;
        if (mode == 1 && tile->getSpecialType() == 4 && cells.size() == 2) {
            // With exactly two cells, 1 - i is the other one. It holds no special tile here, since
            // a pair of specials has returned above.
            auto other = ClearGrid::getGridByID(cells[1 - i]);
            activations::colourBomb(tile, other ? other->getGridType() : 0);
            markTile(tile);
            gives = true;
        } else {
            const ClearCell c = tile->getGridIndexData();
            const int k = tile->getGridType();
            // Collects the equal tiles next to this one in one direction, without the tile itself.
            // Clear flags are ignored, so tiles marked for an earlier cell still count towards
            // this line; the walk ends at the board's edge, where the lookup gives null.
            auto run = [&](int dx, int dy) {
                std::vector<ClearTilePtr> out;
                for (ClearCell at{c.x + dx, c.y + dy};; at = {at.x + dx, at.y + dy}) {
                    auto t = ClearGrid::getGridByID(at);
                    if (!t || t->getGridType() != k)
                        break;
                    out.push_back(t);
                }
                return out;
            };
            const auto left = run(-1, 0), right = run(1, 0), up = run(0, 1), down = run(0, -1);
            const size_t h = left.size() + right.size();
            const size_t v = up.size() + down.size();
            auto take = [&](const std::vector<ClearTilePtr>& tiles) {
                // Only tiles with flag 0 are taken, so crossing lines count a shared tile once and
                // a tile just made special is spared.
                for (const auto& t : tiles)
                    if (t->getClearFlag() == 0) {
                        markTile(t);
                        if (t->getSpecialType() != 0)
                            fire.push_back(t);
                    }
            };
            // Two neighbours plus the tile itself make a line of three.
            if (h >= 2) {
                take(left);
                take(right);
                gives = true;
            }
            if (v >= 2) {
                take(up);
                take(down);
                gives = true;
            }
            if (gives && tile->getSpecialType() == 0) {
                int type = 0;
                // The strongest shape is tested first. Five in a row give h = 4 and a colour bomb;
                // h = 3 with v = 2 gives an area bomb; four in a row (h = 3, v = 0) a column
                // clearer; three in a row (h = 2) no special.
                if (h >= 4 || v >= 4)
                    type = 4;
                else if (h >= 2 && v >= 2)
                    type = 3;
                else if (h == 3)
                    type = 1;
                else if (v == 3)
                    type = 2;
                if (type != 0) {
                    tile->setSpecialType(type);
                    // Flag 2 keeps the new special out of the lines that the remaining cells still
                    // take.
                    tile->setClearFlag(2);
                    newSpecials.push_back(tile);
                } else if (tile->getClearFlag() == 0) {
                    markTile(tile);
                }
            } else if (gives && tile->getClearFlag() == 0) {
                // A special tile standing in a line is not upgraded; it is removed and fires.
                markTile(tile);
                fire.push_back(tile);
            }
        }
        any = any || gives;
    }
    // Firing waits until all cells are judged, so an activation cannot change the flags while
    // lines are still being read.
    for (const auto& t : fire)
        specialGrid(t);
    // Back to a plain live tile, so that later steps can take it.
    for (const auto& t : newSpecials)
        t->setClearFlag(0);
    // Set before the removals: if all of them finish at once, logRemoveData clears it again, and
    // setting it afterwards would block the board.
    if (any)
        stepPending = true;
    removeMarked();
    return any;
}

void specialGrid(const ClearTilePtr& tile)
{
    if (tile)
        activate(tile->getSpecialType(), tile);
}

void logRemoveData(int column)
{
    removeColumns.insert(column);
    ++removeCount;
    // The step goes on only with its last removal. A line of three in column 2 reports three times
    // and leaves the set {2}.
    if (removeCount != clearCount)
        return;
    stepPending = false;
    ClearUpUI::addScore(clearCount);
    // Gravity gets a copy, since the shared set is cleared as soon as the next judgement begins.
    const auto columns = removeColumns;
    ClearGrid::existGridSort(columns);
    // If something falls, the last landing carries on through dropEnd; if nothing does, no report
    // will come and the step ends here.
    if (canMoveFlag == 0)
        comeToRest();
}

void moveEnd(ClearCell cell)
{
    moveEndList.push_back(cell);
    // A swap is judged when both tiles have arrived; the first report is only stored.
    if (++moveEndCount < 2)
        return;
    moveEndCount = 0;
    auto cells = moveEndList;
    moveEndList.clear();
    // The pressed tile's new cell goes first, so isLine judges that tile before its partner. A
    // tile dragged from (3, 4) to (4, 4) puts (4, 4) in front.
    if (swapLead && cells[1] == *swapLead)
        std::swap(cells[0], cells[1]);
    swapLead.reset();
    if (!isLine(cells, 1)) {
        setWaitTime(kHintSeconds);
        // No line, so the tiles trade back. The way back reports to nobody, or it would be judged
        // as another swap.
        ClearGrid::changeGridByID(cells[0], cells[1], ClearTile::kReportNone);
    }
}

void dropEnd(ClearCell cell)
{
    dropEndList.push_back(cell);
    // Landed cells are gathered until the last moving tile is down, so the whole fall is judged as
    // one step on a settled board.
    if (canMoveFlag != 0)
        return;
    const auto landed = dropEndList;
    dropEndList.clear();
    if (!isLine(landed, 2))
        comeToRest();
}

void ReStart()
{
    // Work under way belongs to tiles about to go: their completions must find nothing to do.
    dropWork();
    ClearGrid::clear();
    if (auto effects = ClearUpEffectLayer::layer())
        effects->removeAllChildren();
    // A finger still on the screen must not drag a tile of the old board.
    ClearTouchLayer::pressedTile = nullptr;
    ClearTouchLayer::swapMade = false;

    // Cleared before the new board is made, because create sets the new hint wait.
    waitTime = 0.f;
    noticePair.clear();
    ClearUpUI::reStart();
    ClearGrid::create();
}

ClearTilePtr getGridByPt(engine::Vec2 point)
{
    if (point.x < 0.f || point.x > boardWidth || point.y < 0.f || point.y > boardHeight)
        return nullptr;
    // Rounding up gives cells from 1: with cells 80 wide, x = 80 is column 1 and x = 81 column 2.
    // A point at exactly 0 gives column 0, where no tile stands.
    const int x = static_cast<int>(std::ceil(point.x / Global::gridWidth));
    const int y = static_cast<int>(std::ceil(point.y / Global::gridHeight));
    return ClearGrid::getGridByID({x, y});
}

void lightning(engine::Vec2 position, float rotation, float stretch)
{
    auto effect = Global::createCCSEffect("eff_swordsman_ChainLightning", {}, Global::removeWhenPlayed());
    auto& armature = *effect->armature();
    armature.setPosition(position);
    armature.setRotation(rotation);
    // Multiplied, so a scale the effect already has is kept and only its length changes.
    armature.setScaleY(armature.getScaleY() * stretch);
    ClearUpEffectLayer::addChild(effect->armature());
}

}  // namespace ClearUpMng
