// Thin RAII wrapper over SQLite for the local server: one connection, prepared statements, transactions.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace localserver {

// Thrown by the wrapper on any SQLite failure; the request dispatcher turns it into an error answer.
class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown when a connection opened for reading is asked to write: the caller goes the writing way.
class ReadOnlyAttempt : public SqliteError {
public:
    using SqliteError::SqliteError;
};

class Statement;

// One open database file. Not thread-safe: only the store's writer thread uses the writing one,
// and each reading one serves one request at a time.
class Database {
public:
    // Opens (creating if needed) the file, turns on the write-ahead log and foreign keys.
    [[nodiscard]] static std::unique_ptr<Database> open(const std::string& path);
    // Opens the file for reading beside the writer: any write through it throws ReadOnlyAttempt.
    [[nodiscard]] static std::unique_ptr<Database> openForReading(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs SQL text without parameters (schema, pragmas). Never pass request data here.
    void exec(std::string_view sql);
    [[nodiscard]] Statement prepare(std::string_view sql);
    [[nodiscard]] std::int64_t lastInsertId() const;
    [[nodiscard]] int changes() const;
    // Rows changed by every statement since the connection opened.
    [[nodiscard]] std::int64_t totalChanges() const;
    // True between a BEGIN and the COMMIT or ROLLBACK that ends it (or the failure that ended it).
    [[nodiscard]] bool inTransaction() const;
    [[nodiscard]] sqlite3* handle() const { return db_; }
    // Copies what the write-ahead log holds into the file as far as readers allow, without waiting
    // for writers; a failure only leaves the log longer until the next time. Returns the frames
    // the log still holds that are not copied yet.
    int checkpoint();
    // Copies the whole log into the file and empties it, waiting up to `wait` for another writer to
    // finish and for readers to leave the log; new writers wait for it meanwhile. False when it
    // could not finish, which leaves the log as it was.
    bool truncateLog(std::chrono::milliseconds wait);
    // Called on the committing thread after each commit with the pages the log holds.
    void onCommit(std::function<void(int pages)> hook);

private:
    friend class Statement;
    explicit Database(sqlite3* db) : db_(db) {}
    // Statements are compiled once per SQL text and handed out again once their user is done.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using Idle = std::unordered_map<std::string, std::vector<sqlite3_stmt*>, TextHash, std::equal_to<>>;
    // The cache entry of the text, made when missing; its statements wait there between uses.
    Idle::value_type& cacheEntry(std::string_view sql);
    sqlite3* db_ = nullptr;
    Idle idle_;
    std::function<void(int)> commitHook_;
};

// A prepared statement. Values are always bound, never spliced into the SQL text.
class Statement {
public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1, as in SQLite. Each returns *this for chaining.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    Statement& bindNull(int index);

    // Advances to the next row; false when done.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    [[nodiscard]] std::int64_t getInt(int column) const;
    [[nodiscard]] std::string getText(int column) const;
    [[nodiscard]] bool isNull(int column) const;

private:
    Database* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<sqlite3_stmt*>* idle_ = nullptr;  // where it goes back to when done
};

// Begins an immediate transaction (a reading one sees one moment of the store and takes no write
// lock); rolls it back on destruction unless commit() was called. Begun inside a transaction
// already open (a request run in the store writer's group), it is a savepoint of it: commit()
// keeps its changes for the outer one to commit, and without it they alone are rolled back.
class Transaction {
public:
    enum class Kind { Writing, Reading };
    explicit Transaction(Database& db, Kind kind = Kind::Writing);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool nested_ = false;
    bool done_ = false;
};

} // namespace localserver
