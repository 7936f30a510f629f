// The friend screens against a recording server and the shipped tables: the login-age texts, the
// name field's cut, the friend list's requests, gifts and accepts, the add panel's notice only after
// a sent request, the delete panel's literal filter and ordered ids, the profile's records and team
// slots, and the assist picker's order, frames and single choice.
#include "account/PlayerData.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "engine/Armature.hpp"
#include "engine/ControlButton.hpp"
#include "engine/EditBox.hpp"
#include "engine/Label.hpp"
#include "engine/TableView.hpp"
#include "tests/account/AccountTestSupport.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "ui/FriendAddUI.hpp"
#include "ui/FriendDelUI.hpp"
#include "ui/FriendInfoUI.hpp"
#include "ui/FriendUI.hpp"
#include "ui/FriendsAssistUI.hpp"

#include <gtest/gtest.h>

namespace {

using FriendRows::FriendRowPtr;

// Builds one friend row as the positional array that FriendRows::read takes: uin at index 2, name
// at 3, login age at 6, attack at 7 and gift at 8. Attack is derived as 900 + uin, so uin 5 must
// read back as 905 and a shifted index shows up at once. The uin is sent as text, the other
// numbers as numbers.
engine::Json row(int uin, const std::string& name, int gift, long long logindiff = 120)
{
    return engine::Json::array({7, 3, std::to_string(uin), name, "", "", logindiff, 900 + uin, gift, 0, ""});
}

std::string text(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr;
    return label ? label->getString() : "<none>";
}
// False means either hidden or absent. An EXPECT_FALSE on it also passes for a misspelt outlet, so
// pair it with a positive check on the same name where you can.
bool shown(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto node = ccb ? ccb->outlet(outlet) : nullptr;
    return node && node->isVisible();
}
// As with shown, false covers a missing button as well as a disabled one.
bool enabled(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto button = ccb ? ccb->outlet<engine::ControlButton>(outlet) : nullptr;
    return button && button->isEnabled();
}

// The limit counts bytes, not characters. Eight three-byte characters make exactly 24 and stay
// whole; nine make 27 and lose the last one.
TEST(FriendRows, TheNameIsCutToTwentyFourBytesOnACharacterBoundary)
{
    const std::string wide = "菜";  // three bytes
    std::string eight, nine, letters(23, 'a');
    for (int i = 0; i < 8; ++i)
        eight += wide;
    nine = eight + wide;
    EXPECT_EQ(FriendRows::cutToBytes(eight, 24), eight);
    EXPECT_EQ(FriendRows::cutToBytes(nine, 24), eight);
    // 23 letters plus a three-byte character are 26 bytes. A plain cut at 24 would keep one byte
    // of the character, so the whole character goes and 23 bytes remain.
    EXPECT_EQ(FriendRows::cutToBytes(letters + wide, 24), letters);
    EXPECT_EQ(FriendRows::cutToBytes(std::string(24, 'b'), 24), std::string(24, 'b'));
    EXPECT_EQ(FriendRows::cutToBytes("", 24), "");
}

// Reading yields a row or nothing, never a half-filled one: too few fields, a number where the
// name belongs, or an object instead of an array all give none.
TEST(FriendRows, ARowIsReadByPositionAndABrokenOneIsNone)
{
    auto read = FriendRows::read(row(5, "Bob", 1, 3600), true);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->uin, "5");
    EXPECT_EQ(read->disname, "Bob");
    EXPECT_EQ(read->logindiff, 3600);
    EXPECT_EQ(read->attack, 905);
    EXPECT_EQ(read->gift, 1);
    EXPECT_FALSE(FriendRows::read(engine::Json::array({1, 2, "3"}), false));
    EXPECT_FALSE(FriendRows::read(engine::Json::parse(R"([1, 2, "3", 4, "", "", 5, 6])"), false)) << "a name that is no text";
    EXPECT_FALSE(FriendRows::read(engine::Json::object(), false));
}

