// The mailbox against a recording server and the shipped tables: the age texts, the amount badge's
// stretch, the two tabs with their badges and footers, rows newest first with one unfolded, a read
// notice or system mail lowering its badge, a take with its fly-up and the take of every friend
// attachment with its dialog.
#include "account/MailCache.hpp"
#include "core/Behavior.hpp"
#include "core/Config.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/TableView.hpp"
#include "engine/UserDefault.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "ui/MailUI.hpp"

#include <gtest/gtest.h>

namespace {

// Builds one mail record for a get_mail answer. The age in seconds is taken off the engine clock's
// present time, so a larger age is an older mail. Left at their defaults, the last three arguments
// give a mail without an attachment, as the notices here are.
engine::Json mail(int id, const std::string& title, long long age, int type = 0, long long count = 0, const std::string& item = "")
{
    return {{"mail_id", id},
            {"title", title},
            {"content", title + " in full"},
            {"source_name", "Friend " + std::to_string(id)},
            {"mail_time", engine::Clock::now() - age},
            {"attach_type", type},
            {"attach_id", item},
            {"attach_count", count}};
}

std::string text(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr;
    return label ? label->getString() : "<none>";
}
// An absent layout or outlet counts as not shown, so EXPECT_FALSE(shown(...)) holds both for a
// hidden node and for one that does not exist.
bool shown(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto node = ccb ? ccb->outlet(outlet) : nullptr;
    return node && node->isVisible();
}

TEST(MailAges, TheAmountBadgeStretchesFromOneHundredAndOne)
{
    // Each step is tested on both sides of its edge: 100 and 101, 1000 and 1001, 10000 and 10001.
    // The round number itself still belongs to the smaller scale.
    const struct {
        long long count;
        float scale;
    } cases[] = {{1, 1.f}, {10, 1.f}, {100, 1.f}, {101, 1.2f}, {1000, 1.2f}, {1001, 1.6f}, {10000, 1.6f}, {10001, 2.f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MailUI::quantityScale(c.count), c.scale) << c.count;
}

// Hub fixture with a canned mailbox of two friend mails, one notice and three system mails. A test
// may replace the mails with setMails(), then opens the panel with openMail() and reads its state
// through the static members of MailUI.
class MailScreen : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        // The friend mails are given oldest first, so the newest-first order on screen has to come
        // from the panel and not from the answer.
        setMails(engine::Json::array({mail(11, "Older gift", 7200, 3, 2), mail(12, "Newer gift", 30, 3, 2)}),
                 engine::Json::array({mail(21, "News", 100)}),
                 engine::Json::array({mail(31, "Gold", 5000, 1, 500), mail(32, "Diamonds", 50, 2, 1200), mail(33, "Oil", 700, 9, 5, "DJ013")}));
    }
    void TearDown() override
    {
        // MailUI keeps its tab, list and unfolded row in statics that outlive a test. They are
        // reset before the base fixture takes the hub down.
        MailUI::reset();
        HubFixture::TearDown();
    }
    // Changes only what the next get_mail will be answered. Rows already on screen stay as they
    // are until the mailbox is fetched again.
    void setMails(const engine::Json& friends, const engine::Json& notices, const engine::Json& system)
    {
        answers["get_mail"] = linktest::signedAnswer({{"friend_mail", friends}, {"notice_mail", notices}, {"system_mail", system}});
    }
    // Mails must be set before this call, because it waits for the fetch to end as well as for the
    // panel and its table. A fatal assertion leaves only the helper it stands in, so callers wrap
    // this in ASSERT_NO_FATAL_FAILURE.
    void openMail()
    {
        enterHub();
        MainUI::showUI(MailUI::panel());
        ASSERT_TRUE(runUntil([] { return MailUI::getPanel() && MailUI::tableView() && !MailData::isFetching(); }))
            << testing::PrintToString(dialogTexts());
        tick(1.f);
    }
    // Index into the current tab's list, in display order. The list holds its row nodes weakly, so
    // this gives null past the end or once the node is gone. Ask again after an unfold or a
    // refresh instead of keeping the result.
    static CCBNodePtr row(size_t i)
    {
        const auto& list = MailUI::current();
        return i < list.size() ? list[i]->node.lock() : nullptr;
    }
    // Reads the titles from the mail records and not from the labels, so it shows the list's order
    // whatever text the rows display.
    static std::vector<std::string> titles()
    {
        std::vector<std::string> out;
        for (const auto& m : MailUI::current())
            out.push_back(m->record["title"]);
        return out;
    }
    // Looks through all the events held in Behavior::data, so an earlier event of the same name
    // also satisfies it. A name without a code gives false.
    static bool logged(const char* name)
    {
        const auto code = Behavior::codeOf(name);
        for (const auto& e : Behavior::data)
            if (code && e.id == *code)
                return true;
        return false;
    }
    // Resolves the callback by name on the row's owner and calls it directly. No touch passes
    // through the scene, so this shows what the button does, not that it can be hit.
    void pressRow(size_t i, const char* callback)
    {
        const auto& list = MailUI::current();
        ASSERT_LT(i, list.size());
        ASSERT_TRUE(list[i]->owner);
        auto fn = list[i]->owner->resolveCallback(callback);
        ASSERT_TRUE(fn) << callback;
        fn(nullptr, 32);
    }
};

