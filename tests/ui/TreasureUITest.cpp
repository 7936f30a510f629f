// The treasure hunt against a recording game server: the side icon opens it on the lottery state,
// the coupon draw checks the coupons before it asks (the first single and the tutorial's are free),
// the result screen reveals the drops one every 0.2 s, pausing for a hero, and closes only after.
#include "account/Backpack.hpp"
#include "core/CCBNode.hpp"
#include "core/GlobalText.hpp"
#include "core/TipsLayer.hpp"
#include "engine/Armature.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "tests/support/DimmedPanel.hpp"
#include "tests/support/TextFit.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "ui/HomeUI.hpp"
#include "ui/ShownArea.hpp"
#include "ui/TreasureRewardUI.hpp"
#include "ui/TreasureUI.hpp"

#include <gtest/gtest.h>

namespace {

// Backpack and reward screen are static state that outlives a test, so both are put back around
// each one; a leftover coupon count would change which draws can be paid.
class TreasureUITest : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        hubtest::HubFixture::SetUp();
        PlayerData::resetBackpack();
        // A fatal assertion inside a helper only leaves the helper; the macro makes the caller
        // stop as well, so no test runs without a hub.
        ASSERT_NO_FATAL_FAILURE(enterHub());
    }
    void TearDown() override
    {
        TreasureRewardUI::reset();
        PlayerData::resetBackpack();
        hubtest::HubFixture::TearDown();
    }
    // Puts the account in a chosen lottery state and opens the panel. The answer has to be in
    // place before showUI, because the "single" counter in it decides whether the next single draw
    // is free: 0 means it is, 1 or more that it was used.
    void open(int single, long long coupons)
    {
        answers["get_user_info"] = linktest::signedAnswer({{"lottery", {{"single", single}}}});
        // With 0 coupons the entry is not written at all, and the panel must still read that as
        // "x0".
        if (coupons > 0)
            PlayerData::toolsNumber["DJ016"] = coupons;
        MainUI::showUI("TreasureUI");
        ASSERT_TRUE(runUntil([] { return TreasureUI::getPanel() != nullptr; }));
        tick(0.5f);
    }
    static std::string text(int offer, const std::string& name)
    {
        auto ccb = TreasureUI::offer(offer);
        auto label = ccb ? ccb->outlet<engine::Label>(name) : nullptr;
        return label ? label->getString() : "<none>";
    }
    // A missing offer or outlet counts as not shown.
    static bool shown(int offer, const std::string& name)
    {
        auto ccb = TreasureUI::offer(offer);
        auto node = ccb ? ccb->outlet(name) : nullptr;
        return node && node->isVisible();
    }
    // One entry of the server's drop_list, in the form the draw's answer and the result screen
    // both take.
    static engine::Json drop(const std::string& id, long long count) { return {{"drop_id", id}, {"count", count}}; }
};

TEST_F(TreasureUITest, TheFreeFirstSingleShowsFreeAndDrawsWithoutCoupons)
{
    // Counter 0 and no coupons: only the free first draw can let the request through.
    ASSERT_NO_FATAL_FAILURE(open(0, 0));
    EXPECT_EQ(MainUI::mCurrentPanel, "TreasureUI");
    EXPECT_EQ(text(1, "itemName"), Global::getMessage("TreasureHunt_12"));
    EXPECT_EQ(text(2, "itemName"), Global::getMessage("TreasureHunt_13"));
    EXPECT_TRUE(shown(1, "free"));
    EXPECT_FALSE(shown(1, "number1"));
    EXPECT_EQ(text(1, "mycardnumber"), "x0");
    EXPECT_EQ(text(2, "number2"), Config::CurrencyType + "12");
    // The answer moves the counter from 0 to 1, which is what must take the free word off the
    // button afterwards.
    answers["lottery"] = linktest::signedAnswer({{"lottery", {{"single", 1}}}, {"drop_list", engine::Json::array({drop("DJ013", 5)})}});
    TreasureUI::draw(1, 1);
    ASSERT_TRUE(runUntil([] { return TreasureRewardUI::back() != nullptr; }));
    ASSERT_EQ(sentTo("lottery").size(), 1u);
    EXPECT_EQ(sentTo("lottery").front().field("id"), "Lottery_11");
    // The model takes the counter from the answer, and the offers are drawn from the model again.
    EXPECT_EQ(PlayerData::mLottery["single"], 1);
    EXPECT_TRUE(shown(1, "number1")) << "the offers refresh after the draw";
    // Three coupons is the single draw's normal price, so the two coupons of the next test are one
    // short.
    EXPECT_EQ(text(1, "number1"), "x3");
}

