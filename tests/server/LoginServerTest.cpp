// The login server and the game server's login, over HTTP on loopback.
#include "tests/server/ServerFixture.hpp"

#include "engine/Md5.hpp"
#include "server/Names.hpp"

#include <algorithm>
#include <cctype>

using servertest::ServerFixture;
using testsupport::LoopbackClient;

using LoginServer = ServerFixture;

TEST_F(LoginServer, VersionCheckAnswersTheSwitchesTheClientReads) {
    LoopbackClient client(server->loginPort());
    auto reply = client.checkVersion("device-1");
    ASSERT_TRUE(reply.ok()) << reply.text;
    // These switches are read from the envelope itself, not from the data inside it.
    EXPECT_EQ(reply.envelope["code"], 0);
    EXPECT_EQ(reply.envelope["share"], 1);
    EXPECT_EQ(reply.envelope["cdkey"], 1);
    EXPECT_EQ(reply.envelope["base_url"], "");
    EXPECT_EQ(reply.envelope["packname"], "");
}

TEST_F(LoginServer, RefusedVersionGetsTheRefusalKey) {
    // The server is stopped while its version settings change and started again to take them up.
    stopServer();
    version.refusedVersions = {"desktop-1.0.2.0"};
    version.refusalKey = "HintLoginError";
    startServer();
    LoopbackClient client(server->loginPort());
    auto refused = client.checkVersion("device-1", "desktop-1.0.2.0");
    EXPECT_EQ(refused.result, 1);
    EXPECT_EQ(refused.error, "HintLoginError");
    // The neighbouring version passes, so the refusal goes by the listed version and not by a
    // common beginning.
    EXPECT_TRUE(client.checkVersion("device-1", "desktop-1.0.2.1").ok());
}

TEST_F(LoginServer, VersionCheckWithoutItsFieldsIsRefused) {
    LoopbackClient client(server->loginPort());
    // In turn: nothing at all, no version, an empty device, and a device given twice, where
    // neither value may be picked.
    for (const char* body : {"", "dev=1&plat=desktop", "dev=&version=1&plat=desktop", "dev=1&dev=2&version=1&plat=x"}) {
        auto reply = client.postLogin("check_version", body);
        EXPECT_EQ(reply.result, 1) << body;
        EXPECT_EQ(reply.error, "HintInvalidRequest") << body;
    }
}

TEST_F(LoginServer, GuestLoginNamesOneOpenGameServerAndKeepsTheDeviceAccount) {
    LoopbackClient first(server->loginPort());
    auto reply = first.guestLogin("device-1");
    ASSERT_TRUE(reply.ok()) << reply.text;
    const auto& servers = (*reply.data)["server_list"];
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0]["display_info"]["state"], 1);
    EXPECT_EQ(servers[0]["server_info"]["ip"], "127.0.0.1");
    EXPECT_EQ(servers[0]["server_info"]["port"], server->gamePort());
    EXPECT_FALSE(first.token.empty());

    // New client objects carry nothing over from the first, so an equal uin can only come from the
    // device name.
    LoopbackClient again(server->loginPort());
    ASSERT_TRUE(again.guestLogin("device-1").ok());
    LoopbackClient other(server->loginPort());
    ASSERT_TRUE(other.guestLogin("device-2").ok());
    EXPECT_EQ(again.uin, first.uin);
    EXPECT_NE(other.uin, first.uin);
}

