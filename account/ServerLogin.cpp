// The version check, the account login and the game-server login.
#include "account/ServerLogin.hpp"

#include "account/AnswerValue.hpp"
#include "account/LoginScene.hpp"
#include "account/PlayerData.hpp"
#include "core/Config.hpp"
#include "engine/Log.hpp"
#include "host/Host.hpp"

#include <cctype>

namespace Server {
namespace {

// "<channel>-<app version>.<minor version>", the version text both login-server requests send.
std::string versionText()
{
    // Channel "abc", app version "1.2" and minor version 7 give "abc-1.2.7".
    auto& host = Host::get();
    return host.AppChannel() + "-" + host.AppVersion() + "." + std::to_string(Config::MinorVersion);
}

void addChannelNumber(Fields& fields)
{
    // Without a number from the host the field is left out altogether, not sent empty.
    if (auto id = Host::get().AppChannelID())
        fields.emplace_back("channel", *id);
}

// Keeps anything out of the host that would change the meaning of the address built from it.
// "s1.game" passes; "s1.game/x" fails on the slash, and a text with its own port or an IPv6 form
// fails on the colon.
bool isPlainHost(const std::string& host)
{
    if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.')
        return false;
    // The unsigned type matters: passing a negative char to std::isalnum is undefined.
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '.' && c != '-')
            return false;
    return true;
}

engine::Json keyPayload(std::string key) { return engine::Json(std::move(key)); }

// The login server's data is an object; a text holding one is read too.
std::optional<engine::Json> objectOf(const engine::Json& answer, const char* member)
{
    auto it = answer.find(member);
    if (it == answer.end())
        return std::nullopt;
    // Both {"data": {...}} and {"data": "{...}"} give the same object; a list, a number or a text
    // that does not parse gives nothing.
    if (it->is_object())
        return *it;
    if (it->is_string())
        if (auto decoded = engine::parseJson(it->get<std::string>()); decoded && decoded->is_object())
            return decoded;
    return std::nullopt;
}

}  // namespace

void CheckDevice(AnswerHandler handler)
{
    auto& host = Host::get();
    // The field names differ between the two requests: here "plat" is the bare channel and
    // "version" the full text, while Login sends the full text as "plat".
    Fields fields = {{"dev", host.getUUID()}, {"version", versionText()}, {"plat", host.AppChannel()}};
    addChannelNumber(fields);
    doRequestWithConnecting(LoginScene::getScene(), Form::Login, Config::ServerURL + "/check_version",
                            ServerProtocol::buildPlainBody(fields), std::move(handler));
}

std::optional<std::string> gameServerAddress(const engine::Json& serverList, std::string& key)
{
    // Cleared first, so after a success the caller finds an empty key.
    key.clear();
    if (serverList.is_array()) {
        for (const auto& server : serverList) {
            const engine::Json* display = AnswerValue::member(server, "display_info");
            // A server without display_info or without a state counts as closed. With states 0, 1,
            // 1 the second is used and the third is never looked at.
            if (!display || AnswerValue::whole(*display, "state", 0) != 1)
                continue;
            // The first open server decides; a bad address there is a failure, not a reason to
            // pick another.
            const engine::Json* info = AnswerValue::member(server, "server_info");
            // Each missing piece falls back to "" or 0, so the one check below turns them all
            // down. The port has to be a JSON number: the text "8080" becomes 0 and fails.
            const std::string ip = info ? AnswerValue::text(*info, "ip") : std::string();
            const engine::Json* portValue = info ? AnswerValue::member(*info, "port") : nullptr;
            const long long port = portValue && AnswerValue::isNumber(*portValue) ? AnswerValue::whole(*portValue) : 0;
            if (!isPlainHost(ip) || port < 1 || port > 65535) {
                engine::logError("login: the game server's address in the login answer is not a host and port");
                key = "HintLoginError";
                return std::nullopt;
            }
            return "http://" + ip + ":" + std::to_string(port);
        }
    }
    engine::logError("login: the login answer names no open game server");
    key = "HintLoginError";
    return std::nullopt;
}

