// What the result panels and the level start ask of the game server: the game end's drop kinds,
// buying a day's attempts again, the tollgate ranking, and the fixture account of the screenshot pages.
#include "server/Fixture.hpp"
#include "tests/server/ServerFixture.hpp"

#include <fstream>
#include <map>

using servertest::ServerFixture;
using testsupport::LoopbackClient;
using testsupport::ServerReply;

namespace {

// Each test works in the same order: change `rules` or `fixture`, restart the server so it starts
// with them, log in, then compare replies. A test that sets a fixture does so before
// `restartWith`. `ServerFixture::player` logs a device in, and the helpers below wrap the requests
// that several tests repeat.
class ResultRequests : public ServerFixture {
protected:
    ServerReply enter(LoopbackClient& client, int tollgate) {
        return client.request("enter_tollgate", {{"tollgate_id", std::to_string(tollgate)}});
    }
    // A win takes two requests: the entry, which opens a battle, and the game end, which closes
    // it. The three zeros in `gain_star` count as three stars, as the ranking tests read back with
    // `max_star` 3. A refused entry is recorded as a failure but doesn't stop the helper, because
    // ASSERT macros can't be used in a function that returns a value; the report then goes out
    // with a null `germ`.
    ServerReply win(LoopbackClient& client, int tollgate, long score = 1000) {
        auto entry = enter(client, tollgate);
        EXPECT_TRUE(entry.ok());
        // The report echoes the seed of the battle the entry opened.
        nlohmann::json body = {{"tollgate_id", tollgate}, {"gain_star", {0, 0, 0}}, {"gain_score", score},
                               {"gain_gold", 1}, {"fever_use", 0}, {"use_props", nlohmann::json::array()},
                               {"germ", entry.ok() ? (*entry.data)["germ"] : nlohmann::json()}};
        // The report travels as a JSON text inside the request's `game_data` field, so it is
        // dumped to a string rather than nested as an object.
        nlohmann::json gameData = {{"success", 0}, {"data", body}};
        return client.request("game_end", {{"ts", std::to_string(now)}, {"game_data", gameData.dump()}});
    }
    // The `type` of a `fast_purchase` selects what is bought: "3" is a tollgate's attempts, with
    // `value` naming the tollgate, "2" is gold and "1" is energy. The later tests send those two
    // themselves.
    ServerReply buyAttempts(LoopbackClient& client, const std::string& tollgate, const std::string& type = "3") {
        return client.request("fast_purchase", {{"type", type}, {"value", tollgate}});
    }
    // This name hides the base class's `player`, which logs a device in. The tests therefore have
    // to write `ServerFixture::player` for a login, while plain `player(client)` asks for the
    // current state of the account.
    nlohmann::json player(LoopbackClient& client) { return userInfo(client, {"daily_energy"})["player"]; }
    // Taken by value, so that a test may pass `rules` itself: the argument is a copy, and moving
    // it back into `rules` is harmless. The server is stopped first so that the rules are not
    // replaced while it runs.
    void restartWith(localserver::GameRules changed) {
        stopServer();
        rules = std::move(changed);
        startServer();
    }
    // Each call overwrites the same file. The stream is a temporary that closes at the end of its
    // statement, so the text is on disk before the path is returned. The name matters too: the
    // error messages checked below begin their paths with `fixture.json`.
    std::filesystem::path writeFixture(const std::string& text) {
        auto file = dir->path() / "fixture.json";
        std::ofstream(file) << text;
        return file;
    }
};

} // namespace

TEST_F(ResultRequests, AGameEndListsGoldByItsAmountAndEveryDropAsABox) {
    auto changed = rules;
    changed.tollgates[1].normalDrop = {"Gold3", "T0101_pi", ""};
    // The chances belong to the drops at the same positions. With 10000 for the first two both are
    // sure to fall, which lets the test compare the whole list; the third slot has no name and no
    // chance and adds nothing.
    changed.tollgates[1].probability = {10000, 10000, 0};
    changed.drops["Gold3"] = {"Gold3", 0, 2};
    restartWith(changed);
    auto client = ServerFixture::player("device-1", "Alice");
    auto reply = win(client, 1);
    ASSERT_TRUE(reply.ok()) << reply.text;
    EXPECT_EQ((*reply.data)["drop_list"], nlohmann::json::parse(R"([{"drop_id":"Gold3","count":2000,"type":3,"effect":1},
                                                                    {"drop_id":"T0101_pi","count":1,"type":0,"effect":1}])"));
    // The 2 in the `Gold3` entry is paid out as 2000 gold, the same figure the drop list shows as
    // its count. The other 300 of the win is not in the list.
    EXPECT_EQ((*reply.data)["player"]["gold"], rules.newAccount.gold + 300 + 2000);
}

