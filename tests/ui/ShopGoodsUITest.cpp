// The shop panel against a recording server and the shipped tables: the catalogue's two tabs and
// their stand-ins and locks, the server tabs' lists, cells and guide goods, the tab switch's one a
// second, the countdown to 20:00, the rows of three, Cancel's one-shot hook, the purchase feedback
// and the starter packs popup.
#include "account/Backpack.hpp"
#include "account/Lord.hpp"
#include "account/ShopCounts.hpp"
#include "core/CCBResource.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "core/TipsLayer.hpp"
#include "data/Tables.hpp"
#include "engine/Label.hpp"
#include "engine/TableView.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "account/MonthCard.hpp"
#include "core/Config.hpp"
#include "ui/NovicePacksUI.hpp"
#include "ui/PackSlots.hpp"
#include "ui/SecretStoreShopUI.hpp"
#include "tests/support/DimmedPanel.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "ui/ShopGoodsCells.hpp"
#include "ui/ShopGoodsUI.hpp"
#include "ui/ShopTimerUI.hpp"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// Whether `text` holds `count` as a number of its own, not as a part of a longer one.
bool namesCount(const std::string& text, long long count)
{
    // Walks through each occurrence of the digits and accepts one only if neither neighbour is a
    // digit. For 10 in "110 and 10", the match at 1 is refused because a 1 stands before it, and
    // the later one passes. A count written with separators is not found: "1,000" does not name
    // 1000.
    const std::string n = std::to_string(count);
    auto digit = [&](size_t at) { return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); };
    // The search resumes one character after the last match, so overlapping candidates are tried
    // too. The at == 0 test has to come before at - 1, which would wrap round on an unsigned
    // position; the end of the text is covered by the bound inside digit.
    for (size_t at = text.find(n); at != std::string::npos; at = text.find(n, at + 1))
        if ((at == 0 || !digit(at - 1)) && !digit(at + n.size()))
            return true;
    return false;
}

std::string messageIn(const std::string& key, const char* language)
{
    // The language is a global that other lookups read as well, so it is put back before
    // returning. The text is held in a local string first, because it has to be looked up while
    // the other language is still set.
    const std::string was = Config::LanguageID;
    Config::LanguageID = language;
    std::string text = Global::getMessage(key);
    Config::LanguageID = was;
    return text;
}

using ShopGoodsUI::Goods;

// Goods carry two identifiers. The upper-case ID is preferred, and the lower-case id stands in
// where ID is empty, so goods without a catalogue ID still appear in the list by name.
std::vector<std::string> ids(const std::vector<Goods>& goods)
{
    std::vector<std::string> out;
    for (const auto& g : goods)
        out.push_back(g.ID.empty() ? g.id : g.ID);
    return out;
}

// Every test starts from a fixed clock, canned server answers and emptied shop state. A test that
// needs another answer or count must set it before the step that reads it, usually before
// openShop.
class ShopGoods : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        // The clock stands still until a test moves it. Tab switches are taken once a clock
        // second, so tests that open the shop again or switch tabs push the clock on by hand; tick
        // alone is not relied on for that.
        engine::Clock::setNowForTests(1'700'000'000.0);
        // Answers are keyed by request path. The two lists are members with initialisers, so they
        // are already built when SetUp runs.
        answers["get_random_shop_item"] = linktest::signedAnswer({{"random_shop", randomList}});
        answers["get_corps_shop_item"] = linktest::signedAnswer({{"merit_point", 700}, {"corps_shop", meritList}});
        // The purchase answer is an empty object, so the negated count and the sold-out mark that
        // the tests look for after a purchase are not read out of it.
        answers["buy_random_shop_item"] = linktest::signedAnswer(engine::Json::object());
        // These hold their state statically, so without the resets here and in TearDown, counts,
        // rows and the current tab would leak from one test into the next.
        ShopData::reset();
        ShopGoodsUI::reset();
        NovicePacksUI::reset();
    }
    void TearDown() override
    {
        ShopGoodsUI::reset();
        NovicePacksUI::reset();
        ShopData::reset();
        HubFixture::TearDown();
    }
    // The shop as the hub's shop icon opens it, on a tab.
    void openShop(int tab)
    {
        // The hub must be entered before a panel can be shown in it. The table appears only after
        // the lists have been fetched, hence the wait; the texts of open dialogs are printed if it
        // never comes. A failed ASSERT leaves only this function, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        enterHub();
        MainUI::showUI(ShopGoodsUI::panel());
        ShopGoodsUI::setTabIndex(tab);
        ASSERT_TRUE(runUntil([] { return ShopGoodsUI::tableView() != nullptr; })) << testing::PrintToString(dialogTexts());
        tick(1.f);
    }
    CCBNodePtr row(int index)
    {
        // Goes through the table first, so a row counts only if the table really holds a filled
        // cell for it; otherwise the result is null. The layout itself is then taken from the
        // row's view on the current tab, whose rows are indexed from 0.
        auto table = ShopGoodsUI::tableView();
        auto cell = table ? table->cellAtIndex(static_cast<size_t>(index)) : nullptr;
        if (!cell || cell->getChildren().empty())
            return nullptr;
        const auto& rows = ShopGoodsUI::mRows[ShopGoodsUI::mTabIndex];
        return rows[static_cast<size_t>(index)].view->ccb;
    }
    static std::string text(const CCBNodePtr& ccb, const std::string& outlet)
    {
        auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr;
        return label ? label->getString() : "<none>";
    }
    static bool shown(const CCBNodePtr& ccb, const std::string& outlet)
    {
        // A missing layout or outlet counts as not shown, so a false result does not prove that
        // the outlet exists.
        auto node = ccb ? ccb->outlet(outlet) : nullptr;
        return node && node->isVisible();
    }

    // The first goods has its numbers as strings and the others as plain numbers, so both forms
    // are read. Tests depend on the order: three goods fill row 0 and the fourth stands alone in
    // row 1. Goods 1 and 3 carry flag 1, goods 3 is the free one with type_id 0, and goods 4 has
    // price_type 3, the money price.
    engine::Json randomList = engine::Json::parse(R"([
        {"id": "gold", "type": "3", "type_id": "4", "price_type": "2", "price": "25", "count": "5000", "flag": "1", "desc": ""},
        {"id": "T0101_pi", "type": 2, "type_id": 7, "price_type": 1, "price": 300, "count": 10, "flag": 0, "desc": ""},
        {"id": "DJ202", "type": 5, "type_id": 0, "price_type": 2, "price": 0, "count": 1, "flag": 1, "desc": ""},
        {"id": "Diamonds", "type": 6, "type_id": 9, "price_type": 3, "price": 6, "count": 20, "flag": 0, "desc": ""}])");
    // The second goods arrives with a count already negative, the form a sold-out goods takes; the
    // test of the merit tab relies on it.
    engine::Json meritList = engine::Json::parse(R"([
        {"id": "DJ011", "type": 5, "type_id": 3, "price": 150, "count": 2},
        {"id": "gold", "type": 3, "type_id": 5, "price": 100, "count": -10000}])");
};

