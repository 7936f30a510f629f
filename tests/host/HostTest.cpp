// What every host shares: the installed host and the life-cycle messages from the window.
#include "host/Host.hpp"

#include "tests/support/RecordingHost.hpp"

#include <gtest/gtest.h>

namespace {

// Every test gets a fresh recording host, installed as the current one and removed afterwards. The
// four handlers append a word to seen, so one comparison checks which messages arrived, in what
// order and how often.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Host::set(host);
        host->register_msg_handler([this] { seen.push_back("background"); }, [this] { seen.push_back("foreground"); },
                                   [this] { seen.push_back("active"); }, [this] { seen.push_back("warning"); });
    }
    void TearDown() override { Host::reset(); }

    std::shared_ptr<RecordingHost> host = RecordingHost::create();
    std::vector<std::string> seen;
};

TEST_F(HostTest, TheInstalledHostIsTheOneTheGameTalksTo)
{
    host->channel = "appstore";
    EXPECT_EQ(Host::get().AppChannel(), "appstore");
    EXPECT_EQ(host->count("AppChannel"), 1);
}

TEST_F(HostTest, LosingTheWindowSendsTheAppToTheBackgroundOnce)
{
    // Four window events yield three messages. Losing the focus already sends the app to the
    // background, so minimizing straight after it must add nothing.
    Host::get().onWindowEvent(WindowEvent::FocusLost);
    Host::get().onWindowEvent(WindowEvent::Minimized);
    Host::get().onWindowEvent(WindowEvent::Restored);
    Host::get().onWindowEvent(WindowEvent::FocusGained);
    EXPECT_EQ(seen, (std::vector<std::string>{"background", "foreground", "active"}));
}

TEST_F(HostTest, EachMessageReachesItsOwnHandler)
{
    // The messages go out in the reverse of the order in which the handlers were registered, so a
    // swapped pair would show in seen.
    for (AppMessage m : {AppMessage::MemoryWarning, AppMessage::BecomeActive, AppMessage::EnterForeground,
                         AppMessage::EnterBackground})
        Host::get().sendAppMessage(m);
    EXPECT_EQ(seen, (std::vector<std::string>{"warning", "active", "foreground", "background"}));
}

TEST_F(HostTest, AHandlerMayRegisterNewHandlersWhileItRuns)
{
    // The handler replaces all four handlers, itself included, and then still uses its captured
    // this. The second send meets an empty handler and must do nothing.
    host->register_msg_handler([this] { host->register_msg_handler({}, {}, {}, {}); seen.push_back("once"); }, {}, {}, {});
    host->sendAppMessage(AppMessage::EnterBackground);
    host->sendAppMessage(AppMessage::EnterBackground);
    EXPECT_EQ(seen, (std::vector<std::string>{"once"}));
}

} // namespace