TEST_F(TreasureUITest, TooFewCouponsShowTheToastAndSendNothing)
{
    // Counter 2 rules out the free first draw, so the coupons alone decide.
    ASSERT_NO_FATAL_FAILURE(open(2, 24));
    TreasureUI::draw(2, 1);
    EXPECT_EQ(hubtest::toastText(), Global::getMessage("HintOutOfGiftCard")) << "24 coupons are short of the ten draw's 25";
    // Now the single draw: 2 coupons against a price of 3. The model is written directly, so
    // refresh is needed before the label can read "x2".
    PlayerData::toolsNumber["DJ016"] = 2;
    TreasureUI::refresh();
    TreasureUI::draw(1, 1);
    // Gives a wrongly sent request time to show up; the count of zero then covers both refused
    // draws.
    tick(0.5f);
    EXPECT_EQ(sentTo("lottery").size(), 0u);
    EXPECT_EQ(text(1, "mycardnumber"), "x2");
}

TEST_F(TreasureUITest, TheTutorialsDrawNeedsNoCouponsAndEndsItsStep)
{
    // The tutorial's treasure step is made due by forgetting stage 1003 while tollgates 1 to 3 are
    // cleared.
    GuildHelper::mStages.erase("Tollgate1003");
    TollgateData::init(hubtest::clearedUpTo(3));
    // Checked first, since the draw below would otherwise say nothing about the tutorial.
    ASSERT_TRUE(GuildHelper::needGuildTreasure());
    // Counter 1 means the free first draw is gone, and there are no coupons: the tutorial is the
    // one reason left for the draw to be sent.
    ASSERT_NO_FATAL_FAILURE(open(1, 0));
    answers["lottery"] = linktest::signedAnswer({{"lottery", {{"single", 2}}}, {"drop_list", engine::Json::array({drop("DJ014", 3)})}});
    TreasureUI::draw(1, 1);
    ASSERT_TRUE(runUntil([] { return TreasureRewardUI::back() != nullptr; }));
    EXPECT_EQ(sentTo("lottery").size(), 1u);
    // The step counts as done once the draw was answered, so the tutorial's free draw is not due
    // again.
    EXPECT_TRUE(GuildHelper::getIsGuildById(1003));
}

