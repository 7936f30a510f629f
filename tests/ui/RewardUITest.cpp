// The rewards panel against a recording game server: the hub's side icon opens it, its lists
// follow the player's records, every claim answer recounts the dots and tells the main scene, and
// the successful ones play their fly-ups and change the rows in place.
#include "account/Missions.hpp"
#include "core/CCBNode.hpp"
#include "core/GlobalText.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "core/StringUtil.hpp"
#include "account/Server.hpp"
#include "core/Config.hpp"
#include "tests/support/ShotChecks.hpp"
#include "tests/support/TextFit.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "ui/MainUIButton.hpp"
#include "ui/RewardFlyUp.hpp"
#include "ui/RewardUI.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// Builds a task record in the order the player data reads here: progress, system, status, and a
// closing zero. `mission(40, 1, 1)` gives [40, 1, 1, 0], a task at 40 that is still unfinished. In
// these tests status 1 stands for unfinished, 2 for claimable and 3 for claimed.
engine::Json mission(int progress, int system, int status) { return engine::Json::array({progress, system, status, 0}); }

// Fixture that seeds one known set of tasks, chests, achievements and sign-in days, enters the
// hub, and counts the reward events. The expected orders and dot numbers in the tests are derived
// from these seeds, so changing a seed changes the numbers in several tests.
class RewardUITest : public hubtest::HubFixture {
protected:
    // Player records are written before `enterHub`, so the hub starts with them. The listener
    // comes last because it is tied to the node of `MainUI::UI`, which is dereferenced here. If
    // entering the hub fails, the assertion returns before that happens.
    void SetUp() override
    {
        hubtest::HubFixture::SetUp();
        // Mission records are static and outlive a test, so they are emptied before seeding.
        // Otherwise tasks left by another test could appear in the lists.
        PlayerData::resetMissions();
        // Two claimable tasks, energy (139) listed before gold (106) in the table's own order.
        PlayerData::updateMission(&(missionSection = {
                                        {"mission_list", engine::Json::array({{{"139", mission(1, 1, 2)},
                                                                               {"106", mission(3, 1, 2)},
                                                                               {"101", mission(40, 1, 1)},
                                                                               {"111", mission(9, 1, 3)},
                                                                               {"301", mission(1, 3, 2)},
                                                                               {"302", mission(0, 3, 1)}}})},
                                        {"activity",
                                         {{"activity_value", 45},
                                          {"reward_list", engine::Json::array({{{"id", 20}, {"status", 2}},
                                                                               {{"id", 40}, {"status", 2}},
                                                                               {{"id", 60}, {"status", 1}}})}}}}));
        // Each group maps a level number to one achievement id with four numbers, the last being
        // the status. Group 1000 has level 1 claimed (3), level 2 claimable (2) and level 3
        // unfinished (1), so its row should stand on level 2. Group 1001 has not claimed any
        // level.
        engine::Json achievements = engine::Json::array(
            {{{"group_id", 1000}, {"1", {{"1001", {10000, 10000, 10000, 3}}}}, {"2", {{"1002", {50000, 50000, 50000, 2}}}},
              {"3", {{"1003", {50000, 1000000, 50000, 1}}}}},
             {{"group_id", 1001}, {"1", {{"1004", {0, 10, 0, 1}}}}}});
        PlayerData::updateAchievement(&achievements);
        // Three logins with days 1 and 3 in the reward list: those two can be claimed, and day 2,
        // reached but not listed, counts as already taken.
        PlayerData::initLoginReward(&(loginSection = {{"login_times", 3}, {"reward_list", {1, 3}}}));
        ASSERT_NO_FATAL_FAILURE(enterHub());
        // Counts every reward event from here on. `claimed` compares this counter before and after
        // a claim to know that the answer has been handled.
        engine::Director::getInstance().getEventDispatcher().addCustomEventListener(
            Global::MSG_REWARD, [this] { ++rewardEvents; }, MainUI::UI->node().get());
    }
    // The panel is dropped before the base fixture tears down the hub it was shown in, and the
    // static missions are cleared for the next test.
    void TearDown() override
    {
        RewardUI::reset();
        PlayerData::resetMissions();
        hubtest::HubFixture::TearDown();
    }
    // Shows the panel on a tab and waits until it exists, then lets half a second pass for it to
    // settle. The tab only counts when the panel is newly opened, so tests that open it twice go
    // back to the home screen in between. Callers wrap it in ASSERT_NO_FATAL_FAILURE because an
    // ASSERT in a helper leaves only the helper.
    void open(int tab = 1)
    {
        MainUI::showUI(RewardUI::panel(), tab);
        ASSERT_TRUE(runUntil([] { return RewardUI::getPanel() != nullptr; }));
        tick(0.5f);
    }
    // Returns the row ids in list order, so comparing the result checks the sorting as well as
    // which rows are present.
    static std::vector<long long> ids(int tab)
    {
        std::vector<long long> out;
        for (const auto& row : RewardUI::rows(tab))
            out.push_back(row.id);
        return out;
    }
    // A missing layout or outlet counts as not shown, so a false result does not tell a hidden
    // node from an absent one.
    static bool shown(const std::shared_ptr<CCBNode>& ccb, const std::string& name)
    {
        auto node = ccb ? ccb->outlet(name) : nullptr;
        return node && node->isVisible();
    }
    // Reads only the button's enabled state. A button can be enabled or disabled regardless of
    // what `shown` says about it.
    static bool enabled(const std::shared_ptr<CCBNode>& ccb, const std::string& name)
    {
        auto button = ccb ? ccb->outlet<engine::ControlButton>(name) : nullptr;
        return button && button->isEnabled();
    }
    static std::string text(const std::shared_ptr<CCBNode>& ccb, const std::string& name)
    {
        auto label = ccb ? ccb->outlet<engine::Label>(name) : nullptr;
        return label ? label->getString() : "<none>";
    }
    // Counts the direct children of the running scene that carry the fly-up tag, so fly-ups still
    // playing from an earlier claim are included.
    static int flyUps()
    {
        int n = 0;
        for (const auto& child : running()->getChildren())
            n += child->getTag() == RewardFlyUp::Tag ? 1 : 0;
        return n;
    }
    // Runs a claim and waits for its answer.
    void claimed(const std::string& path, const std::function<void()>& claim)
    {
        // Both counters are read before the claim, since the opening has already raised events and
        // an earlier claim may have used the same path. Only growth past these values belongs to
        // this claim.
        const size_t before = sentTo(path).size();
        const int events = rewardEvents;
        claim();
        // Waits for the request and the event together: the request alone would only prove that
        // the claim was sent, not that its answer was applied. The test must put its entry in
        // `answers` before calling this.
        ASSERT_TRUE(runUntil([&] { return sentTo(path).size() > before && rewardEvents > events; }));
    }

