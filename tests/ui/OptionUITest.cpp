// The options screen against a recording server and the shipped tables: the switches and what they
// store and log, the gift switch put back when the server does not take it, the gift code's
// package with its hero applied before the dialog, where closing the login-time notices leads, the
// help pager's swipes and taps, the notice board's body heights and cached pictures, and the
// feedback's cut and the thanks only for feedback the server took.
#include "GamePaths.hpp"
#include "account/Missions.hpp"
#include "account/PlayerData.hpp"
#include "account/TowerCollection.hpp"
#include "core/Behavior.hpp"
#include "core/Config.hpp"
#include "core/GlobalText.hpp"
#include "engine/ControlButton.hpp"
#include "engine/EditBox.hpp"
#include "engine/HttpClient.hpp"
#include "engine/Label.hpp"
#include "engine/ScrollView.hpp"
#include "engine/Sprite.hpp"
#include "engine/UserDefault.hpp"
#include "host/Host.hpp"
#include "tests/account/AccountTestSupport.hpp"
#include "tests/support/DimmedPanel.hpp"
#include "tests/support/DrawnCheck.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "ui/HomeUI.hpp"
#include "ui/OptionUI.hpp"
#include "ui/RewardUI.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::string text(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr;
    return label ? label->getString() : "<none>";
}
// False stands for hidden and for absent alike: a null layout or an unknown outlet also counts as
// not shown. A check that something is hidden therefore says more beside a positive check on the
// same row.
bool shown(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto node = ccb ? ccb->outlet(outlet) : nullptr;
    return node && node->isVisible();
}

// The panel, the event log and the player's data are static and outlive a test, so the fixture
// clears them around each one. Tests drive the panel through MainUI and OptionUI, and read results
// from layouts, stored values, logged events and the requests the server recorded.
class OptionScreen : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so anything it logs is dropped by the clear that follows.
        // With the sign-in data emptied too, no reward day is waiting unless a test puts one
        // there.
        HubFixture::SetUp();
        Behavior::data.clear();
        PlayerData::mLoginReward = {};
    }
    void TearDown() override
    {
        OptionUI::reset();
        HubFixture::TearDown();
    }
    // Opens the panel through the hub, passing the tab as JSON, then waits for the panel to exist
    // and lets half a second pass before the test looks at it. An ASSERT here leaves only this
    // helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void openOptions(int tab = 1)
    {
        enterHub();
        MainUI::showUI(OptionUI::panel(), engine::Json{{"tab", tab}});
        ASSERT_TRUE(runUntil([] { return OptionUI::getPanel() != nullptr; }));
        tick(0.5f);
    }
    // Sends the release event straight to the button, so no touch position is involved. Tests that
    // care where a finger lands use touch or tapAt instead.
    void press(const CCBNodePtr& ccb, const std::string& outlet)
    {
        auto button = ccb ? ccb->outlet<engine::ControlButton>(outlet) : nullptr;
        ASSERT_TRUE(button) << outlet;
        button->sendEvents(engine::ControlEvent::TouchUpInside);
    }
    // The backups of the logged events of that name, in order.
    static std::vector<nlohmann::json> logged(const char* name)
    {
        std::vector<nlohmann::json> out;
        // A name without a code matches no event and gives an empty list. An empty result
        // therefore means either that nothing was logged or that the name is unknown.
        const auto code = Behavior::codeOf(name);
        for (const auto& e : Behavior::data)
            if (code && e.id == *code)
                out.push_back(e.backup);
        return out;
    }
    // Plays one whole edit: open, insert, return. The insert adds to what the box already holds,
    // so a gift code typed here comes out behind the box's two leading blanks.
    static void type(const std::shared_ptr<engine::EditBox>& field, const std::string& typed)
    {
        ASSERT_TRUE(field);
        field->openKeyboard();
        field->insertText(typed);
        field->pressReturn();
    }
};