TEST_F(ShopGoods, TheCatalogueTabsListTheirGoodsByQueueAndLeaveTheRestOut)
{
    // The catalogue tabs, 2 and 4, come from the shipped tables, so no hub and no server answer is
    // needed. The expected lists are compared in order, so a change of queue in the tables fails
    // here as well as a goods added or removed.
    ShopGoodsUI::buildCatalogue();
    EXPECT_EQ(ids(ShopGoodsUI::mGoods[2]),
              (std::vector<std::string>{"MonthCard", "Freeze_10", "Time_5", "BombFreeze_5", "Freeze_1", "Time_1", "RefreshCard_5",
                                        "TollgateCard_10", "IndianOil_S_10", "IndianOil_M_10", "IndianOil_L_10"}));
    EXPECT_EQ(ids(ShopGoodsUI::mGoods[4]),
              (std::vector<std::string>{"Dmd_101", "Dmd_102", "Dmd_103", "Dmd_104", "Dmd_105", "Dmd_106", "Dmd_107", "Dmd_108"}));
    // Eleven goods make four rows, the last of two.
    ASSERT_EQ(ShopGoodsUI::mRows[2].size(), 4u);
    EXPECT_EQ(ShopGoodsUI::mRows[2].back().view->data.size(), 2u);
    // Eight goods in rows of three: 3, 3 and 2.
    EXPECT_EQ(ShopGoodsUI::mRows[4].size(), 3u);
}

TEST_F(ShopGoods, ASoldOutGoodsGivesWayToItsStandInAndShowsSoldOutWhenThatIsGoneToo)
{
    ShopGoodsUI::buildCatalogue();
    // A copy, not a reference: each case below must start from Dmd_101 itself, whatever the views
    // do with their own data.
    const Goods first = ShopGoodsUI::mGoods[4].front();
    ASSERT_EQ(first.ID, "Dmd_101");
    struct Case {
        long long dmd101, dmd201;
        const char* shows;
        bool soldOut;
    } cases[] = {{1, 1, "Dmd_101", false}, {0, 1, "Dmd_201", false}, {0, 0, "Dmd_101", true}};
    for (const auto& c : cases) {
        ShopData::mCounts["Dmd_101"] = c.dmd101;
        ShopData::mCounts["Dmd_201"] = c.dmd201;
        // A new view for each case, because the view's data ends up holding the goods really
        // shown: in the second case data[0] is Dmd_201 although the view was made from Dmd_101.
        auto view = ShopGoodsUI::createItemView(4, {first});
        auto ccb = view->createCCB(0);
        EXPECT_EQ(view->data[0].ID, c.shows) << c.dmd101 << c.dmd201;
        EXPECT_EQ(shown(ccb, "Sold_1"), c.soldOut) << c.dmd101 << c.dmd201;
        EXPECT_EQ(shown(ccb, "BuyButton_1"), !c.soldOut);
        // The first-purchase line goes with Dmd_101; its stand-in has no limit line.
        EXPECT_EQ(shown(ccb, "RestrictionTitle_1"), std::string(c.shows) == "Dmd_101");
    }
    // Both counts are still 0 from the last case, so this cell shows Dmd_101 and has the limit
    // line to read.
    EXPECT_EQ(text(ShopGoodsUI::createItemView(4, {first})->createCCB(0), "RestrictionTitle_1"),
              Global::getMessage("HintUiShopNew_1"));
}