// Drives the friend panels through the hub against canned answers. The answers are looked up by
// request name, so a test that needs another list replaces the entry before it calls openFriends,
// which triggers the fetch. The panels keep their state in statics, which the tests read directly.
class FriendScreens : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        // The default account covers each case once: Asker (31) is a pending request, while Giver
        // (11), Shut (12) and Given (13) are friends at gift 0, 1 and 2. Many expected counts and
        // ids below rest on these four rows.
        answers["get_user_info"] = linktest::signedAnswer(
            {{"friend",
              {{"unaccepted", engine::Json::array({row(31, "Asker", 0)})},
               {"friend", engine::Json::array({row(11, "Giver", 0), row(12, "Shut", 1), row(13, "Given", 2)})}}}});
    }
    void TearDown() override
    {
        // The panels' state is static and would carry over into the next test, so it is dropped
        // here, before the base fixture takes the hub down.
        FriendUI::reset();
        FriendInfoUI::reset();
        FriendsAssistUI::reset();
        HubFixture::TearDown();
    }
    // The asserts in here only leave this helper, not the test that called it, which is why
    // callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void openFriends()
    {
        enterHub();
        MainUI::showUI(FriendUI::panel());
        // The panel and its table are awaited together, since the tests go on to use both. On a
        // timeout the open dialogs are printed, as a server error would show there.
        ASSERT_TRUE(runUntil([] { return FriendUI::getPanel() && FriendUI::tableView(); })) << testing::PrintToString(dialogTexts());
        tick(1.f);
    }
    // Finds the first row of that name in the first list, or null. The null result is used too: a
    // test waits for it to see a refused request disappear.
    static FriendRowPtr listed(const std::string& name)
    {
        for (const auto& r : FriendUI::mLists[0])
            if (r->disname == name)
                return r;
        return nullptr;
    }
    // Calls the row's handler by its callback name through the row's owner, with no touch on the
    // screen. It therefore also reaches handlers whose button is hidden, which lets the tests
    // prove that the handler itself refuses.
    void pressRow(const FriendRowPtr& r, const char* callback)
    {
        ASSERT_TRUE(r && r->owner);
        auto fn = r->owner->resolveCallback(callback);
        ASSERT_TRUE(fn) << callback;
        fn(nullptr, 32);
    }
    void pressPanel(const CCBNodePtr& ccb, const std::string& outlet) { press(ccb ? ccb->outlet(outlet) : nullptr); }

    // The accept tests start listening only once the list is open, so events posted while it opens
    // are not in their counts.
    AccountTest::EventRecorder events;
};

// A pending request is listed but is not yet a friend: four rows, yet the count reads 3/50 and the
// delete list holds three.
TEST_F(FriendScreens, RequestsComeFirstThenFriendsWithTheirGiftIconsAndTheCount)
{
    ASSERT_NO_FATAL_FAILURE(openFriends());
    const auto& list = FriendUI::mLists[0];
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->disname, "Asker");
    EXPECT_FALSE(list[0]->accept);
    EXPECT_EQ(list[1]->disname, "Giver");
    EXPECT_EQ(FriendUI::mFriendCount, 3);
    EXPECT_EQ(text(FriendUI::layout(), "TTFRefreshTime"), "3/50");
    EXPECT_EQ(FriendUI::mDeleteList.size(), 3u);
    // The row holds its node weakly, so lock() can come back null and has to be checked before the
    // outlets are read.
    auto request = list[0]->node.lock();
    ASSERT_TRUE(request);
    EXPECT_TRUE(shown(request, "CCNode2"));
    EXPECT_FALSE(shown(request, "CCNode1"));
    // Asker's gift is 0, which for a friend would show HandselSprite. Being a request overrides
    // the gift value.
    EXPECT_TRUE(shown(request, "TurnOffSprite")) << "a request shows the gift switched off";
    // Gift 0, 1 and 2 map to HandselSprite, TurnOffSprite and Tick. The inner loop checks all
    // three sprites for each friend, so two icons at once fail as well as a wrong one.
    for (const auto& [name, icon] : {std::pair{"Giver", "HandselSprite"}, {"Shut", "TurnOffSprite"}, {"Given", "Tick"}}) {
        auto node = listed(name)->node.lock();
        ASSERT_TRUE(node) << name;
        for (const char* each : {"HandselSprite", "TurnOffSprite", "Tick"})
            EXPECT_EQ(shown(node, each), std::string(each) == icon) << name << " " << each;
    }
    // Tab 2 holds nothing and hides the count; the current tab again does nothing.
    pressPanel(FriendUI::layout(), "T02Button");
    EXPECT_EQ(FriendUI::mTab, 2);
    EXPECT_FALSE(shown(FriendUI::layout(), "TTFRefreshTime"));
    EXPECT_EQ(FriendUI::tableView()->getNumberOfCells(), 0u);
    // Giver is still at gift 0 and could take energy, so a zero count shows that the button
    // respects the current tab. The half second of frames gives a wrongly sent request time to
    // arrive.
    pressPanel(FriendUI::layout(), "Yijiantili");
    tick(0.5f);
    EXPECT_EQ(game.count("present_friend_strength"), 0u) << "giving to all on tab 2 sends nothing";
}