    // The player data is handed the addresses of these two sections. As members they live as long
    // as the fixture, and tests that need another sign-in state assign to the same object again.
    engine::Json missionSection;
    engine::Json loginSection;
    int rewardEvents = 0;
};

TEST_F(RewardUITest, TheSideIconOpensTheTasksClaimableFirstGoldBeforeEnergyAndTheCloseButtonGoesHome)
{
    std::shared_ptr<engine::Armature> icon;
    for (const auto& entry : MainUIButton::mButtons)
        if (entry.name == MainUIButton::kRewardIcon)
            icon = entry.effect;
    ASSERT_TRUE(icon);
    tick(1.f);
    // The tap waits until the connecting node has left the scene, so it is not made while that
    // node is still up.
    ASSERT_TRUE(runUntil([] { return !running()->getChildByTag(Server::kConnectingTag); }));
    tapAt(worldOf(icon));
    ASSERT_TRUE(runUntil([] { return RewardUI::getPanel() != nullptr; }));
    EXPECT_EQ(RewardUI::currentTab(), 1);
    // 301 and 302 are activity tasks; no other task has a record.
    EXPECT_EQ(ids(1), (std::vector<long long>{106, 139, 101, 111}));
    EXPECT_EQ(ids(2), (std::vector<long long>{301, 302}));
    // Both samples equal 10 * (first + 1) + second: 10 + 1 = 11 and 30 + 10 = 40. In that form the
    // status group outweighs the reward kind, as kind 10 in one group (20) still sorts before kind
    // 1 in the next (21).
    EXPECT_EQ(RewardUI::taskSortKey(0, 1), 11);
    EXPECT_EQ(RewardUI::taskSortKey(2, 10), 40);
    auto root = RewardUI::layout();
    // The dots count what can be claimed: tasks 106 and 139, chests 20 and 40, achievement 1002,
    // and sign-in days 1 and 3. The claimable activity task 301 is not added to the activity dot,
    // which would otherwise read 3.
    EXPECT_EQ(text(root, "TipDailiesNumber"), "2");
    EXPECT_EQ(text(root, "TipActivityNumber"), "2");
    EXPECT_EQ(text(root, "TipTrophyNumber"), "1");
    EXPECT_EQ(text(root, "TipSignNumber"), "2");
    // The open tab shows its highlighted picture in place of the plain one.
    EXPECT_TRUE(shown(root, "T01_HL"));
    EXPECT_FALSE(shown(root, "T01"));
    EXPECT_EQ(text(root, "T02_T"), Global::getMessage("HintUiReward_2"));
    EXPECT_GE(rewardEvents, 1) << "the opening tells the main scene";
    RewardUI::show(4);
    EXPECT_EQ(RewardUI::currentTab(), 1) << "an open panel stays on its tab";
    press(root->outlet("CancelButton"));
    ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &HomeUI::panel(); }));
    EXPECT_FALSE(RewardUI::getPanel());
}

