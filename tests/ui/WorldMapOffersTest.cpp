// The world map's offers: the gift of the last cleared tollgate before the arrival sequence (offered,
// refused, bought, closed by a touch outside) and the energy pack behind its icon.
#include "tests/ui/HubTestSupport.hpp"

#include "account/PayHandle.hpp"
#include "account/ShopCounts.hpp"
#include "account/ThirdParty.hpp"
#include "core/GlobalText.hpp"
#include "core/LoadingScene.hpp"
#include "core/TipsLayer.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/UserDefault.hpp"
#include "ui/WorldMapArrival.hpp"
#include "ui/WorldMapOffers.hpp"

#include <optional>
#include <string>
#include <vector>

namespace {

using hubtest::clearedUpTo;

// Tollgates 10 and 20 carry the shipped gift of tollgate 10, elite 2010 its elite twin, 90 the
// last one; tollgate 30 a three-item pack bought with diamonds.
Data::TableSource offerTables()
{
    // Wraps the hub's table source. The base is captured by value because the returned function is
    // called long after this one has ended.
    return [base = hubtest::hubTables()](std::string_view name) -> std::optional<std::string> {
        auto text = base(name);
        // A table the base does not have stays absent, and the others pass through unchanged.
        if (!text || (name != "TollgateScv" && name != "SalesShop"))
            return text;
        auto doc = nlohmann::json::parse(*text);
        if (name == "SalesShop") {
            nlohmann::json row;
            // Copies the shipped pack's row, so the new goods have each column the game reads. It
            // is added after the loop, since growing the array while walking it would invalidate
            // the iteration.
            for (const auto& r : doc["rows"])
                if (r["ID"] == "TollgatePack_n10")
                    row = r;
            row["ID"] = "TestPack_3";
            row["ToolsID"] = "TaskPakage_1";
            // UseType 1 with UseNumber 50 makes this pack cost 50 diamonds instead of money.
            row["UseType"] = 1;
            row["UseNumber"] = 50;
            doc["rows"].push_back(row);
            return doc.dump();
        }
        // Keyed by tollgate ID. Tollgate 40 names goods that have no row in SalesShop, for the
        // case in which a gift cannot be looked up.
        const std::map<long long, std::string> gifts{{10, "TollgatePack_n10"}, {20, "TollgatePack_n10"},
                                                     {30, "TestPack_3"},       {90, "TollgatePack_n90"},
                                                     {2010, "TollgatePack_j10"}, {40, "NoSuchGoods"}};
        // Tollgates outside the list lose their shipped gift, so "no gift" cases such as tollgate
        // 11 do not depend on the shipped table.
        for (auto& row : doc["rows"]) {
            auto it = gifts.find(row["ID"].get<long long>());
            row["TollgateGift"] = it == gifts.end() ? "" : it->second;
        }
        return doc.dump();
    };
}

// Enters the map with the altered tables and records the end of the arrival sequence instead of
// opening its panel. Offers are worked out on entry, so a test sets progress and shop list first
// and then calls enterMap.
class WorldMapOffersTest : public hubtest::HubFixture {
protected:
    Data::TableSource tables() override { return offerTables(); }
    void SetUp() override
    {
        hubtest::HubFixture::SetUp();
        // The account's id is the first part of the key a refusal is stored under, so it has to be
        // fixed for the keys expected below.
        Server::Uin = "812";
        // The arrival sequence ends by opening the level's start panel; here it only notes the
        // tollgate asked for.
        WorldMap::openLevelStart = [this](long long id) { opened = id; };
    }
    // Enters the map asking for tollgate 5, so a run of the arrival sequence shows as its panel.
    void enterMap()
    {
        // Cleared on each entry, so a run from the visit before is not taken for one of this
        // visit.
        opened = 0;
        LoadingScene::start(WorldMap::create(), [] { WorldMap::show(5); });
        // Waits until the map is built, is the running scene and takes input again; touches sent
        // before that would not reach the offer.
        ASSERT_TRUE(runUntil([] {
            return WorldMap::mUI && running() == WorldMap::mInstance &&
                   engine::Director::getInstance().getEventDispatcher().isInputEnabled();
        }));
    }
    // Depth-first search that starts with the node itself; the first match wins, and null means
    // there is none.
    static engine::NodePtr named(const engine::NodePtr& node, const std::string& name)
    {
        if (node->getName() == name)
            return node;
        for (const auto& child : node->getChildren())
            if (auto found = named(child, name))
                return found;
        return nullptr;
    }
    // Looks the offer up at each call, since entering the map again builds a new one.
    static void pressNamed(const std::string& name)
    {
        auto offer = WorldMapOffers::giftOffer();
        ASSERT_TRUE(offer.ccb) << "no offer on screen";
        linktest::Fixture::press(named(offer.ccb->node(), name));
    }
    // A key that was never stored reads as 0, which is the same as not refused.
    static int declined(const std::string& key) { return engine::UserDefault::getInstance().getIntegerForKey(key, 0); }
    // The outlet must exist in the layout, as it is used without a check.
    static bool visible(const CCBNodePtr& ccb, const std::string& outlet) { return ccb->outlet(outlet)->isVisible(); }

