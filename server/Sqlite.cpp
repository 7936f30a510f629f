// SQLite wrapper of the local server.
#include "server/Sqlite.hpp"

#include <sqlite3.h>

namespace localserver {

namespace {

// How long a statement waits for a lock another connection holds.
constexpr int BusyTimeoutMs = 5000;

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    std::string message(what);
    if (db) {
        message += ": ";
        message += sqlite3_errmsg(db);
    }
    throw SqliteError(message);
}

// SQLite keeps statistics of its memory by default, under one lock of the whole process taken on
// every allocation of every connection, so the readers and the writer queue at it; nothing here
// reads them. This must come before SQLite's first use; once it ran, the call is refused and
// changes nothing.
void configureSqlite() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

} // namespace

std::unique_ptr<Database> Database::open(const std::string& path) {
    configureSqlite();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string message = "cannot open database " + path;
        if (raw) {
            message += ": ";
            message += sqlite3_errmsg(raw);
            sqlite3_close(raw);
        }
        throw SqliteError(message);
    }
    std::unique_ptr<Database> db(new Database(raw));
    sqlite3_busy_timeout(raw, BusyTimeoutMs);
    db->exec("PRAGMA journal_mode=WAL");
    // With the write-ahead log, NORMAL writes each transaction to the log before its answer goes
    // out and syncs at checkpoints: a killed or crashed server loses no answered write (the log is
    // in the system's hands), only a power cut could take the last ones back, and a commit costs
    // no disk flush.
    db->exec("PRAGMA synchronous=NORMAL");
    db->exec("PRAGMA foreign_keys=ON");
    return db;
}

std::unique_ptr<Database> Database::openForReading(const std::string& path) {
    auto db = open(path);
    db->exec("PRAGMA query_only=1");
    return db;
}

Database::~Database() {
    for (auto& [sql, statements] : idle_)
        for (sqlite3_stmt* stmt : statements) sqlite3_finalize(stmt);
    if (db_) sqlite3_close_v2(db_);
}

Database::Idle::value_type& Database::cacheEntry(std::string_view sql) {
    auto it = idle_.find(sql);
    if (it == idle_.end()) it = idle_.emplace(std::string(sql), std::vector<sqlite3_stmt*>{}).first;
    return *it;
}

void Database::exec(std::string_view sql) {
    std::string text(sql);
    char* error = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqliteError("sql failed: " + message);
    }
}

int Database::checkpoint() {
    int frames = 0;
    int copied = 0;
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied) != SQLITE_OK) return 0;
    return frames > copied ? frames - copied : 0;
}

bool Database::truncateLog(std::chrono::milliseconds wait) {
    sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
    const bool done = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db_, BusyTimeoutMs);
    return done;
}

void Database::onCommit(std::function<void(int pages)> hook) {
    commitHook_ = std::move(hook);
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int pages) {
            auto& hook = static_cast<Database*>(self)->commitHook_;
            if (hook) hook(pages);
            return SQLITE_OK;
        },
        this);
}

Statement Database::prepare(std::string_view sql) { return Statement(*this, sql); }

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int Database::changes() const { return sqlite3_changes(db_); }

std::int64_t Database::totalChanges() const { return sqlite3_total_changes64(db_); }

bool Database::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

Statement::Statement(Database& db, std::string_view sql) : db_(&db) {
    auto& entry = db.cacheEntry(sql);
    idle_ = &entry.second;
    if (!idle_->empty()) {
        stmt_ = idle_->back();
        idle_->pop_back();
        return;
    }
    if (sqlite3_prepare_v3(db.handle(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                           nullptr) != SQLITE_OK)
        fail(db.handle(), "prepare failed");
}

Statement::~Statement() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    try {
        idle_->push_back(stmt_);
    } catch (...) {
        sqlite3_finalize(stmt_);
    }
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_), idle_(other.idle_) {
    other.stmt_ = nullptr;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_->handle(), "bind failed");
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        fail(db_->handle(), "bind failed");
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_->handle(), "bind failed");
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    if ((rc & 0xff) == SQLITE_READONLY) throw ReadOnlyAttempt(std::string("write on a reading connection: ") + sqlite3_errmsg(db_->handle()));
    fail(db_->handle(), "step failed");
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::getInt(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::getText(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

// Transaction statements are prepared once like any other; every request runs several.
Transaction::Transaction(Database& db, Kind kind) : db_(db), nested_(db.inTransaction()) {
    if (nested_)
        db_.prepare("SAVEPOINT tx").run();
    else
        db_.prepare(kind == Kind::Writing ? "BEGIN IMMEDIATE" : "BEGIN").run();
}

Transaction::~Transaction() {
    if (done_) return;
    try {
        if (nested_) {
            db_.prepare("ROLLBACK TO tx").run();
            db_.prepare("RELEASE tx").run();
        } else {
            db_.prepare("ROLLBACK").run();
        }
    } catch (const SqliteError&) {
        // The connection or the outer transaction is already gone; the caller reports the original failure.
    }
}

void Transaction::commit() {
    db_.prepare(nested_ ? "RELEASE tx" : "COMMIT").run();
    done_ = true;
}

} // namespace localserver
