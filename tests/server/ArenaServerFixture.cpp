/*
 * Loads the game tables and fills in the rules and a team of five before the base set-up runs,
 * since that is what starts a server with them. Teardown goes the other way round: the base
 * finishes first, and only then is the process-wide state reset.
 */
#include "tests/server/ArenaServerFixture.hpp"

#include "PVP/PVPHeadless.hpp"
#include "server/RulesFromTables.hpp"

#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "TestPaths.hpp"

namespace servertest {

void ArenaServerFixture::SetUp() {
    std::string error;
    ASSERT_TRUE(PVPHeadless::setUp(error)) << error;
    rules = localserver::rulesFromLoadedTables();
    // The installed server fights with its own executable; this one runs inside the tests.
    rules.arenaSimulator = GAME_LOCALSERVER_PATH;
    auto f = std::make_shared<localserver::AccountFixture>();
    f->team = {"T0101", "T0201", "T0301", "T0401", "T0601"};
    f->teamLevel = 5;
    fixture = f;
    ServerFixture::SetUp();
}

void ArenaServerFixture::TearDown() {
    ServerFixture::TearDown();
    // These globals outlive a single test, so tables left loaded here would carry over into the
    // next one.
    Data::reset();
    engine::FileUtils::getInstance().reset();
    engine::Director::getInstance().reset();
    Global::reset();
}

} // namespace servertest
