// The match-3 page as the game opens it: start-up, the scene, a game played by touches at a fixed
// frame step until a special tile is made and set off, Retry during a cascade, and play after it;
// and a scripted game that ends alike on every run.
#include "tests/clearup/Match3Fixture.hpp"

#include "ClearUp/ClearLayers.hpp"
#include "ClearUp/ClearTouchLayer.hpp"
#include "core/App.hpp"
#include "core/Behavior.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/Timer.hpp"
#include "engine/CallbackGuard.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/UserDefault.hpp"
#include "host/Host.hpp"
#include "tests/support/RecordingHost.hpp"
#include "tests/support/ScratchFolder.hpp"

namespace {

using namespace match3test;

// The cells that stand in lines of three or more on a board of kinds.
std::set<Cell> lineCells(const Kinds& k)
{
    // Cells count from 1 and the arrays from 0, so each lookup takes one off both. There is no
    // range check here: the `+ 2 <= 8` guards below must come before the lookups they protect.
    auto at = [&](int x, int y) { return k[static_cast<size_t>(x - 1)][static_cast<size_t>(y - 1)]; };
    std::set<Cell> out;
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y) {
            // Each cell looks only to the right and up, in windows of three. Longer lines are
            // covered by overlapping windows: four alike at x = 2 to 5 are added by the starts 2
            // and 3, and the set drops the repeats.
            if (x + 2 <= 8 && at(x, y) == at(x + 1, y) && at(x, y) == at(x + 2, y))
                out.insert({{x, y}, {x + 1, y}, {x + 2, y}});
            if (y + 2 <= 8 && at(x, y) == at(x, y + 1) && at(x, y) == at(x, y + 2))
                out.insert({{x, y}, {x, y + 1}, {x, y + 2}});
        }
    return out;
}

// The length of the run of a cell's kind through it, along one axis.
int run(const Kinds& k, Cell c, int dx, int dy)
{
    // A cell off the board reads as -1, which no tile has as its kind, so both walks stop at the
    // edge. The cell passed in must lie on the board itself, or `kind` would be -1 too and the
    // walk would not stop there.
    auto at = [&](int x, int y) { return x < 1 || x > 8 || y < 1 || y > 8 ? -1 : k[static_cast<size_t>(x - 1)][static_cast<size_t>(y - 1)]; };
    const int kind = at(c.first, c.second);
    // The cell counts once here and both walks start one step away from it. With a kind at x = 3
    // to 6 and the cell at x = 4, the result is 1 + 2 + 1 = 4.
    int n = 1;
    for (int s = 1; at(c.first + s * dx, c.second + s * dy) == kind; ++s)
        ++n;
    for (int s = 1; at(c.first - s * dx, c.second - s * dy) == kind; ++s)
        ++n;
    return n;
}

// The touch begins on `from` and is dragged to its neighbour `to`.
struct Move {
    Cell from, to;
};

