// Friends on the game server: the computer-made players of a new server, energy gifts once a day to
// friends who take them, requests and their answers, the literal name search, deletion, the four
// rankings in both modes and another player's profile. Every refusal changes nothing.
#include <fstream>

#include "server/ComputerFriends.hpp"
#include "server/Fixture.hpp"
#include "server/Mail.hpp"
#include "server/Social.hpp"
#include "tests/server/ServerFixture.hpp"

using servertest::ServerFixture;
using testsupport::LoopbackClient;

namespace {

class FriendRequests : public ServerFixture {
protected:
    // New accounts start with the friends and requests of `rivals` (a fixture's JSON list).
    void withRivals(const std::string& rivals)
    {
        // The fixture is replaced while the server is down and handed over at the next start.
        // Accounts have to be created after this call, since the list applies to new ones. A
        // failed ASSERT in here leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        stopServer();
        const auto file = dir->path() / "friends.json";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before loadFixture reads it.
        std::ofstream(file) << R"({"rivals": )" + rivals + "}";
        std::string message;
        auto loaded = localserver::loadFixture(file, rules, message);
        ASSERT_TRUE(loaded) << message;
        fixture = std::make_shared<const localserver::AccountFixture>(*loaded);
        startServer();
    }
    // Returns the whole section: "friend" holds the accepted friends and "unaccepted" the requests
    // waiting for this player's answer.
    nlohmann::json friends(LoopbackClient& client) { return userInfo(client, {"friend"})["friend"]; }
    // The uin of a listed player by name, "" when not listed.
    static std::string uinOf(const nlohmann::json& rows, const std::string& name, int uinAt = 2, int nameAt = 3)
    {
        // Rows are plain arrays read by position. The defaults, uin at 2 and name at 3, fit the
        // friend, request and search lists. With duplicate names the first row wins.
        for (const auto& row : rows)
            if (row[nameAt] == name)
                return row[uinAt].get<std::string>();
        return {};
    }
    // The result is a JSON string holding the text of an array, such as ["12","13"], because a
    // form field carries text and not a nested value.
    static nlohmann::json ids(std::initializer_list<std::string> list) { return nlohmann::json(list).dump(); }
};

TEST_F(FriendRequests, AGiftGoesToAFriendOnceADayAndNeverToOneWhoClosedGiftsOrAStranger)
{
    ASSERT_NO_FATAL_FAILURE(withRivals(R"([{"dis_name": "Bob", "friend": true, "best": []},
                                            {"dis_name": "Shut", "friend": true, "best": []},
                                            {"dis_name": "Stranger", "best": []}])"));
    auto alice = player("device-1", "Alice");
    auto list = friends(alice)["friend"];
    // Stranger exists on the server but has no "friend" flag, so two of the three rivals are
    // listed.
    ASSERT_EQ(list.size(), 2u) << list.dump();
    const std::string bob = uinOf(list, "Bob"), shut = uinOf(list, "Shut");
    for (const auto& row : list) {
        EXPECT_EQ(row.size(), 11u);
        // Column 8 is the gift state: 0 when energy may be given, 1 when the friend refuses gifts,
        // 2 when today's gift has been given.
        EXPECT_EQ(row[8], 0) << "energy may be given";
    }
    // Shut closes gifts through its own store row: the server reads the player's switch.
    {
        // A second connection to the running server's database file. The block closes it before
        // the next request is made.
        auto db = localserver::Database::open((dir->path() / "accounts.db").string());
        db->prepare("UPDATE player SET gift_close = 1 WHERE dis_name = 'Shut'").run();
    }
    EXPECT_EQ(uinOf(friends(alice)["friend"], "Shut"), shut);
    EXPECT_EQ(friends(alice)["friend"][1][8], 1) << "Shut refuses gifts";

    // Captures alice by reference, so after the new login further down the same lambda sends with
    // the new session.
    auto give = [&](const nlohmann::json& to) { return alice.request("present_friend_strength", {{"friend_id", to.dump()}}); };
    EXPECT_TRUE(give(nlohmann::json::array({bob})).ok());
    EXPECT_EQ(give(nlohmann::json::array({bob})).error, "HintHaveGiftEnergy");
    EXPECT_EQ(give(nlohmann::json::array({shut})).error, "HintClosedEnergyGift");
    // The name search also finds players who are not friends, which is how the test learns a uin
    // that the friend list does not hold.
    const std::string stranger = uinOf(alice.request("query_user", {{"name", "Stranger"}}).data.value()["user"], "Stranger");
    ASSERT_FALSE(stranger.empty());
    EXPECT_EQ(give(nlohmann::json::array({stranger})).error, "HintNotFriends");
    EXPECT_EQ(give(nlohmann::json::array({alice.uin})).error, "HintNotFriends");
    // An empty list and an id that is not a number are malformed requests, unlike a well-formed id
    // of someone who is no friend.
    EXPECT_EQ(give(nlohmann::json::array()).error, "HintRequestDataError");
    EXPECT_EQ(alice.request("present_friend_strength", {{"friend_id", "[\"x\"]"}}).error, "HintRequestDataError");
    EXPECT_EQ(friends(alice)["friend"][0][8], 2) << "Bob shows the gift given";

    // The ranking row counts the seconds since the gift; a day later Bob may have energy again.
    now += 86399;
    alice = player("device-1");  // a day idle ends the session
    auto rank = alice.request("get_ranklist", {{"type", "endless"}, {"mode", "friend"}, {"start", "1"}, {"ending", "50"}});
    ASSERT_TRUE(rank.ok()) << rank.text;
    for (const auto& row : (*rank.data)["rank_list"])
        if (row[0] == bob) {
            EXPECT_EQ(row[6], 86399);
        }
    EXPECT_EQ(give(nlohmann::json::array({bob})).error, "HintHaveGiftEnergy");
    now += 1;
    EXPECT_TRUE(give(nlohmann::json::array({bob})).ok());
}

TEST_F(FriendRequests, ADeletedAndReAddedFriendGetsNoSecondGiftThatDay)
{
    auto alice = player("device-1", "Alice");
    auto bob = player("device-2", "Carol");
    // One full round of friendship: Alice asks and the other side accepts with state "0". The
    // lambda returns nothing, as ASSERT requires, and its callers check for fatal failures
    // themselves.
    auto befriend = [&] {
        ASSERT_TRUE(alice.request("add_friend", {{"friends", ids({bob.uin})}}).ok());
        ASSERT_TRUE(bob.request("update_unaccepted_friend", {{"id", alice.uin}, {"state", "0"}}).ok());
    };
    ASSERT_NO_FATAL_FAILURE(befriend());
    auto give = [&] { return alice.request("present_friend_strength", {{"friend_id", ids({bob.uin})}}); };
    ASSERT_TRUE(give().ok());
    // The record of a gift has to outlive the friendship. If deletion erased it, each round of
    // deleting and adding again would allow another gift.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(alice.request("delete_friend", {{"ids", ids({bob.uin})}}).ok());
        ASSERT_NO_FATAL_FAILURE(befriend());
        EXPECT_EQ(give().error, "HintHaveGiftEnergy") << "round " << round;
        EXPECT_EQ(uinOf(friends(alice)["friend"], "Carol"), bob.uin);
    }
    // The receiver's mailbox confirms it: one gift mail after four attempts, so the refused ones
    // delivered nothing.
    auto mails = bob.request("get_mail", {});
    ASSERT_TRUE(mails.ok()) << mails.text;
    EXPECT_EQ((*mails.data)["friend_mail"].size(), 1u) << mails.data->dump();
    now += 86400;
    alice = player("device-1");
    EXPECT_TRUE(give().ok()) << "the next day gives again";
}