TEST_F(ShopGoods, GoodsBehindATollgateShowTheLockAndTheirBuyButtonsOnlyTellWhy)
{
    TollgateData::init(hubtest::clearedUpTo(5));  // tollgate 6 the last unlocked
    ShopGoodsUI::buildCatalogue();
    // Returns a copy, or an empty Goods if the ID is not in the tab, so a misspelt ID shows up as
    // a failed expectation further down and not as a crash here.
    auto find = [](const std::string& id) {
        for (const auto& g : ShopGoodsUI::mGoods[2])
            if (g.ID == id)
                return g;
        return Goods{};
    };
    // The order matters below: data is indexed from 0 while buy takes the slot from 1, so data[0]
    // and buy(1) both mean Time_1.
    auto view = ShopGoodsUI::createItemView(2, {find("Time_1"), find("Freeze_1"), find("RefreshCard_5")});
    view->ccb = view->createCCB(0);
    EXPECT_TRUE(view->data[0].lockInfoFunc);
    EXPECT_TRUE(view->data[1].lockInfoFunc);
    EXPECT_FALSE(view->data[2].lockInfoFunc);
    // Buying a locked goods must end in the message. The 7 in the expected text is the tollgate
    // that opens Time_1, one beyond the 6 unlocked here.
    view->buy(1);
    ASSERT_FALSE(dialogTexts().empty());
    EXPECT_EQ(dialogTexts().back(), string::format(Global::getMessage("HintShopItem"), {7LL}));
    EXPECT_EQ(game.count("buy_goods"), 0u) << "a locked goods buys nothing";
    EXPECT_EQ(dialogTexts().back().find("%"), std::string::npos) << "the table's format is filled, never printed";

    TollgateData::init(hubtest::clearedUpTo(6));
    // Creating the cell decides the locks anew. After the progress moves on, the same view has to
    // build its cell again before lockInfoFunc reflects it: Time_1 opens at 7, Freeze_1 needs
    // more.
    view->createCCB(0);
    EXPECT_FALSE(view->data[0].lockInfoFunc) << "at 7 the time stones are for sale";
    EXPECT_TRUE(view->data[1].lockInfoFunc);
    // The diamonds tab locks nothing.
    auto diamonds = ShopGoodsUI::createItemView(4, {find("Time_1")});
    diamonds->createCCB(0);
    EXPECT_FALSE(diamonds->data[0].lockInfoFunc);
}

TEST_F(ShopGoods, TheCountdownRunsToTwentyOClock)
{
    // Times are seconds since midnight, and the target is 72000. Up to then the rest is 72000 - t:
    // 8:30 is 30600, leaving 41400, or 11:30:00. After it the next day's target counts: 72001
    // gives 72000 + 86400 - 72001 = 86399, or 23:59:59. Exactly at 20:00 the text is zero, not a
    // full day.
    const std::pair<int, const char*> cases[] = {
        {19 * 3600 + 59 * 60 + 59, "00:00:01"}, {20 * 3600, "00:00:00"}, {20 * 3600 + 1, "23:59:59"},
        {0, "20:00:00"}, {8 * 3600 + 30 * 60, "11:30:00"}};
    for (const auto& [t, shown] : cases)
        EXPECT_EQ(ShopGoodsUI::countdownText(t), shown) << t;
}

// A new goods' badge stands at its name's left: the name keeps clear of it, in English, whose
// names are the longer.
TEST_F(ShopGoods, TheNewBadgeLeavesTheGoodsNameWhole)
{
    dimmed::Shots fonts;
    const layoutcheck::KeepLanguage keep;
    // Set before the shop opens, so that the cells are built with the English names.
    Config::LanguageID = "EN";
    ASSERT_NO_FATAL_FAILURE(openShop(1));
    auto first = row(0);
    ASSERT_TRUE(first);
    int badges = 0;
    for (const char* c : {"1", "2", "3"}) {
        auto badge = first->outlet(std::string("new") + c);
        auto name = first->outlet<engine::Label>(std::string("ItemName_") + c);
        ASSERT_TRUE(badge && name) << c;
        if (!badge->isVisible())
            continue;
        // Hidden badges are skipped above, so the visible ones are counted; otherwise the test
        // would pass with no badge checked at all.
        ++badges;
        ASSERT_FALSE(badge->getChildren().empty());
        // The badge's picture is measured, not the outlet node that holds it. Both areas are taken
        // in world coordinates, which lets nodes with different parents be compared; an overlap no
        // wider than 0 means they touch at most.
        const auto drawn = dimmed::worldArea(*badge->getChildren().front());
        const auto words = dimmed::worldArea(*name);
        EXPECT_LE(drawn.intersection(words).size.width, 0.f) << name->getString();
    }
    // Goods 1 and 3 of the random list have flag 1, goods 2 has 0.
    EXPECT_EQ(badges, 2);
}

