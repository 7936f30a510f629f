// The mailbox the player's way, against the real local server and the shipped tables, at a fixed
// frame time: the bottom bar's mail button, a system mail's gold taken from its row, then every
// friend's energy gift at once; the server's account then holds exactly that, the mails are taken
// and the back button returns home. Every frame is drawn over the built art: nothing may be missing.
#include "account/MailCache.hpp"
#include "account/PlayerData.hpp"
#include "engine/ControlButton.hpp"
#include "server/Sqlite.hpp"
#include "ui/MailUI.hpp"
#include "tests/ui/ServerRoadSupport.hpp"

#include <gtest/gtest.h>

namespace {

class MailRoad : public roadtest::ServerRoadTest {
protected:
    void TearDown() override
    {
        MailUI::reset();
        ServerRoadTest::TearDown();
    }
    static localserver::FixtureMail gift(const std::string& from, std::int64_t age)
    {
        localserver::FixtureMail m;
        m.mail.kind = localserver::MailKind::Friend;
        m.from = from;
        m.age = age;
        return m;
    }
    static localserver::FixtureMail system(const std::string& title, std::int64_t age, int type, std::int64_t count)
    {
        localserver::FixtureMail m;
        m.mail.kind = localserver::MailKind::System;
        m.mail.title = title;
        m.mail.content = title + ", for you.";
        m.mail.attachType = type;
        m.mail.attachCount = count;
        m.age = age;
        return m;
    }
    std::int64_t stored(const char* sql)
    {
        auto db = store();
        auto st = db->prepare(sql);
        st.bind(1, static_cast<std::int64_t>(std::stoll(Server::Uin)));
        return st.step() ? st.getInt(0) : -1;
    }
    static MailUI::MailItemPtr listed(const std::string& title)
    {
        for (const auto& m : MailUI::current())
            if (m->record.value("title", "") == title)
                return m;
        return nullptr;
    }
};

TEST_F(MailRoad, OneAttachmentThenEveryFriendGiftAndTheServerPaidEachOnce)
{
    localserver::AccountFixture fixture;
    fixture.gold = 20000;
    fixture.strength = 150;  // above the cap, so no point comes back while the road runs
    pastTollgates(fixture, 8, {1002, 1003, 1004, 1005, 1006, 1007, 1010, 1011, 1012, 1014, 1015});
    for (const char* name : {"Tomato Tom", "Leafy Lin"}) {
        localserver::FixtureRival r;
        r.disName = name;
        r.friendOfNew = true;
        fixture.rivals.push_back(r);
    }
    fixture.mails = {gift("Tomato Tom", 90), gift("Leafy Lin", 4000), system("Gold", 600, 1, 500), system("Diamonds", 50, 2, 30)};
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());
    ASSERT_TRUE(waitFor([] { return !MailData::isFetching(); }));
    EXPECT_EQ(MailData::NewMailNumber(), 4);

    ASSERT_NO_FATAL_FAILURE(touch(MainUI::bottomUI->outlet("MailBTN")));
    ASSERT_TRUE(waitFor([] { return MailUI::getPanel() && MailUI::tableView() && MailUI::current().size() == 2; })) << dialogsSeen();
    frames(0.6f);
    EXPECT_EQ(MailUI::current()[0]->record["source_name"], "Tomato Tom");
    check_->expectNoColourFaces("the mailbox's friend tab");

    // Tab 3: the gold from its row's button.
    ASSERT_NO_FATAL_FAILURE(touch(MailUI::layout()->outlet("T03Button")));
    frames(0.3f);
    ASSERT_EQ(MailUI::current().size(), 2u);
    auto gold = listed("Gold");
    ASSERT_TRUE(gold && gold->node.lock());
    ASSERT_NO_FATAL_FAILURE(touch(gold->node.lock()->outlet("ReceiveButton")));
    ASSERT_TRUE(waitFor([] { return !listed("Gold") && MailUI::current().size() == 1; })) << dialogsSeen();
    EXPECT_EQ(PlayerData::mGold, 20500);
    expectTopBarAsTheModel("a mail's gold");
    frames(0.3f);
    check_->expectNoColourFaces("the mailbox's notice tab");

    // Tab 2: both gifts at once, shown in the items dialog.
    ASSERT_NO_FATAL_FAILURE(touch(MailUI::layout()->outlet("T02Button")));
    frames(0.3f);
    ASSERT_NO_FATAL_FAILURE(touch(MailUI::layout()->outlet("StartButton")));
    ASSERT_TRUE(waitFor([this] { return !dialogs().empty() && MailUI::current().empty() && !MailData::isFetching(); })) << dialogsSeen();
    EXPECT_EQ(PlayerData::mStrength, 154);
    expectTopBarAsTheModel("every friend's energy taken at once");
    frames(0.5f);
    check_->expectNoColourFaces("the friend gifts taken");
    ASSERT_NO_FATAL_FAILURE(touch(dialogs().back()->getDialog()->outlet("MessageYes")));
    frames(0.3f);
    EXPECT_TRUE(dialogs().empty());
    auto start = MailUI::layout()->outlet<engine::ControlButton>("StartButton");
    EXPECT_FALSE(start->isEnabled()) << "nothing left to take";
    EXPECT_TRUE(MailUI::layout()->outlet("CCLabelEmpty")->isVisible());

    // The server holds what the screen shows: paid once, every taken mail marked.
    EXPECT_EQ(stored("SELECT gold FROM player WHERE uin = ?1"), 20500);
    EXPECT_EQ(stored("SELECT gem FROM player WHERE uin = ?1"), PlayerData::mGem);
    EXPECT_EQ(stored("SELECT strength FROM player WHERE uin = ?1"), 154);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM mail WHERE uin = ?1 AND taken = 1"), 3);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM mail WHERE uin = ?1 AND taken = 0 AND kind = 3"), 1) << "the diamonds wait";

    ASSERT_NO_FATAL_FAILURE(touch(MailUI::layout()->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &HomeUI::panel() && !MailUI::layout(); }));
    check_->expectNothingMissing(*audio);
}

}  // namespace
