// The local server's HTTP side and the request envelope every game request passes through.
#include "server/LocalServer.hpp"

#include "server/ArenaSimulator.hpp"
#include "server/Digest.hpp"
#include "server/FriendRanking.hpp"
#include "server/LoginRequests.hpp"
#include "server/PayOrders.hpp"
#include "server/RewardRequests.hpp"
#include "server/Routes.hpp"
#include "server/Sessions.hpp"
#include "server/Social.hpp"

#include <algorithm>
#include <iostream>
#include <functional>
#include <optional>
#include <thread>

namespace localserver {

namespace {


std::string failText(std::string_view key) { return Answer::fail(key).text(); }

// The envelope of a game request: "session_id" first, then the fields, then "sign" (required when
// there are fields) and at most the request counter "ts" after it.
struct Envelope {
    SignedForm form;
    std::optional<std::string> counter;

    // Read where it lies: a copy of a padded one would be one more copy of the body.
    [[nodiscard]] const std::string& sessionId() const { return form.signedPairs[0].value; }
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
    envelope.form = std::move(*form);
    return envelope;
}

// What tells a retry from another request of the same counter: the digest of its path and body,
// taken from the body where it lies (a copy would be one more than the memory budget holds room for).
std::string retryKey(std::string_view path, std::string_view body) { return md5Hex({path, "\n", body}); }

// The answers kept for retries: the last of the live session's requests, by counter. A client
// retries only a request whose answer it missed, and it has only a few in flight at once.
constexpr std::int64_t ReplayAnswersKept = 64;

struct Replayed {
    std::optional<std::string> answer;
    bool tooOld = false;  // older than every kept answer: a retry too late to tell from a new request
};

Replayed replayedAnswer(Database& db, std::int64_t uin, const std::string& counter, const std::string& bodyHash) {
    Replayed replayed;
    {
        auto st = db.prepare("SELECT body_hash, answer FROM replay WHERE uin = ?1 AND ts = ?2");
        st.bind(1, uin).bind(2, counter);
        if (st.step()) {
            if (st.getText(0) == bodyHash) replayed.answer = st.getText(1);
            return replayed;
        }
    }
    auto st = db.prepare("SELECT COUNT(*), MIN(CAST(ts AS INTEGER)) FROM replay WHERE uin = ?1");
    st.bind(1, uin);
    replayed.tooOld = st.step() && st.getInt(0) >= ReplayAnswersKept && *parseWhole(counter) < st.getInt(1);
    return replayed;
}

void rememberAnswer(Database& db, std::int64_t uin, const std::string& counter, const std::string& bodyHash,
                    const std::string& answer, std::int64_t now) {
    db.prepare("INSERT OR REPLACE INTO replay(uin, ts, body_hash, answer, created_at) VALUES(?1, ?2, ?3, ?4, ?5)")
        .bind(1, uin)
        .bind(2, counter)
        .bind(3, bodyHash)
        .bind(4, answer)
        .bind(5, now)
        .run();
    db.prepare("DELETE FROM replay WHERE uin = ?1 AND ts NOT IN "
               "(SELECT ts FROM replay WHERE uin = ?1 ORDER BY CAST(ts AS INTEGER) DESC LIMIT ?2)")
        .bind(1, uin)
        .bind(2, ReplayAnswersKept)
        .run();
}

} // namespace

struct LocalServer::Impl {
    LocalServerOptions options;
    std::unique_ptr<GameStore> store;
    std::mt19937_64 random;
    ServerContext ctx;
    std::unique_ptr<HttpServer> login;
    std::unique_ptr<HttpServer> game;
    std::unique_ptr<ArenaCheckers> checkers;

    Impl(LocalServerOptions opts, std::unique_ptr<GameStore> openedStore)
        : options(std::move(opts)),
          store(std::move(openedStore)),
          random(options.seed ? options.seed : std::random_device{}()),
          ctx{*store, *options.rules, options.clock, random, options.version, 0, options.fixture.get(),
              options.platformKey} {
        // As many kept simulators as the machine runs threads at once: a fight keeps one busy.
        if (!options.rules->arenaSimulator.empty()) {
            checkers = std::make_unique<ArenaCheckers>(options.rules->arenaSimulator, options.rules->arenaTables,
                                                       std::max(2u, std::thread::hardware_concurrency()));
            ctx.checkers = checkers.get();
        }
    }