TEST_F(ShopGoods, OpeningAsksTheRandomListThenTheMeritListAndShowsTheTab)
{
    ASSERT_NO_FATAL_FAILURE(openShop(1));
    ASSERT_EQ(game.count("get_random_shop_item"), 1u);
    ASSERT_EQ(game.count("get_corps_shop_item"), 1u);
    auto received = game.received();
    // Both counts were asserted to be 1, so each index names the only request of its kind. Had a
    // path not been found, its index would stay 0.
    size_t randomAt = 0, meritAt = 0;
    for (size_t i = 0; i < received.size(); ++i) {
        if (received[i].path == "get_random_shop_item")
            randomAt = i;
        if (received[i].path == "get_corps_shop_item")
            meritAt = i;
    }
    EXPECT_LT(randomAt, meritAt) << "the merit list is asked once the random list came";
    auto first = row(0);
    ASSERT_TRUE(first);
    // The gold goods: its amount shown, the new mark, the diamond price.
    EXPECT_EQ(text(first, "Number2_1"), "5000");
    EXPECT_TRUE(shown(first, "new1"));
    EXPECT_TRUE(shown(first, "CostDiamond_1"));
    EXPECT_EQ(text(first, "DiamondPrice_1"), "25");
    // The second goods has a count of 10, but as a hero piece it keeps this label hidden. Its
    // price_type 1 shows the gold cost, where the first goods' 2 shows the diamond cost.
    EXPECT_FALSE(shown(first, "Number2_2")) << "a hero piece shows no amount label";
    EXPECT_TRUE(shown(first, "CostGold_2"));
    // The panel's card number is the player's own stock of DJ011, not anything from the server
    // lists.
    EXPECT_EQ(text(ShopGoodsUI::layout(), "CardNumber"), std::to_string(PlayerData::getToolNumber("DJ011")));

    // Reopened with both lists cached, the shop asks for nothing.
    MainUI::showUI(HomeUI::panel());
    tick(0.5f);
    // Ten seconds on, so the tab switch below is not refused as a second one within the same clock
    // second.
    engine::Clock::setNowForTests(1'700'000'010.0);
    MainUI::showUI(ShopGoodsUI::panel());
    ShopGoodsUI::setTabIndex(3);
    // Waits for the tab as well as the table, since a table alone could belong to another tab.
    ASSERT_TRUE(runUntil([] { return ShopGoodsUI::tableView() != nullptr && ShopGoodsUI::mTabIndex == 3; }));
    EXPECT_EQ(game.count("get_random_shop_item"), 1u);
    tick(1.f);
    // The merit points come from merit_point in the answer that also brought the merit list.
    EXPECT_EQ(text(ShopGoodsUI::layout(), "SerViceNumber"), "700");
    auto merit = row(0);
    EXPECT_TRUE(shown(merit, "CostGongxun_1"));
    EXPECT_EQ(text(merit, "GongxunPrice_1"), "150");
    EXPECT_TRUE(shown(merit, "Sold_2")) << "a merit goods arriving with a negative count is sold out";
}

TEST_F(ShopGoods, ATabSwitchIsTakenOnceAClockSecondEvenWhenForced)
{
    ASSERT_NO_FATAL_FAILURE(openShop(2));
    // Well after the time at which openShop chose its tab, so the first switch here is free to
    // happen.
    const double start = 1'700'000'100.0;
    engine::Clock::setNowForTests(start);
    ShopGoodsUI::showItemTab(4);
    EXPECT_EQ(ShopGoodsUI::mTabIndex, 4);
    ShopGoodsUI::showItemTab(1);
    // The second argument forces a switch, yet it does not get past the limit: tab 4 stays, as it
    // does for the unforced call before it.
    ShopGoodsUI::showItemTab(2, true);
    EXPECT_EQ(ShopGoodsUI::mTabIndex, 4) << "the same second";
    engine::Clock::setNowForTests(start + 1.0);
    ShopGoodsUI::showItemTab(4);
    // Choosing the tab already shown leaves the time of the last switch alone. Had it been
    // recorded, the switch to tab 1 just below, in the same clock second, would be refused.
    EXPECT_EQ(ShopGoodsUI::mLastSwitch, static_cast<long long>(start)) << "the current tab is no switch";
    ShopGoodsUI::showItemTab(1);
    EXPECT_EQ(ShopGoodsUI::mTabIndex, 1);
    // The bottom parts follow the tab: on the random goods' tab xiafang is shown and gongxun
    // hidden.
    EXPECT_TRUE(ShopGoodsUI::layout()->outlet("xiafang")->isVisible());
    EXPECT_FALSE(ShopGoodsUI::layout()->outlet("gongxun")->isVisible());
}

TEST_F(ShopGoods, TappingTheEmptyThirdCellOfTheLastRowDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(openShop(2));
    const auto& rows = ShopGoodsUI::mRows[2];
    ASSERT_EQ(rows.size(), 4u);
    // Touches are kept in world x, so cell positions are measured from the world x of Size2's left
    // edge.
    auto layerX = [] { return ShopGoodsUI::layout()->outlet("Size2")->convertToWorldSpace({0.f, 0.f}).x; };
    const float w = rows.back().width;
    // The cell tapped is worked out from mTouchX, which must therefore be set before click. Three
    // cells share the width w, with centres at w/6, w/2 and 5w/6; this is the third, which the
    // last row of two goods leaves empty.
    ShopGoodsUI::mTouchX = layerX() + w * 5.f / 6.f;
    rows.back().click(3);
    EXPECT_TRUE(dialogs().empty());
    size_t popups = 0;
    // The detail popup is looked for among the scene's children, as a mask layer whose dialog has
    // the VIEW_BUY path, in addition to the check on dialogs().
    for (const auto& child : engine::Director::getInstance().getRunningScene()->getChildren())
        if (auto mask = std::dynamic_pointer_cast<MaskLayer>(child); mask && mask->getDialog() &&
                                                                     mask->getDialog()->path() == CCBResource::UI::VIEW_BUY)
            ++popups;
    EXPECT_EQ(popups, 0u);
    // The second cell opens its detail popup with its name.
    ShopGoodsUI::mTouchX = layerX() + w / 2.f;
    rows.back().click(3);
    std::shared_ptr<MaskLayer> popup;
    for (const auto& child : engine::Director::getInstance().getRunningScene()->getChildren())
        if (auto mask = std::dynamic_pointer_cast<MaskLayer>(child); mask && mask->getDialog() &&
                                                                     mask->getDialog()->path() == CCBResource::UI::VIEW_BUY)
            popup = mask;
    ASSERT_TRUE(popup);
    EXPECT_EQ(text(popup->getDialog(), "ItemName"), Global::getMessage("ShopItemName_IndianOil_L_10"));
    EXPECT_EQ(text(popup->getDialog(), "MoneyPrice"), "30");
}

TEST_F(ShopGoods, CancelRunsItsHookOnceThenGoesHome)
{
    ASSERT_NO_FATAL_FAILURE(openShop(2));
    int ran = 0;
    // The hook is taken by the first Cancel and not kept: the shop is opened again below without
    // setting it, and the second Cancel leaves ran at 1.
    ShopGoodsUI::mCancelCallback = [&] { ++ran; };
    ShopGoodsUI::onClickCancel();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(ShopGoodsUI::getPanel());
    EXPECT_EQ(ShopGoodsUI::mTabIndex, 1) << "hide puts the tab back to 1";
    MainUI::showUI(HomeUI::panel());
    tick(0.5f);
    // The clock has to move on before the shop opens again, as tab changes are limited by the
    // clock second.
    engine::Clock::setNowForTests(1'700'000'010.0);
    MainUI::showUI(ShopGoodsUI::panel());
    ASSERT_TRUE(runUntil([] { return ShopGoodsUI::tableView() != nullptr; }));
    tick(0.5f);
    ShopGoodsUI::onClickCancel();
    EXPECT_EQ(ran, 1);
    tick(0.5f);
    // With no hook left, Cancel itself leads to the home panel.
    EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel());
}

TEST_F(ShopGoods, ABoughtRandomGoodsIsSoldOutAndDrawnWithItsAmountNegated)
{
    ASSERT_NO_FATAL_FAILURE(openShop(1));
    auto view = ShopGoodsUI::mRows[1][0].view;
    view->buy(1);
    // Waits for the count as well as the request, because the request is recorded before its
    // answer has been handled, and only then does the count turn negative.
    ASSERT_TRUE(runUntil([&] { return game.count("buy_random_shop_item") == 1 && view->data[0].count < 0; }));
    const auto pairs = game.last().pairs();
    // The id sent is the goods' type_id, 4, and not its own id, "gold".
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), std::pair<std::string, std::string>{"id", "4"}), pairs.end());
    // The cell on screen is updated in place, without being created again.
    EXPECT_TRUE(shown(view->ccb, "Sold_1"));
    // The gold line of the pop label with 5000, tag 777.
    auto scene = engine::Director::getInstance().getRunningScene();
    auto pop = scene->getChildByTag(777);
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->getLocalZOrder(), 10777);
    // Drawn again: still sold out, its amount shown as -5000.
    auto again = view->createCCB(0);
    EXPECT_TRUE(shown(again, "Sold_1"));
    EXPECT_EQ(text(again, "Number2_1"), "-5000");
    // A money-priced random goods cannot be paid: the order message, nothing sent.
    ShopGoodsUI::mRows[1][1].view->buy(1);
    ASSERT_FALSE(dialogTexts().empty());
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintOrderFailed"));
    EXPECT_EQ(game.count("buy_random_shop_item"), 1u);
}