TEST_F(OptionScreen, TheSoundSwitchPressedTwiceStoresAndLogsEachValue)
{
    // Set before the panel opens, so the row is first drawn for sound on and the first press must
    // store 0.
    PlayerData::mSoundSwitch = 1;
    ASSERT_NO_FATAL_FAILURE(openOptions(1));
    auto settings = OptionUI::tabLayout();
    // The outlets read the other way round from the value: with sound on (1), Off1 and ButtonOn1
    // are visible; muted (0), On1 and ButtonOff1 are.
    EXPECT_TRUE(shown(settings, "Off1") && shown(settings, "ButtonOn1"));
    EXPECT_FALSE(shown(settings, "On1") || shown(settings, "ButtonOff1"));

    auto& store = engine::UserDefault::getInstance();
    press(settings, "ActiveButton1");
    // The default of -1 is neither switch value, so a key that was never written cannot pass for a
    // stored 0 or 1.
    EXPECT_EQ(store.getIntegerForKey("SoundSwitch", -1), 0);
    EXPECT_TRUE(shown(settings, "On1") && shown(settings, "ButtonOff1")) << "muted: the row is lit";
    EXPECT_FALSE(shown(settings, "Off1") || shown(settings, "ButtonOn1"));
    press(settings, "ActiveButton1");
    EXPECT_EQ(store.getIntegerForKey("SoundSwitch", -1), 1);
    EXPECT_EQ(PlayerData::mSoundSwitch, 1);
    EXPECT_TRUE(shown(settings, "Off1") && shown(settings, "ButtonOn1"));
    // Each entry carries the value after the press: 1 turns to 0, then 0 back to 1, giving {0, 1}.
    EXPECT_EQ(logged("ClickSettingTab"), (std::vector<nlohmann::json>{0, 1}));

    // Music and notifications store theirs; notifications on is the lit look.
    PlayerData::mSNotiSwitch = 0;
    // The value was changed with the panel already open, so the press has to start from PlayerData
    // as it is now: 0 becomes 1.
    press(settings, "ActiveButton4");
    EXPECT_EQ(store.getIntegerForKey("SNotiSwitch", -1), 1);
    EXPECT_TRUE(shown(settings, "On4"));
    press(settings, "ActiveButton2");
    // The test never sets the music value, so the stored one is compared with PlayerData rather
    // than with a fixed number.
    EXPECT_EQ(store.getIntegerForKey("MusicSwitch", -1), PlayerData::mMusicSwitch);
    // Event names do not match the rows one to one. The two sound presses are found under
    // ClickSettingTab, ClickSoundBtn holds a single entry, and the music press leaves nothing
    // under ClickMusicBtn.
    EXPECT_EQ(logged("ClickSoundBtn").size(), 1u);
    EXPECT_TRUE(logged("ClickMusicBtn").empty());
}

TEST_F(OptionScreen, AGiftSwitchTheServerRefusesOrNeverAnswersGoesBackWithItsPicture)
{
    PlayerData::mStrenSwitch = 0;
    ASSERT_NO_FATAL_FAILURE(openOptions(1));
    auto settings = OptionUI::tabLayout();
    // Two ways to fail take the same path: a refusal the server sends, and an empty string that
    // stands for an answer that never arrives. Both must end with the switch back at 0 and no
    // dialog.
    for (const std::string& answer : {linktest::failedAnswer("HintRequestDataError"), std::string()}) {
        answers["sync_user_info"] = answer;
        // Recorded requests pile up over the loop, so each pass counts from where it began: 0 to
        // 1, then 1 to 2. A second request sent before the switch goes back would break the count.
        const size_t before = sentTo("sync_user_info").size();
        press(settings, "ActiveButton3");
        EXPECT_EQ(PlayerData::mStrenSwitch, 1);
        EXPECT_TRUE(shown(settings, "On3")) << "shown at once";
        // The press has already set the value to 1, so reaching 0 again can only come from the
        // failed request being undone.
        ASSERT_TRUE(runUntil([&] { return PlayerData::mStrenSwitch == 0; })) << (answer.empty() ? "lost" : "refused");
        EXPECT_TRUE(shown(settings, "Off3") && !shown(settings, "On3"));
        EXPECT_EQ(sentTo("sync_user_info").size(), before + 1);
        EXPECT_TRUE(dialogs().empty()) << "silent";
    }
    answers["sync_user_info"] = linktest::signedAnswer(engine::Json::object());
    press(settings, "ActiveButton3");
    // Two requests came from the loop, so this one is the third. The half second after it gives a
    // wrong rollback time to show before the value is checked.
    ASSERT_TRUE(runUntil([&] { return sentTo("sync_user_info").size() == 3; }));
    tick(0.5f);
    EXPECT_EQ(PlayerData::mStrenSwitch, 1) << "taken: it stays";
    EXPECT_TRUE(shown(settings, "On3"));
    // The gift switch travels under the key gift_close, with the new value as a number inside a
    // JSON text.
    EXPECT_EQ(sentTo("sync_user_info").back().field("info_data"), R"({"data":[{"key":"gift_close","val":1}]})");
}

