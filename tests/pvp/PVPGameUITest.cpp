// The arena's display and result panels: each army on its mark, the bars and masks fed by the
// battle through the start-up's links, the speed switch as the engine's time scale with the fight
// in fixed steps (so either speed gives one report), and the panels' texts and ways out.
#include "tests/pvp/PVPTestSupport.hpp"

#include "PVP/PVPEffectLayer.hpp"
#include "PVP/PVPGameUI.hpp"
#include "core/CCBNode.hpp"
#include "account/PlayerData.hpp"
#include "core/GameLinks.hpp"
#include "core/GlobalText.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "tests/support/DimmedPanel.hpp"

using namespace pvptest;

namespace {

// The event press() hands to a button, in place of a real touch on the screen.
constexpr int kTouchUpInside = 32;
constexpr float kFrame = 1.f / 60.f;

// False for a null panel or a missing outlet as well as for a hidden node, so
// EXPECT_FALSE(shown(...)) does not prove that the outlet exists.
bool shown(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto node = ccb ? ccb->outlet(outlet) : nullptr;
    return node && node->isVisible();
}

// A missing label gives a marker with the outlet's name, so a failed comparison tells which outlet
// was absent and nothing null is dereferenced.
std::string text(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr;
    return label ? label->getString() : "<no label " + outlet + ">";
}

// The ASSERT ends only this helper, not the test that called it: after a missing button the test
// is marked failed and still runs on.
void press(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto button = ccb ? ccb->outlet<engine::ControlButton>(outlet) : nullptr;
    ASSERT_TRUE(button) << outlet;
    button->sendEvents(kTouchUpInside);
}

class PVPGameUITest : public PVPTest {
protected:
    void SetUp() override
    {
        PVPTest::SetUp();
        GameLinks::installArena();
    }
    // The hooks and links are static and would outlive the test. Some tests store lambdas that
    // hold a reference to a local `left`, which is gone by now, so they are dropped before the
    // base class takes the battle down.
    void TearDown() override
    {
        PVPEffectLayer::onLordDied = nullptr;
        PVPEffectLayer::onSideHp = nullptr;
        PVPGameUI::links = {};
        PVPTest::TearDown();
    }

    // What one displayed fight leaves behind, for comparing speeds. Both times stay -1 when no
    // deciding moment was seen, which fails the checks on them.
    struct Live {
        engine::Json report;
        double playerHp = 0, enemyHp = 0;
        // Real (frame) seconds and game seconds from the deciding death to the report.
        double realToReport = -1, gameToReport = -1;
    };
    // The fight as the arena scene plays it: the countdown, then frames of 1/60 s at `speed` until
    // the report.
    Live fight(int speed, uint64_t seed = 42)
    {
        Live out;
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns a Live. The sides, the mode and the default seed of 42 must stay those
        // given to PVPControl::simulate in the speed test, or the two reports cannot be compared.
        EXPECT_TRUE(PVPData::create(mixed(), fiveOf("T0601", 10, 5, 6), 1, {}, seed));
        startArena();
        PVPData::offline = true;  // built with its display; the report is kept, not sent
        auto& director = engine::Director::getInstance();
        // Set after startArena, since a new display starts at speed 1.
        PVPGameUI::setSpeed(speed);
        bool started = false;
        double real = 0, decidedAt = -1;
        // At most 36000 frames, ten minutes of frame time, so a fight that never ends fails the
        // check below instead of hanging the run.
        for (int frame = 0; frame < 60 * 600 && !PVPData::reported; ++frame) {
            director.tick(kFrame);
            real += kFrame;
            // isStart() is false during the countdown too. Without this latch the first frame
            // would pass for the end of the fight.
            started = started || PVPControl::isStart();
            if (started && decidedAt < 0 && !PVPControl::isStart())
                decidedAt = real;
        }
        EXPECT_TRUE(PVPData::reported);
        out.report = PVPData::getReport();
        out.playerHp = PVPPlayerMng::mInstance.getHp();
        out.enemyHp = PVPEnemyMng::mInstance.getHp();
        if (decidedAt >= 0) {
            // Both moments are read at the end of a frame, so the difference may be off by about
            // one frame. At speed 2, 1.5 real seconds become 3 game seconds, and the possible
            // error doubles with them.
            out.realToReport = real - decidedAt;
            out.gameToReport = out.realToReport * speed;
        }
        return out;
    }
};

}  // namespace