TEST_F(TreasureUITest, TheRevealWaitsForEachHeroAndTheScreenClosesOnlyAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(open(1, 30));
    engine::Json drops = engine::Json::array();
    // Eight equal drops, then the hero T0601 and five of T0101_pi: ten entries in all. The equal
    // ones must not be merged, or the count below would be 3.
    for (int i = 0; i < 8; ++i)
        drops.push_back(drop("DJ013", 1));
    drops.push_back(drop("T0601", 1));
    drops.push_back(drop("T0101_pi", 5));
    int again = 0;
    TreasureRewardUI::show(10, 1, drops, [&again] { ++again; });
    ASSERT_TRUE(TreasureRewardUI::back());
    EXPECT_EQ(TreasureRewardUI::entries().size(), 10u) << "each entry kept once";
    // A tap before the sheet shows does nothing.
    tapAt(Global::centerPoint);
    EXPECT_TRUE(TreasureRewardUI::back());
    // The chest opens, then moves for 1 s, then one entry every 0.2 s.
    ASSERT_TRUE(runUntil([] { return TreasureRewardUI::revealed() > 0 || TreasureRewardUI::finished(); }));
    // The hero is presented full-screen and the reveal waits until its own button closes it.
    std::shared_ptr<TipsLayer> reveal;
    // Stops at the hero's layer or at the end of the reveal, whichever comes first, so a hero that
    // was never presented fails at the next assertion instead of running out the wait.
    ASSERT_TRUE(runUntil([&] {
        for (const auto& child : running()->getChildren())
            if (auto layer = std::dynamic_pointer_cast<TipsLayer>(child); layer && layer->getShownNode()->getName() == "buy_item_tab4")
                reveal = layer;
        return reveal != nullptr || TreasureRewardUI::finished();
    }));
    ASSERT_TRUE(reveal) << "a hero is presented";
    // At one entry every 0.2 s, the following second would bring out up to five more, so an
    // unchanged count shows that the reveal really stands still.
    const int waiting = TreasureRewardUI::revealed();
    tick(1.f);
    EXPECT_EQ(TreasureRewardUI::revealed(), waiting) << "nothing comes out while the hero is shown";
    EXPECT_FALSE(TreasureRewardUI::finished());
    // This is the button that closes the hero's layer; the reveal goes on from there to the tenth
    // entry.
    press(engine::findNodeByName(reveal, "onClickShare"));
    ASSERT_TRUE(runUntil([] { return TreasureRewardUI::finished(); }));
    EXPECT_EQ(TreasureRewardUI::revealed(), 10);
    ASSERT_TRUE(TreasureRewardUI::ccb);
    EXPECT_TRUE(TreasureRewardUI::ccb->node()->isVisible());
    EXPECT_FALSE(TreasureRewardUI::ccb->outlet("ShareNode")->isVisible()) << "sharing is off";
    // With the share button hidden, the buy button's node sits at its parent's origin.
    EXPECT_EQ(TreasureRewardUI::ccb->outlet("BuyNode")->getPosition(), (engine::Vec2{0.f, 0.f}));
    // The sheet offers the ten draws again at their price of 25 coupons, the same limit the toast
    // test misses by one.
    EXPECT_EQ(TreasureRewardUI::ccb->outlet<engine::Label>("number")->getString(), "25");
    // A tap on the sheet away from its buttons closes it.
    tapAt(engine::Vec2{320.f, 300.f});
    // After the close both the back and the sheet's node tree are let go, so ccb is null until the
    // next show.
    tick(0.1f);
    EXPECT_FALSE(TreasureRewardUI::back());
    EXPECT_FALSE(TreasureRewardUI::ccb);
}

// The chest as the player sees it: the hub dimmed around it, nothing of the hub through it. The
// software renderer comes before the hub, so the hub's pictures are its own.
class TreasureDrawn : public hubtest::HubFixture {
protected:
    bool drawn() const override { return true; }
    void SetUp() override
    {
        hubtest::HubFixture::SetUp();
        PlayerData::resetBackpack();
        ASSERT_NO_FATAL_FAILURE(enterHub());
    }
    void TearDown() override
    {
        TreasureRewardUI::reset();
        PlayerData::resetBackpack();
        hubtest::HubFixture::TearDown();
    }
};

TEST_F(TreasureDrawn, TheOpeningChestDimsTheHubAroundAWholeChest)
{
    answers["get_user_info"] = linktest::signedAnswer({{"lottery", {{"single", 1}}}});
    MainUI::showUI("TreasureUI");
    ASSERT_TRUE(runUntil([] { return TreasureUI::getPanel() != nullptr; }));
    tick(0.5f);
    TreasureRewardUI::show(1, 1, engine::Json::array({{{"drop_id", "DJ013"}, {"count", 1}}}), [] {});
    // Early enough to catch the chest while it is still on the back, before the drops come out.
    tick(0.3f);
    auto back = std::dynamic_pointer_cast<engine::LayerColor>(TreasureRewardUI::back());
    ASSERT_TRUE(back);
    engine::NodePtr chest;
    // The chest is the armature two levels down, inside a holder on the back, so both levels are
    // walked.
    for (const auto& holder : back->getChildren())
        for (const auto& child : holder->getChildren())
            if (std::dynamic_pointer_cast<engine::Armature>(child))
                chest = child;
    ASSERT_TRUE(chest) << "the chest opens on the back";
    // The hub beside the result's panel is dimmed; the hunt's panel under it does not show
    // through, around the chest or beside it. (The bars above and below stay bright.)
    const auto middle = chest->getParent()->convertToWorldSpace({});
    // The outer spots lie near the left and right edges, 8 and 632 being equally far from the
    // middle at 320. The inner ones take the chest's centre, 20 to either side of it, and four
    // places on the panel further off.
    dimmed::Spots spots;
    spots.outside = {{8.f, 300.f}, {632.f, 300.f}, {8.f, 600.f}};
    spots.inside = {middle, middle + engine::Vec2{-20.f, 0.f}, middle + engine::Vec2{20.f, 0.f},
                    {100.f, 300.f}, {540.f, 300.f}, {320.f, 200.f}, {120.f, 700.f}};
    dimmed::expectDimUnderWholePanel(*shots, *back, spots);
}

