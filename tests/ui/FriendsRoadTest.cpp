// The friends the player's way, against the real local server and the shipped tables, at a fixed
// frame time: the home view's ranking wall with energy given to a friend, the friend list from the
// bottom bar with a request accepted and a profile opened, a request sent from the add panel, a
// friend deleted; then the server's account holds
// exactly that. Every frame is drawn over the built art: nothing may be missing.
#include "core/GameLinks.hpp"
#include "engine/ControlButton.hpp"
#include "engine/TableView.hpp"
#include "account/MailCache.hpp"
#include "account/PlayerData.hpp"
#include "server/ComputerFriends.hpp"
#include "server/Mail.hpp"
#include "server/Sqlite.hpp"
#include "ui/MailUI.hpp"
#include "ui/FriendAddUI.hpp"
#include "ui/FriendDelUI.hpp"
#include "ui/FriendInfoUI.hpp"
#include "ui/FriendUI.hpp"
#include "ui/FriendsAssistUI.hpp"
#include "ui/MainUI.hpp"
#include "ui/RankUI.hpp"
#include "ui/WorldMap.hpp"
#include "tests/ui/ServerRoadSupport.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

// Plays the friends panels by touches against a running local server, then compares what the
// screens show with rows read straight from the server's database. Both tests fill a fixture,
// start the server with it, log in, and from then on follow each touch that needs an answer with a
// wait on the panel's own state. The row helpers scroll a player's row into reach before it is
// touched, and the database helper turns a query's first column into a set of names. Panels are
// reached through static members, so they are reset after a test.
class FriendsRoad : public roadtest::ServerRoadTest {
protected:
    // Rows and flags kept in static members would be seen by the next test, so the panels are
    // reset first, while the base fixture's parts still stand.
    void TearDown() override
    {
        FriendUI::reset();
        FriendInfoUI::reset();
        FriendsAssistUI::reset();
        RankUI::reset();
        MailUI::reset();
        ServerRoadTest::TearDown();
    }
    // Builds a fixture player whose tie to the new account depends on the two flags: friendOf
    // makes a friend, asks makes a waiting request. Icon, team level and scores are alike for all,
    // so the tests tell players apart by name, tie and team.
    static localserver::FixtureRival rival(const std::string& name, bool friendOf, bool asks, std::vector<std::string> team)
    {
        localserver::FixtureRival r;
        r.disName = name;
        r.icon = 4;
        r.friendOfNew = friendOf;
        r.asksNew = asks;
        r.team = std::move(team);
        r.teamLevel = 5;
        r.bestScores = {{1, 800}, {2, 700}};
        return r;
    }
    // The row of a player in the friend list, scrolled into view.
    CCBNodePtr friendRow(const std::string& name)
    {
        // The row holds its node weakly, so the node is locked only after the scroll has run its
        // frames. An unknown name gives nullptr, which the callers here use without a check, so
        // the name must be in the list.
        auto& list = FriendUI::mLists[0];
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->disname == name) {
                scrollTo(FriendUI::tableView(), i);
                return list[i]->node.lock();
            }
        return nullptr;
    }
    void scrollTo(const std::shared_ptr<engine::TableView>& table, size_t index)
    {
        // The smallest offset shows the first row and each further row adds 120 points, so index 2
        // stands 240 above the minimum. The result is cut at the largest offset, as the last rows
        // cannot be scrolled to the top.
        const float rowHeight = 120.f;
        const float y = table->minContainerOffset().y + static_cast<float>(index) * rowHeight;
        table->setContentOffset({0.f, std::min(y, table->maxContainerOffset().y)});
        frames(0.2f);
    }
    // Collects the first column of the rows found for one account, bound as ?1. A set makes the
    // comparison independent of row order, and std::stoll throws if the uin is not a number.
    std::set<std::string> namesIn(const char* sql, const std::string& uin)
    {
        auto db = store();
        auto st = db->prepare(sql);
        st.bind(1, static_cast<std::int64_t>(std::stoll(uin)));
        std::set<std::string> out;
        while (st.step())
            out.insert(st.getText(0));
        return out;
    }
};

