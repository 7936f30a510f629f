// The activity-stage list: the background fetch with its refresh timer, the panel and its cards.
#include "tests/support/ShotChecks.hpp"
#include "tests/ui/HubTestSupport.hpp"

#include "account/Server.hpp"
#include "core/CCBNode.hpp"
#include "core/GlobalText.hpp"
#include "core/Timer.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "ui/ActivityStageUI.hpp"

#include <cstdlib>
#include <vector>

namespace {

using hubtest::clearedUpTo;

// Builds one row of the server's answer. The tests vary mostly the tries left, which drive the
// card's counter, and the count down, which drives the refresh timer.
engine::Json stage(long long id, long long remain, long long addition, long long open, long long countDown)
{
    return {{"id", id}, {"remain_times", remain}, {"addition_times", addition}, {"is_open", open}, {"count_down", countDown}};
}

// Fixture for a panel whose rows, refresh timer and pending callbacks live in statics. Each test
// starts from a reset list, sets the server's answer with list(), and then either runs an update
// or opens the panel through the hub.
class ActivityStageUITest : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        hubtest::HubFixture::SetUp();
        ActivityStageUI::reset();
    }
    void TearDown() override
    {
        // The list and the timers are cleared before the hub is taken down, so no refresh is left
        // to fire into the next test.
        ActivityStageUI::reset();
        Timer::clear();
        hubtest::HubFixture::TearDown();
    }
    // The answer stays in place for each later request of that name until a test replaces it.
    void list(const engine::Json& rows) { answers["get_activity_tollgate"] = linktest::signedAnswer({{"activity_tollgate", rows}}); }
    // Runs an update to its end and tells whether its callback ran.
    bool updated()
    {
        // A true result says only that the fetch ended. The callback also runs after a failure, so
        // the tests check mRows for what arrived.
        bool ran = false;
        ActivityStageUI::update([&ran] { ran = true; });
        return runUntil([&] { return ran; });
    }
    // The outlet must exist on the card, as the result is used without a check.
    static bool shown(const std::shared_ptr<CCBNode>& card, const std::string& outlet) { return card->outlet(outlet)->isVisible(); }
    static std::string text(const std::shared_ptr<CCBNode>& card, const std::string& outlet)
    {
        return card->outlet<engine::Label>(outlet)->getString();
    }
};

TEST_F(ActivityStageUITest, TheListRefreshesAtTheSoonestCountDownAndAFailedFetchKeepsTheCacheAndRetriesInAMinute)
{
    // The timer takes the smallest count down that applies: 0 is passed over, the 30 belongs to a
    // row that is dropped, and of 3600 and 120 the 120 wins.
    list({stage(20001, 1, 0, 1, 0), stage(20002, 1, 0, 1, 3600), stage(21001, 1, 0, 1, 120), stage(29999, 1, 0, 1, 30)});
    ASSERT_TRUE(updated());
    EXPECT_EQ(ActivityStageUI::mRows.size(), 3u) << "a stage the tollgate table lacks is dropped";
    EXPECT_FALSE(ActivityStageUI::mRows.count(29999));
    EXPECT_NEAR(Timer::timeLeft("ActivityStageUI"), 120.f, 1.f);

    // A signed answer without the list counts as a failed fetch. The three cached rows stay, and
    // the retry is set to 60 seconds instead of a count down.
    answers["get_activity_tollgate"] = linktest::signedAnswer(engine::Json::object());
    ASSERT_TRUE(updated()) << "the callback runs after a failed fetch too";
    EXPECT_EQ(ActivityStageUI::mRows.size(), 3u);
    EXPECT_NEAR(Timer::timeLeft("ActivityStageUI"), 60.f, 1.f);
}

