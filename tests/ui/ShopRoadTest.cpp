// The shop the player's way, against the real local server and the shipped tables, at a fixed
// frame time: the side icon opens the resources tab, refresh cards bought for diamonds, the random
// goods and the merit shop with a purchase each, the diamonds tab and the starter packs popup; the
// account on the server then matches the player model and nothing was paid twice. Every frame is drawn over the built art: nothing may be missing.
#include "account/AnswerValue.hpp"
#include "account/Backpack.hpp"
#include "account/Lord.hpp"
#include "account/ShopCounts.hpp"
#include "core/GameLinks.hpp"
#include "core/GlobalText.hpp"
#include "engine/ControlButton.hpp"
#include "engine/TableView.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"
#include "ui/MainUIButton.hpp"
#include "ui/NovicePacksUI.hpp"
#include "ui/ShopGoodsUI.hpp"
#include "tests/ui/ServerRoadSupport.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace {

class ShopRoad : public roadtest::ServerRoadTest {
protected:
    void TearDown() override
    {
        ShopGoodsUI::reset();
        NovicePacksUI::reset();
        ServerRoadTest::TearDown();
    }
    void closeDialogs()
    {
        while (!dialogs().empty()) {
            touch(dialogs().back()->getDialog()->outlet("MessageYes"));
            frames(0.2f);
        }
    }
    engine::Json account()
    {
        std::optional<engine::Json> data;
        Server::GetUserInfo({"player", "backpack", "shop"}, [&](int status, const engine::Json& answer) {
            if (status == 0)
                data = answer;
        });
        EXPECT_TRUE(waitFor([&] { return data.has_value(); }));
        return data.value_or(engine::Json::object());
    }

};

TEST_F(ShopRoad, TabsAndPurchasesKeepTheAccountAndTheModelTogether)
{
    localserver::AccountFixture fixture;
    fixture.gold = 48000;
    fixture.gem = 860;
    fixture.strength = 90;
    fixture.meritPoint = 1200;
    fixture.tools["DJ011"] = 3;
    for (int id = 1; id <= 10; ++id) {
        localserver::FixtureTollgate t;
        t.id = id;
        t.maxScore = 1000 + id;
        t.starSeq = {0, 0, 0};
        fixture.tollgates.push_back(t);
    }
    for (int step : {1002, 1003, 1004, 1005, 1006, 1007, 1010, 1011, 1012, 1014, 1015})
        fixture.guideSteps.push_back("Tollgate" + std::to_string(step));
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    check_->expectNoColourFaces("the hub");

    // The shop's side icon: the resources tab, once both server lists came.
    engine::NodePtr icon;
    for (const auto& b : MainUIButton::mButtons)
        if (b.name == "eff_ui_Interface_Shop")
            icon = b.effect;
    ASSERT_TRUE(icon);
    touchAt(icon->convertToWorldSpace({0.f, 0.f}));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &ShopGoodsUI::panel() && ShopGoodsUI::tableView(); })) << dialogsSeen();
    frames(1.f);
    EXPECT_EQ(ShopGoodsUI::mTabIndex, 2);
    EXPECT_FALSE(ShopGoodsUI::mGoods[1].empty());
    EXPECT_FALSE(ShopGoodsUI::mGoods[3].empty());

    // Five refresh cards for 50 diamonds: the pop label, and the counter on the random tab.
    const long long gem = PlayerData::mGem;
    ASSERT_NO_FATAL_FAILURE(touch(buyButtonOf("RefreshCard_5")));
    ASSERT_TRUE(waitFor([&] { return PlayerData::mGem == gem - 50; })) << dialogsSeen();
    EXPECT_TRUE(running()->getChildByTag(777)) << "the pop label";
    EXPECT_EQ(PlayerData::getToolNumber("DJ011"), 8);
    frames(1.2f);
    ASSERT_NO_FATAL_FAILURE(touch(ShopGoodsUI::layout()->outlet("T01Button")));
    ASSERT_TRUE(waitFor([] { return ShopGoodsUI::mTabIndex == 1; }));
    frames(0.5f);
    check_->expectNoColourFaces("the shop");

    // A random goods paid in gold or diamonds.
    std::string bought;
    for (const auto& g : ShopGoodsUI::mGoods[1])
        if (g.count > 0 && g.price_type != 3 && g.type != 1 && ((g.price_type == 1 && g.price <= PlayerData::mGold) ||
                                                               (g.price_type == 2 && g.price <= PlayerData::mGem))) {
            bought = g.id;
            break;
        }
    ASSERT_FALSE(bought.empty());
    long long randomGems = 0;
    for (const auto& g : ShopGoodsUI::mGoods[1])
        if (g.id == bought && g.price_type == 2)
            randomGems = g.price;
    ASSERT_NO_FATAL_FAILURE(touch(buyButtonOf(bought)));
    ASSERT_TRUE(waitFor([&] {
        for (const auto& row : ShopGoodsUI::mRows[1])
            for (const auto& g : row.view->data)
                if (g.id == bought && g.count < 0)
                    return true;
        return false;
    })) << dialogsSeen();
    frames(1.5f);
    closeDialogs();

    // The merit shop: merit points spent, the list from the answer.
    frames(1.f);
    ASSERT_NO_FATAL_FAILURE(touch(ShopGoodsUI::layout()->outlet("T03Button")));
    ASSERT_TRUE(waitFor([] { return ShopGoodsUI::mTabIndex == 3; }));
    frames(0.5f);
    const std::string merit = ShopGoodsUI::mGoods[3].front().id;
    ASSERT_NO_FATAL_FAILURE(touch(buyButtonOf(merit)));
    ASSERT_TRUE(waitFor([] { return AnswerValue::number(PlayerData::mPvpPlayerData, "merit_point", 0) < 1200; })) << dialogsSeen();
    frames(1.5f);
    closeDialogs();

    // The diamonds tab: the eight packs, priced in money.
    frames(1.f);
    ASSERT_NO_FATAL_FAILURE(touch(ShopGoodsUI::layout()->outlet("T04Button")));
    ASSERT_TRUE(waitFor([] { return ShopGoodsUI::mTabIndex == 4; }));
    frames(0.5f);
    ASSERT_EQ(ShopGoodsUI::mRows[4].size(), 3u);
    EXPECT_TRUE(ShopGoodsUI::mRows[4][0].view->ccb->outlet("CostMoney_1")->isVisible());

    // The starter packs from the hub's icon.
    ASSERT_NO_FATAL_FAILURE(touch(ShopGoodsUI::layout()->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([&] { return MainUI::mShowUI == &HomeUI::panel() && dispatcher.isInputEnabled(); }));
    frames(0.6f);
    NovicePacksUI::show();
    frames(0.6f);
    EXPECT_EQ(NovicePacksUI::mIndex, 1);
    check_->expectNoColourFaces("the starter packs");

    // The model and the server agree, and nothing was paid twice.
    const auto kept = account();
    EXPECT_EQ(kept["player"]["gem"].get<long long>(), PlayerData::mGem);
    EXPECT_EQ(kept["player"]["gem"].get<long long>(), 860 - 50 - randomGems);
    EXPECT_EQ(kept["player"]["gold"].get<long long>(), PlayerData::mGold);
    check_->expectNothingMissing(*audio);
}

}  // namespace
