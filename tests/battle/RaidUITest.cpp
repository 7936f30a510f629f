// The sweep dialog over a battle scene, against the recording game server: its opening checks, the
// buttons by the attempts left, the energy and ticket checks, the growing list and its summary,
// the skip, the ending and Cancel.
#include "account/Backpack.hpp"
#include "battle/RaidUI.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "engine/Label.hpp"
#include "tests/battle/BattleSceneSupport.hpp"
#include "tests/support/LayoutCheck.hpp"

#include <gtest/gtest.h>

namespace {

using RaidUI::mInstance;
using RaidUI::mIdle;

engine::Json entry(const std::string& id, long long count = 1) { return {{"drop_id", id}, {"count", count}}; }

bool shown(const std::string& outlet)
{
    auto node = mInstance ? mInstance->outlet(outlet) : nullptr;
    return node && node->isVisible();
}

std::string text(const std::string& outlet)
{
    auto label = mInstance ? mInstance->outlet<engine::Label>(outlet) : nullptr;
    return label ? label->getString() : "";
}

class RaidUITest : public battletest::BattleSceneTest {
protected:
    void SetUp() override
    {
        battletest::BattleSceneTest::SetUp();
        RaidUI::reset();
        enter(2);
        PlayerData::toolsNumber["DJ012"] = 5;
        PlayerData::mStrength = 100;
    }
    void TearDown() override
    {
        RaidUI::reset();
        battletest::BattleSceneTest::TearDown();
    }
    // Tollgate 2 with `remain` attempts and `extra` extra attempts left, three stars.
    void attempts(int remain, int extra = 3)
    {
        const engine::Json records = engine::Json::array({{{"id", 2}, {"max_score", 100}, {"max_star", 3}, {"star_seq", {0, 0, 0}},
                                                          {"addition", {1, 1, 1}}, {"remain_times", remain}, {"addition_times", extra}}});
        TollgateData::update(&records);
    }
    void open()
    {
        RaidUI::show(*TollgateData::getCurrentCsv(), [this](long long id) { afterSweeps.push_back(id); }, [this] { ++closed; });
    }
    // A sweep answer: each sweep's gains, the tollgate's record after them.
    void answerSweeps(const std::vector<engine::Json>& sweeps, int remainAfter)
    {
        engine::Json lists = engine::Json::array();
        for (const auto& s : sweeps)
            lists.push_back(s);
        engine::Json record = {{"id", 2}, {"max_score", 100}, {"max_star", 3}, {"star_seq", {0, 0, 0}},
                               {"addition", {1, 1, 1}}, {"remain_times", remainAfter}, {"addition_times", 3}};
        answers["tollgate_sweep"] = linktest::signedAnswer({{"drop_list", lists}, {"update_tollgate", engine::Json::array({record})}});
    }
    std::vector<std::string> ids(size_t sweep) const
    {
        std::vector<std::string> out;
        for (const auto& e : RaidUI::mSweepLists.at(sweep))
            out.push_back(e.drop_id);
        return out;
    }

