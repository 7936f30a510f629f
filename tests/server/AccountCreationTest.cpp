// Account creation on the game server: random names, the name rules and the committed name.
#include "tests/server/ServerFixture.hpp"

#include "server/Names.hpp"

#include <algorithm>
#include <cctype>
#include <set>

using servertest::ServerFixture;
using testsupport::Fields;
using testsupport::LoopbackClient;

using AccountCreation = ServerFixture;

// Takes new accounts through the two requests that name them: get_batch_rand_uname proposes names
// and commit_disname_icon settles the name and the avatar. A player made from a device alone has
// no name yet, while one made with a name has already committed it. Refusals are told apart by
// their error key. Where the stored result matters, a second client logs in with the same device
// and reads the bundle it gets on joining.
TEST_F(AccountCreation, RandomNamesComeInBatchesOfTenDistinctFreeNames) {
    auto client = player("device-1");
    auto reply = client.request("get_batch_rand_uname", {{"1", "1"}});
    ASSERT_TRUE(reply.ok()) << reply.text;
    ASSERT_TRUE(reply.data->is_array());
    ASSERT_EQ(reply.data->size(), 10u);
    // A set drops duplicates, so ten entries left in it prove that the ten names differ.
    std::set<std::string> names;
    for (const auto& name : *reply.data) names.insert(name.get<std::string>());
    EXPECT_EQ(names.size(), 10u);
    // A proposed name can be committed as it is.
    auto commit = client.request("commit_disname_icon", {{"dis_name", *names.begin()}, {"icon", "2"}});
    EXPECT_TRUE(commit.ok()) << commit.text;
}

TEST_F(AccountCreation, RandomNamesComeInTheLanguageAsked) {
    auto client = player("device-1");
    struct Case {
        Fields fields;
        bool english;
    };
    // Leaving the language out must give the same kind of names as CN.
    for (const Case& c : {Case{{{"1", "1"}, {"lang", "EN"}}, true}, Case{{{"1", "1"}, {"lang", "CN"}}, false},
                          Case{{{"1", "1"}}, false}}) {
        auto reply = client.request("get_batch_rand_uname", c.fields);
        ASSERT_TRUE(reply.ok()) << reply.text;
        ASSERT_EQ(reply.data->size(), 10u);
        for (const auto& entry : *reply.data) {
            const std::string name = entry.get<std::string>();
            // Every byte of a Chinese character in UTF-8 is 0x80 or above and no letter in the
            // default locale, so one such character makes this false. The cast is needed because
            // isalpha is undefined for negative char values.
            const bool letters = std::all_of(name.begin(), name.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); });
            EXPECT_EQ(letters, c.english) << name;
            EXPECT_TRUE(localserver::isAcceptableName(name)) << name;
        }
    }
    // An unknown language is refused and doesn't fall back to the default that a missing one gets.
    EXPECT_EQ(client.request("get_batch_rand_uname", {{"1", "1"}, {"lang", "FR"}}).error, "HintRequestDataError");
}

// Each script is tried at eight and at nine characters. The limit counts characters and not bytes:
// eight Chinese characters pass with 24 bytes, while the nine bytes of "Abcdefghi" are refused.
TEST_F(AccountCreation, NamesOfUpToEightCharactersAreAccepted) {
    struct Case {
        std::string name;
        std::string error;  // empty: accepted
    } cases[] = {
        {"胡萝卜胡萝卜胡萝", ""},           // eight Chinese characters, 24 bytes
        {"胡萝卜胡萝卜胡萝卜", "HintInvalidParam"},  // nine
        {"Abcdefgh", ""},
        {"Abcdefghi", "HintInvalidParam"},
        {"", "HintInvalidParam"},
    };
    int device = 0;
    for (const Case& c : cases) {
        // Each case needs a fresh device, because an accepted name ends the creation and a later
        // commit on that account would be refused for that reason instead.
        auto client = player("device-" + std::to_string(++device));
        auto reply = client.request("commit_disname_icon", {{"dis_name", c.name}, {"icon", "1"}});
        if (c.error.empty()) {
            EXPECT_TRUE(reply.ok()) << c.name << ": " << reply.text;
        } else {
            EXPECT_EQ(reply.error, c.error) << c.name;
        }
    }
}

