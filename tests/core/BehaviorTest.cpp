// The usage-event log: codes, the queue, and when it is posted.
#include "core/Behavior.hpp"

#include "engine/Clock.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// Takes the place of the game server: each post is checked for its form, parsed and kept in
// `posts`.
class BehaviorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // reset() also drops the server link, so it has to come before setServerLink.
        Behavior::reset();
        // A fixed time lets a test compare the `ts` of an entry exactly.
        engine::Clock::setNowForTests(1700000000.0);
        // The flag is read on each call, so a test can make the server known halfway through.
        Behavior::setServerLink([this] { return gameUrlKnown; },
                                [this](const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields) {
                                    ASSERT_EQ(path, "post_behavior");
                                    // A failed ASSERT leaves only this lambda, before fields[0] is
                                    // touched; the test goes on, but is marked as failed.
                                    ASSERT_EQ(fields.size(), 1u);
                                    ASSERT_EQ(fields[0].first, "behavior");
                                    posts.push_back(nlohmann::json::parse(fields[0].second));
                                });
    }
    void TearDown() override
    {
        Behavior::reset();
        engine::Clock::setNowForTests(std::nullopt);
    }
    bool gameUrlKnown = true;
    std::vector<nlohmann::json> posts;
};

} // namespace

TEST_F(BehaviorTest, EveryNamedEventHasItsFixedCode)
{
    struct Case { const char* name; int code; };
    const Case cases[] = {
        {"ConfirmBuyEnergy", 101}, {"ConcelBuyEnergy", 102}, {"BuyGoldCoin", 201}, {"CloseShop", 614},
        {"ClickT5Role", 705}, {"ClickModeChange", 820}, {"ClickRplaceEquipment", 1110},
        {"ClickAtttachMailTab", 1502}, {"ClickChangeEquipmentError", 1621}, {"HomeExit", 2001},
        {"OtherEventExit", 2002},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Behavior::codeOf(c.name), c.code) << c.name;
    // codeOf gives an empty optional for an unknown name.
    EXPECT_FALSE(Behavior::codeOf("ClickReplaceEquipment")) << "names match exactly, misspellings included";
    EXPECT_FALSE(Behavior::codeOf("confirmBuyEnergy"));
}

TEST_F(BehaviorTest, TheFiftyFirstEntryPostsAllFiftyOne)
{
    for (int i = 0; i < 50; ++i)
        Behavior::logEvent("OpenShop");
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(Behavior::data.size(), 50u);
    // Fifty entries only wait. The one that passes the limit is queued first and then sent with
    // the rest, so it stands last, at index 50.
    Behavior::logEvent("CloseShop");
    ASSERT_EQ(posts.size(), 1u);
    ASSERT_EQ(posts[0].size(), 51u);
    EXPECT_EQ(posts[0][50]["id"], 614);
    EXPECT_EQ(posts[0][0]["ts"], 1700000000);
    EXPECT_TRUE(Behavior::data.empty());
}

TEST_F(BehaviorTest, EventsWaitUntilTheGameServerIsKnown)
{
    gameUrlKnown = false;
    Behavior::logEvent("ClickSettingPage", nullptr, true);
    for (int i = 0; i < 60; ++i)
        Behavior::logEvent("OpenShop");
    EXPECT_TRUE(posts.empty());
    // 1 + 60 entries: neither the flush asked for above nor passing fifty drops or sends one while
    // the server is unknown.
    EXPECT_EQ(Behavior::data.size(), 61u);
    gameUrlKnown = true;
    Behavior::logEvent("HomeExit", nullptr, true);
    ASSERT_EQ(posts.size(), 1u);
    // The 61 waiting entries and the new one go out in a single post, oldest first.
    EXPECT_EQ(posts[0].size(), 62u);
    EXPECT_EQ(posts[0][0]["id"], 1601);
    EXPECT_EQ(posts[0][61]["id"], 2001);
}

TEST_F(BehaviorTest, UnknownNamesAreIgnoredEvenWhenFlushing)
{
    Behavior::logEvent("OpenShop");
    // The unknown name is dropped before its flush request counts, so the waiting OpenShop stays
    // queued.
    Behavior::logEvent("NoSuchEvent", "x", true);
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(Behavior::data.size(), 1u);
}

TEST_F(BehaviorTest, ANoteIsSentAsGivenAndNoNoteSendsNoBackup)
{
    Behavior::logEvent("ClickSoundBtn");
    // `false` is the note here, not the flush flag, which is the third argument. It is sent as a
    // JSON false, while a missing note leaves the key out.
    Behavior::logEvent("ClickMusicBtn", false);
    Behavior::logEvent("ClickChangeEquipmentError", "TowerID: T0101 EquipID: 5 TargetID: 7", true);
    ASSERT_EQ(posts.size(), 1u);
    const auto& sent = posts[0];
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FALSE(sent[0].contains("backup"));
    ASSERT_TRUE(sent[1].contains("backup"));
    EXPECT_EQ(sent[1]["backup"], false);
    EXPECT_EQ(sent[2]["backup"], "TowerID: T0101 EquipID: 5 TargetID: 7");
}

TEST_F(BehaviorTest, WithoutAServerLinkNothingIsSentAndNothingIsLost)
{
    // Takes away the link made in SetUp, so the flush below has nowhere to send and the entry
    // stays queued.
    Behavior::reset();
    Behavior::logEvent("OpenShop", nullptr, true);
    EXPECT_EQ(Behavior::data.size(), 1u);
}
