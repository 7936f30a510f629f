// The tower menu over a real battle: where its buttons go, what it shows on opening, the sell
// switch of the first tollgates, the upgrade button and the gold, selling in one tap, and the
// level-3 skill button with its power ring and its aim.
#include "Block/BlockMng.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/Equip.hpp"
#include "battle/GameData.hpp"
#include "battle/SkillControl.hpp"
#include "battle/TouchLayer.hpp"
#include "core/BattleGold.hpp"
#include "engine/ControlButton.hpp"
#include "tests/tower/TowerMenuSupport.hpp"

#include <gtest/gtest.h>

namespace {

// Exercises the menu of a placed tower in a running battle: button placement, prices, upgrading,
// selling and the skill button. A test places a tower directly, opens the menu by tapping its cell
// or only sets TouchLayer::clickGrid, and then calls the button callbacks itself. Results are read
// from the static TowerSell nodes, the gold, the tower and SkillControl::useSkillPoint. The
// helpers turn missing nodes into plain answers, so the checks stay one line long.
class TowerMenu : public towertest::MenuBattleTest {
protected:
    // Every tower placed here gets the same three level 1 items in slots 0 to 2, and any further
    // slot keeps its default. Prices and ranges are read from the tower itself, so no test depends
    // on fixed values for them.
    static OwnedTower::Items items()
    {
        OwnedTower::Items e;
        e[0] = Equip::createLocalWithLevel("TestMain", 1);
        e[1] = Equip::createLocalWithLevel("TestOff", 1);
        e[2] = Equip::createLocalWithLevel("TestHelm60", 1);
        return e;
    }
    // A missing menu part or outlet counts as not shown, so a false answer covers both a hidden
    // node and an absent one.
    static bool shown(const CCBNodePtr& ccb, const std::string& outlet)
    {
        auto node = ccb ? ccb->outlet(outlet) : nullptr;
        return node && node->isVisible();
    }
    static std::string label(const CCBNodePtr& ccb, const std::string& outlet)
    {
        auto node = std::dynamic_pointer_cast<engine::Label>(ccb->outlet(outlet));
        return node ? node->getString() : "<none>";
    }
    static bool enabled(const CCBNodePtr& ccb, const std::string& outlet)
    {
        auto button = ccb->outlet<engine::ControlButton>(outlet);
        return button && button->isEnabled();
    }
    // Casts counted for the test hero in the battle-end report.
    static int casts()
    {
        const auto report = GameData::mReq.toJson();
        for (const auto& r : report["data"]["data_statistics"])
            if (r["tower_id"] == "TestHero_Plain")
                return r["use_skill"].get<int>();
        return 0;
    }
    // The anchor outlet a button's node hangs under.
    static std::string anchorOf(const CCBNodePtr& button)
    {
        for (const char* name : {"TopNode", "BottomNode", "LeftNode", "RightNode"})
            if (button->node()->getParent() == TowerSell::UI->outlet(name).get())
                return name;
        return "<none>";
    }
};

// No battle is started, because placeFor() works from the column and row alone.
TEST(TowerMenuPlacement, ButtonsGoWhereTheCellLeavesThemRoom)
{
    struct Case {
        int column, row;
        std::string upgrade, sell;
    };
    // The cases sit on both sides of each change. Up to row 3 the sell button goes sideways, from
    // row 10 the upgrade button does, and in between they take top and bottom. Sideways means
    // towards the middle of the field: right up to column 4, left from column 5.
    const Case cases[] = {
        {2, 1, "TopNode", "RightNode"},   {4, 3, "TopNode", "RightNode"},   {7, 2, "TopNode", "LeftNode"},
        {5, 3, "TopNode", "LeftNode"},    {2, 11, "RightNode", "BottomNode"}, {4, 10, "RightNode", "BottomNode"},
        {8, 12, "LeftNode", "BottomNode"}, {5, 10, "LeftNode", "BottomNode"}, {1, 4, "TopNode", "BottomNode"},
        {8, 9, "TopNode", "BottomNode"},
    };
    for (const auto& c : cases) {
        const auto a = TowerSell::placeFor(c.column, c.row);
        EXPECT_EQ(a.upgrade, c.upgrade) << c.column << "," << c.row;
        EXPECT_EQ(a.sell, c.sell) << c.column << "," << c.row;
    }
}

TEST_F(TowerMenu, OpeningShowsPricesRangesPowerAndPlacesTheButtonsByTheCell)
{
    team({"MenuA"});
    battle(31, 100);
    // Cell (7, 2) is preferred because it sends the sell button sideways. If the map does not
    // leave it free, another cell serves, which is why the expected anchors are worked out from
    // the cell's own position below.
    auto cell = freeCell(7, 2) ? freeCell(7, 2) : anyFreeCell();
    auto tower = TowerMng::createTower("TestHero_Plain", items(), cell, 1, true);
    ASSERT_TRUE(tower);
    tapCell(cell);
    ASSERT_TRUE(TowerSell::isOpened());
    EXPECT_EQ(TowerSell::clickTowerGrid, cell);
    EXPECT_TRUE(enabled(TowerSell::sellBtn, "TowerSell")) << "tollgate 31 sells";
    EXPECT_EQ(TowerSell::money, tower->getUpgradePrice());
    EXPECT_EQ(label(TowerSell::upBtn, "TowerUpgradePrice"), std::to_string(tower->getUpgradePrice()));
    EXPECT_EQ(label(TowerSell::sellBtn, "TowerSellPrice"), std::to_string(tower->getSellPrice()));
    // The range ring is scaled in proportion to the tower's range: a range of 200 gives 200 / 125
    // = 1.6. The blind range has a ring of its own with a divisor of its own.
    EXPECT_FLOAT_EQ(TowerSell::UI->outlet("ATTRange")->getScaleX(), static_cast<float>(tower->getRange() / 125));
    EXPECT_FLOAT_EQ(TowerSell::UI->outlet("ATTRange2")->getScaleX(), static_cast<float>(tower->getBlindRange() / 85));
    EXPECT_TRUE(shown(TowerSell::upBtn, "UpgradeBtnNode"));
    EXPECT_FALSE(shown(TowerSell::upBtn, "SkillBtnNode"));
    const auto place = TowerSell::placeFor(cell->gridX, cell->gridY);
    EXPECT_EQ(anchorOf(TowerSell::upBtn), place.upgrade);
    EXPECT_EQ(anchorOf(TowerSell::sellBtn), place.sell);
    // Short of the price the button is off; a kill that reaches it turns it on with the menu open.
    ASSERT_GT(tower->getUpgradePrice(), 100);
    EXPECT_FALSE(enabled(TowerSell::upBtn, "TowerUpgradeButton"));
    // This brings the gold to exactly the price, so the button must turn on at equality, and the
    // upgrade then leaves 0.
    Global::dieGetMoney(tower->getUpgradePrice() - 100, cell->getPosition());
    EXPECT_TRUE(enabled(TowerSell::upBtn, "TowerUpgradeButton"));
    // The button upgrades and closes the menu.
    TowerSell::upGrade();
    EXPECT_FALSE(TowerSell::isOpened());
    // The menu closes at once, but the new level is only checked after a second has passed.
    tick(1.f);
    EXPECT_EQ(tower->getLevel(), 2);
    EXPECT_EQ(GameBattleMain::getGold(), 0);
}

TEST_F(TowerMenu, TheFirstTollgatesCannotSellAndOneTapSellsElsewhere)
{
    team({"MenuA"});
    // Starting without gold makes the balance after the sale equal to the sell price.
    battle(2, 0);
    auto cell = anyFreeCell();
    auto tower = TowerMng::createTower("TestHero_Plain", items(), cell, 1, true);
    tapCell(cell);
    ASSERT_TRUE(TowerSell::isOpened());
    EXPECT_FALSE(enabled(TowerSell::sellBtn, "TowerSell")) << "tollgate 2";
    TowerSell::hideTowerSell();
    EXPECT_FALSE(TowerSell::hideTowerSell()) << "already closed";

    // The callback itself sells at once, with no confirmation step.
    tapCell(cell);
    // The callback is called directly, past the disabled button: the tollgate rule switches the
    // button, while sell() itself still sells.
    TowerSell::sell();
    EXPECT_FALSE(TowerSell::isOpened());
    EXPECT_FALSE(shown(TowerSell::sellBtn, "TowerSellYes"));
    // Selling has two stages. The gold arrives at once and the tower is marked, but it leaves its
    // cell only as time passes.
    EXPECT_TRUE(tower->getReadyToSell());
    EXPECT_EQ(GameBattleMain::getGold(), tower->getSellPrice());
    tick(2.f);
    EXPECT_FALSE(cell->getTower());
}

TEST_F(TowerMenu, ALevelThreeTowerShowsItsSkillWithThePowerRingAndCastsOnlyAtFullPower)
{
    team({"MenuA"});
    battle();
    auto cell = anyFreeCell();
    auto tower = TowerMng::createTower("TestHero_Plain", items(), cell, 3, true);
    ASSERT_TRUE(tower && tower->getSkill());
    tick(1.5f);
    // The power is set before the tap, so the first readings show what the menu takes over on
    // opening.
    tower->nowPower = 60;
    tapCell(cell);
    ASSERT_TRUE(TowerSell::isOpened());
    EXPECT_FALSE(shown(TowerSell::upBtn, "UpgradeBtnNode"));
    EXPECT_TRUE(shown(TowerSell::upBtn, "SkillBtnNode"));
    EXPECT_TRUE(TowerSell::upBtn->outlet("SkillNode")->getChildByTag(200)) << "the skill icon";
    // The two bars run in opposite directions: the ring shows the power still missing, 100 - 60 =
    // 40, and the energy bar shows the power held.
    EXPECT_FLOAT_EQ(TowerSell::cdBar->getPercentage(), 40);
    ASSERT_TRUE(TowerSell::energyBar);
    EXPECT_FLOAT_EQ(TowerSell::energyBar->getPercentage(), 60);
    // Power gained with the menu open moves the bar and the ring at once.
    tower->increasePower(10);
    EXPECT_FLOAT_EQ(TowerSell::cdBar->getPercentage(), 30);
    EXPECT_FLOAT_EQ(TowerSell::energyBar->getPercentage(), 70);

    TowerSell::onClickSkillBtn();
    EXPECT_TRUE(TowerSell::isOpened()) << "below full power the button does nothing";
    EXPECT_EQ(tower->getNowPower(), 70);
    EXPECT_EQ(casts(), 0);

    tower->nowPower = 100;
    // An old aim point is planted so that the check below proves the cast clears it, and not
    // merely that none was ever set.
    SkillControl::useSkillPoint = engine::Vec2{1, 1};
    TowerSell::onClickSkillBtn();
    EXPECT_FALSE(TowerSell::isOpened());
    EXPECT_FALSE(SkillControl::useSkillPoint) << "no target: no aim point";
    EXPECT_EQ(casts(), 1) << "it cast";
}

TEST_F(TowerMenu, TypeSevenAimsAtTheFirstRegisteredTowerWithinItsSkillRangeItselfIncluded)
{
    team({"MenuA"});
    battle();
    // The keys are 42, 93 and 83. The near cell (3, 9) touches the casting tower's cell (3, 8),
    // while the far one (2, 4) is four rows away.
    auto far = GridTable.find(2 + 4 * 10);
    auto near = GridTable.find(3 + 9 * 10);
    auto seven = GridTable.find(3 + 8 * 10);
    for (const auto& g : {far, near, seven}) {
        ASSERT_TRUE(g);
        g->setGridType(Grid::TYPE_Build);
    }
    // The order of creation matters: the far tower is registered first, so the search has to pass
    // over it before it comes to the casting tower.
    auto a = TowerMng::createTower("TestHero_Plain", items(), far, 1, true);
    auto s = TowerMng::createTower("MenuSeven", items(), seven, 3, true);
    ASSERT_TRUE(a && s && s->getSkill());
    const double range = s->getSkill()->getRange();
    const auto d = [&](const TowerPtr& t) { return std::hypot(t->getPosition().x - s->getPosition().x, t->getPosition().y - s->getPosition().y); };
    ASSERT_GT(d(a), range) << "the first tower lies out of reach";
    s->nowPower = 100;
    // The skill button works on the tower of the clicked cell, so setting the cell is enough and
    // the menu need not be opened.
    TouchLayer::clickGrid = seven;
    TowerSell::onClickSkillBtn();
    ASSERT_TRUE(SkillControl::useSkillPoint);
    EXPECT_EQ(*SkillControl::useSkillPoint, s->getPosition()) << "itself, at distance 0";

    // A tower placed before it and within reach is taken first.
    auto b = TowerMng::createTower("TestHero_Plain", items(), near, 1, true);
    ASSERT_TRUE(b);
    ASSERT_LE(d(b), range);
    // The new tower is moved to the front of the list, ahead of the casting one. The result then
    // shows that list order decides, since the caster at distance 0 would win if the nearest were
    // taken.
    TowerMng::towers.eraseByValue(b);
    TowerMng::towers.pushFront(b);
    tick(3.f);
    // The button acts only at full power, so the power is set again for the second cast.
    s->nowPower = 100;
    TowerSell::onClickSkillBtn();
    ASSERT_TRUE(SkillControl::useSkillPoint);
    EXPECT_EQ(*SkillControl::useSkillPoint, b->getPosition());
}

TEST_F(TowerMenu, AnObstacleTargetIsAimedAtItsCentreNotItsFirstCell)
{
    team({"MenuA"});
    battle();
    // A 2 x 2 obstacle whose bottom-left corner is (240, 480): cells (4, 7) to (5, 8).
    auto corner = GridTable.find(4 + 7 * 10);
    ASSERT_TRUE(corner);
    auto block = BlockMng::createOneBlock(240, 480, "Level1_2x2ob1", corner, 0);
    ASSERT_TRUE(block);
    // The obstacle must really cover four cells, or its centre would not differ from that of its
    // first cell.
    ASSERT_EQ(block->containList.size(), 4u);
    auto cell = anyFreeCell();
    auto tower = TowerMng::createTower("TestHero_Plain", items(), cell, 3, true);
    ASSERT_TRUE(tower && tower->getSkill());
    tower->setTarget(TowerTarget::ofBlock(block));
    // This makes sure the tower has taken the obstacle as its target, so the aim point below can
    // only be judged against the right object.
    ASSERT_EQ(tower->getTargetObject().block, block);
    tower->nowPower = 100;
    TouchLayer::clickGrid = cell;
    TowerSell::onClickSkillBtn();
    ASSERT_TRUE(SkillControl::useSkillPoint);
    // The centre is one cell of 80 from the corner in both directions: 240 + 80 = 320 and 480 + 80
    // = 560.
    EXPECT_EQ(*SkillControl::useSkillPoint, engine::Vec2(320, 560)) << "not the first cell's centre (280, 520)";
    EXPECT_EQ(casts(), 1);
}

}  // namespace
