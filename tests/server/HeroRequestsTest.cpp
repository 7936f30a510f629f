// The hero screen's requests beside the level-up: an advance spends its pieces or changes nothing,
// the one-key run levels one hero and feeds its items, and a refused or replayed request leaves the
// account as it was.
#include "server/Fixture.hpp"
#include "tests/server/ServerFixture.hpp"

using servertest::ServerFixture;
using testsupport::LoopbackClient;

namespace {

// Runs hero requests against a live server through a loopback client and checks both the answer
// and the account behind it. Most tests copy the fixture's rules, shrink the tables they need,
// describe a starting account and hand both to restartWith. The client has to be built after that,
// since it takes the login port of the server then running. It logs in as a guest and joins, which
// gives the hero and piece ids that later requests send as text. Refusals are judged by error
// name, and often by comparing account snapshots taken through userInfo before and after.
class HeroRequests : public ServerFixture {
protected:
    // Rules and account are swapped while no server runs, so the next start has both in place. A
    // client made before this call would hold the port of the stopped server.
    void restartWith(localserver::GameRules changed, const localserver::AccountFixture& account) {
        stopServer();
        rules = std::move(changed);
        fixture = std::make_shared<const localserver::AccountFixture>(account);
        startServer();
    }
    // The first starting hero's server id, after the guest login.
    static std::string firstHero(LoopbackClient& client) {
        // The helper returns a value, so it cannot use ASSERT, which needs a void function. A
        // failed join is recorded by EXPECT, and the caller gets an empty id, as it does when no
        // T0101 is listed.
        auto joined = client.joinServer();
        EXPECT_TRUE(joined.ok()) << joined.text;
        if (!joined.ok()) return {};
        for (const auto& hero : (*joined.data)["tower"]["hero"])
            if (hero["no"] == "T0101") return std::to_string(hero["id"].get<long long>());
        return {};
    }
    // Fetches the hero's current state from the server instead of trusting the last answer. Ids
    // are numbers in the answer and text in requests, so they are compared as text. An unknown id
    // gives a JSON null, which equals no expected number or level.
    nlohmann::json heroRecord(LoopbackClient& client, const std::string& id) {
        const auto info = userInfo(client, {"update_tower"});
        for (const auto& hero : info["update_tower"])
            if (std::to_string(hero["id"].get<long long>()) == id) return hero;
        return nullptr;
    }
    long long pieces(LoopbackClient& client) {
        // The section is copied out by value, because the answer it comes from is a temporary that
        // ends with this statement.
        const auto backpack = userInfo(client, {"backpack"})["backpack"];
        // The pieces come as a list of one-key objects, such as {"T0101_pi": 3}, so the list is
        // searched for the key. A kind that is not listed counts as 0.
        for (const auto& entry : backpack["tower_piece"])
            if (entry.contains("T0101_pi")) return entry["T0101_pi"].get<long long>();
        return 0;
    }
};

TEST_F(HeroRequests, AnAdvanceSpendsItsPiecesOnceAndIsRefusedWithoutThem) {
    auto changed = rules;
    changed.heroes["T0101"].upgradeTower = "T0102_1";
    changed.heroes["T0101"].upgradeMaterialNumbers = 5;
    // The form after the first advance needs its own row with a further step. The repeated request
    // then fails for want of pieces, 10 asked against 3 left, and not because the hero has reached
    // its last form.
    changed.heroes["T0102_1"] = {"T0102_1", "T0101", 1, "T0101_pi", 10, "T0102_2", 10};
    changed.heroes["T0102_2"] = {"T0102_2", "T0101", 1, "T0101_pi", 10, "0", 15};
    localserver::AccountFixture account;
    account.pieces["T0101_pi"] = 8;
    restartWith(changed, account);
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    const std::string hero = firstHero(client);
    // An empty id is one of the refused values below, so a failed lookup must stop the test here
    // or the first refusals would pass for the wrong reason.
    ASSERT_FALSE(hero.empty());

    // An empty id, one that is no number, and a well-formed one the account does not own. They are
    // sent while 8 pieces are held, so the count checked after the advance also shows that they
    // spent nothing.
    for (const char* bad : {"", "x", "999999"}) {
        auto refused = client.request("advance_character", {{"id", bad}});
        EXPECT_EQ(refused.error, "HintRequestDataError") << bad;
    }
    auto advanced = client.request("advance_character", {{"id", hero}});
    ASSERT_TRUE(advanced.ok()) << advanced.text;
    EXPECT_EQ((*advanced.data)["update_tower"][0]["no"], "T0102_1");
    // The answer carries what is left, not what was spent: 8 held less 5 asked is 3.
    EXPECT_EQ((*advanced.data)["update_backpack"]["tower_piece"], nlohmann::json::parse(R"([{"T0101_pi": 3}])")) << advanced.text;
    // The same request again: the next form asks 10 pieces, 3 are left.
    auto replayed = client.request("advance_character", {{"id", hero}});
    // The hero keeps its server id through the advance and only its form changes, so the same id
    // reaches the new form and is priced by that form's row.
    EXPECT_EQ(replayed.error, "HintAdvanceNeedMaterial");
    EXPECT_EQ(heroRecord(client, hero)["no"], "T0102_1");
    EXPECT_EQ(pieces(client), 3);
}

TEST_F(HeroRequests, TheLastFormHasNoAdvance) {
    auto changed = rules;
    // "0" as the next form marks the end of the line. The account holds 50 pieces, so the refusal
    // cannot come from a shortage.
    changed.heroes["T0101"].upgradeTower = "0";
    localserver::AccountFixture account;
    account.pieces["T0101_pi"] = 50;
    restartWith(changed, account);
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-2").ok());
    const std::string hero = firstHero(client);
    auto refused = client.request("advance_character", {{"id", hero}});
    EXPECT_EQ(refused.error, "HintCharacterFullLevel1");
    EXPECT_EQ(pieces(client), 50);
}

TEST_F(HeroRequests, TheOneKeyRunLevelsOneHeroAsFarAsGoldAndThePlayerAllowAndRefusesWhenNothingChanges) {
    auto changed = rules;
    changed.upgrade.heroLevelCost = {{1, 10}, {2, 20}, {3, 30}};
    // The entries are added up level by level: 35 + 40 = 75 fits in 80, and the next 45 would need
    // 120, so the player stands at level 3.
    changed.upgrade.roleExpRequired = {35, 40, 45, 50};  // 80 experience: level 3
    // With no oils in the rules the run has nothing to feed, which leaves levels as the change
    // under test.
    changed.upgrade.oils.clear();
    localserver::AccountFixture account;
    account.exp = 80;
    account.gold = 100;
    restartWith(changed, account);
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-3").ok());
    const std::string hero = firstHero(client);
    auto done = client.request("auto_one_character", {{"id", hero}});
    ASSERT_TRUE(done.ok()) << done.text;
    ASSERT_EQ((*done.data)["update_tower"].size(), 1u) << "only that hero";
    EXPECT_EQ((*done.data)["update_tower"][0]["lvl"], 3);
    // Levels 1 to 2 and 2 to 3 cost 10 + 20, leaving 70 of 100. The next level would cost 30 and
    // could be paid, so it is the player's level that stops the run here.
    EXPECT_EQ((*done.data)["player"]["gold"], 70);
    auto again = client.request("auto_one_character", {{"id", hero}});
    EXPECT_EQ(again.error, "HintCharacterUpgrade") << "the hero stands at the player's level";
    EXPECT_EQ(heroRecord(client, hero)["lvl"], 3);
    auto stranger = client.request("auto_one_character", {{"id", "999999"}});
    EXPECT_EQ(stranger.error, "HintRequestDataError");
}

// The team screen's save: the team's size of distinct owned heroes, in position order; anything
// else leaves the team as it was.
TEST_F(HeroRequests, ATeamOfDistinctOwnedHeroesIsSavedInItsOrderAndAnyOtherIsRefused) {
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-4").ok());
    auto joined = client.joinServer();
    ASSERT_TRUE(joined.ok()) << joined.text;
    std::vector<long long> ids;
    for (const auto& entry : (*joined.data)["tower"]["select"]) ids.push_back(entry["id"].get<long long>());
    ASSERT_EQ(ids.size(), 5u);
    // The field's value is itself JSON text, an object with the list under "team". The last two
    // bad values below bypass this helper to send a bare array and a "team" that is no list.
    auto team = [](const nlohmann::json& list) { return nlohmann::json{{"team", list}}.dump(); };
    const nlohmann::json twice = {ids[0], ids[0], ids[2], ids[3], ids[4]};
    const nlohmann::json stranger = {ids[0], ids[1], ids[2], ids[3], 999999};
    const nlohmann::json four = {ids[0], ids[1], ids[2], ids[3]};
    for (const auto& bad : {team(twice), team(stranger), team(four), std::string("[1,2]"), std::string("{\"team\": \"x\"}")}) {
        auto refused = client.request("update_tower_team", {{"tower_team", bad}});
        EXPECT_EQ(refused.error, "HintRequestDataError") << bad;
    }
    const auto before = userInfo(client, {"update_tower"});
    // A full reversal moves every hero but the middle one, so an answer that kept the old order
    // would fail.
    const nlohmann::json reordered = {ids[4], ids[3], ids[2], ids[1], ids[0]};
    auto saved = client.request("update_tower_team", {{"tower_team", team(reordered)}});
    ASSERT_TRUE(saved.ok()) << saved.text;
    const auto& list = (*saved.data)["update_tower_team"];
    ASSERT_EQ(list.size(), 5u);
    for (size_t n = 0; n < 5; ++n) {
        // Positions count from 1, while the list index counts from 0.
        EXPECT_EQ(list[n]["pos"], n + 1);
        EXPECT_EQ(list[n]["id"], reordered[n]);
    }
    EXPECT_EQ(userInfo(client, {"update_tower"}), before) << "the heroes themselves are untouched";
}

// The replacement list's swap: the bag's piece of the hero's class and the worn piece's slot comes
// on, the worn one goes to the bag; anything else is refused and nothing moves.
TEST_F(HeroRequests, AWornPieceIsSwappedOnlyForAnUnwornPieceOfTheHerosClassAndSlot) {
    auto changed = rules;
    // Class comes first, then slot. Against the worn weapon at {1, 1}, 2B1S2T1 at {2, 1} differs
    // in class alone and 1B2S2T1 at {1, 2} in slot alone, so each refusal has a single cause.
    changed.equipPlace = {{"1B1S1T1", {1, 1}}, {"1B2S1T1", {1, 2}}, {"1B3S1T1", {1, 3}}, {"1B1S2T1", {1, 1}},
                          {"2B1S2T1", {2, 1}}, {"1B2S2T1", {1, 2}}};
    localserver::AccountFixture account;
    account.equipment = {"1B1S2T1", "2B1S2T1", "1B2S2T1"};
    restartWith(changed, account);
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-5").ok());
    auto joined = client.joinServer();
    ASSERT_TRUE(joined.ok()) << joined.text;
    std::string hero, weapon, otherHero;
    for (const auto& record : (*joined.data)["tower"]["hero"]) {
        if (record["no"] == "T0101") {
            hero = std::to_string(record["id"].get<long long>());
            // A worn piece is a one-key object: the key is the piece's uuid, which requests use,
            // and the value is an array that starts with the equipment id. Entry 0 is the weapon.
            weapon = record["equipment"][0].begin().key();
        } else if (otherHero.empty()) {
            otherHero = std::to_string(record["id"].get<long long>());
        }
    }
    std::map<std::string, std::string> bag;  // equipment id -> uuid
    const auto held = userInfo(client, {"backpack"});
    for (const auto& item : held["backpack"]["equipment"]) bag[item.begin().value()[0]] = item.begin().key();
    // Indexing the map with a missing id would quietly yield an empty uuid, so all three pieces
    // must be present before the cases are built.
    ASSERT_EQ(bag.size(), 3u);
    struct Refused {
        const char* what;
        std::string id, src, dest, error;
    } refusals[] = {
        {"a piece of another class", hero, weapon, bag["2B1S2T1"], "HintRequestDataError"},
        {"a piece of another slot", hero, weapon, bag["1B2S2T1"], "HintRequestDataError"},
        {"a worn piece the hero does not wear", otherHero, weapon, bag["1B1S2T1"], "HintRequestDataError"},
        {"a worn piece as the new one", hero, weapon, weapon, "HintTowerHadEquip"},
        {"a piece not held", hero, weapon, "999999", "HintInsufficientMaterial"},
    };
    // Heroes and bag are captured together, because a half-done swap could show on one side alone.
    const auto before = userInfo(client, {"update_tower", "backpack"});
    for (const auto& r : refusals) {
        auto refused = client.request("replace_equipment", {{"id", r.id}, {"src", r.src}, {"dest", r.dest}});
        EXPECT_EQ(refused.error, r.error) << r.what;
    }
    EXPECT_EQ(userInfo(client, {"update_tower", "backpack"}), before) << "the refusals moved nothing";
    auto swapped = client.request("replace_equipment", {{"id", hero}, {"src", weapon}, {"dest", bag["1B1S2T1"]}});
    ASSERT_TRUE(swapped.ok()) << swapped.text;
    EXPECT_EQ((*swapped.data)["del_fate"], nlohmann::json::array());
    EXPECT_EQ((*swapped.data)["update_tower"][0]["equipment"][0].begin().key(), bag["1B1S2T1"]);
    const auto& added = (*swapped.data)["update_backpack"];
    EXPECT_NE(added.dump().find(weapon), std::string::npos) << "the old weapon is back in the bag: " << added.dump();
    // Replayed, the swap finds the old weapon no longer worn.
    auto replayed = client.request("replace_equipment", {{"id", hero}, {"src", weapon}, {"dest", bag["1B1S2T1"]}});
    // Two things are wrong by now: the source is no longer worn and the new piece already is. The
    // data error, not HintTowerHadEquip, shows that the source is judged first.
    EXPECT_EQ(replayed.error, "HintRequestDataError");
}

// The oil dialog's feed: one oil kind, no more than held, the experience capped where the piece
// meets its hero's level; refusals spend nothing.
TEST_F(HeroRequests, OilsFeedAWornPieceUpToItsHerosLevelAndNeverMoreThanHeld) {
    auto changed = rules;
    changed.upgrade.oils = {{"DJ013", 100}, {"DJ014", 300}, {"DJ015", 500}};
    // Total experience by piece level. A hero of level 1 caps its pieces at 0 and one of level 3
    // at 25, the total listed for piece level 2.
    changed.upgrade.equipTotalExp = {{0, 0}, {1, 10}, {2, 25}, {3, 45}, {4, 70}};
    changed.upgrade.heroLevelCost = {{1, 10}, {2, 20}, {3, 30}};
    changed.upgrade.roleExpRequired = {35, 40, 45, 50};
    localserver::AccountFixture account;
    // 80 experience makes the player level 3, and 100 gold covers the 10 + 20 for the hero's two
    // levels.
    account.exp = 80;
    account.gold = 100;
    account.tools = {{"DJ013", 2}, {"DJ015", 1}};
    restartWith(changed, account);
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-6").ok());
    auto joined = client.joinServer();
    ASSERT_TRUE(joined.ok());
    std::string hero, weapon;
    for (const auto& record : (*joined.data)["tower"]["hero"])
        if (record["no"] == "T0101") {
            hero = std::to_string(record["id"].get<long long>());
            weapon = record["equipment"][0].begin().key();
        }
    // A hero of level 1 lets its pieces grow to nothing: level it to 3 first (cap 25 experience).
    ASSERT_TRUE(client.request("upgrade_character", {{"id", hero}, {"count", "2"}}).ok());
    // Feeds the weapon unless another piece is named. The cost travels as JSON text that maps an
    // oil to a count.
    auto feed = [&](const nlohmann::json& cost, const std::string& item = {}) {
        return client.request("upgrade_equipment", {{"id", item.empty() ? weapon : item}, {"tower_id", hero}, {"cost", cost.dump()}});
    };
    const auto before = userInfo(client, {"update_tower", "backpack"});
    EXPECT_EQ(feed({{"DJ013", 3}}).error, "HintInsufficientTool") << "more oils than held";
    // DJ014 is an oil in the rules with none held, so it counts as a shortage. DJ001 is not in the
    // oil table and is refused as bad data.
    EXPECT_EQ(feed({{"DJ014", 1}}).error, "HintInsufficientTool");
    EXPECT_EQ(feed({{"DJ001", 1}}).error, "HintRequestDataError") << "not an oil";
    EXPECT_EQ(feed({{"DJ013", 1}, {"DJ015", 1}}).error, "HintRequestDataError") << "two kinds at once";
    EXPECT_EQ(feed({{"DJ013", 0}}).error, "HintRequestDataError");
    EXPECT_EQ(feed({{"DJ013", 1}}, "999999").error, "HintRequestDataError") << "a piece the hero does not wear";
    EXPECT_EQ(userInfo(client, {"update_tower", "backpack"}), before) << "the refusals spent nothing";
    auto fed = feed({{"DJ015", 1}});
    ASSERT_TRUE(fed.ok()) << fed.text;
    EXPECT_EQ((*fed.data)["update_tower"][0]["equipment"][0].begin().value()[1], 25) << "500 experience stops at the hero's level";
    // The oil is spent whole although 25 of its 500 experience filled the piece, and a kind that
    // runs out is reported with 0 instead of being left out.
    EXPECT_EQ((*fed.data)["update_backpack"]["property"], nlohmann::json::parse(R"([{"DJ015": 0}])"));
    // Two DJ013 are still held, so the refusal comes from the cap and not from a shortage.
    EXPECT_EQ(feed({{"DJ013", 1}}).error, "HintEquipmentFullGrade") << "at the cap, a feed is refused";
}

// Fates follow what the account holds: the login lists them, and a swap answers the set fate it
// breaks or makes, as the client's own checks would see it.
TEST_F(HeroRequests, ASwapAnswersTheSetFatesItBreaksAndMakes) {
    auto changed = rules;
    // After class and slot come the star and the family. 1B1S1T1_2 names 1B1S1T1 as its family,
    // which lets it stand in for that piece in a set.
    changed.equipPlace = {{"1B1S1T1", {1, 1, 1, "1B1S1T1"}}, {"1B2S1T1", {1, 2, 1, "1B2S1T1"}},
                          {"1B3S1T1", {1, 3, 1, "1B3S1T1"}}, {"1B1S2T1", {1, 1, 2, "1B1S2T1"}},
                          {"1B1S1T1_2", {1, 1, 1, "1B1S1T1"}}};
    // Fate1 and Fate2 ask for heroes owned together. Fate11 asks T0101 to wear the three listed
    // pieces, so swapping one weapon can break or make it.
    changed.fates = {{"Fate1", 1, {"T0101", "T0201"}, {}},
                     {"Fate2", 1, {"T0101", "T0601"}, {}},
                     {"Fate11", 2, {"T0101"}, {"1B1S1T1", "1B2S1T1", "1B3S1T1"}}};
    localserver::AccountFixture account;
    account.equipment = {"1B1S2T1", "1B1S1T1_2"};
    restartWith(changed, account);
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-7").ok());
    auto joined = client.joinServer();
    ASSERT_TRUE(joined.ok()) << joined.text;
    std::string hero, weapon;
    for (const auto& record : (*joined.data)["tower"]["hero"])
        if (record["no"] == "T0101") {
            hero = std::to_string(record["id"].get<long long>());
            weapon = record["equipment"][0].begin().key();
        }
    EXPECT_EQ(userInfo(client, {"fate"})["fate"], nlohmann::json::parse(R"(["Fate1", "Fate11"])"))
        << "no T0601 owned, so Fate2 does not hold";
    // The map is read once, before the swaps. A piece keeps its uuid when it moves between bag and
    // hero, so the entries stay usable for the swap back.
    std::map<std::string, std::string> bag;
    const auto info = userInfo(client, {"backpack"});
    for (const auto& item : info["backpack"]["equipment"]) bag[item.begin().value()[0]] = item.begin().key();
    auto swap = [&](const std::string& src, const std::string& dest) {
        return client.request("replace_equipment", {{"id", hero}, {"src", src}, {"dest", dest}});
    };
    auto broke = swap(weapon, bag["1B1S2T1"]);
    ASSERT_TRUE(broke.ok()) << broke.text;
    EXPECT_EQ((*broke.data)["del_fate"], nlohmann::json::parse(R"(["Fate11"])"));
    // The two lists differ when empty: update_fate is left out, while del_fate is sent as an empty
    // array.
    EXPECT_FALSE(broke.data->contains("update_fate"));
    EXPECT_EQ(userInfo(client, {"fate"})["fate"], nlohmann::json::parse(R"(["Fate1"])"));
    // An upgraded form of the family completes the set again.
    auto made = swap(bag["1B1S2T1"], bag["1B1S1T1_2"]);
    ASSERT_TRUE(made.ok()) << made.text;
    EXPECT_EQ((*made.data)["del_fate"], nlohmann::json::array());
    EXPECT_EQ((*made.data)["update_fate"], nlohmann::json::parse(R"(["Fate11"])"));
}

// The one-key run puts on the bag's better pieces as the hero screen shows them (a higher star, or
// the same star and a higher level), even with no gold for a level; a piece no better stays in the bag.
TEST_F(HeroRequests, TheOneKeyRunPutsOnBetterPiecesOnly) {
    auto changed = rules;
    changed.upgrade.heroLevelCost = {{1, 10}, {2, 20}};
    changed.upgrade.roleExpRequired = {35, 40, 45};
    changed.upgrade.oils.clear();
    changed.upgrade.equipTotalExp = {{0, 0}, {1, 10}, {2, 25}, {3, 45}};
    // 2B2S3T1 has the highest star of all but belongs to class 2, so a run that compared stars
    // without the class would wrongly put it on.
    changed.equipPlace = {{"1B1S1T1", {1, 1, 1, "1B1S1T1"}}, {"1B2S1T1", {1, 2, 1, "1B2S1T1"}},
                          {"1B3S1T1", {1, 3, 1, "1B3S1T1"}}, {"1B1S2T1", {1, 1, 2, "1B1S2T1"}},
                          {"1B1S1T2", {1, 1, 1, "1B1S1T2"}}, {"2B2S3T1", {2, 2, 3, "2B2S3T1"}}};
    changed.fates = {{"Fate11", 2, {"T0101"}, {"1B1S1T1", "1B2S1T1", "1B3S1T1"}}};
    localserver::AccountFixture account;
    // With no gold the run cannot buy a level, so its success below rests on the equipment change
    // alone.
    account.gold = 0;
    account.exp = 80;
    account.equipment = {"1B1S2T1", "1B1S1T2", "1B2S1T1", "2B2S3T1"};
    restartWith(changed, account);
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-8").ok());
    const std::string hero = firstHero(client);
    const auto before = heroRecord(client, hero);
    std::map<std::string, std::string> bag;
    const auto info = userInfo(client, {"backpack"});
    for (const auto& item : info["backpack"]["equipment"]) bag[item.begin().value()[0]] = item.begin().key();
    auto done = client.request("auto_one_character", {{"id", hero}});
    ASSERT_TRUE(done.ok()) << done.text;
    const auto& worn = (*done.data)["update_tower"][0]["equipment"];
    ASSERT_EQ(worn.size(), 3u);
    EXPECT_EQ(worn[0].begin().key(), bag["1B1S2T1"]) << "the star-2 weapon beats the worn star 1 and the other star 1";
    // The whole entry is compared, uuid included, so trading the worn off-hand for its equal in
    // the bag would fail too.
    EXPECT_EQ(worn[1], before["equipment"][1]) << "an off-hand of the same star and level is no better";
    EXPECT_EQ(worn[2], before["equipment"][2]);
    EXPECT_EQ((*done.data)["update_tower"][0]["lvl"], before["lvl"]) << "no gold, no level";
    // The better star wins even though taking off 1B1S1T1 breaks the set, and the answer reports
    // the lost fate.
    EXPECT_EQ((*done.data)["del_fate"], nlohmann::json::parse(R"(["Fate11"])"));
    const std::string bagText = (*done.data)["update_backpack"].dump();
    EXPECT_NE(bagText.find(before["equipment"][0].begin().key()), std::string::npos) << "the old weapon is back in the bag: " << bagText;
    // Nothing better is left and no gold: refused, nothing moves.
    const auto after = userInfo(client, {"update_tower", "backpack"});
    // The hero is still below the player's level 3, so the refusal names gold and not the level
    // limit.
    EXPECT_EQ(client.request("auto_one_character", {{"id", hero}}).error, "HintInsufficientGold");
    EXPECT_EQ(userInfo(client, {"update_tower", "backpack"}), after);
}

} // namespace