TEST_F(FriendRequests, ARequestIsAnsweredOnceAndNeverSentToOneselfOrAFriend)
{
    ASSERT_NO_FATAL_FAILURE(withRivals(R"([{"dis_name": "Asker", "request": true, "best": []},
                                            {"dis_name": "Other", "request": true, "best": []},
                                            {"dis_name": "Bob", "friend": true, "best": []}])"));
    auto alice = player("device-1", "Alice");
    auto section = friends(alice);
    ASSERT_EQ(section["unaccepted"].size(), 2u);
    // unfd_cnt is the number of requests still waiting for an answer. It goes from 2 to 1 once
    // Asker is accepted.
    EXPECT_EQ(userInfo(alice, {"unfd_cnt"})["unfd_cnt"], 2);
    const std::string asker = uinOf(section["unaccepted"], "Asker"), other = uinOf(section["unaccepted"], "Other");
    const std::string bob = uinOf(section["friend"], "Bob");

    // State "0" accepts and "-1" refuses; another value such as "1" is malformed.
    auto reply = [&](const std::string& id, const char* state) {
        return alice.request("update_unaccepted_friend", {{"id", id}, {"state", state}});
    };
    // The malformed answer must not use up the request, because the same request is accepted two
    // steps later.
    EXPECT_EQ(reply(asker, "1").error, "HintRequestDataError");
    EXPECT_EQ(reply(bob, "0").error, "HintNoFriendRequest") << "Bob asked nothing";
    auto accepted = reply(asker, "0");
    ASSERT_TRUE(accepted.ok()) << accepted.text;
    EXPECT_EQ((*accepted.data)["unfd_cnt"], 1);
    EXPECT_EQ(reply(asker, "0").error, "HintNoFriendRequest") << "answered once";
    EXPECT_TRUE(reply(other, "-1").ok());
    section = friends(alice);
    EXPECT_TRUE(section["unaccepted"].empty());
    EXPECT_EQ(section["friend"].size(), 2u);
    EXPECT_FALSE(uinOf(section["friend"], "Asker").empty()) << "accepted: a friend";
    EXPECT_TRUE(uinOf(section["friend"], "Other").empty()) << "refused: no friend";

    auto add = [&](const nlohmann::json& to) { return alice.request("add_friend", {{"friends", to.dump()}}); };
    // Three different refusals: one's own uin, a present friend, and a uin that belongs to nobody.
    EXPECT_EQ(add(nlohmann::json::array({alice.uin})).error, "HintAddSelfFriend");
    EXPECT_EQ(add(nlohmann::json::array({bob})).error, "HintAlreadyFriends");
    EXPECT_EQ(add(nlohmann::json::array({"999999"})).error, "HintRequestDataError");
    EXPECT_TRUE(add(nlohmann::json::array()).ok()) << "an empty add-all asks nobody";
    // Other now gets Alice's request, and its answer makes both sides friends.
    auto bobClient = player("device-2", "Carol");
    // Other was refused earlier and can still be asked, so a refusal does not bar a later request
    // in the other direction. Carol's id appears twice to show that duplicates collapse into one
    // request.
    ASSERT_TRUE(add(nlohmann::json::array({other, bobClient.uin, bobClient.uin})).ok());
    auto carolSide = friends(bobClient);
    int fromAlice = 0;
    // In a request row column 2 is the uin of the player who asks, so this counts how often Alice
    // stands in Carol's list.
    for (const auto& asking : carolSide["unaccepted"])
        fromAlice += asking[2] == alice.uin ? 1 : 0;
    EXPECT_EQ(fromAlice, 1) << "a repeated id asks once";
    ASSERT_TRUE(bobClient.request("update_unaccepted_friend", {{"id", alice.uin}, {"state", "0"}}).ok());
    // Carol's single answer must show up in both lists, each read through its own player's
    // session.
    EXPECT_FALSE(uinOf(friends(alice)["friend"], "Carol").empty());
    EXPECT_FALSE(uinOf(friends(bobClient)["friend"], "Alice").empty());
}

