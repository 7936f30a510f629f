// The local server under load: N clients play against a server started in-process on loopback with
// the shipped tables, each on kept-alive connections written as the game's HTTP client writes them.
//
// BM_LocalServerLoad, the realistic mix: a client signs in as a new guest (the version check, the
// login, the game-server login), then plays three rounds of its user information, an entry to
// tollgate 1 and its report (a lost battle, which the server takes at any time; a day allows three
// tries), its mail and a page of the world ranking, and tries a purchase; then it signs in anew.
// Counters: requests a second, the median and 99th percentile latency of all requests, the slowest
// login (login server or game server), and the process's processor time per request (server and
// clients together). A refusal the rules give (the purchase a new player cannot pay) is served; a
// failure is a request the server did not answer with its envelope, or refused when it should not.
//
// BM_ArenaReports: N named players start arena battles and report them (each report is fought
// again by the server), while a bystander reads its mail. Counters: reports checked a second, and
// the bystander's 99th percentile latency alone first and then beside the reports.
#include "server/Clock.hpp"
#include "server/Digest.hpp"
#include "server/FormBody.hpp"
#include "server/LocalServer.hpp"
#include "server/RulesFromTables.hpp"
#include "server/Sqlite.hpp"
#include "tests/support/RawConnection.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;
using testsupport::RawConnection;

constexpr auto RunTime = std::chrono::seconds(3);

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Tally {
    std::vector<double> latencies;  // milliseconds
    double slowestLogin = 0;
    int failures = 0;
};

double percentile(std::vector<double> all, double q) {
    if (all.empty()) return 0.0;
    std::sort(all.begin(), all.end());
    return all[std::min(all.size() - 1, static_cast<std::size_t>(q * static_cast<double>(all.size())))];
}

std::shared_ptr<const localserver::GameRules> shippedRules() {
    static std::shared_ptr<const localserver::GameRules> rules = [] {
        std::string error;
        auto loaded = localserver::loadGameRules({}, error);
        return loaded ? std::make_shared<const localserver::GameRules>(std::move(*loaded)) : nullptr;
    }();
    return rules;
}

// A server on a fresh store in a temporary folder, stopped and removed with it.
struct RunningServer {
    std::filesystem::path folder;
    std::unique_ptr<localserver::LocalServer> server;

    RunningServer(const std::string& name, std::shared_ptr<const localserver::GameRules> rules, std::string& error)
        : folder(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(folder);
        localserver::LocalServerOptions options;
        options.dataDir = folder;
        options.rules = std::move(rules);
        server = localserver::LocalServer::create(std::move(options), error);
        if (server && !server->start(error)) server.reset();
    }
    ~RunningServer() {
        if (server) server->stop();
        server.reset();
        std::filesystem::remove_all(folder);
    }
};

class Player {
public:
    Player(int loginPort, Tally& tally)
        : loginPort_(loginPort), login_(std::make_unique<RawConnection>(loginPort)), tally_(tally) {}

    // A new guest account of this device, signed in on the game server; false when that failed.
    bool signIn(const std::string& dev) {
        if (!loginPost("check_version", "dev=" + dev + "&version=desktop-1.0.0.1&plat=desktop")) return false;
        auto account = loginPost("login", "tp=0&dev=" + dev + "&plat=desktop-1.0.0.1", true);
        if (!account) return false;
        const auto& data = (*account)["data"];
        gamePort_ = data["server_list"][0]["server_info"]["port"].get<int>();
        if (!game_) game_ = std::make_unique<RawConnection>(gamePort_);
        std::string body = "uin=" + data["login_info"]["uin"].dump() + "&token=" + data["login_info"]["token"].get<std::string>();
        body += "&sign=" + localserver::md5Hex(body);
        auto joined = timed(game_, gamePort_, "login", body, true);
        if (!joined) return false;
        session_ = nlohmann::json::parse((*joined)["data"].get<std::string>())["session"].get<std::string>();
        return true;
    }

    // A signed game request of `fields` ("&key=value..."), as the game sends it (a request without
    // fields is its session alone); its answer, nothing when it failed. A refusal counts as a
    // failure unless the request `mayBeRefused`.
    std::optional<nlohmann::json> game(const std::string& path, const std::string& fields = "", bool mayBeRefused = false) {
        std::string body = "session_id=" + session_ + fields;
        if (!fields.empty()) body += "&sign=" + localserver::md5Hex(body) + "&ts=" + std::to_string(++counter_);
        auto answer = timed(game_, gamePort_, path, body, false);
        if (answer && !mayBeRefused && answer->value("result", -1) != 0) {
            ++tally_.failures;
            return std::nullopt;
        }
        return answer;
    }