TEST_F(AccountCreation, HostileNamesAreRefusedAndNothingIsStored) {
    auto owner = player("device-0", "Alice");
    // The last literal is in two pieces because a hex escape takes all hex digits that follow, and
    // the "e" of "evil" would become part of it. In "bad\xC3" the final byte opens a two-byte
    // UTF-8 sequence that never ends.
    const std::string names[] = {
        "a&icon=9",   "O'Neil",  "x\"y",       "<b>",       "a;b",       "100%",      "Bob')--",
        "Robert'); DROP TABLE player;--",       "tab\tname", " Lead",     "Trail ",    "\xF0\x9F\x98\x80",
        "bad\xC3",    "\xE2\x80\xAE" "evil",
    };
    for (const std::string& name : names) {
        // One device serves for all the names, since a refusal leaves its account nameless and
        // still in creation.
        auto client = player("device-x");
        auto reply = client.request("commit_disname_icon", {{"dis_name", name}, {"icon", "4"}});
        EXPECT_EQ(reply.result, 1) << name;
        EXPECT_EQ(reply.error, "HintInvalidParam") << name;
    }
    // The account is still nameless, and the other player's account is whole.
    LoopbackClient relogin(server->loginPort());
    ASSERT_TRUE(relogin.guestLogin("device-x").ok());
    auto bundle = relogin.joinServer();
    // A new_user of 1 shows that the account still waits for its name.
    EXPECT_EQ((*bundle.data)["new_user"], 1);
    LoopbackClient alice(server->loginPort());
    ASSERT_TRUE(alice.guestLogin("device-0").ok());
    auto aliceBundle = alice.joinServer();
    EXPECT_EQ((*aliceBundle.data)["player"]["dis_name"], "Alice");
    EXPECT_EQ((*aliceBundle.data)["tower"]["hero"].size(), 5u);
}

TEST_F(AccountCreation, ATakenNameGetsDisNameExist) {
    auto alice = player("device-1", "Alice");
    auto other = player("device-2");
    auto reply = other.request("commit_disname_icon", {{"dis_name", "Alice"}, {"icon", "1"}});
    EXPECT_EQ(reply.error, "HintDisNameExist");
    // The refusal doesn't use up the creation: the same client may commit a free name afterwards.
    EXPECT_TRUE(other.request("commit_disname_icon", {{"dis_name", "Alice2"}, {"icon", "1"}}).ok());
}

TEST_F(AccountCreation, TheCommittedNameAndAvatarAreThePlayersFromThenOn) {
    auto client = player("device-1");
    auto reply = client.request("commit_disname_icon", {{"dis_name", "番茄"}, {"icon", "7"}});
    ASSERT_TRUE(reply.ok()) << reply.text;
    EXPECT_EQ((*reply.data)["player"]["dis_name"], "番茄");
    EXPECT_EQ((*reply.data)["player"]["icon"], "7");

    // A second client reads the account by a new login, so the name is checked beyond the reply to
    // the commit.
    LoopbackClient again(server->loginPort());
    ASSERT_TRUE(again.guestLogin("device-1").ok());
    auto bundle = again.joinServer();
    EXPECT_EQ((*bundle.data)["new_user"], 0);
    EXPECT_EQ((*bundle.data)["player"]["dis_name"], "番茄");
    // Renaming later is not account creation.
    auto rename = again.request("commit_disname_icon", {{"dis_name", "Other"}, {"icon", "7"}});
    // The new name is valid and free, so the refusal comes from the account already having one.
    EXPECT_EQ(rename.error, "HintInvalidOperation");
}

TEST_F(AccountCreation, NoAvatarChosenKeepsTheProposedOne) {
    // Logs in by hand because the proposed avatar is in the join bundle.
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    auto bundle = client.joinServer();
    // The bundle gives the avatar as a number and the player record as text, hence the conversion.
    std::string proposed = std::to_string((*bundle.data)["rand_icon"].get<int>());
    // An icon of "0" means that none was chosen.
    auto reply = client.request("commit_disname_icon", {{"dis_name", "Pear"}, {"icon", "0"}});
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ((*reply.data)["player"]["icon"], proposed);
}
