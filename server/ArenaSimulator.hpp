// Runs the arena battle in a process of its own (the local server's executable with
// "--arena-battle"), handing it the battle on standard input and reading its outcome back.
#pragma once

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace localserver {

// The running program's own executable (what the arena simulator is), or empty with the reason.
[[nodiscard]] std::string ownExecutable(std::string& error);

// The outcome the simulator printed, or nothing with the reason (no simulator, a crash, a
// timeout, an answer that is no JSON object). `tables`, when not empty, is the tables folder it
// fights with. No shell is involved: the program is started directly.
[[nodiscard]] std::optional<nlohmann::json> runArenaSimulator(const std::string& executable, const std::string& tables,
                                                              const nlohmann::json& battle, std::string& error,
                                                              int timeoutSeconds = 60);

// Kept arena simulators: up to `most` processes of the simulator, each with the tables loaded
// once, fighting the battles handed to it one a line. Thread-safe: each check takes an idle
// simulator (or starts one, or waits while `most` are busy); one that fails in any way is stopped
// and the next check starts a fresh one.
class ArenaCheckers {
public:
    ArenaCheckers(std::string executable, std::string tables, std::size_t most);
    ~ArenaCheckers();
    ArenaCheckers(const ArenaCheckers&) = delete;
    ArenaCheckers& operator=(const ArenaCheckers&) = delete;

    // As runArenaSimulator, from a kept simulator.
    [[nodiscard]] std::optional<nlohmann::json> check(const nlohmann::json& battle, std::string& error,
                                                      int timeoutSeconds = 60);

private:
    struct Checker;
    // One try; `silent` when the simulator gave no answer at all (it had ended).
    std::optional<nlohmann::json> checkOnce(const nlohmann::json& battle, std::string& error, int timeoutSeconds,
                                            bool& silent);
    std::unique_ptr<Checker> take(std::string& error);
    void give(std::unique_ptr<Checker> checker);

    std::string executable_, tables_;
    std::size_t most_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<Checker>> idle_;
    std::size_t running_ = 0;  // idle and busy together
};

} // namespace localserver
