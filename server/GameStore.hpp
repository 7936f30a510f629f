// The server's account store: one SQLite file in the data folder, its schema, and the lock that
// serialises every request's work on it.
#pragma once

#include "server/Sqlite.hpp"

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace localserver {

class GameStore {
public:
    // Opens or creates "<dataDir>/accounts.db" (and the folder). Throws SqliteError when the file
    // cannot be opened or is not a database of ours.
    [[nodiscard]] static std::unique_ptr<GameStore> open(const std::filesystem::path& dataDir);

    // Callers hold `mutex()` for the whole of a request, so requests never interleave.
    [[nodiscard]] Database& db() { return *db_; }
    [[nodiscard]] std::mutex& mutex() { return mutex_; }

    ~GameStore();
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

private:
    GameStore(std::unique_ptr<Database> db, std::unique_ptr<Database> checkpointDb);
    void checkpointLoop();

    std::unique_ptr<Database> db_;
    std::mutex mutex_;
    // The log is copied into the file on a connection and thread of its own, so no request waits
    // for the disk flush that copying ends with.
    std::unique_ptr<Database> checkpointDb_;
    std::thread checkpointer_;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
};

} // namespace localserver