// The result sheet's title reads whole beside its close button, in the longer English.
TEST_F(TreasureDrawn, TheResultTitleStandsClearOfTheCloseButton)
{
    // The language has to be chosen before the panel and the sheet are built, since their texts
    // are set then.
    const hubtest::InLanguage english("EN");
    MainUI::showUI("TreasureUI");
    ASSERT_TRUE(runUntil([] { return TreasureUI::getPanel() != nullptr; }));
    tick(0.5f);
    // Both kinds of sheet are checked, for one draw and for ten.
    for (int draws : {1, 10}) {
        engine::Json drops = engine::Json::array();
        for (int i = 0; i < draws; ++i)
            drops.push_back({{"drop_id", "DJ013"}, {"count", 1}});
        TreasureRewardUI::show(draws, 1, drops, [] {});
        ASSERT_TRUE(runUntil([] { return TreasureRewardUI::finished(); })) << draws;
        auto title = TreasureRewardUI::ccb->outlet<engine::Label>("Label");
        ASSERT_TRUE(title);
        const auto text = dimmed::worldArea(*title);
        const auto close = dimmed::worldArea(*TreasureRewardUI::ccb->outlet("CancelButton"));
        // A width of 0 means that the two areas share nothing.
        EXPECT_EQ(text.intersection(close).size.width, 0.f) << draws << ": the title runs under the close button";
        std::string shown;
        // The laid-out lines joined together must give the whole string, so a title wrapped onto
        // two lines passes and a shortened one fails.
        for (const auto& line : title->getLayout().lines)
            shown += line.text;
        EXPECT_EQ(shown, title->getString()) << "nothing of it cut";
        // Closed here so the sheet for ten draws does not open over the one for a single draw.
        TreasureRewardUI::close();
    }
}

