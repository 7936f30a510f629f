// The store's writer thread and its group commits.
#include "server/StoreWriter.hpp"

namespace localserver {

StoreWriter::StoreWriter(Database& db, Limits limits) : db_(db), limits_(limits) {
    thread_ = std::thread([this] { loop(); });
}

StoreWriter::~StoreWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

std::size_t StoreWriter::waiting() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void StoreWriter::submit(void* job, void (*work)(void*, Database&)) {
    Pending pending{job, work};
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_) throw SqliteError("the store is closing");
    queue_.push_back(&pending);
    if (idle_) {
        idle_ = false;
        wake_.notify_one();
    }
    // The answer is the caller's only once the group holding its change is committed.
    pending.finished.wait(lock, [&] { return pending.done; });
    if (pending.error) std::rethrow_exception(pending.error);
}

StoreWriter::Pending* StoreWriter::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return nullptr;
    Pending* next = queue_.front();
    queue_.pop_front();
    return next;
}

void StoreWriter::loop() {
    std::deque<Pending*> group;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            idle_ = queue_.empty();
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            idle_ = false;
        }
        runGroup(group);
        // Told under the lock, so no caller leaves (and takes its job off its stack) before the
        // writer is done with it.
        std::lock_guard<std::mutex> lock(mutex_);
        for (Pending* pending : group) {
            pending->done = true;
            pending->finished.notify_one();
        }
        group.clear();
    }
}

void StoreWriter::runGroup(std::deque<Pending*>& group) {
    // Fails every job of the group that has not failed on its own, and undoes what is left of it.
    const auto lost = [&](const char* why) {
        for (Pending* pending : group)
            if (!pending->error) pending->error = std::make_exception_ptr(SqliteError(why));
        try {
            if (db_.inTransaction()) db_.prepare("ROLLBACK").run();
        } catch (const std::exception&) {
            // Nothing more can be undone here; the next group begins afresh or fails the same way.
        }
    };
    try {
        db_.prepare("BEGIN IMMEDIATE").run();
    } catch (const std::exception&) {
        // The store cannot be written now (another program holds it past the wait): what waits
        // now is refused, and the next group tries again.
        while (group.size() < limits_.jobs)
            if (Pending* pending = take()) group.push_back(pending); else break;
        lost("the store could not begin a write");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    while (group.size() < limits_.jobs && (group.empty() || std::chrono::steady_clock::now() - start < limits_.work)) {
        Pending* pending = take();
        if (!pending) break;
        group.push_back(pending);
        try {
            db_.prepare("SAVEPOINT job").run();
        } catch (const std::exception&) {
            pending->error = std::current_exception();
            break;
        }
        try {
            pending->work(pending->job, db_);
            db_.prepare("RELEASE job").run();
        } catch (...) {
            pending->error = std::current_exception();
            // A failure SQLite answers by rolling back the whole transaction (a full disk, no
            // memory) takes the earlier jobs' changes with it.
            if (!db_.inTransaction()) {
                lost("the store's transaction was lost");
                return;
            }
            try {
                db_.prepare("ROLLBACK TO job").run();
                db_.prepare("RELEASE job").run();
            } catch (const std::exception&) {
                // The failed job's changes cannot be taken out alone, so none of the group stays.
                lost("the store could not undo a failed write");
                return;
            }
        }
    }
    try {
        db_.prepare("COMMIT").run();
    } catch (const std::exception&) {
        lost("the store could not commit");
    }
}

} // namespace localserver
