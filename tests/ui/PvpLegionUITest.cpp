// The legion screens against a recording game server: the held upgrade press raises a level every
// tenth of a second and sends one report of the run, a report still waiting goes out for the lord
// raised when the player leaves that lord, a refused report gives the level and the gold back, and
// the team screen saves the legion only when it differs from the one last saved.
#include "GamePaths.hpp"
#include "account/TowerCollection.hpp"
#include "core/GlobalText.hpp"
#include "engine/Armature.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "ui/MainUI.hpp"
#include "ui/PvpLegionManagerUI.hpp"
#include "ui/PvpLegionUI.hpp"
#include "ui/PvpMainUIState.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

// Seven levels below the heroes' level, so the held and tapped presses below have room to rise
// before the cap stops them.
constexpr int kCorpsLevel = 3;
// Also the cap for the corps: a lord whose corps level equals this can rise no further.
constexpr int kHeroLevel = 10;
// One frame at 60 per second. The timing checks use it as their tolerance, since a moment can only
// be noted at the end of a frame.
constexpr float kFrame = 1.f / 60.f;

// Both legion screens and PlayerData keep their state in statics, so the fixture fills that state
// before a test and clears it afterwards. Seven lords are given: five fill the legion and two stay
// outside for the team screen's grid.
class PvpLegionTest : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        hubtest::HubFixture::SetUp();
        // An entry for these stages keeps the guided flow out of the ordinary tests. The guided
        // test erases the 1010 entry again to bring that flow back.
        for (int step : {1010, 1011, 1012})
            GuildHelper::mStages["Tollgate" + std::to_string(step)] = 1;
        // The lords are in place before the hub is entered, each corps at level 3 under a hero of
        // level 10.
        giveLords(7, {kCorpsLevel, kCorpsLevel, kCorpsLevel, kCorpsLevel, kCorpsLevel, kCorpsLevel, kCorpsLevel});
        ASSERT_NO_FATAL_FAILURE(enterHub());
    }
    void TearDown() override
    {
        // The chosen slot outlives the panel, so without this a test that ended on slot 4 would
        // make the next one open there, while the tests expect slot 1 at first.
        PvpLegionManagerUI::reset();
        PvpLegionUI::reset();
        PlayerData::resetArena();
        hubtest::HubFixture::TearDown();
    }
    // Pads to two digits and adds "01": 3 gives "T0301" and 12 gives "T1201".
    static std::string lordNo(int n) { return std::string("T") + (n < 10 ? "0" : "") + std::to_string(n) + "01"; }
    static engine::Json lordRecord(int n, int corps, int pos)
    {
        // The id is text here but a number in the hero list, and both come from 700 + n. Upgrade
        // reports are keyed by the text form, so lord 3 appears in them as "703".
        return {{"lord_id", std::to_string(700 + n)}, {"lord_no", lordNo(n)}, {"lord_lvl", kHeroLevel},
                {"pos", pos}, {"corps_level", corps}, {"corps_soldier_count", 3}};
    }
    // `levels.size()` heroes at kHeroLevel (server ids 701..) with their lords at those corps levels,
    // the first five the legion.
    static void giveLords(int count, const std::vector<int>& levels)
    {
        // `count` decides how many lords are made, and `levels` must hold at least that many
        // entries because the index into it is not checked. With 7 lords, all seven enter the hero
        // and lord lists, but only 1 to 5 enter the selection and the formation.
        engine::Json heroes = {{"hero", engine::Json::array()}, {"select", engine::Json::array()}};
        engine::Json all = engine::Json::array(), formation = engine::Json::array();
        for (int n = 1; n <= count; ++n) {
            heroes["hero"].push_back({{"id", 700 + n}, {"no", lordNo(n)}, {"lvl", kHeroLevel}, {"equipment", engine::Json::array()}});
            if (n <= 5)
                heroes["select"].push_back({{"pos", n}, {"id", 700 + n}});
            // Lords 6 and 7 carry positions 6 and 7 although the legion has five slots; membership
            // comes from the formation list below.
            all.push_back(lordRecord(n, levels[static_cast<size_t>(n - 1)], n));
            if (n <= 5)
                formation.push_back(lordRecord(n, levels[static_cast<size_t>(n - 1)], n));
        }
        PlayerData::initTower(heroes);
        PlayerData::initLords({{"self_pvp_mgr_user_data", all}, {"self_pvp_user_data", {{"formation", formation}}}});
    }
    // The cost of leaving `level`, so going from 3 to 5 costs price(3) + price(4). The level must
    // exist in the table, as the result of the lookup is used unchecked.
    static long long price(int level) { return static_cast<long long>(Global::CorpsExp.find(level)->LevelExp); }
    void openUpgrade()
    {
        MainUI::showUI(PvpLegionManagerUI::panel());
        // The panel exists before it has finished opening; a scale of exactly 1 marks the end of
        // that. A failed assertion leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(runUntil([] { return PvpLegionManagerUI::getPanel() && PvpLegionManagerUI::getPanel()->getScaleX() == 1.f; }));
    }
    static std::shared_ptr<engine::ControlButton> upgradeButton()
    {
        // Needs the panel's layout, so it is called after openUpgrade.
        return PvpLegionManagerUI::layout()->outlet<engine::ControlButton>("UpgradeButton");
    }
    static std::string text(const CCBNodePtr& ccb, const std::string& outlet)
    {
        auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr;
        return label ? label->getString() : "<none>";
    }
    static bool shown(const CCBNodePtr& ccb, const std::string& outlet)
    {
        auto node = ccb ? ccb->outlet(outlet) : nullptr;
        // A missing layout or outlet gives false, the same answer as a hidden node.
        return node && node->isVisible();
    }
    // The corps_data of each "upgrade_corps" the server got.
    std::vector<engine::Json> reports() const
    {
        std::vector<engine::Json> out;
        // The field is JSON carried as text. Parsing it lets the tests compare values rather than
        // spelling, and the order of sending is kept, so reports()[0] is the first one.
        for (const auto& r : sentTo("upgrade_corps"))
            out.push_back(engine::Json::parse(r.field("corps_data")));
        return out;
    }
    // Frames of 1/60 s until `seconds` have passed, noting the game time of each change of the shown
    // level and when the report left.
    struct Run {
        // Holds one entry per frame in which the level changed, whatever the size of the change.
        std::vector<float> levelTimes;
        // Stays empty when no report left during the watch, and keeps only the first one that did.
        std::optional<float> reportTime;
    };
    Run watch(float seconds, float start = 0.f, Run run = {})
    {
        // The starting level is read on entry, so a level raised by the touch just before the call
        // is not counted among the changes.
        int level = PvpLegionManagerUI::shownLevel();
        bool pending = PvpLegionManagerUI::reportPending();
        float t = start;
        // The added half rounds to the nearest frame: 0.3 s means 18 frames, and a float product
        // just under 18 would otherwise be cut to 17.
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) {
            engine::Director::getInstance().tick(kFrame);
            t += kFrame;
            if (PvpLegionManagerUI::shownLevel() != level)
                run.levelTimes.push_back(t);
            level = PvpLegionManagerUI::shownLevel();
            // A report counts as sent when the pending flag falls from one frame to the next, so
            // one that was queued and sent inside a single tick would not be noted.
            if (pending && !PvpLegionManagerUI::reportPending() && !run.reportTime)
                run.reportTime = t;
            pending = PvpLegionManagerUI::reportPending();
        }
        return run;
    }
};