TEST_F(FriendsRoad, TheWallTheListAndTheAddAndDeletePanelsKeepTheServerInStep)
{
    localserver::AccountFixture fixture;
    fixture.gold = 20000;
    fixture.strength = 90;
    for (int id = 1; id <= 8; ++id) {
        localserver::FixtureTollgate t;
        t.id = id;
        t.maxScore = 1000 + id;
        t.starSeq = {0, 0, 0};
        fixture.tollgates.push_back(t);
    }
    for (int step : {1002, 1003, 1004, 1005, 1006, 1007, 1010, 1011, 1012, 1014, 1015})
        fixture.guideSteps.push_back("Tollgate" + std::to_string(step));
    // Two friends and two requests make the four rows expected later. Accepting Bean Bea leaves
    // three friends and one request; deleting Leafy Lin then leaves two friends and one request,
    // three rows.
    fixture.rivals = {rival("Tomato Tom", true, false, {"T0101", "T0201", "T0301"}), rival("Leafy Lin", true, false, {"T0401"}),
                      rival("Bean Bea", false, true, {"T0301", "T0101"}), rival("Pumpkin Po", false, true, {"T0501"})};
    // The fixture is handed over here, so it has to be complete by now; the login port used below
    // is read from the server this call starts.
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    GameLinks::install();
    GameScene::load();
    ASSERT_NO_FATAL_FAILURE(startNewGuest("http://127.0.0.1:" + std::to_string(server_->loginPort())));
    ASSERT_NO_FATAL_FAILURE(homePastTheNotices());

    // The wall stands unfolded over the carousel with the friends' campaign ranking.
    ASSERT_TRUE(waitFor([] { return RankUI::mOpen && RankUI::currentList().shown >= 3; })) << dialogsSeen();
    frames(0.5f);
    EXPECT_EQ(RankUI::currentListIndex(), 1);
    // Rows of the wall count from 1, which leaves 0 free to mean not found. Tom is looked up by
    // name because his place follows from the ranking.
    int tom = 0;
    for (int p = 1; p <= RankUI::currentList().shown; ++p)
        if (RankUI::currentList().rows[p].dis_name == "Tomato Tom")
            tom = p;
    ASSERT_GT(tom, 0);
    auto tomRow = RankUI::rowNode(tom);
    ASSERT_TRUE(tomRow->outlet("HandselSprite")->isVisible());
    // Rows here are 90 points apart and tom counts from 1, so a third place scrolls by 180 from
    // the smallest offset.
    RankUI::tableView()->setContentOffset(RankUI::tableView()->minContainerOffset() + engine::Vec2{0.f, 90.f * static_cast<float>(tom - 1)});
    frames(0.2f);
    ASSERT_NO_FATAL_FAILURE(touch(tomRow->outlet("SendPhysicalSwitch")));
    ASSERT_TRUE(waitFor([&] { return tomRow->outlet("Tick")->isVisible(); })) << dialogsSeen();
    check_->expectNoColourFaces("the ranking wall");

    // The friends button of the bottom bar: two requests, then the two friends.
    ASSERT_NO_FATAL_FAILURE(touch(MainUI::bottomUI->outlet("RewardBTN")));
    ASSERT_TRUE(waitFor([] { return FriendUI::getPanel() && FriendUI::tableView() && FriendUI::mLists[0].size() == 4; })) << dialogsSeen();
    EXPECT_FALSE(RankUI::mOpen) << "the wall folds away with the home view";
    frames(0.6f);
    // Requests stand before friends, so a row that still waits for an answer comes first.
    EXPECT_EQ(FriendUI::mLists[0][0]->disname, "Bean Bea");
    EXPECT_TRUE(friendRow("Tomato Tom")->outlet("Tick")->isVisible()) << "given today from the wall";
    auto bea = friendRow("Bean Bea");
    ASSERT_NO_FATAL_FAILURE(touch(bea->outlet("JieshouButton")));
    // The accepted row is watched at index 0, where it stood as a request; its accept flag turns
    // once the request is answered.
    ASSERT_TRUE(waitFor([] { return FriendUI::mLists[0][0]->accept; })) << dialogsSeen();
    frames(0.3f);
    check_->expectNoColourFaces("the friend list");

    // A profile from a friend's avatar, closed by a tap beside it.
    ASSERT_NO_FATAL_FAILURE(touch(friendRow("Tomato Tom")->outlet("PlayerInformationButton")));
    ASSERT_TRUE(waitFor([] { return FriendInfoUI::panel() != nullptr; })) << dialogsSeen();
    frames(0.5f);
    EXPECT_TRUE(FriendInfoUI::panel()->outlet<engine::ControlButton>("ChooseBroccoliButton")->isEnabled());
    EXPECT_FALSE(FriendInfoUI::panel()->outlet<engine::ControlButton>("ChoosePeanutButton")->isEnabled()) << "a team of three";
    ASSERT_NO_FATAL_FAILURE(touch(FriendInfoUI::panel()->outlet("ChooseMushroomButton")));
    frames(0.3f);
    check_->expectNoColourFaces("the profile");
    // The tap below goes straight to the dispatcher at a fixed point, without a node to aim at, so
    // outstanding answers are let in first.
    ASSERT_NO_FATAL_FAILURE(awaitAnswers());
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.dispatchTouchBegan(1, {634.f, 300.f});
    d.dispatchTouchEnded(1, {634.f, 300.f});
    frames(0.3f);
    EXPECT_FALSE(FriendInfoUI::panel());

    // A request from the add panel to a recommended player.
    ASSERT_NO_FATAL_FAILURE(touch(FriendUI::layout()->outlet("StartButton")));
    ASSERT_TRUE(waitFor([] { return FriendAddUI::layout() && !FriendAddUI::mRows.empty(); })) << dialogsSeen();
    frames(0.5f);
    // The uin and the row count are copied before the touch, because the asked player's row leaves
    // the list and index 0 may then be someone else. The uin is compared with the server's request
    // at the end.
    const std::string asked = FriendAddUI::mRows[0]->uin;
    const size_t listed = FriendAddUI::mRows.size();
    ASSERT_NO_FATAL_FAILURE(touch(FriendAddUI::mRows[0]->node.lock()->outlet("AddFriendButton")));
    ASSERT_TRUE(waitFor([&] { return FriendAddUI::mRows.size() == listed - 1; })) << dialogsSeen();
    frames(0.5f);
    check_->expectNoColourFaces("the add panel");
    ASSERT_NO_FATAL_FAILURE(touch(FriendAddUI::layout()->outlet("CancelButton")));
    frames(0.3f);

    // Leafy Lin deleted from the delete panel.
    ASSERT_TRUE(FriendUI::getPanel());
    ASSERT_NO_FATAL_FAILURE(touch(FriendUI::layout()->outlet("DeleteButton")));
    // Three rows: Tomato Tom, Leafy Lin and the newly accepted Bean Bea. Pumpkin Po is only a
    // request and cannot be deleted as a friend.
    ASSERT_TRUE(waitFor([] { return FriendDelUI::layout() && FriendDelUI::mVisible.size() == 3; }));
    frames(0.5f);
    // Keeps the row itself beyond the loop; its node is locked after the scroll, when the row has
    // been brought into view.
    FriendRows::FriendRowPtr lin;
    for (size_t i = 0; i < FriendDelUI::mVisible.size(); ++i)
        if (FriendDelUI::mVisible[i]->disname == "Leafy Lin") {
            lin = FriendDelUI::mVisible[i];
            scrollTo(FriendDelUI::tableView(), i);
        }
    ASSERT_TRUE(lin && lin->node.lock());
    ASSERT_NO_FATAL_FAILURE(touch(lin->node.lock()->outlet("SelectButton")));
    // Selecting is checked without a wait, since the mark is set by the touch itself; the deletion
    // after it is waited for.
    ASSERT_TRUE(lin->isSelected);
    ASSERT_NO_FATAL_FAILURE(touch(FriendDelUI::layout()->outlet("shanchuButton")));
    ASSERT_TRUE(waitFor([] { return FriendDelUI::mVisible.size() == 2; })) << dialogsSeen();
    check_->expectNoColourFaces("the delete panel");
    ASSERT_NO_FATAL_FAILURE(touch(FriendDelUI::layout()->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return FriendUI::getPanel() && FriendUI::mLists[0].size() == 3; })) << dialogsSeen();
    frames(0.3f);

    // The server holds what the screens show.
    const std::string me = Server::Uin;
    // Bean Bea's presence shows that the acceptance was stored, and Leafy Lin's absence that the
    // deletion was.
    EXPECT_EQ(namesIn("SELECT p.dis_name FROM friend f JOIN player p ON p.uin = f.friend_uin WHERE f.uin = ?1", me),
              (std::set<std::string>{"Tomato Tom", "Bean Bea"}));
    EXPECT_EQ(namesIn("SELECT p.dis_name FROM friend_gift g JOIN player p ON p.uin = g.friend_uin WHERE g.uin = ?1", me),
              (std::set<std::string>{"Tomato Tom"}));
    // An accepted request is removed from the table, so only the unanswered one is left.
    EXPECT_EQ(namesIn("SELECT p.dis_name FROM friend_request r JOIN player p ON p.uin = r.from_uin WHERE r.to_uin = ?1", me),
              (std::set<std::string>{"Pumpkin Po"}));
    // The uin is cast to text because the helper reads its column as text.
    EXPECT_EQ(namesIn("SELECT CAST(to_uin AS TEXT) FROM friend_request WHERE from_uin = ?1", me), (std::set<std::string>{asked}));
    // The list mixes requests with friends, so only accepted rows may be compared with the
    // server's friends.
    std::set<std::string> shownFriends;
    for (const auto& row : FriendUI::mLists[0])
        if (row->accept)
            shownFriends.insert(row->disname);
    EXPECT_EQ(shownFriends, (std::set<std::string>{"Tomato Tom", "Bean Bea"}));
    check_->expectNothingMissing(*audio);
}

