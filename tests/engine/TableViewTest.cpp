// Scroll and table views: offset bounds and their events, dragging and bounce, cells made on demand and reused.
#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "engine/TableView.hpp"
#include "tests/engine/RecordingRenderer.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {

// Each test gets a reset director and an empty running scene. A test builds a table or scroll
// view, usually adds it to that scene, drives it by offset, touch or tick, then compares offsets
// and live cells with hand-worked numbers. The director is shared by the whole process, so it is
// reset before and after every test.
class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance().reset();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    void TearDown() override { Director::getInstance().reset(); }

    // A list of `count` rows of 300 x 50 that counts how many cells it ever made.
    TableViewDataSource rows(size_t& count)
    {
        TableViewDataSource s;
        // The count is read through a reference at each call, so a test can change its variable
        // and then reload. That variable must outlive the table.
        s.numberOfCells = [&count](TableView&) { return count; };
        s.cellSize = [](TableView&, size_t) { return Size(300, 50); };
        s.cellAtIndex = [this](TableView& t, size_t) {
            // A spare cell is asked for first, so `made` grows only when there was none to reuse.
            auto cell = t.dequeueCell();
            if (!cell) {
                cell = TableViewCell::create();
                ++made;
            }
            return cell;
        };
        return s;
    }

    std::set<size_t> liveIndices(const TableView& t)
    {
        // A set makes the comparison independent of the order in which the table keeps its cells.
        std::set<size_t> out;
        for (const auto& c : t.getCellsInView())
            out.insert(c->getIdx());
        return out;
    }

    EventDispatcher& dispatcher() { return Director::getInstance().getEventDispatcher(); }

    ScenePtr scene;
    int made = 0;
};

} // namespace

TEST_F(TableViewTest, OnlyCellsInViewExistAndCellsScrolledOutAreReused)
{
    size_t count = 100;
    auto table = TableView::create(rows(count), {300, 200});
    scene->addChild(table);
    EXPECT_EQ(liveIndices(*table), (std::set<size_t>{0, 1, 2, 3}));
    // A 200-point view holds exactly four rows of 50.
    EXPECT_EQ(made, 4);

    // Walk the whole list down in small steps: the same few cells serve every row.
    const float top = table->minContainerOffset().y;
    // The walk starts at 200 - 5000 = -4800. A step of 7 does not divide 50, so most stops cut
    // through rows at both edges and show five at once.
    for (float y = top; y <= 0.f; y += 7.f) {
        table->setContentOffset({0, y});
        for (const auto& c : table->getCellsInView()) {
            // A live cell sits where its index says.
            EXPECT_EQ(c->getPosition(), table->offsetFromIndex(c->getIdx()));
            EXPECT_EQ(c->getParent(), table->getContainer().get());
        }
    }
    // The steps end at -5, not 0, so the last position is set by hand.
    table->setContentOffset({0, 0});
    EXPECT_EQ(liveIndices(*table), (std::set<size_t>{96, 97, 98, 99}));
    // Five is the most rows that can touch a 200-point view, so a sixth cell would mean one was
    // not reused.
    EXPECT_LE(made, 5);
    // A row out of view has no cell, so callers must expect null here.
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    EXPECT_TRUE(table->cellAtIndex(99));
}

TEST_F(TableViewTest, AVerticalListFillsFromTheTopAndAHorizontalOneFromTheLeft)
{
    size_t count = 10;
    auto table = TableView::create(rows(count), {300, 200});
    // Ten rows make 500 points; the view shows the top 200.
    EXPECT_EQ(table->getContainerSize(), Size(300, 500));
    EXPECT_FLOAT_EQ(table->minContainerOffset().y, -300.f);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -300));
    // The container's y axis points up, so row 0 has the highest position: 500 - 50 = 450, and the
    // last row sits at 0.
    EXPECT_EQ(table->offsetFromIndex(0), Vec2(0, 450));
    EXPECT_EQ(table->offsetFromIndex(9), Vec2(0, 0));

    TableViewDataSource wide;
    wide.numberOfCells = [](TableView&) { return size_t{5}; };
    wide.cellSize = [](TableView&, size_t) { return Size(120, 80); };
    wide.cellAtIndex = [](TableView&, size_t) { return TableViewCell::create(); };
    // This table is put together by hand, with its size, container, direction and source all in
    // place before the reload that lays out the cells.
    auto strip = std::make_shared<TableView>();
    strip->setContentSize({300, 80});
    strip->setContainer(Node::create());
    strip->setDirection(ScrollDirection::Horizontal);
    strip->setDataSource(wide);
    strip->reloadData();
    EXPECT_EQ(strip->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(strip->offsetFromIndex(3), Vec2(360, 0));
    // The view spans x 0 to 300 and cell 2 spans 240 to 360, so a partly visible cell counts as in
    // view.
    EXPECT_EQ(liveIndices(*strip), (std::set<size_t>{0, 1, 2}));
    EXPECT_FLOAT_EQ(strip->minContainerOffset().x, -300.f);
}

