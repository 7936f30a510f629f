// The hero screen's requests beside the level-up: an advance spends its pieces or changes nothing,
// the one-key run levels one hero and feeds its items, and a refused or replayed request leaves the
// account as it was.
#include "server/Fixture.hpp"
#include "tests/server/ServerFixture.hpp"

using servertest::ServerFixture;
using testsupport::LoopbackClient;

namespace {

class HeroRequests : public ServerFixture {
protected:
    void restartWith(localserver::GameRules changed, const localserver::AccountFixture& account) {
        stopServer();
        rules = std::move(changed);
        fixture = std::make_shared<const localserver::AccountFixture>(account);
        startServer();
    }
    // The first starting hero's server id, after the guest login.
    static std::string firstHero(LoopbackClient& client) {
        auto joined = client.joinServer();
        EXPECT_TRUE(joined.ok()) << joined.text;
        if (!joined.ok()) return {};
        for (const auto& hero : (*joined.data)["tower"]["hero"])
            if (hero["no"] == "T0101") return std::to_string(hero["id"].get<long long>());
        return {};
    }
    nlohmann::json heroRecord(LoopbackClient& client, const std::string& id) {
        const auto info = userInfo(client, {"update_tower"});
        for (const auto& hero : info["update_tower"])
            if (std::to_string(hero["id"].get<long long>()) == id) return hero;
        return nullptr;
    }
    long long pieces(LoopbackClient& client) {
        const auto backpack = userInfo(client, {"backpack"})["backpack"];
        for (const auto& entry : backpack["tower_piece"])
            if (entry.contains("T0101_pi")) return entry["T0101_pi"].get<long long>();
        return 0;
    }
};

TEST_F(HeroRequests, AnAdvanceSpendsItsPiecesOnceAndIsRefusedWithoutThem) {
    auto changed = rules;
    changed.heroes["T0101"].upgradeTower = "T0102_1";
    changed.heroes["T0101"].upgradeMaterialNumbers = 5;
    changed.heroes["T0102_1"] = {"T0102_1", "T0101", 1, "T0101_pi", 10, "T0102_2", 10};
    changed.heroes["T0102_2"] = {"T0102_2", "T0101", 1, "T0101_pi", 10, "0", 15};
    localserver::AccountFixture account;
    account.pieces["T0101_pi"] = 8;
    restartWith(changed, account);
    LoopbackClient client(server->loginPort());
    ASSERT_TRUE(client.guestLogin("device-1").ok());
    const std::string hero = firstHero(client);
    ASSERT_FALSE(hero.empty());

    for (const char* bad : {"", "x", "999999"}) {
        auto refused = client.request("advance_character", {{"id", bad}});
        EXPECT_EQ(refused.error, "HintRequestDataError") << bad;
    }
    auto advanced = client.request("advance_character", {{"id", hero}});
    ASSERT_TRUE(advanced.ok()) << advanced.text;
    EXPECT_EQ((*advanced.data)["update_tower"][0]["no"], "T0102_1");
    EXPECT_EQ((*advanced.data)["update_backpack"]["tower_piece"], nlohmann::json::parse(R"([{"T0101_pi": 3}])")) << advanced.text;
    // The same request again: the next form asks 10 pieces, 3 are left.
    auto replayed = client.request("advance_character", {{"id", hero}});
    EXPECT_EQ(replayed.error, "HintAdvanceNeedMaterial");
    EXPECT_EQ(heroRecord(client, hero)["no"], "T0102_1");
    EXPECT_EQ(pieces(client), 3);
}

TEST_F(HeroRequests, TheLastFormHasNoAdvance) {
    auto changed = rules;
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
    changed.upgrade.roleExpRequired = {35, 40, 45, 50};  // 80 experience: level 3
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
    auto team = [](const nlohmann::json& list) { return nlohmann::json{{"team", list}}.dump(); };
    const nlohmann::json twice = {ids[0], ids[0], ids[2], ids[3], ids[4]};
    const nlohmann::json stranger = {ids[0], ids[1], ids[2], ids[3], 999999};
    const nlohmann::json four = {ids[0], ids[1], ids[2], ids[3]};
    for (const auto& bad : {team(twice), team(stranger), team(four), std::string("[1,2]"), std::string("{\"team\": \"x\"}")}) {
        auto refused = client.request("update_tower_team", {{"tower_team", bad}});
        EXPECT_EQ(refused.error, "HintRequestDataError") << bad;
    }
    const auto before = userInfo(client, {"update_tower"});
    const nlohmann::json reordered = {ids[4], ids[3], ids[2], ids[1], ids[0]};
    auto saved = client.request("update_tower_team", {{"tower_team", team(reordered)}});
    ASSERT_TRUE(saved.ok()) << saved.text;
    const auto& list = (*saved.data)["update_tower_team"];
    ASSERT_EQ(list.size(), 5u);
    for (size_t n = 0; n < 5; ++n) {
        EXPECT_EQ(list[n]["pos"], n + 1);
        EXPECT_EQ(list[n]["id"], reordered[n]);
    }
    EXPECT_EQ(userInfo(client, {"update_tower"}), before) << "the heroes themselves are untouched";
}

} // namespace
