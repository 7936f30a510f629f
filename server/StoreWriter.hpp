// The one thread that writes the account store: requests hand it their writes as jobs, and it
// commits what is waiting as one group, so many writes share one commit and never wait for each
// other's hand-over of a lock.
#pragma once

#include "server/Sqlite.hpp"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace localserver {

class StoreWriter {
public:
    // A group ends when nothing more waits, or after this many jobs or this much of their work,
    // so the jobs that came last in a long group are not kept waiting for its end.
    struct Limits {
        std::size_t jobs = 64;
        std::chrono::microseconds work{2000};
    };

    // Writes through `db` (the store's writing connection, used by no one else while this lives).
    explicit StoreWriter(Database& db, Limits limits);
    explicit StoreWriter(Database& db) : StoreWriter(db, Limits{}) {}
    // Runs what is queued, then stops.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Runs `job(db)` on the writer thread inside a savepoint of its group's transaction and
    // returns what it returned once the group is committed. A job that throws has its own changes
    // rolled back and its exception thrown here; the others of its group keep theirs. When the
    // group cannot be committed nothing of it stays and every job of it gets SqliteError. A
    // `Transaction` the job opens is a savepoint within its own. A job must not call run().
    template <class Job>
    auto run(Job&& job) -> std::invoke_result_t<Job&, Database&> {
        using Result = std::invoke_result_t<Job&, Database&>;
        using Fn = std::remove_reference_t<Job>;
        if constexpr (std::is_void_v<Result>) {
            submit(&job, [](void* j, Database& db) { (*static_cast<Fn*>(j))(db); });
        } else {
            struct Call {
                Fn* job;
                std::optional<Result> result;
            } call{&job, std::nullopt};
            submit(&call, [](void* c, Database& db) {
                auto& self = *static_cast<Call*>(c);
                self.result.emplace((*self.job)(db));
            });
            return std::move(*call.result);
        }
    }

    // Jobs handed over and not yet taken into a group (tests wait on it to line jobs up).
    [[nodiscard]] std::size_t waiting();

private:
    // A job handed over, on its caller's stack until the caller is told it is done.
    struct Pending {
        void* job;
        void (*work)(void*, Database&);
        std::exception_ptr error{};
        bool done = false;  // under the writer's mutex
        std::condition_variable finished{};
    };
    void submit(void* job, void (*work)(void*, Database&));
    void loop();
    // Takes waiting jobs into `group` and one transaction, runs each in its savepoint and commits
    // them; a job that failed, or whose group did, has its error set.
    void runGroup(std::deque<Pending*>& group);
    [[nodiscard]] Pending* take();

    Database& db_;
    Limits limits_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending*> queue_;
    bool idle_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace localserver