TEST_F(MailScreen, FriendMailsComeNewestFirstOnTabTwoAndTheRestOnTabThree)
{
    ASSERT_NO_FATAL_FAILURE(openMail());
    EXPECT_TRUE(logged("ClickMailPage"));
    EXPECT_EQ(MailUI::mTab, MailUI::kFriendTab);
    // The ages are 30 and 7200 seconds, the reverse of the order in the answer.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Newer gift", "Older gift"}));
    EXPECT_EQ(text(MailUI::layout(), "TabText2"), "2");
    // Tab 3 counts notices and system mails together: one and three.
    EXPECT_EQ(text(MailUI::layout(), "TabText3"), "4");
    EXPECT_TRUE(shown(MailUI::layout(), "TabPoint3"));
    EXPECT_EQ(text(row(0), "name"), "Friend 12");
    EXPECT_EQ(text(row(0), "time"), Global::getMessage("MailTimeJust"));
    // 7200 seconds are two whole hours, while the 30 seconds of the row above still read as just
    // now.
    EXPECT_EQ(text(row(1), "time"), string::format(Global::getMessage("MailTimeNHour"), {2LL}));
    EXPECT_TRUE(shown(row(0), "DynamicSprite2"));
    EXPECT_EQ(text(row(0), "Quantity"), "x2");
    // Receive-all is the friend tab's: enabled while it has mails.
    auto start = MailUI::layout()->outlet<engine::ControlButton>("StartButton");
    EXPECT_TRUE(start->isVisible() && start->isEnabled());
    EXPECT_TRUE(shown(MailUI::layout(), "ReceiveAllTitle"));
    EXPECT_FALSE(shown(MailUI::layout(), "CCLabelEmpty"));
    EXPECT_EQ(MailUI::mFriendAttachments.size(), 2u);

    press(MailUI::layout()->outlet("T03Button"));
    EXPECT_TRUE(logged("ClickSystemMailTab"));
    // Notices and system mails are merged into one list by age: 50, 100, 700 and 5000 seconds.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Diamonds", "News", "Oil", "Gold"}));
    EXPECT_TRUE(MailUI::layout()->outlet("Node1")->isVisible());
    EXPECT_FALSE(MailUI::layout()->outlet("Node2")->isVisible());
    EXPECT_FALSE(shown(MailUI::layout(), "StartButton")) << "tab 3 has no receive-all";
    EXPECT_TRUE(shown(MailUI::layout(), "CCLabelTTF1"));
    EXPECT_EQ(text(row(1), "name"), Global::getMessage("MailResource"));
    EXPECT_FALSE(shown(row(1), "ReceiveButton")) << "a notice is read, not taken";
    EXPECT_TRUE(shown(row(0), "DiamondCCSprite"));
    EXPECT_FLOAT_EQ(row(0)->outlet("QuantitySprite")->getScaleX(), 1.6f) << "1200 is past a thousand";
    EXPECT_EQ(row(2)->outlet("ButtonNode")->getChildrenCount(), 1u) << "the oil's icon";
    // 500 lies between 101 and 1000, the first stretch.
    EXPECT_FLOAT_EQ(row(3)->outlet("QuantitySprite")->getScaleX(), 1.2f);
}

