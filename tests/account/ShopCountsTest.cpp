// Remaining purchase counts, the starter packs in their order, and the hide event of a promotion
// that sold out.
#include "account/ShopCounts.hpp"

#include "core/Global.hpp"
#include "tests/account/AccountTestSupport.hpp"

namespace {

using AccountTest::fixture;

class ShopCountsTest : public AccountTest::Fixture {
protected:
    // init() gets a pointer into a local value that is gone when this method returns, so ShopData
    // must have taken over what it needs by then. The same holds for the list in update().
    void login()
    {
        const engine::Json third = fixture("userinfo_third.json");
        ShopData::init(&third["shop"], third["shop_url_pic"].get<std::string>());
    }
    static void update(const char* text)
    {
        const engine::Json list = engine::Json::parse(text);
        ShopData::update(&list);
    }
};

TEST_F(ShopCountsTest, GoodsTheServerNeverReportedAreNotLimitedByIt)
{
    login();
    // Goods without a reported count are a third state beside "some left" and "none left": they
    // are neither buyable nor sold out, and they have no gift state.
    EXPECT_FALSE(ShopData::isCanBuy("Dmd_101"));
    EXPECT_FALSE(ShopData::soldout("Dmd_101"));
    EXPECT_FALSE(ShopData::getGiftState("Dmd_101"));
    EXPECT_EQ(ShopData::limit("Dmd_101"), 1) << "the row's own restriction";
    EXPECT_FALSE(ShopData::visible("Dmd_101"));
    EXPECT_EQ(ShopData::getGiftState("HeroPackage_1"), 1);
    EXPECT_TRUE(ShopData::visible("Dmd_107"));
    EXPECT_EQ(ShopData::getImgUrl(), "http://127.0.0.1:8080/pic/");
}

TEST_F(ShopCountsTest, APromotionThatSellsOutPostsItsHideEventOnce)
{
    login();
    // The listeners are added after the login, so the counts cover what the updates post. The
    // change of Dmd_107 to 0 posts one event, and repeating the same 0 posts none.
    events.listen(Global::MSG_SHOP_HIDE + "Dmd_107");
    events.listen(Global::MSG_SHOP_HIDE + "Dmd_201");
    events.listen(Global::MSG_SHOP_HIDE + "MonthCard");
    update(R"([{"id": "Dmd_107", "remain_count": 0}])");
    EXPECT_EQ(events.count(Global::MSG_SHOP_HIDE + "Dmd_107"), 1);
    EXPECT_TRUE(ShopData::soldout("Dmd_107"));
    EXPECT_TRUE(ShopData::setHide("Dmd_107"));
    update(R"([{"id": "Dmd_107", "remain_count": 0}])");
    EXPECT_EQ(events.count(Global::MSG_SHOP_HIDE + "Dmd_107"), 1) << "an unchanged count posts nothing";

    // The counts come as a number and as the text "0", and "Nowhere" was not among the goods
    // checked before; its count is kept all the same, as its sold-out state shows.
    update(R"([{"id": "Dmd_201", "remain_count": 0}, {"id": "MonthCard", "remain_count": "0"}, {"id": "Nowhere", "remain_count": 0}])");
    EXPECT_EQ(events.count(Global::MSG_SHOP_HIDE + "Dmd_201"), 0) << "the normal shop has no promotions";
    EXPECT_EQ(events.count(Global::MSG_SHOP_HIDE + "MonthCard"), 0) << "not a kind that disappears";
    EXPECT_TRUE(ShopData::soldout("Nowhere"));
    EXPECT_FALSE(ShopData::setHide("MonthCard"));
}

TEST_F(ShopCountsTest, StarterPacksAreOfferedInTheirOrder)
{
    login();  // NewUserPackage_1 0, HeroPackage_1 1, EnjoyPackage_1 1
    // The pair holds the pack's place in the order and its id. The first pack has none left, so
    // the offer moves on to number 2. Asking by id does not walk the order: EnjoyPackage_1 gives 3
    // although HeroPackage_1 is still open. A sold-out pack, or goods that are no starter pack,
    // give 0 and an empty id.
    EXPECT_EQ(ShopData::buyPlayerGoods(), (std::pair<int, std::string>{2, "HeroPackage_1"}));
    EXPECT_EQ(ShopData::buyPlayerGoodsById("NewUserPackage_1"), (std::pair<int, std::string>{0, ""}));
    EXPECT_EQ(ShopData::buyPlayerGoodsById("EnjoyPackage_1"), (std::pair<int, std::string>{3, "EnjoyPackage_1"}));
    EXPECT_EQ(ShopData::buyPlayerGoodsById("Dmd_107"), (std::pair<int, std::string>{0, ""}));
    EXPECT_EQ(ShopData::buyPlayerGoodsById(std::nullopt), ShopData::buyPlayerGoods());
    EXPECT_FALSE(ShopData::finishBuyPacks());
    update(R"([{"id": "HeroPackage_1", "remain_count": 0}, {"id": "EnjoyPackage_1", "remain_count": 0}])");
    EXPECT_EQ(ShopData::buyPlayerGoods(), (std::pair<int, std::string>{0, ""}));
    EXPECT_TRUE(ShopData::finishBuyPacks());
}

TEST_F(ShopCountsTest, AnAccountWithoutALastPackCountHasFinishedThePacks)
{
    // HeroPackage_1 can still be bought here, yet the packs count as finished, because
    // EnjoyPackage_1, the last of them, has no count.
    const engine::Json counts = engine::Json::parse(R"([{"id": "HeroPackage_1", "remain_count": 1}])");
    ShopData::init(&counts, "");
    EXPECT_TRUE(ShopData::finishBuyPacks());
}

TEST_F(ShopCountsTest, ALoginReplacesTheCountsAndForgetsPendingOrders)
{
    login();
    ShopData::checkOrder("B-1");
    EXPECT_EQ(ShopData::mOrders.size(), 1u);
    EXPECT_EQ(ShopData::mOrders.first()->mValue.ts, now);
    const engine::Json counts = engine::Json::parse(R"([{"id": "Dmd_101", "remain_count": 2}])");
    // The second init() replaces the whole table instead of merging: HeroPackage_1 loses its
    // state, and the limit of Dmd_101 goes from the row's own 1 to the reported 2. A null update
    // afterwards leaves that 2 as it is.
    ShopData::init(&counts, "x");
    EXPECT_FALSE(ShopData::getGiftState("HeroPackage_1"));
    EXPECT_EQ(ShopData::limit("Dmd_101"), 2);
    EXPECT_EQ(ShopData::mOrders.size(), 0u);
    ShopData::update(nullptr);
    EXPECT_EQ(ShopData::getGiftState("Dmd_101"), 2);
}

}  // namespace