TEST_F(RewardUITest, ATaskRowShowsItsRewardProgressAndButtonByStatus)
{
    ASSERT_NO_FATAL_FAILURE(open());
    tick(0.1f);
    auto claimable = RewardUI::cell(1, 106);
    ASSERT_TRUE(claimable);
    EXPECT_EQ(text(claimable, "Title"), Global::getMessage("TaskName_106"));
    // The expected amount is read from the task table, so the check follows the table when its
    // numbers change.
    EXPECT_EQ(text(claimable, "Reward"), "+" + std::to_string(Global::TaskCsv.find(106)->RewardNumber));
    EXPECT_TRUE(shown(claimable, "Gold"));
    EXPECT_FALSE(shown(claimable, "Diamond"));
    EXPECT_TRUE(enabled(claimable, "ActiveButton"));
    EXPECT_TRUE(shown(claimable, "Receive"));
    EXPECT_EQ(text(claimable, "Time"), "6/1-6/30");
    // Task 101 is at 40 with status 1. Its button is disabled, whereas the claimed task 111 below
    // has its button hidden altogether.
    auto waiting = RewardUI::cell(1, 101);
    ASSERT_TRUE(waiting);
    EXPECT_FALSE(enabled(waiting, "ActiveButton"));
    EXPECT_TRUE(shown(waiting, "Incomplete"));
    EXPECT_TRUE(shown(waiting, "Reward2")) << "a piece reward shows its second amount";
    EXPECT_EQ(text(waiting, "BarNumber"), "40/" + std::to_string(Global::TaskCsv.find(101)->Condition1));
    auto taken = RewardUI::cell(1, 111);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(shown(taken, "AlreadyReceive"));
    EXPECT_FALSE(shown(taken, "ActiveButton"));
}

TEST_F(RewardUITest, AClaimedTaskFliesUpMovesToTheEndOnTheNextShowingAndARefusalStillRecounts)
{
    // The answer is a plain success with no mission update in it, so the claimed status checked
    // below must come from the claim handling itself.
    answers["get_mission_reward"] = linktest::signedAnswer(engine::Json::object());
    ASSERT_NO_FATAL_FAILURE(open());
    tick(0.1f);
    // A shop pop label on the scene goes as the fly-up starts.
    auto label = engine::Node::create();
    running()->addChild(label, 10777, RewardFlyUp::ShopLabelTag);
    ASSERT_NO_FATAL_FAILURE(claimed("get_mission_reward", [] { RewardUI::claimTask(106); }));
    EXPECT_EQ(sentTo("get_mission_reward").back().field("mission_id"), "106");
    EXPECT_EQ(PlayerData::mMission[106].status, ClaimStatus::Claimed);
    EXPECT_EQ(flyUps(), 1);
    EXPECT_FALSE(running()->getChildByTag(RewardFlyUp::ShopLabelTag));
    EXPECT_TRUE(shown(RewardUI::cell(1, 106), "AlreadyReceive"));
    EXPECT_EQ(ids(1).front(), 106) << "the open tab keeps its order";
    // Leaving the tab and coming back sorts the list again. Until then the claimed row keeps its
    // place, so rows do not move under the player's finger.
    RewardUI::showTab(2);
    RewardUI::showTab(1);
    // Claimed rows last, ordered among themselves by reward kind: gold (106) before diamonds (111).
    EXPECT_EQ(ids(1), (std::vector<long long>{139, 101, 106, 111}));
    // Of the two claimable tasks only 139 is left.
    EXPECT_EQ(text(RewardUI::layout(), "TipDailiesNumber"), "1");
    tick(1.5f);
    EXPECT_EQ(flyUps(), 0) << "the fly-up goes when its timeline ends";

    // From here the server refuses. The event still fires, which is what lets `claimed` return,
    // but the task stays claimable, nothing flies up, and the refusal's text appears in a dialog.
    answers["get_mission_reward"] = linktest::failedAnswer("HintMissionDrawn");
    const int before = rewardEvents;
    ASSERT_NO_FATAL_FAILURE(claimed("get_mission_reward", [] { RewardUI::claimTask(139); }));
    EXPECT_GT(rewardEvents, before);
    EXPECT_EQ(PlayerData::mMission[139].status, ClaimStatus::Claimable);
    EXPECT_EQ(flyUps(), 0);
    EXPECT_EQ(dialogTexts(), (std::vector<std::string>{Global::getMessage("HintMissionDrawn")}));
}