TEST_F(ResultRequests, BuyingTheDaysAttemptsAgainCostsThirtyDiamondsWhenNoneIsLeft) {
    // 70 diamonds cover two purchases at 30 and leave 10, which is too few for a third.
    rules.newAccount.gem = 70;
    restartWith(rules);
    auto client = ServerFixture::player("device-1", "Alice");
    // Tollgate 2 is still locked because this account has won nothing yet. The five refusals have
    // to come before the wins below, since "attempts are still left" is only true until the third
    // one.
    EXPECT_EQ(buyAttempts(client, "2").error, "HintTollgateUnlock");
    EXPECT_EQ(buyAttempts(client, "1").error, "HintInvalidOperation") << "attempts are still left";
    EXPECT_EQ(buyAttempts(client, "1", "4").error, "HintInvalidOperation") << "other purchases are not served";
    EXPECT_EQ(buyAttempts(client, "x").error, "HintRequestDataError");
    // A number that names no tollgate gets a different error from a value that is no number at
    // all.
    EXPECT_EQ(buyAttempts(client, "55").error, "HintTollgateDataError");
    // Each win uses one of the day's three attempts, so after the loop none is left and buying
    // becomes possible.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(win(client, 1).ok());
    EXPECT_EQ(player(client)["gem"], 70) << "the refusals took nothing";

    auto bought = buyAttempts(client, "1");
    ASSERT_TRUE(bought.ok()) << bought.text;
    EXPECT_EQ((*bought.data)["update_tollgate"][0]["remain_times"], 3);
    EXPECT_EQ((*bought.data)["update_tollgate"][0]["addition_times"], 2);
    EXPECT_EQ((*bought.data)["player"]["gem"], 40);
    // An entry uses up an attempt even though no game end follows. It takes one of the three just
    // bought, which is why two wins, not three, are enough below to reach zero again.
    EXPECT_TRUE(enter(client, 1).ok());

    // 40 diamonds buy once more; then too few are left, and nothing changes.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(win(client, 1).ok());
    ASSERT_TRUE(buyAttempts(client, "1").ok());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(win(client, 1).ok());
    // The attempts are spent again at this point, so the refusal can only come from the diamonds:
    // 70 - 30 - 30 leaves 10.
    EXPECT_EQ(buyAttempts(client, "1").error, "HintInsufficientDiamond");
    EXPECT_EQ(player(client)["gem"], 10);
    EXPECT_EQ(enter(client, 1).error, "HintTollgateNoTimes");
}

// The gold dialog's purchases: 100 diamonds each for the gold of the player's level, one to ten
// at once; short of diamonds the whole purchase is refused and nothing changes.
TEST_F(ResultRequests, GoldIsBoughtForAHundredDiamondsAPurchaseAtThePlayersLevel) {
    rules.newAccount.gem = 250;
    // A new player is at level 1, so 15000 is the row that applies. The level 2 row has another
    // amount, so reading the wrong row would show in the gold.
    rules.goldPerPurchase = {{1, 15000}, {2, 16000}};
    restartWith(rules);
    auto client = ServerFixture::player("device-1", "Alice");
    // For gold, `value` is the number of purchases, not an id.
    auto buy = [&](const std::string& times) { return client.request("fast_purchase", {{"type", "2"}, {"value", times}}); };
    struct Refusal {
        const char* times;
        const char* error;
    } refusals[] = {{"3", "HintInsufficientDiamond"}, {"0", "HintRequestDataError"}, {"11", "HintRequestDataError"},
                    {"x", "HintRequestDataError"}};
    // 3 is a valid count but costs 300 of the 250 diamonds. 0 and 11 lie just outside the range of
    // one to ten, and they fail as bad data before the price matters.
    for (const Refusal& r : refusals) EXPECT_EQ(buy(r.times).error, r.error) << r.times;
    EXPECT_EQ(player(client)["gem"], 250) << "the refusals took nothing";
    EXPECT_EQ(player(client)["gold"], rules.newAccount.gold);

    auto bought = buy("2");
    ASSERT_TRUE(bought.ok()) << bought.text;
    // Two purchases take 200 of 250 diamonds and bring 2 x 15000 = 30000 gold. The 50 left are too
    // few for even one more.
    EXPECT_EQ((*bought.data)["player"]["gem"], 50);
    EXPECT_EQ((*bought.data)["player"]["gold"], rules.newAccount.gold + 30000);
    EXPECT_EQ(buy("1").error, "HintInsufficientDiamond");
    EXPECT_EQ(player(client)["gold"], rules.newAccount.gold + 30000);
}