TEST_F(PvpLegionTest, HeldWithGoldForThreeLevelsRaisesThreeTimesATenthApartAndReportsLPlusThreeAtOnce)
{
    // Exactly the cost of 3 to 4, 4 to 5 and 5 to 6. The touch pays for the first, the steps at
    // 0.1 s and 0.2 s for the others, and the step at 0.3 s finds no gold.
    PlayerData::mGold = price(kCorpsLevel) + price(kCorpsLevel + 1) + price(kCorpsLevel + 2);
    // Cleared here so that its turning true later shows that the answer has been handled, not
    // merely that the request went out.
    PvpMainUI::mUpdateFlag = false;
    answers["upgrade_corps"] = linktest::signedAnswer({{"upgrade_corps", {{"701", kCorpsLevel + 3}}}});
    ASSERT_NO_FATAL_FAILURE(openUpgrade());
    ASSERT_EQ(PvpLegionManagerUI::selectedSlot(), 1);
    // Read before the touch, because a raise changes the total at once without waiting for the
    // server.
    const long long powerBefore = PvpLegionManagerUI::totalPower();

    upgradeButton()->sendEvents(engine::ControlEvent::TouchDown);
    EXPECT_EQ(PvpLegionManagerUI::shownLevel(), kCorpsLevel + 1) << "the first level comes with the touch";
    const Run run = watch(1.f);
    ASSERT_EQ(run.levelTimes.size(), 2u) << "two more steps while held, then the gold stops the run";
    // Time runs from the touch, which was sent just before the watch began. The small extra term
    // covers the rounding gathered by adding up frame times.
    EXPECT_NEAR(run.levelTimes[0], 0.1f, kFrame + 1e-4f);
    EXPECT_NEAR(run.levelTimes[1], 0.2f, kFrame + 1e-4f);
    ASSERT_TRUE(run.reportTime);
    EXPECT_NEAR(*run.reportTime, 0.3f, kFrame + 1e-4f) << "the refused fourth step reports at once, not half a second later";
    EXPECT_EQ(dialogTexts(), (std::vector<std::string>{Global::getMessage("HintInsufficientGold_2")}));
    EXPECT_EQ(PlayerData::mGold, 0);
    // The lord in slot 1 gained three levels; the cast drops the fraction of the gain per level
    // before it is multiplied.
    EXPECT_EQ(PvpLegionManagerUI::totalPower(), powerBefore + 3 * static_cast<long long>(PlayerData::getMainLordTeam()[0]->getCPPerLevel()));

    // The run has already reported, so the lift must not send a second report. The 0.6 s below
    // outlasts the half second a waiting report would take.
    upgradeButton()->sendEvents(engine::ControlEvent::TouchUpInside);
    ASSERT_TRUE(runUntil([this] { return !reports().empty() && PvpMainUI::mUpdateFlag; }));
    tick(0.6f);
    // One report for the whole run, carrying the level reached (6) and not the three levels
    // gained.
    EXPECT_EQ(reports(), (std::vector<engine::Json>{{{"701", kCorpsLevel + 3}}}));
    EXPECT_EQ(PlayerData::getMainLordTeam()[0]->getCorpsLevel(), kCorpsLevel + 3) << "the answer's level is the model's";
    EXPECT_EQ(text(PvpLegionManagerUI::slotTab(1), "lv1"), "Lv" + std::to_string(kCorpsLevel + 3));
}