// What a player would try next: set a special tile off when one can be, else make one, else any
// line; nullopt when no neighbouring swap makes a line.
std::optional<Move> nextMove(const std::weak_ptr<ClearTile>& armed)
{
    // One snapshot serves the whole search. Each swap is tried on a copy of it, so looking for a
    // move leaves the live board alone.
    const Kinds k = Match3Test::kinds();
    // Each holds the first move found of its sort, since value_or keeps a value already there. The
    // scan order is fixed, so the same board gives the same move, which a seeded game relies on.
    std::optional<Move> makesSpecial, anyLine, setsOff;
    auto special = armed.lock();
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y)
            for (Cell d : {Cell{1, 0}, Cell{0, 1}}) {
                // Only the right and upper neighbours are tried, so each pair comes up once and
                // only the high edges need a check.
                const Cell a{x, y}, b{x + d.first, y + d.second};
                if (b.first > 8 || b.second > 8)
                    continue;
                auto ta = ClearGrid::getGridByID(cell(a)), tb = ClearGrid::getGridByID(cell(b));
                // Type 4 is the colour bomb of the fixture's boards. It is taken to go off when
                // swapped with any neighbour, so no line is asked for, and the move starts on the
                // bomb.
                if (special && (ta == special || tb == special) && special->getSpecialType() == 4) {
                    setsOff = setsOff.value_or(Move{ta == special ? a : b, ta == special ? b : a});
                    continue;
                }
                // Two special tiles side by side also count without a line. Both tiles are read
                // with no null check, so a search with an armed tile needs a full board.
                if (special && ta->getSpecialType() && tb->getSpecialType())
                    setsOff = setsOff.value_or(Move{a, b});
                Kinds s = k;
                std::swap(s[static_cast<size_t>(a.first - 1)][static_cast<size_t>(a.second - 1)],
                          s[static_cast<size_t>(b.first - 1)][static_cast<size_t>(b.second - 1)]);
                // Lines are looked for after the swap, and at least one of the two swapped cells
                // must stand in one.
                const auto lines = lineCells(s);
                if (!lines.count(a) && !lines.count(b))
                    continue;
                anyLine = anyLine.value_or(Move{a, b});
                if (special) {
                    // The grid still gives the special tile's place before the swap, while `lines`
                    // describes the board after it. If the tile is one of the pair, its cell has
                    // to be exchanged before the lookup.
                    Cell at{special->getGridIndexData().x, special->getGridIndexData().y};
                    if (at == a)
                        at = b;
                    else if (at == b)
                        at = a;
                    if (lines.count(at))
                        setsOff = setsOff.value_or(Move{a, b});
                }
                for (Cell c : {a, b})
                    if (lines.count(c)) {
                        const int h = run(s, c, 1, 0), v = run(s, c, 0, 1);
                        // A special tile is expected from four in a row, or from three both ways
                        // through the same cell, as in an L or T. With h = 3 and v = 1 it is a
                        // plain line. The move is turned so that it ends on the cell that
                        // completes the shape.
                        if (h >= 4 || v >= 4 || (h >= 3 && v >= 3))
                            makesSpecial = makesSpecial.value_or(Move{c == a ? b : a, c});
                    }
            }
    // While a tile is armed, setting it off comes first; failing that, any line is played to
    // change the board until a chance turns up.
    if (setsOff)
        return setsOff;
    if (!special && makesSpecial)
        return makesSpecial;
    return anyLine;
}

ClearTilePtr specialOnBoard()
{
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y)
            if (auto t = ClearGrid::getGridByID({x, y}); t && t->getSpecialType() != 0)
                return t;
    return nullptr;
}

bool onBoard(const std::weak_ptr<ClearTile>& tile)
{
    // Being alive is not enough: a tile still owned elsewhere after leaving the grid fails the
    // comparison with what its cell now holds.
    auto t = tile.lock();
    return t && ClearGrid::getGridByID(t->getGridIndexData()) == t;
}

class ClearUpPage : public Match3Test {
protected:
    // The base set-up is not called, so no scene is built here and the test gets its page from
    // core::firstScene. The state lives in statics and singletons, so leftovers of earlier tests
    // have to go first.
    void SetUp() override
    {
        ClearUpMainScene::reset();
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        engine::UserDefault::getInstance().reset();
        Host::set(RecordingHost::create());
        Config::reset();
        CommonFunc::reset();
        Behavior::reset();
        Timer::reset();
    }
    void TearDown() override
    {
        engine::setCallbackErrorHandler(nullptr);
        ClearUpMainScene::reset();
        Timer::reset();
        Behavior::reset();
        CommonFunc::reset();
        Config::reset();
        Host::reset();
        engine::UserDefault::getInstance().reset();
        testscene::finish();
    }
    // Plays moves as a player would, at most `turns` of them, until `done` holds.
    bool playUntil(const std::function<bool()>& done, int turns, const std::weak_ptr<ClearTile>& armed = {})
    {
        // `done` is checked before each move and once more after the last. The result is also
        // false when no move exists, the touch is refused or the board does not settle. Waiting
        // for rest lets the next search read a settled board.
        for (int turn = 0; turn < turns && !done(); ++turn) {
            auto move = nextMove(armed);
            if (!move)
                return false;
            if (!drag(move->from, move->to))
                return false;
            if (!runToRest())
                return false;
        }
        return done();
    }
    // As a member it outlives TearDown, so the data folder is still there while the modules are
    // reset.
    ScratchFolder folder;
};