TEST_F(MailScreen, TabTwoWithoutMailsShowsTheEmptyLabelAndAGreyReceiveAll)
{
    // One notice remains, so the mailbox as a whole is not empty. The empty label and the grey
    // button must depend on the friend tab alone.
    setMails(engine::Json::array(), engine::Json::array({mail(21, "News", 100)}), engine::Json::array());
    ASSERT_NO_FATAL_FAILURE(openMail());
    EXPECT_EQ(MailUI::tableView()->getNumberOfCells(), 0u);
    EXPECT_TRUE(shown(MailUI::layout(), "CCLabelEmpty"));
    EXPECT_EQ(text(MailUI::layout(), "CCLabelEmpty"), Global::getMessage("MailNoReceived"));
    auto start = MailUI::layout()->outlet<engine::ControlButton>("StartButton");
    EXPECT_TRUE(start->isVisible());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(shown(MailUI::layout(), "ReceiveAllGray"));
    EXPECT_FALSE(shown(MailUI::layout(), "ReceiveAllTitle"));
    EXPECT_FALSE(shown(MailUI::layout(), "TabPoint2"));
    // Called directly, past the disabled button: the function itself must send nothing when there
    // is nothing to take. The half second after it gives a request time to show up.
    MailUI::receiveAll();
    tick(0.5f);
    EXPECT_EQ(game.count("get_mass_attach_mail"), 0u);
}

TEST_F(MailScreen, UnfoldingANoticeOrSystemMailReadsItAndLowersItsBadge)
{
    ASSERT_NO_FATAL_FAILURE(openMail());
    // A friend mail unfolds but stays unread until its gift is taken.
    MailUI::unfold(0);
    // mUnfolded holds the index of the open row and is empty when all are folded. The index
    // belongs to the shown tab's list, so it cannot be carried over to another tab.
    EXPECT_EQ(MailUI::mUnfolded, 0u);
    EXPECT_EQ(text(row(0), "text"), "Newer gift in full");
    EXPECT_FALSE(MailData::IsMailRead(12));
    EXPECT_EQ(text(MailUI::layout(), "TabText2"), "2");

    press(MailUI::layout()->outlet("T03Button"));
    EXPECT_FALSE(MailUI::mUnfolded) << "a tab change folds";
    const int before = MailData::NewMailNumber();
    MailUI::unfold(1);  // News
    EXPECT_TRUE(MailData::IsMailRead(21));
    EXPECT_EQ(text(MailUI::layout(), "TabText3"), "3");
    EXPECT_EQ(MailData::NewMailNumber(), before - 1) << "the bottom bar's count goes down too";
    // The read marks are saved as a JSON object under the key "mail", with the mail's id as the
    // name. The friend mail 12 unfolded above is not in it.
    EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey("mail", "{}"), R"({"21":1})");
    // Touching it again changes nothing; another row folds it.
    MailUI::unfold(1);
    // A mail already read must not be counted off twice, so the badge stays at 3.
    EXPECT_EQ(text(MailUI::layout(), "TabText3"), "3");
    MailUI::unfold(2);  // Oil, a system mail
    EXPECT_EQ(MailUI::mUnfolded, 2u);
    // A folded row shows the mail's title in its text label, an unfolded one the content. News
    // going back to its title proves that it was folded.
    EXPECT_EQ(text(row(1), "text"), "News");
    EXPECT_EQ(text(row(2), "text"), "Oil in full");
    EXPECT_TRUE(MailData::IsMailRead(33));
    EXPECT_EQ(text(MailUI::layout(), "TabText3"), "2");
    // The marks hold through the next fetch.
    MailData::AddCallback("MailUI", [] { MailUI::refresh(); });
    ASSERT_TRUE(runUntil([] { return !MailData::isFetching(); }));
    EXPECT_EQ(MailUI::mUnread[2], 2);
    // The answer holds the same mails with the same times, so the order is unchanged and index 2
    // is still Oil.
    EXPECT_EQ(MailUI::mUnfolded, 2u) << "the unfolded row keeps its place";
}

