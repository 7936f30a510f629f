// The arena's tools panel, which no screen opens yet: its two tool rows with the counts owned, the
// arena record's figures, its tips and its two buttons.
#include "PVP/PvpToolsUI.hpp"
#include "account/Backpack.hpp"
#include "account/Lord.hpp"
#include "core/GlobalText.hpp"
#include "core/TipsLayer.hpp"
#include "core/StringUtil.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"
#include "engine/ResourceMisses.hpp"
#include "engine/Sprite.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "account/Server.hpp"
#include "ui/ItemView.hpp"

#include <gtest/gtest.h>

namespace {

// Opens the tools panel over the hub and works it from outside, reading its labels through their
// outlets and tapping at the outlets' places on the stage. Tests that check figures fill the
// shared PlayerData records before the panel is shown, then compare the labels with those values.
// The panel and the records are static and outlive a test, so the teardown puts back what could
// reach the next one. The last test also passes through the opponent card, because a fight started
// there gives the panel its opponent.
class PvpToolsScreen : public hubtest::HubFixture {
protected:
    void TearDown() override
    {
        PvpToolsUI::reset();
        PlayerData::mPvpPlayerData = engine::Json::object();
        HubFixture::TearDown();
    }
    // Waits until the layout exists and is on the stage, then runs one more second before a test
    // taps or reads it. ASSERT_TRUE returns from the function it stands in, so this helper has to
    // stay void.
    void open()
    {
        enterHub();
        MainUI::showUI(PvpToolsUI::panel());
        ASSERT_TRUE(runUntil([] { return PvpToolsUI::layout() && PvpToolsUI::layout()->node()->isVisibleOnStage(); }));
        tick(1.f);
    }
    static std::string text(const CCBNodePtr& ccb, const std::string& outlet)
    {
        auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr;
        return label ? label->getString() : "<none>";
    }
    // An absent outlet and a hidden one both read as false.
    static bool shown(const CCBNodePtr& ccb, const std::string& outlet)
    {
        auto node = ccb ? ccb->outlet(outlet) : nullptr;
        return node && node->isVisibleOnStage();
    }
    // The panel must be open, since the layout is used here without a check.
    void tapOutlet(const std::string& outlet) { tapAt(worldOf(PvpToolsUI::layout()->outlet(outlet))); }
};

}  // namespace

TEST_F(PvpToolsScreen, TheToolRowsShowTheCountsOwnedAndThePanelTheArenaRecordsFigures)
{
    // The two rows cover both cases: with 0 owned the number and its TipEvo stay hidden, with 3
    // owned both are shown and the number reads "3".
    PlayerData::toolsNumber["DJ003"] = 0;
    PlayerData::toolsNumber["DJ202"] = 3;
    // The merit is text and the power a number here, while the tips test has them the other way
    // round, so the panel has to read both forms.
    PlayerData::mPvpPlayerData = {{"merit_point", "120"}, {"pvp_atk", 4567}};
    open();
    const auto layout = PvpToolsUI::layout();
    EXPECT_EQ(text(layout, "ServiceText"), "120");
    EXPECT_EQ(text(layout, "CharacterBattleText"), "4567");
    const struct {
        int row;
        const char* goods;
        bool counted;
        const char* count;
    } rows[] = {{1, "Time_1", false, ""}, {2, "Freeze_1", true, "3"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.goods);
        const auto row = PvpToolsUI::row(r.row);
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->node()->isVisibleOnStage()) << "the row stands in its list cell";
        const std::string name = Global::getMessage(std::string("ShopItemName_") + r.goods);
        // Without this check a missing text could give its own key on both sides of the comparison
        // below and still pass.
        EXPECT_NE(name, std::string("ShopItemName_") + r.goods) << "a text of the tables";
        EXPECT_EQ(text(row, "Name"), name);
        EXPECT_EQ(text(row, "Text"), Global::getMessage(std::string("ShopItemDescription_") + r.goods));
        EXPECT_EQ(shown(row, "itemnumber"), r.counted);
        EXPECT_EQ(shown(row, "TipEvo"), r.counted);
        if (r.counted) {
            EXPECT_EQ(text(row, "itemnumber"), r.count);
        }
        const auto icon = row->outlet("ItemIcon");
        // This has to be an ASSERT, because front() on an empty list is undefined.
        ASSERT_EQ(icon->getChildren().size(), 1u);
        EXPECT_FLOAT_EQ(icon->getChildren().front()->getScale(), 0.8f);
    }
    // The first row is the higher one: the list fills from the top.
    EXPECT_GT(worldOf(PvpToolsUI::row(1)->node()).y, worldOf(PvpToolsUI::row(2)->node()).y);
    // Shown again, the panel stays and reads its list anew.
    PvpToolsUI::show();
    // The same pointer as before means the second show kept the layout and built no new one.
    EXPECT_EQ(PvpToolsUI::layout(), layout);
}