TEST_F(PvpLegionTest, TwoTapsThreeTenthsApartSendOneReportOfLPlusTwoHalfASecondAfterTheSecond)
{
    // Far more than two levels cost, so gold cannot end the run early.
    PlayerData::mGold = 100000;
    ASSERT_NO_FATAL_FAILURE(openUpgrade());
    // Down and up without a frame between them: the touch itself raises one level, and the lift
    // comes before the first repeat at 0.1 s.
    auto tap = [] {
        upgradeButton()->sendEvents(engine::ControlEvent::TouchDown);
        upgradeButton()->sendEvents(engine::ControlEvent::TouchUpInside);
    };
    tap();
    Run run = watch(0.3f);
    EXPECT_TRUE(run.levelTimes.empty()) << "a lifted press takes no further step";
    EXPECT_FALSE(run.reportTime) << "the first tap's report waits";
    tap();
    EXPECT_EQ(PvpLegionManagerUI::shownLevel(), kCorpsLevel + 2);
    // This watch counts from the second tap. Had that tap not restarted the wait, the first tap's
    // report would have left at about 0.2 s on this count instead of 0.5 s.
    run = watch(1.f);
    ASSERT_TRUE(run.reportTime);
    EXPECT_NEAR(*run.reportTime, 0.5f, kFrame + 1e-4f);
    ASSERT_TRUE(runUntil([this] { return !reports().empty(); }));
    // Gives a stray second report time to arrive before the count is checked.
    tick(0.3f);
    EXPECT_EQ(reports(), (std::vector<engine::Json>{{{"701", kCorpsLevel + 2}}}));
    EXPECT_EQ(PlayerData::mGold, 100000 - price(kCorpsLevel) - price(kCorpsLevel + 1));
}

TEST_F(PvpLegionTest, AReportStillWaitingGoesOutAtOnceForTheLordRaisedWhenAnotherSlotIsChosenOrThePanelCloses)
{
    PlayerData::mGold = 100000;
    ASSERT_NO_FATAL_FAILURE(openUpgrade());
    upgradeButton()->sendEvents(engine::ControlEvent::TouchDown);
    upgradeButton()->sendEvents(engine::ControlEvent::TouchUpInside);
    // Taken while slot 1 is still chosen, to be compared with the shape for slot 4.
    const auto radarOfTheFirst = PvpLegionManagerUI::radarVertices();
    // Well inside the half second, so the report is certain to be waiting when the slot changes.
    tick(0.1f);
    ASSERT_TRUE(PvpLegionManagerUI::reportPending());
    // Another slot within the half second: the first lord's level goes now, under its own id.
    PvpLegionManagerUI::onClickButton(4);
    EXPECT_FALSE(PvpLegionManagerUI::reportPending());
    EXPECT_EQ(PvpLegionManagerUI::shownLevel(), kCorpsLevel) << "slot 4's lord shows its own level";
    EXPECT_TRUE(shown(PvpLegionManagerUI::layout(), "jiantou4"));
    EXPECT_FALSE(shown(PvpLegionManagerUI::layout(), "jiantou1"));
    // Boils the six corners down to one number. Two different sums prove two different shapes, and
    // a sum above zero proves that the corners have not all collapsed onto the origin.
    auto spread = [](const std::array<engine::Vec2, 6>& points) {
        float sum = 0.f;
        for (const auto& p : points)
            sum += std::abs(p.x) + std::abs(p.y);
        return sum;
    };
    EXPECT_GT(spread(radarOfTheFirst), 0.f);
    EXPECT_NE(spread(PvpLegionManagerUI::radarVertices()), spread(radarOfTheFirst)) << "the radar follows the lord";
    // The pending flag drops as soon as the report is handed over; the recorded request may take
    // some frames more.
    ASSERT_TRUE(runUntil([this] { return reports().size() == 1; }));
    // Keyed by 701 although slot 4 is now the chosen one, so the id belongs to the lord that was
    // raised.
    EXPECT_EQ(reports()[0], (engine::Json{{"701", kCorpsLevel + 1}}));

    // Raised again, then the panel closed within the half second.
    upgradeButton()->sendEvents(engine::ControlEvent::TouchDown);
    upgradeButton()->sendEvents(engine::ControlEvent::TouchUpInside);
    tick(0.1f);
    PvpLegionManagerUI::onClickCancel();
    ASSERT_TRUE(runUntil([this] { return reports().size() == 2; }));
    // Slot 4 holds lord 704, whose level went from 3 to 4. Lord 701's earlier raise is not sent
    // again.
    EXPECT_EQ(reports()[1], (engine::Json{{"704", kCorpsLevel + 1}}));
    // Twice the usual wait, long enough for a timer left running after the close to show itself.
    tick(1.f);
    EXPECT_EQ(reports().size(), 2u) << "nothing more goes out once the screen has gone";
    EXPECT_EQ(PvpLegionManagerUI::selectedSlot(), 4) << "the chosen slot is kept for the next showing";
}