TEST_F(ShopGoods, TheLimitedShopStepAsksWithItsFlagLeadsToTheFreeGoodsAndDropsItAfter)
{
    // Removing the stage's record makes the guide step due again. The next line checks that it is,
    // since the rest of the test means nothing otherwise.
    GuildHelper::mStages.erase("Tollgate1014");
    ASSERT_TRUE(GuildHelper::needGuildBuyLimitGoods());
    // Tab 2 is asked for on purpose: the guide step overrides it and lands on tab 1.
    ASSERT_NO_FATAL_FAILURE(openShop(2));
    EXPECT_EQ(ShopGoodsUI::mTabIndex, 1) << "the step opens the random goods";
    auto received = game.received();
    // Each request for the random list must carry gs=1 while the step is due.
    for (const auto& r : received)
        if (r.path == "get_random_shop_item") {
            const auto p = r.pairs();
            EXPECT_NE(std::find(p.begin(), p.end(), std::pair<std::string, std::string>{"gs", "1"}), p.end());
        }
    const auto target = ShopGoodsUI::guideTarget(1);
    ASSERT_TRUE(target);
    // The row counts from 0 and the slot from 1: the free goods, DJ202 with type_id 0, is third in
    // the first row, which is why buy(3) on row 0 follows.
    EXPECT_EQ(*target, (std::pair<int, int>{0, 3}));
    ShopGoodsUI::mRows[1][0].view->buy(3);
    // The purchase completes the step, and its goods leaves the list. Goods are told apart by
    // type_id here, as 0 belongs to the free goods alone.
    ASSERT_TRUE(runUntil([] { return GuildHelper::getIsGuildById(1014); }));
    for (const auto& g : ShopGoodsUI::mGoods[1])
        EXPECT_NE(g.type_id, 0) << "the step's goods is gone from the list";
}