TEST_F(TableViewTest, ReloadKeepsTheOffsetInsideTheNewBounds)
{
    size_t count = 10;
    auto table = TableView::create(rows(count), {300, 200});
    table->setContentOffset({0, -100});
    count = 20;
    table->reloadData();
    // The offset is kept, not the rows. At -100 the view shows container y 100 to 300, which was
    // rows 4 to 7 of ten and is now rows 14 to 17 of twenty.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -100));
    EXPECT_EQ(table->getNumberOfCells(), 20u);
    // Two rows are shorter than the view: they rest at its top.
    count = 2;
    table->reloadData();
    // Two rows make 100 points, so the container is raised by 200 - 100 = 100 and the usual upper
    // limit of 0 does not hold for short content.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 100));
    EXPECT_EQ(liveIndices(*table), (std::set<size_t>{0, 1}));
    // Row 0 starts at 50 in the container, plus the offset of 100 and its own height of 50: its
    // top edge meets the view's at 200.
    EXPECT_FLOAT_EQ(table->getContainer()->convertToWorldSpace(table->offsetFromIndex(0)).y + 50.f, 200.f);
}

TEST_F(TableViewTest, ATapTellsWhichCellAndADragScrollsInstead)
{
    size_t count = 10;
    auto table = TableView::create(rows(count), {300, 200});
    table->setPosition(100, 100);
    scene->addChild(table);
    std::vector<size_t> touched;
    table->setCellTouchedHandler([&](TableView&, TableViewCell& c) { touched.push_back(c.getIdx()); });

    // World y 275 is 25 below the view's top: the first row.
    dispatcher().dispatchTouchBegan(0, {200, 275});
    dispatcher().dispatchTouchEnded(0, {200, 275});
    // World y 175 is 75 in the view and 75 + 300 = 375 in the container, inside row 2, which spans
    // 350 to 400.
    dispatcher().dispatchTouchBegan(0, {200, 175});
    dispatcher().dispatchTouchEnded(0, {200, 175});
    EXPECT_EQ(touched, (std::vector<size_t>{0, 2}));

    const Vec2 before = table->getContentOffset();
    dispatcher().dispatchTouchBegan(0, {200, 150});
    dispatcher().dispatchTouchMoved(0, {200, 170});
    dispatcher().dispatchTouchMoved(0, {200, 210});
    dispatcher().dispatchTouchEnded(0, {200, 210});
    EXPECT_EQ(touched.size(), 2u) << "a drag is no tap";
    // The finger goes from 150 to 210 and all 60 points count, including those travelled before
    // the touch was known to be a drag. No tick has run since the release, so no glide is mixed
    // in.
    EXPECT_NEAR(table->getContentOffset().y, before.y + 60.f, 1e-3) << "the slop only tells taps apart";
    EXPECT_FLOAT_EQ(table->getContentOffset().x, 0.f) << "a vertical list never moves sideways";

    // Touches outside the view are not the table's.
    dispatcher().dispatchTouchBegan(0, {50, 50});
    dispatcher().dispatchTouchEnded(0, {50, 50});
    EXPECT_EQ(touched.size(), 2u);
}

