// The local server's game requests, each through its envelope, session and field checks, from a
// logged-in player. An input is a path on the first line, then one "key=value" field a line; the
// fields are encoded and signed as the client sends them, and "@germ" in a value (quotes
// included) stands for the battle seed of the last answer that gave one. A first line beginning
// with "!" names the path after it and sends the rest of the input as the body as given, with
// "@session" standing for the session.
#include "fuzz/FuzzSupport.hpp"
#include "server/Digest.hpp"
#include "server/FormBody.hpp"
#include "server/LocalServer.hpp"
#include "server/RulesFromTables.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>

using namespace localserver;

namespace {

// 10:00 on a fixed day: sessions never run out while the fuzzer runs.
std::int64_t now = 1699920000 + 10 * 3600;
std::unique_ptr<LocalServer> server;
std::string session;
std::int64_t counter = 1000;
std::string germ = "0";

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

nlohmann::json answerOf(const LocalServer::Reply& reply, const char* what)
{
    auto answer = nlohmann::json::parse(reply.body, nullptr, false);
    if (reply.status != 200 || !answer.is_object() || answer.value("result", -1) != 0)
        fuzz::broken(what, reply.body);
    return answer;
}

// Checks an answer as the client will: JSON, a result, and signed data.
void checkAnswer(const LocalServer::Reply& reply, std::string_view path)
{
    auto answer = nlohmann::json::parse(reply.body, nullptr, false);
    FUZZ_CHECK(answer.is_object() && answer.contains("result"), std::string(path) + ": " + reply.body);
    // A bad field is the client's fault and is refused as such; a system error means a handler
    // tripped over what it read.
    FUZZ_CHECK(answer.value("error", std::string()) != "HintSystemError", std::string(path));
    if (answer["result"] == 0 && answer.contains("data")) {
        FUZZ_CHECK(answer["data"].is_string() && answer.contains("sign"), std::string(path));
        const std::string& data = answer["data"].get_ref<const std::string&>();
        FUZZ_CHECK(answer["sign"] == md5Hex(data), std::string(path));
        const auto document = nlohmann::json::parse(data, nullptr, false);
        FUZZ_CHECK(!document.is_discarded(), std::string(path));
        if (document.is_object() && document.contains("germ") && document["germ"].is_number_integer())
            germ = document["germ"].dump();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietLogs();
    std::string message;
    auto rules = loadGameRules({}, message);
    if (!rules)
        fuzz::broken("the data tables do not load", message);
    LocalServerOptions options;
    options.dataDir = fuzz::scratch("server_request");
    options.rules = std::make_shared<const GameRules>(std::move(*rules));
    options.clock = Clock::manual(&now);
    options.seed = 7;
    server = LocalServer::create(std::move(options), message);
    if (!server)
        fuzz::broken("the server does not start", message);

    const auto login = answerOf(server->loginRequest("login", "tp=0&dev=fuzzdevice&plat=desktop-1.0.0.1"), "guest login");
    const std::string uin = login["data"]["login_info"]["uin"].dump();
    const std::string token = login["data"]["login_info"]["token"].get<std::string>();
    std::string body = "uin=" + percentEncode(uin) + "&token=" + percentEncode(token);
    body += "&sign=" + md5Hex(body);
    const auto joined = answerOf(server->gameRequest("login", body), "game login");
    session = nlohmann::json::parse(joined["data"].get<std::string>())["session"].get<std::string>();
    // The store's writer thread ends with the server: before OpenSSL's own clean-up at exit (set
    // up by the logins above), which would leave that thread's OpenSSL state behind.
    std::atexit([] { server.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input = fuzz::bytes(data, size);
    const size_t end = input.find('\n');
    std::string_view path = input.substr(0, end);
    std::string_view rest = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    std::string body;
    if (!path.empty() && path[0] == '!') {
        path.remove_prefix(1);
        body = std::string(rest);
        replaceAll(body, "@session", session);
    } else {
        body = "session_id=" + percentEncode(session);
        bool fields = false;
        while (!rest.empty()) {
            const size_t line = rest.find('\n');
            const std::string_view field = rest.substr(0, line);
            rest = line == std::string_view::npos ? std::string_view() : rest.substr(line + 1);
            const size_t equals = field.find('=');
            std::string value = equals == std::string_view::npos ? std::string() : std::string(field.substr(equals + 1));
            replaceAll(value, "\"@germ\"", germ);
            body += "&" + percentEncode(field.substr(0, equals)) + "=" + percentEncode(value);
            fields = true;
        }
        if (fields) {
            body += "&sign=" + md5Hex(body);
            body += "&ts=" + std::to_string(++counter);
        }
    }
    const auto reply = server->gameRequest(path, body);
    if (reply.status == 200)
        checkAnswer(reply, path);
    return 0;
}
