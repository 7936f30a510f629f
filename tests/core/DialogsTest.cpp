// The message dialogs: their variants, the order of a button's work, and stacked dialogs.
#include "GamePaths.hpp"
#include "core/Dialogs.hpp"

#include "core/CCBNode.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "data/Data.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/null/NullAudio.hpp"

#include <gtest/gtest.h>

namespace {

// The dialogs are built from the game's own resources under GAME_SOURCE_ROOT, so the outlet names
// used here must match the real layouts. Tests reach a dialog's parts through the mask that each
// Global::show call returns.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setResourceRoot(GAME_SOURCE_ROOT);
        CommonFunc::reset();
        Global::reset();
        auto made = std::make_unique<engine::NullAudio>();
        // The raw pointer is taken before ownership moves to Audio. It stays valid until TearDown
        // installs another instance.
        audio = made.get();
        engine::Audio::setInstance(std::move(made));
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
    }
    void TearDown() override
    {
        engine::Director::getInstance().reset();
        CommonFunc::reset();
        engine::FileUtils::getInstance().reset();
        engine::Audio::setInstance(engine::createNullAudio());
    }
    static bool visible(const std::shared_ptr<MaskLayer>& mask, const char* outlet)
    {
        // A dialog without this outlet counts as not visible, so a false result does not prove
        // that the outlet exists.
        auto n = outletOf(mask, outlet);
        return n && n->isVisible();
    }
    static engine::NodePtr outletOf(const std::shared_ptr<MaskLayer>& mask, const std::string& outlet);
    static void press(const std::shared_ptr<MaskLayer>& mask, const char* button)
    {
        auto b = std::dynamic_pointer_cast<engine::ControlButton>(outletOf(mask, button));
        // A failed assertion leaves this helper but not the calling test, which goes on and may
        // report further failures.
        ASSERT_TRUE(b) << button;
        b->sendEvents(engine::ControlEvent::TouchUpInside);
    }
    static std::string text(const std::shared_ptr<MaskLayer>& mask, const char* outlet)
    {
        auto l = std::dynamic_pointer_cast<engine::Label>(outletOf(mask, outlet));
        // The marker text tells an absent label apart from a label that shows nothing.
        return l ? l->getString() : "<no label>";
    }
    engine::NullAudio* audio = nullptr;
    engine::ScenePtr scene;
};

engine::NodePtr DialogsTest::outletOf(const std::shared_ptr<MaskLayer>& mask, const std::string& outlet)
{
    // A mask may carry no dialog; that gives null here instead of a crash, and the helpers above
    // handle null.
    return mask->getDialog() ? mask->getDialog()->outlet(outlet) : nullptr;
}

} // namespace

TEST_F(DialogsTest, ConfirmOrCancelShowsTheButtonPairAndRunsTheRightFunction)
{
    std::vector<std::string> ran;
    auto mask = Global::showMessageConfirmCancel("继续吗？", [&] { ran.push_back("confirm"); },
                                                 [&] { ran.push_back("cancel"); });
    EXPECT_EQ(mask->getParent(), scene.get());
    EXPECT_EQ(mask->getLocalZOrder(), 1000);
    EXPECT_TRUE(visible(mask, "ButtonNode"));
    EXPECT_TRUE(visible(mask, "ConfirmNode"));
    EXPECT_FALSE(visible(mask, "MessageYes"));
    EXPECT_FALSE(visible(mask, "MessageText2"));
    EXPECT_EQ(text(mask, "MessageText1"), "继续吗？");
    // Pressing either button also closes the dialog, so the mask has no parent afterwards. The
    // confirm function must not run as well.
    press(mask, "CancelButton");
    EXPECT_EQ(ran, (std::vector<std::string>{"cancel"}));
    EXPECT_FALSE(mask->getParent());
    ASSERT_FALSE(audio->calls().empty());
    // The click sound must be the first audio call made, before any other sound the press might
    // cause.
    EXPECT_EQ(audio->calls().front().path, "music/Common_S_Button.mp3");
}

TEST_F(DialogsTest, TheSingleButtonVariantsShowTheirCaption)
{
    // The three dialogs stay open on top of each other, each one checked through its own mask.
    // They differ in which caption outlets are shown.
    auto confirm = Global::showMessageConfirm("好的");
    EXPECT_FALSE(visible(confirm, "ButtonNode"));
    EXPECT_TRUE(visible(confirm, "MessageYes"));
    EXPECT_TRUE(visible(confirm, "MessageYesTitle"));
    EXPECT_FALSE(visible(confirm, "MessageRetry"));
    auto retry = Global::showMessageRetry("网络错误");
    EXPECT_TRUE(visible(retry, "MessageRetry"));
    EXPECT_FALSE(visible(retry, "MessageYesTitle"));
    auto download = Global::showMessageDownload("下载");
    EXPECT_TRUE(visible(download, "UpdateNode"));
    EXPECT_TRUE(visible(download, "MessageText4"));
}

TEST_F(DialogsTest, AOneButtonDialogMayGoOnAGivenParent)
{
    auto parent = engine::Node::create();
    scene->addChild(parent);
    // The text is looked up as a key first. This one has no row, so the key itself becomes the
    // message.
    auto mask = Global::showMessageConfirmWithID("HintAlreadyASentence", nullptr, parent);
    EXPECT_EQ(mask->getParent(), parent.get());
    EXPECT_EQ(text(mask, "MessageText1"), "HintAlreadyASentence") << "a key without a row shows as it is";
}

