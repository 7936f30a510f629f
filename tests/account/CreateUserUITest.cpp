// Account creation: the name rule, random names in batches of ten, the avatar marks and the commit.
#include "account/CreateUserUI.hpp"

#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/Label.hpp"
#include "tests/account/ServerLinkSupport.hpp"

namespace {

using linktest::failedAnswer;
using linktest::Received;
using linktest::RecordingServer;
using linktest::signedAnswer;

// Plays the screen against a local server whose answers come from the members below, so a test
// steers it by changing batchSize or commitAnswer before a press.
class CreateUserUITest : public linktest::Fixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the server must be running before its address is given
        // to the session.
        Fixture::SetUp();
        ASSERT_TRUE(game.started());
        session(game.url());
        // The members are read when a request arrives, not when this function is installed, so a
        // change made halfway through a test shows in the next answer.
        game.setAnswer([this](const Received& r) {
            if (r.path == "get_batch_rand_uname") {
                ++batches;
                engine::Json names = engine::Json::array();
                // Names carry their batch and place, both counted from 1: "名2_1" is the first name
                // of the second batch, so a test can tell from the text which request it came
                // from.
                for (int i = 1; i <= batchSize; ++i)
                    names.push_back("名" + std::to_string(batches) + "_" + std::to_string(i));
                return signedAnswer(names);
            }
            if (r.path == "commit_disname_icon")
                return commitAnswer;
            return signedAnswer(engine::Json::object());
        });
        CreateUserUI::load();
    }

    bool markShown(int n) const
    {
        // A mark missing from the layout counts as not shown instead of crashing the test.
        auto node = CreateUserUI::getLayout()->outlet("Selected" + std::to_string(n));
        return node && node->isVisible();
    }
    // One press of the random-name button, played to the end of its timeline.
    void pressRandom()
    {
        // The change in position is the sign that the press took effect. It is compared with the
        // value before the press because the position both counts up and falls back to 0.
        const int before = CreateUserUI::batchPosition();
        CreateUserUI::onClickRandom();
        EXPECT_TRUE(runUntil([&] { return CreateUserUI::batchPosition() != before; }));
        // A new batch sets the position back to 0 first; the timeline takes the name then.
        tick(0.5f);
    }

    int batches = 0;
    int batchSize = 10;
    std::string commitAnswer = signedAnswer(engine::Json::object());
    // Last, so it stops before the members its answers read are gone.
    RecordingServer game;
};

TEST_F(CreateUserUITest, TheNameRuleCountsEveryOtherByteAsTheStartOfAThreeByteCharacter)
{
    // Lengths are in UTF-8 bytes underneath: "菜园小明abcd" is 4 × 3 + 4 = 16 bytes but counts 4 + 4 =
    // 8 characters.
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 0}, {"abc", 3}, {"小明", 2}, {"菜园小明abcd", 8}, {"一二三四五六七八", 8}, {"一二三四五六七八九", 9},
        {"abcdefghi", 9},
    };
    for (const auto& [name, count] : cases)
        EXPECT_EQ(CreateUserUI::countNameCharacters(name), count) << name;
    // A name cut to 24 bytes ends on a whole character.
    EXPECT_EQ(CreateUserUI::cutToBytes("一二三四五六七八九", 24), "一二三四五六七八");
    // This name has 1 + 8 × 3 = 25 bytes. Cutting at 24 would split the last character, so all of
    // it is dropped and 22 bytes remain.
    EXPECT_EQ(CreateUserUI::cutToBytes("a一二三四五六七八", 24), "a一二三四五六七");
    EXPECT_EQ(CreateUserUI::cutToBytes("short", 24), "short");
}

TEST_F(CreateUserUITest, ANameOfMoreThanEightCharactersIsRefusedBeforeAnythingIsSent)
{
    CreateUserUI::show("", 3);
    // Nine characters each, but 27 bytes against 9: the limit is on characters, so the short ASCII
    // name is refused as well.
    for (const std::string name : {"一二三四五六七八九", "abcdefghi"}) {
        CreateUserUI::getNameBox()->setText(name);
        CreateUserUI::onClickStartGame();
        ASSERT_FALSE(dialogs().empty()) << name;
        EXPECT_EQ(dialogTexts().back(), "HintNameLen");
        // The dialog is dismissed so that the next name is judged by a dialog of its own.
        pressDialog();
    }
    EXPECT_EQ(game.count(), 0u);
    // Eight Chinese characters (24 bytes) pass and are committed with the chosen avatar.
    CreateUserUI::getNameBox()->setText("一二三四五六七八");
    CreateUserUI::onClickStartGame();
    // The commit travels to the server, so it is waited for; the assertion stops the test before
    // last() is asked about a request that never came.
    ASSERT_TRUE(runUntil([&] { return game.count("commit_disname_icon") == 1; }));
    EXPECT_EQ(game.last().field("dis_name"), "一二三四五六七八");
    EXPECT_EQ(game.last().field("icon"), "3");
}