TEST_F(PvpLegionTest, ARefusedReportGivesTheLordItsLevelAndThePlayerItsGoldBack)
{
    PlayerData::mGold = 5000;
    answers["upgrade_corps"] = linktest::failedAnswer("Hintpvp05");
    ASSERT_NO_FATAL_FAILURE(openUpgrade());
    upgradeButton()->sendEvents(engine::ControlEvent::TouchDown);
    // Falls between the repeats at 0.1 s and 0.2 s, so the touch and one repeat raise the corps
    // from 3 to 5.
    tick(0.15f);
    upgradeButton()->sendEvents(engine::ControlEvent::TouchUpInside);
    EXPECT_EQ(PvpLegionManagerUI::shownLevel(), kCorpsLevel + 2);
    // The gold is taken as the levels rise, before the server has answered; this is the spending
    // that the refusal has to undo.
    EXPECT_EQ(PlayerData::mGold, 5000 - price(kCorpsLevel) - price(kCorpsLevel + 1));
    // The dialog is the visible sign that the refusal has arrived, so the restored values are read
    // only after it.
    ASSERT_TRUE(runUntil([this] { return !dialogTexts().empty(); }));
    EXPECT_EQ(dialogTexts(), (std::vector<std::string>{Global::getMessage("Hintpvp05")}));
    EXPECT_EQ(reports(), (std::vector<engine::Json>{{{"701", kCorpsLevel + 2}}}));
    // Both levels are paid back, not just the last one. The checks that follow cover the places
    // where the old values must return: the hub's gold label, the panel, the slot's tab and the
    // lord itself.
    EXPECT_EQ(PlayerData::mGold, 5000);
    EXPECT_EQ(text(MainUI::UI, "NumGold"), "5000");
    EXPECT_EQ(PvpLegionManagerUI::shownLevel(), kCorpsLevel);
    EXPECT_EQ(text(PvpLegionManagerUI::layout(), "level"), "Lv" + std::to_string(kCorpsLevel));
    EXPECT_EQ(text(PvpLegionManagerUI::slotTab(1), "lv1"), "Lv" + std::to_string(kCorpsLevel));
    EXPECT_EQ(PlayerData::getMainLordTeam()[0]->getCorpsLevel(), kCorpsLevel);
}

TEST_F(PvpLegionTest, ACorpsAtItsHerosLevelShowsTheCapAndAPressOnlyToasts)
{
    PlayerData::resetArena();
    // Only lord 1's corps stands at the hero's level of 10. The lords are replaced before the
    // panel opens, so it is built from these levels.
    giveLords(5, {kHeroLevel, kCorpsLevel, kCorpsLevel, kCorpsLevel, kCorpsLevel});
    PlayerData::mGold = 100000;
    ASSERT_NO_FATAL_FAILURE(openUpgrade());
    const auto ui = PvpLegionManagerUI::layout();
    EXPECT_TRUE(shown(ui, "UpgradeTitle2"));
    EXPECT_FALSE(shown(ui, "UpgradeTitle1"));
    EXPECT_FALSE(shown(ui, "GoldNode"));
    EXPECT_TRUE(upgradeButton()->isEnabled()) << "the press still reaches its toast";
    upgradeButton()->sendEvents(engine::ControlEvent::TouchDown);
    EXPECT_EQ(hubtest::toastText(), Global::getMessage("HintArmyTraining"));
    upgradeButton()->sendEvents(engine::ControlEvent::TouchUpInside);
    // Long enough for repeats and a delayed report to appear if the refused press had started
    // either.
    tick(1.f);
    EXPECT_EQ(PvpLegionManagerUI::shownLevel(), kHeroLevel);
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(PlayerData::mGold, 100000);
    // Gold short on the next lord: its own look, and a press asks to buy gold.
    PlayerData::mGold = price(kCorpsLevel) - 1;
    PvpLegionManagerUI::onClickButton(2);
    EXPECT_TRUE(shown(ui, "UpgradeGold2"));
    EXPECT_FALSE(shown(ui, "UpgradeGold1"));
    EXPECT_EQ(text(ui, "UpgradeGold2"), std::to_string(price(kCorpsLevel)));
    upgradeButton()->sendEvents(engine::ControlEvent::TouchDown);
    // The list holds the gold question alone, so the earlier toast did not open a dialog.
    EXPECT_EQ(dialogTexts(), (std::vector<std::string>{Global::getMessage("HintInsufficientGold_2")}));
    EXPECT_EQ(PvpLegionManagerUI::shownLevel(), kCorpsLevel);
}

TEST_F(PvpLegionTest, TheGuidedUpgradeChoosesTheAffordableLordAndRaisesOnceOnALiftWithItsReportAtOnce)
{
    // Takes back the entry made in SetUp; together with the stages cleared below it makes the
    // guide due, which the assertion on needGuildPvp confirms before the panel opens.
    GuildHelper::mStages.erase("Tollgate1010");
    TollgateData::init(hubtest::clearedUpTo(16));
    PlayerData::mGold = 100000;
    // The login's corps list: lord 701 stands at its hero's level, 703 can still rise.
    PlayerData::mPvpEnemyInfo = engine::Json::parse(R"([{"id":"701","no":"T0101","lvl":10},{"id":"703","no":"T0301","lvl":3}])");
    ASSERT_TRUE(GuildHelper::needGuildPvp(1010));
    ASSERT_NO_FATAL_FAILURE(openUpgrade());
    EXPECT_EQ(PvpLegionManagerUI::selectedSlot(), 3);
    upgradeButton()->sendEvents(engine::ControlEvent::TouchDown);
    // An ordinary press held this long would have gone up on the touch and again at 0.1 s and 0.2
    // s.
    tick(0.3f);
    EXPECT_EQ(PvpLegionManagerUI::shownLevel(), kCorpsLevel) << "the guided button waits for the lift";
    upgradeButton()->sendEvents(engine::ControlEvent::TouchUpInside);
    EXPECT_EQ(PvpLegionManagerUI::shownLevel(), kCorpsLevel + 1);
    EXPECT_FALSE(PvpLegionManagerUI::reportPending()) << "the guided level is reported at once";
    // The guided raise puts back the entry erased at the start of the test.
    EXPECT_TRUE(GuildHelper::mStages.count("Tollgate1010"));
    ASSERT_TRUE(runUntil([this] { return !reports().empty(); }));
    EXPECT_EQ(reports()[0], (engine::Json{{"703", kCorpsLevel + 1}}));
}

