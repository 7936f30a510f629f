// The store's writer: jobs lined up together share one commit, a failing job takes back only its
// own changes, and no caller hears of its job before the group holding it is committed.
#include "server/StoreWriter.hpp"
#include "server/Sqlite.hpp"
#include "tests/server/ServerFixture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using localserver::Database;
using localserver::StoreWriter;

// No group is cut short by its work's time, so the jobs lined up behind the gate all join its group.
constexpr StoreWriter::Limits OneGroup{.jobs = 64, .work = std::chrono::hours(1)};

struct WriterFixture {
    servertest::TempDir dir;
    std::unique_ptr<Database> db = Database::open((dir.path() / "store.db").string());
    std::atomic<int> commits{0};
    // Callers told of their job so far, and how many of them were told while the next commit was
    // still going on (held there long enough for an early answer to show).
    std::atomic<int> answered{0};
    std::atomic<bool> holdNextCommit{false};
    std::atomic<int> answeredDuringCommit{-1};
    std::unique_ptr<StoreWriter> writer;

    WriterFixture() {
        db->exec("CREATE TABLE name(text TEXT PRIMARY KEY)");
        db->exec("CREATE TABLE parent(id INTEGER PRIMARY KEY)");
        db->exec("CREATE TABLE child(id INTEGER PRIMARY KEY, "
                 "parent INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)");
        db->onCommit([this](int) {
            ++commits;
            if (!holdNextCommit.exchange(false)) return;
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            while (answered == 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            answeredDuringCommit = answered.load();
        });
        writer = std::make_unique<StoreWriter>(*db, OneGroup);
    }

    static void add(Database& db, const std::string& text) {
        db.prepare("INSERT INTO name(text) VALUES(?1)").bind(1, text).run();
    }

    // The names the store holds, read on a connection of its own.
    std::set<std::string> names() const {
        auto reader = Database::openForReading((dir.path() / "store.db").string());
        std::set<std::string> found;
        auto st = reader->prepare("SELECT text FROM name");
        while (st.step()) found.insert(st.getText(0));
        return found;
    }
};

// What a job's caller heard: its answer or its error.
struct Heard {
    std::string answer;
    std::string error;
};

// Runs `jobs` in one group, in their order: a first job holds the writer until all the others
// wait behind it, then adds "gate". Returns what each caller heard, the gate's first.
std::vector<Heard> runAsOneGroup(WriterFixture& f, const std::vector<std::function<std::string(Database&)>>& jobs) {
    std::vector<Heard> heard(jobs.size() + 1);
    std::vector<std::thread> callers;
    const auto call = [&f](std::function<std::string(Database&)> job, Heard& out) {
        try {
            out.answer = f.writer->run(job);
        } catch (const std::exception& e) {
            out.error = e.what();
        }
        ++f.answered;
    };
    std::promise<void> running;
    std::promise<void> lined;
    auto linedUp = lined.get_future();
    callers.emplace_back(call,
                         [&](Database& db) {
                             running.set_value();
                             linedUp.wait();
                             WriterFixture::add(db, "gate");
                             return std::string("gate");
                         },
                         std::ref(heard[0]));
    running.get_future().wait();
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        callers.emplace_back(call, jobs[i], std::ref(heard[i + 1]));
        while (f.writer->waiting() != i + 1) std::this_thread::yield();
    }
    f.holdNextCommit = true;
    lined.set_value();
    for (auto& caller : callers) caller.join();
    return heard;
}

} // namespace

TEST(StoreWriter, AJobThatThrowsOrRefusesTakesBackOnlyItsOwnChangesAndAllAreAnsweredAfterTheOneCommit) {
    WriterFixture f;
    const int commitsAtStart = f.commits;
    auto heard = runAsOneGroup(
        f, {
               [](Database& db) {
                   WriterFixture::add(db, "kept");
                   return std::string("kept");
               },
               [](Database& db) -> std::string {
                   WriterFixture::add(db, "thrown");
                   throw std::runtime_error("the job failed");
               },
               // A request that opens its own transaction and refuses without committing it.
               [](Database& db) {
                   localserver::Transaction tx(db);
                   WriterFixture::add(db, "refused");
                   return std::string("refused");
               },
               // One whose own transaction commits, with a part inside it that is taken back.
               [](Database& db) {
                   localserver::Transaction tx(db);
                   WriterFixture::add(db, "nested");
                   {
                       localserver::Transaction inner(db);
                       WriterFixture::add(db, "inner refused");
                   }
                   tx.commit();
                   return std::string("nested");
               },
               // A store error a job meets (here a name already there) fails that job alone.
               [](Database& db) {
                   WriterFixture::add(db, "gate");
                   return std::string("duplicate");
               },
           });
    EXPECT_EQ(f.names(), (std::set<std::string>{"gate", "kept", "nested"}));
    EXPECT_EQ(f.commits - commitsAtStart, 1) << "the whole group is one commit";
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_EQ(heard[0].answer, "gate");
    EXPECT_EQ(heard[1].answer, "kept");
    EXPECT_EQ(heard[2].error, "the job failed");
    EXPECT_EQ(heard[3].answer, "refused");
    EXPECT_EQ(heard[4].answer, "nested");
    EXPECT_TRUE(heard[5].answer.empty());
    EXPECT_NE(heard[5].error.find("UNIQUE"), std::string::npos) << heard[5].error;
    EXPECT_EQ(f.answeredDuringCommit, 0) << "answers went out before their group was committed";
}

// A group that cannot be committed, or whose transaction a failure ended, keeps nothing, and no
// caller is told its write went through; the next write is taken as usual.
TEST(StoreWriter, AGroupThatIsNotCommittedAnswersEveryJobWithAnErrorAndKeepsNothing) {
    struct Case {
        const char* name;
        std::function<std::string(Database&)> breaker;
    };
    const std::vector<Case> cases = {
        // A rule checked only at the commit (a foreign key deferred to it) refuses the commit.
        {"refused at the commit",
         [](Database& db) {
             db.prepare("INSERT INTO child(id, parent) VALUES(1, 99)").run();
             return std::string("orphan");
         }},
        // As SQLite does on a full disk or no memory, the whole transaction is rolled back mid-group.
        {"rolled back in the middle",
         [](Database& db) {
             db.exec("ROLLBACK");
             return std::string("rolled back");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriterFixture f;
        auto heard = runAsOneGroup(f, {[](Database& db) {
                                           WriterFixture::add(db, "before");
                                           return std::string("before");
                                       },
                                       c.breaker});
        EXPECT_TRUE(f.names().empty());
        ASSERT_EQ(heard.size(), 3u);
        for (std::size_t i = 0; i < heard.size(); ++i)
            EXPECT_FALSE(heard[i].error.empty()) << "job " << i << " answered " << heard[i].answer;
        f.writer->run([](Database& db) { WriterFixture::add(db, "later"); });
        EXPECT_EQ(f.names(), (std::set<std::string>{"later"}));
    }
}