// Before Start the screen names the 8-character rule; a Start with no name asks for one (the
// caption's request) instead of sending it, and the server's "illegal name" never comes up.
TEST_F(CreateUserUITest, TheCaptionNamesTheLimitAndAnEmptyNameAsksForOne)
{
    // This test compares real wording, so the shipped tables are loaded first. The local object
    // below unloads them when the test ends, also when an ASSERT returns early.
    ASSERT_TRUE(Global::load(1.f, Data::defaultSource()).ok());
    struct Unload {
        ~Unload() { Data::reset(); }
    } unload;
    CreateUserUI::show("", 3);
    auto caption = CreateUserUI::getLayout()->outlet<engine::Label>("TTFUsrName");
    ASSERT_TRUE(caption);
    EXPECT_NE(caption->getString().find('8'), std::string::npos) << caption->getString();
    // A name of spaces alone is treated like an empty one.
    for (const std::string name : {"", "   "}) {
        CreateUserUI::getNameBox()->setText(name);
        CreateUserUI::onClickStartGame();
        ASSERT_FALSE(dialogs().empty()) << "[" << name << "]";
        EXPECT_EQ(dialogTexts().back(), caption->getString());
        pressDialog();
    }
    EXPECT_EQ(game.count(), 0u);
}

TEST_F(CreateUserUITest, ATypedNameLongerThanTwentyFourBytesIsCutWhenEditingEnds)
{
    CreateUserUI::show("", 1);
    auto box = CreateUserUI::getNameBox();
    box->openKeyboard();
    // Ten characters make 30 bytes; closing the keyboard cuts them to 24, which is eight whole
    // characters.
    box->insertText("一二三四五六七八九十");
    box->closeKeyboard();
    EXPECT_EQ(box->getText(), "一二三四五六七八");
}

TEST_F(CreateUserUITest, TheProposedAndTheTypedNameStandOutOnTheNameField)
{
    CreateUserUI::show("菜园小明", 1);
    auto box = CreateUserUI::getNameBox();
    ASSERT_TRUE(box);
    auto field = CreateUserUI::getLayout()->node()->getChildByName("NameField");
    ASSERT_TRUE(field);
    // The weights add up to 1000, so the result stays within 0 to 255; pure green, for example,
    // gives 587 × 255 / 1000 = 149. Colour channels are widened to int before multiplying, so
    // nothing overflows.
    const auto brightness = [](engine::Color3B c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; };
    // The colours are read anew at each call, so the same check covers the proposed name and later
    // the typed one.
    const auto contrast = [&] { return std::abs(brightness(box->getLabel()->getColor()) - brightness(field->getColor())); };
    EXPECT_EQ(box->getLabel()->getString(), "菜园小明");
    EXPECT_TRUE(box->getLabel()->isVisibleOnStage());
    EXPECT_GT(contrast(), 125) << "the proposed name";
    // Emptying the box first leaves only the typed letters to be compared at the end.
    box->setText("");
    box->openKeyboard();
    box->insertText("abc");
    EXPECT_GT(contrast(), 125) << "the typed name";
    box->closeKeyboard();
    EXPECT_EQ(box->getLabel()->getString(), "abc");
}

TEST_F(CreateUserUITest, TheFirstAndTheEleventhPressFetchABatchOfTen)
{
    CreateUserUI::show("初始", 2);
    std::vector<std::string> names;
    // Presses 1 to 10 use up the first batch with a single request; press 11 brings the second
    // request and its first name.
    for (int press = 1; press <= 11; ++press) {
        pressRandom();
        names.push_back(CreateUserUI::getNameBox()->getText());
        EXPECT_EQ(static_cast<int>(game.count("get_batch_rand_uname")), press <= 10 ? 1 : 2) << "press " << press;
    }
    EXPECT_EQ(names.front(), "名1_1");
    EXPECT_EQ(names[9], "名1_10");
    EXPECT_EQ(names[10], "名2_1");
}