TEST_F(PvpToolsScreen, ThePanelIsDrawnOverTheBuiltArtWithNothingMissing)
{
    engine::FileUtils::getInstance().addSearchPath(GAME_ART_ROOT);
    PlayerData::toolsNumber["DJ003"] = 2;
    PlayerData::toolsNumber["DJ202"] = 1;
    enterHub();
    // Cleared after the hub is up, so the list holds just what the panel, its tip and the drawn
    // frame fail to find.
    engine::clearMissingResources();
    MainUI::showUI(PvpToolsUI::panel());
    ASSERT_TRUE(runUntil([] { return PvpToolsUI::layout() && PvpToolsUI::layout()->node()->isVisibleOnStage(); }));
    tick(1.f);
    tapOutlet("Tip2Button");
    engine::Director::getInstance().frame(1.f / 60.f);
    std::string missing;
    for (const auto& m : engine::missingResources())
        missing += std::string(engine::resourceKindName(m.kind)) + " " + m.name + "\n";
    EXPECT_EQ(missing, "");
}

TEST_F(PvpToolsScreen, TheTipsExplainTheMeritAndThePowerWithNoToolsBonus)
{
    PlayerData::mPvpPlayerData = {{"merit_point", 8}, {"pvp_atk", "2300"}};
    open();
    tapOutlet("Tip1Button");
    EXPECT_EQ(hubtest::toastText(), Global::getMessage("Hintpvp02"));
    tapOutlet("Tip2Button");
    const std::string power = hubtest::toastText();
    // The text takes two numbers, the power from the record and the tools bonus, which is 0 here.
    EXPECT_EQ(power, string::format(Global::getMessage("Hintpvp01"), {2300LL, 0LL}));
    // The comparison alone would also pass if the text had no place for the power.
    EXPECT_NE(power.find("2300"), std::string::npos) << power;
}

TEST_F(PvpToolsScreen, ItsButtonFightsTheOpponentTheArenaCardChoseLastAndBackReturnsToTheArena)
{
    open();
    tapOutlet("BuyButton");
    EXPECT_EQ(game.count("start_battle"), 0u) << "nobody chosen yet";
    // The card's fight goes through the start-up's link to the arena screen's start.
    auto card = ItemView::showPvpPlayerInfo({{"uin", "77"}, {"rank", 12}, {"dis_name", "Rival"}}, true);
    ASSERT_TRUE(card.ccb);
    tapAt(worldOf(card.ccb->outlet("infoButton")));
    // Waiting for the connecting layer to go as well means the next tap comes with no request
    // pending.
    ASSERT_TRUE(runUntil([this] { return game.count("start_battle") == 1 && !Server::connectingLayer(); }));
    // The card and the dialogs would lie over the panel, so they are removed before its button is
    // tapped.
    card.layer->removeFromParent();
    for (const auto& d : dialogs())
        d->removeFromParent();
    tapOutlet("BuyButton");
    ASSERT_TRUE(runUntil([this] { return game.count("start_battle") == 2 && !Server::connectingLayer(); }));
    // Both requests, the card's and the panel's, must carry the card's uin 77 and rank 12.
    for (const auto& sent : sentTo("start_battle")) {
        EXPECT_EQ(sent.field("eid"), "77");
        EXPECT_EQ(sent.field("erk"), "12");
    }
    for (const auto& d : dialogs())
        d->removeFromParent();
    tapAt(worldOf(PvpToolsUI::row(1)->outlet("RowButton")));
    // Half a second gives a wrongly sent request time to be counted before the total is compared.
    tick(0.5f);
    EXPECT_EQ(game.count("start_battle"), 2u) << "a row's touch does nothing";
    tapOutlet("BackButton");
    ASSERT_TRUE(runUntil([] { return MainUI::mShowUI && MainUI::mShowUI->name == "PvpMainUI"; }));
    tick(1.f);
    EXPECT_FALSE(PvpToolsUI::layout()) << "the panel is forgotten once it leaves";
}