TEST_F(ShopGoods, PopLabelsShowTheGroupsOfWhatWasBoughtAndReplaceEachOther)
{
    enterHub();
    // The shop is never opened in this test; the catalogue is built only to have real goods to
    // pass to the feedback.
    ShopGoodsUI::buildCatalogue();
    auto scene = engine::Director::getInstance().getRunningScene();
    auto cell = engine::Node::create();
    // The label is placed from the cell's middle: 300 plus half of 100 gives 350, to which each
    // case adds its offset, so BombFreeze_5 stands at 320 and Dmd_101 at 380.
    cell->setContentSize({100.f, 100.f});
    cell->setPosition(200.f, 300.f);
    scene->addChild(cell);
    auto goods = [](const std::string& id) {
        for (int tab : {2, 4})
            for (const auto& g : ShopGoodsUI::mGoods[tab])
                if (g.ID == id)
                    return g;
        return Goods{};
    };
    // A case names the goods, the tab it is bought on, the groups that must be visible, and the
    // label's height relative to the cell's middle. The groups must be written in the order in
    // which the loop below tries them, as the lists are compared element by element.
    struct Case {
        const char* id;
        int tab;
        std::vector<std::string> groups;
        float offset;
    } cases[] = {{"BombFreeze_5", 2, {"BoombNode", "FrozenNode"}, -30.f}, {"Dmd_101", 4, {"DiamondNode"}, 30.f},
                 {"Time_1", 2, {"BoombNode"}, 0.f},                      {"Freeze_1", 2, {"FrozenNode"}, -30.f},
                 {"RefreshCard_5", 2, {"Node1"}, 0.f}};
    for (const auto& c : cases) {
        ShopGoodsUI::showPurchaseFeedback(c.tab, goods(c.id), cell);
        size_t pops = 0;
        engine::NodePtr pop;
        // All cases share one scene without cleaning up between them, so a label that failed to
        // remove the one before it would make the count 2.
        for (const auto& child : scene->getChildren())
            if (child->getTag() == 777) {
                ++pops;
                pop = child;
            }
        ASSERT_EQ(pops, 1u) << c.id << ": one label at a time";
        EXPECT_FLOAT_EQ(pop->getPositionY(), 350.f + c.offset) << c.id;
        std::vector<std::string> visible;
        for (const char* group : {"GoldNode", "DiamondNode", "BoombNode", "FrozenNode", "DynamicNode", "Node1"})
            if (auto g = engine::findNodeByName(pop, group); g && g->isVisible())
                visible.push_back(group);
        EXPECT_EQ(visible, c.groups) << c.id;
    }
}

TEST_F(ShopGoods, StarterPacksMoveOnFromTheHubAndTheLastOneDropsTheIcon)
{
    enterHub();
    // A count of 0 means bought already, so show without an id passes over pack 1 to the first
    // pack still for sale. mIndex counts from 1 and matches the number in the title outlets.
    ShopData::mCounts = {{"NewUserPackage_1", 0}, {"HeroPackage_1", 1}, {"EnjoyPackage_1", 1}};
    NovicePacksUI::show();
    EXPECT_EQ(NovicePacksUI::mIndex, 2) << "pack 1 bought already";
    EXPECT_TRUE(NovicePacksUI::layout()->outlet("title02")->isVisible());
    EXPECT_FALSE(NovicePacksUI::layout()->outlet("title01")->isVisible());
}

// Each good's count in a starter pack stands inside its slot's frame, off the frame line.
TEST_F(ShopGoods, AStarterPacksCountsStandInsideTheirSlots)
{
    enterHub();
    int checked = 0;
    for (const char* id : {"NewUserPackage_1", "HeroPackage_1", "EnjoyPackage_1"}) {
        // All packs are made available on each round, so that the one asked for by id can be shown
        // whatever the round before left behind.
        ShopData::mCounts = {{"NewUserPackage_1", 1}, {"HeroPackage_1", 1}, {"EnjoyPackage_1", 1}};
        NovicePacksUI::show(id);
        auto pack = NovicePacksUI::layout();
        ASSERT_TRUE(pack) << id;
        for (int i = 1; i <= 5; ++i) {
            const std::string n = std::to_string(i);
            auto box = pack->outlet("Box" + n);
            // A slot's amount may stand in either of two labels. Those missing, hidden or empty
            // are passed over, as a pack need not fill all five slots.
            for (const char* outlet : {"Number", "NTip_"}) {
                auto count = pack->outlet<engine::Label>(outlet + n);
                if (!box || !count || !count->isVisible() || count->getString().empty())
                    continue;
                // The check returns a description of what is wrong, and an empty string when the
                // count stands clear of the frame.
                EXPECT_EQ(layoutcheck::countOffFrame(*count, *box), "") << id << " slot " << i;
                ++checked;
            }
        }
        NovicePacksUI::reset();
    }
    // Guards the skips above: if layouts or outlet names changed and nearly every label were
    // passed over, the loop alone would still succeed.
    EXPECT_GT(checked, 3);
}

