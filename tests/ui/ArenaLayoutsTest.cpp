// The layouts of the arena's screens, its legion and its expedition: they carry no words of their
// own (every caption is filled from the text tables, so it reads in the player's language), and the
// expedition map's top bar lays its numbers into the wells of the hub's strip it is drawn on.
#include "GamePaths.hpp"
#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

engine::Json layoutFile(const std::string& name)
{
    std::ifstream in(std::string(GAME_SOURCE_ROOT) + "/res/layouts/ccbUI/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return engine::Json::parse(text.str(), nullptr, false);
}

// Where a node's text or button title holds more than the digits a screen overwrites ("0/100").
void collectWords(const engine::Json& node, const std::string& layout, std::vector<std::string>& out)
{
    static const std::regex placeholder("[0-9/ ]*");
    for (const char* field : {"text", "title"})
        if (node.contains(field) && node[field].is_string() && !std::regex_match(node[field].get<std::string>(), placeholder))
            out.push_back(layout + " " + node.value("name", std::string("?")) + ": " + node[field].get<std::string>());
    if (node.contains("children"))
        for (const auto& child : node["children"])
            collectWords(child, layout, out);
}

TEST(ArenaLayouts, NoCaptionIsWrittenIntoTheLayout)
{
    std::vector<std::string> words;
    for (const char* name : {"PVPMAIN", "PVPMAIN_TAB", "PVP_MSG", "Newrank_reward", "PVP_INFO", "PVPLEGION", "PVP_LegionUP_3",
                             "PVP_LegionUP_tab2", "CHANGETOWER_TAB", "levelmap_yuanzheng", "LEVELMAP_BUTTON_TAB", "Expedition"}) {
        const auto layout = layoutFile(name);
        ASSERT_TRUE(layout.is_object() && layout.contains("root")) << name;
        collectWords(layout["root"], name, words);
    }
    EXPECT_EQ(words, std::vector<std::string>{});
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