TEST_F(ActivityStageUITest, AnUpdateWhileAFetchIsOutSendsNothingAndItsCallbackRunsWhenThatFetchEnds)
{
    list(engine::Json::array({stage(20001, 1, 0, 1, 0)}));
    const size_t before = game.count("get_activity_tollgate");
    int ran = 0;
    // The callbacks add 1 and 10, so a total of exactly 11 shows that both ran, and each of them
    // once.
    ActivityStageUI::update([&] { ++ran; });
    ActivityStageUI::update([&] { ran += 10; });
    // Neither callback may run inside update() itself; both wait for the answer.
    EXPECT_EQ(ran, 0);
    ASSERT_TRUE(runUntil([&] { return ran == 11; }));
    EXPECT_EQ(game.count("get_activity_tollgate"), before + 1);
    EXPECT_EQ(ActivityStageUI::mRows.size(), 1u) << "the second callback saw the answered list";
}

TEST_F(ActivityStageUITest, TheCardsTellLockTriesAndOpennessAndStartRefusesAtNoTriesLeft)
{
    TollgateData::init(clearedUpTo(20));  // tollgate 20 starred: 20001 and 20002 open up; 21001 waits for 40
    // One row for each state of a card: playable, no tries left, and locked by the player's
    // progress although the server calls it open.
    list({stage(20001, 1, 0, 1, 0), stage(20002, 0, 0, 1, 0), stage(21001, 1, 0, 1, 0)});
    enterHub();
    bool called = false;
    MainUI::showUI("ActivityStageUI", nullptr, [&] { called = true; });
    EXPECT_TRUE(called) << "the panel's node comes with the answer, so the callback runs at once";
    // The callback above comes before the list is there, so the cards can be read only once
    // getPanel() gives a panel.
    ASSERT_TRUE(runUntil([] { return ActivityStageUI::getPanel() != nullptr; }));
    EXPECT_EQ(ActivityStageUI::cardIds(), (std::vector<long long>{20001, 20002, 21001}));

    auto open = ActivityStageUI::card(20001);
    ASSERT_TRUE(open);
    EXPECT_TRUE(shown(open, "BuyButton1"));
    EXPECT_FALSE(shown(open, "ActivityBlackMask"));
    EXPECT_EQ(text(open, "LeftNumber1"), "1/1");
    EXPECT_FALSE(shown(open, "useout1"));
    EXPECT_EQ(text(open, "checkpoinkname"), "黑心工厂");
    EXPECT_EQ(open->outlet("Material21")->getChildren().size(), 2u) << "the drop icon beside its button";

    auto usedUp = ActivityStageUI::card(20002);
    ASSERT_TRUE(usedUp);
    EXPECT_TRUE(shown(usedUp, "useout1"));
    EXPECT_FALSE(shown(usedUp, "LeftNumber1"));

    // Locked (tollgate 40 has no star) though open: masked with its unlock text, no start button.
    auto locked = ActivityStageUI::card(21001);
    ASSERT_TRUE(locked);
    EXPECT_TRUE(shown(locked, "ActivityBlackMask"));
    EXPECT_TRUE(shown(locked, "MaskLockSpirite"));
    EXPECT_FALSE(shown(locked, "BuyButton1"));
    EXPECT_EQ(text(locked, "BlackMaskLabel"), "通过第40关可解锁此活动关卡");

    // Both counts are taken just before the click, so that dialogs and requests from opening the
    // hub don't matter.
    const size_t dialogsBefore = dialogs().size();
    const size_t enters = game.count("enter_tollgate");
    // Calls the handler directly. With no tries left it must show the hint and send no
    // enter_tollgate request.
    ActivityStageUI::onClickBuyButton1(20002);
    ASSERT_TRUE(runUntil([&] { return dialogs().size() > dialogsBefore; }));
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintTollgateRestriction"));
    EXPECT_EQ(game.count("enter_tollgate"), enters);
    // The refused stage still becomes the current tollgate, so a refusal does not leave the
    // earlier choice in place.
    EXPECT_EQ(TollgateData::getCurrentID(), 20002);
}