// Single presses on the three rows that may not receive send nothing, then the button for all
// sends one request holding just the friend at gift 0.
TEST_F(FriendScreens, EnergyGoesOnlyToFriendsAtGiftZeroAndAllAtOnce)
{
    answers["present_friend_strength"] = linktest::signedAnswer(engine::Json::object());
    ASSERT_NO_FATAL_FAILURE(openFriends());
    for (const char* name : {"Asker", "Shut", "Given"})
        ASSERT_NO_FATAL_FAILURE(pressRow(listed(name), "onClickSendPhysicalSwitch"));
    tick(0.5f);
    EXPECT_EQ(game.count("present_friend_strength"), 0u) << "a request, a closed and a given friend take nothing";
    ASSERT_NO_FATAL_FAILURE(pressPanel(FriendUI::layout(), "Yijiantili"));
    // The gift turns to 2 after the answer, so it is awaited rather than checked right after the
    // press. The ids travel as one JSON array of numbers, though each row's uin is text.
    ASSERT_TRUE(runUntil([] { return listed("Giver")->gift == 2; }));
    EXPECT_EQ(game.last("present_friend_strength").field("friend_id"), "[11]");
    EXPECT_TRUE(shown(listed("Giver")->node.lock(), "Tick"));
    // Giver is now at 2, so a second press finds nobody and the request count stays at 1.
    pressPanel(FriendUI::layout(), "Yijiantili");
    tick(0.5f);
    EXPECT_EQ(game.count("present_friend_strength"), 1u) << "nobody left at gift 0";
}

// Two counters share a name here: PlayerData::mFriendCount holds pending requests,
// FriendUI::mFriendCount holds friends. Accepting raises the second from 3 to 4 while the first
// must not drop below zero.
TEST_F(FriendScreens, AcceptingMakesAFriendAndLowersThePendingCountOnlyAboveZero)
{
    answers["update_unaccepted_friend"] = linktest::signedAnswer(engine::Json::object());
    ASSERT_NO_FATAL_FAILURE(openFriends());
    events.listen(Global::MSG_FRIEND);
    // Set after the list is open, so that nothing done during opening can change the starting
    // value.
    PlayerData::mFriendCount = 0;
    ASSERT_NO_FATAL_FAILURE(pressRow(listed("Asker"), "Jieshou"));
    ASSERT_TRUE(runUntil([] { return listed("Asker")->accept; }));
    // State "0" accepts a request; the refusing test expects "-1" from the same call.
    EXPECT_EQ(game.last("update_unaccepted_friend").field("state"), "0");
    EXPECT_EQ(PlayerData::mFriendCount, 0);
    EXPECT_EQ(events.count(Global::MSG_FRIEND), 0) << "nothing to lower, nothing posted";
    EXPECT_EQ(FriendUI::mFriendCount, 4);
    EXPECT_EQ(text(FriendUI::layout(), "TTFRefreshTime"), "4/50") << "the count follows at once, on the same tab";
    EXPECT_EQ(FriendUI::mDeleteList.back()->disname, "Asker") << "the delete panel offers the new friend";
    EXPECT_TRUE(shown(listed("Asker")->node.lock(), "CCNode1"));
}

// The counterpart with something to lower: 2 pending become 1, and exactly one event is posted for
// it.
TEST_F(FriendScreens, AcceptingWithPendingRequestsPostsTheNewCount)
{
    answers["update_unaccepted_friend"] = linktest::signedAnswer(engine::Json::object());
    ASSERT_NO_FATAL_FAILURE(openFriends());
    events.listen(Global::MSG_FRIEND);
    PlayerData::mFriendCount = 2;
    ASSERT_NO_FATAL_FAILURE(pressRow(listed("Asker"), "Jieshou"));
    ASSERT_TRUE(runUntil([] { return listed("Asker")->accept; }));
    EXPECT_EQ(PlayerData::mFriendCount, 1);
    EXPECT_EQ(events.count(Global::MSG_FRIEND), 1);
}

// A refused request is removed from the list outright, leaving the three friends, whereas an
// accepted one stays in the list with its accept flag set.
TEST_F(FriendScreens, ARefusedRequestLeavesTheList)
{
    answers["update_unaccepted_friend"] = linktest::signedAnswer(engine::Json::object());
    ASSERT_NO_FATAL_FAILURE(openFriends());
    ASSERT_NO_FATAL_FAILURE(pressRow(listed("Asker"), "Jujue"));
    ASSERT_TRUE(runUntil([] { return !listed("Asker"); }));
    EXPECT_EQ(game.last("update_unaccepted_friend").field("state"), "-1");
    EXPECT_EQ(FriendUI::tableView()->getNumberOfCells(), 3u);
}

