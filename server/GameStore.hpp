// The server's account store: one SQLite file in the data folder, its schema, the writer thread
// that runs the writing requests' transactions, and the connections reading requests read through
// beside them.
#pragma once

#include "server/Sqlite.hpp"
#include "server/StoreWriter.hpp"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace localserver {

class GameStore {
public:
    // Opens or creates "<dataDir>/accounts.db" (and the folder). Throws SqliteError when the file
    // cannot be opened or is not a database of ours.
    [[nodiscard]] static std::unique_ptr<GameStore> open(const std::filesystem::path& dataDir);

    // The write-ahead log never grows past this, however long writers keep coming.
    static constexpr std::uintmax_t MaxLogBytes = 64 * 1024 * 1024;

    // Every writing request runs on the writer as a job (`writer().run(...)`), which commits the
    // waiting ones in one group, so writes never interleave (and a commit that empties a long log
    // does so before the next group begins).
    [[nodiscard]] StoreWriter& writer() { return *writer_; }
    // The writing connection: for the writer's jobs, and for start-up before any request comes.
    [[nodiscard]] Database& db() { return *db_; }

    // A connection of its own for one reading request, never waiting for the writer: it sees the
    // store as the last commit left it and cannot write. Given back when the lease ends.
    class Reader {
    public:
        Reader(GameStore& store, std::unique_ptr<Database> db) : store_(&store), db_(std::move(db)) {}
        ~Reader();
        Reader(Reader&& other) noexcept = default;
        Reader& operator=(Reader&&) = delete;
        [[nodiscard]] Database& db() { return *db_; }

    private:
        GameStore* store_;
        std::unique_ptr<Database> db_;
    };
    [[nodiscard]] Reader reader();

    ~GameStore();
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

private:
    GameStore(std::filesystem::path file, std::unique_ptr<Database> db, std::unique_ptr<Database> checkpointDb);
    void checkpointLoop();
    // Past this the commit that finds the log so long copies it whole and empties it, while the
    // other writes wait for the writer: well under the bound, so nothing can reach it.
    static constexpr std::uintmax_t LogRestartBytes = 16 * 1024 * 1024;

    std::filesystem::path file_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<StoreWriter> writer_;
    // Reading connections not in use; as many are opened as requests read at once.
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Database>> idleReaders_;
    // The log is copied into the file on a connection and thread of its own, so no request waits
    // for the disk flush that copying ends with.
    std::unique_ptr<Database> checkpointDb_;
    std::thread checkpointer_;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
};

} // namespace localserver