TEST_F(PVPGameUITest, EachArmyStandsOnItsMarkWhereAHeadlessFightStandsItToo)
{
    ASSERT_TRUE(build(mixed(), fiveOf("T0601", 10, 5, 6)));
    ASSERT_TRUE(PVPGameUI::mLayout);
    for (int n = 1; n <= 5; ++n) {
        const auto mine = PVPGameUI::getPointByName("Player" + std::to_string(n));
        const auto theirs = PVPGameUI::getPointByName("Other" + std::to_string(n));
        ASSERT_TRUE(mine && theirs) << n;
        // The display's named mark and the control's army point must agree exactly: units that
        // started elsewhere without a display would walk other distances, and the fight could end
        // differently.
        EXPECT_EQ(*mine, PVPControl::armyPoint(1, n)) << n;
        EXPECT_EQ(*theirs, PVPControl::armyPoint(2, n)) << n;
        EXPECT_EQ(unit(1, n, 0)->getPosition(), *mine);
        EXPECT_EQ(unit(2, n, 0)->getPosition(), *theirs);
    }
    EXPECT_EQ(PVPGameUI::findDesPt(true), PVPGameUI::getPointByName("Player1"));
}

TEST_F(PVPGameUITest, TheDisplayShowsBothSidesTheirLordsAndFullBars)
{
    auto enemy = fiveOf("T0601", 10, 5, 6);
    enemy["dis_name"] = "Rival";
    ASSERT_TRUE(build(mixed(), enemy));
    const auto& ui = PVPGameUI::mLayout;
    EXPECT_EQ(text(ui, "CCLabelTTF7"), "Rival");
    for (int n = 1; n <= 5; ++n) {
        const std::string i = std::to_string(n);
        for (const std::string& holder : {"TowerNode" + i, "TowerNode" + i + "Rt"}) {
            auto node = ui->outlet(holder);
            ASSERT_TRUE(node) << holder;
            ASSERT_EQ(node->getChildren().size(), 1u) << holder;
            EXPECT_EQ(node->getChildren().front()->getChildren().size(), 1u) << holder << " holds the lord's armature";
        }
        // The opponent's outlets carry "Rt", but not in one place: before the number for the masks
        // (MaskRt3), after it for the portraits (TowerNode3Rt) and at the end for the HL nodes
        // (T03HLRt).
        EXPECT_FALSE(shown(ui, "Mask" + i));
        EXPECT_FALSE(shown(ui, "MaskRt" + i));
        EXPECT_FALSE(shown(ui, "T0" + i + "HL"));
        EXPECT_FALSE(shown(ui, "T0" + i + "HLRt"));
    }
    EXPECT_TRUE(shown(ui, "BarCCNode1"));
    EXPECT_TRUE(shown(ui, "BarCCNode2"));
    EXPECT_FLOAT_EQ(PVPGameUI::barPercent(true), 100.f);
    EXPECT_FLOAT_EQ(PVPGameUI::barPercent(false), 100.f);
}

TEST_F(PVPGameUITest, AnExpeditionSideThatStartsHurtStartsWithAPartBar)
{
    auto self = mixed();
    for (auto& e : self["formation"])
        e["hp"] = "100";
    // Each unit of the player's side comes in with 100 hp, below its maximum, so that side's bar
    // must start strictly between empty and full. The opponent's formation is left as built and
    // starts at 100 percent.
    ASSERT_TRUE(build(self, fiveOf("T0601", 10, 5, 6), 2, 1));
    EXPECT_LT(PVPGameUI::barPercent(true), 100.f);
    EXPECT_GT(PVPGameUI::barPercent(true), 0.f);
    EXPECT_FLOAT_EQ(PVPGameUI::barPercent(false), 100.f);
    // The flag picks the side as it does in barPercent: true is the player, false the opponent.
    PVPGameUI::setHp(0, false);
    EXPECT_FLOAT_EQ(PVPGameUI::barPercent(false), 0.f);
}