TEST_F(RewardUITest, TheActivityHeaderSelectsTheFirstClaimableChestAndItsClaimPlaysOneFlyUpPerReward)
{
    ASSERT_NO_FATAL_FAILURE(open(2));
    auto header = RewardUI::header();
    ASSERT_TRUE(header);
    EXPECT_EQ(text(header, "NumberUp"), "45");
    // Chests are numbered from 1 while the server knows them by id: chest 1 is id 20, the first
    // with status 2.
    EXPECT_EQ(RewardUI::selectedChest(), 1);
    EXPECT_TRUE(shown(header, "star1HL"));
    EXPECT_TRUE(shown(header, "StarGray3"));
    EXPECT_TRUE(enabled(header, "RewardButton"));
    EXPECT_TRUE(shown(header, "rewardreceive"));
    EXPECT_FALSE(shown(header, "RewardNumber3")) << "chest 20 has two rewards";
    // Chest 20 claimed: the answer's update marks it taken.
    answers["get_activity_reward"] = linktest::signedAnswer(
        {{"update_mission",
          {{"activity",
            {{"activity_value", 45},
             {"reward_list", engine::Json::array({{{"id", 20}, {"status", 3}}, {{"id", 40}, {"status", 2}}, {{"id", 60}, {"status", 1}}})}}}}}});
    // `claimChest` takes no argument and claims the selected chest, so the id sent below also
    // proves the selection made on opening.
    ASSERT_NO_FATAL_FAILURE(claimed("get_activity_reward", [] { RewardUI::claimChest(); }));
    EXPECT_EQ(sentTo("get_activity_reward").back().field("activity_id"), "20");
    // Chest 20 holds two rewards, and each gets its own fly-up.
    EXPECT_EQ(flyUps(), 2);
    EXPECT_EQ(RewardUI::selectedChest(), 2) << "the next claimable chest";
    // The header fetched before the claim is checked again, so the refresh has to happen on that
    // same object.
    EXPECT_FALSE(shown(header, "star1HL"));
    EXPECT_TRUE(shown(header, "Number1"));
    auto row = RewardUI::cell(2, 302);
    ASSERT_TRUE(row);
    // The unfinished task 302 offers the jump, and the finished but unclaimed 301 shows its
    // finished mark.
    EXPECT_TRUE(shown(row, "Goto"));
    EXPECT_TRUE(shown(RewardUI::cell(2, 301), "Finish"));
}

// The header as the player sees it, in English, whose title is the longer one.
class RewardDrawn : public RewardUITest {
protected:
    bool drawn() const override { return true; }

    // Opens the sign-in tab in either language and hands each day's card to `check`.
    void onEachSignInDay(const std::function<void(const std::string& language, CCBNode& page, int day, const engine::Rect& card)>& check)
    {
        // The language guard lives for one pass of the loop, so the panel is opened after the
        // switch and closed before the language is put back. A fatal assertion inside `check` ends
        // only that day's call, and the other days are still measured.
        for (const char* language : {"CN", "EN"}) {
            const hubtest::InLanguage in(language);
            ASSERT_NO_FATAL_FAILURE(open(4));
            auto page = RewardUI::signInPage();
            ASSERT_TRUE(page);
            for (int s = 1; s <= 7; ++s)
                check(language, *page, s, dimmed::worldArea(*engine::findNodeByName(page->node(), "slot" + std::to_string(s))));
            // Going home closes the panel, so the next pass opens it afresh and fills it in the
            // other language.
            MainUI::showUI(HomeUI::panel());
            tick(0.5f);
        }
    }
};

// Every chest's rewards are drawn at one size, each clear of its amount, and the day's points
// stand clear of the title.
TEST_F(RewardDrawn, TheChestPreviewDrawsItsRewardsAlikeBesideTheirAmounts)
{
    const hubtest::InLanguage english("EN");
    ASSERT_NO_FATAL_FAILURE(open(2));
    auto header = RewardUI::header();
    ASSERT_TRUE(header);
    const auto title = dimmed::worldArea(*header->outlet("Title"));
    const auto points = dimmed::worldArea(*header->outlet("NumberUp"));
    // Two areas count as clear of each other when their intersection has no width. The other tests
    // in this fixture use the same measure.
    EXPECT_EQ(title.intersection(points).size.width, 0.f) << "the points print over the title";
    // The starting values are beyond any real height, so the first picture measured replaces both.
    float lowest = 1e9f, highest = 0.f;
    std::string kinds;
    for (int chest = 1; chest <= 5; ++chest) {
        auto button = std::dynamic_pointer_cast<engine::ControlButton>(header->outlet("ActiveButton" + std::to_string(chest)));
        ASSERT_TRUE(button);
        // Sends the chest button's own event instead of setting the selection, so the preview is
        // filled the way a player's tap fills it.
        button->sendEvents(engine::ControlEvent::TouchUpInside);
        ASSERT_EQ(RewardUI::selectedChest(), chest);
        for (int n = 1; n <= 3; ++n) {
            auto holder = header->outlet("RewardNode" + std::to_string(n));
            // Chests differ in how many rewards they hold, so a holder that is hidden or empty has
            // nothing to measure.
            if (!holder->isVisible() || holder->getChildren().empty())
                continue;
            const auto picture = dimmed::worldArea(*holder->getChildren().front());
            const auto amount = dimmed::worldArea(*header->outlet("RewardNumber" + std::to_string(n)));
            // The picture may pass the amount's left edge by at most one point, which leaves room
            // for rounding.
            EXPECT_LE(picture.getMaxX(), amount.getMinX() + 1.f) << "chest " << chest << " reward " << n << " covers its amount";
            lowest = std::min(lowest, picture.size.height);
            highest = std::max(highest, picture.size.height);
        }
    }
    // Keeps the ratio below from dividing by a zero height.
    ASSERT_GT(lowest, 0.f);
    // The tallest picture may be one and a half times the smallest: heights of 40 and 60 pass, 40
    // and 61 do not.
    EXPECT_LE(highest / lowest, 1.5f) << "from " << lowest << " to " << highest << " points high";
}