    // The data of an answer, read from its text when it came as one.
    static nlohmann::json dataOf(const nlohmann::json& answer) {
        auto data = answer.value("data", nlohmann::json());
        if (data.is_string()) data = nlohmann::json::parse(data.get<std::string>(), nullptr, false);
        return data.is_object() ? data : nlohmann::json::object();
    }

    // The realistic mix's rounds for one account; false when the server stopped answering.
    bool play(Steady::time_point end) {
        nlohmann::json lost = {{"success", 1}, {"data", {{"tollgate_id", 1}, {"gain_star", {1, 1, 1}}, {"gain_score", 0}}}};
        for (int pair = 0; pair < 3 && Steady::now() < end; ++pair) {
            if (!game("get_user_info", "&info_type=" + localserver::percentEncode(R"({"type":["player","stage","friend"]})")))
                return false;
            auto entered = game("enter_tollgate", "&tollgate_id=1");
            if (!entered) return false;
            // The report echoes the seed of the battle the entry opened.
            lost["data"]["germ"] = dataOf(*entered).value("germ", nlohmann::json());
            std::string report = "&ts=1700000000&game_data=" + localserver::percentEncode(lost.dump());
            if (!game("game_end", report)) return false;
            if (!game("get_mail")) return false;
            if (!game("get_ranklist", "&type=tollgate&mode=world&start=1&ending=10")) return false;
        }
        return static_cast<bool>(game("buy_goods", "&commodity_id=Gold_201", true));
    }

private:
    // As the game's HTTP client does, a kept connection the server has closed meanwhile is opened
    // again and the request sent on the new one.
    std::optional<nlohmann::json> timed(std::unique_ptr<RawConnection>& connection, int port, const std::string& path,
                                        const std::string& body, bool isLogin) {
        auto start = Steady::now();
        auto response = connection->post(path, body);
        if (response.status == 0) {
            connection = std::make_unique<RawConnection>(port);
            response = connection->post(path, body);
        }
        double ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
        tally_.latencies.push_back(ms);
        if (isLogin) tally_.slowestLogin = std::max(tally_.slowestLogin, ms);
        auto answer = nlohmann::json::parse(response.body, nullptr, false);
        if (response.status != 200 || !answer.is_object() || !answer.contains("result") ||
            answer.value("error", std::string()) == "HintSystemError") {
            ++tally_.failures;
            return std::nullopt;
        }
        return answer;
    }
    std::optional<nlohmann::json> loginPost(const std::string& path, const std::string& body, bool isLogin = false) {
        auto answer = timed(login_, loginPort_, path, body, isLogin);
        if (answer && answer->value("result", -1) != 0) {
            ++tally_.failures;
            return std::nullopt;
        }
        return answer;
    }

    int loginPort_;
    int gamePort_ = 0;
    std::unique_ptr<RawConnection> login_;
    std::unique_ptr<RawConnection> game_;
    Tally& tally_;
    std::string session_;
    std::int64_t counter_ = 1'700'000'000;
};

void BM_LocalServerLoad(benchmark::State& state) {
    auto rules = shippedRules();
    if (!rules) {
        state.SkipWithError("the data tables do not load");
        return;
    }
    const int clients = static_cast<int>(state.range(0));
    std::string error;
    RunningServer running("localserver_load_" + std::to_string(clients), rules, error);
    if (!running.server) {
        state.SkipWithError(("local server: " + error).c_str());
        return;
    }
    std::vector<Tally> tallies(static_cast<std::size_t>(clients));
    double seconds = 0;
    double processor = 0;
    for (auto _ : state) {
        double processorBefore = processorSeconds();
        auto start = Steady::now();
        auto end = start + RunTime;
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i)
            threads.emplace_back([&, i] {
                Player player(running.server->loginPort(), tallies[static_cast<std::size_t>(i)]);
                for (int n = 0; Steady::now() < end; ++n)
                    if (!player.signIn("load-" + std::to_string(i) + "-" + std::to_string(n)) || !player.play(end)) break;
            });
        for (auto& thread : threads) thread.join();
        seconds = std::chrono::duration<double>(Steady::now() - start).count();
        processor = processorSeconds() - processorBefore;
    }

    std::vector<double> all;
    double slowestLogin = 0;
    int failures = 0;
    for (const Tally& tally : tallies) {
        all.insert(all.end(), tally.latencies.begin(), tally.latencies.end());
        slowestLogin = std::max(slowestLogin, tally.slowestLogin);
        failures += tally.failures;
    }
    state.counters["requests_per_s"] = static_cast<double>(all.size()) / seconds;
    state.counters["p50_ms"] = percentile(all, 0.5);
    state.counters["p99_ms"] = percentile(all, 0.99);
    state.counters["login_max_ms"] = slowestLogin;
    state.counters["cpu_us_per_request"] = all.empty() ? 0.0 : processor * 1e6 / static_cast<double>(all.size());
    state.counters["failures"] = failures;
}