// The copy of the attributes nothing draws: from the shown values to one level's gain on, step by step.
TEST_F(PvpLegionTest, TheAttributeCopyMovesToValuePlusGainInTwentyStepsAFiftiethOfASecondApart)
{
    // Called before the panel is opened: the copy must stay at its six zeros.
    PvpLegionManagerUI::updateLegionParameter();
    EXPECT_EQ(PvpLegionManagerUI::legionParameter(), (std::array<double, 6>{})) << "nothing moves without the panel";
    ASSERT_NO_FATAL_FAILURE(openUpgrade());
    const auto lord = PlayerData::getMainLordTeam()[0];
    // Values copied out now, to serve as the fixed start and size of the move while the copy
    // changes.
    const auto from = lord->getProp();
    const auto gain = lord->getPropPerLevel();
    // Also guards the division by gain[4] further down.
    ASSERT_GT(gain[4], 0) << "hit points grow with the corps level";
    const std::string shownHp = text(PvpLegionManagerUI::layout(), "benshen5");

    PvpLegionManagerUI::updateLegionParameter();
    // The call sets the copy to the starting values and takes no step yet; steps come with later
    // frames.
    EXPECT_EQ(PvpLegionManagerUI::legionParameter(), from);
    // The share of the gain reached, in whole twentieths.
    auto steps = [&] { return (PvpLegionManagerUI::legionParameter()[4] - from[4]) / gain[4] * 20; };
    tick(0.1f);
    const double early = steps();
    // A whole number shows that the copy jumps from step to step and does not glide between them.
    EXPECT_NEAR(early, std::round(early), 1e-9);
    // Steps of 0.02 s make five in 0.1 s; the range from 3 to 6 allows for frames that do not line
    // up with the steps.
    EXPECT_GE(early, 3);
    EXPECT_LE(early, 6);
    // Twenty steps take 0.4 s, so by now the move is over and the copy must rest at its end
    // without overshooting.
    tick(1.f);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(PvpLegionManagerUI::legionParameter()[i], from[i] + gain[i]) << i;
    EXPECT_EQ(text(PvpLegionManagerUI::layout(), "benshen5"), shownHp) << "no label reads the copy";
    EXPECT_EQ(PvpLegionManagerUI::shownLevel(), kCorpsLevel);
}

// Soldiers come back one per interval since the record's stamp, within none and the army's most.
TEST(PvpLegionUI, SoldiersComeBackOnePerIntervalSinceTheirStampWithinNoneAndTheMost)
{
    // Count, most and stamp are taken as JSON values so that a case can give them as numbers or as
    // text.
    auto record = [](const std::string& no, engine::Json count, engine::Json max, engine::Json stamp) {
        return engine::Json{{"lord_no", no}, {"corps_soldier_count", count}, {"corps_soldier_count_max", max},
                            {"corps_soldier_ts", stamp}};
    };
    // `remaining` is the time already spent in the interval under way, not the time left to wait
    // for the next soldier.
    struct Case {
        const char* what;
        engine::Json record;
        double interval;
        int soldiers;
        double remaining;
    };
    const double now = 100000;
    // First case: 1925 s have passed, which is three intervals of 600 and 125 over, so 2 + 3 = 5
    // soldiers. Stamp ahead: -30 s floors to -1 interval with 570 over, and 0 - 1 is held at 0. An
    // interval of 0 cannot be divided by, so the count stays at 4 with nothing over.
    const std::vector<Case> cases = {
        {"three whole intervals and a part", record("T0101", 2, 10, now - 3 * 600 - 125), 600, 5, 125},
        {"not a whole interval yet", record("T0201", 2, 10, now - 599), 600, 2, 599},
        {"held at the most", record("T0301", 8, 10, now - 10 * 600), 600, 10, 0},
        {"texts as the server sends them", record("T0401", "1", "6", std::to_string(now - 1300)), 600, 3, 100},
        {"a stamp ahead of the clock takes none below nothing", record("T0501", 0, 10, now + 30), 600, 0, 570},
        {"no interval brings none back", record("T0601", 4, 10, now - 9000), 0, 4, 0},
        {"a count above the most is held there", record("T0701", 12, 10, now), 600, 10, 0},
    };
    engine::Json records = engine::Json::array();
    for (const auto& c : cases)
        records.push_back(c.record);
    records.push_back({{"corps_soldier_count", 3}});   // no lord: passed over
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto out = PvpLegionUI::recoverSoldiers(engine::Json::array({c.record}), now, c.interval);
        ASSERT_EQ(out.size(), 1u);
        // The result is keyed by lord number, and at() throws when that lord is missing, which
        // fails the test.
        const auto& got = out.at(c.record["lord_no"].get<std::string>());
        EXPECT_EQ(got.soldiers, c.soldiers);
        EXPECT_DOUBLE_EQ(got.remaining, c.remaining);
    }
    // The joint list has one record more than there are cases; the one without a lord number adds
    // no entry.
    EXPECT_EQ(PvpLegionUI::recoverSoldiers(records, now, 600).size(), cases.size());
    // An object in place of the list of records gives an empty result, not an error.
    EXPECT_TRUE(PvpLegionUI::recoverSoldiers(engine::Json::object(), now, 600).empty());
}

// The legion team screen -------------------------------------------------------------------------