// A task paying hero pieces draws its framed piece above its amount, as the gold tasks do, so the
// amount stays off the piece's frame.
TEST_F(RewardDrawn, APieceRewardsAmountStandsClearUnderItsFrame)
{
    ASSERT_NO_FATAL_FAILURE(open());
    tick(0.1f);
    auto row = RewardUI::cell(1, 101);
    ASSERT_TRUE(row);
    auto picture = row->outlet("PictureNode");
    ASSERT_TRUE(picture && !picture->getChildren().empty());
    // The last child is measured, since the holder may contain more than one node.
    const auto piece = dimmed::worldArea(*picture->getChildren().back());
    const auto amount = dimmed::worldArea(*row->outlet("Reward2"));
    // Y grows upward, so the amount's top edge must not rise above the piece's bottom edge by more
    // than a point. The two checks after it make sure the amount also overlaps the piece sideways
    // and has not simply moved elsewhere.
    EXPECT_LE(amount.getMaxY(), piece.getMinY() + 1.f) << "the amount reaches into the piece's frame";
    EXPECT_GT(amount.getMaxX(), piece.getMinX()) << "the amount stands under its piece";
    EXPECT_LT(amount.getMinX(), piece.getMaxX()) << "the amount stands under its piece";
}

// Each day's title stands on its card's face, below the card's frame line with a margin, and clear
// of the day's item under it, in either language.
TEST_F(RewardDrawn, TheSignInDayTitlesStandInsideTheirCards)
{
    // The cards' pictures draw their frame line 14 points wide; a title keeps 4 more of the face.
    constexpr float kFrame = 14.f;
    constexpr float kClear = 4.f;
    onEachSignInDay([&](const std::string& language, CCBNode& page, int s, const engine::Rect& card) {
        const std::string day = std::to_string(s);
        auto title = page.outlet<engine::Label>("Day" + day);
        ASSERT_TRUE(title && !title->getString().empty()) << language << " day " << s;
        const auto words = dimmed::worldArea(*title);
        // The margin is given in design points and the areas are in world units, so it is scaled:
        // at a scale factor of 2, 14 + 4 points become 36 units.
        const float edge = (kFrame + kClear) * Global::scaleFactor;
        EXPECT_LE(words.getMaxY(), card.getMaxY() - edge) << language << " day " << s << " sits on the card's top frame line";
        EXPECT_GE(words.getMinX(), card.getMinX() + edge) << language << " day " << s;
        EXPECT_LE(words.getMaxX(), card.getMaxX() - edge) << language << " day " << s;
        auto item = page.outlet("Node" + day);
        ASSERT_TRUE(item && !item->getChildren().empty()) << language << " day " << s;
        // The item is measured by what it actually draws in the captured picture, not by its
        // node's box. No result means nothing was found to measure, and the day fails.
        const auto picture = shot::drawnArea(*shots, *item);
        ASSERT_TRUE(picture) << language << " day " << s;
        EXPECT_EQ(words.intersection(*picture).size.width, 0.f) << language << " day " << s << "'s title covers its item, whose picture spans "
            << picture->getMinY() << ".." << picture->getMaxY() << " under the title's " << words.getMinY();
    });
}