TEST_F(MailScreen, ALongTextUnfoldsItsRowByWhatItNeedsBeyondTheFoldedHeight)
{
    // Twelve copies of a fifty-character sentence make 600 characters, enough to need more than
    // the folded label's height.
    std::string longText;
    for (int i = 0; i < 12; ++i)
        longText += "A mail body that runs over many lines of the row. ";
    auto record = mail(41, "Long", 10, 1, 5);
    record["content"] = longText;
    // Enough rows to fill the list's window, so the table's height is the rows' own.
    auto friends = engine::Json::array({record, mail(42, "Short", 20, 1, 5)});
    // Ages 100 to 104 keep these five behind the two rows under test, which stay at index 0 and 1.
    for (int i = 0; i < 5; ++i)
        friends.push_back(mail(50 + i, "More", 100 + i, 1, 5));
    setMails(friends, engine::Json::array(), engine::Json::array());
    ASSERT_NO_FATAL_FAILURE(openMail());
    auto table = MailUI::tableView();
    // Measured before anything is unfolded, as the base for both height checks below.
    const float folded = table->getContainerSize().height;
    MailUI::unfold(0);
    const float label = row(0)->outlet("text")->getContentSize().height;
    // Guards the checks that follow: a text that fitted the folded height would need no extra room
    // and they would prove nothing.
    ASSERT_GT(label, MailUI::kFoldedTextHeight);
    EXPECT_FLOAT_EQ(MailUI::mExtraHeight, label - MailUI::kFoldedTextHeight);
    EXPECT_FLOAT_EQ(table->getContainerSize().height, folded + MailUI::mExtraHeight);
    // The row's content moves by the same amount as the row grows, so both must use the one
    // mExtraHeight.
    EXPECT_FLOAT_EQ(row(0)->outlet("root_node")->getPositionY(), MailUI::mExtraHeight);
    // The short one needs nothing more: the table is back to its folded height.
    MailUI::unfold(1);
    // The extra height is zero for a text that fits, not the negative difference, which would make
    // the table shorter than when folded.
    EXPECT_FLOAT_EQ(MailUI::mExtraHeight, 0.f);
    EXPECT_FLOAT_EQ(table->getContainerSize().height, folded);
    EXPECT_EQ(text(row(0), "text"), "Long");
}

TEST_F(MailScreen, ATakeFliesUpAtOnceAndFetchesTheMailboxAgainOnlyWhenTheServerPaid)
{
    // The first take is refused, so one test covers both outcomes on the same row.
    answers["get_mail_attach"] = linktest::failedAnswer("HintMailNotExist");
    ASSERT_NO_FATAL_FAILURE(openMail());
    // Opening the panel has already fetched the mailbox, so later counts are compared with this
    // number and not with zero.
    const size_t fetches = game.count("get_mail");
    ASSERT_NO_FATAL_FAILURE(pressRow(0, "onClickReceiveButton"));
    EXPECT_TRUE(logged("ClickAttachMailGet"));
    // Checked straight after the press, before another frame runs: the fly-up does not wait for
    // the server's answer.
    ASSERT_TRUE(row(0)->node()->getChildByTag(5301)) << "the fly-up is on the row";
    ASSERT_TRUE(runUntil([this] { return !dialogs().empty(); }));
    // Row 0 is the newer gift, mail 12, although it stands second in the answer.
    EXPECT_EQ(game.last().field("mail_id"), "12");
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintMailNotExist"));
    tick(0.5f);
    EXPECT_EQ(game.count("get_mail"), fetches) << "a refusal fetches nothing";
    pressDialog();

    answers["get_mail_attach"] = linktest::signedAnswer(engine::Json::object());
    // The shorter mailbox has to be in place before the press, because a paid take fetches the
    // mailbox at once and reads this answer.
    setMails(engine::Json::array({mail(11, "Older gift", 7200, 3, 2)}), engine::Json::array(), engine::Json::array());
    ASSERT_NO_FATAL_FAILURE(pressRow(0, "onClickReceiveButton"));
    // The list can only shrink from two to one through the new fetch, so this waits for the whole
    // chain of take, answer, fetch and rebuild.
    ASSERT_TRUE(runUntil([] { return MailUI::current().size() == 1; }));
    EXPECT_EQ(game.count("get_mail"), fetches + 1);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Older gift"}));
    EXPECT_EQ(text(MailUI::layout(), "TabText2"), "1");
}