TEST_F(ResultRequests, EnergyIsBoughtAtTheDaysNextPriceAsOftenAsTheListAllowsAndNotPastTheCap) {
    rules.newAccount.gem = 1000;
    // Each entry is a price and the energy it brings. The prices differ, so the test can tell
    // which entry was charged: the balance goes 1000, 930, 830, 705.
    rules.energyPurchases = {{70, 100}, {100, 100}, {125, 100}};
    restartWith(rules);
    auto client = ServerFixture::player("device-1", "Alice");
    auto buy = [&] { return client.request("fast_purchase", {{"type", "1"}, {"value", "0"}}); };
    // The starting energy is read from the server, so the test doesn't depend on the amount the
    // rules give a new account.
    const auto startEnergy = player(client)["strength"].get<std::int64_t>();
    std::int64_t gem = 1000;
    for (std::int64_t n = 1; n <= 3; ++n) {
        auto bought = buy();
        ASSERT_TRUE(bought.ok()) << n << ": " << bought.text;
        // `n` counts purchases from 1 while the list starts at 0, hence the `n - 1`.
        gem -= rules.energyPurchases[static_cast<std::size_t>(n - 1)].price;
        EXPECT_EQ((*bought.data)["strength_buy_times"], n) << "the purchases made today";
        EXPECT_EQ((*bought.data)["player"]["gem"], gem);
        EXPECT_EQ((*bought.data)["player"]["strength"], startEnergy + 100 * n);
    }
    EXPECT_EQ(buy().error, "HintNoPuchaseChance") << "the day's list is spent";
    EXPECT_EQ(player(client)["gem"], gem);
    now += 86400;  // a new day starts the list again (its session has lapsed meanwhile)
    // No name is given this time because the account already exists. The request below is written
    // out because `buy` holds the old client, whose session is no longer valid.
    auto nextDay = ServerFixture::player("device-1");
    auto first = nextDay.request("fast_purchase", {{"type", "1"}, {"value", "0"}});
    ASSERT_TRUE(first.ok()) << first.text;
    EXPECT_EQ((*first.data)["strength_buy_times"], 1);
    // The first price applies again: 705 - 70 = 635. Had the list gone on from the day before, the
    // purchase would have been refused.
    EXPECT_EQ(player(nextDay)["gem"], gem - 70);

    // Refusals take nothing: short of diamonds, and energy at the cap already.
    struct Case {
        const char* what;
        std::int64_t gem, strength;
        const char* error;
    } cases[] = {{"short of diamonds", 69, 50, "HintInsufficientDiamond"}, {"at the cap", 5000, 800, "HintEnough"}};
    for (const Case& c : cases) {
        localserver::AccountFixture account;
        account.gem = c.gem;
        account.strength = c.strength;
        // The fixture applies to accounts created after it is set, so each case sets it, restarts,
        // and logs in with a device and name of its own.
        fixture = std::make_shared<const localserver::AccountFixture>(account);
        restartWith(rules);
        auto bob = ServerFixture::player(std::string("device-") + c.what, c.gem == 69 ? "Bob" : "Carol");
        EXPECT_EQ(bob.request("fast_purchase", {{"type", "1"}, {"value", "0"}}).error, c.error) << c.what;
        EXPECT_EQ(player(bob)["gem"], c.gem) << c.what;
    }
}