TEST_F(ClearUpPage, TheGameOpensTheMatch3PageAndItPlaysByTouchThroughSpecialTilesAndRetry)
{
    core::CommandLine cl;
    cl.headless = true;
    cl.sceneName = "clearup";
    cl.dataDir = folder.path();
    auto page = core::firstScene(cl);
    ASSERT_TRUE(page);
    engine::Director::getInstance().runWithScene(page);
    EXPECT_FLOAT_EQ(ClearUpMng::boardWidth, 8 * Global::gridWidth) << "start-up loaded the match-3 modules";
    ASSERT_TRUE(full());
    // The same game every run: Retry's new board from a known seed.
    engine::Random::seed(11);
    pressRetry();
    ASSERT_TRUE(full());

    // Moves until a special tile stands, then until it has been set off.
    ASSERT_TRUE(playUntil([] { return specialOnBoard() != nullptr; }, 150)) << "no special tile made";
    // A weak pointer, so that the test itself does not keep the tile alive once the game lets go
    // of it.
    std::weak_ptr<ClearTile> armed = specialOnBoard();
    const int type = armed.lock()->getSpecialType();
    const int before = ClearUpUI::score;
    ASSERT_TRUE(playUntil([&] { return !onBoard(armed); }, 150, armed)) << "special type " << type << " never set off";
    EXPECT_GT(ClearUpUI::score, before);

    // Retry while a swap's tiles fall.
    auto move = nextMove({});
    ASSERT_TRUE(move);
    ASSERT_TRUE(drag(move->from, move->to));
    // Steps frame by frame until all three conditions hold, so that Retry lands in the middle of
    // the clearing and not right after the drag.
    ASSERT_TRUE(runUntil([] { return ClearUpMng::canMoveFlag > 0 && ClearUpMng::dropEndList.empty() && ClearUpMng::removeCount > 0; }, 5.f));
    EXPECT_FALSE(ClearUpMng::isAtRest());
    pressRetry();
    // No frame runs between the press and these checks, so Retry must stop the cascade, zero the
    // score and refill the board within the touch itself.
    EXPECT_TRUE(ClearUpMng::isAtRest());
    EXPECT_EQ(ClearUpUI::score, 0);
    EXPECT_EQ(ClearUpUI::scoreLabel()->getString(), "0");
    ASSERT_TRUE(full());

    // And the game plays on.
    ASSERT_TRUE(playUntil([] { return ClearUpUI::score >= 90; }, 40));
    EXPECT_TRUE(ClearUpMng::isAtRest());
    // drag() tells an accepted swap by this counter rising. It has to be back at zero after the
    // moves, with nothing left over from the interrupted cascade.
    EXPECT_EQ(ClearUpMng::canMoveFlag, 0);
}

TEST_F(Match3Test, TheBoardLayerStandsTwoCellsAboveTheDesignAreaAndStacksItsFiveLayers)
{
    // Two different offsets, neither zero, so a dropped or exchanged one would show. They are set
    // before create(), which builds the page under test.
    Global::diffX = 40.f;
    Global::diffY = 88.f;
    auto page = ClearUpMainScene::create();
    engine::NodePtr boardLayer;
    for (const auto& child : page->getChildren())
        if (child->getLocalZOrder() == 0)
            boardLayer = child;
    ASSERT_TRUE(boardLayer);
    EXPECT_EQ(boardLayer->getPosition(), (engine::Vec2{40.f, 88.f + 2.f * Global::gridHeight}));
    std::vector<int> zOrders;
    for (const auto& layer : boardLayer->getChildren())
        zOrders.push_back(layer->getLocalZOrder());
    EXPECT_EQ(zOrders, (std::vector<int>{0, 0, 10, 20, 30})) << "tiles, rules, touch, effects, score";
    EXPECT_EQ(boardLayer->getChildren()[0], ClearGridLayer::layer());
    EXPECT_EQ(boardLayer->getChildren()[3], ClearUpEffectLayer::layer());
    EXPECT_EQ(ClearGrid::getGridByID({1, 1})->node()->getParent(), ClearGridLayer::layer().get());
}

TEST_F(Match3Test, AScriptedGameFromASeedEndsWithTheSameBoardAndScoreOnEveryRun)
{
    // start() rebuilds the scene and seeds it again, so both calls begin alike within one test.
    // The lambda returns a value, so it uses EXPECT: a failing ASSERT returns without one and
    // would not compile here.
    auto play = [this] {
        start(2024);
        for (int turn = 0; turn < 25; ++turn) {
            // The hinted pair is copied before the drag, as playing the move can change the hint.
            const ClearCell a = ClearUpMng::noticePair[0], b = ClearUpMng::noticePair[1];
            EXPECT_TRUE(drag({a.x, a.y}, {b.x, b.y}));
            EXPECT_TRUE(runToRest());
            // This is the fixture's clock and not the free run() above, because class scope is
            // searched first. Half a second makes 30 frames.
            run(0.5f);
        }
        return std::make_pair(kinds(), ClearUpUI::score);
    };
    const auto first = play();
    const auto second = play();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    // The floor is 750 points: 25 moves at 30 or more each.
    EXPECT_GE(first.second, 25 * 30) << "every hint move cleared";
}

}  // namespace
