// The local server under load: N clients play against a server started in-process on loopback with
// the shipped tables, each on kept-alive connections written as the game's HTTP client writes them.
// A client's round: the version check, a guest login of a new device, the game-server login, then
// three signed enter_tollgate and game_end pairs of tollgate 1 (a lost battle, which the server takes
// at any time; a day allows three tries). Counters: requests a second, the median and 99th
// percentile latency of all requests, the slowest login (login server or game server), and the
// process's processor time per request (server and clients together).
#include "server/Digest.hpp"
#include "server/FormBody.hpp"
#include "server/LocalServer.hpp"
#include "server/RulesFromTables.hpp"
#include "tests/support/RawConnection.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <optional>
#include <atomic>
#include <filesystem>
#include <memory>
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

class Player {
public:
    Player(int loginPort, std::string device, Tally& tally)
        : loginPort_(loginPort), login_(std::make_unique<RawConnection>(loginPort)), device_(std::move(device)),
          tally_(tally) {}

    // One round; false when the server stopped answering.
    bool round(int n, Steady::time_point end) {
        std::string dev = device_ + "-" + std::to_string(n);
        if (!loginPost("check_version", "dev=" + dev + "&version=desktop-1.0.0.1&plat=desktop", false)) return false;
        auto account = loginPost("login", "tp=0&dev=" + dev + "&plat=desktop-1.0.0.1", true);
        if (!account) return false;
        const auto& data = (*account)["data"];
        gamePort_ = data["server_list"][0]["server_info"]["port"].get<int>();
        if (!game_) game_ = std::make_unique<RawConnection>(gamePort_);
        std::string body = "uin=" + data["login_info"]["uin"].dump() + "&token=" + data["login_info"]["token"].get<std::string>();
        body += "&sign=" + localserver::md5Hex(body);
        auto joined = gamePost("login", body, true);
        if (!joined) return false;
        session_ = nlohmann::json::parse((*joined)["data"].get<std::string>())["session"].get<std::string>();
        nlohmann::json lost = {{"success", 1}, {"data", {{"tollgate_id", 1}, {"gain_star", {1, 1, 1}}, {"gain_score", 0}}}};
        for (int pair = 0; pair < 3 && Steady::now() < end; ++pair) {
            auto entered = gamePost("enter_tollgate", signedBody("&tollgate_id=1"), false);
            if (!entered) return false;
            // The report echoes the seed of the battle the entry opened.
            auto data = (*entered)["data"];
            if (data.is_string()) data = nlohmann::json::parse(data.get<std::string>(), nullptr, false);
            lost["data"]["germ"] = data.is_object() ? data.value("germ", nlohmann::json()) : nlohmann::json();
            std::string report = "&ts=1700000000&game_data=" + localserver::percentEncode(lost.dump());
            if (!gamePost("game_end", signedBody(report), false)) return false;
        }
        return true;
    }

private:
    std::string signedBody(const std::string& fields) {
        std::string body = "session_id=" + session_ + fields;
        return body + "&sign=" + localserver::md5Hex(body) + "&ts=" + std::to_string(++counter_);
    }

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
        if (response.status != 200 || !answer.is_object() || answer.value("result", -1) != 0) {
            ++tally_.failures;
            return std::nullopt;
        }
        return answer;
    }
    std::optional<nlohmann::json> loginPost(const std::string& path, const std::string& body, bool isLogin) {
        return timed(login_, loginPort_, path, body, isLogin);
    }
    std::optional<nlohmann::json> gamePost(const std::string& path, const std::string& body, bool isLogin) {
        return timed(game_, gamePort_, path, body, isLogin);
    }

    int loginPort_;
    int gamePort_ = 0;
    std::unique_ptr<RawConnection> login_;
    std::unique_ptr<RawConnection> game_;
    std::string device_;
    Tally& tally_;
    std::string session_;
    std::int64_t counter_ = 1'700'000'000;
};

void BM_LocalServerLoad(benchmark::State& state) {
    static std::shared_ptr<const localserver::GameRules> rules = [] {
        std::string error;
        auto loaded = localserver::loadGameRules({}, error);
        return loaded ? std::make_shared<const localserver::GameRules>(std::move(*loaded)) : nullptr;
    }();
    if (!rules) {
        state.SkipWithError("the data tables do not load");
        return;
    }
    const int clients = static_cast<int>(state.range(0));
    const auto folder = std::filesystem::temp_directory_path() / ("localserver_load_" + std::to_string(clients));
    std::filesystem::remove_all(folder);
    localserver::LocalServerOptions options;
    options.dataDir = folder;
    options.rules = rules;
    std::string error;
    auto server = localserver::LocalServer::create(std::move(options), error);
    if (!server || !server->start(error)) {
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
                Player player(server->loginPort(), "load-" + std::to_string(i), tallies[static_cast<std::size_t>(i)]);
                for (int n = 0; Steady::now() < end; ++n)
                    if (!player.round(n, end)) break;
            });
        for (auto& thread : threads) thread.join();
        seconds = std::chrono::duration<double>(Steady::now() - start).count();
        processor = processorSeconds() - processorBefore;
    }
    server->stop();
    server.reset();
    std::filesystem::remove_all(folder);

    std::vector<double> all;
    double slowestLogin = 0;
    int failures = 0;
    for (const Tally& tally : tallies) {
        all.insert(all.end(), tally.latencies.begin(), tally.latencies.end());
        slowestLogin = std::max(slowestLogin, tally.slowestLogin);
        failures += tally.failures;
    }
    std::sort(all.begin(), all.end());
    auto at = [&](double q) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<std::size_t>(q * all.size()))]; };
    state.counters["requests_per_s"] = static_cast<double>(all.size()) / seconds;
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["login_max_ms"] = slowestLogin;
    state.counters["cpu_us_per_request"] = all.empty() ? 0.0 : processor * 1e6 / static_cast<double>(all.size());
    state.counters["failures"] = failures;
}

BENCHMARK(BM_LocalServerLoad)->ArgName("clients")->Arg(1)->Arg(16)->Arg(200)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