TEST_F(LoginServer, NewAccountStartsWithFiveHeroesInTheTeamAndAProposedName) {
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    auto reply = client.joinServer();
    ASSERT_TRUE(reply.ok()) << reply.text;
    const auto& bundle = *reply.data;
    EXPECT_FALSE(client.session.empty());
    EXPECT_EQ(bundle["new_user"], 1);
    EXPECT_FALSE(bundle["rand_name"].get<std::string>().empty());
    EXPECT_GE(bundle["rand_icon"].get<int>(), 1);
    EXPECT_LE(bundle["rand_icon"].get<int>(), 14);
    EXPECT_EQ(bundle["player"]["strength"], 100);
    // Compared with the rules the server was given, so a change to the starting gold does not
    // break the test.
    EXPECT_EQ(bundle["player"]["gold"], rules.newAccount.gold);
    // The name is only proposed at this point; the player has none until one is committed.
    EXPECT_FALSE(bundle["player"].contains("dis_name"));
    EXPECT_EQ(bundle["strength_buy_times"], 0);
    EXPECT_EQ(bundle["login_reward"]["login_times"], 1);
    const auto& heroes = bundle["tower"]["hero"];
    ASSERT_EQ(heroes.size(), 5u);
    EXPECT_EQ(heroes[0]["no"], "T0101");
    EXPECT_EQ(heroes[4]["no"], "T0501");
    for (const auto& hero : heroes) {
        // Must hold before the third slot is indexed below.
        ASSERT_EQ(hero["equipment"].size(), 3u);
        EXPECT_EQ(hero["lvl"], 1);
    }
    // An equipment entry is an object with a single key that the test does not know, so its value
    // is reached through begin().
    EXPECT_EQ(heroes[1]["equipment"][2].begin().value()[0], "2B3S1T1");
    ASSERT_EQ(bundle["tower"]["select"].size(), 5u);
    EXPECT_EQ(bundle["tower"]["select"][0]["pos"], 1);
    // The team refers to heroes by their id, here the first hero in position 1.
    EXPECT_EQ(bundle["tower"]["select"][0]["id"], heroes[0]["id"]);
}

TEST_F(LoginServer, TheProposedNameIsInTheLanguageTheClientReads) {
    // The cast is needed because isalpha is undefined for negative values, which the bytes of a
    // Chinese name give where char is signed.
    auto english = [](const std::string& name) {
        return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    };
    struct Case {
        std::string language;
        // No language given counts as not English, and the repeated EN shows that the proposal
        // follows the current login and not an earlier one.
        bool english;
    } cases[] = {{"EN", true}, {"CN", false}, {"", false}, {"EN", true}};
    // One device throughout: a player still to be named is proposed a name in each login's language.
    for (const Case& c : cases) {
        LoopbackClient client(server->loginPort());
        ASSERT_TRUE(client.guestLogin("device-1", c.language).ok()) << c.language;
        auto reply = client.joinServer();
        ASSERT_TRUE(reply.ok()) << reply.text;
        const std::string name = (*reply.data)["rand_name"].get<std::string>();
        EXPECT_EQ(english(name), c.english) << c.language << ": " << name;
        // Whatever the language, a proposal must pass the rules that a typed name has to pass.
        EXPECT_TRUE(localserver::isAcceptableName(name)) << name;
    }
    LoopbackClient other(server->loginPort());
    // A language other than those above is refused at the login itself, not replaced by a default.
    auto refused = other.guestLogin("device-2", "FR");
    EXPECT_EQ(refused.result, 1) << refused.text;
}

TEST_F(LoginServer, GameLoginNeedsTheTokenOfTheLoginAndItsSignature) {
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    // The signature is the MD5 of everything that stands before "&sign=", so it depends on the
    // order of the fields.
    auto signedBody = [](const std::string& text) { return text + "&sign=" + engine::md5Hex(text); };
    // A well-signed body with a wrong uin or token is a login error; a bad or missing signature,
    // or fields in another order, makes the request itself invalid. The last case is signed
    // correctly for its own text and still refused.
    struct Case {
        std::string body;
        std::string error;
    } cases[] = {
        {signedBody("uin=" + client.uin + "&token=wrong"), "HintLoginError"},
        {signedBody("uin=999999&token=" + client.token), "HintLoginError"},
        {"uin=" + client.uin + "&token=" + client.token + "&sign=00000000000000000000000000000000", "HintInvalidRequest"},
        {"uin=" + client.uin + "&token=" + client.token, "HintInvalidRequest"},
        {signedBody("token=" + client.token + "&uin=" + client.uin), "HintInvalidRequest"},
    };
    for (const Case& c : cases) {
        auto reply = client.postGame("login", c.body);
        EXPECT_EQ(reply.result, 1) << c.body;
        EXPECT_EQ(reply.error, c.error) << c.body;
    }
    // The token still works, so the five refused attempts did not use it up.
    EXPECT_TRUE(client.joinServer().ok());
}

TEST_F(LoginServer, TokenExpiresAfterHalfAnHour) {
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    // Moves the fixture's clock on by 1860 seconds, a minute past the 1800 of half an hour,
    // without waiting.
    now += 31 * 60;
    auto reply = client.joinServer();
    EXPECT_EQ(reply.error, "HintLoginError");
}