// The box itself is never seen: its label shows each letter as it is typed, and what is deleted.
TEST_F(OptionScreen, TheGiftCodeFieldShowsWhatIsTypedWhileItIsTyped)
{
    ASSERT_NO_FATAL_FAILURE(openOptions(1));
    auto settings = OptionUI::tabLayout();
    auto field = OptionUI::giftCodeField();
    ASSERT_TRUE(field);
    field->openKeyboard();
    field->insertText("SPR");
    // Checked before return is pressed, so the label must follow each insert and not only the end
    // of the edit. The two blanks come from the box's starting text.
    EXPECT_EQ(text(settings, "Information_Text2"), "  SPR") << "while the box is open";
    field->insertText("OUT");
    field->deleteBackward();
    // "SPR" and "OUT" make "SPROUT", and one deletion leaves "SPROU".
    EXPECT_EQ(text(settings, "Information_Text2"), "  SPROU");
    field->pressReturn();
    EXPECT_EQ(text(settings, "Information_Text2"), "  SPROU") << "and once it closes";
}

TEST_F(OptionScreen, AGiftCodePackageAppliesItsHeroBeforeTheDialogShowsEveryEntry)
{
    ASSERT_NO_FATAL_FAILURE(openOptions(1));
    auto settings = OptionUI::tabLayout();
    // Nothing typed: nothing sent.
    press(settings, "ActiveButton6");
    // A request that must not happen cannot be waited for, so some time passes before the list is
    // checked.
    tick(0.3f);
    EXPECT_TRUE(sentTo("exchange_cdkey").empty());

    // The hero's full record travels inside the package's type 5 entry, under update_tower, so the
    // collection can be filled from this answer without a second request.
    const engine::Json hero = {{"id", "4242"}, {"no", "T0601"}, {"lvl", 1}, {"equipment", engine::Json::array()}};
    answers["exchange_cdkey"] = linktest::signedAnswer(
        {{"package",
          {{{"type", 1}, {"id", ""}, {"count", 500}},
           {{"type", 5}, {"id", "T0601"}, {"count", 1}, {"update_tower", {hero}}, {"update_tower_team", engine::Json::array()}},
           {{"type", 4}, {"id", "DJ002"}, {"count", 2}}}}});
    // Precondition: were the hero owned already, the later ownership check would prove nothing.
    ASSERT_FALSE(PlayerData::getTowerByTowerID("T0601"));
    ASSERT_NO_FATAL_FAILURE(type(OptionUI::giftCodeField(), "SPROUTHERO"));
    EXPECT_EQ(text(settings, "Information_Text2"), "  SPROUTHERO") << "the label starts with two blanks";
    EXPECT_EQ(OptionUI::giftCodeField()->getText(), "  ") << "the next edit starts with two blanks";
    press(settings, "ActiveButton6");
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    // The box was reset to two blanks when the edit ended, yet the whole code is sent. What goes
    // out is the kept text that the label shows, leading blanks included.
    EXPECT_EQ(sentTo("exchange_cdkey").back().field("cdkey"), "  SPROUTHERO");
    // Checked as soon as a dialog exists, with no further frames in between, so a hero applied
    // only after the dialog opens would fail here.
    EXPECT_TRUE(PlayerData::getTowerByTowerID("T0601")) << "the hero is owned when the dialog shows";
    auto dialog = dialogs().back()->getDialog();
    int slots = 0;
    for (int n = 1; n <= 9; ++n)
        if (auto slot = dialog->outlet("peiceSprite" + std::to_string(n)); slot && slot->isVisible())
            ++slots;
    // The dialog has slots numbered 1 to 9, and the package's three entries must fill exactly
    // three of them.
    EXPECT_EQ(slots, 3);
    EXPECT_EQ(logged("ClickCDKEYGet").size(), 1u);
    EXPECT_EQ(text(settings, "Information_Text2"), "  SPROUTHERO") << "the field keeps its text";

    // A refusal shows its key and changes nothing.
    pressDialog();
    // The first dialog has just been dismissed, so the next one to appear belongs to this refusal.
    // The field still holds the code, so pressing again needs no typing.
    answers["exchange_cdkey"] = linktest::failedAnswer("HintGotCDKEY");
    press(settings, "ActiveButton6");
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintGotCDKEY"));
    // Still one entry after two sends: only the accepted code is logged.
    EXPECT_EQ(logged("ClickCDKEYGet").size(), 1u);
}

