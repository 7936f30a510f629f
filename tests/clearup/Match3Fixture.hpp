// The frame of the match-3 tests: the scene running on a reset director with the tables and the
// drawn art, boards written as text, touches at cell centres and the clock in fixed steps.
#pragma once
#include "GamePaths.hpp"
#include "ClearUp/ClearGrid.hpp"
#include "ClearUp/ClearUpMainScene.hpp"
#include "ClearUp/ClearUpMng.hpp"
#include "ClearUp/ClearUpUI.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "tests/support/TestScene.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace match3test {

constexpr float kDt = 1.f / 60.f;
using Cell = std::pair<int, int>;
using Kinds = std::array<std::array<int, 8>, 8>;   // [x - 1][y - 1]

// The filler of fixture boards: three kinds on diagonals, so no line stands and no single swap
// of two filler tiles makes one.
inline int filler(int x, int y) { return 3 + (x + y) % 3; }

inline ClearCell cell(Cell c) { return {c.first, c.second}; }

class Match3Test : public ::testing::Test {
public:
    void SetUp() override { start(7); }
    void TearDown() override
    {
        ClearUpMainScene::reset();
        testscene::finish();
    }

    // The match-3 scene from a fresh start, its random source seeded.
    void start(uint64_t seed)
    {
        ClearUpMainScene::reset();
        testscene::start(seed);
        engine::FileUtils::getInstance().addSearchPath(GAME_ART_ROOT);
        ASSERT_TRUE(Data::load(Data::defaultSource()).ok());
        ClearUpMainScene::load();
        scene = ClearUpMainScene::create();
        engine::Director::getInstance().replaceScene(scene);
        engine::Director::getInstance().tick(0.f);
    }

    // Whole frames only: `seconds` rounded down to the frame.
    void run(float seconds)
    {
        const int frames = static_cast<int>(std::floor(seconds / kDt + 1e-3f));
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance().tick(kDt);
    }
    // Ticks until `done` holds, at most `seconds`; false when it never did.
    bool runUntil(const std::function<bool()>& done, float seconds = 30.f)
    {
        for (float t = 0.f; t < seconds; t += kDt) {
            if (done())
                return true;
            engine::Director::getInstance().tick(kDt);
        }
        return done();
    }
    bool runToRest(float seconds = 60.f) { return runUntil([] { return ClearUpMng::isAtRest(); }, seconds); }

    // A board from text, the top row (8) first: '1' to '5' a plain tile of that kind, '.' the
    // filler; 'c', 'r', 'a' a column clearer, row clearer, area bomb of kind 1 and 'C', 'R', 'A'
    // of kind 2; 'b' a colour bomb.
    void setBoard(const std::vector<std::string>& rows)
    {
        ASSERT_EQ(rows.size(), 8u);
        ClearGrid::clear();
        for (int y = 8; y >= 1; --y) {
            const std::string& line = rows[static_cast<size_t>(8 - y)];
            ASSERT_EQ(line.size(), 8u) << line;
            for (int x = 1; x <= 8; ++x) {
                const char ch = line[static_cast<size_t>(x - 1)];
                int kind = ch == '.' ? filler(x, y) : ch >= '1' && ch <= '5' ? ch - '0' : 0;
                int special = 0;
                switch (ch) {
                case 'c': kind = 1; special = 1; break;
                case 'r': kind = 1; special = 2; break;
                case 'a': kind = 1; special = 3; break;
                case 'C': kind = 2; special = 1; break;
                case 'R': kind = 2; special = 2; break;
                case 'A': kind = 2; special = 3; break;
                case 'b': kind = 1; special = 4; break;
                default: break;
                }
                ASSERT_NE(kind, 0) << "no tile for '" << ch << "'";
                auto tile = ClearGrid::setGrid({x, y}, kind);
                if (special)
                    tile->setSpecialType(special);
            }
        }
        ClearUpMng::judgeWhetherMove();
    }

    static Kinds kinds()
    {
        Kinds out{};
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 8; ++y)
                if (auto t = ClearGrid::getGridByID({x, y}))
                    out[static_cast<size_t>(x - 1)][static_cast<size_t>(y - 1)] = t->getGridType();
        return out;
    }
    static bool full()
    {
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 8; ++y)
                if (!ClearGrid::getGridByID({x, y}))
                    return false;
        return true;
    }
    // The cells of the tiles marked in the current clear step.
    static std::set<Cell> marked()
    {
        std::set<Cell> out;
        for (const auto& t : ClearUpMng::clearList)
            out.insert({t->getGridIndexData().x, t->getGridIndexData().y});
        return out;
    }
    static int special(Cell c)
    {
        auto t = ClearGrid::getGridByID(cell(c));
        return t ? t->getSpecialType() : -1;
    }

    // Where the centre of a cell is on the screen.
    static engine::Vec2 world(Cell c)
    {
        return ClearUpMainScene::boardOrigin() + ClearGrid::getGridPostion(cell(c));
    }
    // A touch that begins on one point and moves to another; true when the touch layer took it.
    static bool dragPoints(engine::Vec2 from, engine::Vec2 to, int id = 1)
    {
        auto& d = engine::Director::getInstance().getEventDispatcher();
        const int before = ClearUpMng::canMoveFlag;
        d.dispatchTouchBegan(id, from);
        d.dispatchTouchMoved(id, to);
        const bool swapped = ClearUpMng::canMoveFlag > before;
        d.dispatchTouchEnded(id, to);
        return swapped;
    }
    static bool drag(Cell from, Cell to) { return dragPoints(world(from), world(to)); }
    // A press and release on the Retry button.
    static void pressRetry()
    {
        auto button = ClearUpUI::retryButton();
        ASSERT_TRUE(button);
        const engine::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchTouchBegan(9, at);
        d.dispatchTouchEnded(9, at);
    }

    engine::ScenePtr scene;
};

// The cells of a line of kinds that stands on a board of kinds (three or more in a row or column).
inline bool hasLine(const Kinds& k)
{
    auto at = [&](int x, int y) { return k[static_cast<size_t>(x)][static_cast<size_t>(y)]; };
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            if (x + 2 < 8 && at(x, y) == at(x + 1, y) && at(x, y) == at(x + 2, y))
                return true;
            if (y + 2 < 8 && at(x, y) == at(x, y + 1) && at(x, y) == at(x, y + 2))
                return true;
        }
    return false;
}

}  // namespace match3test