TEST_F(PVPGameUITest, HitsLowerTheSideBarAndAFallenLordDarkensItsPortrait)
{
    ASSERT_TRUE(build(mixed(), fiveOf("T0601", 10, 5, 6)));
    auto lord = unit(2, 3, 0);
    const double total = PVPEnemyMng::mInstance.getMaxHp();
    const double lordMax = lord->getMaxHp();
    // One point more than the lord has, to be sure it dies. The side may lose only what was left:
    // with a lord of 200 in a side of 2000, a hurt of 201 must leave the bar at 90 percent, not
    // 89.95.
    lord->beHurt(lordMax + 1, "");
    EXPECT_NEAR(PVPGameUI::barPercent(false), 100.0 * (total - lordMax) / total, 1e-3);
    EXPECT_FLOAT_EQ(PVPGameUI::barPercent(true), 100.f);
    EXPECT_TRUE(shown(PVPGameUI::mLayout, "MaskRt3"));
    EXPECT_FALSE(shown(PVPGameUI::mLayout, "Mask3"));
    EXPECT_FALSE(shown(PVPGameUI::mLayout, "MaskRt2"));
}

TEST_F(PVPGameUITest, TheSpeedSwitchIsTheEnginesTimeScaleAndANewBattleStartsAtOne)
{
    ASSERT_TRUE(build(mixed(), fiveOf("T0601", 10, 5, 6)));
    auto& director = engine::Director::getInstance();
    const auto& ui = PVPGameUI::mLayout;
    EXPECT_FLOAT_EQ(director.getTimeScale(), 1.f);
    // Only one of the two buttons shows at a time: BeginButton3 at speed 1, where a press doubles
    // the speed, and BeginButton at speed 2, where a press brings it back.
    EXPECT_TRUE(shown(ui, "BeginButton3"));
    EXPECT_FALSE(shown(ui, "BeginButton"));
    press(ui, "BeginButton3");
    EXPECT_FLOAT_EQ(director.getTimeScale(), 2.f);
    EXPECT_FALSE(shown(ui, "BeginButton3"));
    EXPECT_TRUE(shown(ui, "BeginButton"));
    EXPECT_TRUE(shown(ui, "PvpNumber"));
    EXPECT_EQ(text(ui, "PvpNumber"), Global::getMessage("HintUiPvp_Battle_8"));
    press(ui, "BeginButton");
    EXPECT_FLOAT_EQ(director.getTimeScale(), 1.f);
    // Leaves the speed at 2, so that the checks on the next display prove a return to 1.
    press(ui, "BeginButton3");

    // The display leaves with its scene; the next battle's display starts at 1.
    director.replaceScene(engine::Scene::create());
    // A tick of zero seconds lets the scene change go through without moving game time.
    director.tick(0);
    EXPECT_EQ(PVPGameUI::speed, 1);
    PVPControl::reset();
    ASSERT_TRUE(build(mixed(), fiveOf("T0601", 10, 5, 6)));
    EXPECT_FLOAT_EQ(director.getTimeScale(), 1.f);
    EXPECT_TRUE(shown(PVPGameUI::mLayout, "BeginButton3"));
}

TEST_F(PVPGameUITest, AtDoubleSpeedTheReportLeavesHalfAsSoonAndTheFightEndsTheSame)
{
    const auto normal = fight(1);
    ASSERT_FALSE(normal.report.empty());
    // The loop in fight() stops once PVPData::reported is set, so a flag left over from the first
    // fight would end the second before its first frame.
    PVPControl::reset();
    PVPData::reset();
    const auto twice = fight(2);
    // The report leaves 3 s of game time after the deciding death: 1.5 s real at speed 2.
    EXPECT_NEAR(normal.realToReport, 3.0, kFrame + 1e-4);
    EXPECT_NEAR(twice.realToReport, 1.5, kFrame + 1e-4);
    // Two frames of tolerance, because one real frame at speed 2 holds two frames of game time.
    EXPECT_NEAR(twice.gameToReport, 3.0, 2 * kFrame + 1e-4);
    // Whole steps of game time: the same fight at either speed, and the same as the headless one.
    EXPECT_EQ(twice.report, normal.report);
    // Exact equality on doubles is meant: the same steps in the same order give the same bits, and
    // a tolerance would hide a fight that had begun to drift.
    EXPECT_EQ(twice.playerHp, normal.playerHp);
    EXPECT_EQ(twice.enemyHp, normal.enemyHp);
    PVPControl::reset();
    PVPData::reset();
    const auto headless = PVPControl::simulate(mixed(), fiveOf("T0601", 10, 5, 6), 1, {}, 42);
    ASSERT_TRUE(headless.ok) << headless.error;
    EXPECT_EQ(headless.report, normal.report);
    EXPECT_EQ(headless.playerHp, normal.playerHp);
    EXPECT_EQ(headless.enemyHp, normal.enemyHp);
}