TEST_F(DialogsTest, ConfirmThatOpensAnotherDialogLeavesExactlyThatOneOpenAndDimmed)
{
    std::shared_ptr<MaskLayer> second;
    // The lambda fills second, which is declared outside so that the new dialog can be examined
    // after the press.
    auto first = Global::showMessageConfirmCancel("first", [&] {
        EXPECT_TRUE(CommonFunc::MaskLayers.size() == 1) << "the function runs while the dialog is still shown";
        second = Global::showMessageConfirm("second");
    });
    // The confirm function runs first and the dialog closes after it. The second mask is therefore
    // on top when the first one leaves, and closing must take out the first mask and not whichever
    // is uppermost. Otherwise the new dialog would lose its dimming.
    press(first, "ConfirmButton");
    ASSERT_TRUE(second);
    EXPECT_FALSE(first->getParent());
    EXPECT_TRUE(second->getParent());
    EXPECT_EQ(CommonFunc::MaskLayers.size(), 1u);
    EXPECT_TRUE(second->isDimming());
}

TEST_F(DialogsTest, MultiLineShowsOnlyTheLinesGiven)
{
    // The order of the lines is not the order of the outlet names: the first goes to MessageText,
    // the second to MessageText1, the main one, and the fourth to MessageText3. The third has no
    // text, so MessageText2 is hidden.
    auto mask = Global::showMessageWithMultiLine({"top", "main", "", "bottom"});
    EXPECT_EQ(text(mask, "MessageText1"), "main");
    EXPECT_TRUE(visible(mask, "MessageText"));
    EXPECT_EQ(text(mask, "MessageText"), "top");
    EXPECT_FALSE(visible(mask, "MessageText2"));
    EXPECT_TRUE(visible(mask, "MessageText3"));
    EXPECT_EQ(text(mask, "MessageText3"), "bottom");
}

TEST_F(DialogsTest, TheUpgradeBoxShowsTheGoldAndTheThreeOilsWithZeroForMissing)
{
    int confirmed = 0;
    // The oils are matched by id and not by position: DJ013 fills STTF with 3 and DJ015 fills LTTF
    // with 1. No entry fills MTTF, so it shows 0 and not the layout's own text.
    auto mask = Global::showUpgradeConfirmBox("升级？", 1200, {{"DJ013", 3}, {"DJ015", 1}}, [&] { ++confirmed; });
    EXPECT_EQ(text(mask, "GoldTTF"), "1200");
    EXPECT_EQ(text(mask, "STTF"), "3");
    EXPECT_EQ(text(mask, "MTTF"), "0");
    EXPECT_EQ(text(mask, "LTTF"), "1");
    press(mask, "ConfirmButton");
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(mask->getParent());
}

TEST_F(DialogsTest, TheMailTextDialogOnlyCloses)
{
    auto mask = Global::showMailContent("亲爱的玩家");
    EXPECT_EQ(text(mask, "MessageText"), "亲爱的玩家");
    press(mask, "MessageYes");
    EXPECT_FALSE(mask->getParent());
}

// The buttons' and marks' words come from the text tables, in the player's language.
TEST_F(DialogsTest, TheCaptionsReadInThePlayersLanguage)
{
    // The captions need the text tables. Without them getMessage would return the bare keys.
    ASSERT_TRUE(Data::load().ok());
    // The destructor puts the language back even when an assertion ends the test early. The
    // fixture does not reset Config, so a changed language would otherwise reach later tests.
    const struct KeepLanguage {
        std::string was = Config::LanguageID;
        ~KeepLanguage() { Config::LanguageID = was; }
    } keep;
    // Set before any dialog is made, so that the captions are already looked up in English when
    // each one is built.
    Config::LanguageID = "EN";
    struct Case {
        std::shared_ptr<MaskLayer> mask;
        const char* outlet;
        const char* key;
    };
    const auto pair = Global::showMessageConfirmCancel("?");
    const auto retry = Global::showMessageRetry("?");
    const auto download = Global::showMessageDownload("?");
    const auto upgrade = Global::showUpgradeConfirmBox("?", 1, {});
    const auto mail = Global::showMailContent("?");
    for (const auto& c : {Case{pair, "ConfirmCaption", "HintUiCharacter_10"}, Case{pair, "CancelCaption", "HintUiOption_24"},
                          Case{retry, "MessageRetry", "HintUiDialog_2"}, Case{download, "UpdateHint", "HintUiDialog_1"},
                          Case{download, "MessageYesTitle", "HintUiCharacter_10"}, Case{upgrade, "GoldCaption", "GoldInfo1"},
                          Case{upgrade, "SmallOil", "HintUiDialog_6"}, Case{upgrade, "LargeOil", "HintUiDialog_8"},
                          Case{upgrade, "CancelCaption", "HintUiOption_24"}, Case{mail, "YesCaption", "HintUiCharacter_10"}}) {
        // When a row is absent, getMessage returns the key, and the comparison below could then
        // pass with the key on both sides. This check rules that out.
        EXPECT_NE(Global::getMessage(c.key), c.key) << c.key << " has its row";
        EXPECT_EQ(text(c.mask, c.outlet), Global::getMessage(c.key)) << c.outlet;
    }
    // One caption is compared with a fixed word, because the loop compares the dialogs with the
    // same lookup and would not notice if both sides used the wrong language.
    EXPECT_EQ(text(pair, "ConfirmCaption"), "OK");
}
