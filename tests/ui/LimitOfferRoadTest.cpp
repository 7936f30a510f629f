// The limited offer the player's way, against the real local server and the shipped tables, at a
// fixed frame time: a player past the offer's tollgate finds the limited-gift icon on the hub,
// opens the secret gift with its time counting down and buys it through the desktop host's test
// store; the server then holds the hero and the item the popup uncovered. Every frame is drawn
// over the built art: nothing may be missing.
#include "account/MonthCard.hpp"
#include "account/ThirdParty.hpp"
#include "core/TipsLayer.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "host/DesktopHost.hpp"
#include "server/Sqlite.hpp"
#include "ui/MainUIButton.hpp"
#include "ui/SecretStoreShopUI.hpp"
#include "tests/ui/ServerRoadSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

class LimitOfferRoad : public roadtest::ServerRoadTest {
protected:
    void TearDown() override
    {
        SecretStoreShopUI::reset();
        ServerRoadTest::TearDown();
    }
    static engine::NodePtr limitGiftIcon()
    {
        for (const auto& b : MainUIButton::mButtonsEx)
            if (b.name == MainUIButton::kLimitGiftIcon)
                return b.effect;
        return nullptr;
    }
    std::shared_ptr<TipsLayer> heroReveal()
    {
        for (const auto& child : running()->getChildren())
            if (auto layer = std::dynamic_pointer_cast<TipsLayer>(child); layer && layer->getShownNode()->getName() == "buy_item_tab4")
                return layer;
        return nullptr;
    }
    // The heroes the account holds, and their pieces: a drawn hero of a type owned comes as pieces.
    long long heroesAndPieces()
    {
        auto db = store();
        auto st = db->prepare("SELECT (SELECT COUNT(*) FROM tower) + (SELECT COALESCE(SUM(count), 0) FROM counter WHERE id LIKE '%\\_pi' ESCAPE '\\')");
        return st.step() ? st.getInt(0) : -1;
    }
    std::vector<std::string> column(const char* sql)
    {
        auto db = store();
        auto st = db->prepare(sql);
        std::vector<std::string> out;
        while (st.step())
            out.push_back(st.getText(0));
        return out;
    }
};

TEST_F(LimitOfferRoad, APlayerPastTheOffersTollgateBuysTheSecretGiftFromTheHubThroughTheTestStore)
{
    localserver::AccountFixture fixture;
    fixture.gold = 20000;
    fixture.strength = 90;
    pastTollgates(fixture, 5, {1002, 1003, 1004, 1005, 1006, 1007, 1010, 1011, 1012, 1014, 1015});
    platformKey_ = "limit-offer-road-test-key";
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    // The desktop host's own test store, holding the server's key, sells through the channel's path.
    std::ofstream(folder.path() + "/host.json") << nlohmann::json{{"PlatformKey", platformKey_}}.dump();
    Host::set(DesktopHost::create(folder.path() + "/host.json"));
    ThirdParty::load();
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());

    // The hub's second column holds the limited gift while the offer runs.
    ASSERT_TRUE(waitFor([] { return limitGiftIcon() != nullptr; })) << dialogsSeen();
    auto offer = PlayerData::getLimitTimerGoods("LimitPackage");
    ASSERT_TRUE(offer);
    EXPECT_TRUE(offer->IsStar());
    EXPECT_GT(offer->getIstart(), 86400 - 120) << "a day from the first sight of the clear";
    frames(0.6f);
    check_->expectNoColourFaces("the hub with the limited gift");

    ASSERT_NO_FATAL_FAILURE(touchAt(limitGiftIcon()->convertToWorldSpace({0.f, 0.f})));
    ASSERT_TRUE(waitFor([] { return SecretStoreShopUI::layout() != nullptr; })) << dialogsSeen();
    auto gift = SecretStoreShopUI::layout();
    auto time = gift->outlet<engine::Label>("time");
    ASSERT_TRUE(time);
    EXPECT_TRUE(time->isVisible());
    EXPECT_EQ(time->getString().substr(0, 3), "23:") << time->getString();
    const double before = offer->getIstart();
    frames(2.f);
    EXPECT_LE(offer->getIstart(), before - 2) << "the open popup counts the time down";
    check_->expectNoColourFaces("the secret gift");

    const long long held = heroesAndPieces();
    ASSERT_NO_FATAL_FAILURE(touch(engine::findNodeByName(gift->node(), "BuyButton")));
    std::shared_ptr<TipsLayer> reveal;
    ASSERT_TRUE(waitFor([&] { return (reveal = heroReveal()) != nullptr; }, 60)) << dialogsSeen();
    frames(1.f);
    ASSERT_NO_FATAL_FAILURE(touch(engine::findNodeByName(reveal, "onClickShare")));
    ASSERT_TRUE(waitFor([] { return !SecretStoreShopUI::isBusy(); })) << dialogsSeen();
    ASSERT_EQ(gift->outlet("Drop2")->getChildren().size(), 1u) << "the hero uncovered";
    ASSERT_FALSE(gift->outlet("Drop4")->getChildren().empty()) << "the item uncovered";
    EXPECT_FALSE(gift->outlet("wenhao1_1")->isVisible());

    // The server was paid once and gave the player what the popup shows.
    EXPECT_EQ(column("SELECT goods_id FROM pay_order WHERE state = 0"), std::vector<std::string>{"Lottery_31"});
    EXPECT_GT(heroesAndPieces(), held) << "the drawn hero, or its pieces for a type owned";
    std::size_t gifted = 0;
    for (const auto& id : column("SELECT equip_id FROM item"))
        gifted += id.size() > 4 && id.compare(id.size() - 4, 4, "S4T1") == 0 ? 1 : 0;
    EXPECT_EQ(gifted, 1u) << "the star-4 item in the bag";
}

}  // namespace