TEST_F(PVPGameUITest, TheWinPanelShowsTheGainsAndARankOnlyWhenItRose)
{
    ASSERT_TRUE(PVPData::create(side({army("T0101"), army("T0101"), army("T0101"), army("T0101"), army("T0101")}, 2345, "Me"),
                                side({army("T0201"), army("T0201"), army("T0201"), army("T0201"), army("T0201")}, 1234, "Rival"),
                                1, {}, 3));
    // side() ranks both at 100.
    PVPGameUI::showResultWin(12, 340, 90, 100);
    // A copy of the pointer, not a reference to mResult: ClickCancel clears mResult while the
    // panel's own button is still handling the press, and this copy keeps the panel alive until
    // then and for later reads.
    auto panel = PVPGameUI::mResult;
    ASSERT_TRUE(panel);
    // The arguments 12, 340, 90 and 100 land in this order on the medals, the gold, the upper rank
    // and the lower rank.
    EXPECT_EQ(text(panel, "goldnumber"), "340");
    EXPECT_EQ(text(panel, "Medalnumber"), "12");
    EXPECT_EQ(text(panel, "UpNumber1"), "90");
    EXPECT_EQ(text(panel, "DownNumber1"), "100");
    for (const char* o : {"UpNumber1", "DownNumber1", "ArrowYellow", "ArrowBlue"})
        EXPECT_TRUE(shown(panel, o)) << o;
    EXPECT_EQ(text(panel, "TitName"), "Me");
    EXPECT_EQ(text(panel, "TitName1"), "Rival");
    EXPECT_EQ(text(panel, "UpNumber2"), "2345");
    EXPECT_EQ(text(panel, "DownNumber2"), "1234");
    EXPECT_EQ(text(panel, "Title"), Global::getMessage("HintUiPvp_Battle_1"));
    // Should the text be missing and its key come back instead, the line above would compare key
    // with key and pass; this one would not.
    EXPECT_NE(text(panel, "Title"), "HintUiPvp_Battle_1");
    EXPECT_FALSE(panel->outlet("guang")->getChildren().empty());
    EXPECT_FALSE(panel->outlet("beiguang")->getChildren().empty());

    bool left = false;
    PVPGameUI::links.leaveArena = [&left] { left = true; };
    // Speed 2 on purpose, so that leaving has a time scale to put back to 1.
    engine::Director::getInstance().setTimeScale(2.f);
    press(panel, "ClickCancel");
    EXPECT_TRUE(left);
    EXPECT_FLOAT_EQ(engine::Director::getInstance().getTimeScale(), 1.f);
    EXPECT_FALSE(PVPGameUI::mResult);

    // The same rank after a win shows no numbers or arrows.
    PVPGameUI::showResultWin(12, 340, 100, 90);
    // The third argument is now 100, the rank the player already holds from side(), so nothing
    // rose; the 90 in fourth place does not make it a rise.
    for (const char* o : {"UpNumber1", "DownNumber1", "ArrowYellow", "ArrowBlue"})
        EXPECT_FALSE(shown(PVPGameUI::mResult, o)) << o;
}

TEST_F(PVPGameUITest, TheLossPanelShowsOnlyTheGold)
{
    ASSERT_TRUE(PVPData::create(mixed(), fiveOf("T0201"), 1, {}, 3));
    // Takes the same four values as the win panel, but the medals and the ranks must not show: the
    // medal label does not exist on this panel at all.
    PVPGameUI::showResultLose(12, 55, 90, 100);
    auto panel = PVPGameUI::mResult;
    ASSERT_TRUE(panel);
    EXPECT_EQ(text(panel, "goldnumber"), "55");
    EXPECT_FALSE(panel->outlet("Medalnumber"));
    EXPECT_FALSE(shown(panel, "UpNumber1"));
    EXPECT_EQ(text(panel, "Title"), Global::getMessage("HintUiPvp_Battle_4"));
    EXPECT_EQ(text(panel, "GoldCaption"), Global::getMessage("HintUiPvp_Battle_2"));
}