TEST_F(FriendRequests, FiftyFriendsTakeNoMore)
{
    std::string rivals = "[";
    // Builds fifty friends, F0 to F49, with a comma before each but the first. Late comes as a
    // request on top and would be the fifty-first friend.
    for (int i = 0; i < 50; ++i)
        rivals += std::string(i ? "," : "") + R"({"dis_name": "F)" + std::to_string(i) + R"(", "friend": true, "best": []})";
    rivals += R"(, {"dis_name": "Late", "request": true, "best": []}])";
    ASSERT_NO_FATAL_FAILURE(withRivals(rivals));
    auto alice = player("device-1", "Alice");
    auto section = friends(alice);
    ASSERT_EQ(section["friend"].size(), 50u);
    const std::string late = uinOf(section["unaccepted"], "Late");
    // The cap is checked when a request is accepted as well as when one is sent, which the
    // recommended player tests below.
    EXPECT_EQ(alice.request("update_unaccepted_friend", {{"id", late}, {"state", "0"}}).error, "HintFriendListFull");
    auto recommended = alice.request("get_recommend_friend", {});
    ASSERT_TRUE(recommended.ok());
    ASSERT_FALSE((*recommended.data)["recommend"].empty());
    // Recommendation rows hold the uin in column 2. The list supplies a real player for the
    // request, so the refusal comes from the full list and not from an unknown id.
    const std::string someone = (*recommended.data)["recommend"][0][2];
    EXPECT_EQ(alice.request("add_friend", {{"friends", ids({someone})}}).error, "HintFriendListFull");
    EXPECT_EQ(friends(alice)["unaccepted"].size(), 1u) << "the refusal kept the request";
}