    Reply gameRequest(std::string_view path, std::string_view body);
    // One transaction of a request on the store's writer: the session, the retry cache, `handler`.
    // With `keep` false a refusal is answered, any other answer kept back (nothing: go on), and
    // nothing remembered. Answered once the change is committed.
    std::optional<Reply> runGame(std::string_view path, const Envelope& envelope, std::string_view body,
                                 const std::function<Answer(GameCall&)>& handler, bool keep = true);
    // runGame's transaction, on the store's writer.
    std::optional<Reply> writeGame(Database& db, std::string_view path, const Envelope& envelope,
                                   std::string_view body, const std::function<Answer(GameCall&)>& handler,
                                   bool keep);
    Reply runChecked(std::string_view path, const Envelope& envelope, std::string_view body,
                     const CheckedHandler& handler);
    // A reading request through a reading connection, off the writer; nothing when it turned out
    // to need a write (a session to touch, an ended one to drop), which the writing way then does.
    std::optional<Reply> readGame(std::string_view path, const Envelope& envelope, std::string_view body,
                                  GameHandler handler);
};

std::unique_ptr<LocalServer> LocalServer::create(LocalServerOptions options, std::string& error) {
    if (!options.rules) {
        error = "no game rules";
        return nullptr;
    }
    try {
        auto store = GameStore::open(options.dataDir);
        {
            Transaction tx(store->db());
            seedComputerPlayers(store->db(), *options.rules, options.clock.now());
            seedGiftCodes(store->db());
            tx.commit();
        }
        if (options.fixture) {
            Transaction tx(store->db());
            seedRivals(store->db(), *options.rules, options.clock, options.clock.now(), *options.fixture);
            tx.commit();
        }
        // The world rankings are kept as scores change; a store of an older server, or one whose
        // seeded players just came, has them worked out afresh once.
        {
            Transaction tx(store->db());
            bool built = false;
            {
                auto st = store->db().prepare("SELECT 1 FROM meta WHERE key = 'standings'");
                built = st.step();
            }
            if (options.fixture || !built) {
                rebuildStandings(store->db(), *options.rules);
                store->db().prepare("INSERT OR REPLACE INTO meta(key, value) VALUES('standings', '1')").run();
            }
            tx.commit();
        }
        auto impl = std::make_unique<Impl>(std::move(options), std::move(store));
        return std::unique_ptr<LocalServer>(new LocalServer(std::move(impl)));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

LocalServer::LocalServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    // Whatever the HTTP side refuses (too large, no such path, too slow) still answers an envelope.
    auto errorBody = [](int) { return failText(ErrorKey::InvalidRequest); };
    HttpLimits limits = impl_->options.http;
    // A body the requests would refuse is not read at all.
    limits.head.maxBodyBytes = std::min(limits.head.maxBodyBytes, MaxBodyBytes);
    impl_->login = std::make_unique<HttpServer>(
        [this](std::string_view path, std::string_view body) {
            Reply reply = loginRequest(path, body);
            return HttpReply{reply.status, std::move(reply.body)};
        },
        errorBody, limits);
    impl_->game = std::make_unique<HttpServer>(
        [this](std::string_view path, std::string_view body) {
            Reply reply = gameRequest(path, body);
            return HttpReply{reply.status, std::move(reply.body)};
        },
        errorBody, limits);
    impl_->game->setGetHandler([this](std::string_view name) -> std::optional<HttpReply> {
        auto file = noticePictureFile(name);
        if (!file || !impl_->options.pictures) return std::nullopt;
        auto bytes = impl_->options.pictures(*file);
        if (!bytes || bytes->size() > MaxNoticePictureBytes) return std::nullopt;
        return HttpReply{200, std::move(*bytes), "image/png"};
    });
}

LocalServer::~LocalServer() { stop(); }

bool LocalServer::start(std::string& error) {
    Impl& impl = *impl_;
    if (!impl.login->bind(impl.options.loginPort, error)) return false;
    if (!impl.game->bind(impl.options.gamePort, error)) {
        impl.login->stop();
        return false;
    }
    impl.ctx.gamePort = impl.game->port();
    impl.login->start();
    impl.game->start();
    return true;
}

void LocalServer::stop() {
    if (!impl_) return;
    impl_->login->stop();
    impl_->game->stop();
}

HttpCounts LocalServer::httpCounts() {
    HttpCounts login = impl_->login->counts();
    HttpCounts game = impl_->game->counts();
    return {login.open + game.open, login.bufferedBytes + game.bufferedBytes,
            login.peakBufferedBytes + game.peakBufferedBytes, login.evicted + game.evicted};
}

int LocalServer::loginPort() const { return impl_->login->port(); }
int LocalServer::gamePort() const { return impl_->ctx.gamePort; }

LocalServer::Reply LocalServer::loginRequest(std::string_view path, std::string_view body) {
    if (body.size() > MaxBodyBytes) return {200, failText(ErrorKey::InvalidRequest)};
    if (path != "check_version" && path != "login") return {404, failText(ErrorKey::InvalidRequest)};
    try {
        // The version check reads only the settings, so it waits for no one.
        if (path == "check_version") return {200, handleCheckVersion(impl_->ctx, body)};
        return {200, impl_->store->writer().run([&](Database&) { return handleAccountLogin(impl_->ctx, body); })};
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
        try {
            return {200, store->writer().run([&](Database&) { return handleGameLogin(ctx, body); })};
        } catch (const std::exception& e) {
            std::cerr << "localserver: login failed: " << e.what() << '\n';
            return {200, failText(ErrorKey::SystemError)};
        }
    }
    // The test store's payment notice: signed with the platform key, not a player's request.
    if (path == "pay_notify") {
        try {
            return {200, store->writer().run([&](Database& db) {
                        Transaction tx(db);
                        Answer answer = payNotice(ctx, db, ctx.clock.now(), body);
                        if (answer.succeeded()) tx.commit();
                        return answer.text();
                    })};
        } catch (const std::exception& e) {
            std::cerr << "localserver: pay_notify failed: " << e.what() << '\n';
            return {200, failText(ErrorKey::SystemError)};
        }
    }
    if (!isGamePath(path)) return {404, failText(ErrorKey::InvalidRequest)};
    auto envelope = readEnvelope(body);
    if (!envelope) return {200, failText(ErrorKey::InvalidRequest)};
    try {
        if (const CheckedHandler* checked = findCheckedHandler(path)) return runChecked(path, *envelope, body, *checked);
        GameHandler handler = findGameHandler(path);
        if (handler && isReadingPath(path))
            if (auto read = readGame(path, *envelope, body, handler)) return *read;
        return *runGame(path, *envelope, body, handler ? std::function<Answer(GameCall&)>(handler) : nullptr);
    } catch (const std::exception& e) {
        std::cerr << "localserver: " << path << " failed: " << e.what() << '\n';
        return {200, failText(ErrorKey::SystemError)};
    }
}

LocalServer::Reply LocalServer::Impl::runChecked(std::string_view path, const Envelope& envelope, std::string_view body,
                                                 const CheckedHandler& handler) {
    // The report is read, and the battle to fight taken, by one write; the fight itself, which
    // takes far longer than any request, holds nothing; its outcome is taken by another write.
    nlohmann::json battle;
    if (auto early = runGame(path, envelope, body, [&](GameCall& call) {
            Fight fight = handler.fight(call);
            if (fight.answer) return std::move(*fight.answer);
            battle = std::move(fight.battle);
            return Answer::ok();
        }, false))
        return *early;
    const Verdict verdict = fightBattle(ctx, battle);
    return *runGame(path, envelope, body, [&](GameCall& call) { return handler.settle(call, battle, verdict); });
}

std::optional<LocalServer::Reply> LocalServer::Impl::readGame(std::string_view path, const Envelope& envelope,
                                                              std::string_view body, GameHandler handler) {
    try {
        auto reader = store->reader();
        Database& db = reader.db();
        const std::int64_t now = ctx.clock.now();
        Transaction tx(db, Transaction::Kind::Reading);
        SessionCheck session = checkSession(db, envelope.sessionId(), now);
        if (!session.error.empty()) return Reply{200, failText(session.error)};
        // A retry of a reading request may be read again; one of a request that wrote gets its kept answer.
        if (envelope.counter) {
            Replayed replayed = replayedAnswer(db, session.uin, *envelope.counter, retryKey(path, body));
            if (replayed.answer) return Reply{200, *replayed.answer};
            if (replayed.tooOld) return Reply{200, failText(ErrorKey::InvalidRequest)};
        }
        // The shared random source is the writers'; a reading request draws nothing from it.
        thread_local std::mt19937_64 ownRandom{std::random_device{}()};
        ServerContext reading{ctx.store, ctx.rules,    ctx.clock,       ownRandom, ctx.version,
                              ctx.gamePort, ctx.fixture, ctx.platformKey, ctx.checkers};
        GameCall call{reading, db, session.uin, now, envelope.form};
        Answer answer = handler(call);
        tx.commit();
        return Reply{200, answer.text()};
    } catch (const ReadOnlyAttempt&) {
        return std::nullopt;
    }
}

std::optional<LocalServer::Reply> LocalServer::Impl::runGame(std::string_view path, const Envelope& envelope,
                                                             std::string_view body,
                                                             const std::function<Answer(GameCall&)>& handler, bool keep) {
    return store->writer().run([&](Database& db) { return writeGame(db, path, envelope, body, handler, keep); });
}

std::optional<LocalServer::Reply> LocalServer::Impl::writeGame(Database& db, std::string_view path,
                                                               const Envelope& envelope, std::string_view body,
                                                               const std::function<Answer(GameCall&)>& handler,
                                                               bool keep) {
    std::int64_t now = ctx.clock.now();
    Transaction tx(db);
    SessionCheck session = checkSession(db, envelope.sessionId(), now);
    if (!session.error.empty()) {
        // What the check dropped of an ended session stays dropped.
        tx.commit();
        return Reply{200, failText(session.error)};
    }
    if (!handler) {
        tx.commit();
        return Reply{200, failText(ErrorKey::InvalidOperation)};
    }
    // A retry re-sends the identical request with the same counter: it gets the answer the first
    // one got instead of spending energy or taking rewards twice.
    const std::string bodyHash = retryKey(path, body);
    if (envelope.counter) {
        Replayed replayed = replayedAnswer(db, session.uin, *envelope.counter, bodyHash);
        if (replayed.answer) return Reply{200, *replayed.answer};
        if (replayed.tooOld) return Reply{200, failText(ErrorKey::InvalidRequest)};
    }

    db.prepare("SAVEPOINT request").run();
    GameCall call{ctx, db, session.uin, now, envelope.form};
    const std::int64_t changesBefore = db.totalChanges();
    Answer answer = handler(call);
    if (!keep && answer.succeeded()) {
        db.prepare("RELEASE request").run();
        tx.commit();
        return std::nullopt;
    }
    // A refused request changes nothing, whatever the handler wrote before it refused.
    if (!answer.succeeded()) {
        db.prepare("ROLLBACK TO request").run();
        if (call.onRefused) call.onRefused();
    } else {
        // Whatever the request changed, the player's place in the world rankings follows it.
        if (db.totalChanges() != changesBefore) refreshStanding(db, ctx.rules, session.uin);
        if (answer.data) addCountedSections(countingOf(call), *answer.data);
    }
    db.prepare("RELEASE request").run();
    std::string text = answer.text();
    if (envelope.counter) rememberAnswer(db, session.uin, *envelope.counter, bodyHash, text, now);
    tx.commit();
    return Reply{200, text};
}

} // namespace localserver