TEST_F(OptionScreen, TheGiftCodeRowFollowsTheVersionChecksSwitch)
{
    // The flag takes effect when the tab is built. After it changes, onClickTab(1) builds the tab
    // again, and the layout is fetched anew rather than kept from before.
    Config::CDKey = false;
    ASSERT_NO_FATAL_FAILURE(openOptions(1));
    EXPECT_FALSE(shown(OptionUI::tabLayout(), "Node6"));
    Config::CDKey = true;
    OptionUI::onClickTab(1);
    EXPECT_TRUE(shown(OptionUI::tabLayout(), "Node6"));
}

// The first showing after a login opens the notices; closing them leads to a waiting sign-in day.
class LoginNotices : public OptionScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(LoginNotices, ClosingTheLoginTimeNoticesOpensTheSignInTabWhenADayWaits)
{
    const bool waiting = GetParam();
    answers["get_notice"] = linktest::signedAnswer({{"notice_info", engine::Json::array()}});
    // A listed day counts as waiting once the login count has reached it. With 3 logins, day 2
    // waits and day 9 does not, so the list {2, 9} leads to the sign-in tab and {9} alone leads
    // home.
    PlayerData::mLoginReward.mLoginTimes = 3;
    PlayerData::mLoginReward.mRewardList = waiting ? std::map<long long, int>{{2, 1}, {9, 1}} : std::map<long long, int>{{9, 1}};
    // Must be set before the scene loads, since the hub's first showing decides whether to open
    // the notices. Nothing here asks for the options panel directly.
    MainUI::firstOpenGame = true;
    LoadingScene::start(MainUI::create(), [] {
        MainUI::onSceneLoaded();
        MainUI::show();
    });
    ASSERT_TRUE(runUntil([] { return OptionUI::getPanel() != nullptr; }));
    EXPECT_EQ(MainUI::mShowUI, &OptionUI::panel());
    EXPECT_EQ(OptionUI::currentTab(), 3);
    // The board's ask travels on its own connection: wait for it to arrive.
    ASSERT_TRUE(runUntil([this] { return !sentTo("get_notice").empty(); }));
    tick(0.5f);
    press(OptionUI::layout(), "CancelButton");
    tick(0.5f);
    EXPECT_FALSE(OptionUI::getPanel());
    if (waiting) {
        EXPECT_EQ(MainUI::mShowUI, &RewardUI::panel());
        ASSERT_TRUE(runUntil([] { return RewardUI::getPanel() != nullptr; }));
        EXPECT_EQ(RewardUI::currentTab(), 4);
    } else {
        EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel());
    }
    // From the bottom bar, closing always leads home.
    MainUI::showUI(OptionUI::panel());
    // The test leaves the sign-in days as they were, so in the waiting case a day may still be
    // listed. Going home now depends on how the panel was opened, not on the list.
    ASSERT_TRUE(runUntil([] { return OptionUI::getPanel() != nullptr; }));
    tick(0.5f);
    press(OptionUI::layout(), "CancelButton");
    tick(0.5f);
    EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel());
}

