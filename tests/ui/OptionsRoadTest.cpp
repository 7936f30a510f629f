// The options the player's way, against the real local server and the shipped tables, at a fixed
// frame time: the login's notice board with its picture from the server, closed towards the waiting
// sign-in day, then the options from the bottom bar: the sound switched off, a gift code redeemed
// and refused the second time, feedback sent; the server's account holds exactly that. Every frame
// is drawn over the built art: nothing may be missing.
#include "account/PlayerData.hpp"
#include "core/GlobalText.hpp"
#include "engine/EditBox.hpp"
#include "engine/UserDefault.hpp"
#include "server/Sqlite.hpp"
#include "tests/ui/ServerRoadSupport.hpp"
#include "ui/OptionUI.hpp"
#include "ui/RewardUI.hpp"

#include <gtest/gtest.h>

namespace {

class OptionsRoad : public roadtest::ServerRoadTest {
protected:
    void TearDown() override
    {
        OptionUI::reset();
        ServerRoadTest::TearDown();
    }
    void type(const std::shared_ptr<engine::EditBox>& field, const std::string& typed)
    {
        ASSERT_TRUE(field);
        field->openKeyboard();
        field->insertText(typed);
        field->pressReturn();
        frames(0.2f);
    }
    std::int64_t number(const std::string& sql)
    {
        auto db = store();
        auto st = db->prepare(sql);
        st.bind(1, static_cast<std::int64_t>(std::stoll(Server::Uin)));
        return st.step() ? st.getInt(0) : -1;
    }
    std::string latestDialog() const { return dialogs().empty() ? std::string() : dialogTexts().back(); }
    void closeDialog()
    {
        ASSERT_FALSE(dialogs().empty());
        ASSERT_NO_FATAL_FAILURE(touch(dialogs().back()->getDialog()->outlet("MessageYes")));
        frames(0.3f);
    }
};

TEST_F(OptionsRoad, TheNoticesTheSoundAGiftCodeTwiceAndFeedbackKeepTheServerInStep)
{
    localserver::AccountFixture fixture;
    fixture.gold = 5000;
    fixture.gem = 100;
    fixture.strength = 60;
    ASSERT_NO_FATAL_FAILURE(pastTollgates(fixture, 4, {1002, 1003, 1004, 1005, 1006, 1007, 1010, 1011, 1012, 1014, 1015}));
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    GameLinks::install();
    GameScene::load();
    ASSERT_NO_FATAL_FAILURE(startNewGuest("http://127.0.0.1:" + std::to_string(server_->loginPort())));

    // The first showing of the hub opens the notice board; its pictures come from the server.
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &OptionUI::panel() && OptionUI::noticeBoard() != nullptr; })) << dialogsSeen();
    EXPECT_EQ(OptionUI::currentTab(), 3);
    ASSERT_TRUE(waitFor([] {
        auto box = OptionUI::noticePictureBox("1");
        return box && !box->getChildren().empty();
    })) << "the notice picture";
    EXPECT_EQ(OptionUI::mNoticePictures.count("1"), 1u);
    frames(0.5f);
    check_->expectNoColourFaces("the notice board");

    // A new player's first sign-in day waits: closing the notices opens it.
    ASSERT_NO_FATAL_FAILURE(touch(OptionUI::layout()->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &RewardUI::panel() && RewardUI::getPanel() != nullptr; }));
    EXPECT_EQ(RewardUI::currentTab(), 4);
    frames(0.6f);
    ASSERT_NO_FATAL_FAILURE(touch(RewardUI::layout()->outlet("CancelButton")));
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    ASSERT_TRUE(waitFor([&] { return MainUI::mShowUI == &HomeUI::panel() && dispatcher.isInputEnabled(); }));
    frames(0.6f);

    // The options from the bottom bar, on the settings: the sound off.
    ASSERT_NO_FATAL_FAILURE(touch(MainUI::bottomUI->outlet("SettingBTN")));
    ASSERT_TRUE(waitFor([] { return OptionUI::getPanel() && OptionUI::currentTab() == 1 && OptionUI::tabLayout(); }));
    frames(0.6f);
    const int soundBefore = PlayerData::mSoundSwitch;
    ASSERT_NO_FATAL_FAILURE(touch(OptionUI::tabLayout()->outlet("ActiveButton1")));
    EXPECT_EQ(PlayerData::mSoundSwitch, 1 - soundBefore);
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("SoundSwitch", -1), 1 - soundBefore);
    EXPECT_EQ(OptionUI::switchLit(1), PlayerData::mSoundSwitch == 0);
    check_->expectNoColourFaces("the settings");

    // A gift code: its package, then the same code refused.
    ASSERT_NO_FATAL_FAILURE(type(OptionUI::giftCodeField(), "GARDEN2027"));
    const long long goldBefore = PlayerData::mGold;
    ASSERT_NO_FATAL_FAILURE(touch(OptionUI::tabLayout()->outlet("ActiveButton6")));
    ASSERT_TRUE(waitFor([&] { return !dialogs().empty(); }));
    EXPECT_EQ(PlayerData::mGold, goldBefore + 2000);
    frames(0.3f);
    check_->expectNoColourFaces("the gift code's package");
    ASSERT_NO_FATAL_FAILURE(closeDialog());
    ASSERT_NO_FATAL_FAILURE(touch(OptionUI::tabLayout()->outlet("ActiveButton6")));
    ASSERT_TRUE(waitFor([&] { return !dialogs().empty(); }));
    EXPECT_EQ(latestDialog(), Global::getMessage("HintGotCDKEY"));
    ASSERT_NO_FATAL_FAILURE(closeDialog());
    EXPECT_EQ(PlayerData::mGold, goldBefore + 2000) << "paid once";

    // Feedback from the about tab.
    ASSERT_NO_FATAL_FAILURE(touch(OptionUI::layout()->outlet("T04Button")));
    ASSERT_TRUE(waitFor([] { return OptionUI::currentTab() == 4 && OptionUI::tabLayout(); }));
    frames(0.3f);
    ASSERT_NO_FATAL_FAILURE(touch(OptionUI::tabLayout()->outlet("FeedbackButtonRed")));
    ASSERT_TRUE(OptionUI::feedbackDialog());
    frames(0.3f);
    ASSERT_NO_FATAL_FAILURE(type(OptionUI::feedbackField(), "The garden is lovely"));
    check_->expectNoColourFaces("the feedback dialog");
    ASSERT_NO_FATAL_FAILURE(touch(OptionUI::feedbackDialog()->outlet("ConfirmButton")));
    ASSERT_TRUE(waitFor([&] { return !dialogs().empty(); }));
    EXPECT_EQ(latestDialog(), Global::getMessage("FeedbackOK"));
    ASSERT_NO_FATAL_FAILURE(closeDialog());

    // The server holds what the screens did.
    EXPECT_EQ(number("SELECT gold FROM player WHERE uin = ?1"), goldBefore + 2000);
    EXPECT_EQ(number("SELECT COUNT(*) FROM gift_code WHERE used_by = ?1 AND code = 'GARDEN2027'"), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM gift_code WHERE used_by = ?1"), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM feedback WHERE uin = ?1 AND text = 'The garden is lovely'"), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM feedback WHERE uin = ?1"), 1);
    check_->expectNothingMissing(*audio);
}

}  // namespace