// Each day's Claim or Tomorrow button, and the "Claimed" word in its place, stands on its card's
// face above the card's bottom frame line, with the day's amount clear above it, in either language.
TEST_F(RewardDrawn, TheSignInDayButtonsStandInsideTheirCardsBelowTheAmount)
{
    // The cards' pictures draw their frame line 14 points wide; a button keeps 4 more of the face,
    // and the amount 4 points of it between its words and the button.
    constexpr float kFrame = 14.f;
    constexpr float kClear = 4.f;
    // Counts the controls measured in each language. Hidden ones are skipped below, so without the
    // count the test would pass even if no button were visible.
    std::map<std::string, int> buttons;
    onEachSignInDay([&](const std::string& language, CCBNode& page, int s, const engine::Rect& card) {
        const std::string day = std::to_string(s);
        const float edge = (kFrame + kClear) * Global::scaleFactor;
        const float clear = kClear * Global::scaleFactor;
        auto amount = page.outlet<engine::Label>("Number" + day);
        ASSERT_TRUE(amount && !amount->getString().empty()) << language << " day " << s;
        const auto words = dimmed::worldArea(*amount);
        // A day shows either its button or the claimed word, so both names are tried and whichever
        // is on stage is measured.
        for (const std::string& name : {"CCControlButton" + day, "Select" + day}) {
            auto shown = page.outlet(name);
            ASSERT_TRUE(shown) << name;
            if (!shown->isVisibleOnStage())
                continue;
            ++buttons[language];
            const auto box = dimmed::worldArea(*shown);
            EXPECT_GE(box.getMinY(), card.getMinY() + edge) << language << " day " << s << "'s " << name << " sits on the card's bottom frame line";
            EXPECT_GE(box.getMinX(), card.getMinX() + edge) << language << " day " << s << " " << name;
            EXPECT_LE(box.getMaxX(), card.getMaxX() - edge) << language << " day " << s << " " << name;
            // Grows the box by the clearance on every side, hence twice the clearance in width and
            // height. At scale 1 a 100 by 40 box at (50, 20) becomes 108 by 48 at (46, 16), and
            // the amount must stay outside it.
            const engine::Rect around(box.getMinX() - clear, box.getMinY() - clear, box.size.width + 2.f * clear, box.size.height + 2.f * clear);
            EXPECT_EQ(words.intersection(around).size.width, 0.f)
                << language << " day " << s << "'s amount " << words.getMinY() << ".." << words.getMaxY() << " touches its " << name << " "
                << box.getMinY() << ".." << box.getMaxY();
        }
    });
    // The claimed, claimable and coming days and the week's last show theirs.
    for (const char* language : {"CN", "EN"})
        EXPECT_GE(buttons[language], 5) << language;
}

TEST_F(RewardUITest, TheJumpsToLockedModesNameTheirTollgateAndOpenNothing)
{
    struct Case {
        int jump;
        int cleared;
        long long unlock;
    };
    for (const Case& c : {Case{3, 19, 21}, Case{5, 4, 6}}) {
        // The progress is set before the panel opens and stops short of the tollgate that the
        // message must name: cleared up to 19 for 21, and up to 4 for 6.
        TollgateData::init(hubtest::clearedUpTo(c.cleared));
        ASSERT_NO_FATAL_FAILURE(open(2));
        RewardUI::jump(c.jump);
        EXPECT_EQ(dialogTexts(), (std::vector<std::string>{string::format(Global::getMessage("UnlockTollgate"), {c.unlock})})) << c.jump;
        EXPECT_EQ(MainUI::mShowUI, &RewardUI::panel());
        // A locked jump must stop before asking the server for the mode's data.
        EXPECT_TRUE(sentTo("get_endless_rank_reward_config").empty());
        // The dialog is dismissed and the panel closed before the next case, so the next
        // `dialogTexts` holds only its own message.
        pressDialog();
        tick(0.5f);
        MainUI::showUI(HomeUI::panel());
        tick(0.5f);
    }
}

TEST_F(RewardUITest, AnAchievementRowWalksItsLevelsAndAClaimFillsItAgain)
{
    ASSERT_NO_FATAL_FAILURE(open(3));
    EXPECT_EQ(ids(3).front(), 1000) << "the claimable group first";
    // The list's length follows the achievement table, not the two groups the player has records
    // for.
    EXPECT_EQ(ids(3).size(), Global::AchievementCsv.size());
    tick(0.1f);
    auto row = RewardUI::cell(3, 1000);
    ASSERT_TRUE(row);
    // Stars count claimed levels. Level 1 is claimed, so one star shows, and the title and bar
    // below describe level 2, the first level not yet claimed.
    EXPECT_TRUE(shown(row, "star1"));
    EXPECT_FALSE(shown(row, "star2"));
    EXPECT_TRUE(enabled(row, "SendPhysical"));
    EXPECT_EQ(text(row, "Title"), Global::getMessage("AchivementName_1002"));
    EXPECT_EQ(text(row, "Barnumber"), "50000/50000");
    auto fresh = RewardUI::cell(3, 1001);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(shown(fresh, "star1"));
    EXPECT_FALSE(enabled(fresh, "SendPhysical"));
    // The sprite keeps the frame name it was last given (the label of its stand-in without the art).
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Sprite>(fresh->outlet("RankFirst"))->getPlaceholderLabel(), "NachievementMeda_2.png");
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Sprite>(row->outlet("RankFirst"))->getPlaceholderLabel(), "NachievementMeda.png");

    // The update marks 1002 claimed, so the row moves on to 1003, which is unfinished: a second
    // star, a new title and a disabled button.
    answers["get_achievement_reward"] = linktest::signedAnswer(
        {{"update_achievement",
          engine::Json::array({{{"group_id", 1000}, {"1", {{"1001", {10000, 10000, 10000, 3}}}}, {"2", {{"1002", {50000, 50000, 50000, 3}}}},
                                {"3", {{"1003", {50000, 1000000, 50000, 1}}}}}})}});
    ASSERT_NO_FATAL_FAILURE(claimed("get_achievement_reward", [] { RewardUI::claimAchievement(1000); }));
    EXPECT_EQ(sentTo("get_achievement_reward").back().field("group_id"), "1000");
    // The caller names only the group. The achievement id is taken from the level the row stands
    // on at the time of the claim.
    EXPECT_EQ(sentTo("get_achievement_reward").back().field("achievement_id"), "1002");
    EXPECT_EQ(flyUps(), 1);
    EXPECT_TRUE(shown(row, "star2"));
    EXPECT_FALSE(shown(row, "star3"));
    EXPECT_FALSE(enabled(row, "SendPhysical"));
    EXPECT_EQ(text(row, "Title"), Global::getMessage("AchivementName_1003"));
    EXPECT_EQ(ids(3).front(), 1000) << "a claim does not sort the open list";
}