    long long opened = 0;
};

// Adds elite tollgates on top of the normal progress. Their ids start at 2001, so withElite(20,
// 10) ends at 2010, and an elite count of 0 adds nothing.
engine::Json withElite(int normal, int elite)
{
    auto progress = clearedUpTo(normal);
    for (int id = 2001; id <= 2000 + elite; ++id)
        progress["base_tollgate"].push_back({{std::to_string(id), {900, 3, {0, 0, 0}, {0, 0, 0}, 3, 3}}});
    return progress;
}

TEST_F(WorldMapOffersTest, TheGiftOfTenIsOfferedAtEveryEntryUntilRefusedAndTheRefusalIsKeyedWithTheTollgate)
{
    TollgateData::init(clearedUpTo(10));
    enterMap();
    auto offer = WorldMapOffers::giftOffer();
    ASSERT_TRUE(offer.ccb) << "tollgate 10 is the last cleared and carries a gift";
    // The layout holds several titles and info texts, of which the one that fits this gift is
    // shown.
    EXPECT_TRUE(visible(offer.ccb, "title04"));
    EXPECT_TRUE(visible(offer.ccb, "Ninfo04"));
    EXPECT_FALSE(visible(offer.ccb, "title01"));
    EXPECT_FALSE(visible(offer.ccb, "Ninfo03"));
    EXPECT_EQ(offer.ccb->outlet<engine::Label>("MoneyBuy")->getString(), "￥6");
    EXPECT_TRUE(visible(offer.ccb, "Item5")) << "the shipped pack has five items";
    EXPECT_FALSE(visible(offer.ccb, "item_bg"));
    // Hero pieces count on the backing tip; energy on its own number.
    EXPECT_TRUE(visible(offer.ccb, "NTip_1"));
    EXPECT_EQ(offer.ccb->outlet<engine::Label>("NTip_1")->getString(), "20");
    EXPECT_FALSE(visible(offer.ccb, "Number1"));
    EXPECT_TRUE(visible(offer.ccb, "Number5"));
    EXPECT_FALSE(visible(offer.ccb, "BTip_5"));
    // Long enough for the sequence to have run if the offer did not hold it back.
    tick(2.f);
    EXPECT_EQ(opened, 0) << "the arrival sequence waits for the offer";

    // A touch outside closes it: nothing stored, no arrival on this visit, and it comes again.
    tapAt({5, 5});
    EXPECT_FALSE(WorldMapOffers::giftOffer().layer);
    tick(2.f);
    EXPECT_EQ(opened, 0);
    // The key is account, underscore, goods and tollgate run together: 812, TollgatePack_n10 and
    // 10 give 812_TollgatePack_n1010.
    EXPECT_EQ(declined("812_TollgatePack_n1010"), 0);
    enterMap();
    ASSERT_TRUE(WorldMapOffers::giftOffer().ccb);

    // Cancel refuses it for tollgate 10 and lets the arrival sequence run.
    pressNamed("onClickCancel");
    EXPECT_FALSE(WorldMapOffers::giftOffer().layer);
    EXPECT_EQ(declined("812_TollgatePack_n1010"), 1);
    // Cancel hands control back to the sequence, which opens tollgate 5 as enterMap asked.
    ASSERT_TRUE(runUntil([&] { return opened == 5; }));
    enterMap();
    EXPECT_FALSE(WorldMapOffers::giftOffer().layer) << "refused at 10";
    ASSERT_TRUE(runUntil([&] { return opened == 5; })) << "no offer: the sequence runs at once";

    // The same goods at tollgate 20 were not refused there.
    TollgateData::init(clearedUpTo(20));
    enterMap();
    ASSERT_TRUE(WorldMapOffers::giftOffer().ccb);
    pressNamed("onClickCancel");
    // Same goods, but the key now ends in 20, so the refusal at tollgate 10 does not count here.
    EXPECT_EQ(declined("812_TollgatePack_n1020"), 1);
}

TEST_F(WorldMapOffersTest, TheOfferFollowsTheLastClearedTollgateOfTheModeAndTheServersCount)
{
    // One row for each rule: the progress and mode decide which gift is looked at, the server's
    // count whether it is still sold, and an empty key says that nothing may be offered.
    struct Case {
        const char* what;
        engine::Json progress;
        bool elite;
        const char* goods;                // the gift the server's shop list may name
        std::optional<long long> listed;  // its remaining count there; none: not listed
        const char* key;                  // the refusal Cancel stores, "" when nothing is offered
    };
    const Case cases[] = {
        {"10 cleared, not listed", clearedUpTo(10), false, "TollgatePack_n10", std::nullopt, "812_TollgatePack_n1010"},
        {"10 cleared, one left", clearedUpTo(10), false, "TollgatePack_n10", 1, "812_TollgatePack_n1010"},
        {"bought at 10: nothing at 20", clearedUpTo(20), false, "TollgatePack_n10", 0, ""},
        {"11 cleared carries no gift", clearedUpTo(11), false, "TollgatePack_n10", std::nullopt, ""},
        {"90 stays the last unlocked", clearedUpTo(90), false, "TollgatePack_n90", std::nullopt, "812_TollgatePack_n9090"},
        {"elite 2010 cleared, 2011 open", withElite(20, 10), true, "TollgatePack_j10", std::nullopt,
         "812_TollgatePack_j102010"},
        {"a gift without a goods row", clearedUpTo(40), false, "NoSuchGoods", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = c.key;
        // Rows may share a key, as the first two do. Without this the refusal stored by the first
        // would suppress the offer in the second.
        if (!key.empty())
            engine::UserDefault::getInstance().deleteValueForKey(key);
        TollgateData::init(c.progress);
        // The current tollgate sets the mode. In the elite row normal tollgate 20 is cleared too
        // and carries a gift of its own, so only reading the elite progress up to 2010 gives
        // TollgatePack_j10.
        TollgateData::setTollgate(c.elite ? 2011 : 1);
        // Goods missing from the list still count as on sale; only a listed count of 0 stops the
        // offer.
        engine::Json shop = engine::Json::array();
        if (c.listed)
            shop.push_back({{"id", c.goods}, {"remain_count", *c.listed}});
        ShopData::init(&shop, "");
        enterMap();
        ASSERT_EQ(static_cast<bool>(WorldMapOffers::giftOffer().layer), !key.empty());
        if (!key.empty()) {
            pressNamed("onClickCancel");
            EXPECT_EQ(declined(key), 1);
        }
        // The sequence runs either way: at once without an offer, after Cancel with one.
        ASSERT_TRUE(runUntil([&] { return opened == 5; }));
    }
}

TEST_F(WorldMapOffersTest, AThreeItemPackIsCentredAndBoughtWithDiamondsBeforeTheArrivalRuns)
{
    TollgateData::init(clearedUpTo(30));
    enterMap();
    auto offer = WorldMapOffers::giftOffer();
    ASSERT_TRUE(offer.ccb);
    // The layout has five places, and for the unused ones everything belonging to them must go:
    // item, drop, box, tips and number.
    for (const char* hidden : {"Item4", "Item5", "Drop4", "Box5", "NTip_4", "BTip_5", "Number4"})
        EXPECT_FALSE(visible(offer.ccb, hidden)) << hidden;
    EXPECT_TRUE(visible(offer.ccb, "Item3"));
    EXPECT_EQ(offer.ccb->outlet<engine::Label>("MoneyBuy")->getString(), "￥50");
    const float width = offer.ccb->outlet("Item1")->getContentSize().width;
    // Two of five items are missing, and each moves the row by half an item: 40 + 2 * width / 2,
    // so a width of 80 would put it at 120.
    EXPECT_FLOAT_EQ(offer.ccb->outlet("Drop")->getPositionX(), 40.f + width) << "two missing halves of an item";

    // A refused purchase leaves the offer open with the server's message.
    answers["buy_goods"] = linktest::failedAnswer("HintInsufficientDiamond");
    pressNamed("onClickbuy");
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(game.last().field("commodity_id"), "TestPack_3");
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintInsufficientDiamond"));
    pressDialog();
    EXPECT_TRUE(WorldMapOffers::giftOffer().layer);
    // A failed purchase neither closes the offer nor lets the sequence start behind it.
    EXPECT_EQ(opened, 0);

    // The answer carries the new remaining count as well as the player's diamonds; the count of 0
    // is what stops the offer on the next entry.
    answers["buy_goods"] =
        linktest::signedAnswer({{"update_shop", {{{"id", "TestPack_3"}, {"remain_count", 0}}}}, {"player", {{"gem", 270}}}});
    pressNamed("onClickbuy");
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintPurchaseSuccess"));
    EXPECT_EQ(ShopData::getGiftState("TestPack_3"), 0);
    EXPECT_TRUE(WorldMapOffers::giftOffer().layer) << "open until the message is confirmed";
    pressDialog();
    EXPECT_FALSE(WorldMapOffers::giftOffer().layer);
    ASSERT_TRUE(runUntil([&] { return opened == 5; }));
    // The key is 812_TestPack_3 followed by tollgate 30. A purchase stores no refusal; the
    // sold-out count alone keeps the offer away.
    EXPECT_EQ(declined("812_TestPack_330"), 0) << "bought, not refused";
    enterMap();
    EXPECT_FALSE(WorldMapOffers::giftOffer().layer) << "sold out";
}

TEST_F(WorldMapOffersTest, TheEnergyIconIsUpWhileThePackSellsAndTwoQuickTapsOpenOnePopup)
{
    TollgateData::init(clearedUpTo(7));
    engine::Json shop = engine::Json::parse(R"([{"id": "EnergyPackage_1", "remain_count": 0}])");
    ShopData::init(&shop, "");
    enterMap();
    EXPECT_FALSE(WorldMapOffers::energyIcon()) << "sold out";

    // The new count takes effect on the next entry to the map, where the icon is built.
    shop[0]["remain_count"] = 1;
    ShopData::init(&shop, "");
    enterMap();
    auto icon = WorldMapOffers::energyIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->getParent(), WorldMap::mInstance.get());
    EXPECT_EQ(icon->getLocalZOrder(), 9);
    // Placed from the top right corner, 45 in and 240 down, so it keeps its place on other screen
    // sizes.
    EXPECT_EQ(icon->getPosition(), (engine::Vec2{Global::winSize.width - 45.f, Global::winSize.height - 240.f}));

    // The second tap falls into the icon's animation, before there is a popup; the third, further
    // down, comes when the popup is already open. Neither may add another.
    WorldMapOffers::onEnergyIcon();
    WorldMapOffers::onEnergyIcon();
    EXPECT_FALSE(WorldMapOffers::energyPopup().layer) << "the icon's own animation plays first";
    ASSERT_TRUE(runUntil([] { return WorldMapOffers::energyPopup().layer != nullptr; }));
    WorldMapOffers::onEnergyIcon();
    tick(1.f);
    int popups = 0;
    // Popups hang on the loading scene and not on the map, so its children are the ones to count.
    for (const auto& child : LoadingScene::mInstance->getChildren())
        popups += std::dynamic_pointer_cast<TipsLayer>(child) ? 1 : 0;
    EXPECT_EQ(popups, 1);

    auto popup = WorldMapOffers::energyPopup();
    EXPECT_EQ(popup.ccb->outlet<engine::Label>("BuyNMoney")->getString(), "￥2");
    EXPECT_FALSE(popup.ccb->outlet("CCLabelTTF1")->isVisible()) << "energy carries its count itself";
    EXPECT_EQ(popup.ccb->outlet<engine::Label>("CCLabelTTF2")->getString(), "X10");
    EXPECT_EQ(popup.ccb->outlet<engine::Label>("CCLabelTTF3")->getString(), "X3");
    linktest::Fixture::press(named(popup.ccb->node(), "onClickCancel"));
    EXPECT_FALSE(WorldMapOffers::energyPopup().layer);
    EXPECT_TRUE(WorldMapOffers::energyIcon()) << "the icon stays";
    // Closing the popup must also end the guard against repeated taps, or the icon would be dead
    // after its first use.
    WorldMapOffers::onEnergyIcon();
    ASSERT_TRUE(runUntil([] { return WorldMapOffers::energyPopup().layer != nullptr; })) << "and opens again";
}

// The payment path as the popups see it: it answers as told and notes what it was asked to sell.
class AnsweringPayment : public PayHandle {
public:
    // Answers before it returns, so tests need no wait after pressing buy. On success the shop
    // list is updated before the callback, which therefore already finds the pack sold out; on
    // failure the list stays as it was and the callback gets a message key.
    void Purchase(const PayGoods& goods, Callback callback) override
    {
        sold.push_back(goods.ID + "*" + std::to_string(goods.BuyNumber));
        if (status == 0)
            ShopData::update(&shop);
        callback(status, status == 0 ? engine::Json::object() : engine::Json("HintOrderFailed"));
    }
    std::string_view name() const override { return "AnsweringPayment"; }
    // Payments fail until a test sets this to 0.
    int status = -1;
    engine::Json shop = engine::Json::array();
    std::vector<std::string> sold;
};

TEST_F(WorldMapOffersTest, TheEnergyPackIsPaidWithMoneyAndOnlyASuccessTakesTheIconAway)
{
    TollgateData::init(clearedUpTo(7));
    engine::Json shop = engine::Json::parse(R"([{"id": "EnergyPackage_1", "remain_count": 1}])");
    ShopData::init(&shop, "");
    // The test keeps its own pointer, to change the answer between purchases and to read what was
    // sold.
    auto pay = std::make_shared<AnsweringPayment>();
    ThirdParty::PayHandle = pay;
    enterMap();
    WorldMapOffers::onEnergyIcon();
    ASSERT_TRUE(runUntil([] { return WorldMapOffers::energyPopup().layer != nullptr; }));
    // Finds the popup anew on each press and needs one to be open.
    auto buy = [] { linktest::Fixture::press(named(WorldMapOffers::energyPopup().ccb->node(), "onClickBuyButton")); };

    buy();
    // One purchase of one pack, noted as goods and count.
    EXPECT_EQ(pay->sold, std::vector<std::string>{"EnergyPackage_1*1"});
    ASSERT_EQ(dialogTexts(), std::vector<std::string>{Global::getMessage("HintOrderFailed")});
    pressDialog();
    EXPECT_TRUE(WorldMapOffers::energyPopup().layer) << "a failed payment leaves the popup open";
    EXPECT_TRUE(WorldMapOffers::energyIcon());

    pay->status = 0;
    pay->shop = engine::Json::parse(R"([{"id": "EnergyPackage_1", "remain_count": 0}])");
    buy();
    // Checked without a tick, since the payment answered during the press.
    EXPECT_FALSE(WorldMapOffers::energyPopup().layer);
    EXPECT_FALSE(WorldMapOffers::energyIcon());
    // The popup and the icon are already gone while the success message still waits to be
    // confirmed.
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{Global::getMessage("HintPurchaseSuccess")});
    pressDialog();
    enterMap();
    EXPECT_FALSE(WorldMapOffers::energyIcon()) << "sold out";
    // The payment handle is static, so it is taken out again before other tests run.
    ThirdParty::PayHandle.reset();
}

}  // namespace