TEST_F(ResultRequests, TheRankingNamesTheBestOtherPlayersAndTheAskersOwnRecord) {
    auto alice = ServerFixture::player("device-1", "Alice");
    auto bob = ServerFixture::player("device-2", "Bob");
    ASSERT_TRUE(win(alice, 1, 900).ok());
    ASSERT_TRUE(win(bob, 1, 1200).ok());
    // Carol has played nothing, so she has no row herself and the two rows she gets are Alice's
    // and Bob's, highest score first: 1200 before 900.
    auto carol = ServerFixture::player("device-3", "Carol");
    auto none = carol.request("get_tollgate_rank", {{"tollgate_id", "1"}});
    ASSERT_TRUE(none.ok()) << none.text;
    EXPECT_FALSE((*none.data).contains("tollgate")) << "a tollgate never played has no record";
    ASSERT_EQ((*none.data)["tollgate_rank_with_atk"].size(), 2u);
    EXPECT_EQ((*none.data)["tollgate_rank_with_atk"][0]["dis_name"], "Bob");
    EXPECT_EQ((*none.data)["tollgate_rank_with_atk"][0]["score"], 1200);
    auto own = alice.request("get_tollgate_rank", {{"tollgate_id", "1"}});
    EXPECT_EQ((*own.data)["tollgate"]["max_score"], 900);
    EXPECT_EQ((*own.data)["tollgate"]["max_star"], 3);
}

TEST_F(ResultRequests, AFixtureGivesNewAccountsItsProgressAndItsRivalsRankOnTheirTollgates) {
    std::string message;
    // `loadFixture` checks the text against the rules and either returns the account or fills
    // `message` with the reason. The result is tested before it is dereferenced.
    auto loaded = localserver::loadFixture(writeFixture(R"({
        "gold": 5000, "gem": 80, "strength": 60, "tools": {"DJ012": 4},
        "tollgates": [{"id": 1, "max_score": 700, "star_seq": [0, 0, 0], "addition": [0, 1, 1], "remain_times": 1}],
        "endless_best": 900, "guide_steps": [1002, 1014],
        "rivals": [{"dis_name": "Rival", "icon": 4, "best": [{"id": 1, "score": 5000}]}]})"), rules, message);
    ASSERT_TRUE(loaded) << message;
    fixture = std::make_shared<const localserver::AccountFixture>(*loaded);
    restartWith(rules);
    restartWith(rules);  // seeded once, however often the server starts
    auto client = ServerFixture::player("device-1", "Alice");
    const auto info = userInfo(client, {"daily_energy", "stage", "step_guide"});
    EXPECT_EQ(info["player"]["gold"], 5000);
    EXPECT_EQ(info["player"]["gem"], 80);
    EXPECT_EQ(info["player"]["strength"], 60);
    EXPECT_EQ(info["stage"]["endless_tollgate"]["max_score"], 900);
    // A guide step comes back as a key made of "Tollgate" and its number, with value 1, in the
    // order the fixture lists them.
    EXPECT_EQ(info["step_guide"].dump(), R"([{"key":"Tollgate1002","val":1},{"key":"Tollgate1014","val":1}])");
    auto rank = client.request("get_tollgate_rank", {{"tollgate_id", "1"}});
    ASSERT_TRUE(rank.ok()) << rank.text;
    EXPECT_EQ((*rank.data)["tollgate"]["max_star"], 3);
    // If the second start had seeded the rival again, there would be three rows here. The rival's
    // 5000 puts it ahead of the player's own 700 from the fixture.
    ASSERT_EQ((*rank.data)["tollgate_rank_with_atk"].size(), 2u) << "the rival once, and the player";
    EXPECT_EQ((*rank.data)["tollgate_rank_with_atk"][0]["dis_name"], "Rival");
    // Three stars and four tickets: one sweep, the fixture's last attempt.
    auto sweep = client.request("tollgate_sweep", {{"tid", "1"}, {"count", "1"}});
    ASSERT_TRUE(sweep.ok()) << sweep.text;
    EXPECT_EQ((*sweep.data)["update_tollgate"][0]["remain_times"], 0);
}