TEST_F(RewardUITest, TheSignInWeekShowsReachedClaimedAndNextDaysAndTheSecondWeekClaimsItsOwnDays)
{
    ASSERT_NO_FATAL_FAILURE(open(4));
    auto page = RewardUI::signInPage();
    ASSERT_TRUE(page);
    EXPECT_FALSE(shown(RewardUI::layout(), "RewordBG"));
    // The seeded week slot by slot: 1 and 3 can be claimed, 2 is taken, 4 is the next day and
    // shows a disabled button, 5 and 6 show no button yet, and 7 shows its gray one.
    EXPECT_TRUE(enabled(page, "CCControlButton1"));
    EXPECT_TRUE(shown(page, "Select2"));
    EXPECT_FALSE(shown(page, "Button2"));
    EXPECT_TRUE(enabled(page, "CCControlButton3"));
    EXPECT_TRUE(shown(page, "Button4"));
    EXPECT_FALSE(enabled(page, "CCControlButton4"));
    EXPECT_FALSE(shown(page, "Receive4"));
    EXPECT_FALSE(shown(page, "Button5"));
    EXPECT_FALSE(shown(page, "Button6"));
    EXPECT_TRUE(shown(page, "RewardReceiveGray"));
    EXPECT_EQ(text(page, "Day1"), Global::getMessage("HintUiRewardLogin_1"));
    EXPECT_EQ(text(page, "Number6"), "+100000");
    // Step 1005 is due: the finger points at day 1, and its claim ends the step.
    EXPECT_TRUE(GuildHelper::currentFinger());
    answers["get_login_reward"] = linktest::signedAnswer(engine::Json::object());
    ASSERT_NO_FATAL_FAILURE(claimed("get_login_reward", [] { RewardUI::claimSignIn(1); }));
    EXPECT_EQ(sentTo("get_login_reward").back().field("login_times"), "1");
    EXPECT_TRUE(shown(page, "Select1"));
    EXPECT_TRUE(GuildHelper::getIsGuildById(1005));
    EXPECT_FALSE(GuildHelper::currentFinger());
    EXPECT_EQ(flyUps(), 1);
    EXPECT_EQ(text(RewardUI::layout(), "TipSignNumber"), "1");

    MainUI::showUI(HomeUI::panel());
    tick(0.5f);
    // Nine logins put the page in the second week, where slot s stands for day 7 + s. Claiming
    // slot 2 must therefore send 9, not 2.
    PlayerData::initLoginReward(&(loginSection = {{"login_times", 9}, {"reward_list", {8, 9}}}));
    ASSERT_NO_FATAL_FAILURE(open(4));
    ASSERT_NO_FATAL_FAILURE(claimed("get_login_reward", [] { RewardUI::claimSignIn(2); }));
    EXPECT_EQ(sentTo("get_login_reward").back().field("login_times"), "9");
}

// Gold, diamonds, energy and merit days (days 5 and 6, and the whole second week) stand in the same
// item frame as the other days, with the day's amount only under it.
TEST_F(RewardUITest, TheSignInDaysOfGoldAndDiamondsAreFramedAsTheOtherDaysAre)
{
    // One login count from each week, so both sets of seven days are looked at.
    for (int times : {3, 9}) {
        PlayerData::initLoginReward(&(loginSection = {{"login_times", times}, {"reward_list", engine::Json::array()}}));
        ASSERT_NO_FATAL_FAILURE(open(4));
        auto page = RewardUI::signInPage();
        ASSERT_TRUE(page);
        // Offset from slot to table row: slot 5 is row 5 in the first week and row 12 in the
        // second.
        const int start = times > 7 ? 7 : 0;
        int resources = 0;
        for (int s = 1; s <= 7; ++s) {
            const auto* row = Global::DailyRewardCsv.find(start + s);
            ASSERT_TRUE(row) << start + s;
            if (row->RewardType != 1 && row->RewardType != 2 && row->RewardType != 5 && row->RewardType != 8)
                continue;
            ++resources;
            auto node = page->outlet("Node" + std::to_string(s));
            ASSERT_TRUE(node && node->getChildrenCount() == 1) << "day " << start + s;
            EXPECT_TRUE(engine::findNodeByName(node->getChildren().front(), "IconNode")) << "day " << start + s << " has no frame";
            auto amount = engine::findNodeByName(node->getChildren().front(), "GoldNumber");
            // The inner amount may be absent or hidden; either way the page's own label is the
            // only one that prints it.
            EXPECT_FALSE(amount && amount->isVisible()) << "day " << start + s << " prints its amount twice";
            EXPECT_EQ(text(page, "Number" + std::to_string(s)), "+" + std::to_string(row->RewardNumber));
        }
        // Guards against a table in which the loop would skip every day and check nothing.
        EXPECT_GE(resources, 2) << "week of login " << times;
        MainUI::showUI(HomeUI::panel());
        tick(0.5f);
    }
}