class PvpLegionTeamTest : public PvpLegionTest {
protected:
    void openTeam()
    {
        MainUI::showUI(PvpLegionUI::panel());
        // Waits for the end of the opening, as openUpgrade does, before a test touches the slots
        // or the grid.
        ASSERT_TRUE(runUntil([] { return PvpLegionUI::getPanel() && PvpLegionUI::getPanel()->getScaleX() == 1.f; }));
    }
    static std::pair<size_t, int> where(const std::string& no)
    {
        // Rows count from 0 and columns from 1, as pick and the outlet names expect. Lord 6 is
        // thus found at row 1, column 1.
        const auto& rows = PvpLegionUI::grid();
        for (size_t r = 0; r < rows.size(); ++r)
            for (const auto& e : rows[r])
                if (e.no == no)
                    return {r, e.column};
        // Stands for a lord who is not in the grid: row 999 lies far outside the two rows seven
        // lords fill.
        return {999, 0};
    }
    static void pick(int n)
    {
        auto [row, column] = where(lordNo(n));
        // Works as a switch: a lord in the legion is taken out, and one outside goes into the
        // first free slot if there is one.
        PvpLegionUI::pick(row, column);
    }
    std::vector<engine::Json> saves() const
    {
        std::vector<engine::Json> out;
        for (const auto& r : sentTo("update_battle_team"))
            out.push_back(engine::Json::parse(r.field("battle_team")));
        return out;
    }
    // The server's answer to a save of `order` (lord numbers), each record at its new position.
    void answerSaves(const std::vector<int>& order)
    {
        engine::Json records = engine::Json::array();
        // The order {2, 1, 3, 4, 5} gives lord 702 position 1 and lord 701 position 2. It has to
        // be set before the screen is left, since leaving is what sends the save.
        for (size_t i = 0; i < order.size(); ++i)
            records.push_back(lordRecord(order[i], kCorpsLevel, static_cast<int>(i + 1)));
        answers["update_battle_team"] = linktest::signedAnswer({{"update_battle_team_data", records}});
    }
    // Leaves by the close button and waits for the upgrade screen.
    void leave()
    {
        PvpLegionUI::onClickCancel();
        // Fits only a full legion: with an empty slot the screen stays open and this wait would
        // fail.
        ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &PvpLegionManagerUI::panel() && PvpLegionManagerUI::getPanel(); }));
        tick(0.6f);
    }
};

// The legion's power reads after its caption and its icon, apart from both, in both languages.
TEST_F(PvpLegionTeamTest, ThePowerReadsAfterItsCaptionAndItsIcon)
{
    const layoutcheck::KeepLanguage keep;
    dimmed::Shots fonts;
    for (const char* language : {"CN", "EN"}) {
        SCOPED_TRACE(language);
        // Set before the screen opens, so that the layout is built in this language.
        Config::LanguageID = language;
        ASSERT_NO_FATAL_FAILURE(openTeam());
        const auto root = PvpLegionUI::layout();
        auto caption = root->outlet<engine::Label>("zhandouli");
        auto icon = root->outlet("PowerIcon");
        auto number = root->outlet<engine::Label>("PowerNumber");
        ASSERT_TRUE(caption && icon && number);
        // Measured in world coordinates, so the areas can be compared whatever their parent nodes
        // are.
        const auto c = dimmed::worldArea(*caption), i = dimmed::worldArea(*icon), n = dimmed::worldArea(*number);
        EXPECT_LT(c.getMaxX(), i.getMinX()) << "the icon after the caption";
        EXPECT_LT(i.getMaxX(), n.getMinX()) << "the number after the icon";
        EXPECT_LT(n.getMaxX(), dimmed::worldArea(*root->outlet("juntuanshengji")).getMinX()) << "and before the upgrade button";
        // Closes the screen so that the next language opens it afresh.
        ASSERT_NO_FATAL_FAILURE(leave());
    }
}

TEST_F(PvpLegionTeamTest, TheLegionIsComparedWithTheOneLastSavedNotWithTheLordsOldPositions)
{
    ASSERT_NO_FATAL_FAILURE(openTeam());
    ASSERT_NO_FATAL_FAILURE(leave());
    EXPECT_TRUE(saves().empty()) << "the same five in the same slots send nothing";

    // Lords 1 and 2 swapped: the new order goes out.
    answerSaves({2, 1, 3, 4, 5});
    ASSERT_NO_FATAL_FAILURE(openTeam());
    // Both slots are emptied first, then filled from the lowest free one: lord 2 lands in slot 1
    // and lord 1 in slot 2.
    PvpLegionUI::onClickButton(1);
    PvpLegionUI::onClickButton(2);
    pick(2);
    pick(1);
    ASSERT_NO_FATAL_FAILURE(leave());
    ASSERT_EQ(saves().size(), 1u);
    // The team goes out as numeric ids in slot order, unlike the upgrade report, which uses text
    // ids as keys.
    EXPECT_EQ(saves()[0], engine::Json::parse(R"({"team":[702,701,703,704,705]})"));
    EXPECT_EQ(PlayerData::getMainLordTeam()[0]->getId(), "702");
    // The lords' own positions are still the old ones: the saved legion is what counts.
    ASSERT_EQ(PlayerData::lords.at("701")->getPos(), 1);

    ASSERT_NO_FATAL_FAILURE(openTeam());
    EXPECT_EQ(PvpLegionUI::slot(1).id, "702");
    ASSERT_NO_FATAL_FAILURE(leave());
    // A comparison with the old positions would see a difference here and send a needless save.
    EXPECT_EQ(saves().size(), 1u) << "the saved legion unchanged sends nothing";

    // Back to the first order, which the old positions still name: it differs from the saved one.
    answerSaves({1, 2, 3, 4, 5});
    ASSERT_NO_FATAL_FAILURE(openTeam());
    PvpLegionUI::onClickButton(1);
    PvpLegionUI::onClickButton(2);
    pick(1);
    pick(2);
    ASSERT_NO_FATAL_FAILURE(leave());
    // Here a comparison with the old positions would see no change and lose the save.
    ASSERT_EQ(saves().size(), 2u);
    EXPECT_EQ(saves()[1], engine::Json::parse(R"({"team":[701,702,703,704,705]})"));
}

