// What the arena's road tests share: the local server checks each report with its own headless
// fight, the arena's state goes with each test, and two rivals with full teams above the player.
#pragma once
#include "PVP/PVPControl.hpp"
#include "PVP/PVPData.hpp"
#include "tests/ui/ServerRoadSupport.hpp"

#include <string>
#include <vector>
#include "TestPaths.hpp"

namespace roadtest {

class ArenaServerRoadTest : public ServerRoadTest {
protected:
    void adjustRules(localserver::GameRules& rules) override { rules.arenaSimulator = GAME_LOCALSERVER_PATH; }
    void TearDown() override
    {
        PVPControl::reset();
        PVPData::reset();
        ServerRoadTest::TearDown();
    }
    static localserver::FixtureRival rival(const std::string& name, std::vector<std::string> team, int teamLevel)
    {
        localserver::FixtureRival r;
        r.disName = name;
        r.team = std::move(team);
        r.teamLevel = teamLevel;
        return r;
    }
    // Carrot Kai and Leafy Lin, each with five lords at the given level.
    static std::vector<localserver::FixtureRival> twoRivals(int teamLevel)
    {
        return {rival("Carrot Kai", {"T0601", "T0701", "T0801", "T0901", "T1001"}, teamLevel),
                rival("Leafy Lin", {"T1101", "T1201", "T1301", "T1401", "T1501"}, teamLevel)};
    }
};

}  // namespace roadtest