TEST_F(FriendScreens, TheAddNoticeShowsOnlyAfterTheServerTookTheRequest)
{
    // Ann is listed twice under the same uin on purpose, to show which of two equal rows goes
    // after a request.
    answers["get_recommend_friend"] = linktest::signedAnswer(
        {{"recommend", engine::Json::array({row(41, "Ann", 0), row(42, "Ben", 0), row(41, "Ann", 0)})}});
    // The first attempt is refused by the server; the answer is swapped for a good one further
    // down, without reopening the panel.
    answers["add_friend"] = linktest::failedAnswer("HintFriendListFull");
    ASSERT_NO_FATAL_FAILURE(openFriends());
    ASSERT_NO_FATAL_FAILURE(pressPanel(FriendUI::layout(), "StartButton"));
    ASSERT_TRUE(runUntil([] { return FriendAddUI::mRows.size() == 3 && FriendAddUI::tableView(); }));
    EXPECT_FALSE(FriendUI::getPanel()) << "the add panel stands in the list's place";
    auto ann = FriendAddUI::mRows[0]->node.lock();
    ASSERT_TRUE(ann);
    EXPECT_TRUE(shown(ann, "CCNode3"));
    // The row's default login age is 120 seconds, and 120 / 3600 leaves 0.
    EXPECT_EQ(text(ann, "LoginTime"), "0") << "whole hours";
    ASSERT_NO_FATAL_FAILURE(pressRow(FriendAddUI::mRows[0], "onClickAddFriend"));
    ASSERT_TRUE(runUntil([this] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintFriendListFull"));
    // The toast text is compared, not its absence, so a toast left from something else does not
    // break the check. The refused row also stays listed, ready for another try.
    EXPECT_NE(hubtest::toastText(), Global::getMessage("HintSendFriendSucc")) << "a refused request was never sent";
    EXPECT_EQ(FriendAddUI::mRows.size(), 3u);
    // The error dialog is closed before the row is pressed again.
    pressDialog();

    answers["add_friend"] = linktest::signedAnswer(engine::Json::object());
    // The third row is pressed, but the first Ann is the one removed: the row is found again by
    // its data after the answer, not by the position pressed. Removing the pressed row would have
    // left Ann, Ben instead of Ben, Ann.
    ASSERT_NO_FATAL_FAILURE(pressRow(FriendAddUI::mRows[2], "onClickAddFriend"));
    ASSERT_TRUE(runUntil([] { return FriendAddUI::mRows.size() == 2; }));
    EXPECT_EQ(hubtest::toastText(), Global::getMessage("HintSendFriendSucc"));
    EXPECT_EQ(FriendAddUI::mRows[0]->disname, "Ben") << "the first Ann went";
    EXPECT_EQ(FriendAddUI::mRows[1]->disname, "Ann");
}

// Empty input is stopped before the network: with no rows and no name typed, neither button sends
// a request.
TEST_F(FriendScreens, AddAllWithNobodyListedAndAnEmptySearchSendNothing)
{
    answers["get_recommend_friend"] = linktest::signedAnswer({{"recommend", engine::Json::array()}});
    answers["query_user"] = linktest::failedAnswer("HintRequestDataError");
    ASSERT_NO_FATAL_FAILURE(openFriends());
    ASSERT_NO_FATAL_FAILURE(pressPanel(FriendUI::layout(), "StartButton"));
    ASSERT_TRUE(runUntil([] { return FriendAddUI::layout() != nullptr; }));
    tick(0.3f);
    pressPanel(FriendAddUI::layout(), "alladdButton");
    pressPanel(FriendAddUI::layout(), "SearchButton");
    tick(0.5f);
    EXPECT_EQ(game.count("add_friend"), 0u);
    EXPECT_EQ(game.count("query_user"), 0u);

    // A failed search lists nobody and says nothing.
    const engine::Json listed = engine::Json::array({row(51, "Bo", 0)});
    // The recommended list came back empty, so a row is put in by hand. Without it, the emptying
    // of the list after a failed search could not be seen.
    FriendAddUI::mRows = FriendRows::readAll(&listed, false);
    auto field = FriendAddUI::nameField();
    ASSERT_TRUE(field);
    field->setText("Bo");
    pressPanel(FriendAddUI::layout(), "SearchButton");
    ASSERT_TRUE(runUntil([this] { return game.count("query_user") == 1 && FriendAddUI::mRows.empty(); }));
    EXPECT_EQ(game.last("query_user").field("name"), "Bo");
    EXPECT_TRUE(dialogs().empty());
}

// The text is typed through the keyboard and ended with return, because the cut happens when
// editing ends. The 26 bytes typed shrink to 23, in the field and in the label that mirrors it.
TEST_F(FriendScreens, TheNameFieldKeepsTwentyFourBytesWhenEditingEnds)
{
    answers["get_recommend_friend"] = linktest::signedAnswer({{"recommend", engine::Json::array()}});
    ASSERT_NO_FATAL_FAILURE(openFriends());
    ASSERT_NO_FATAL_FAILURE(pressPanel(FriendUI::layout(), "StartButton"));
    ASSERT_TRUE(runUntil([] { return FriendAddUI::nameField() != nullptr; }));
    auto field = FriendAddUI::nameField();
    field->openKeyboard();
    field->insertText(std::string(23, 'a') + "菜");
    field->pressReturn();
    EXPECT_EQ(field->getText(), std::string(23, 'a'));
    EXPECT_EQ(text(FriendAddUI::layout(), "Name"), std::string(23, 'a'));
    // Back to the list and in again: the field keeps its text.
    pressPanel(FriendAddUI::layout(), "CancelButton");
    EXPECT_TRUE(FriendUI::getPanel());
    pressPanel(FriendUI::layout(), "StartButton");
    // The panel's layout may already exist from the first visit, so its visibility is awaited too.
    ASSERT_TRUE(runUntil([] { return FriendAddUI::layout() && FriendAddUI::layout()->node()->isVisible(); }));
    EXPECT_EQ(FriendAddUI::nameField()->getText(), std::string(23, 'a'));
}

// Characters that mean something in a pattern are plain text here: "a.c" does not find "abc". The
// empty filter matches every name, which the delete test uses to bring the full list back.
TEST(FriendDel, TheFilterIsAPlainByteSubstringThatCountsCase)
{
    EXPECT_TRUE(FriendDelUI::matches("xaby", "ab"));
    EXPECT_FALSE(FriendDelUI::matches("AB", "ab"));
    EXPECT_TRUE(FriendDelUI::matches("a(%[.b", "(%[."));
    EXPECT_FALSE(FriendDelUI::matches("a(x[yb", "(%[."));
    EXPECT_FALSE(FriendDelUI::matches("abc", "a.c"));
    EXPECT_TRUE(FriendDelUI::matches("anything", ""));
}

TEST_F(FriendScreens, DeletingSendsTheTickedFriendsInTickOrderAndTheButtonFollowsTheSelection)
{
    answers["get_user_info"] = linktest::signedAnswer(
        {{"friend",
          {{"unaccepted", engine::Json::array()},
           {"friend", engine::Json::array({row(11, "xaby", 0), row(12, "AB", 1), row(13, "cab", 2), row(14, "zz", 0)})}}}});
    answers["delete_friend"] = linktest::signedAnswer(engine::Json::object());
    ASSERT_NO_FATAL_FAILURE(openFriends());
    ASSERT_NO_FATAL_FAILURE(pressPanel(FriendUI::layout(), "DeleteButton"));
    ASSERT_TRUE(FriendDelUI::layout());
    EXPECT_FALSE(enabled(FriendDelUI::layout(), "shanchuButton")) << "nothing ticked";
    ASSERT_EQ(FriendDelUI::mVisible.size(), 4u);
    // Hides the fixture's tick(seconds) for the rest of this test: here tick(i) toggles row i. The
    // row is looked up at each press because every filter refills mVisible.
    auto tick = [this](size_t i) { pressRow(FriendDelUI::mVisible[i], "onClickSelectEquipButton"); };
    tick(0);
    EXPECT_TRUE(enabled(FriendDelUI::layout(), "shanchuButton"));
    // A filter unticks everything.
    FriendDelUI::nameField()->setText("ab");
    pressPanel(FriendDelUI::layout(), "SearchButton");
    // Upper and lower case differ, so of the four names only "xaby" and "cab" contain "ab". The
    // tick set on row 0 is gone although xaby is still visible.
    ASSERT_EQ(FriendDelUI::mVisible.size(), 2u) << "xaby and cab, not AB";
    EXPECT_EQ(FriendDelUI::mSelection.size(), 0u);
    EXPECT_FALSE(enabled(FriendDelUI::layout(), "shanchuButton"));
    FriendDelUI::nameField()->setText("");
    pressPanel(FriendDelUI::layout(), "SearchButton");
    ASSERT_EQ(FriendDelUI::mVisible.size(), 4u);
    // Select all, untick one, then tick it again: it goes last.
    pressPanel(FriendDelUI::layout(), "quanxuanButton");
    // Select all gives 11, 12, 13, 14. Unticking index 1 leaves 11, 13, 14, and ticking it again
    // appends 12, hence the ids sent as [11,13,14,12] rather than in list order.
    tick(1);
    tick(1);
    pressPanel(FriendDelUI::layout(), "shanchuButton");
    // The rows leave only after the server has answered, so the request and the emptied list are
    // awaited together.
    ASSERT_TRUE(runUntil([this] { return game.count("delete_friend") == 1 && FriendDelUI::mVisible.empty(); }));
    EXPECT_EQ(game.last("delete_friend").field("ids"), "[11,13,14,12]");
    EXPECT_FALSE(enabled(FriendDelUI::layout(), "shanchuButton"));
    // Back: the friend list is fetched again.
    const auto fetches = game.count("get_user_info");
    pressPanel(FriendDelUI::layout(), "CancelButton");
    ASSERT_TRUE(runUntil([this, fetches] { return game.count("get_user_info") == fetches + 1 && FriendUI::getPanel(); }));
    EXPECT_FALSE(FriendDelUI::layout());
}

// After a refusal neither the tick nor the rows may change, so the player can simply press again.
// Index 1 is Shut, uin 12, in the default list.
TEST_F(FriendScreens, AFailedDeleteKeepsTheTicksAndSendsTheSameIdsAgain)
{
    answers["delete_friend"] = linktest::failedAnswer("HintNotFriends");
    ASSERT_NO_FATAL_FAILURE(openFriends());
    pressPanel(FriendUI::layout(), "DeleteButton");
    ASSERT_NO_FATAL_FAILURE(pressRow(FriendDelUI::mVisible[1], "onClickSelectEquipButton"));
    pressPanel(FriendDelUI::layout(), "shanchuButton");
    ASSERT_TRUE(runUntil([this] { return !dialogs().empty(); }));
    EXPECT_EQ(FriendDelUI::mSelection.size(), 1u);
    EXPECT_EQ(FriendDelUI::mVisible.size(), 3u);
    pressDialog();
    pressPanel(FriendDelUI::layout(), "shanchuButton");
    ASSERT_TRUE(runUntil([this] { return game.count("delete_friend") == 2; }));
    // Reads the very last request received, whatever its name, so it also shows that nothing else
    // was sent after the second delete.
    EXPECT_EQ(game.received()[game.received().size() - 1].field("ids"), "[12]");
}

// A profile answer: a team of `heroes` starting heroes, and the records given.
engine::Json profile(int heroes, engine::Json records)
{
    // At most five heroes can be asked for, as ids holds five entries.
    engine::Json team = engine::Json::array();
    const char* ids[] = {"T0101", "T0201", "T0301", "T0401", "T0501"};
    for (int i = 0; i < heroes; ++i) {
        const std::string type = std::string(ids[i]).substr(1, 2);
        engine::Json equipment = engine::Json::array();
        for (int slot = 1; slot <= 3; ++slot)
            equipment.push_back({{std::to_string(100 * i + slot), {std::to_string(std::stoi(type)) + "B" + std::to_string(slot) + "S1T1", 0}}});
        team.push_back({{"id", 10 + i}, {"no", ids[i]}, {"lvl", 3 + i}, {"equipment", equipment}});
    }
    // records is a copy, so the team and the fixed fields are added without touching the caller's
    // object.
    records["tower"] = team;
    records["dis_name"] = "Bob";
    records["atk"] = 1234;
    records["level"] = 9;
    return {{"user_info", engine::Json::array({{{"id", "77"}, {"info", records}}})}};
}

// Records the answer leaves out show "-", while an arena rank of 0 shows the locked hint, so
// absent and zero are told apart.
TEST_F(FriendScreens, AProfileShowsItsRecordsAndOnlyTheTeamsSlots)
{
    answers["get_user_basic_info"] = linktest::signedAnswer(profile(3, {{"max_tollgate", 12}, {"pvp_rank", 0}}));
    ASSERT_NO_FATAL_FAILURE(openFriends());
    FriendInfoUI::show(MainUI::tabNode(), Global::centerPoint, {"77", std::nullopt, 2, 5, std::nullopt});
    ASSERT_TRUE(runUntil([] { return FriendInfoUI::panel() != nullptr; }));
    EXPECT_EQ(game.last("get_user_basic_info").field("users"), R"({"id":[77]})");
    auto panel = FriendInfoUI::panel();
    EXPECT_EQ(text(panel, "Name"), "Bob");
    EXPECT_EQ(text(panel, "level"), "9");
    EXPECT_EQ(text(panel, "TextGreen1"), "12");
    EXPECT_EQ(text(panel, "TextGreen2"), Global::getMessage("HintFunctionLocked"));
    EXPECT_EQ(text(panel, "TextGreen3"), "-");
    EXPECT_EQ(text(panel, "TextGreen4"), "-");
    const char* buttons[] = {"ChooseOnionButton", "ChooseMushroomButton", "ChooseBroccoliButton", "ChoosePeanutButton", "ChoosePumpkinButton"};
    for (int i = 1; i <= 5; ++i) {
        // The team has three heroes, so choices 1 to 3 are enabled and 4 and 5 are not, rather
        // than all five being open.
        EXPECT_EQ(enabled(panel, buttons[i - 1]), i <= 3) << i;
        EXPECT_EQ(shown(panel, "Textwhite" + std::to_string(i)), i <= 3) << i;
        EXPECT_EQ(shown(panel, "T0" + std::to_string(i)), i == 1) << "hero 1 is chosen";
    }
    // Hero levels are made as 3 + i from i = 0, so the second hero is at level 4.
    EXPECT_EQ(text(panel, "towerLv2"), "4");
    EXPECT_EQ(panel->outlet("CharacterTab21")->getChildren().size(), 1u) << "hero 1's weapon card";
    // The third choice moves the highlight from T01HL to T03HL and changes the name to that of
    // T0301.
    press(panel->outlet("ChooseBroccoliButton"));
    EXPECT_TRUE(shown(panel, "T03HL"));
    EXPECT_FALSE(shown(panel, "T01HL"));
    EXPECT_EQ(text(panel, "TowerName"), Global::getTowerName(std::string("T0301")));
    press(panel->outlet("CancelButton"));
    EXPECT_FALSE(FriendInfoUI::panel());
}

// The profile's four records read apart from their values in both languages, the long words
// ("No ranking" beside the arena's) included.
TEST_F(FriendScreens, AProfilesRecordsReadApartFromTheirValuesInBothLanguages)
{
    // The loop changes the global Config::LanguageID. The guard is declared before everything else
    // in the test and so is destroyed last.
    const layoutcheck::KeepLanguage keep;
    dimmed::Shots fonts;
    // Every record has a value here, and long ones for the endless records, since a short "-"
    // would hardly put the spacing to the test.
    answers["get_user_basic_info"] = linktest::signedAnswer(
        profile(3, {{"max_tollgate", 12}, {"pvp_rank", 0}, {"endless_max_score", 123456}, {"endless_rank", 99999}}));
    ASSERT_NO_FATAL_FAILURE(openFriends());
    for (const char* language : {"CN", "EN"}) {
        Config::LanguageID = language;
        FriendInfoUI::show(MainUI::tabNode(), Global::centerPoint, {"77", std::nullopt, 2, 5, std::nullopt});
        ASSERT_TRUE(runUntil([] { return FriendInfoUI::panel() != nullptr; }));
        auto panel = FriendInfoUI::panel();
        std::vector<layoutcheck::Shown> records;
        for (int i = 1; i <= 4; ++i)
            for (const std::string outlet : {"RecordNameTTF", "TextGreen"}) {
                // Names and values go into one list of eight areas, so a value is checked against
                // every other label and not just its own name.
                auto label = panel->outlet<engine::Label>(outlet + std::to_string(i));
                ASSERT_TRUE(label);
                records.push_back({label.get(), dimmed::worldArea(*label)});
            }
        EXPECT_EQ(layoutcheck::overlapping(records, 0.f), std::vector<std::string>{}) << language;
        // The panel must be gone before the next language, or the wait at the top of the loop
        // would be met at once by the old one.
        press(panel->outlet("CancelButton"));
        ASSERT_FALSE(FriendInfoUI::panel());
    }
}

// With a level given on the elite map, the record is that level's last two digits plus one: 2010
// gives 11, and the player's own elite record of 4 is not used. 2090 stays at 90. Without a level
// the elite record counts, and off the elite map the level is ignored.
TEST(FriendInfo, TheFirstRecordOnTheEliteMapCountsTheEliteTollgate)
{
    const engine::Json info = {{"max_tollgate", 30}, {"elite_max_tollgate", 4}};
    FriendInfoUI::Row row{"5", {}, {}, {}, 2010};
    EXPECT_EQ(FriendInfoUI::firstRecord(info, row, true), "11");
    row.level2 = 2090;
    EXPECT_EQ(FriendInfoUI::firstRecord(info, row, true), "90") << "the last tollgate has none after it";
    row.level2.reset();
    EXPECT_EQ(FriendInfoUI::firstRecord(info, row, true), "4");
    EXPECT_EQ(FriendInfoUI::firstRecord(engine::Json::object(), row, true), "-");
    row.level2 = 2010;
    EXPECT_EQ(FriendInfoUI::firstRecord(info, row, false), "30") << "off the elite map the normal record";
    EXPECT_EQ(FriendInfoUI::firstRecord(engine::Json::object(), row, false), "-");
}

// Builds one assist candidate by position: uid, a name of "F" plus the uid, and at index 4 the
// hero lent, without equipment.
engine::Json cobattle(const std::string& uid, const std::string& hero)
{
    return engine::Json::array({uid, "F" + uid, "3", 0, {{"id", 1}, {"no", hero}, {"lvl", 6}, {"equipment", engine::Json::array()}}});
}

TEST_F(FriendScreens, TheAssistPickerListsByRankAndKeepsOneChoice)
{
    // The server's order is 1, 2, 3, but the picker must list 2, 3, 1: T0104_1 before T0203_1
    // before T0101. The input is unsorted so that a missing sort cannot pass.
    answers["get_user_info"] = linktest::signedAnswer(
        {{"cobattle", engine::Json::array({cobattle("1", "T0101"), cobattle("2", "T0104_1"), cobattle("3", "T0203_1")})}});
    enterHub();
    // The choice is global and survives the picker, so it is cleared here and again at the end to
    // keep the tests independent.
    PlayerData::mAssistPlayer.reset();
    bool closed = false;
    FriendsAssistUI::show(MainUI::tabNode(), {[&] { closed = true; }});
    ASSERT_TRUE(runUntil([] { return FriendsAssistUI::layout() != nullptr; }));
    tick(0.5f);
    ASSERT_EQ(FriendsAssistUI::mCandidates.size(), 3u);
    EXPECT_EQ(FriendsAssistUI::mCandidates[0]->player.uid, "2") << "rank 4 first";
    EXPECT_EQ(FriendsAssistUI::mCandidates[1]->player.uid, "3");
    EXPECT_EQ(FriendsAssistUI::mCandidates[2]->player.uid, "1");
    EXPECT_EQ(FriendsAssistUI::qualityFrame(5), "towerframe_orange.png");
    EXPECT_EQ(FriendsAssistUI::qualityFrame(3), "towerframe_blue.png");
    // A quality with no colour still yields a file name, just with the colour left empty.
    EXPECT_EQ(FriendsAssistUI::qualityFrame(9), "towerframe_.png");
    // The rank 4 hero glows; the rank 3 one does not.
    auto glows = [](const FriendsAssistUI::CandidatePtr& c) {
        auto ccb = c->node.lock();
        auto holder = ccb ? ccb->outlet("PlayerIconNode") : nullptr;
        if (!holder || holder->getChildren().empty())
            return false;
        for (const auto& child : holder->getChildren().front()->getChildren())
            if (std::dynamic_pointer_cast<engine::Armature>(child))
                return true;
        return false;
    };
    for (const auto& c : FriendsAssistUI::mCandidates)
        ASSERT_TRUE(c->node.lock()) << c->player.uid << " has its row on screen";
    EXPECT_TRUE(glows(FriendsAssistUI::mCandidates[0]));
    EXPECT_FALSE(glows(FriendsAssistUI::mCandidates[1]));

    auto pressCandidate = [](const FriendsAssistUI::CandidatePtr& c, const char* callback) { c->owner->resolveCallback(callback)(nullptr, 32); };
    // Two choices in a row, with no undo between them: the second has to reset the state and the
    // mark of the first.
    pressCandidate(FriendsAssistUI::mCandidates[1], "onClickSendPhysicalSwitch");
    pressCandidate(FriendsAssistUI::mCandidates[2], "onClickSendPhysicalSwitch");
    ASSERT_TRUE(PlayerData::mAssistPlayer);
    EXPECT_EQ(PlayerData::mAssistPlayer->uid, "1");
    EXPECT_EQ(FriendsAssistUI::mCandidates[1]->state, 0) << "choosing B leaves only B";
    EXPECT_EQ(FriendsAssistUI::mCandidates[2]->state, 1);
    EXPECT_TRUE(shown(FriendsAssistUI::mCandidates[2]->node.lock(), "fdplay"));
    EXPECT_FALSE(shown(FriendsAssistUI::mCandidates[1]->node.lock(), "fdplay"));
    // This callback on the chosen row takes the choice back, leaving no assist player at all.
    pressCandidate(FriendsAssistUI::mCandidates[2], "PlayerInformation2");
    EXPECT_FALSE(PlayerData::mAssistPlayer);
    pressCandidate(FriendsAssistUI::mCandidates[0], "onClickSendPhysicalSwitch");
    // Closing hands control back through the callback given to show and removes the layout, but
    // leaves the choice for later use.
    press(FriendsAssistUI::layout()->outlet("StartButton"));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(FriendsAssistUI::layout());
    ASSERT_TRUE(PlayerData::mAssistPlayer) << "the choice outlives the picker";
    EXPECT_EQ(PlayerData::mAssistPlayer->uid, "2");
    PlayerData::mAssistPlayer.reset();
}

// The caller's callback must run even when the picker never opened, or whoever waits for it would
// be stuck. The error itself is still shown in a dialog.
TEST_F(FriendScreens, AFailedAssistRequestOpensNothingAndHandsBack)
{
    answers["get_user_info"] = linktest::failedAnswer("HintNotFriends");
    enterHub();
    bool closed = false;
    FriendsAssistUI::show(MainUI::tabNode(), {[&] { closed = true; }});
    ASSERT_TRUE(runUntil([&] { return closed; }));
    EXPECT_FALSE(FriendsAssistUI::layout());
    EXPECT_FALSE(dialogs().empty());
}

}  // namespace