TEST_F(PvpLegionTeamTest, TheGridTakesLordsOutAndPutsThemIntoTheFirstFreeSlotAndAnEmptySlotStopsTheSave)
{
    ASSERT_NO_FATAL_FAILURE(openTeam());
    ASSERT_EQ(PvpLegionUI::grid().size(), 2u) << "seven lords, rows of five";
    ASSERT_EQ(PvpLegionUI::grid()[1].size(), 2u);
    auto second = PvpLegionUI::rowLayout(1);
    ASSERT_TRUE(second);
    // The second row holds lords 6 and 7 only, so its columns 3 to 5 have nothing to show and are
    // hidden.
    for (int c = 3; c <= 5; ++c)
        EXPECT_FALSE(shown(second, "CCNode" + std::to_string(c)));
    EXPECT_TRUE(shown(PvpLegionUI::rowLayout(0), "Yes3"));

    const long long full = PvpLegionUI::legionPower();
    // Asked for while no slot is free, so the pick must change nothing; slot 5 would be the
    // likeliest to be overwritten.
    pick(6);
    EXPECT_EQ(PvpLegionUI::slot(5).id, "705") << "all slots full: a lord outside stays out";
    pick(3);
    EXPECT_FALSE(PvpLegionUI::slot(3).lord);
    EXPECT_FALSE(shown(PvpLegionUI::rowLayout(0), "Yes3"));
    EXPECT_EQ(text(PvpLegionUI::slotTab(3), "Number"), "0");
    EXPECT_LT(PvpLegionUI::legionPower(), full);
    // Slots 1 and 3 are now both free, which tells "first free" apart from "the slot he came
    // from".
    PvpLegionUI::onClickButton(1);
    pick(3);
    EXPECT_EQ(PvpLegionUI::slot(1).id, "703") << "the first free slot, not the one it left";
    EXPECT_EQ(text(PvpLegionUI::layout(), "PowerNumber"), std::to_string(PvpLegionUI::legionPower()));

    // Slot 3 is still empty, so leave() would wait in vain for the upgrade screen; the close is
    // called directly.
    PvpLegionUI::onClickCancel();
    tick(0.2f);
    EXPECT_EQ(dialogTexts(), (std::vector<std::string>{Global::getMessage("Characterchose")}));
    EXPECT_TRUE(PvpLegionUI::getPanel()) << "the screen stays";
    EXPECT_TRUE(saves().empty());
}

// The pieces nothing calls yet -------------------------------------------------------------------

// The bursts under each built row's icon holders, column by column.
std::array<std::vector<std::shared_ptr<engine::Armature>>, 5> burstsIn(const CCBNodePtr& row)
{
    // Index 0 stands for outlet TowerNode1. The holders also contain the icons, so children are
    // picked by type and by armature name. A missing row or holder leaves its column empty.
    std::array<std::vector<std::shared_ptr<engine::Armature>>, 5> out;
    for (int c = 1; c <= 5; ++c)
        if (auto holder = row ? row->outlet("TowerNode" + std::to_string(c)) : nullptr)
            for (const auto& child : holder->getChildren())
                if (auto a = std::dynamic_pointer_cast<engine::Armature>(child); a && a->getArmatureName() == "eff_ui_FastUpgrade")
                    out[static_cast<size_t>(c - 1)].push_back(a);
    return out;
}

TEST_F(PvpLegionTeamTest, TheBurstPlaysOverEveryGridIconAndEachGoesOnceItsMovementHasPlayed)
{
    // Lets the burst's art be found; the checks on hasData and on the movement count depend on it.
    engine::FileUtils::getInstance().addSearchPath(GAME_ART_ROOT);
    // Asked for before the screen exists. It must do nothing and must not be remembered, or bursts
    // would appear once the screen opens.
    PvpLegionUI::playFastUpgrade();
    ASSERT_NO_FATAL_FAILURE(openTeam());
    for (size_t r = 0; r < 2; ++r)
        for (const auto& column : burstsIn(PvpLegionUI::rowLayout(r)))
            EXPECT_TRUE(column.empty()) << "nothing plays before it is asked for";

    PvpLegionUI::playFastUpgrade();
    // Seven lords: five in the first row, two in the second, one burst each, none over a hidden column.
    const std::array<size_t, 2> lordsInRow = {5, 2};
    // Weak references, so the test itself does not keep a burst alive; the last check could not
    // see them released otherwise.
    std::vector<std::weak_ptr<engine::Armature>> played;
    for (size_t r = 0; r < 2; ++r) {
        const auto row = PvpLegionUI::rowLayout(r);
        ASSERT_TRUE(row);
        const auto columns = burstsIn(row);
        for (size_t c = 0; c < 5; ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c + 1));
            ASSERT_EQ(columns[c].size(), c < lordsInRow[r] ? 1u : 0u);
            if (columns[c].empty())
                continue;
            const auto& burst = columns[c][0];
            ASSERT_TRUE(burst->hasData()) << "drawn art, not the stand-in box";
            ASSERT_GT(burst->getAnimation().getMovementCount(), 0);
            EXPECT_GT(burst->getLocalZOrder(), 0) << "over the icon";
            played.push_back(burst);
        }
    }
    ASSERT_EQ(played.size(), 7u);
    // The length of the movement in frames, turned into seconds below at 60 frames a second: 30
    // frames would give a half of 0.25 s.
    const int frames = played.front().lock()->getAnimation().current()->duration;

    tick(static_cast<float>(frames) / 2.f / 60.f);
    for (const auto& b : played)
        EXPECT_TRUE(b.lock() && b.lock()->getParent()) << "still playing halfway";
    // The second half and a tenth of a second more, so that the end of the movement and the
    // removal after it both fall inside.
    tick(static_cast<float>(frames) / 2.f / 60.f + 0.1f);
    for (size_t r = 0; r < 2; ++r) {
        for (const auto& column : burstsIn(PvpLegionUI::rowLayout(r)))
            EXPECT_TRUE(column.empty()) << "row " << r;
        // Only columns that hold a lord are checked, 1 to 5 and then 1 to 2, because the others
        // have no icon to keep.
        for (size_t c = 1; c <= PvpLegionUI::grid()[r].size(); ++c)
            EXPECT_FALSE(PvpLegionUI::rowLayout(r)->outlet("TowerNode" + std::to_string(c))->getChildren().empty())
                << "the icon stays";
    }
    for (const auto& b : played)
        EXPECT_FALSE(b.lock()) << "nothing keeps a finished burst";
}