TEST_F(FriendRequests, TheNameSearchTakesWildcardsLiterallyAndCaseExactly)
{
    // In SQL LIKE, % and _ are wildcards: unescaped, a%b and a_b would each match all of the first
    // three names. The doubled backslash is a JSON escape, so the last name is x\y with a single
    // one.
    ASSERT_NO_FATAL_FAILURE(withRivals(R"([{"dis_name": "a%b", "best": []}, {"dis_name": "axb", "best": []},
                                            {"dis_name": "a_b", "best": []}, {"dis_name": "QZ", "best": []},
                                            {"dis_name": "xqzy", "best": []}, {"dis_name": "x\\y", "best": []}])"));
    auto alice = player("device-1", "Alice");
    auto names = [&](const std::string& text) {
        std::vector<std::string> out;
        auto found = alice.request("query_user", {{"name", text}});
        // EXPECT and not ASSERT, since this lambda returns a value and a fatal assertion needs a
        // void function.
        EXPECT_TRUE(found.ok()) << found.text;
        if (found.ok())
            for (const auto& row : (*found.data)["user"]) {
                EXPECT_EQ(row.size(), 8u);
                out.push_back(row[3]);
            }
        // Sorted so that the comparison does not depend on the order in which the server lists its
        // matches.
        std::sort(out.begin(), out.end());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names("a%b"), V{"a%b"});
    EXPECT_EQ(names("a_b"), V{"a_b"});
    // The search matches inside a name, so qz finds xqzy. SQLite's LIKE ignores ASCII case by
    // default and would return QZ as well.
    EXPECT_EQ(names("qz"), V{"xqzy"}) << "QZ differs in case";
    EXPECT_EQ(names("\\"), V{"x\\y"});
    EXPECT_EQ(names("Alice"), V{}) << "never oneself";
    EXPECT_EQ(alice.request("query_user", {{"name", ""}}).error, "HintRequestDataError");
    // A name of 33 characters is refused as malformed, like an empty one, and is not answered with
    // an empty result.
    EXPECT_EQ(alice.request("query_user", {{"name", std::string(33, 'a')}}).error, "HintRequestDataError");
}