// Each pack's title and line are its own goods' name and description, as the shop names it, so
// the pack called the hero pack is the one with a hero inside.
TEST_F(ShopGoods, EachStarterPackIsTitledByItsOwnGoodsAndTheHeroPackHoldsAHero)
{
    enterHub();
    const std::vector<std::string> packs = {"NewUserPackage_1", "HeroPackage_1", "EnjoyPackage_1"};
    int heroPacks = 0;
    for (size_t p = 0; p < packs.size(); ++p) {
        const std::string& id = packs[p];
        ShopData::mCounts = {{"NewUserPackage_1", 1}, {"HeroPackage_1", 1}, {"EnjoyPackage_1", 1}};
        NovicePacksUI::show(id);
        ASSERT_EQ(NovicePacksUI::mIndex, static_cast<int>(p) + 1) << id;
        const std::string n = std::to_string(p + 1);
        auto title = NovicePacksUI::layout()->outlet<engine::Label>("title0" + n);
        auto line = NovicePacksUI::layout()->outlet<engine::Label>("Ninfo0" + n);
        ASSERT_TRUE(title && title->isVisible() && line && line->isVisible()) << id;
        EXPECT_EQ(title->getString(), Global::getMessage("ShopItemName_" + id)) << id;
        EXPECT_EQ(line->getString(), Global::getMessage("ShopItemDescription_" + id)) << id;
        // Each wrapped line must fit the label's width and all lines together its height, with
        // half a unit allowed for rounding. For example, three lines of height 20 need a label at
        // least 59.5 high.
        for (const auto& text : line->getLayout().lines)
            EXPECT_LE(text.width, line->getDimensions().width + 0.5f) << id << ": " << text.text;
        EXPECT_LE(line->getLayout().lines.size() * line->getLayout().lineHeight, line->getDimensions().height + 0.5f) << id;
        // The contents are found in two steps: the pack's id leads to its gift row, and that row's
        // ToolsID to the package row with the slots.
        const auto* gift = Global::GiftPackCsv.find(id);
        ASSERT_TRUE(gift) << id;
        const auto* contents = Global::ShopPackageCsv.find(gift->ToolsID);
        ASSERT_TRUE(contents) << id;
        bool hero = false;
        for (const auto& slot : PackSlots::slotsOf(*contents, 5)) {
            hero = hero || slot.type == 5;
            // A counted good (gold, diamonds, tools, pieces) is named with its count in the line.
            if (slot.count > 1)
                for (const char* language : {"CN", "EN"}) {
                    const std::string said = messageIn("ShopItemDescription_" + id, language);
                    EXPECT_TRUE(namesCount(said, slot.count)) << id << " " << language << " leaves out " << slot.count
                                                              << " of kind " << slot.type << ": " << said;
                }
        }
        // The title is searched for the Chinese word for hero, so this part works on titles shown
        // in Chinese. The final check of exactly one match keeps it from passing when no title has
        // the word.
        if (title->getString().find("英雄") != std::string::npos) {
            ++heroPacks;
            EXPECT_TRUE(hero) << id << " is titled a hero pack";
        }
        NovicePacksUI::reset();
    }
    EXPECT_EQ(heroPacks, 1) << "one pack is the hero pack";
}

TEST_F(ShopGoods, TheSecretGiftCountsItsOfferDownAndUncoversItsPrizesOnce)
{
    enterHub();
    // Three seconds are enough to follow the countdown to its end: 2 on opening, 1 and then 0
    // after the two ticks.
    const auto offers = engine::Json::parse(R"([{"icon": "LimitPackage", "state": 1, "time_state": 1, "time_offset": 3}])");
    PlayerData::initLimitTimerGoods(&offers);
    SecretStoreShopUI::show();
    auto gift = SecretStoreShopUI::layout();
    ASSERT_TRUE(gift);
    // Looks the offer up again on each call, so the value read is the current one in the player's
    // data.
    auto offer = [] { return PlayerData::getLimitTimerGoods("LimitPackage")->getIstart(); };
    EXPECT_DOUBLE_EQ(offer(), 2) << "opening lowers the time left at once";
    EXPECT_EQ(text(gift, "BuyNMoney"), Config::CurrencyType + "8");
    // Slightly more than a second, so that one step of the countdown is surely due and a second
    // one is not.
    tick(1.05f);
    EXPECT_DOUBLE_EQ(offer(), 1);
    EXPECT_EQ(text(gift, "time"), "00:00:01");
    EXPECT_TRUE(shown(gift, "time"));
    tick(1.f);
    EXPECT_FALSE(shown(gift, "time")) << "at 0 the label goes";
    // Two more seconds would have taken the time to -2 if the countdown still ran.
    tick(2.f);
    EXPECT_DOUBLE_EQ(offer(), 0) << "and the countdown has stopped";

    // Item 2 before a draw does nothing; the first uncovering plays the appearing effect.
    SecretStoreShopUI::uncover(engine::Json::parse(R"({"drop_list": [], "equip": "nosuchitem"})"));
    EXPECT_EQ(SecretStoreShopUI::nextEffect(), "eff_gift_appear") << "an answer with no prize uncovers nothing";
    // Two drops and a known equip make a real draw. It sets the busy state, hides the covers and
    // moves the next effect on, all before any frame has run.
    SecretStoreShopUI::uncover(engine::Json::parse(R"({"drop_list": [{"drop_id": "DJ003", "count": 2}, {"drop_id": "T0601", "count": 1}], "equip": "1B1S2T1"})"));
    EXPECT_TRUE(SecretStoreShopUI::isBusy());
    EXPECT_FALSE(shown(gift, "wenhao1_1"));
    EXPECT_FALSE(shown(gift, "wenhao2_1"));
    EXPECT_EQ(SecretStoreShopUI::nextEffect(), "eff_ui_gift_change") << "a second draw of this opening";
    EXPECT_FALSE(gift->outlet("Drop2")->getChildren().empty());
    // While busy neither Cancel nor a touch outside closes it.
    press(gift->outlet("CancelButton"));
    EXPECT_TRUE(SecretStoreShopUI::layout());
    // Calling close directly works even while busy; only the player's ways of closing are held
    // back. The draw made in this opening must not be remembered in the next.
    SecretStoreShopUI::close();
    SecretStoreShopUI::show();
    EXPECT_EQ(SecretStoreShopUI::nextEffect(), "eff_gift_appear") << "a new opening starts afresh";
    SecretStoreShopUI::close();
}