// Before the first single draw its button reads only its free word: centred on the button at a
// readable size, the ten draws keep their two rows; the two packs' pictures are drawn at about one
// size, each in the place beside its buttons and under its name. In both languages.
TEST_F(TreasureDrawn, TheFreeWordFillsItsButtonAndThePacksShowAtOneSize)
{
    answers["get_user_info"] = linktest::signedAnswer({{"lottery", {{"single", 0}}}});
    for (const std::string language : {"CN", "EN"}) {
        const hubtest::InLanguage shown(language);
        MainUI::showUI("TreasureUI");
        ASSERT_TRUE(runUntil([] { return TreasureUI::getPanel() != nullptr; })) << language;
        tick(0.5f);
        auto single = TreasureUI::offer(1);
        ASSERT_TRUE(single);
        auto free = single->outlet<engine::Label>("free");
        ASSERT_TRUE(free && free->isVisibleOnStage()) << language;
        const engine::Rect word = dimmed::worldArea(*free);
        const engine::Rect button = dimmed::worldArea(*single->outlet("BuyButton1"));
        EXPECT_NEAR(word.getMidY(), button.getMidY(), 6.f) << language << ": the word stands on the button's middle";
        EXPECT_NEAR(word.getMidX(), button.getMidX(), 2.f) << language;
        // The size the player sees is the fitted font size times the node's scale: 30 at 0.9 gives
        // 27 and passes, 30 at 0.8 gives 24 and fails.
        EXPECT_GE(free->getFittedFontSize() * free->getScaleY(), 26.f) << language << ": read at the size of a title";
        EXPECT_TRUE(textfit::overflowingLabels(free).empty()) << language << ": \"" << free->getString() << "\" is cut";
        // The intersection equals the word's own area only when the word lies wholly inside the
        // button.
        EXPECT_EQ(button.intersection(word), word) << language << ": inside its button";
        auto ten = TreasureUI::offer(2);
        ASSERT_TRUE(ten);
        auto title = ten->outlet<engine::Label>("BuyTitle1");
        auto price = ten->outlet<engine::Label>("number1");
        ASSERT_TRUE(title && price);
        // World y grows upwards, so the title's lower edge must be above the price's upper edge.
        EXPECT_GT(dimmed::worldArea(*title).getMinY(), dimmed::worldArea(*price).getMaxY()) << language << ": two rows";

        std::vector<engine::Rect> pictures;
        for (const auto& ccb : {single, ten}) {
            auto holder = ccb->outlet("itemNode");
            ASSERT_TRUE(holder && !holder->getChildren().empty()) << language;
            // Measures what is shown of the picture, in the coordinates of the pack's own node.
            // The two sizes are compared in these, while the corners are converted to world space
            // before they are held against name, button and cell.
            const auto area = ShownArea::of(*holder, *ccb->node());
            ASSERT_TRUE(area) << language;
            pictures.push_back(*area);
            // Under the pack's name, left of its buttons, inside its cell.
            const engine::Rect name = dimmed::worldArea(*ccb->outlet("itemName"));
            const engine::Vec2 low = ccb->node()->convertToWorldSpace(area->origin);
            const engine::Vec2 high = ccb->node()->convertToWorldSpace({area->getMaxX(), area->getMaxY()});
            EXPECT_LT(high.y, name.getMinY()) << language;
            EXPECT_LT(high.x, button.getMinX()) << language;
            EXPECT_GT(low.y, dimmed::worldArea(*ccb->node()->getChildByName("bg")).getMinY()) << language;
        }
        // The longer side stands for a picture's size, so a wide and a tall one can be compared:
        // 100 against 85 gives 0.85 and just passes, 100 against 80 does not.
        const float a = std::max(pictures[0].size.width, pictures[0].size.height);
        const float b = std::max(pictures[1].size.width, pictures[1].size.height);
        EXPECT_GE(std::min(a, b) / std::max(a, b), 0.85f) << language << ": the packs' pictures " << a << " and " << b;
        // The panel must be gone before the next language, or the wait at the top of the loop
        // would end at once on the old panel with its old texts.
        MainUI::showUI(HomeUI::panel());
        ASSERT_TRUE(runUntil([] { return TreasureUI::getPanel() == nullptr; })) << language;
    }
}

// The badge needs a count worth telling and room for it: 0 and 1 get none, nor does anything of
// three digits, with 2 and 99 the limits that still do.
TEST_F(TreasureUITest, OnlyCountsFromTwoToNinetyNineGetABadge)
{
    for (long long count : {0LL, 1LL, 100LL, 250LL})
        EXPECT_FALSE(TreasureRewardUI::badgeFor(count, {80.f, 80.f})) << count;
    for (long long count : {2LL, 5LL, 99LL}) {
        auto badge = TreasureRewardUI::badgeFor(count, {80.f, 80.f});
        ASSERT_TRUE(badge) << count;
        EXPECT_EQ(badge->getPosition(), (engine::Vec2{18.f, -18.f}));
        // The number stands alone on the badge, without the "x" the coupon labels carry.
        auto label = std::dynamic_pointer_cast<engine::Label>(badge->getChildren().front());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getString(), std::to_string(count));
    }
}

// The text comes from the seconds alone, so this needs no hub.
TEST(TreasureCountdown, WritesHoursMinutesAndSeconds)
{
    EXPECT_EQ(TreasureUI::countdownText(0), "00:00:00");
    // 3661 is 3600 + 60 + 1, one of each unit, each padded to two digits.
    EXPECT_EQ(TreasureUI::countdownText(3661), "01:01:01");
    // One second short of a full day, the highest value with 23 hours.
    EXPECT_EQ(TreasureUI::countdownText(86399), "23:59:59");
}

}  // namespace