    std::vector<long long> afterSweeps;
    int closed = 0;
};

TEST_F(RaidUITest, TheButtonsFollowTheAttemptsLeft)
{
    struct Case {
        int remain;
        bool green, red, company;
        std::vector<std::string> numbers;
    };
    const Case cases[] = {
        {1, true, false, false, {"one"}},
        {3, true, true, false, {"one", "three"}},
        {0, false, false, true, {}},
        {12, true, true, false, {"one", "ten"}},
    };
    const char* const all[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
    for (const auto& c : cases) {
        attempts(c.remain);
        open();
        ASSERT_TRUE(mInstance) << c.remain;
        EXPECT_EQ(shown("ActiveButtonGreen"), c.green) << c.remain;
        EXPECT_EQ(shown("ActiveButtonRed"), c.red) << c.remain;
        EXPECT_EQ(shown("Company"), c.company) << c.remain;
        std::vector<std::string> numbers;
        for (const char* n : all)
            if (shown(n))
                numbers.push_back(n);
        EXPECT_EQ(numbers, c.numbers) << c.remain;
        EXPECT_EQ(text("NumberTTF"), "5");
        RaidUI::onClickCancel();
        EXPECT_FALSE(mInstance);
    }
    EXPECT_EQ(closed, 4);
    // No attempt and no extra attempt: only the notice.
    attempts(0, 0);
    open();
    EXPECT_FALSE(mInstance);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("ChallengeChance_1"));
}

TEST_F(RaidUITest, TicketsAndEnergyAreCheckedBeforeAnythingIsSent)
{
    attempts(3);
    open();
    // Two tickets for three sweeps: the notice, whose Yes opens the shop on its resources tab.
    PlayerData::toolsNumber["DJ012"] = 2;
    RaidUI::onClickActiveButtonRed();
    EXPECT_EQ(game.count("tollgate_sweep"), 0u);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintDJ012NotEnough"));
    pressDialog();
    ASSERT_TRUE(ShopGoodsUI::getPanel());
    EXPECT_EQ(ShopGoodsUI::mTabIndex, 2);
    PlayerData::toolsNumber["DJ012"] = 4;
    ShopGoodsUI::onClickCancel();
    EXPECT_EQ(text("NumberTTF"), "4") << "closing the shop shows the tickets anew";

    // Too little energy: only the energy offer, whatever the tickets.
    PlayerData::mStrength = TollgateData::getSweepTotalCost(3) - 1;
    const size_t before = dialogs().size();
    RaidUI::onClickActiveButtonRed();
    EXPECT_EQ(game.count("tollgate_sweep"), 0u);
    ASSERT_EQ(dialogs().size(), before + 1);
    EXPECT_NE(dialogTexts().back(), Global::getMessage("HintDJ012NotEnough"));
    // Exactly the energy of one sweep is enough.
    PlayerData::mStrength = *TollgateData::getCost(3, true);
    answerSweeps({engine::Json::array()}, 2);
    RaidUI::onClickActiveButtonGreen();
    ASSERT_TRUE(waitFor("tollgate_sweep"));
    EXPECT_EQ(game.last("tollgate_sweep").field("count"), "1");
}

TEST_F(RaidUITest, ASweepOfThreeGrowsTheListThenEndsWithTheCompleteEffect)
{
    attempts(3);
    open();
    answerSweeps({{entry("DJ016"), entry("T0101_pi", 2)}, {entry("DJ016"), entry("T0101_pi")}, {entry("DJ014", 3), entry("DJ016")}}, 0);
    RaidUI::onClickActiveButtonRed();
    ASSERT_TRUE(runUntil([] { return !mIdle; }));
    EXPECT_EQ(afterSweeps, std::vector<long long>{2});
    EXPECT_FALSE(shown("RaidLabel"));
    EXPECT_TRUE(shown("Company")) << "the buttons are refreshed: no attempt left";
    EXPECT_EQ(ids(0), (std::vector<std::string>{"gold", "T0101_pi", "DJ016"})) << "gold first, then last to first";
    EXPECT_EQ(RaidUI::mSweepLists.at(0).front().count, TollgateData::getCurrentCsv()->Money);
    EXPECT_EQ(ids(2), (std::vector<std::string>{"gold", "DJ016", "DJ014"}));
    // Three header rows appear one after the other, then the experience row; the list grows meanwhile.
    ASSERT_TRUE(runUntil([] { return RaidUI::mListRows.size() == 4u; }));
    EXPECT_EQ(RaidUI::mSummaryRows.size(), 4u) << "three headers and the experience row";
    ASSERT_TRUE(runUntil([] { return RaidUI::mEnding != nullptr; }));
    EXPECT_TRUE(mIdle);
    ASSERT_TRUE(runUntil([] { return RaidUI::mEnding == nullptr; })) << "the ending goes when its movement ends";
    EXPECT_TRUE(RaidUI::mList->isTouchEnabled()) << "the list can be scrolled once the animation is over";
    EXPECT_FALSE(RaidUI::mSummary->isVisible());
}

// Every gain in the lists shows its picture: a counted drop of the drop table ("DJ014*1", as the
// server names the sweep's tool drops) showed an empty frame under its count.
TEST_F(RaidUITest, EveryGainShowsItsPicture)
{
    for (const char* id : {"gold", "DJ016", "T0101_pi", "DJ014*1"})
        EXPECT_TRUE(RaidUI::gainIcon(id)) << id;
}

// Each gain's count stands inside its slot, off the frame line, long counts too.
TEST_F(RaidUITest, CountsStandInsideTheirSlots)
{
    attempts(3);
    open();
    answerSweeps({{entry("DJ016", 3), entry("T0101_pi", 123456), entry("DJ014*1")}}, 2);
    RaidUI::onClickActiveButtonGreen();
    ASSERT_TRUE(runUntil([] { return !mIdle; }));
    ASSERT_TRUE(runUntil([] { return mIdle; }));
    auto counts = layoutcheck::countsOffFrames(*RaidUI::mList, "slotbg");
    EXPECT_EQ(counts.checked, 4) << "gold and the three gains";
    EXPECT_EQ(counts.faults, std::vector<std::string>{});
    // The summary a touch skips to has its own row of counts.
    ASSERT_TRUE(runUntil([] { return RaidUI::mEnding == nullptr; }));
    RaidUI::onClickActiveButtonGreen();
    ASSERT_TRUE(runUntil([] { return !mIdle; }));
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.dispatchTouchBegan(1, Global::centerPoint);
    events.dispatchTouchEnded(1, Global::centerPoint);
    ASSERT_TRUE(RaidUI::mSummary->isVisible());
    counts = layoutcheck::countsOffFrames(*RaidUI::mSummary, "slotbg");
    EXPECT_EQ(counts.checked, 4);
    EXPECT_EQ(counts.faults, std::vector<std::string>{});
}

TEST_F(RaidUITest, FiveGainsSplitFourAndTwoInBothLists)
{
    attempts(3);
    open();
    answerSweeps({{entry("A1"), entry("A2"), entry("A3"), entry("A4"), entry("A5")}}, 2);
    RaidUI::onClickActiveButtonGreen();
    ASSERT_TRUE(runUntil([] { return !mIdle; }));
    EXPECT_EQ(ids(0), (std::vector<std::string>{"gold", "A5", "A4", "A3", "A2", "A1"}));
    // The summary: a header with four, a further row with two, the experience row.
    EXPECT_EQ(RaidUI::mSummaryRows.size(), 3u);
    ASSERT_TRUE(runUntil([] { return RaidUI::mListRows.size() == 3u; })) << "header, further row, experience";
    ASSERT_TRUE(runUntil([] { return mIdle; }));
}

TEST_F(RaidUITest, NineGainsTakeAThirdRowAndATouchShowsTheSummaryAtOnce)
{
    attempts(3);
    open();
    engine::Json gains = engine::Json::array();
    for (int i = 1; i <= 8; ++i)
        gains.push_back(entry("A" + std::to_string(i)));
    answerSweeps({gains}, 2);
    RaidUI::onClickActiveButtonGreen();
    ASSERT_TRUE(runUntil([] { return !mIdle; }));
    EXPECT_EQ(RaidUI::mSummaryRows.size(), 4u) << "nine entries with gold: rows of four, four and one, then experience";
    // Cancel does nothing while the list grows; a touch skips to the summary and the ending.
    RaidUI::onClickCancel();
    EXPECT_TRUE(mInstance);
    EXPECT_EQ(closed, 0);
    PlayerData::mLevelCompose = PlayerData::mLevel;
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.dispatchTouchBegan(1, Global::centerPoint);
    events.dispatchTouchEnded(1, Global::centerPoint);
    EXPECT_TRUE(mIdle);
    EXPECT_FALSE(RaidUI::mList->isVisible());
    EXPECT_TRUE(RaidUI::mSummary->isVisible());
    EXPECT_TRUE(RaidUI::mEnding) << "the level did not rise: the sweep-complete effect";
    tick(5.f);
    EXPECT_EQ(RaidUI::mListRows.size(), 1u) << "the skipped list grows no further";
    RaidUI::onClickCancel();
    EXPECT_FALSE(mInstance);
    EXPECT_EQ(closed, 1);
}

TEST_F(RaidUITest, ARefusedSweepSaysWhyAndChangesNothing)
{
    attempts(3);
    open();
    answers["tollgate_sweep"] = linktest::failedAnswer("HintNothreeStar");
    RaidUI::onClickActiveButtonGreen();
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintNothreeStar"));
    EXPECT_TRUE(mIdle);
    EXPECT_TRUE(shown("RaidLabel"));
    EXPECT_TRUE(afterSweeps.empty());
    EXPECT_TRUE(RaidUI::mSweepLists.empty());
}

}  // namespace
