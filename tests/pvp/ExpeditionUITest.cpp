// The expedition map and its stage panel against a recording server: the stages reached, the
// chest on the last won stage and its one claim with the reward popup, a finished expedition that
// only says so, the damage shades of the carried hit points, the current stage's start whichever
// stage was clicked, its report for that stage, and the result panel's way back to the map.
#include "PVP/ExpeditionInfoUI.hpp"
#include "PVP/ExpeditionMapUI.hpp"
#include "PVP/PVPControl.hpp"
#include "PVP/PVPData.hpp"
#include "PVP/PVPGameUI.hpp"
#include "PVP/PVPLoading.hpp"
#include "account/Lord.hpp"
#include "core/Config.hpp"
#include "core/GlobalText.hpp"
#include "core/LoadingScene.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "tests/pvp/PVPTestSupport.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "ui/PvpLegionManagerUI.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Builds the reply to get_crusade. step is the stage to fight next, -1 means finished; isReward 0
// leaves a chest to claim and 1 leaves none. pvp_atk 1001 times coe 1.5 is 1501.5, which the map
// shows as 1502. An empty lordHp carries no hit points over, so no lord gets a shade.
engine::Json crusade(int step, int isReward, engine::Json lordHp = engine::Json::array())
{
    engine::Json enemy = engine::Json::array();
    for (const char* lord : {"T0601", "T0701", "T0801", "T0901", "T1001"})
        enemy.push_back({{"lord_no", lord}, {"lord_equip", engine::Json::array()}});
    return {{"step", step},         {"enemy_formation", enemy}, {"pvp_atk", 1001}, {"coe", 1.5},
            {"lord_hp", lordHp},    {"is_reward", isReward},   {"enemy_dis_name", "Stage rival"}};
}

// One formation entry. The id is made from the position, so position 2 is "L2", the name under
// which a test carries hit points over or raises the corps. corps_level starts at 5, which leaves
// room for a raise.
engine::Json lordRecord(int pos, const std::string& no)
{
    return {{"lord_id", "L" + std::to_string(pos)}, {"lord_no", no}, {"lord_lvl", 10}, {"pos", pos},
            {"corps_level", 5}, {"corps_soldier_count", 10}};
}

// A null panel or a missing label comes back as a text naming the outlet, so a comparison fails
// with a readable message instead of dereferencing null.
std::string text(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr;
    return label ? label->getString() : "<no label " + outlet + ">";
}

// A null panel or an unknown outlet counts as hidden. Only a true result therefore proves that the
// outlet exists.
bool shown(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto node = ccb ? ccb->outlet(outlet) : nullptr;
    return node && node->isVisible();
}

// Each test puts the server's reply into `answers` under the request's name before the action that
// sends that request, then reads what went out through sentTo.
class ExpeditionTest : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        engine::Json formation = engine::Json::array();
        int pos = 0;
        // pos is raised before use, so the lords get positions 1 to 5 and ids L1 to L5. Tests
        // index the team from 0, which makes team[1] the lord L2 and team[4] the lord L5.
        for (const char* lord : {"T0101", "T0201", "T0301", "T0401", "T0501"})
            formation.push_back(lordRecord(++pos, lord));
        PlayerData::initLords({{"self_pvp_user_data", {{"formation", formation}}}});
        ASSERT_EQ(PlayerData::getMainLordTeam().size(), 5u);
    }
    // The map, the battle and the panels live in static members that outlast the fixture object,
    // so each is reset here or the next test would start with this one's screens.
    void TearDown() override
    {
        PvpLegionManagerUI::reset();
        ExpeditionMapUI::reset();
        PVPControl::reset();
        PVPData::reset();
        PVPGameUI::reset();
        PVPLoading::reset();
        HubFixture::TearDown();
    }
    // The map as the result panel opens it: its scene through the loading, then the fetch.
    void openMap(const engine::Json& answer)
    {
        // The reply has to be in place before the loading starts, because show() fetches it. A
        // failed assertion below returns from this helper only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        answers["get_crusade"] = linktest::signedAnswer(answer);
        LoadingScene::start(ExpeditionMapUI::create(), [] { ExpeditionMapUI::show(); });
        ASSERT_TRUE(runUntil([] { return ExpeditionMapUI::mUI && running() == ExpeditionMapUI::mInstance; }));
    }
    // Looks the button up by node name in the map's tree, not by outlet, and hands the event
    // straight to the control. The map must be open, since mUI is dereferenced unchecked.
    static void pressNamed(const std::string& name)
    {
        auto button = std::dynamic_pointer_cast<engine::ControlButton>(engine::findNodeByName(ExpeditionMapUI::mUI->node(), name));
        ASSERT_TRUE(button) << name;
        button->sendEvents(engine::ControlEvent::TouchUpInside);
    }
    // Stages come in two kinds. Every third one (3, 6, 9, 12) is a picture whose button is found
    // by name and is pressed without asking whether the stage is open. The others have a layout of
    // their own, whose ButtonAble must be visible: at step 5, stage 12 can be pressed here but
    // stage 11 fails the assertion.
    static void pressStage(int n)
    {
        if (ExpeditionMapUI::pictureOf(n)) {
            pressNamed("onClickButton" + std::to_string(n));
            return;
        }
        auto button = ExpeditionMapUI::stageButton(n);
        ASSERT_TRUE(button) << n;
        auto able = button->outlet<engine::ControlButton>("ButtonAble");
        ASSERT_TRUE(able && able->isVisible()) << "stage " << n << " is not open";
        able->sendEvents(engine::ControlEvent::TouchUpInside);
    }
    // The chest's place is a separate outlet from the stage's own: "Level4B" for the chest,
    // "Level4" for the button or picture.
    static engine::NodePtr chestHolder(int n) { return ExpeditionMapUI::mUI->outlet("Level" + std::to_string(n) + "B"); }
    // False both when no panel has been built and when one exists but is not visible on the stage.
    bool panelShown() const
    {
        auto panel = ExpeditionInfoUI::layout();
        return panel && panel->node()->isVisibleOnStage();
    }
};

}  // namespace

