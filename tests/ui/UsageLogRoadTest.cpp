// The game's usage events reach the local server through the link the game's start-up installs:
// what a returning player's way to the hub queued goes out with the first flushed event and is kept there.
#include "core/Behavior.hpp"
#include "server/Sqlite.hpp"
#include "tests/ui/ServerRoadSupport.hpp"

#include <gtest/gtest.h>

namespace {

class UsageLogRoad : public roadtest::ServerRoadTest {};

TEST_F(UsageLogRoad, TheQueueGoesOutWithAFlushedEventAndTheServerKeepsIt)
{
    localserver::AccountFixture fixture;
    pastTollgates(fixture, 8, {1002, 1003, 1004, 1005, 1006, 1007, 1010, 1011, 1012, 1014, 1015});
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());
    const std::size_t queued = Behavior::data.size();
    Behavior::logEvent("HomeExit", nullptr, true);  // the move to the background flushes the queue
    EXPECT_TRUE(Behavior::data.empty());
    // The post is silent: no spinner tells when its answer came, the store does.
    auto db = store();
    const auto kept = [&] {
        auto st = db->prepare("SELECT COUNT(*) FROM usage_event");
        return st.step() ? st.getInt(0) : -1;
    };
    ASSERT_TRUE(waitFor([&] { return kept() > 0; }, 10)) << "nothing reached the server";
    EXPECT_EQ(kept(), static_cast<std::int64_t>(queued + 1));
    auto last = db->prepare("SELECT code FROM usage_event ORDER BY id DESC LIMIT 1");
    ASSERT_TRUE(last.step());
    EXPECT_EQ(last.getInt(0), 2001);
}

} // namespace