// Runs the test twice, with false for no waiting day and true for one.
INSTANTIATE_TEST_SUITE_P(SignIn, LoginNotices, ::testing::Bool());

TEST_F(OptionScreen, AnOpenPanelOnlySwitchesTabs)
{
    ASSERT_NO_FATAL_FAILURE(openOptions(4));
    auto panel = OptionUI::getPanel();
    OptionUI::show(2);
    // The same pointer shows that the panel was kept and only its tab changed, with the highlight
    // moving from T04 to T02.
    EXPECT_EQ(OptionUI::getPanel(), panel);
    EXPECT_EQ(OptionUI::currentTab(), 2);
    EXPECT_TRUE(shown(OptionUI::layout(), "T02_HL") && !shown(OptionUI::layout(), "T04_HL"));
}

TEST_F(OptionScreen, TheHelpPagerTurnsOnlyBySwipesPastFortyPointsAndTheArrows)
{
    ASSERT_NO_FATAL_FAILURE(openOptions(2));
    auto help = OptionUI::tabLayout();
    // helpPage counts from 0 and the label from 1, so page 0 reads "1/8" and page 7 reads "8/8".
    EXPECT_EQ(text(help, "pageTTF"), "1/8");
    EXPECT_FALSE(shown(help, "LeftSprite"));
    EXPECT_EQ(text(help, "TTF1"), Global::getMessage("HintUiOpition_Help_1"));
    EXPECT_EQ(text(help, "TTF33"), Global::getMessage("HintUiOpition_Help_33"));
    // Swipes run at the height of the arrows but start at x 320, away from both, so that a swipe
    // is not taken for a press on an arrow.
    const float y = worldOf(help->outlet("LeftButton")).y + 60.f;
    const float mid = 320.f;
    const engine::Vec2 left = worldOf(help->outlet("LeftButton")) + engine::Vec2{40.f, 60.f};
    const engine::Vec2 right = worldOf(help->outlet("RightButton")) + engine::Vec2{40.f, 60.f};

    touch({mid, y}, {mid + 41.f, y});  // to the right on page 1
    EXPECT_EQ(OptionUI::helpPage(), 0);
    tapAt(left);
    EXPECT_EQ(OptionUI::helpPage(), 0);
    touch({mid, y}, {mid - 20.f, y});  // neither a swipe nor a tap
    EXPECT_EQ(OptionUI::helpPage(), 0);
    // 41 points is just past the limit of forty. Moving left goes forward, and the turn is logged
    // once.
    touch({mid, y}, {mid - 41.f, y});
    EXPECT_EQ(OptionUI::helpPage(), 1);
    EXPECT_EQ(logged("ClickNextHelpPage").size(), 1u);
    tapAt(left);
    EXPECT_EQ(OptionUI::helpPage(), 0);
    // Nine taps from page 0, but only seven can turn a page; the last two must leave the pager at
    // 7.
    for (int i = 0; i < 9; ++i)
        tapAt(right);
    EXPECT_EQ(OptionUI::helpPage(), 7);
    EXPECT_EQ(text(help, "pageTTF"), "8/8");
    EXPECT_FALSE(shown(help, "RightSprite"));
    EXPECT_TRUE(shown(help, "PictureNode8") && !shown(help, "PictureNode7"));
    touch({mid, y}, {mid - 60.f, y});
    EXPECT_EQ(OptionUI::helpPage(), 7) << "no page after the last";
    // One forward swipe and seven arrow taps make 8. The step back, the two spare taps and the
    // swipe on the last page add nothing.
    EXPECT_EQ(logged("ClickNextHelpPage").size(), 8u);

    // Built again, the pager starts over.
    OptionUI::onClickTab(2);
    // Clicking the tab that is already open builds it again, so the label is read from the new
    // layout and not through the old help pointer.
    EXPECT_EQ(OptionUI::helpPage(), 0);
    EXPECT_EQ(text(OptionUI::tabLayout(), "pageTTF"), "1/8");
}