// A new guest asks a computer player from the add panel's recommendations; a minute later the
// friend list shows it as a friend, and its energy waits in the mailbox and is taken from there.
TEST_F(FriendsRoad, ANewGuestsRequestToAComputerPlayerIsAcceptedAndBringsAGift)
{
    localserver::AccountFixture fixture;
    fixture.gold = 20000;
    fixture.strength = 150;  // above the cap, so no point comes back while the road runs
    pastTollgates(fixture, 8, {1002, 1003, 1004, 1005, 1006, 1007, 1010, 1011, 1012, 1014, 1015});
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());

    ASSERT_NO_FATAL_FAILURE(touch(MainUI::bottomUI->outlet("RewardBTN")));
    ASSERT_TRUE(waitFor([] { return FriendUI::getPanel() && FriendUI::tableView(); })) << dialogsSeen();
    frames(0.6f);
    EXPECT_TRUE(FriendUI::mLists[0].empty()) << "a new guest has no friends";
    ASSERT_NO_FATAL_FAILURE(touch(FriendUI::layout()->outlet("StartButton")));
    ASSERT_TRUE(waitFor([] { return FriendAddUI::layout() && !FriendAddUI::mRows.empty(); })) << dialogsSeen();
    frames(0.5f);
    // Name and count are taken while the row still exists; the name later identifies both the new
    // friend and the sender of the mail.
    const std::string name = FriendAddUI::mRows[0]->disname;
    const size_t listed = FriendAddUI::mRows.size();
    ASSERT_NO_FATAL_FAILURE(touch(FriendAddUI::mRows[0]->node.lock()->outlet("AddFriendButton")));
    ASSERT_TRUE(waitFor([&] { return FriendAddUI::mRows.size() == listed - 1; })) << dialogsSeen();
    ASSERT_NO_FATAL_FAILURE(touch(FriendAddUI::layout()->outlet("CancelButton")));
    ASSERT_NO_FATAL_FAILURE(touch(FriendUI::layout()->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &HomeUI::panel() && !FriendUI::getPanel(); }));

    // A minute later the request is answered.
    now_ += static_cast<double>(localserver::ComputerAcceptDelay);
    frames(0.6f);
    ASSERT_NO_FATAL_FAILURE(touch(MainUI::bottomUI->outlet("RewardBTN")));
    ASSERT_TRUE(waitFor([&] { return FriendUI::getPanel() && FriendUI::tableView() && FriendUI::mLists[0].size() == 1; }))
        << dialogsSeen();
    frames(0.6f);
    EXPECT_EQ(FriendUI::mLists[0][0]->disname, name);
    EXPECT_TRUE(FriendUI::mLists[0][0]->accept) << "a friend, no longer a request";
    check_->expectNoColourFaces("the friend list with a computer friend");
    ASSERT_NO_FATAL_FAILURE(touch(FriendUI::layout()->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &HomeUI::panel() && !FriendUI::getPanel(); }));

    // Its gift is a friend mail, taken with the tab's button.
    ASSERT_NO_FATAL_FAILURE(touch(MainUI::bottomUI->outlet("MailBTN")));
    ASSERT_TRUE(waitFor([] { return MailUI::getPanel() && MailUI::tableView() && MailUI::current().size() == 1; })) << dialogsSeen();
    frames(0.6f);
    EXPECT_EQ(MailUI::current()[0]->record["source_name"], name);
    ASSERT_NO_FATAL_FAILURE(touch(MailUI::layout()->outlet("StartButton")));
    // All three must hold before the strength is read: the dialog is up, the mail has left the
    // list and no fetch is running.
    ASSERT_TRUE(waitFor([this] { return !dialogs().empty() && MailUI::current().empty() && !MailData::isFetching(); })) << dialogsSeen();
    // The gift counts in full although 150 is already above the cap.
    EXPECT_EQ(PlayerData::mStrength, 150 + localserver::GiftEnergy);
    ASSERT_NO_FATAL_FAILURE(touch(dialogs().back()->getDialog()->outlet("MessageYes")));
    frames(0.3f);

    const std::string me = Server::Uin;
    EXPECT_EQ(namesIn("SELECT p.dis_name FROM friend f JOIN player p ON p.uin = f.friend_uin WHERE f.uin = ?1", me),
              (std::set<std::string>{name}));
    // The strength goes through the same helper as text, to show that the server stored the sum
    // the client shows.
    EXPECT_EQ(namesIn("SELECT CAST(strength AS TEXT) FROM player WHERE uin = ?1", me),
              (std::set<std::string>{std::to_string(150 + localserver::GiftEnergy)}));
    ASSERT_NO_FATAL_FAILURE(touch(MailUI::layout()->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &HomeUI::panel() && !MailUI::layout(); }));
    check_->expectNothingMissing(*audio);
}

}  // namespace