TEST_F(FriendRequests, OnlyFriendsAreDeletedAndFromBothSides)
{
    ASSERT_NO_FATAL_FAILURE(withRivals(R"([{"dis_name": "Bob", "friend": true, "best": []},
                                            {"dis_name": "Dan", "friend": true, "best": []},
                                            {"dis_name": "Stranger", "best": []}])"));
    auto alice = player("device-1", "Alice");
    const auto list = friends(alice)["friend"];
    const std::string bob = uinOf(list, "Bob"), dan = uinOf(list, "Dan");
    const std::string stranger = uinOf(alice.request("query_user", {{"name", "Stranger"}}).data.value()["user"], "Stranger");
    // Bob is a valid friend and comes first in the list, yet he must stay: one wrong id refuses
    // the whole request before anything is removed.
    EXPECT_EQ(alice.request("delete_friend", {{"ids", ids({bob, stranger})}}).error, "HintNotFriends");
    EXPECT_EQ(friends(alice)["friend"].size(), 2u) << "a refused delete removes nobody";
    EXPECT_EQ(alice.request("delete_friend", {{"ids", "[]"}}).error, "HintRequestDataError");
    ASSERT_TRUE(alice.request("delete_friend", {{"ids", ids({dan, bob})}}).ok());
    EXPECT_TRUE(friends(alice)["friend"].empty());
    auto ranked = alice.request("get_ranklist", {{"type", "tollgate"}, {"mode", "friend"}, {"start", "1"}, {"ending", "50"}});
    ASSERT_TRUE(ranked.ok());
    // A friend ranking includes the player who asks, so it has one row even when there are no
    // friends.
    EXPECT_EQ((*ranked.data)["rank_list"].size(), 1u) << "only Alice is left";
}

TEST_F(FriendRequests, ANewServerFillsTheWorldRankingsWithItsComputerPlayers)
{
    auto alice = player("device-1", "Alice");
    // The positions start at 1 and both ends are included: "1" to "50" asks for the first fifty
    // places.
    auto ask = [&](const char* type, const char* mode, const char* start, const char* ending) {
        return alice.request("get_ranklist", {{"type", type}, {"mode", mode}, {"start", start}, {"ending", ending}});
    };
    struct Case {
        const char* type;
        std::size_t length;  // of a world row
    };
    for (const Case& c : {Case{"tollgate", 7}, Case{"pvp", 5}, Case{"endless", 5}, Case{"activity", 5}}) {
        SCOPED_TRACE(c.type);
        auto reply = ask(c.type, "world", "1", "50");
        ASSERT_TRUE(reply.ok()) << reply.text;
        const auto& rows = (*reply.data)["rank_list"];
        ASSERT_GE(rows.size(), 6u) << rows.dump();
        // Starts at the largest value so that the first row always passes; after that each value
        // may equal the one before but not exceed it.
        long long last = LLONG_MAX;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].size(), c.length);
            EXPECT_EQ(rows[i][1], static_cast<long long>(i) + 1);
            // The ranked value is the last column: index 6 in the seven-column tollgate rows and
            // index 4 in the five-column ones.
            const long long value = rows[i][c.length == 7 ? 6 : 4];
            EXPECT_LE(value, last) << "best first";
            last = value;
        }
    }
    // Alice has a team but no stars: ranked by power, unranked on the tollgates.
    EXPECT_GT((*ask("pvp", "world", "1", "50").data)["self_rank"], 0);
    // A self_rank of 0 means not ranked, as real places start at 1.
    EXPECT_EQ((*ask("tollgate", "world", "1", "50").data)["self_rank"], 0);
    // A page beyond the last ranked player is an empty list and not an error.
    EXPECT_TRUE((*ask("tollgate", "world", "51", "100").data)["rank_list"].empty());
    // In friend mode a five-column pvp row grows by two to seven.
    EXPECT_EQ((*ask("pvp", "friend", "1", "50").data)["rank_list"][0].size(), 7u) << "friend rows add gift and time";
    EXPECT_EQ(ask("arena", "world", "1", "50").error, "HintRequestDataError");
    EXPECT_EQ(ask("pvp", "everyone", "1", "50").error, "HintRequestDataError");
    // An unknown type, an unknown mode and a range that ends at 1001 are all refused as malformed.
    EXPECT_EQ(ask("pvp", "world", "1", "1001").error, "HintRequestDataError");

    // The same twelve after a restart: seeded once.
    const auto before = (*ask("endless", "world", "1", "50").data)["rank_list"].size();
    stopServer();
    startServer();
    LoopbackClient again = player("device-1");
    auto after = again.request("get_ranklist", {{"type", "endless"}, {"mode", "world"}, {"start", "1"}, {"ending", "50"}});
    ASSERT_TRUE(after.ok());
    // Seeding again at the second start would add rows here, so an equal count shows that the
    // stored players were reused.
    EXPECT_EQ((*after.data)["rank_list"].size(), before);
}

