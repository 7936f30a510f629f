// The tests' client of the local server.
#include "tests/support/LoopbackClient.hpp"

#include "engine/Md5.hpp"

#include <httplib.h>

#include <csignal>

namespace testsupport {

std::string formEncode(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so a byte above 0x7F still gives a digit index of 0 to 15: the two UTF-8 bytes of
    // "é", C3 and A9, come out as "%C3%A9".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0f]);
        }
    }
    return out;
}

std::string formBody(const Fields& fields) {
    std::string body;
    for (const auto& [key, value] : fields) {
        // Once a pair is written the body holds at least its "=", so even an empty key and value
        // are followed by a separator.
        if (!body.empty()) body += '&';
        body += formEncode(key) + "=" + formEncode(value);
    }
    return body;
}

LoopbackClient::LoopbackClient(int loginPort, std::int64_t counterStart) : loginPort_(loginPort), counter_(counterStart) {
    // The HTTP library writes without MSG_NOSIGNAL: a server that closes on a sender still writing
    // must fail that request, not end the test program.
    static const bool pipeIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)pipeIgnored;
}

ServerReply LoopbackClient::post(int port, const std::string& path, const std::string& body) {
    ServerReply reply;
    // A new client for each post, so no connection or header carries over from one request to the
    // next.
    httplib::Client client("127.0.0.1", port);
    // Generous bounds: a crowd of clients queues for the server's few workers.
    client.set_connection_timeout(30);
    client.set_read_timeout(60);
    auto res = client.Post(("/" + path).c_str(), body, "application/x-www-form-urlencoded");
    // With no answer the defaults stay: httpStatus 0 and result -1, so ok() is false.
    if (!res) return reply;
    reply.httpStatus = res->status;
    reply.text = res->body;
    // Parsing does not throw here; bad text gives a discarded value, which the next check turns
    // into a null envelope while the status and raw text stay readable.
    reply.envelope = nlohmann::json::parse(res->body, nullptr, false);
    if (reply.envelope.is_discarded() || !reply.envelope.is_object()) {
        reply.envelope = nullptr;
        return reply;
    }
    reply.result = reply.envelope.value("result", -1);
    reply.error = reply.envelope.value("error", std::string());
    reply.signatureOk = true;
    if (reply.envelope.contains("data")) {
        const auto& data = reply.envelope["data"];
        if (data.is_string()) {
            const std::string& text = data.get_ref<const std::string&>();
            // The digest is taken over the string exactly as sent, before it is parsed, since
            // writing the JSON out again could change its bytes. A missing sign reads as empty and
            // never matches.
            reply.signatureOk = reply.envelope.value("sign", std::string()) == engine::md5Hex(text);
            auto decoded = nlohmann::json::parse(text, nullptr, false);
            // Text that is not JSON leaves data empty without touching signatureOk, so ok() alone
            // does not promise data.
            if (!decoded.is_discarded()) reply.data = std::move(decoded);
        } else {
            reply.data = data;  // the login server's data is an object
        }
    }
    return reply;
}

// gamePort is 0 until guestLogin finds a server, so the order is guestLogin, joinServer, then
// request.
ServerReply LoopbackClient::postGame(const std::string& path, const std::string& body) {
    return post(gamePort, path, body);
}

ServerReply LoopbackClient::postLogin(const std::string& path, const std::string& body) {
    return post(loginPort_, path, body);
}

ServerReply LoopbackClient::checkVersion(const std::string& dev, const std::string& version) {
    return postLogin("check_version", formBody({{"dev", dev}, {"version", version}, {"plat", "desktop"}}));
}

ServerReply LoopbackClient::guestLogin(const std::string& dev, const std::string& language) {
    Fields fields = {{"tp", "0"}, {"dev", dev}, {"plat", "desktop-1.0.0.1"}};
    if (!language.empty()) fields.emplace_back("lang", language);
    ServerReply reply = postLogin("login", formBody(fields));
    if (reply.ok() && reply.data) {
        const auto& data = *reply.data;
        // The first server whose state is 1 wins; if there is none, gamePort keeps its earlier
        // value.
        for (const auto& server : data["server_list"])
            if (server["display_info"]["state"] == 1) {
                gamePort = server["server_info"]["port"].get<int>();
                break;
            }
        uin = data["login_info"]["uin"].dump();
        token = data["login_info"]["token"].get<std::string>();
    }
    return reply;
}

ServerReply LoopbackClient::joinServer() {
    std::string body = "uin=" + formEncode(uin) + "&token=" + formEncode(token);
    // The digest covers "uin=...&token=..." as it stands before the sign is appended.
    body += "&sign=" + engine::md5Hex(body);
    ServerReply reply = postGame("login", body);
    if (reply.ok() && reply.data) session = (*reply.data)["session"].get<std::string>();
    return reply;
}

// With session "s", the field a=1 and the counter at 1000, this gives
// "session_id=s&a=1&sign=<md5>&ts=1001", the MD5 being that of "session_id=s&a=1". Without fields
// there is neither sign nor ts, and the counter stays put.
std::string LoopbackClient::gameBody(const Fields& fields, bool withCounter) {
    std::string body = "session_id=" + formEncode(session);
    for (const auto& [key, value] : fields) body += "&" + formEncode(key) + "=" + formEncode(value);
    if (!fields.empty()) {
        body += "&sign=" + engine::md5Hex(body);
        // Added after signing, so the counter is outside the digest; raising it first makes
        // lastCounter() the value just sent.
        if (withCounter) body += "&ts=" + std::to_string(++counter_);
    }
    return body;
}

ServerReply LoopbackClient::request(const std::string& path, const Fields& fields, bool withCounter) {
    return postGame(path, gameBody(fields, withCounter));
}

} // namespace testsupport