TEST(OptionNotices, TheBodyReservesFiftyPointsAndFiftyMoreForEveryHundredBytes)
{
    EXPECT_FLOAT_EQ(OptionUI::noticeBodyHeight(0), 50.f);
    EXPECT_FLOAT_EQ(OptionUI::noticeBodyHeight(200), 150.f);
    // The height is 50 plus half a point per byte: 150 bytes give 50 + 75 = 125. Counting whole
    // hundreds only would give 100.
    EXPECT_FLOAT_EQ(OptionUI::noticeBodyHeight(150), 125.f) << "the fraction is kept";
}

TEST_F(OptionScreen, ACachedNoticePictureShowsAtOnceWithoutADownload)
{
    drawn::Check drawn;  // pictures load into a renderer
    const std::string picture = std::string(GAME_ART_ROOT) + "/ui/notice/notice1.png";
    // The cache maps a notice id to a local file. It is filled before the board is built, so
    // notice 7 never needs its pic_url.
    OptionUI::mNoticePictures["7"] = picture;
    answers["get_notice"] = linktest::signedAnswer(
        {{"notice_info",
          {{{"id", 7}, {"title", "A"}, {"pic_url", "http://127.0.0.1:9/none.png"}, {"detail", std::string(200, 'x')}, {"sign", "s"}, {"date", "d"}},
           {{"id", 8}, {"title", "B"}, {"pic_url", "file:///etc/passwd"}, {"detail", ""}, {"sign", "s"}, {"date", "d"}}}}});
    ASSERT_NO_FATAL_FAILURE(openOptions(3));
    ASSERT_TRUE(runUntil([] { return OptionUI::noticeBoard() != nullptr; }));
    auto cached = OptionUI::noticePictureBox("7");
    ASSERT_TRUE(cached);
    ASSERT_EQ(cached->getChildren().size(), 1u);
    auto sprite = std::dynamic_pointer_cast<engine::Sprite>(cached->getChildren()[0]);
    ASSERT_TRUE(sprite);
    EXPECT_FALSE(sprite->isPlaceholder());
    // The picture's width after scaling must fit its box; the half point allows for rounding.
    EXPECT_LE(sprite->getContentSize().width * sprite->getScale(), cached->getContentSize().width + 0.5f);
    EXPECT_EQ(engine::HttpClient::getInstance().pendingCount(), 0u) << "no download for a cached picture";
    // An address that is not the web's is never fetched and leaves its box empty.
    tick(0.5f);
    EXPECT_TRUE(OptionUI::noticePictureBox("8")->getChildren().empty());
    EXPECT_EQ(OptionUI::mNoticePictures.count("8"), 0u);

    // Closed and opened again: the cache still serves it.
    press(OptionUI::layout(), "CancelButton");
    tick(0.5f);
    // The cache is static and survives the closed panel, so the rebuilt board fills box 7 from the
    // same entry.
    MainUI::showUI(OptionUI::panel(), engine::Json{{"tab", 3}});
    ASSERT_TRUE(runUntil([] { return OptionUI::noticeBoard() != nullptr; }));
    EXPECT_EQ(OptionUI::noticePictureBox("7")->getChildren().size(), 1u);
}

