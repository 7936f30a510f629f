// Schema of the server's account store.
#include "server/GameStore.hpp"

#include <optional>
#include <string>

namespace localserver {

namespace {

constexpr int SchemaVersion = 2;

// Every account table is keyed by the account's uin; per-account rows go with it.
constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS account(
  uin INTEGER PRIMARY KEY AUTOINCREMENT,
  login_key TEXT NOT NULL UNIQUE,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS login_token(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  token_hash TEXT NOT NULL,
  expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS session(
  session_hash TEXT PRIMARY KEY,
  uin INTEGER NOT NULL REFERENCES account(uin),
  replaced INTEGER NOT NULL DEFAULT 0,
  last_seen INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS session_by_uin ON session(uin);
CREATE TABLE IF NOT EXISTS player(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  dis_name TEXT UNIQUE,
  icon INTEGER NOT NULL DEFAULT 0,
  uname TEXT,
  gold INTEGER NOT NULL,
  gem INTEGER NOT NULL,
  strength INTEGER NOT NULL,
  strength_next INTEGER NOT NULL,
  exp INTEGER NOT NULL DEFAULT 0,
  rand_name TEXT NOT NULL DEFAULT '',
  rand_icon INTEGER NOT NULL DEFAULT 1,
  gift_close INTEGER NOT NULL DEFAULT 0,
  rank_reward_show INTEGER NOT NULL DEFAULT 0,
  login_times INTEGER NOT NULL DEFAULT 0,
  login_day INTEGER NOT NULL DEFAULT 0,
  strength_buy_times INTEGER NOT NULL DEFAULT 0,
  strength_buy_day INTEGER NOT NULL DEFAULT 0,
  next_id INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS login_reward(
  uin INTEGER NOT NULL REFERENCES account(uin),
  day INTEGER NOT NULL,
  PRIMARY KEY(uin, day));
CREATE TABLE IF NOT EXISTS mission(
  uin INTEGER NOT NULL REFERENCES account(uin),
  id INTEGER NOT NULL,
  progress INTEGER NOT NULL DEFAULT 0,
  day INTEGER NOT NULL DEFAULT 0,
  claimed INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(uin, id));
CREATE TABLE IF NOT EXISTS activity_chest(
  uin INTEGER NOT NULL REFERENCES account(uin),
  day INTEGER NOT NULL,
  points INTEGER NOT NULL,
  PRIMARY KEY(uin, day, points));
CREATE TABLE IF NOT EXISTS achievement(
  uin INTEGER NOT NULL REFERENCES account(uin),
  group_id INTEGER NOT NULL,
  stat INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(uin, group_id));
CREATE TABLE IF NOT EXISTS achievement_claim(
  uin INTEGER NOT NULL REFERENCES account(uin),
  group_id INTEGER NOT NULL,
  level INTEGER NOT NULL,
  PRIMARY KEY(uin, group_id, level));
CREATE TABLE IF NOT EXISTS lottery_state(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  single INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS merit(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  points INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS tower(
  uin INTEGER NOT NULL REFERENCES account(uin),
  id INTEGER NOT NULL,
  no TEXT NOT NULL,
  lvl INTEGER NOT NULL,
  PRIMARY KEY(uin, id));
CREATE TABLE IF NOT EXISTS team(
  uin INTEGER NOT NULL REFERENCES account(uin),
  pos INTEGER NOT NULL,
  tower_id INTEGER NOT NULL,
  PRIMARY KEY(uin, pos));
CREATE TABLE IF NOT EXISTS item(
  uin INTEGER NOT NULL REFERENCES account(uin),
  uuid INTEGER NOT NULL,
  equip_id TEXT NOT NULL,
  exp INTEGER NOT NULL DEFAULT 0,
  tower_id INTEGER,
  slot INTEGER,
  PRIMARY KEY(uin, uuid));
CREATE TABLE IF NOT EXISTS counter(
  uin INTEGER NOT NULL REFERENCES account(uin),
  kind INTEGER NOT NULL,
  id TEXT NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY(uin, kind, id));
CREATE TABLE IF NOT EXISTS tollgate(
  uin INTEGER NOT NULL REFERENCES account(uin),
  id INTEGER NOT NULL,
  max_score INTEGER NOT NULL,
  max_star INTEGER NOT NULL,
  star_seq TEXT NOT NULL,
  addition TEXT NOT NULL,
  remain_times INTEGER NOT NULL,
  addition_times INTEGER NOT NULL,
  day INTEGER NOT NULL,
  PRIMARY KEY(uin, id));
DROP INDEX IF EXISTS tollgate_by_score;
-- The ranking of a tollgate counts only its clears, however many tried it without one.
CREATE INDEX IF NOT EXISTS tollgate_clears_by_score ON tollgate(id, max_score DESC, uin) WHERE max_star > 0;
CREATE TABLE IF NOT EXISTS endless(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  max_score INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS battle(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  tollgate_id INTEGER NOT NULL,
  germ INTEGER NOT NULL,
  drops TEXT NOT NULL,
  bt TEXT NOT NULL,
  open INTEGER NOT NULL,
  ended_with INTEGER NOT NULL DEFAULT 0,
  started_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS guide_step(
  uin INTEGER NOT NULL REFERENCES account(uin),
  key TEXT NOT NULL,
  val TEXT NOT NULL,
  PRIMARY KEY(uin, key));
CREATE TABLE IF NOT EXISTS daily_energy(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  claimed_window INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS pack_bought(
  uin INTEGER NOT NULL REFERENCES account(uin),
  goods_id TEXT NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY(uin, goods_id));
-- Purchases of goods limited per day; a row counts the day it names.
CREATE TABLE IF NOT EXISTS goods_bought_today(
  uin INTEGER NOT NULL REFERENCES account(uin),
  goods_id TEXT NOT NULL,
  day INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY(uin, goods_id));
-- The day's list of the random shop (kind 1) and of the merit shop (kind 2), goods bought with
-- their count negated.
CREATE TABLE IF NOT EXISTS drawn_shop(
  uin INTEGER NOT NULL REFERENCES account(uin),
  kind INTEGER NOT NULL,
  day INTEGER NOT NULL,
  list TEXT NOT NULL,
  PRIMARY KEY(uin, kind));
CREATE TABLE IF NOT EXISTS merit(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  points INTEGER NOT NULL);
-- Real-money orders: state 1 waits for the store's payment notice, 0 delivered, 2 refused.
CREATE TABLE IF NOT EXISTS pay_order(
  bill_no TEXT PRIMARY KEY,
  uin INTEGER NOT NULL REFERENCES account(uin),
  goods_id TEXT NOT NULL,
  price INTEGER NOT NULL,
  state INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  delivery TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS friend(
  uin INTEGER NOT NULL REFERENCES account(uin),
  friend_uin INTEGER NOT NULL REFERENCES account(uin),
  PRIMARY KEY(uin, friend_uin));
-- Gift codes: each used once, by the player in used_by; a player redeems one code of a kind.
CREATE TABLE IF NOT EXISTS gift_code(
  code TEXT PRIMARY KEY,
  kind INTEGER NOT NULL,
  package TEXT NOT NULL,
  used_by INTEGER REFERENCES account(uin),
  used_at INTEGER);
CREATE INDEX IF NOT EXISTS gift_code_by_user ON gift_code(used_by, kind);
CREATE TABLE IF NOT EXISTS feedback(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uin INTEGER NOT NULL REFERENCES account(uin),
  sent_at INTEGER NOT NULL,
  text TEXT NOT NULL);
-- The game's usage events (the client's time, the event's code, its note), the latest of each account.
CREATE TABLE IF NOT EXISTS usage_event(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uin INTEGER NOT NULL REFERENCES account(uin),
  ts INTEGER NOT NULL,
  code INTEGER NOT NULL,
  note TEXT,
  received_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS usage_event_by_uin ON usage_event(uin, id);
)sql";

// Friends: requests waiting for an answer, the last energy each player gave each friend (the gift
// itself waits in the friend's mailbox), and the computer-made players who fill the lists of a new server (their progress kept here, so they
// stand in the rankings and lists without entering any tollgate's own ranking).
constexpr const char* SocialSchema = R"sql(
CREATE TABLE IF NOT EXISTS friend_request(
  from_uin INTEGER NOT NULL REFERENCES account(uin),
  to_uin INTEGER NOT NULL REFERENCES account(uin),
  created_at INTEGER NOT NULL,
  PRIMARY KEY(from_uin, to_uin));
CREATE INDEX IF NOT EXISTS friend_request_by_to ON friend_request(to_uin);
CREATE TABLE IF NOT EXISTS friend_gift(
  uin INTEGER NOT NULL REFERENCES account(uin),
  friend_uin INTEGER NOT NULL REFERENCES account(uin),
  sent_at INTEGER NOT NULL,
  PRIMARY KEY(uin, friend_uin));
-- The mailbox: kind 1 a friend's energy gift, 2 a notice, 3 a system mail; a taken mail is no
-- longer listed.
CREATE TABLE IF NOT EXISTS mail(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uin INTEGER NOT NULL REFERENCES account(uin),
  kind INTEGER NOT NULL,
  source_name TEXT NOT NULL DEFAULT '',
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  mail_time INTEGER NOT NULL,
  attach_type INTEGER NOT NULL DEFAULT 0,
  attach_id TEXT NOT NULL DEFAULT '',
  attach_count INTEGER NOT NULL DEFAULT 0,
  taken INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS mail_by_uin ON mail(uin, taken, mail_time);
CREATE TABLE IF NOT EXISTS arena(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  rank INTEGER NOT NULL UNIQUE,
  day INTEGER NOT NULL,
  challenges INTEGER NOT NULL);
-- The last arena battle started, open until its report is taken.
CREATE TABLE IF NOT EXISTS arena_battle(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  enemy_uin INTEGER NOT NULL,
  seed INTEGER NOT NULL,
  self TEXT NOT NULL,
  enemy TEXT NOT NULL,
  first INTEGER NOT NULL,
  open INTEGER NOT NULL,
  started_at INTEGER NOT NULL);
-- The refused reports of the open arena or expedition battle.
CREATE TABLE IF NOT EXISTS refused_report(
  uin INTEGER NOT NULL REFERENCES account(uin),
  kind TEXT NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY(uin, kind));
CREATE TABLE IF NOT EXISTS corps(
  uin INTEGER NOT NULL REFERENCES account(uin),
  tower_id INTEGER NOT NULL,
  level INTEGER NOT NULL,
  PRIMARY KEY(uin, tower_id));
-- The five heroes a player fights the arena with, once saved; until then the team fights.
CREATE TABLE IF NOT EXISTS legion(
  uin INTEGER NOT NULL REFERENCES account(uin),
  pos INTEGER NOT NULL,
  tower_id INTEGER NOT NULL,
  PRIMARY KEY(uin, pos));
-- The ranks as they stood at the last 20:00 settlement, and whether its reward was taken.
CREATE TABLE IF NOT EXISTS arena_settled(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  rank INTEGER NOT NULL,
  claimed INTEGER NOT NULL);
-- The paid resets of the day's challenges.
CREATE TABLE IF NOT EXISTS arena_refresh(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  day INTEGER NOT NULL,
  count INTEGER NOT NULL);
-- The day's expedition: the stage to fight (1 to 12, -1 once all are won), the won stage whose
-- chest waits (0 for none), the stage's opponent and its side with the hit points each army
-- carries, the player's lords' carried hit points (lord id to hit points) and the stage battle
-- started, open until its report is taken.
CREATE TABLE IF NOT EXISTS crusade(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  day INTEGER NOT NULL,
  step INTEGER NOT NULL,
  chest INTEGER NOT NULL,
  enemy_uin INTEGER NOT NULL,
  enemy TEXT NOT NULL,
  lord_hp TEXT NOT NULL,
  open INTEGER NOT NULL,
  seed INTEGER NOT NULL,
  self TEXT NOT NULL);
-- The opponents last drawn for a player (a JSON list of uins), until its rank moves.
CREATE TABLE IF NOT EXISTS arena_offer(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  list TEXT NOT NULL);
-- Every named player's value in each world ranking (0 tollgate stars, 1 team power, 2 best endless
-- score, 3 activity scores), kept by the transaction that changes it; a value of 0 ranks nowhere.
CREATE TABLE IF NOT EXISTS standing(
  type INTEGER NOT NULL,
  uin INTEGER NOT NULL REFERENCES account(uin),
  value INTEGER NOT NULL,
  PRIMARY KEY(type, uin)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS standing_by_value ON standing(type, value DESC, uin);
CREATE TABLE IF NOT EXISTS computer_player(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  last_login INTEGER NOT NULL,
  level1 INTEGER NOT NULL,
  level2 INTEGER NOT NULL,
  stars INTEGER NOT NULL,
  endless_score INTEGER NOT NULL,
  activity_score INTEGER NOT NULL);
)sql";

// The limited-time offers each player met (one row an offer, kept once it is over, so it runs
// once) and the month cards.
constexpr const char* OfferSchema = R"sql(
CREATE TABLE IF NOT EXISTS limit_offer(
  uin INTEGER NOT NULL REFERENCES account(uin),
  icon TEXT NOT NULL,
  started_at INTEGER NOT NULL,
  ends_at INTEGER NOT NULL,
  PRIMARY KEY(uin, icon));
-- A player's month card: when it runs out, and the last local day whose goods were mailed.
CREATE TABLE IF NOT EXISTS month_card(
  uin INTEGER PRIMARY KEY REFERENCES account(uin),
  ends_at INTEGER NOT NULL,
  paid_day INTEGER NOT NULL);
)sql";

// The answers a retry may still ask for again (schema 1 kept only the last 16 of an account).
constexpr const char* ReplaySchema = R"sql(
CREATE TABLE IF NOT EXISTS replay(
  uin INTEGER NOT NULL REFERENCES account(uin),
  ts TEXT NOT NULL,
  body_hash TEXT NOT NULL,
  answer TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY(uin, ts));
CREATE INDEX IF NOT EXISTS replay_by_age ON replay(created_at);
)sql";

} // namespace

std::unique_ptr<GameStore> GameStore::open(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) throw SqliteError("cannot create data folder " + dataDir.string() + ": " + ec.message());
    auto db = Database::open((dataDir / "accounts.db").string());
    {
        Transaction tx(*db);
        db->exec(Schema);
        db->exec(SocialSchema);
        db->exec(OfferSchema);
        std::optional<std::string> stored;
        {
            auto select = db->prepare("SELECT value FROM meta WHERE key = 'schema'");
            if (select.step()) stored = select.getText(0);
        }
        // Schema 1 differs only in the replay table, whose answers are a cache: it starts afresh.
        if (stored == "1") db->exec("DROP TABLE replay");
        if (stored && *stored != "1" && *stored != std::to_string(SchemaVersion))
            throw SqliteError("accounts.db has schema " + *stored + ", expected " + std::to_string(SchemaVersion));
        db->exec(ReplaySchema);
        db->prepare("INSERT OR REPLACE INTO meta(key, value) VALUES('schema', ?1)")
            .bind(1, std::to_string(SchemaVersion))
            .run();
        tx.commit();
    }
    // Integrity check on open: a damaged file is refused with a clear message instead of served.
    {
        auto check = db->prepare("PRAGMA quick_check");
        if (!check.step() || check.getText(0) != "ok") throw SqliteError("accounts.db failed its integrity check");
    }
    db->exec("PRAGMA wal_autocheckpoint=0");
    auto checkpointDb = Database::open((dataDir / "accounts.db").string());
    return std::unique_ptr<GameStore>(new GameStore(dataDir / "accounts.db", std::move(db), std::move(checkpointDb)));
}

GameStore::GameStore(std::filesystem::path file, std::unique_ptr<Database> db, std::unique_ptr<Database> checkpointDb)
    : file_(std::move(file)), db_(std::move(db)), checkpointDb_(std::move(checkpointDb)) {
    std::int64_t pageBytes = 4096;
    {
        auto st = db_->prepare("PRAGMA page_size");
        if (st.step()) pageBytes = st.getInt(0);
    }
    // Each page in the log is a frame: the page and its 24-byte header.
    const auto frameBytes = static_cast<std::uintmax_t>(pageBytes) + 24;
    // Writers that never pause leave the background passes no moment when all of the log is
    // copied, so past LogRestartBytes the writer, before it takes the next group, copies the rest
    // and empties the log (most of it is in the file already: the passes copied it). Readers
    // in its way are waited for a moment, and a later commit tries again; near the bound they are
    // waited for as long as it takes.
    db_->onCommit([this, frameBytes, lastTry = std::chrono::steady_clock::time_point{}](int pages) mutable {
        const auto bytes = static_cast<std::uintmax_t>(pages) * frameBytes;
        if (bytes < LogRestartBytes) return;
        const bool pressing = bytes >= MaxLogBytes / 4 * 3;
        const auto now = std::chrono::steady_clock::now();
        if (!pressing && now - lastTry < std::chrono::milliseconds(50)) return;
        lastTry = now;
        (void)db_->truncateLog(pressing ? std::chrono::milliseconds(5000) : std::chrono::milliseconds(20));
    });
    writer_ = std::make_unique<StoreWriter>(*db_);
    checkpointer_ = std::thread([this] { checkpointLoop(); });
}

GameStore::~GameStore() {
    writer_.reset();
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    checkpointer_.join();
}

GameStore::Reader GameStore::reader() {
    {
        std::lock_guard<std::mutex> lock(readersMutex_);
        if (!idleReaders_.empty()) {
            auto db = std::move(idleReaders_.back());
            idleReaders_.pop_back();
            return Reader(*this, std::move(db));
        }
    }
    return Reader(*this, Database::openForReading(file_.string()));
}

GameStore::Reader::~Reader() {
    if (!db_) return;
    std::lock_guard<std::mutex> lock(store_->readersMutex_);
    // Kept for the next reader; a burst's extra connections close.
    if (store_->idleReaders_.size() < 64) store_->idleReaders_.push_back(std::move(db_));
}

void GameStore::checkpointLoop() {
    // Requests go on writing while a pass copies the log and flushes the file, so a pass rarely
    // ends with all of it copied, and only then does the next write start the log again from its
    // head. Each pass copies what came during the one before, so the passes shrink until one
    // copies everything; no request waits for any of them. They come often, so the writer that
    // empties a long log finds little of it left to copy while the next writes wait.
    constexpr int MostPasses = 8;
    std::unique_lock<std::mutex> lock(stopMutex_);
    while (!stopSignal_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping_; })) {
        for (int pass = 0; pass < MostPasses && checkpointDb_->checkpoint() > 0; ++pass) {
        }
    }
}

} // namespace localserver