BENCHMARK(BM_LocalServerLoad)
    ->ArgName("clients")
    ->Arg(1)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// The bystander's mail, read again and again until `end`; false when it was refused.
bool readMail(Player& bystander, Steady::time_point end) {
    while (Steady::now() < end) {
        if (!bystander.game("get_mail")) return false;
    }
    return true;
}

void BM_ArenaReports(benchmark::State& state) {
    auto shipped = shippedRules();
    if (!shipped) {
        state.SkipWithError("the data tables do not load");
        return;
    }
    // The reports are fought again by this build's own server program.
    auto rules = std::make_shared<localserver::GameRules>(*shipped);
    rules->arenaSimulator = GAME_LOCALSERVER_PATH;
    const int reporters = static_cast<int>(state.range(0));
    std::string error;
    RunningServer running("localserver_arena_" + std::to_string(reporters), rules, error);
    if (!running.server) {
        state.SkipWithError(("local server: " + error).c_str());
        return;
    }
    const int loginPort = running.server->loginPort();
    std::vector<Tally> tallies(static_cast<std::size_t>(reporters) + 2);
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < reporters; ++i) {
        players.push_back(std::make_unique<Player>(loginPort, tallies[static_cast<std::size_t>(i)]));
        Player& p = *players.back();
        if (!p.signIn("arena-" + std::to_string(i)) ||
            !p.game("commit_disname_icon", "&dis_name=Arena" + std::to_string(i) + "&icon=3") ||
            !p.game("main_pvp_info", "&gs=0")) {
            state.SkipWithError("an arena player could not be made");
            return;
        }
    }
    // Endless challenges for the run: the day's count is the arena's own row, kept for today.
    {
        const auto clock = localserver::Clock::system();
        auto db = localserver::Database::open((running.folder / "accounts.db").string());
        db->prepare("UPDATE arena SET challenges = 1000000000, day = ?1").bind(1, clock.localDay(clock.now())).run();
    }
    Tally& alone = tallies[static_cast<std::size_t>(reporters)];
    Tally& beside = tallies[static_cast<std::size_t>(reporters) + 1];
    Player quiet(loginPort, alone);
    if (!quiet.signIn("bystander")) {
        state.SkipWithError("the bystander could not sign in");
        return;
    }
    if (!readMail(quiet, Steady::now() + std::chrono::seconds(2))) {
        state.SkipWithError("the bystander's mail was refused");
        return;
    }
    Player bystander(loginPort, beside);
    if (!bystander.signIn("bystander-2")) {
        state.SkipWithError("the bystander could not sign in");
        return;
    }
    beside.latencies.clear();
    std::atomic<std::int64_t> checked{0};
    double seconds = 0;
    for (auto _ : state) {
        auto start = Steady::now();
        auto end = start + RunTime;
        std::vector<std::thread> threads;
        for (auto& player : players)
            threads.emplace_back([&, p = player.get()] {
                while (Steady::now() < end) {
                    auto info = p->game("main_pvp_info", "&gs=0");
                    if (!info) return;
                    const auto data = Player::dataOf(*info);
                    const auto& enemies = data.value("enemy_pvp_user_data_list", nlohmann::json::array());
                    if (enemies.empty()) return;
                    const auto& enemy = enemies[0];
                    // The list names its players' ids as text.
                    const auto uin = enemy.value("uin", nlohmann::json(0));
                    const auto fields = "&gs=0&eid=" + (uin.is_string() ? uin.get<std::string>() : uin.dump()) +
                                        "&erk=" + enemy.value("rank", nlohmann::json(0)).dump() +
                                        "&srk=" + data["self_pvp_user_data"].value("rank", nlohmann::json(0)).dump();
                    auto started = p->game("start_battle", fields, true);
                    // Ranks moved meanwhile: look again.
                    if (!started || started->value("result", -1) != 0) continue;
                    auto reported = p->game("pvp_result", "&gs=0&result=" + localserver::percentEncode(R"({"win":1})"), true);
                    if (!reported) return;
                    // Won or refused, the server fought the battle.
                    ++checked;
                }
            });
        const bool read = readMail(bystander, end);
        for (auto& thread : threads) thread.join();
        if (!read) state.SkipWithError("the bystander's mail was refused beside the reports");
        seconds = std::chrono::duration<double>(Steady::now() - start).count();
    }
    int failures = 0;
    for (const Tally& tally : tallies) failures += tally.failures;
    state.counters["reports_checked_per_s"] = static_cast<double>(checked.load()) / seconds;
    state.counters["bystander_p99_ms_alone"] = percentile(alone.latencies, 0.99);
    state.counters["bystander_p99_ms_beside"] = percentile(beside.latencies, 0.99);
    state.counters["failures"] = failures;
}

BENCHMARK(BM_ArenaReports)->ArgName("reporters")->Arg(50)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