TEST_F(PvpLegionTeamTest, ThePowerRefreshReadsEveryLabelFromTheLordsAsTheyAreNowAndCountsTheTotalAgain)
{
    ASSERT_NO_FATAL_FAILURE(openTeam());
    // Slot 3 emptied and lord 6 put in its place, so the refresh meets an empty slot, a slot filled
    // from the grid, and lord 3 outside the legion.
    PvpLegionUI::onClickButton(3);
    // Slot 3 is the only free one at this point, so lord 6 must land there. Slot 5 is emptied
    // afterwards and stays so.
    pick(6);
    ASSERT_EQ(PvpLegionUI::slot(3).id, "706");
    PvpLegionUI::onClickButton(5);
    const auto before = PvpLegionUI::legionPower();
    const std::string oldPower = text(PvpLegionUI::slotTab(1), "Number");

    // An arena fetch brings new lords: 701 and 706 raised, 703 too, the rest as they were.
    giveLords(7, {9, kCorpsLevel, 7, kCorpsLevel, kCorpsLevel, 12, kCorpsLevel});
    auto power = [](const std::string& id) {
        // The tiny addition keeps a value such as 1233.9999999999 from being floored to 1233 when
        // only rounding error holds it under 1234.
        return std::to_string(static_cast<long long>(std::floor(PlayerData::lords.at(id)->getBattlePower() + 1e-9)));
    };
    // Without a real change in power the later checks could pass with stale labels.
    ASSERT_NE(power("701"), oldPower) << "the raise changes the power";
    EXPECT_EQ(text(PvpLegionUI::slotTab(1), "Number"), oldPower) << "nothing follows before the refresh";

    PvpLegionUI::refreshPower();
    // The legion as arranged above, by slot; the null stands for the emptied slot 5.
    const std::array<const char*, 5> slots = {"701", "702", "706", "704", nullptr};
    for (size_t n = 0; n < slots.size(); ++n) {
        SCOPED_TRACE("slot " + std::to_string(n + 1));
        const auto tab = PvpLegionUI::slotTab(static_cast<int>(n + 1));
        if (!slots[n]) {
            EXPECT_EQ(text(tab, "Number"), "0") << "an empty slot stays empty";
            EXPECT_FALSE(PvpLegionUI::slot(static_cast<int>(n + 1)).lord);
            continue;
        }
        EXPECT_EQ(text(tab, "Number"), power(slots[n]));
        // Compares with the entry in PlayerData itself, so a slot still holding the lord from
        // before the new data fails even if its label is right.
        EXPECT_EQ(PvpLegionUI::slot(static_cast<int>(n + 1)).lord, PlayerData::lords.at(slots[n])) << "the model's lord now";
    }
    // Covers the grid as well, including lord 703, who was raised but stands outside the legion.
    for (size_t r = 0; r < PvpLegionUI::grid().size(); ++r)
        for (const auto& e : PvpLegionUI::grid()[r])
            EXPECT_EQ(text(PvpLegionUI::rowLayout(r), "Number" + std::to_string(e.column)), power(e.id)) << e.id;

    // The total adds powers already floored one by one: 10.6 and 10.6 make 20, not 21.
    long long total = 0;
    for (const char* id : slots)
        if (id)
            total += static_cast<long long>(std::floor(PlayerData::lords.at(id)->getBattlePower() + 1e-9));
    EXPECT_GT(PvpLegionUI::legionPower(), before);
    EXPECT_EQ(PvpLegionUI::legionPower(), total);
    EXPECT_EQ(text(PvpLegionUI::layout(), "PowerNumber"), std::to_string(total));
}

TEST(PvpLegionUI, AHerosPowerIsFlooredAndNeverAboveNineThousandNineHundredAndNinetyNine)
{
    struct Case {
        double power;
        long long shown;
    };
    // -0.5 tells flooring from cutting off the fraction, which would give 0. Values from 9999
    // upward meet the cap, infinity included. NaN has no order and no defined integer value, so it
    // needs a result of its own, 0.
    const std::vector<Case> cases = {
        {-0.5, -1},  // floored, not held at nothing: a power below it never comes
        {0, 0},
        {0.4, 0},
        {0.999, 0},
        {1, 1},
        {1.5, 1},
        {9998.99, 9998},
        {9999, 9999},
        {9999.5, 9999},
        {10000, 9999},
        {123456789, 9999},
        {std::numeric_limits<double>::infinity(), 9999},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PvpLegionUI::heroPower(c.power), c.shown) << c.power;
}

}  // namespace