void Login(int tp, const std::string& dev, const PlatformAccount& account, Callback callback)
{
    PlayerData::updateSendMsgState();
    // The language lets the server propose a new player's name in the language the player reads.
    Fields fields = {{"tp", tp}, {"dev", dev}, {"plat", versionText()}, {"lang", Config::LanguageID}};
    addChannelNumber(fields);
    // A guest is known by the device id alone; the account fields go out only for a platform
    // login.
    if (tp == 1) {
        fields.emplace_back("id", account.id);
        fields.emplace_back("name", account.name);
        // The list travels as one form field, so it is turned into JSON text here and
        // percent-encoded with the rest of the body.
        fields.emplace_back("friend", engine::toJsonText(account.friends));
        if (!account.token.empty())
            fields.emplace_back("token", account.token);
        for (const auto& extra : account.extras)
            fields.push_back(extra);
    }
    doRequestWithConnecting(nullptr, Form::Login, Config::ServerURL + "/login", ServerProtocol::buildPlainBody(fields),
                            [callback](const engine::Json& answer) {
                                const auto envelope = ServerProtocol::envelopeOf(answer);
                                if (envelope.result != 0) {
                                    if (callback)
                                        callback(-1, keyPayload(envelope.error));
                                    return;
                                }
                                auto data = objectOf(answer, "data");
                                // The key tells two failures apart: no data or no login_info keeps
                                // this one, while a missing or unusable server gets
                                // "HintLoginError" from gameServerAddress.
                                std::string key = "HintNetRequestError";
                                std::optional<std::string> url;
                                // Points into `data`, which therefore has to stay unchanged until
                                // the uin and token have been read below.
                                const engine::Json* loginInfo = data ? AnswerValue::member(*data, "login_info") : nullptr;
                                if (data && loginInfo) {
                                    const engine::Json* list = AnswerValue::member(*data, "server_list");
                                    // A missing list is passed as null, which is no array and so
                                    // ends as "no open game server".
                                    url = gameServerAddress(list ? *list : engine::Json(), key);
                                }
                                if (!url) {
                                    if (callback)
                                        callback(-1, keyPayload(key));
                                    return;
                                }
                                // Set only after every check has passed, so a failed login leaves
                                // the earlier values. All three must be in place before
                                // JoinServer, which builds its request from them.
                                GameUrl = *url;
                                Uin = AnswerValue::idText(loginInfo->value("uin", engine::Json()));
                                Token = AnswerValue::text(*loginInfo, "token");
                                Host::get().AnalysisSetUID(Uin);
                                // The callback moves on to the second login, so the caller hears
                                // of success only once the game server has answered too.
                                JoinServer(callback);
                            });
}

void JoinServer(Callback callback)
{
    // The hash covers exactly this encoded text, so the order of the fields and the encoding are
    // part of the signature. For uin 7 and token "a b" it is taken over "uin=7&token=a%20b".
    std::string body = "uin=" + ServerProtocol::percentEncode(Uin) + "&token=" + ServerProtocol::percentEncode(Token);
    body += "&sign=" + Host::get().MD5Hash(body);
    doRequestWithConnecting(nullptr, Form::Login, GameUrl + "/login", std::move(body), [callback](const engine::Json& answer) {
        const auto envelope = ServerProtocol::envelopeOf(answer);
        if (envelope.result != 0) {
            if (callback)
                callback(-1, keyPayload(envelope.error));
            return;
        }
        // Here the bundle has to arrive as a JSON text; unlike in the account login, data sent
        // directly as an object is turned down.
        std::optional<engine::Json> bundle;
        if (envelope.data && envelope.data->is_string())
            bundle = engine::parseJson(envelope.data->get<std::string>());
        if (!bundle || !bundle->is_object()) {
            engine::logError("login: the game server's login answer carries no login bundle");
            if (callback)
                callback(-1, keyPayload("HintNetRequestError"));
            return;
        }
        // Stored before the callback, so the callback can send game requests at once. The failing
        // paths above leave Session as it was.
        Session = AnswerValue::idText(bundle->value("session", engine::Json()));
        if (callback)
            callback(0, *bundle);
    });
}

}  // namespace Server