TEST_F(FriendRequests, AScoreMovesItsPlayerInTheWorldRankingInTheRequestThatChangesIt)
{
    auto alice = player("device-1", "Alice");
    auto bob = player("device-2", "Bob");
    auto guest = player("device-3");
    // An endless run reported a minute after it began.
    auto run = [&](LoopbackClient& client, long score) {
        // A run needs its start request first, because the report has to carry the germ that the
        // start answered with. The clock then moves a minute, so the reported time lies after the
        // start.
        auto start = client.postGame("get_endless_germ", "session_id=" + client.session);
        EXPECT_TRUE(start.ok()) << start.text;
        now += 60;
        nlohmann::json data = {{"tollgate_id", 10001}, {"gain_star", {0, 0, 0}}, {"gain_score", score},
                               {"enddless_tollgate_count", 3}, {"germ", start.ok() ? (*start.data)["germ"] : nlohmann::json()}};
        return client.request("endless_game_end",
                              {{"ts", std::to_string(now)}, {"game_data", nlohmann::json{{"success", 0}, {"data", data}}.dump()}});
    };
    auto page = [&](LoopbackClient& client, const char* start, const char* ending) {
        auto reply = client.request("get_ranklist", {{"type", "endless"}, {"mode", "world"}, {"start", start}, {"ending", ending}});
        EXPECT_TRUE(reply.ok()) << reply.text;
        // After a failed request the caller gets an empty object in place of missing data.
        return reply.data.value_or(nlohmann::json::object());
    };
    // Above every computer player, a tie goes to the earlier account, a better score goes first.
    ASSERT_TRUE(run(alice, 30000).ok());
    EXPECT_EQ(page(alice, "1", "10")["rank_list"][0][2], "Alice");
    EXPECT_EQ(page(alice, "1", "10")["self_rank"], 1);
    // The scores are equal at 30000, so Alice's older account stays first and Bob is second. His
    // 40000 in the next run then moves him ahead of her.
    ASSERT_TRUE(run(bob, 30000).ok());
    EXPECT_EQ(page(bob, "1", "10")["self_rank"], 2);
    ASSERT_TRUE(run(bob, 40000).ok());
    const auto top = page(alice, "1", "2");
    ASSERT_EQ(top["rank_list"].size(), 2u);
    EXPECT_EQ(top["rank_list"][0][2], "Bob");
    EXPECT_EQ(top["rank_list"][0][4], 40000);
    EXPECT_EQ(top["rank_list"][1][2], "Alice");
    EXPECT_EQ(top["self_rank"], 2);
    // A later page counts on from where it starts.
    const auto later = page(alice, "2", "3");
    ASSERT_EQ(later["rank_list"].size(), 2u);
    // The rank column holds the place in the whole ranking, so a page from 2 to 3 begins with rank
    // 2 and not with 1.
    EXPECT_EQ(later["rank_list"][0][1], 2);
    EXPECT_EQ(later["rank_list"][0][2], "Alice");
    EXPECT_EQ(later["rank_list"][1][1], 3);
    // A player without a name ranks nowhere, whatever the score; named, at once.
    ASSERT_TRUE(run(guest, 45000).ok());
    EXPECT_EQ(page(guest, "1", "10")["self_rank"], 0);
    EXPECT_EQ(page(guest, "1", "1")["rank_list"][0][2], "Bob");
    // Naming the player is enough to enter the ranking with the score already stored; no further
    // run is played.
    ASSERT_TRUE(guest.request("commit_disname_icon", {{"dis_name", "Carol"}, {"icon", "3"}}).ok());
    EXPECT_EQ(page(guest, "1", "10")["self_rank"], 1);
    // The profile's endless rank is the same ranking's.
    auto profile = alice.request("get_user_basic_info", {{"users", nlohmann::json{{"id", {alice.uin}}}.dump()}});
    ASSERT_TRUE(profile.ok()) << profile.text;
    // The order is now Carol with 45000, Bob with 40000 and Alice with 30000, hence 3.
    EXPECT_EQ((*profile.data)["user_info"][0]["info"]["endless_rank"], 3);
}