// The shade is 100 minus the kept percentage rounded up, held between 0 and 100. For 1 of 2000 the
// kept share is 0.05 %, which rounds up to 1 and leaves a shade of 99.
TEST(ExpeditionShade, IsWhatTheArmyLostWithTheKeptShareRoundedUp)
{
    struct Case {
        double hp, max;
        int shade;
    };
    // The last two rows have a maximum of 0, where no share can be computed: no hit points then
    // means a full shade, and any positive amount means none.
    const Case cases[] = {
        {2000, 2000, 0},   // whole: no shade
        {0, 2000, 100},    // fallen: all of it
        {20, 2000, 99},    // 1 % kept
        {1999, 2000, 0},   // 99.95 % kept rounds up to whole
        {1, 2000, 99},     // a hit point kept still shows
        {-50, 2000, 100},  // a negative carried value is a full shade, not more
        {3000, 2000, 0},   // more than whole is no shade, not less
        {0, 0, 100},
        {10, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpeditionInfoUI::shadeOf(c.hp, c.max), c.shade) << c.hp << " of " << c.max;
}

TEST_F(ExpeditionTest, TheStepOpensTheStagesUpToItAndPutsTheChestOnTheLastWonStage)
{
    // Step 5 means stages 1 to 4 are won and 5 is next, so five stages are open and the chest
    // belongs on stage 4.
    ASSERT_NO_FATAL_FAILURE(openMap(crusade(5, 0)));
    EXPECT_EQ(ExpeditionMapUI::Unlocked, 5);
    EXPECT_FALSE(ExpeditionMapUI::isComplete());
    EXPECT_EQ(ExpeditionMapUI::EnemyPower, 1502) << "1001 x 1.5 rounded up";
    for (int n = 1; n <= ExpeditionMapUI::kStages; ++n) {
        auto holder = ExpeditionMapUI::mUI->outlet("Level" + std::to_string(n));
        ASSERT_TRUE(holder) << n;
        // Exactly one child, for pictures and buttons alike: a stage drawn twice would show here
        // as 2.
        ASSERT_EQ(holder->getChildren().size(), 1u) << n;
        if (n % 3 == 0) {
            EXPECT_FALSE(ExpeditionMapUI::stageButton(n)) << n << " is a picture";
            continue;
        }
        auto button = ExpeditionMapUI::stageButton(n);
        ASSERT_TRUE(button) << n;
        // Stage numbers are written with two digits, so 5 reads "05" and 12 stays "12".
        const std::string digits = (n < 10 ? "0" : "") + std::to_string(n);
        EXPECT_EQ(text(button, "NumberGray"), digits);
        EXPECT_EQ(text(button, "NumberRed"), digits);
        // The gray number is visible on open stages too. What marks a stage as open is NumberRed
        // and ButtonAble.
        EXPECT_TRUE(shown(button, "NumberGray")) << n;
        EXPECT_EQ(shown(button, "NumberRed"), n <= 5) << n;
        EXPECT_EQ(shown(button, "ButtonAble"), n <= 5) << n;
        EXPECT_FALSE(shown(button, "StarNode")) << n;
    }
    auto chest = ExpeditionMapUI::chest();
    ASSERT_TRUE(chest);
    EXPECT_EQ(chest->getParent(), chestHolder(4).get());
    // Gold and life are not part of the crusade reply; they come from the player data the fixture
    // set up.
    EXPECT_EQ(text(ExpeditionMapUI::mUI, "NumGold"), "12600");
    EXPECT_EQ(text(ExpeditionMapUI::mUI, "NumberLifeBar"), "86/100");

    // Stage 12, ahead of the current one, opens the current stage's panel.
    pressStage(12);
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(ExpeditionTest, AFinishedExpeditionPutsTheChestOnTwelveAndEveryStageOnlySaysSo)
{
    // With -1 the chest goes on stage 12 itself, not on the stage before the current one, because
    // the last stage is won too.
    ASSERT_NO_FATAL_FAILURE(openMap(crusade(-1, 0)));
    EXPECT_TRUE(ExpeditionMapUI::isComplete());
    EXPECT_EQ(ExpeditionMapUI::Unlocked, 12);
    ASSERT_TRUE(ExpeditionMapUI::chest());
    EXPECT_EQ(ExpeditionMapUI::chest()->getParent(), chestHolder(12).get());
    const std::string clear = Global::getMessage("HintExpeditionClear");
    // Compared with its own key first: if a missing row gave the key back, the dialog checks below
    // would still match and prove nothing.
    EXPECT_NE(clear, "HintExpeditionClear") << "the message has its row";
    Config::LanguageID = "EN";
    EXPECT_NE(Global::getMessage("HintExpeditionClear"), "") << "and an English text";
    // The language is shared state, so it is put back before the dialogs are compared with the
    // text read above.
    Config::LanguageID = "CN";
    for (int n = 1; n <= ExpeditionMapUI::kStages; ++n) {
        pressStage(n);
        // The dialogs are left standing, so after n presses there must be n of them: each stage
        // added exactly one.
        ASSERT_EQ(dialogTexts().size(), static_cast<size_t>(n)) << n;
        EXPECT_EQ(dialogTexts().back(), clear) << n;
        EXPECT_FALSE(panelShown()) << n;
    }
    EXPECT_TRUE(sentTo("start_crusade").empty());
}

TEST_F(ExpeditionTest, AStepOutsideTheStagesShowsTwelveStillToFight)
{
    // Only -1 means finished. Any other step outside 1 to 12, whether too high or negative, falls
    // back to stage 12 as the one still to fight.
    for (int step : {13, 99, -2}) {
        ASSERT_NO_FATAL_FAILURE(openMap(crusade(step, 1)));
        EXPECT_EQ(ExpeditionMapUI::Unlocked, 12) << step;
        EXPECT_FALSE(ExpeditionMapUI::isComplete()) << step;
        EXPECT_FALSE(ExpeditionMapUI::chest()) << "no chest waits";
        for (int n = 1; n <= ExpeditionMapUI::kStages; ++n)
            pressNamed("onClickItem" + std::to_string(n));
        // Stage 11 is a plain button, so this press also shows that it is open under the fallback
        // to 12.
        pressStage(11);
        EXPECT_TRUE(panelShown()) << step;
        // Closed so that the next round's panelShown() speaks for a newly opened panel and not for
        // this one.
        ExpeditionInfoUI::onClickCancel();
    }
    EXPECT_TRUE(sentTo("get_crusade_reward").empty());
}

TEST_F(ExpeditionTest, TheFirstStagesChestHasNoHolderAndStaysOffTheMap)
{
    // The chest belongs one stage before the current one, which for step 1 would be stage 0. The
    // chest is still created, but it has no parent, and no holder button may claim it.
    ASSERT_NO_FATAL_FAILURE(openMap(crusade(1, 0)));
    ASSERT_TRUE(ExpeditionMapUI::chest());
    EXPECT_FALSE(ExpeditionMapUI::chest()->getParent());
    for (int n = 1; n <= ExpeditionMapUI::kStages; ++n)
        pressNamed("onClickItem" + std::to_string(n));
    EXPECT_TRUE(sentTo("get_crusade_reward").empty());
}

TEST_F(ExpeditionTest, OnlyTheChestsOwnButtonClaimsItOnceAndThePopupShowsThreeDrops)
{
    ASSERT_NO_FATAL_FAILURE(openMap(crusade(5, 0)));
    answers["get_crusade_reward"] = linktest::failedAnswer("HintNotReward");
    // The empty holders, twelve among them, claim nothing.
    for (int n : {1, 3, 5, 11, 12})
        pressNamed("onClickItem" + std::to_string(n));
    EXPECT_TRUE(sentTo("get_crusade_reward").empty());

    // A refused claim says why; the chest stays and can be claimed again.
    pressNamed("onClickItem4");
    ASSERT_TRUE(runUntil([this] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintNotReward"));
    ASSERT_EQ(sentTo("get_crusade_reward").size(), 1u);
    // The claim names the stage the chest stands on, 4, not the current stage 5.
    EXPECT_EQ(sentTo("get_crusade_reward").back().field("Id"), "4");
    EXPECT_EQ(ExpeditionMapUI::chest()->getParent(), chestHolder(4).get());
    pressDialog();

    // Five drops are sent for the three slots Drop2 to Drop4, so the popup has to leave some out;
    // each slot must still hold exactly one picture.
    engine::Json drops = engine::Json::array();
    for (const auto& [id, count] : std::vector<std::pair<std::string, int>>{
             {"gold", 8000}, {"Diamonds", 5}, {"DJ013", 2}, {"DJ014", 1}, {"DJ015", 1}})
        drops.push_back({{"drop_id", id}, {"count", count}});
    answers["get_crusade_reward"] = linktest::signedAnswer({{"drop_list", drops}});
    pressNamed("onClickItem4");
    ASSERT_TRUE(runUntil([] { return ExpeditionMapUI::rewardPopup() != nullptr; }));
    // Two in total: the refused claim and this one.
    EXPECT_EQ(sentTo("get_crusade_reward").size(), 2u);
    EXPECT_TRUE(std::any_of(audio->calls().begin(), audio->calls().end(),
                            [](const engine::AudioCall& c) { return c.what == "playEffect" && c.path == "music/openchest.mp3"; }));
    auto popup = ExpeditionMapUI::rewardPopup();
    EXPECT_TRUE(popup->node()->isVisibleOnStage());
    EXPECT_TRUE(ExpeditionMapUI::mMaskLayer->isVisible());
    EXPECT_EQ(text(popup, "MessageContents"), Global::getMessage("HintCrusadeReward"));
    EXPECT_EQ(text(popup, "YesCaption"), Global::getMessage("HintUiExpedition_6"));
    for (const char* slot : {"Drop2", "Drop3", "Drop4"})
        EXPECT_EQ(popup->outlet(slot)->getChildren().size(), 1u) << slot;

    // A second press while the popup stands asks nothing.
    pressNamed("onClickItem4");
    ASSERT_TRUE(popup->outlet<engine::ControlButton>("MessageYes"));
    popup->outlet<engine::ControlButton>("MessageYes")->sendEvents(engine::ControlEvent::TouchUpInside);
    EXPECT_FALSE(ExpeditionMapUI::rewardPopup());
    EXPECT_FALSE(ExpeditionMapUI::mMaskLayer->isVisible());
    // The chest fades after the popup closes, so time has to pass before it is gone from both the
    // map and its holder.
    tick(0.6f);
    EXPECT_FALSE(ExpeditionMapUI::chest()) << "faded out and forgotten";
    EXPECT_TRUE(chestHolder(4)->getChildren().empty());
    pressNamed("onClickItem4");
    tick(0.2f);
    // Still two after a short wait, which covers both the press under the open popup and the press
    // after the chest was gone.
    EXPECT_EQ(sentTo("get_crusade_reward").size(), 2u);
}

TEST_F(ExpeditionTest, ThePanelShadesEachCarriedLordAndStartsTheCurrentStageWhicheverWasClicked)
{
    const auto& team = PlayerData::getMainLordTeam();
    const double full = team[1]->getGroupMaxHitPoint();
    // Ensures that the hundredth carried by L2 below is more than one hit point.
    ASSERT_GT(full, 100);
    // L1 is left out on purpose, and L5 is carried at full strength. The two differ: a lord
    // without an entry gets no shade bar at all, while an unhurt one with an entry gets a bar at
    // 0.
    const engine::Json carried = engine::Json::array({{{"lord_id", "L2"}, {"hp", full / 100}},
                                                      {{"lord_id", "L3"}, {"hp", 0}},
                                                      {{"lord_id", "L4"}, {"hp", -40}},
                                                      {{"lord_id", "L5"}, {"hp", team[4]->getGroupMaxHitPoint()}}});
    ASSERT_NO_FATAL_FAILURE(openMap(crusade(3, 1, carried)));
    pressStage(1);
    ASSERT_TRUE(panelShown());
    EXPECT_FALSE(ExpeditionInfoUI::shade(1)) << "a lord without an entry is unhurt";
    const std::pair<int, float> shades[] = {{2, 99.f}, {3, 100.f}, {4, 100.f}, {5, 0.f}};
    for (const auto& [n, percent] : shades) {
        auto bar = ExpeditionInfoUI::shade(n);
        ASSERT_TRUE(bar) << n;
        EXPECT_FLOAT_EQ(bar->getPercentage(), percent) << n;
        EXPECT_EQ(bar->getParent(), ExpeditionInfoUI::layout()->outlet("TowerNode" + std::to_string(n)).get());
    }
    double power = 0;
    for (const auto& lord : team)
        power += lord->getBattlePower();
    auto panel = ExpeditionInfoUI::layout();
    // The player's power is the sum over the team with its fraction cut off, unlike the enemy's,
    // which is rounded up.
    EXPECT_EQ(text(panel, "wofangzhandouli"), std::to_string(static_cast<long long>(power)));
    EXPECT_EQ(text(panel, "difangzhandouli"), "1502");
    for (int n = 1; n <= 5; ++n) {
        // A lord's node holds the picture plus the shade, so two children, except for L1, which
        // has no shade. Enemies never have one here.
        EXPECT_EQ(panel->outlet("TowerNode" + std::to_string(n))->getChildren().size(), n == 1 ? 1u : 2u) << n;
        EXPECT_EQ(panel->outlet("ETowerNode" + std::to_string(n))->getChildren().size(), 1u) << n;
    }

    // A refused start says why and leaves the panel; the request names the current stage, not
    // the one clicked.
    answers["start_crusade"] = linktest::failedAnswer("HintNotReward");
    ExpeditionInfoUI::onClickCancel();
    EXPECT_FALSE(ExpeditionMapUI::mMaskLayer->isVisible());
    // Stage 6 lies ahead of the current stage 3. It is a picture, so it can be pressed anyway.
    pressStage(6);
    ASSERT_TRUE(panelShown());
    press(panel->outlet("StartButton"));
    ASSERT_TRUE(runUntil([this] { return !dialogs().empty(); }));
    ASSERT_EQ(sentTo("start_crusade").size(), 1u);
    EXPECT_EQ(sentTo("start_crusade").back().field("Id"), "3");
    EXPECT_TRUE(panelShown());
}

TEST_F(ExpeditionTest, TheLegionDetourRedrawsOnlyThePlayersSide)
{
    ASSERT_NO_FATAL_FAILURE(openMap(crusade(2, 1)));
    engine::NodePtr parent;
    std::function<void()> close;
    // Takes the place of the real legion screen: it keeps the parent node and the close callback,
    // so the test decides when the detour ends.
    ExpeditionInfoUI::links.openLegion = [&](const engine::NodePtr& on, std::function<void()> closed) {
        parent = on;
        close = std::move(closed);
    };
    pressStage(2);
    auto panel = ExpeditionInfoUI::layout();
    const std::string before = text(panel, "wofangzhandouli");
    // Kept to compare by identity later: a rebuilt enemy side would hold a different node even if
    // it looked the same.
    auto enemyPicture = panel->outlet("ETowerNode1")->getChildren().front();
    press(panel->outlet("LegionButton"));
    ASSERT_TRUE(close);
    EXPECT_EQ(parent, ExpeditionMapUI::mMaskLayer);
    // Raises L1's corps from 5 to 40 while the detour is open. The panel can only show it by
    // recomputing the power when close() runs.
    PlayerData::updateLordStatus({{"L1", 40}});
    close();
    EXPECT_NE(text(panel, "wofangzhandouli"), before) << "the raised corps counts";
    EXPECT_EQ(panel->outlet("ETowerNode1")->getChildren().front(), enemyPicture);
}

TEST_F(ExpeditionTest, TheLegionButtonOpensTheUpgradeScreenOnTheMapsMaskAndItsCloseComesBack)
{
    ASSERT_NO_FATAL_FAILURE(openMap(crusade(2, 1)));
    ASSERT_TRUE(ExpeditionInfoUI::links.openLegion) << "set by the start-up";
    pressStage(2);
    press(ExpeditionInfoUI::layout()->outlet("LegionButton"));
    auto legion = PvpLegionManagerUI::getPanel();
    ASSERT_TRUE(legion);
    EXPECT_EQ(legion->getParent(), ExpeditionMapUI::mMaskLayer.get());
    PvpLegionManagerUI::onClickCancel();
    EXPECT_FALSE(PvpLegionManagerUI::getPanel());
    EXPECT_TRUE(panelShown());
    // Closing the legion screen must leave the mask up, because the stage panel beneath still
    // needs it.
    EXPECT_TRUE(ExpeditionMapUI::mMaskLayer->isVisible());
}

TEST_F(ExpeditionTest, AStartedStageIsReportedForTheStageTheServerExpects)
{
    ASSERT_NO_FATAL_FAILURE(openMap(crusade(7, 1)));
    bool started = false;
    ExpeditionInfoUI::links.battleStarted = [&started] { started = true; };
    answers["start_crusade"] = linktest::signedAnswer(
        {{"self", pvptest::mixed()}, {"enemy", pvptest::fiveOf("T0601")}, {"coe", 1.2}, {"seed", 77}});
    // Stage 2 is clicked while the server expects 7; both the start and the later report must name
    // 7.
    pressStage(2);
    press(ExpeditionInfoUI::layout()->outlet("StartButton"));
    ASSERT_TRUE(runUntil([] { return PVPControl::scene != nullptr; }));
    EXPECT_TRUE(started);
    EXPECT_EQ(PVPData::getMode(), PVPData::Expedition);
    EXPECT_EQ(PVPData::seed, 77u);
    EXPECT_EQ(sentTo("start_crusade").back().field("Id"), "7");

    answers["end_crusade"] = linktest::signedAnswer(engine::Json::object());
    // The result is set by hand and sent directly, so the report can be checked without playing
    // the fight.
    PVPData::setWinFlag(true);
    PVPData::sendMsg();
    ASSERT_TRUE(runUntil([this] { return !sentTo("end_crusade").empty(); }));
    const auto report = sentTo("end_crusade").back();
    EXPECT_EQ(report.field("Id"), "7");
    // The result field is itself JSON text inside the request, so it needs a second parse. The
    // default of -1 keeps a missing "win" from passing as any real value.
    const auto result = engine::Json::parse(report.field("result"));
    EXPECT_EQ(result.value("win", -1), 1);
    EXPECT_TRUE(result["self_hp"].is_object() && result["enemy_hp"].is_object());
}

TEST_F(ExpeditionTest, TheExpeditionResultLeadsBackToTheMapFetchedAnew)
{
    GameLinks::installArena();
    // The battle data is made directly in expedition mode, without a start request or an opened
    // map, so the single get_crusade counted below can only come from leaving the result panel.
    ASSERT_TRUE(PVPData::create(pvptest::mixed(), pvptest::fiveOf("T0601"), PVPData::Expedition, 1, 3));
    answers["get_crusade"] = linktest::signedAnswer(crusade(4, 0));
    PVPGameUI::showExpResultWin();
    ASSERT_TRUE(PVPGameUI::mResult);
    press(PVPGameUI::mResult->outlet("ClickCancel"));
    ASSERT_TRUE(runUntil([] { return ExpeditionMapUI::mUI && running() == ExpeditionMapUI::mInstance; }));
    EXPECT_EQ(sentTo("get_crusade").size(), 1u);
    EXPECT_EQ(ExpeditionMapUI::Unlocked, 4);
}

TEST_F(ExpeditionTest, ARefusedFetchLeadsBackToTheMainSceneWithItsText)
{
    answers["get_crusade"] = linktest::failedAnswer("HintRequestDataError");
    MainUI::firstOpenGame = false;
    // Started by hand because openMap() waits for the map, which a refused fetch never shows.
    LoadingScene::start(ExpeditionMapUI::create(), [] { ExpeditionMapUI::show(); });
    // Waits for the main scene to be the running one and for the dialog, since the text is read
    // right after.
    ASSERT_TRUE(runUntil([this] { return MainUI::mInstance && running() == MainUI::mInstance && !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintRequestDataError"));
    EXPECT_FALSE(ExpeditionMapUI::mUI);
}