TEST_F(TableViewTest, ACellTapOrAGlideMayCloseTheScreenThatHoldsTheList)
{
    // The list is held only by its screen; the handler closes the screen, as a pick from a list does.
    {
        size_t count = 10;
        auto screen = Node::create();
        scene->addChild(screen);
        // A weak pointer watches the table without owning it. The inner block ends the local
        // owner, leaving the screen as the holder.
        std::weak_ptr<TableView> weak;
        {
            auto table = TableView::create(rows(count), {300, 200});
            table->setPosition(100, 100);
            screen->addChild(table);
            // The handler drops the table's owner while the table's own touch handling is still
            // running, so the table must live until that call returns.
            table->setCellTouchedHandler([&](TableView&, TableViewCell&) { screen->removeFromParent(); screen.reset(); });
            weak = table;
        }
        dispatcher().dispatchTouchBegan(0, {200, 275});
        dispatcher().dispatchTouchEnded(0, {200, 275});
        EXPECT_TRUE(weak.expired()) << "the closed list is gone once the tap is over";
        // One more frame shows that nothing still scheduled reaches for the destroyed table.
        Director::getInstance().tick(1.f / 60.f);
    }
    // A scroll handler that closes the view while it glides after a flick.
    {
        auto screen = Node::create();
        scene->addChild(screen);
        std::weak_ptr<ScrollView> weak;
        {
            auto view = ScrollView::create({200, 200});
            view->setContainerSize({200, 2000});
            screen->addChild(view);
            // -1800 is the lower bound (200 - 2000), so the upward drag has room to move and to
            // glide on.
            view->setContentOffset({0, -1800});
            weak = view;
        }
        dispatcher().dispatchTouchBegan(0, {100, 100});
        dispatcher().dispatchTouchMoved(0, {100, 120});
        dispatcher().dispatchTouchMoved(0, {100, 160});
        // Set only after the moves, or the drag itself would close the screen before the release.
        // The null check covers a further call after `screen` has been reset.
        weak.lock()->setScrollHandler([&](ScrollView&) {
            if (screen) {
                screen->removeFromParent();
                screen.reset();
            }
        });
        dispatcher().dispatchTouchEnded(0, {100, 160});
        for (int i = 0; i < 5; ++i)
            Director::getInstance().tick(1.f / 60.f);
        EXPECT_TRUE(weak.expired());
    }
}

TEST_F(TableViewTest, ScrollOffsetsStayInBoundsAndEveryChangeIsHeard)
{
    auto view = ScrollView::create({200, 200});
    view->setContainerSize({200, 600});
    int heard = 0;
    view->setScrollHandler([&](ScrollView&) { ++heard; });
    view->setContentOffset({0, -1000});
    // The lower bound is 200 - 600 = -400, so -1000 is clamped to it.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -400));
    view->setContentOffset({0, -400});
    EXPECT_EQ(heard, 1) << "no change, no event";
    view->setContentOffset({50, 30});
    // The container is as wide as the view, so x has no room at all and 50 becomes 0, while y
    // stops at its upper bound.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -400));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
}

TEST_F(TableViewTest, ADragPastTheEndBouncesBackOnlyWhenBounceIsOn)
{
    for (bool bounce : {true, false}) {
        auto view = ScrollView::create({200, 200});
        view->setContainerSize({200, 600});
        view->setBounceable(bounce);
        scene->addChild(view);
        view->setContentOffset({0, 0}); // already at the bottom end
        dispatcher().dispatchTouchBegan(0, {100, 100});
        dispatcher().dispatchTouchMoved(0, {100, 120});
        dispatcher().dispatchTouchMoved(0, {100, 160});
        // The finger moves 60 past the end: 60 / 2 = 30 with bounce, nothing without.
        const float pulled = bounce ? 30.f : 0.f; // past the end the container follows half as far
        EXPECT_NEAR(view->getContentOffset().y, pulled, 1e-3);
        dispatcher().dispatchTouchEnded(0, {100, 160});
        Director::getInstance().tick(1.f / 60.f);
        if (bounce) {
            EXPECT_GT(view->getContentOffset().y, 0.f) << "springs back over a few frames";
            EXPECT_LT(view->getContentOffset().y, pulled);
        }
        // Sixty frames are one second, by which time the spring must have come to rest on the
        // bound.
        for (int i = 0; i < 60; ++i)
            Director::getInstance().tick(1.f / 60.f);
        EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
        // Removed so that the next round's view does not share the touches with this one.
        view->removeFromParent();
    }
}

TEST_F(TableViewTest, ContentIsClippedToTheView)
{
    auto view = ScrollView::create({200, 100});
    view->setPosition(10, 20);
    // The layer is 400 high in a view of 100, so it would spill out if it were not clipped.
    view->getContainer()->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 200, 400));
    scene->addChild(view);
    testsupport::RecordingRenderer r;
    scene->visit(r, DrawState{});
    ASSERT_EQ(r.calls.size(), 1u);
    ASSERT_TRUE(r.calls[0].clip);
    // The clip is in world coordinates: the view's position followed by its size.
    EXPECT_EQ(*r.calls[0].clip, Rect(10, 20, 200, 100));
    view->setClippingToBounds(false);
    // Cleared so that the count below covers the second visit alone.
    r.calls.clear();
    scene->visit(r, DrawState{});
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_FALSE(r.calls[0].clip);
}