// A layout check in English: the tasks' names and descriptions, the activity chests, the
// achievements and the sign-in week's days each fit the label their row gives them.
TEST_F(RewardUITest, EveryTabReadsInEnglishWithinItsLabels)
{
    // Saves the language when it is declared and restores it in its destructor, so a fatal
    // assertion that leaves the test early cannot pass English on to later tests. It has to stand
    // before the assignment below.
    struct KeepLanguage {
        std::string was = Config::LanguageID;
        ~KeepLanguage() { Config::LanguageID = was; }
    } keep;
    Config::LanguageID = "EN";
    for (int tab = 1; tab <= 4; ++tab) {
        ASSERT_NO_FATAL_FAILURE(open(tab));
        // Comparing with an empty list makes a failure print the labels that overflow.
        EXPECT_EQ(textfit::overflowingLabels(RewardUI::layout()->node()), std::vector<std::string>{}) << "tab " << tab;
        MainUI::showUI(HomeUI::panel());
        tick(0.5f);
    }
    ASSERT_NO_FATAL_FAILURE(open(4));
    // Confirms that the page really was in English, without which the fit checks above would mean
    // little.
    EXPECT_EQ(text(RewardUI::signInPage(), "Day2"), "Day 2");
}

TEST_F(RewardUITest, TheSeventhDayKeepsItsBigButtonDisabledOnceClaimed)
{
    PlayerData::initLoginReward(&(loginSection = {{"login_times", 7}, {"reward_list", {7}}}));
    // Written before the panel opens. Step 1005 points its finger at day 1, which is already taken
    // in this test.
    GuildHelper::mStages["Tollgate1005"] = 1;
    ASSERT_NO_FATAL_FAILURE(open(4));
    auto page = RewardUI::signInPage();
    EXPECT_TRUE(enabled(page, "CCControlButton7"));
    EXPECT_TRUE(shown(page, "RewardReceive"));
    EXPECT_TRUE(shown(page, "Select6"));
    answers["get_login_reward"] = linktest::signedAnswer(engine::Json::object());
    ASSERT_NO_FATAL_FAILURE(claimed("get_login_reward", [] { RewardUI::claimSignIn(7); }));
    // Unlike the earlier days, day 7 keeps its button on show after the claim; only its state and
    // its caption change.
    EXPECT_TRUE(shown(page, "Button7"));
    EXPECT_FALSE(enabled(page, "CCControlButton7"));
    EXPECT_TRUE(shown(page, "RewardReceivelingqu"));
    EXPECT_FALSE(shown(page, "RewardReceive"));
    EXPECT_EQ(flyUps(), 1) << "the day-7 hero plays the item layout";
}

TEST_F(RewardUITest, EachRewardKindGetsItsFlyUpLayoutOrNothing)
{
    struct Case {
        int kind;
        bool signIn;
        const std::string* layout;  // null: nothing shown
        size_t pictures;
    };
    // The same kind can differ between the two sources: kind 10 flies up with one picture as an
    // ordinary reward and gives nothing as a sign-in reward.
    const Case cases[] = {
        {0, false, nullptr, 0},
        {1, false, &RewardFlyUp::Gold, 0},
        {2, true, &RewardFlyUp::Diamond, 0},
        {3, false, &RewardFlyUp::Dynamic, 0},
        {6, false, &RewardFlyUp::Tower, 0},
        {10, false, &RewardFlyUp::Tower, 1},
        {4, true, &RewardFlyUp::Tower, 1},
        {9, false, &RewardFlyUp::Dynamic, 0},
        {10, true, nullptr, 0},
        {11, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        auto fly = c.signIn ? RewardFlyUp::forSignIn(c.kind, 25, "DJ016") : RewardFlyUp::forReward(c.kind, 25, "DJ016");
        if (!c.layout) {
            EXPECT_FALSE(fly) << c.kind << " " << c.signIn;
            // A kind without a layout returns null, so the checks below, which dereference the
            // fly-up, are skipped for it.
            continue;
        }
        ASSERT_TRUE(fly) << c.kind;
        EXPECT_EQ(fly->path(), *c.layout) << c.kind << " " << c.signIn;
        EXPECT_EQ(fly->outlet<engine::Label>("MoneyTTF")->getString(), "25");
        EXPECT_EQ(fly->outlet("TowerNode")->getChildrenCount(), c.pictures) << c.kind << " " << c.signIn;
    }
}

}  // namespace