TEST_F(FriendRequests, AProfileHoldsTheTeamAndTheRecordsAndTheAssistOffersAFriendsHero)
{
    // The heroes have to be in the rules before withRivals loads the fixture, whose team names
    // them. The number is cut from the id: T0201 gives "02", which is 2.
    for (const char* id : {"T0201", "T0301"})
        rules.heroes[id] = {id, id, std::stoi(std::string(id).substr(1, 2)), std::string(id) + "_pi", 10};
    ASSERT_NO_FATAL_FAILURE(withRivals(R"([{"dis_name": "Bob", "friend": true, "team": ["T0101", "T0201", "T0301"],
                                             "team_level": 4, "best": [{"id": 1, "score": 50}, {"id": 2, "score": 60}]}])"));
    auto alice = player("device-1", "Alice");
    const std::string bob = uinOf(friends(alice)["friend"], "Bob");
    // An id that belongs to nobody is left out of the answer, and the other profiles in the same
    // request still arrive.
    auto info = alice.request("get_user_basic_info", {{"users", nlohmann::json{{"id", {bob, "999999"}}}.dump()}});
    ASSERT_TRUE(info.ok()) << info.text;
    const auto& list = (*info.data)["user_info"];
    ASSERT_EQ(list.size(), 1u) << "no entry for a player who is not there";
    EXPECT_EQ(list[0]["id"], bob);
    const auto& bobInfo = list[0]["info"];
    EXPECT_EQ(bobInfo["dis_name"], "Bob");
    ASSERT_EQ(bobInfo["tower"].size(), 3u);
    EXPECT_EQ(bobInfo["tower"][0]["no"], "T0101");
    EXPECT_EQ(bobInfo["tower"][0]["lvl"], 4);
    EXPECT_EQ(bobInfo["tower"][0]["equipment"].size(), 3u);
    // The highest tollgate with a record: the fixture gives Bob records on 1 and 2.
    EXPECT_EQ(bobInfo["max_tollgate"], 2);
    // Records that Bob does not have are missing from the profile, not sent as zero. The pvp rank
    // is different: it is present and 0.
    EXPECT_FALSE(bobInfo.contains("elite_max_tollgate"));
    EXPECT_FALSE(bobInfo.contains("endless_max_score"));
    EXPECT_EQ(bobInfo["pvp_rank"], 0);
    EXPECT_EQ(alice.request("get_user_basic_info", {{"users", R"({"id": []})"}}).error, "HintRequestDataError");
    EXPECT_EQ(alice.request("get_user_basic_info", {{"users", "[1]"}}).error, "HintRequestDataError");

    // The assist list offers a hero of each friend. Bob's entry has his uin, his name and, in
    // column 4, a hero at the fixture's team level of 4.
    const auto cobattle = userInfo(alice, {"cobattle"})["cobattle"];
    ASSERT_EQ(cobattle.size(), 1u);
    EXPECT_EQ(cobattle[0][0], bob);
    EXPECT_EQ(cobattle[0][1], "Bob");
    EXPECT_EQ(cobattle[0][4]["lvl"], 4);
}

}  // namespace