TEST_F(MailScreen, TakingEveryFriendAttachmentShowsThemAndFetchesAgain)
{
    answers["get_mass_attach_mail"] = linktest::signedAnswer(engine::Json::object());
    ASSERT_NO_FATAL_FAILURE(openMail());
    // Dialogs and fetches are compared with their numbers before the press, so whatever opening
    // the hub and the panel caused does not count.
    const size_t before = dialogs().size();
    const size_t fetches = game.count("get_mail");
    press(MailUI::layout()->outlet("StartButton"));
    EXPECT_TRUE(logged("ClickGetAllAttach"));
    ASSERT_TRUE(runUntil([&] { return dialogs().size() > before; }));
    const auto sent = sentTo("get_mass_attach_mail");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("type"), "1");
    // Waits for exactly one more fetch and for its end, so that the panel is not closed with a
    // request still out.
    ASSERT_TRUE(runUntil([&] { return game.count("get_mail") == fetches + 1 && !MailData::isFetching(); }));

    // The close button goes home and forgets the panel.
    press(MailUI::layout()->outlet("CancelButton"));
    EXPECT_TRUE(logged("CloseMailPage"));
    tick(0.5f);
    EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel());
    EXPECT_FALSE(MailUI::layout());
}

// The dialog as the player sees it, over the built art.
class MailDrawn : public MailScreen {
protected:
    bool drawn() const override { return true; }
};

// What "take all" shows: the gold, diamonds and energy each fill their frame as an item's picture
// does, rather than a speck in its middle.
TEST_F(MailDrawn, TheTakenCurrenciesFillTheirFramesInTheGoodsDialog)
{
    answers["get_mass_attach_mail"] = linktest::signedAnswer(engine::Json::object());
    // All three stand among the friend mails, since the button takes the friend tab's attachments
    // only.
    setMails(engine::Json::array({mail(11, "Gold", 30, 1, 500), mail(12, "Diamonds", 60, 2, 20), mail(13, "Energy", 90, 3, 2)}),
             engine::Json::array(), engine::Json::array());
    ASSERT_NO_FATAL_FAILURE(openMail());
    const size_t before = dialogs().size();
    press(MailUI::layout()->outlet("StartButton"));
    ASSERT_TRUE(runUntil([&] { return dialogs().size() > before; }));
    auto dialog = dialogs().back()->getDialog();
    ASSERT_TRUE(dialog);
    int slots = 0;
    // The slot outlets are numbered from 1. Each must be found and visible, so a currency left out
    // of the dialog fails here with its slot number.
    for (int n = 1; n <= 3; ++n) {
        auto holder = dialog->outlet("peiceSprite" + std::to_string(n));
        ASSERT_TRUE(holder && holder->isVisible()) << n;
        auto frameHolder = engine::findNodeByName(holder, "IconNode");
        // The first child of IconNode is the frame and the first child of that is the picture.
        // Both child lists are asserted non-empty first, because front() on an empty list is
        // undefined.
        ASSERT_TRUE(frameHolder && !frameHolder->getChildren().empty()) << n;
        const auto& frame = frameHolder->getChildren().front();
        ASSERT_FALSE(frame->getChildren().empty()) << n;
        const auto picture = dimmed::worldArea(*frame->getChildren().front());
        const auto box = dimmed::worldArea(*frame);
        // Both widths are world sizes, so scales set on parent nodes count. In a frame 100 wide
        // the picture must measure between 60 and 100.
        EXPECT_GE(picture.size.width, 0.6f * box.size.width) << "slot " << n << ": a speck in its frame";
        EXPECT_LE(picture.size.width, box.size.width) << n;
        ++slots;
    }
    EXPECT_EQ(slots, 3);
}