// The board opens at its top, where the first notice's title stands whole below the wooden edge
// of the board (16 points of frame drawn over the board's top).
TEST_F(OptionScreen, TheFirstNoticesTitleStandsBelowTheBoardsEdge)
{
    dimmed::Shots fonts;
    answers["get_notice"] = linktest::signedAnswer(
        {{"notice_info", {{{"id", 7}, {"title", "Welcome to the garden!"}, {"pic_url", ""}, {"detail", "x"}, {"sign", "s"}, {"date", "d"}}}}});
    ASSERT_NO_FATAL_FAILURE(openOptions(3));
    ASSERT_TRUE(runUntil([] { return OptionUI::noticeBoard() != nullptr; }));
    tick(0.1f);
    auto board = OptionUI::noticeBoard();
    std::shared_ptr<engine::Label> title;
    // Held in a std::function because the lambda calls itself to walk the whole tree. It looks for
    // the title by its text, so no outlet name is needed.
    std::function<void(const engine::NodePtr&)> find = [&](const engine::NodePtr& n) {
        if (auto label = std::dynamic_pointer_cast<engine::Label>(n); label && label->getString() == "Welcome to the garden!")
            title = label;
        for (const auto& child : n->getChildren())
            find(child);
    };
    find(board);
    ASSERT_TRUE(title);
    // Heights grow upwards, so getMaxY is the top edge. The 16 points of frame are multiplied by
    // the scale factor because both areas are measured in the world, after scaling.
    const float boardTop = dimmed::worldArea(*board).getMaxY();
    EXPECT_LE(dimmed::worldArea(*title).getMaxY(), boardTop - 16.f * Global::scaleFactor);
}

// The player's id reads on one line after its caption, inside the panel's frame and clear of
// the title, the close button and the tabs, in both languages and for a long id.
TEST_F(OptionScreen, ThePlayerIdReadsOnOneLineInsideTheFrameClearOfTheTitle)
{
    dimmed::Shots fonts;
    const std::string was = Server::Uin;
    // Set before the hub is entered, so the panel is built with this id; the earlier value is put
    // back at the end because it is static.
    Server::Uin = "10000013";
    enterHub();
    for (const std::string language : {"CN", "EN"}) {
        const hubtest::InLanguage shownIn(language);
        MainUI::showUI(OptionUI::panel(), engine::Json{{"tab", 1}});
        ASSERT_TRUE(runUntil([] { return OptionUI::getPanel() != nullptr; })) << language;
        tick(0.5f);
        auto ui = OptionUI::layout();
        auto caption = ui->outlet<engine::Label>("PlayerIDTitle");
        auto id = ui->outlet<engine::Label>("PlayerID");
        ASSERT_TRUE(caption && id);
        EXPECT_EQ(id->getString(), "10000013");
        const engine::Rect words = layoutcheck::inkArea(*caption), number = layoutcheck::inkArea(*id);
        EXPECT_NEAR(words.getMidY(), number.getMidY(), 1.f) << language << ": one line";
        EXPECT_GE(number.getMinX(), words.getMaxX() + 4.f) << language << ": the id after its caption";
        // The panel's wooden frame is 16 points wide; the words keep 8 more from it.
        const engine::Rect panel = dimmed::worldArea(*ui->node());
        // 16 points of frame plus 8 of clearance make 24 on each side, hence 48 off the width and
        // the height. An area lies wholly inside when its intersection with this rectangle equals
        // itself.
        const engine::Rect inside{panel.getMinX() + 24.f, panel.getMinY() + 24.f, panel.size.width - 48.f, panel.size.height - 48.f};
        for (const auto& area : {words, number})
            EXPECT_EQ(inside.intersection(area), area) << language << ": inside the frame";
        for (const auto& name : {"Title", "CancelButton", "T01Button", "T02Button", "T03Button", "T04Button"})
            for (const auto& area : {words, number})
                EXPECT_FALSE(layoutcheck::meet(area, dimmed::worldArea(*ui->outlet(name)), 8.f)) << language << ": runs into " << name;
        // Going home closes the panel, so the next language gets a newly built one. An open panel
        // would only switch tabs.
        MainUI::showUI(HomeUI::panel());
        ASSERT_TRUE(runUntil([] { return OptionUI::getPanel() == nullptr; })) << language;
    }
    Server::Uin = was;
}