TEST_F(CreateUserUITest, AShortBatchGivesEmptyNamesUntilTheNextOne)
{
    // The next fetch depends on the number of presses, not on how many names came: the third press
    // runs past the two names, gives an empty text and sends no new request.
    batchSize = 2;
    CreateUserUI::show("初始", 2);
    pressRandom();
    pressRandom();
    EXPECT_EQ(CreateUserUI::getNameBox()->getText(), "名1_2");
    pressRandom();
    EXPECT_EQ(CreateUserUI::getNameBox()->getText(), "");
    EXPECT_EQ(game.count("get_batch_rand_uname"), 1u);
}

TEST_F(CreateUserUITest, OnAndroidTheNameArrivesJustAfterTheBoxIsEmptied)
{
    // The platform is switched before the press, as the two ways of filling the box are told apart
    // by it.
    host->platform = "android";
    CreateUserUI::show("初始", 2);
    auto box = CreateUserUI::getNameBox();
    CreateUserUI::onClickRandom();
    ASSERT_TRUE(runUntil([&] { return CreateUserUI::nameBatch().size() == 10u; }));
    // Run the timeline to its end: the box is emptied and the name follows a moment later.
    while (CreateUserUI::batchPosition() == 0)
        engine::Director::getInstance().tick(1.f / 60.f);
    // Ticking one frame at a time stops right at the frame where the position moves, which is the
    // only moment the empty box can be seen. pressRandom() would play on for half a second and
    // miss it.
    EXPECT_EQ(box->getText(), "");
    tick(0.1f);
    EXPECT_EQ(box->getText(), "名1_1");

    host->platform = "ios";
    // The second name comes from the batch already held, so the position just moves on from 1.
    CreateUserUI::onClickRandom();
    while (CreateUserUI::batchPosition() == 1)
        engine::Director::getInstance().tick(1.f / 60.f);
    EXPECT_EQ(box->getText(), "名1_2") << "elsewhere at once";
}

TEST_F(CreateUserUITest, ChoosingAnAvatarMovesTheMarkAndFifteenChoosesNothing)
{
    CreateUserUI::show("小明", 7);
    EXPECT_TRUE(markShown(7));
    EXPECT_FALSE(CreateUserUI::getLayout()->outlet("Node15")->isVisible());
    CreateUserUI::onClickChoose(3);
    EXPECT_FALSE(markShown(7));
    EXPECT_TRUE(markShown(3));
    CreateUserUI::onClickChoose(15);
    EXPECT_TRUE(markShown(3));
    EXPECT_EQ(CreateUserUI::selectedAvatar(), 3);

    // The first screen is cleared away so that the second show starts from its own avatar, without
    // the 3 chosen above.
    CreateUserUI::reset();
    CreateUserUI::show("小明", 15);
    EXPECT_EQ(CreateUserUI::selectedAvatar(), 0);
    // Opening with 15 falls back to avatar 0, and that 0 is also what the server receives.
    CreateUserUI::onClickStartGame();
    ASSERT_TRUE(runUntil([&] { return game.count("commit_disname_icon") == 1; }));
    EXPECT_EQ(game.last().field("icon"), "0");
}

TEST_F(CreateUserUITest, ARefusedNameKeepsTheScreenAndAnAcceptedOneGoesOn)
{
    // The refusal's code is what the dialog is expected to show.
    commitAnswer = failedAnswer("HintDisNameExist");
    CreateUserUI::show("小明", 5);
    CreateUserUI::onClickStartGame();
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"HintDisNameExist"});
    EXPECT_TRUE(CreateUserUI::getLayout());
    pressDialog();

    // The screen is still open with its name and avatar, so pressing Start again sends the same
    // choice and only the answer differs.
    commitAnswer = signedAnswer(engine::Json::object());
    CreateUserUI::onClickStartGame();
    // The request for the user's data is the first sign that the game has moved on; the layout and
    // the player's name are checked only after it.
    ASSERT_TRUE(runUntil([&] { return game.count("get_user_info") >= 1; }));
    EXPECT_FALSE(CreateUserUI::getLayout()) << "the layout goes once the name is taken";
    EXPECT_EQ(PlayerData::playerName, "小明");
    EXPECT_EQ(PlayerData::playerIcon, "5");
    const HostCall* sent = host->last("SendMsg");
    ASSERT_TRUE(sent);
    // Text that doesn't parse becomes a null value, so the comparisons below fail instead of
    // throwing.
    auto message = engine::parseJson(sent->args[0]).value_or(engine::Json());
    EXPECT_EQ(message["sendtype"], "2");
    EXPECT_EQ(message["uin"], "1001");
    EXPECT_EQ(message["nickname"], "小明");
}

}  // namespace
