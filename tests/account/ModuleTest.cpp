// The second loading wave: the game's order, each module once, and the session kept across it.
#include "account/Module.hpp"

#include "tests/account/ServerLinkSupport.hpp"

namespace {

// Checks which loaders Module::load() runs, in what order, and what a repeated load leaves alone.
class ModuleTest : public linktest::Fixture {};

TEST_F(ModuleTest, TheSecondWaveLoadsEachModuleOnceInTheGamesOrder)
{
    std::vector<std::string> ran;
    // The loaders are registered in another order than they must run in. "Unlisted" has a loader
    // but no place in the game's order, so it never runs, and "LoginScene" is skipped because it
    // is marked as loaded. The name is captured by value, as the loop variable changes.
    for (const char* name : {"GameScene", "PlayerData", "CreateUserUI", "LoginScene", "Unlisted"})
        Module::setLoader(name, [&ran, name] { ran.push_back(name); });
    Module::markLoaded("LoginScene");
    Module::load();
    EXPECT_EQ(ran, (std::vector<std::string>{"PlayerData", "GameScene", "CreateUserUI"}));
    ran.clear();
    Module::load();
    EXPECT_TRUE(ran.empty()) << "a module already loaded is not loaded again";
}

TEST_F(ModuleTest, TheServerLinkAndTheAvatarsAreLoadedAgainWithTheSessionKept)
{
    int avatars = 0;
    // Unlike the modules in the test above, the avatars load on each call, so two loads give a
    // count of 2.
    Module::setLoader("HeadData", [&] { ++avatars; });
    // The clock is fixed so that the counter is predictable: it restarts at 1700000500 and the
    // first number handed out is one higher.
    engine::Clock::setNowForTests(1700000500.0);
    Server::GameUrl = "http://127.0.0.1:9";
    Server::Uin = "42";
    Server::Token = "t";
    Server::Session = "s";
    Server::showConnecting();
    Module::load();
    Module::load();
    EXPECT_EQ(avatars, 2);
    EXPECT_EQ(Server::GameUrl, "http://127.0.0.1:9");
    EXPECT_EQ(Server::Uin, "42");
    EXPECT_EQ(Server::Token, "t");
    EXPECT_EQ(Server::Session, "s");
    EXPECT_EQ(Server::nextCounter(), 1700000501) << "the counter starts again from the clock";
    EXPECT_EQ(Module::loadedOrder().front(), "Server");
}

}  // namespace