TEST(OptionFeedback, TheTextIsCutToAHundredAndTwentyBytesOnACharacterBoundary)
{
    // Each of these characters takes three bytes in UTF-8, so fifty make 150 bytes and the
    // 120-byte limit leaves exactly forty.
    std::string fifty, forty;
    for (int i = 0; i < 50; ++i)
        fifty += "好";
    for (int i = 0; i < 40; ++i)
        forty += "好";
    EXPECT_EQ(OptionUI::cutUtf8(fifty, 120), forty);
    EXPECT_EQ(OptionUI::cutUtf8(std::string(120, 'a'), 120), std::string(120, 'a'));
    // 119 bytes and a three-byte character make 122. Only one of its bytes would fit, so the whole
    // character is dropped and 119 remain.
    EXPECT_EQ(OptionUI::cutUtf8(std::string(119, 'a') + "好", 120), std::string(119, 'a')) << "the 120th byte inside a character";
    // The two-byte letter ends exactly at byte 120 and stays; only the "b" after it is cut.
    EXPECT_EQ(OptionUI::cutUtf8(std::string(118, 'a') + "é" + "b", 120), std::string(118, 'a') + "é");
    EXPECT_EQ(OptionUI::cutUtf8("", 120), "");
}

TEST_F(OptionScreen, FeedbackIsThankedOnlyWhenTheServerTookIt)
{
    ASSERT_NO_FATAL_FAILURE(openOptions(4));
    auto about = OptionUI::tabLayout();
    EXPECT_EQ(text(about, "Version"), Host::get().AppVersion() + ".7");
    EXPECT_FALSE(shown(about, "VisibleNode")) << "no link area in this configuration";

    std::string fifty;
    for (int i = 0; i < 50; ++i)
        fifty += "好";
    // One round of the dialog: what is typed, what must reach the server, what the server answers
    // and what the player then reads. The refused case must show the server's own message in place
    // of the thanks.
    struct Case {
        std::string typed;
        std::string sent;
        std::string answer;
        std::string shown;
    } cases[] = {{fifty, fifty.substr(0, 120), linktest::signedAnswer(engine::Json::object()), Global::getMessage("FeedbackOK")},
                 {std::string(120, 'a'), std::string(120, 'a'), linktest::signedAnswer(engine::Json::object()), Global::getMessage("FeedbackOK")},
                 {"too long?", "too long?", linktest::failedAnswer("HintRequestDataError"), Global::getMessage("HintRequestDataError")}};
    for (const auto& c : cases) {
        answers["send_feedback"] = c.answer;
        press(about, "FeedbackButtonRed");
        ASSERT_TRUE(OptionUI::feedbackDialog());
        // An empty text sends nothing and keeps the dialog.
        press(OptionUI::feedbackDialog(), "ConfirmButton");
        EXPECT_TRUE(OptionUI::feedbackDialog());
        ASSERT_NO_FATAL_FAILURE(type(OptionUI::feedbackField(), c.typed));
        press(OptionUI::feedbackDialog(), "ConfirmButton");
        // The feedback dialog closes on the press itself, before the answer is in, and the outcome
        // comes in a dialog of its own.
        EXPECT_FALSE(OptionUI::feedbackDialog());
        ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
        EXPECT_EQ(sentTo("send_feedback").back().field("feedback"), c.sent);
        EXPECT_EQ(dialogTexts().back(), c.shown);
        // Dismissed so that the next round's wait for a dialog cannot be satisfied by this one.
        pressDialog();
        tick(0.3f);
    }
    // Each round pressed confirm twice, once with an empty text. Three requests in all show that
    // the empty ones sent nothing.
    EXPECT_EQ(sentTo("send_feedback").size(), 3u);
}

TEST_F(OptionScreen, TheStoryComicClosesAtTheFirstTouchOverTheAboutTab)
{
    ASSERT_NO_FATAL_FAILURE(openOptions(4));
    press(OptionUI::tabLayout(), "FeedbackButton1");
    ASSERT_TRUE(OptionUI::storyComic());
    EXPECT_EQ(logged("ClickBackgroundStory").size(), 1u);
    tapAt({100.f, 100.f});
    // Either outcome counts as closed: the pointer is gone, or the node is still held but no
    // longer has a parent.
    EXPECT_FALSE(OptionUI::storyComic() && OptionUI::storyComic()->getParent());
    // The touch ends the comic alone: the panel beneath stays open on the same tab.
    EXPECT_TRUE(OptionUI::getPanel() && OptionUI::currentTab() == 4);
}

}  // namespace