// The friends' tollgate ranking: the player and the fixture's friends by stars, each row by position
// with the furthest normal and elite tollgates; a rival who is no friend is not in it.
TEST_F(ResultRequests, TheFriendRankingListsThePlayerAndTheirFriendsByStars) {
    std::string message;
    auto loaded = localserver::loadFixture(writeFixture(R"({
        "tollgates": [{"id": 1, "max_score": 700, "star_seq": [0, 0, 0]}],
        "rivals": [{"dis_name": "Bob", "icon": 4, "friend": true, "best": [{"id": 1, "score": 50}, {"id": 2, "score": 60}]},
                   {"dis_name": "Stranger", "best": [{"id": 1, "score": 90}, {"id": 2, "score": 90}, {"id": 3, "score": 9}]}]})"),
        rules, message);
    ASSERT_TRUE(loaded) << message;
    fixture = std::make_shared<const localserver::AccountFixture>(*loaded);
    restartWith(rules);
    auto client = ServerFixture::player("device-1", "Alice");
    // `start` and `ending` are positions in the ranking, counted from 1 with both ends included.
    auto ask = [&](const char* type, const char* mode, const char* start, const char* ending) {
        return client.request("get_ranklist", {{"type", type}, {"mode", mode}, {"start", start}, {"ending", ending}});
    };
    auto reply = ask("tollgate", "friend", "1", "1000");
    ASSERT_TRUE(reply.ok()) << reply.text;
    const auto& rows = (*reply.data)["rank_list"];
    // Stranger has stars on three tollgates, more than Bob or Alice, and would lead the list if
    // rivals who are not friends were counted.
    ASSERT_EQ(rows.size(), 2u) << rows.dump();
    EXPECT_EQ(rows[0][2], "Bob");
    EXPECT_EQ(rows[0][1], 1);
    EXPECT_EQ(rows[0][3], 4);
    EXPECT_EQ(rows[0][4], 2) << "the furthest normal tollgate with a star";
    EXPECT_EQ(rows[0][5], 0) << "no elite tollgate";
    // Bob's entries give scores but no `star_seq`, and each still counts as three stars: two
    // tollgates make 6. Alice has one tollgate and 3, so she comes second.
    EXPECT_EQ(rows[0][6], 6);
    EXPECT_EQ(rows[1][0], client.uin);
    EXPECT_EQ(rows[1][4], 1);
    EXPECT_EQ(rows[1][6], 3);
    for (const auto& row : rows) EXPECT_EQ(row.size(), 11u);
    EXPECT_EQ((*reply.data)["self_rank"], 2);
    // Positions 2 to 2 hold one row. A range that runs backwards or starts at 0 is refused and not
    // adjusted.
    EXPECT_EQ((*ask("tollgate", "friend", "2", "2").data)["rank_list"].size(), 1u);
    EXPECT_EQ(ask("tollgate", "friend", "3", "1").error, "HintRequestDataError");
    EXPECT_EQ(ask("tollgate", "friend", "0", "10").error, "HintRequestDataError");
}

