// A page of ten of the world's endless ranking, asked of the local server in-process, on a store of
// 100 and of 100,000 named players with an endless score each: what one "get_ranklist" costs as the
// players grow.
#include "server/Digest.hpp"
#include "server/GameStore.hpp"
#include "server/LocalServer.hpp"
#include "server/RulesFromTables.hpp"
#include "server/Sqlite.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// The store's players, made straight in its file before the server opens it.
void fillStore(const std::filesystem::path& folder, std::int64_t players) {
    // Opening the store and dropping it at once leaves the file with the tables the inserts below
    // need, and lets go of it before the direct connection opens.
    localserver::GameStore::open(folder).reset();
    auto db = localserver::Database::open((folder / "accounts.db").string());
    // One transaction holds all the rows; without it SQLite would commit each insert by itself,
    // 300,000 times for 100,000 players.
    localserver::Transaction tx(*db);
    // The score formula gives 1 to 50,000 and repeats after 50,000 players: i = 0 and i = 50,000
    // both score 1. So 100 players all differ, while at 100,000 each score is shared by two.
    for (std::int64_t i = 0; i < players; ++i) {
        db->prepare("INSERT INTO account(login_key, created_at) VALUES(?1, 0)").bind(1, "ranked-" + std::to_string(i)).run();
        // Taken before the next insert, which could change it; this id ties the player and endless
        // rows to the account.
        const std::int64_t uin = db->lastInsertId();
        db->prepare("INSERT INTO player(uin, dis_name, gold, gem, strength, strength_next) VALUES(?1, ?2, 0, 0, 0, 0)")
            .bind(1, uin)
            .bind(2, "Ranked " + std::to_string(i))
            .run();
        // Scores spread with ties, as real ones are.
        db->prepare("INSERT INTO endless(uin, max_score) VALUES(?1, ?2)").bind(1, uin).bind(2, (i * 7919) % 50'000 + 1).run();
    }
    tx.commit();
}

void BM_WorldRankingPage(benchmark::State& state) {
    // Static, because the library calls this function several times; the tables load once, and a
    // failed load stays null for every later call.
    static std::shared_ptr<const localserver::GameRules> rules = [] {
        std::string error;
        auto loaded = localserver::loadGameRules({}, error);
        return loaded ? std::make_shared<const localserver::GameRules>(std::move(*loaded)) : nullptr;
    }();
    if (!rules) {
        state.SkipWithError("the data tables do not load");
        return;
    }
    const std::int64_t players = state.range(0);
    const auto folder = std::filesystem::temp_directory_path() / ("world_ranking_" + std::to_string(players));
    // Clears what an interrupted run may have left, so the store holds just the players asked for.
    std::filesystem::remove_all(folder);
    fillStore(folder, players);
    localserver::LocalServerOptions options;
    options.dataDir = folder;
    options.rules = rules;
    options.seed = 1;
    std::string error;
    auto server = localserver::LocalServer::create(std::move(options), error);
    if (!server) {
        state.SkipWithError(("local server: " + error).c_str());
        return;
    }
    // Logging in takes two steps: this answer gives the uin and token, and the signed game login
    // then trades them for a session.
    auto account = nlohmann::json::parse(server->loginRequest("login", "tp=0&dev=asker&plat=desktop-1.0.0.1").body);
    std::string body = "uin=" + account["data"]["login_info"]["uin"].dump() +
                       "&token=" + account["data"]["login_info"]["token"].get<std::string>();
    body += "&sign=" + localserver::md5Hex(body);
    auto joined = nlohmann::json::parse(server->gameRequest("login", body).body);
    // The data field is itself JSON text inside a string, hence the second parse.
    const std::string session = nlohmann::json::parse(joined["data"].get<std::string>())["session"].get<std::string>();
    std::int64_t counter = 1'700'000'000;
    for (auto _ : state) {
        std::string ask = "session_id=" + session + "&type=endless&mode=world&start=1&ending=10";
        // The sign covers the text up to ending=10; ts is added after it and rises with each
        // request, starting at 1700000001.
        ask += "&sign=" + localserver::md5Hex(ask) + "&ts=" + std::to_string(++counter);
        auto reply = server->gameRequest("get_ranklist", ask);
        // With exceptions off, a malformed reply becomes a discarded value, which fails is_object;
        // a missing result reads as -1 and fails too.
        auto answer = nlohmann::json::parse(reply.body, nullptr, false);
        if (!answer.is_object() || answer.value("result", -1) != 0) {
            state.SkipWithError(("get_ranklist: " + reply.body).c_str());
            // Leaves by break, not return, so the server and folder are still cleaned up.
            break;
        }
        benchmark::DoNotOptimize(reply.body.data());
    }
    // The server goes first, so its database is no longer in use when the folder is deleted.
    server.reset();
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_WorldRankingPage)->ArgName("players")->Arg(100)->Arg(100'000)->Unit(benchmark::kMicrosecond);

} // namespace
