// The arena simulator is another program: whatever it does (answers, dies, hangs, floods its
// output), the server gets an outcome or a reason back, and never waits on it forever.
#include "server/ArenaSimulator.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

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