TEST_F(LoginServer, PlatformLoginKeysTheAccountByChannelAndPlatformUser) {
    LoopbackClient client(server->loginPort());
    // The device is the same in each body and only the platform user's id varies, so the device
    // cannot be what tells accounts apart.
    auto body = [](const std::string& id) {
        return testsupport::formBody({{"tp", "1"}, {"dev", "device-1"}, {"plat", "desktop-1.0.0.1"}, {"id", id},
                                      {"name", "Player One"}, {"friend", "{\"friend\":[]}"}, {"token", "t"}});
    };
    auto first = client.postLogin("login", body("user-7"));
    auto again = client.postLogin("login", body("user-7"));
    auto guest = client.guestLogin("device-1");
    ASSERT_TRUE(first.ok() && again.ok() && guest.ok()) << first.text;
    EXPECT_EQ((*first.data)["login_info"]["uin"], (*again.data)["login_info"]["uin"]);
    // A guest on the same device has an account of its own, apart from the platform user's.
    EXPECT_NE((*first.data)["login_info"]["uin"], (*guest.data)["login_info"]["uin"]);

    auto missingId = client.postLogin("login", testsupport::formBody({{"tp", "1"}, {"dev", "d"}, {"plat", "desktop"}}));
    EXPECT_EQ(missingId.error, "HintInvalidRequest");
}

TEST_F(LoginServer, ALoginTokenIsGoodForOneGameLogin) {
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    ASSERT_TRUE(client.joinServer().ok());
    // Kept aside because the next login attempt goes through the same client and may change what
    // it holds.
    std::string session = client.session;
    // The same signed login again, as a replay would send it, changes nothing.
    auto replayed = client.joinServer();
    EXPECT_EQ(replayed.error, "HintLoginError");
    client.session = session;
    // The refused second login must leave the session of the first one working.
    EXPECT_TRUE(client.request("sync_guide_step", {{"step_id", "Tollgate1"}, {"step_val", "1"}}).ok());
    // A new login brings a new token.
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    EXPECT_TRUE(client.joinServer().ok());
}

TEST_F(LoginServer, APlatformNameIsKeptOnlyWhenItKeepsTheNameRules) {
    struct Case {
        const char* what;
        std::string name;
        bool kept;
    } cases[] = {
        {"a plain name", "Player One", true},
        {"a Chinese name", "测试玩家", true},
        {"thirty-two characters", std::string(32, 'n'), true},
        {"thirty-three characters", std::string(33, 'n'), false},
        {"broken UTF-8", "Bad\xff\xfe", false},
        {"an over-long encoding", "\xc0\xaf", false},
        {"a terminal escape", "\x1b[2J\x1b[31mRed", false},
        {"a line break", "Two\r\nLines", false},
        {"markup", "<b>Bold</b>", false},
        {"a blank at the end", "Trailing ", false},
    };
    // Gives each case a platform user of its own, so a name kept for one cannot show up in the
    // next.
    int n = 0;
    for (const Case& c : cases) {
        LoopbackClient client(server->loginPort());
        auto login = client.postLogin(
            "login", testsupport::formBody({{"tp", "1"}, {"dev", "device-1"}, {"plat", "desktop-1.0.0.1"},
                                            {"id", "user-" + std::to_string(++n)}, {"name", c.name}}));
        // The login succeeds for bad names too; it is the name that is dropped, not the player.
        ASSERT_TRUE(login.ok()) << c.what << ": " << login.text;
        // joinServer works from these members, so the answer of the plain post is copied into them
        // first; dump turns the numeric uin into its digits.
        client.uin = (*login.data)["login_info"]["uin"].dump();
        client.token = (*login.data)["login_info"]["token"].get<std::string>();
        client.gamePort = server->gamePort();
        auto bundle = client.joinServer();
        ASSERT_TRUE(bundle.ok()) << c.what << ": " << bundle.text;
        const auto& player = (*bundle.data)["player"];
        // A kept name must come back byte for byte, while a dropped one leaves no field at all,
        // not even an empty one.
        if (c.kept)
            EXPECT_EQ(player.value("uname", ""), c.name) << c.what;
        else
            EXPECT_FALSE(player.contains("uname")) << c.what << ": " << player.dump();
    }
}