// An attachment's amount and its badge stand inside the attachment's frame, clear of its line,
// the widest amount too.
TEST_F(MailDrawn, TheAmountsStandInsideTheirAttachmentsFrames)
{
    ASSERT_NO_FATAL_FAILURE(openMail());
    press(MailUI::layout()->outlet("T03Button"));
    tick(0.1f);
    int checked = 0;
    for (size_t i = 0; i < MailUI::current().size(); ++i) {
        auto mailRow = row(i);
        ASSERT_TRUE(mailRow) << i;
        auto quantity = mailRow->outlet<engine::Label>("Quantity");
        // The notice has no attachment and so no amount to measure. The count at the end keeps
        // this skip from hiding a missing label: four rows less the notice leave three.
        if (!quantity || !quantity->isVisible())
            continue;
        auto slot = mailRow->outlet("ReceiveButton");
        ASSERT_TRUE(slot) << i;
        // countOffFrame() gives a text, and an empty one means that the amount stands inside the
        // frame.
        EXPECT_EQ(layoutcheck::countOffFrame(*quantity, *slot), "") << i;
        const auto badge = dimmed::worldArea(*mailRow->outlet("QuantitySprite"));
        const auto box = dimmed::worldArea(*slot);
        // Both areas are upright rectangles, so two opposite corners inside the box prove that the
        // whole badge is.
        EXPECT_TRUE(box.containsPoint({badge.getMinX(), badge.getMinY()}) && box.containsPoint({badge.getMaxX(), badge.getMaxY()}))
            << i << ": the badge leaves its frame: " << badge.getMinX() << ".." << badge.getMaxX() << ", " << badge.getMinY()
            << ".." << badge.getMaxY() << " in " << box.getMinX() << ".." << box.getMaxX() << ", " << box.getMinY() << ".."
            << box.getMaxY();
        ++checked;
    }
    EXPECT_EQ(checked, 3) << "gold, diamonds and the oil";
}

TEST_F(MailScreen, AHeroTakenFromItsMailIsRevealed)
{
    answers["get_mail_attach"] = linktest::signedAnswer(engine::Json::object());
    setMails(engine::Json::array({mail(11, "Gift", 60, 3, 2)}), engine::Json::array(),
             engine::Json::array({mail(61, "Hero", 10, 9, 1, "T0601")}));
    ASSERT_NO_FATAL_FAILURE(openMail());
    press(MailUI::layout()->outlet("T03Button"));
    EXPECT_EQ(row(0)->outlet("ButtonNode")->getChildrenCount(), 1u) << "the hero's icon";
    ASSERT_NO_FATAL_FAILURE(pressRow(0, "onClickReceiveButton"));
    // The reveal is recognised by a node of this name anywhere in the running scene. It comes
    // after the take, so the request can be checked next.
    ASSERT_TRUE(runUntil([] { return engine::findNodeByName(running(), "buy_item_tab4") != nullptr; }));
    EXPECT_EQ(sentTo("get_mail_attach").back().field("mail_id"), "61");
    press(MailUI::layout()->outlet("T02Button"));
    EXPECT_TRUE(logged("ClickAtttachMailTab"));
    EXPECT_EQ(MailUI::mTab, MailUI::kFriendTab);
}

}  // namespace

// The server's energy-gift mail is written in Chinese; an English player's row reads it in English.
TEST_F(MailScreen, AGiftMailFromTheServersTemplateReadsInThePlayersLanguage)
{
    setMails(engine::Json::array({mail(11, "你的好友赠送了你2点体力", 30, 3, 2)}), engine::Json::array(), engine::Json::array());
    // Set before the panel is opened, so the rows are built in English. The setting is global and
    // is put back to CN at the end for the tests that follow.
    Config::LanguageID = "EN";
    ASSERT_NO_FATAL_FAILURE(openMail());
    // The amount 2 has to be picked out of the Chinese text and carried over into the English
    // sentence.
    EXPECT_EQ(text(row(0), "text"), "A friend has sent you 2 energy");
    EXPECT_EQ(titles(), (std::vector<std::string>{"你的好友赠送了你2点体力"})) << "the mail itself is as the server sent it";
    Config::LanguageID = "CN";
}
