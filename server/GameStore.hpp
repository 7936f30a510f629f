// The server's account store: one SQLite file in the data folder, its schema, and the lock that
// serialises every request's work on it.
#pragma once

#include "server/Sqlite.hpp"

#include <filesystem>
#include <memory>
#include <mutex>

namespace localserver {

class GameStore {
public:
    // Opens or creates "<dataDir>/accounts.db" (and the folder). Throws SqliteError when the file
    // cannot be opened or is not a database of ours.
    [[nodiscard]] static std::unique_ptr<GameStore> open(const std::filesystem::path& dataDir);

    // Callers hold `mutex()` for the whole of a request, so requests never interleave.
    [[nodiscard]] Database& db() { return *db_; }
    [[nodiscard]] std::mutex& mutex() { return mutex_; }

private:
    explicit GameStore(std::unique_ptr<Database> db) : db_(std::move(db)) {}
    std::unique_ptr<Database> db_;
    std::mutex mutex_;
};

} // namespace localserver
