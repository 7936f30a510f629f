// The layouts of the arena's screens: the expedition map's top bar lays its numbers into the wells
// of the hub's strip it is drawn on. (No layout's own words: LayoutWordsTest.)
#include "GamePaths.hpp"
#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

engine::Json layoutFile(const std::string& name)
{
    std::ifstream in(std::string(GAME_SOURCE_ROOT) + "/res/layouts/ccbUI/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return engine::Json::parse(text.str(), nullptr, false);
}

// Each outlet's position in the layout's own space.
void collectPositions(const engine::Json& node, float x, float y, std::map<std::string, std::pair<float, float>>& out)
{
    if (node.contains("position")) {
        x += node["position"][0].get<float>();
        y += node["position"][1].get<float>();
    }
    if (node.contains("outlet"))
        out[node["outlet"].get<std::string>()] = {x, y};
    if (node.contains("children"))
        for (const auto& child : node["children"])
            collectPositions(child, x, y, out);
}

TEST(ArenaLayouts, TheExpeditionTopBarPutsItsNumbersWhereTheHubsBarHasThem)
{
    std::map<std::string, std::pair<float, float>> hub, map;
    collectPositions(layoutFile("MAIN")["root"], 0.f, 0.f, hub);
    collectPositions(layoutFile("levelmap_yuanzheng")["root"], 0.f, 0.f, map);
    for (const char* outlet : {"LifeBarNode", "NumberLifeBar", "NumGold", "NumDynamic"}) {
        ASSERT_TRUE(hub.count(outlet) && map.count(outlet)) << outlet;
        EXPECT_EQ(map[outlet], hub[outlet]) << outlet << ": the strip's wells stand where the hub's bar has its numbers";
    }
}

}  // namespace