// Each side's card holds its name and its power, icon and number, clear of the card's frame (the
// power line ran into its bottom edge), on the win panel and on the loss panel alike.
TEST_F(PVPGameUITest, EachSidesCardHoldsItsNameAndPower)
{
    ASSERT_TRUE(PVPData::create(side({army("T0101"), army("T0101"), army("T0101"), army("T0101"), army("T0101")}, 2345, "Me"),
                                side({army("T0201"), army("T0201"), army("T0201"), army("T0201"), army("T0201")}, 1234, "Rival"),
                                1, {}, 3));
    constexpr float kFrameBorder = 10.f;
    // An empty way out, so that closing each panel at the end of the loop leads nowhere.
    PVPGameUI::links.leaveArena = [] {};
    for (const bool win : {true, false}) {
        if (win)
            PVPGameUI::showResultWin(12, 340, 90, 100);
        else
            PVPGameUI::showResultLose(12, 55, 90, 100);
        auto panel = PVPGameUI::mResult;
        ASSERT_TRUE(panel);
        for (const auto& [card, inside] : {std::pair<std::string, std::vector<std::string>>{"sideL", {"TitName", "powerL", "UpNumber2"}},
                                           {"sideR", {"TitName1", "powerR", "DownNumber2"}}}) {
            auto cardNode = panel->node()->getChildByName(card);
            ASSERT_TRUE(cardNode) << card;
            // World coordinates, since the card and the nodes measured against it need not share a
            // parent.
            const engine::Rect box = dimmed::worldArea(*cardNode);
            for (const auto& name : inside) {
                auto node = panel->node()->getChildByName(name);
                ASSERT_TRUE(node) << name;
                engine::Rect r = dimmed::worldArea(*node);
                if (!std::dynamic_pointer_cast<engine::Label>(node)) {
                    // The power icon's art is 36 points square, whatever stands in for it here.
                    const engine::Vec2 at = node->getParent()->convertToWorldSpace(node->getPosition());
                    // Centred on the node's position: at (100, 50) the square runs from 82 to 118
                    // across and from 32 to 68 up.
                    r = {at.x - 18.f, at.y - 18.f, 36.f, 36.f};
                }
                // Only the height is checked. In a card from 0 to 100, everything must lie between
                // 10 and 90.
                EXPECT_GE(r.getMinY(), box.getMinY() + kFrameBorder) << name << (win ? " on the win panel" : " on the loss panel");
                EXPECT_LE(r.getMaxY(), box.getMaxY() - kFrameBorder) << name;
            }
        }
        press(panel, "ClickCancel");
    }
}

TEST_F(PVPGameUITest, TheExpeditionResultPutsTheWinnersRowFirst)
{
    auto enemy = fiveOf("T0201");
    enemy["dis_name"] = "Stage boss";
    ASSERT_TRUE(PVPData::create(mixed(), enemy, 2, 1, 3));
    PlayerData::playerName = "Me";
    PVPGameUI::showExpResultLose();
    auto panel = PVPGameUI::mResult;
    ASSERT_TRUE(panel);
    // The outlets stand for places, not sides: wofang names the first row and difang the second,
    // so the two names swap between a loss and a win.
    EXPECT_EQ(text(panel, "wofang"), "Stage boss");
    EXPECT_EQ(text(panel, "difang"), "Me");
    EXPECT_TRUE(shown(panel, "Lose"));
    EXPECT_FALSE(shown(panel, "Win"));
    for (int n = 1; n <= 5; ++n) {
        auto first = panel->outlet("ETowerNode" + std::to_string(n));
        ASSERT_EQ(first->getChildren().size(), 1u);
        EXPECT_TRUE(std::dynamic_pointer_cast<engine::ClippingNode>(first->getChildren().front())) << "the opponent's portrait";
    }
    bool left = false;
    // The expedition panel leaves through its own link, not through leaveArena.
    PVPGameUI::links.leaveExpedition = [&left] { left = true; };
    press(panel, "ClickCancel");
    EXPECT_TRUE(left);

    PVPGameUI::showExpResultWin();
    // Read from mResult afresh, because `panel` still points at the loss panel closed above.
    EXPECT_EQ(text(PVPGameUI::mResult, "wofang"), "Me");
    EXPECT_EQ(text(PVPGameUI::mResult, "difang"), "Stage boss");
    EXPECT_TRUE(shown(PVPGameUI::mResult, "Win"));
}
