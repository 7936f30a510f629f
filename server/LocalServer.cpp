// The local server's HTTP side and the request envelope every game request passes through.
#include "server/LocalServer.hpp"

#include "server/Digest.hpp"
#include "server/LoginRequests.hpp"
#include "server/Routes.hpp"
#include "server/Sessions.hpp"

#include <httplib.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <thread>

namespace localserver {

namespace {

constexpr std::size_t ReplayAnswersKept = 16;
// The HTTP side refuses anything longer outright; the envelope check refuses above MaxBodyBytes.
constexpr std::size_t MaxPayloadBytes = 1024 * 1024;

std::string failText(std::string_view key) { return Answer::fail(key).text(); }

// The envelope of a game request: "session_id" first, then the fields, then "sign" (required when
// there are fields) and at most the request counter "ts" after it.
struct Envelope {
    SignedForm form;
    std::string sessionId;
    std::optional<std::string> counter;
};

std::optional<Envelope> readEnvelope(std::string_view body) {
    auto form = splitSigned(body);
    if (!form || form->signedPairs.empty() || form->signedPairs[0].key != "session_id" ||
        form->signedPairs[0].begin != 0)
        return std::nullopt;
    bool hasFields = form->signedPairs.size() > 1;
    if (hasFields && !form->sign) return std::nullopt;
    if (form->sign && !form->signatureMatches()) return std::nullopt;
    if (form->afterSign.size() > 1) return std::nullopt;
    Envelope envelope;
    if (!form->afterSign.empty()) {
        const FormPair& counter = form->afterSign[0];
        if (counter.key != "ts" || !parseWhole(counter.value)) return std::nullopt;
        envelope.counter = counter.value;
    }
    envelope.sessionId = form->signedPairs[0].value;
    envelope.form = std::move(*form);
    return envelope;
}

std::optional<std::string> replayedAnswer(Database& db, std::int64_t uin, const std::string& counter,
                                          const std::string& bodyHash) {
    auto st = db.prepare("SELECT body_hash, answer FROM replay WHERE uin = ?1 AND ts = ?2");
    st.bind(1, uin).bind(2, counter);
    if (st.step() && st.getText(0) == bodyHash) return st.getText(1);
    return std::nullopt;
}

void rememberAnswer(Database& db, std::int64_t uin, const std::string& counter, const std::string& bodyHash,
                    const std::string& answer) {
    db.prepare("INSERT OR REPLACE INTO replay(uin, ts, body_hash, answer) VALUES(?1, ?2, ?3, ?4)")
        .bind(1, uin)
        .bind(2, counter)
        .bind(3, bodyHash)
        .bind(4, answer)
        .run();
    db.prepare("DELETE FROM replay WHERE uin = ?1 AND rowid NOT IN "
               "(SELECT rowid FROM replay WHERE uin = ?1 ORDER BY rowid DESC LIMIT ?2)")
        .bind(1, uin)
        .bind(2, static_cast<std::int64_t>(ReplayAnswersKept))
        .run();
}

} // namespace

struct LocalServer::Impl {
    LocalServerOptions options;
    std::unique_ptr<GameStore> store;
    std::mt19937_64 random;
    ServerContext ctx;
    httplib::Server login;
    httplib::Server game;
    std::thread loginThread;
    std::thread gameThread;
    std::atomic<int> loopsEnded{0};
    int loginPort = 0;

    Impl(LocalServerOptions opts, std::unique_ptr<GameStore> openedStore)
        : options(std::move(opts)),
          store(std::move(openedStore)),
          random(options.seed ? options.seed : std::random_device{}()),
          ctx{*store, *options.rules, options.clock, random, options.version, 0} {}

    Reply gameRequest(std::string_view path, std::string_view body);
    Reply runGame(std::string_view path, const Envelope& envelope, std::string_view body);
};

std::unique_ptr<LocalServer> LocalServer::create(LocalServerOptions options, std::string& error) {
    if (!options.rules) {
        error = "no game rules";
        return nullptr;
    }
    try {
        auto store = GameStore::open(options.dataDir);
        auto impl = std::make_unique<Impl>(std::move(options), std::move(store));
        return std::unique_ptr<LocalServer>(new LocalServer(std::move(impl)));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

LocalServer::LocalServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    auto setUp = [](httplib::Server& server) {
        server.set_payload_max_length(MaxPayloadBytes);
        server.set_keep_alive_timeout(2);
        // Whatever the HTTP side refuses (too large, no such path) still answers an envelope.
        server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            if (res.body.empty()) res.set_content(failText(ErrorKey::InvalidRequest), "application/json");
        });
    };
    setUp(impl_->login);
    setUp(impl_->game);
    // The bodies are read here rather than by the HTTP side, which would cap form bodies at 8 KiB
    // (a battle report can be longer) and parse them a second time.
    auto route = [this](httplib::Server& server, bool game) {
        server.Post(R"(/([A-Za-z0-9_]+))", [this, game](const httplib::Request& req, httplib::Response& res,
                                                        const httplib::ContentReader& read) {
            std::string body;
            bool complete = read([&body](const char* data, std::size_t size) {
                body.append(data, size);
                return body.size() <= MaxBodyBytes;
            });
            Reply reply = !complete || body.size() > MaxBodyBytes ? Reply{200, failText(ErrorKey::InvalidRequest)}
                          : game                                 ? gameRequest(req.matches[1].str(), body)
                                                                 : loginRequest(req.matches[1].str(), body);
            res.status = reply.status;
            res.set_content(reply.body, "application/json");
        });
    };
    route(impl_->login, false);
    route(impl_->game, true);
}