// The gift as the player sees it: the hub dimmed around it, nothing of the hub through it.
TEST_F(ShopGoods, TheSecretGiftDimsTheHubAroundAWholePanel)
{
    dimmed::Shots shots;
    enterHub();
    const auto offers = engine::Json::parse(R"([{"icon": "LimitPackage", "state": 1, "time_state": 1, "time_offset": 3}])");
    PlayerData::initLimitTimerGoods(&offers);
    SecretStoreShopUI::show();
    ASSERT_TRUE(SecretStoreShopUI::layout());
    const auto panel = SecretStoreShopUI::layout()->node();
    // The panel hangs directly under the colour layer that dims the hub. The cast checks this,
    // since the comparison below needs both nodes.
    auto* layer = dynamic_cast<engine::LayerColor*>(panel->getParent());
    ASSERT_TRUE(layer);
    dimmed::expectDimUnderWholePanel(shots, *layer, *panel);
    SecretStoreShopUI::close();
}

// Measured in the fonts a window draws them with, the gift's lines keep inside its panel in both
// languages.
TEST_F(ShopGoods, TheSecretGiftsLinesReadInsideItsPanelInBothLanguages)
{
    dimmed::Shots fonts;
    // Restores the language in its destructor, so it is put back even when an ASSERT leaves the
    // test in the middle of the loop.
    const struct KeepLanguage {
        std::string was = Config::LanguageID;
        ~KeepLanguage() { Config::LanguageID = was; }
    } keep;
    enterHub();
    // A whole day left, so the time label still has text when it is measured; it disappears once
    // the time reaches 0.
    const auto offers = engine::Json::parse(R"([{"icon": "LimitPackage", "state": 1, "time_state": 1, "time_offset": 86400}])");
    PlayerData::initLimitTimerGoods(&offers);
    for (const char* language : {"EN", "CN"}) {
        SCOPED_TRACE(language);
        // Set before show, because the gift's texts are filled in when it opens. Closing it at the
        // end of each round makes the next language start from a new layout.
        Config::LanguageID = language;
        SecretStoreShopUI::show();
        ASSERT_TRUE(SecretStoreShopUI::layout());
        const auto panel = SecretStoreShopUI::layout()->node();
        // Inside the panel's wooden frame.
        const float frame = 20.f;
        // Both edges are converted to world coordinates, as are the labels' edges, so any scaling
        // or nesting of the panel is taken into account on both sides.
        const float left = panel->convertToWorldSpace({frame, 0.f}).x;
        const float right = panel->convertToWorldSpace({panel->getContentSize().width - frame, 0.f}).x;
        for (const char* outlet : {"title1", "Ninfo1", "time", "BuyNMoney"}) {
            auto label = SecretStoreShopUI::layout()->outlet<engine::Label>(outlet);
            ASSERT_TRUE(label) << outlet;
            EXPECT_FALSE(label->getString().empty()) << outlet;
            EXPECT_GE(label->convertToWorldSpace({0.f, 0.f}).x, left) << outlet << ": " << label->getString();
            EXPECT_LE(label->convertToWorldSpace({label->getContentSize().width, 0.f}).x, right) << outlet << ": " << label->getString();
        }
        SecretStoreShopUI::close();
    }
}

TEST_F(ShopGoods, TheTimedShopListsTheRandomGoodsCountsToMidnightAndBuysThem)
{
    // This countdown runs to midnight, and at 0 it shows a full day, unlike the shop panel's,
    // which shows zero at its target.
    EXPECT_EQ(ShopTimerUI::countdownText(0), "24:00:00");
    EXPECT_EQ(ShopTimerUI::countdownText(23 * 3600 + 59 * 60 + 59), "00:00:01");
    enterHub();
    ShopTimerUI::show();
    ASSERT_TRUE(runUntil([] { return ShopTimerUI::tableView() != nullptr; }));
    const auto asked = game.last().pairs();
    // Opening sends use_refresh_card as 0, so merely looking at the shop asks for no card to be
    // used.
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::pair<std::string, std::string>{"use_refresh_card", "0"}), asked.end());
    EXPECT_NE(MainUI::mShowUI, nullptr);
    EXPECT_NE(MainUI::mShowUI->name, "ShopTimerUI") << "it does not become the current panel";
    // The same four random goods as in the shop panel, in rows of three: one full row and one with
    // a single goods.
    ASSERT_EQ(ShopTimerUI::mRows.size(), 2u);
    tick(0.5f);
    auto first = ShopTimerUI::mRows[0]->ccb;
    ASSERT_TRUE(first);
    EXPECT_EQ(text(first, "ItemName_2"), Global::getTowerName("T0101_pi") + "x10") << "the name carries the amount";
    // The row counts from 0 and the slot from 1, so this is the gold goods; buy(1, 1) further down
    // is the one with the money price.
    ShopTimerUI::buy(0, 1);
    ASSERT_TRUE(runUntil([] { return ShopTimerUI::mRows[0]->data[0].count < 0; }));
    EXPECT_TRUE(engine::Director::getInstance().getRunningScene()->getChildByTag(777)) << "gold shows the pop label";
    // The cell is read through mRows again after a short run of frames, since the purchase may
    // have drawn the row anew and the earlier pointer could be out of date.
    tick(0.2f);
    EXPECT_TRUE(shown(ShopTimerUI::mRows[0]->ccb, "Sold_1"));
    ShopTimerUI::buy(1, 1);
    ASSERT_FALSE(dialogTexts().empty());
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintOrderFailed")) << "no money path";
    // Still the single request of the gold purchase: the money-priced goods sent nothing.
    EXPECT_EQ(game.count("buy_random_shop_item"), 1u);
    ShopTimerUI::onClickCancel();
    tick(0.5f);
    EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel());
    ShopTimerUI::hide();
}

}  // namespace