namespace {

// The computer players answer a new player as the server's players would: a request is accepted
// a minute after it was sent, and each computer friend gives energy once a day, the first time
// with its acceptance, but never to a player who refuses friends' gifts.
TEST_F(FriendRequests, AComputerPlayerAcceptsARequestAfterAMinuteAndGivesEnergyOnceADay)
{
    auto alice = player("device-1", "Alice");
    const std::string sprout = uinOf(alice.request("query_user", {{"name", "Sprout"}}).data.value()["user"], "Sprout");
    ASSERT_FALSE(sprout.empty()) << "a computer player of every new server";
    ASSERT_TRUE(alice.request("add_friend", {{"friends", ids({sprout})}}).ok());
    // Counts the gift mails from one sender by their attachment, which must be type 3 with exactly
    // GiftEnergy. Nothing here empties the mailbox, so the count adds up over the days.
    auto giftsFrom = [&](const std::string& name) {
        auto box = alice.request("get_mail", {});
        EXPECT_TRUE(box.ok()) << box.text;
        int count = 0;
        for (const auto& mail : (*box.data)["friend_mail"])
            count += mail["source_name"] == name && mail["attach_type"] == 3 && mail["attach_count"] == localserver::GiftEnergy;
        return count;
    };

    // Checks both sides of the limit: one second before the delay ends there is no friend and no
    // gift, and at the exact second there are both.
    now += localserver::ComputerAcceptDelay - 1;
    EXPECT_TRUE(uinOf(friends(alice)["friend"], "Sprout").empty()) << "still thinking it over";
    EXPECT_EQ(giftsFrom("Sprout"), 0);
    now += 1;
    EXPECT_EQ(uinOf(friends(alice)["friend"], "Sprout"), sprout);
    EXPECT_EQ(giftsFrom("Sprout"), 1) << "a gift with the acceptance";
    EXPECT_EQ(userInfo(alice, {"cobattle"})["cobattle"].size(), 1u) << "Sprout lends a hero";
    auto ranked = alice.request("get_ranklist", {{"type", "pvp"}, {"mode", "friend"}, {"start", "1"}, {"ending", "50"}});
    ASSERT_TRUE(ranked.ok());
    EXPECT_EQ((*ranked.data)["rank_list"].size(), 2u) << "Alice and Sprout";

    now += 3600;
    EXPECT_EQ(giftsFrom("Sprout"), 1) << "once a day";
    // With the hour already passed, this lands exactly one GiftInterval after the first gift, when
    // the second one is due.
    now += localserver::GiftInterval - 3600;
    alice = player("device-1");  // a day idle ends the session
    EXPECT_EQ(giftsFrom("Sprout"), 2);
    EXPECT_TRUE(alice.request("present_friend_strength", {{"friend_id", ids({sprout})}}).ok()) << "and takes energy back";

    // Sets the switch on Alice's own row this time. Another full interval then passes and the
    // count must stay at 2, where a third gift would make it 3.
    store()->prepare("UPDATE player SET gift_close = 1 WHERE uin = ?1").bind(1, static_cast<std::int64_t>(std::stoll(alice.uin))).run();
    now += localserver::GiftInterval;
    alice = player("device-1");
    EXPECT_EQ(giftsFrom("Sprout"), 2) << "a player who refuses gifts gets none";
}

// Everyone may befriend a computer player: its own list is never shown, so it has no cap.
TEST_F(FriendRequests, AComputerPlayerTakesRequestsPastFiftyFriends)
{
    auto alice = player("device-1", "Alice");
    const std::string sprout = uinOf(alice.request("query_user", {{"name", "Sprout"}}).data.value()["user"], "Sprout");
    ASSERT_FALSE(sprout.empty());
    {
        auto db = store();
        // Fills Sprout's list up to the cap before Alice asks. Each account is inserted first,
        // because its new id, read through lastInsertId, becomes the friend_uin of the following
        // row. The numbered login keys keep the accounts distinct.
        for (int n = 0; n < localserver::MaxFriends; ++n) {
            db->prepare("INSERT INTO account(login_key, created_at) VALUES(?1, 0)").bind(1, "filler-" + std::to_string(n)).run();
            db->prepare("INSERT INTO friend(uin, friend_uin) VALUES(?1, ?2)").bind(1, static_cast<std::int64_t>(std::stoll(sprout))).bind(2, db->lastInsertId()).run();
        }
    }
    ASSERT_TRUE(alice.request("add_friend", {{"friends", ids({sprout})}}).ok());
    now += localserver::ComputerAcceptDelay;
    // For an ordinary player this acceptance would end in HintFriendListFull; here Sprout must
    // appear among Alice's friends once the delay is over.
    EXPECT_EQ(uinOf(friends(alice)["friend"], "Sprout"), sprout);
}

}  // namespace