LocalServer::~LocalServer() { stop(); }

bool LocalServer::start(std::string& error) {
    Impl& impl = *impl_;
    auto bind = [](httplib::Server& server, int port) {
        if (port == 0) return server.bind_to_any_port("127.0.0.1");
        return server.bind_to_port("127.0.0.1", port) ? port : -1;
    };
    impl.loginPort = bind(impl.login, impl.options.loginPort);
    if (impl.loginPort <= 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(impl.options.loginPort);
        return false;
    }
    impl.ctx.gamePort = bind(impl.game, impl.options.gamePort);
    if (impl.ctx.gamePort <= 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(impl.options.gamePort);
        impl.login.stop();
        return false;
    }
    impl.loginThread = std::thread([&impl] {
        impl.login.listen_after_bind();
        impl.loopsEnded++;
    });
    impl.gameThread = std::thread([&impl] {
        impl.game.listen_after_bind();
        impl.loopsEnded++;
    });
    // The HTTP side's stop() does nothing until its loop runs, so wait for both loops: a stop()
    // right after start() would otherwise leave them serving for ever.
    while ((!impl.login.is_running() || !impl.game.is_running()) && impl.loopsEnded == 0) std::this_thread::yield();
    return true;
}

void LocalServer::stop() {
    if (!impl_) return;
    impl_->login.stop();
    impl_->game.stop();
    if (impl_->loginThread.joinable()) impl_->loginThread.join();
    if (impl_->gameThread.joinable()) impl_->gameThread.join();
}

int LocalServer::loginPort() const { return impl_->loginPort; }
int LocalServer::gamePort() const { return impl_->ctx.gamePort; }

LocalServer::Reply LocalServer::loginRequest(std::string_view path, std::string_view body) {
    if (body.size() > MaxBodyBytes) return {200, failText(ErrorKey::InvalidRequest)};
    if (path != "check_version" && path != "login") return {404, failText(ErrorKey::InvalidRequest)};
    std::lock_guard<std::mutex> lock(impl_->store->mutex());
    try {
        if (path == "check_version") return {200, handleCheckVersion(impl_->ctx, body)};
        return {200, handleAccountLogin(impl_->ctx, body)};
    } catch (const std::exception& e) {
        std::cerr << "localserver: " << path << " failed: " << e.what() << '\n';
        return {200, failText(ErrorKey::SystemError)};
    }
}

LocalServer::Reply LocalServer::gameRequest(std::string_view path, std::string_view body) {
    return impl_->gameRequest(path, body);
}

LocalServer::Reply LocalServer::Impl::gameRequest(std::string_view path, std::string_view body) {
    if (body.size() > MaxBodyBytes) return {200, failText(ErrorKey::InvalidRequest)};
    if (path == "login") {
        std::lock_guard<std::mutex> lock(store->mutex());
        try {
            return {200, handleGameLogin(ctx, body)};
        } catch (const std::exception& e) {
            std::cerr << "localserver: login failed: " << e.what() << '\n';
            return {200, failText(ErrorKey::SystemError)};
        }
    }
    if (!isGamePath(path)) return {404, failText(ErrorKey::InvalidRequest)};
    auto envelope = readEnvelope(body);
    if (!envelope) return {200, failText(ErrorKey::InvalidRequest)};
    std::lock_guard<std::mutex> lock(store->mutex());
    try {
        return runGame(path, *envelope, body);
    } catch (const std::exception& e) {
        std::cerr << "localserver: " << path << " failed: " << e.what() << '\n';
        return {200, failText(ErrorKey::SystemError)};
    }
}

LocalServer::Reply LocalServer::Impl::runGame(std::string_view path, const Envelope& envelope, std::string_view body) {
    GameHandler handler = findGameHandler(path);
    Database& db = store->db();
    std::int64_t now = ctx.clock.now();
    Transaction tx(db);
    SessionCheck session = checkSession(db, envelope.sessionId, now);
    if (!session.error.empty()) return {200, failText(session.error)};
    if (!handler) {
        tx.commit();
        return {200, failText(ErrorKey::InvalidOperation)};
    }
    // A retry re-sends the identical request with the same counter: it gets the answer the first
    // one got instead of spending energy or taking rewards twice.
    std::string bodyHash = md5Hex(std::string(path) + "\n" + std::string(body));
    if (envelope.counter)
        if (auto stored = replayedAnswer(db, session.uin, *envelope.counter, bodyHash)) return {200, *stored};

    db.exec("SAVEPOINT request");
    GameCall call{ctx, db, session.uin, now, envelope.form};
    Answer answer = handler(call);
    // A refused request changes nothing, whatever the handler wrote before it refused.
    if (!answer.succeeded()) db.exec("ROLLBACK TO request");
    db.exec("RELEASE request");
    std::string text = answer.text();
    if (envelope.counter) rememberAnswer(db, session.uin, *envelope.counter, bodyHash, text);
    tx.commit();
    return {200, text};
}

} // namespace localserver