// A fixture's team: a starting hero named again is the one the account owns, a new one comes with
// its starting items, and the team is theirs in the fixture's order.
TEST_F(ResultRequests, AFixtureTeamIsTheNewAccountsTeamInItsOrder) {
    auto changed = rules;
    // The number stored with each hero is taken from the two digits after the T: "T0201" gives 2,
    // "T1101" gives 11 and "T1501" gives 15.
    for (const char* id : {"T0201", "T1101", "T1501"}) changed.heroes[id] = {id, id, std::stoi(std::string(id).substr(1, 2)), {}};
    std::string message;
    // Every level needs 10 experience, so the fixture's 30 makes the player level 4. That is what
    // permits a `team_level` of 4, as a team may not stand above its player.
    changed.upgrade.roleExpRequired = {10, 10, 10, 10};
    auto loaded = localserver::loadFixture(writeFixture(R"({"team": ["T1501", "T0201", "T1101"], "exp": 30, "team_level": 4})"),
                                           changed, message);
    ASSERT_TRUE(loaded) << message;
    fixture = std::make_shared<const localserver::AccountFixture>(*loaded);
    restartWith(changed);
    // The client logs in step by step here because the test needs the reply of `joinServer`, which
    // carries the heroes and the team.
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    auto bundle = client.joinServer();
    ASSERT_TRUE(bundle.ok()) << bundle.text;
    const auto& heroes = (*bundle.data)["tower"]["hero"];
    ASSERT_EQ(heroes.size(), rules.newAccount.heroes.size() + 2) << "no second T0201: " << heroes.dump();
    // The team entries hold only a position and a hero id, and their order differs from that of
    // the hero list, so the heroes are looked up by id.
    std::map<std::int64_t, nlohmann::json> byId;
    for (const auto& hero : heroes) byId[hero["id"].get<std::int64_t>()] = hero;
    const auto& select = (*bundle.data)["tower"]["select"];
    ASSERT_EQ(select.size(), 3u) << select.dump();
    const char* expected[] = {"T1501", "T0201", "T1101"};
    for (std::size_t i = 0; i < 3; ++i) {
        // Positions count from 1, the array from 0.
        EXPECT_EQ(select[i]["pos"], i + 1);
        const auto& hero = byId[select[i]["id"].get<std::int64_t>()];
        EXPECT_EQ(hero["no"], expected[i]) << select.dump();
        ASSERT_EQ(hero["equipment"].size(), 3u) << hero.dump();
    }
    // An item is an object with one entry whose value is an array: the item's name comes first,
    // its experience second. `begin().value()` reaches the array without knowing the key.
    EXPECT_EQ(byId[select[0]["id"].get<std::int64_t>()]["equipment"][2].begin().value()[0], "15B3S1T1");
    // Matching the id, not just the name, shows that the team uses the hero the account started
    // with and not a second copy.
    EXPECT_EQ(byId[select[1]["id"].get<std::int64_t>()]["id"], heroes[1]["id"]) << "the starting T0201";
    for (const auto& hero : heroes) {
        const bool inTeam = std::any_of(select.begin(), select.end(), [&](const auto& entry) { return entry["id"] == hero["id"]; });
        EXPECT_EQ(hero["lvl"], inTeam ? 4 : 1) << "the team at the fixture's level, the bench as it was: " << hero.dump();
    }
}

TEST_F(ResultRequests, ABrokenFixtureIsRefusedNamingTheEntry) {
    // These heroes are made known so that the team cases fail for the intended reason: the team of
    // six is refused for its size, and T0103 beside T0101 is refused although its id exists. No
    // restart is needed, because `loadFixture` gets the rules directly.
    for (const char* id : {"T0101", "T0103", "T0201", "T0301", "T0401", "T0501", "T0601"})
        rules.heroes[id] = {id, "", 0, {}};
    // Each text is paired with the part of the message that has to name the faulty entry: file
    // name, then keys, then array indexes from 0. A team that is no array, is empty or is too long
    // is reported as `team` itself, a bad member as `team[1]`.
    const std::pair<const char*, const char*> cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"gold": -1})", "fixture.json.gold"},
        {R"({"tools": {"X1": 1}})", "fixture.json.tools.X1"},
        {R"({"tollgates": [{"id": 10000}]})", "fixture.json.tollgates[0].id"},
        {R"({"tollgates": [{"id": 1, "star_seq": [0, 2, 1]}]})", "fixture.json.tollgates[0].star_seq"},
        {R"({"rivals": [{"dis_name": "", "best": []}]})", "fixture.json.rivals[0].dis_name"},
        {R"({"rivals": [{"dis_name": "R", "best": [{"id": 55, "score": 1}]}]})", "fixture.json.rivals[0].best[0].id"},
        {R"({"rivals": [{"dis_name": "R", "best": [], "friend": 1}]})", "fixture.json.rivals[0].friend"},
        {R"({"guide_steps": [1002, "1003"]})", "fixture.json.guide_steps[1]"},
        {R"({"guide_steps": [-4]})", "fixture.json.guide_steps[0]"},
        {R"({"equipment": ["NoSuchItem"]})", "fixture.json.equipment[0]"},
        {R"({"pieces": {"T9999_pi": 1}})", "fixture.json.pieces.T9999_pi"},
        {R"({"pieces": {"T0101_pi": -1}})", "fixture.json.pieces.T0101_pi"},
        {R"({"team": "T0101"})", "fixture.json.team"},
        {R"({"team": []})", "fixture.json.team"},
        {R"({"team": ["T0101", "T0201", "T0301", "T0401", "T0501", "T0601"]})", "fixture.json.team"},
        {R"({"team": ["T0101", "T9901"]})", "fixture.json.team[1]"},
        {R"({"team": ["T0101", "T0103"]})", "fixture.json.team[1]"},
        {R"({"team_level": 0})", "fixture.json.team_level"},
        {R"({"team_level": 2})", "fixture.json.team_level"},  // above a new player's level 1
    };
    for (const auto& [text, where] : cases) {
        std::string message;
        EXPECT_FALSE(localserver::loadFixture(writeFixture(text), rules, message)) << text;
        // Only the location is searched for, so the rest of the message may be reworded freely.
        EXPECT_NE(message.find(where), std::string::npos) << text << ": " << message;
    }
    std::string message;
    EXPECT_FALSE(localserver::loadFixture(dir->path() / "none.json", rules, message));
    EXPECT_NE(message.find("cannot read"), std::string::npos);
}