// The list as the player sees it, drawn by the software renderer over the built art.
class ActivityStageDrawn : public ActivityStageUITest {
protected:
    // The test below measures pixels and so needs the drawn mode; the tests above check only nodes
    // and text.
    bool drawn() const override { return true; }
};

// Of the three difficulty buttons the chosen one looks unlike the other two, and the look follows
// the player's tap.
TEST_F(ActivityStageDrawn, TheChosenDifficultyWearsItsOwnFaceAndFollowsATap)
{
    TollgateData::init(clearedUpTo(20));
    GuildHelper::mStages["Tollgate1009"] = 1;  // past the list's lesson, whose spotlight takes the taps
    list({stage(20001, 1, 0, 1, 0)});
    enterHub();
    MainUI::showUI("ActivityStageUI", nullptr, [] {});
    ASSERT_TRUE(runUntil([] { return ActivityStageUI::getPanel() != nullptr; }));
    tick(0.5f);
    // Kept in order of difficulty, since level n is looked up as buttons[n - 1] and faces()
    // returns its colours in the same order.
    const char* buttons[] = {"EasyButton", "GeneralButton", "DifficultButton"};
    // The mean colour of a strip of each button's face beside its caption.
    auto faces = [&] {
        // One picture serves all three buttons, so the colours compared come from the same frame.
        const auto picture = shots->shoot();
        std::vector<engine::Color4B> out;
        for (const char* name : buttons) {
            auto button = engine::findNodeByName(ActivityStageUI::getPanel(), name);
            EXPECT_TRUE(button) << name;
            if (!button)
                return out;
            const auto area = dimmed::worldArea(*button);
            // The strip starts 8 in from the left edge and is 10 wide and 12 high, centred on the
            // button's middle, which keeps it off the caption.
            out.push_back(shot::mean(picture, {area.getMinX() + 8.f, area.getMidY() - 6.f, 10.f, 12.f}));
        }
        return out;
    };
    // Adds up the differences of red, green and blue and ignores alpha. For (200, 100, 50) and
    // (180, 130, 50) it gives 20 + 30 + 0 = 50, which is too close for a chosen button and too far
    // for two plain ones.
    auto apart = [](engine::Color4B a, engine::Color4B b) {
        return std::abs(int(a.r) - int(b.r)) + std::abs(int(a.g) - int(b.g)) + std::abs(int(a.b) - int(b.b));
    };
    auto expectChosen = [&](int chosen, const char* why) {
        const auto look = faces();
        // A missing button makes the list short, and this stops the check before an index runs
        // past its end. It leaves only the lambda, so the later taps are still tried.
        ASSERT_EQ(look.size(), 3u);
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j) {
                // chosen counts from 1 while i and j count from 0. With chosen 3, the pairs 0-2
                // and 1-2 must differ by more than 60, and the pair 0-1 by less than 10.
                if (i == chosen - 1 || j == chosen - 1)
                    EXPECT_GT(apart(look[i], look[j]), 60) << why << ": " << buttons[i] << " and " << buttons[j] << " look alike";
                else
                    EXPECT_LT(apart(look[i], look[j]), 10) << why << ": " << buttons[i] << " and " << buttons[j] << " differ";
            }
    };
    expectChosen(1, "opened without an index");
    // Easy is chosen on opening, so it is tapped last; that way each of the three taps has to
    // change the look.
    const std::pair<int, const char*> taps[] = {{3, "after a tap on Difficult"}, {2, "after a tap on General"}, {1, "after a tap on Easy"}};
    for (const auto& [level, why] : taps) {
        // The hub's own requests hold the connecting overlay, which takes every touch meanwhile.
        ASSERT_TRUE(runUntil([] { return !Server::connectingLayer(); }));
        tapAt(worldOf(engine::findNodeByName(ActivityStageUI::getPanel(), buttons[level - 1])));
        // Gives the tap a few frames to be handled and the buttons redrawn before the next
        // picture.
        tick(0.2f);
        expectChosen(level, why);
    }
}

}  // namespace
