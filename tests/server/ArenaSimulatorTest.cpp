// The arena simulator is another program: whatever it does (answers, dies, hangs, floods its
// output), the server gets an outcome or a reason back, and never waits on it forever.
#include "server/ArenaSimulator.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string script(const ScratchFolder& folder, const std::string& name, const std::string& body)
{
    const auto path = folder / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

}  // namespace

TEST(ArenaSimulator, EachWayTheProgramEndsGivesTheOutcomeOrItsReason)
{
    ScratchFolder folder;
    struct Case {
        const char* name;
        const char* body;
        const char* error;  // empty: the outcome is read
    };
    const Case cases[] = {
        {"answers", "cat >/dev/null; echo '{\"win\":1}'", ""},
        {"fails", "cat >/dev/null; exit 3", "the arena simulator failed with status 3"},
        {"prose", "cat >/dev/null; echo 'no battle here'", "the arena simulator's answer is no object"},
        {"hangs", "cat >/dev/null; exec sleep 30", "the arena simulator took more than 1 s"},
        // Writing on and on past the cap: the child is stopped, not waited for on a full pipe.
        {"floods", "cat >/dev/null; exec yes '{}'", "the arena simulator's answer is over 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto started = std::chrono::steady_clock::now();
        const auto outcome = localserver::runArenaSimulator(script(folder, c.name, c.body), "", {{"seed", 1}}, error, 1);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        if (*c.error) {
            EXPECT_FALSE(outcome);
            EXPECT_EQ(error, c.error);
        } else {
            ASSERT_TRUE(outcome) << error;
            EXPECT_EQ((*outcome)["win"], 1);
        }
    }
    std::string error;
    EXPECT_FALSE(localserver::runArenaSimulator(folder / "missing", "", {}, error));
    EXPECT_NE(error.find("no arena simulator at"), std::string::npos) << error;
}

TEST(ArenaSimulator, KeptSimulatorsFightBattleAfterBattleAndAFailedOneIsReplaced)
{
    ScratchFolder folder;
    const auto started = folder / "started";
    // Each simulator notes its start; how it answers the battles of its input is the case's.
    auto kept = [&](const char* name, const std::string& loop) {
        return script(folder, name, "echo $$ >> '" + started + "'\n" + loop);
    };
    auto starts = [&] {
        std::ifstream in(started);
        int lines = 0;
        for (std::string line; std::getline(in, line);)
            ++lines;
        std::filesystem::remove(started);
        return lines;
    };
    {
        localserver::ArenaCheckers checkers(kept("answers", "while read battle; do echo '{\"win\":1}'; done"), "", 2);
        for (int n = 0; n < 5; ++n) {
            std::string error;
            const auto outcome = checkers.check({{"seed", n}}, error, 10);
            ASSERT_TRUE(outcome) << error;
            EXPECT_EQ((*outcome)["win"], 1);
        }
        // Four at once share the two simulators.
        std::vector<std::thread> together;
        std::atomic<int> answered{0};
        for (int n = 0; n < 4; ++n)
            together.emplace_back([&] {
                std::string error;
                if (checkers.check({{"seed", 1}}, error, 10))
                    ++answered;
            });
        for (auto& thread : together)
            thread.join();
        EXPECT_EQ(answered, 4);
    }
    EXPECT_LE(starts(), 2) << "kept simulators, not one a battle";
    {
        // One that ends after its first battle is replaced for the next.
        localserver::ArenaCheckers checkers(kept("once", "read battle; echo '{\"win\":0}'"), "", 1);
        for (int n = 0; n < 3; ++n) {
            std::string error;
            const auto outcome = checkers.check({{"seed", n}}, error, 10);
            ASSERT_TRUE(outcome) << n << ": " << error;
            EXPECT_EQ((*outcome)["win"], 0);
        }
    }
    EXPECT_EQ(starts(), 3);
    {
        // One that hangs is stopped at the deadline, and the next battle gets a fresh one.
        localserver::ArenaCheckers checkers(
            kept("hangs", "read battle; if [ -e '" + (folder / "hung") + "' ]; then echo '{\"win\":1}'; else touch '" +
                              (folder / "hung") + "'; exec sleep 30; fi; while read battle; do echo '{\"win\":1}'; done"),
            "", 1);
        std::string error;
        EXPECT_FALSE(checkers.check({{"seed", 1}}, error, 1));
        EXPECT_EQ(error, "the arena simulator took more than 1 s");
        const auto outcome = checkers.check({{"seed", 2}}, error, 10);
        ASSERT_TRUE(outcome) << error;
        EXPECT_EQ((*outcome)["win"], 1);
    }
    EXPECT_EQ(starts(), 2);
    localserver::ArenaCheckers missing(folder / "missing", "", 1);
    std::string error;
    EXPECT_FALSE(missing.check({}, error));
    EXPECT_NE(error.find("no arena simulator at"), std::string::npos) << error;
}