// The level start's automatic upgrade: the price run changes nothing; the upgrade levels the team
// in team order as far as gold and the player's level go, feeds the worn items oil up to their
// hero's level, and answers the heroes, the team and the bag; an unknown type is refused.
TEST_F(ResultRequests, TheTeamUpgradeIsPricedThenCarriedOutByTheTablesRules) {
    auto changed = rules;
    // The cost is listed under the level a hero leaves: from 1 to 2 costs 10, from 2 to 3 costs
    // 20, so reaching level 3 costs 30.
    changed.upgrade.heroLevelCost = {{1, 10}, {2, 20}, {3, 30}};
    // The requirements add up: 35 + 40 = 75 is within 80, while the next 45 would need 120.
    changed.upgrade.roleExpRequired = {35, 40, 45, 50};  // 80 experience: level 3
    changed.upgrade.oils = {{"DJ013", 100}, {"DJ014", 300}};
    // These totals set how far oil can raise an item. A level 3 hero's items must stay below the
    // 45 of row 3, so an oil worth 100 stops at 44 and the rest of it is lost.
    changed.upgrade.equipTotalExp = {{0, 0}, {1, 10}, {2, 25}, {3, 45}};
    localserver::AccountFixture account;
    account.exp = 80;
    account.gold = 100;
    account.tools = {{"DJ013", 4}};
    fixture = std::make_shared<const localserver::AccountFixture>(account);
    restartWith(changed);
    auto client = ServerFixture::player("device-1", "Alice");

    auto refused = client.request("upgrade_select_character", {{"type", "all"}});
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error, "HintRequestDataError") << refused.text;

    // 100 gold: heroes 1 to 3 from level 1 to 3 (30 each), hero 4 to level 2; four oils feed the
    // three items of hero 1 and the first of hero 2, one oil each.
    const auto expectedFee = nlohmann::json::parse(R"({"cost_gold": 100, "backpack": {"property": [{"DJ013": 0}, {"DJ014": 0}]}})");
    // The second run would give a different answer if the first had spent gold or oil.
    for (int run = 0; run < 2; ++run) {
        auto fee = client.request("upgrade_select_character", {{"type", "fee"}});
        ASSERT_TRUE(fee.ok()) << fee.text;
        EXPECT_EQ(*fee.data, expectedFee) << "the price run changes nothing (run " << run + 1 << ")";
    }
    EXPECT_EQ(player(client)["gold"], 100);

    auto done = client.request("upgrade_select_character", {{"type", "normal"}});
    ASSERT_TRUE(done.ok()) << done.text;
    const auto& towers = (*done.data)["update_tower"];
    ASSERT_EQ(towers.size(), 4u) << "the fifth hero is unchanged";
    std::vector<int> levels;
    for (const auto& tower : towers) levels.push_back(tower["lvl"].get<int>());
    EXPECT_EQ(levels, (std::vector<int>{3, 3, 3, 2}));
    std::vector<int> exps;
    for (const auto& tower : towers)
        for (const auto& item : tower["equipment"]) exps.push_back(item.begin().value()[1].get<int>());
    // An item stops below its hero's next level: 44 experience stands at level 3.
    EXPECT_EQ(exps, (std::vector<int>{44, 44, 44, 44, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The team is answered whole, with all five members, although only four heroes changed.
    EXPECT_EQ((*done.data)["update_tower_team"].size(), 5u);
    EXPECT_EQ((*done.data)["player"]["gold"], 0);
    // Unlike the price run, the upgrade lists only the oil whose count changed.
    EXPECT_EQ((*done.data)["update_backpack"]["property"], nlohmann::json::parse(R"([{"DJ013": 0}])")) << done.text;

    auto after = client.request("upgrade_select_character", {{"type", "fee"}});
    ASSERT_TRUE(after.ok());
    // Heroes 4 and 5 are still below level 3, but the price covers only what the gold can pay for,
    // and there is none left.
    EXPECT_EQ((*after.data)["cost_gold"], 0) << "nothing left to pay for";
}

// The hero screen's level-up: a hero gains the levels asked, each paid in gold and below the
// player's level, or none of them (the gold and the level unchanged); a hero the account does not
// own or a count out of range is refused.
TEST_F(ResultRequests, AHeroGainsEveryLevelAskedOrNone) {
    auto changed = rules;
    changed.upgrade.heroLevelCost = {{1, 10}, {2, 20}, {3, 30}};
    changed.upgrade.roleExpRequired = {35, 40, 45, 50};  // 80 experience: level 3
    localserver::AccountFixture account;
    account.exp = 80;
    // 25 gold pays for the first level (10) but not for two (10 + 20 = 30).
    account.gold = 25;
    fixture = std::make_shared<const localserver::AccountFixture>(account);
    restartWith(changed);
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    auto joined = client.joinServer();
    ASSERT_TRUE(joined.ok()) << joined.text;
    const auto& heroes = (*joined.data)["tower"]["hero"];
    ASSERT_GE(heroes.size(), 1u);
    const std::string hero = std::to_string(heroes[0]["id"].get<long long>());

    struct Refused {
        std::string id, count, error;
    };
    // The first four rows are wrong requests. The last is well formed and ends at level 3, which
    // the player's level allows, so only the gold stands against it.
    const Refused refusals[] = {
        {hero, "0", "HintRequestDataError"},
        {hero, "1001", "HintRequestDataError"},
        {hero, "x", "HintRequestDataError"},
        {"999999", "1", "HintRequestDataError"},
        {hero, "2", "HintInsufficientGold"},  // 10 + 20 of 25 gold
    };
    for (const auto& r : refusals) {
        auto reply = client.request("upgrade_character", {{"id", r.id}, {"count", r.count}});
        EXPECT_FALSE(reply.ok()) << r.id << " x" << r.count;
        EXPECT_EQ(reply.error, r.error) << r.id << " x" << r.count;
    }
    EXPECT_EQ(player(client)["gold"], 25) << "the refusals took nothing";

    auto one = client.request("upgrade_character", {{"id", hero}, {"count", "1"}});
    ASSERT_TRUE(one.ok()) << one.text;
    EXPECT_EQ((*one.data)["player"]["gold"], 15);
    ASSERT_EQ((*one.data)["update_tower"].size(), 1u);
    // Level 2 here also shows that the refused request for two levels had not granted the first of
    // them.
    EXPECT_EQ((*one.data)["update_tower"][0]["lvl"], 2);

    // Level 3 is the player's: a hero may not pass it, whatever the gold.
    account.gold = 1000;
    fixture = std::make_shared<const localserver::AccountFixture>(account);
    restartWith(changed);
    LoopbackClient wealthy(server->loginPort());
    // A new device is used because the fixture's 1000 gold goes to new accounts only; the first
    // account would keep its 15.
    ASSERT_TRUE(wealthy.guestLogin("device-3").ok());
    auto again = wealthy.joinServer();
    ASSERT_TRUE(again.ok());
    const std::string first = std::to_string((*again.data)["tower"]["hero"][0]["id"].get<long long>());
    // Three levels would end at 4, above the player's 3. They would cost 60 of 1000 gold, so the
    // level alone is the reason for the refusal.
    auto capped = wealthy.request("upgrade_character", {{"id", first}, {"count", "3"}});
    EXPECT_EQ(capped.error, "HintCharacterUpgrade");
    auto two = wealthy.request("upgrade_character", {{"id", first}, {"count", "2"}});
    ASSERT_TRUE(two.ok()) << two.text;
    EXPECT_EQ((*two.data)["update_tower"][0]["lvl"], 3);
    // 1000 - 30 = 970, so the refused request for three levels charged nothing, not even for the
    // two levels that were allowed.
    EXPECT_EQ((*two.data)["player"]["gold"], 970);
}
