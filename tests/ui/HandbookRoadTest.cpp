// The handbook the player's way, against the real local server and the shipped tables: from the
// bottom bar, a swipe to the second page and back, a hero composed from its pieces with its reveal,
// a monster class, a hero's equipment set and the props;
// the player model then matches the server's account, and no frame on the road drew anything
// missing.
#include "account/Backpack.hpp"
#include "account/TowerCollection.hpp"
#include "battle/GameScene.hpp"
#include "core/GameLinks.hpp"
#include "tests/ui/HeroRoadSupport.hpp"
#include "ui/HandbookUI.hpp"
#include "ui/MainUI.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using heroroad::HeroRoad;

TEST_F(HeroRoad, TheHandbookFromTheBottomBarTurnsPagesComposesAHeroAndOpensAMonsterClassAndASet)
{
    auto fixture = returningPlayer(6);
    fixture.pieces = {{"T0701_pi", 34}, {"T0801_pi", 29}};
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());
    ASSERT_NO_FATAL_FAILURE(touch(MainUI::bottomUI->outlet("AtlasBTN")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &HandbookUI::panel() && HandbookUI::openTab() == HandbookUI::kHeroTab && HandbookUI::pendingLoads() == 0; }));
    frames(0.6f);
    EXPECT_EQ(HandbookUI::page(), 1);

    // A swipe to the left over the grid, then one back.
    auto size = HandbookUI::layout()->outlet("Size");
    const auto origin = size->convertToWorldSpace({0.f, 0.f});
    const engine::Vec2 middle{origin.x + size->getContentSize().width / 2.f, origin.y + size->getContentSize().height / 2.f};
    drag(middle, {middle.x - 120.f, middle.y});
    frames(0.6f);
    EXPECT_EQ(HandbookUI::page(), 2);
    drag(middle, {middle.x + 120.f, middle.y});
    frames(0.6f);
    ASSERT_EQ(HandbookUI::page(), 1);

    // T0701 (cell 7) has its pieces: compose it.
    auto cell = HandbookUI::cell(7);
    auto button = engine::findNodeByName(cell->node(), "onClickControlButton");
    ASSERT_TRUE(button && button->isVisibleOnStage());
    ASSERT_NO_FATAL_FAILURE(touch(button));
    ASSERT_TRUE(waitFor([] { return PlayerData::hasCatecgoryOfTower("T0701"); })) << dialogsSeen();
    frames(0.3f);
    EXPECT_FALSE(cell->outlet("NodeButton")->isVisible());
    EXPECT_EQ(PlayerData::getTowerPieceCount("T0701_pi"), 4);
    EXPECT_TRUE(engine::findNodeByName(running(), "buy_item_tab4")) << "the new hero's reveal";
    ASSERT_NO_FATAL_FAILURE(touch(engine::findNodeByName(running(), "onClickShare")));
    ASSERT_TRUE(waitFor([] { return !engine::findNodeByName(running(), "buy_item_tab4"); }));

    // The monster tab: the second class met, its detail.
    ASSERT_NO_FATAL_FAILURE(touch(HandbookUI::layout()->outlet("T02Button")));
    ASSERT_TRUE(waitFor([] { return HandbookUI::openTab() == HandbookUI::kMonsterTab && HandbookUI::pendingLoads() == 0; }));
    frames(0.6f);
    ASSERT_GE(HandbookUI::entries().size(), 2u);
    auto cellAt = [&](int k) {
        const float w = size->getContentSize().width / 5.f, h = size->getContentSize().height / 2.f;
        return engine::Vec2{origin.x + w * (static_cast<float>((k - 1) % 5) + 0.5f), origin.y + h * (k <= 5 ? 1.5f : 0.5f)};
    };
    drag(cellAt(2), cellAt(2), 1);
    ASSERT_TRUE(waitFor([] { return HandbookUI::selection(HandbookUI::kMonsterTab) == std::pair{1, 2} && HandbookUI::pendingLoads() == 0; }));
    frames(0.3f);
    auto monsters = HandbookUI::content(HandbookUI::kMonsterTab);
    EXPECT_EQ(monsters->outlet("TTFLabel1")->isVisible(), true);
    EXPECT_EQ(monsters->outlet("NodePos_1")->getChildrenCount(), 1u);

    // The equipment tab: the first hero's sets, and its set-1 weapon through the tip's button.
    ASSERT_NO_FATAL_FAILURE(touch(HandbookUI::layout()->outlet("T03Button")));
    ASSERT_TRUE(waitFor([] { return HandbookUI::openTab() == HandbookUI::kEquipTab && HandbookUI::pendingLoads() == 0; }));
    frames(0.6f);
    auto equipment = HandbookUI::content(HandbookUI::kEquipTab);
    ASSERT_NO_FATAL_FAILURE(touch(equipment->outlet("SetsButton")));
    ASSERT_TRUE(equipment->outlet("TipsNode")->isVisible());
    ASSERT_NO_FATAL_FAILURE(touch(engine::findNodeByName(equipment->outlet("TipsNode"), "onClickEquipButton1_1")));
    frames(0.3f);
    EXPECT_TRUE(equipment->outlet("NodeTab2")->isVisible());
    EXPECT_TRUE(equipment->outlet("FateNode1")->isVisible()) << "set 1 beside its weapon";

    // The prop tab, drawn like the others.
    ASSERT_NO_FATAL_FAILURE(touch(HandbookUI::layout()->outlet("T04Button")));
    ASSERT_TRUE(waitFor([] { return HandbookUI::openTab() == HandbookUI::kPropTab; }));
    frames(0.6f);
    EXPECT_GE(HandbookUI::entries().size(), 3u);

    // The model and the server agree on the heroes and the pieces.
    const auto kept = account();
    std::set<std::string> served;
    for (const auto& record : kept["update_tower"])
        served.insert(std::to_string(record["id"].get<long long>()) + ":" + record["no"].get<std::string>());
    std::set<std::string> model;
    for (const auto& [id, hero] : PlayerData::towers)
        model.insert(id + ":" + hero->getTowerID());
    EXPECT_EQ(model, served);
    std::map<std::string, long long> pieces;
    for (const auto& entry : kept["backpack"]["tower_piece"])
        for (const auto& [id, count] : entry.items())
            pieces[id] = count.get<long long>();
    EXPECT_EQ(pieces["T0701_pi"], 4);
    EXPECT_EQ(pieces["T0801_pi"], 29);
    for (const auto& [id, count] : pieces)
        EXPECT_EQ(PlayerData::getTowerPieceCount(id), count) << id;
    check_->expectNothingMissing(*audio);
}

}  // namespace
