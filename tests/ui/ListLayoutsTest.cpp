// Every list's rows fit the list they fill: the row layout laid at its place in its cell keeps all
// of its sized nodes (buttons, frames, touch areas) inside the list's area across the list, so no
// row is cut and no button lies out of reach. Every source that makes a table is held to it.
#include "GamePaths.hpp"
#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

engine::Json layoutFile(const std::string& name)
{
    std::ifstream in(fs::path(GAME_SOURCE_ROOT) / "res" / "layouts" / "ccbUI" / (name + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    return engine::Json::parse(text.str(), nullptr, false);
}

// A length in points, or a percentage of the parent's.
float length(const engine::Json& value, float parent)
{
    if (value.is_string()) {
        const auto text = value.get<std::string>();
        return text.ends_with('%') ? std::stof(text.substr(0, text.size() - 1)) / 100.f * parent : std::stof(text);
    }
    return value.is_number() ? value.get<float>() : 0.f;
}

struct Box {
    float left = 0, bottom = 0, width = 0, height = 0;
};

// The node's box in its parent's space (the kinds' default anchors as the layout reader has them).
Box boxOf(const engine::Json& node, float parentWidth, float parentHeight)
{
    Box b;
    if (node.contains("size")) {
        b.width = length(node["size"][0], parentWidth);
        b.height = length(node["size"][1], parentHeight);
    }
    const std::string kind = node.value("kind", "node");
    const bool corner = kind == "node" || kind == "layer" || kind == "colourLayer" || kind == "scrollView" || kind == "particle";
    float ax = corner ? 0.f : 0.5f, ay = ax;
    if (node.contains("anchor")) {
        ax = node["anchor"][0].get<float>();
        ay = node["anchor"][1].get<float>();
    }
    const float x = node.contains("position") ? length(node["position"][0], parentWidth) : 0.f;
    const float y = node.contains("position") ? length(node["position"][1], parentHeight) : 0.f;
    b.left = x - ax * b.width;
    b.bottom = y - ay * b.height;
    return b;
}

// The box of outlet `name` in the layout's own space.
std::optional<Box> outletBox(const engine::Json& node, const std::string& name, float ox, float oy, float pw, float ph)
{
    Box b = boxOf(node, pw, ph);
    b.left += ox;
    b.bottom += oy;
    if (node.value("outlet", "") == name)
        return b;
    if (node.contains("children"))
        for (const auto& child : node["children"])
            if (auto found = outletBox(child, name, b.left, b.bottom, b.width, b.height))
                return found;
    return std::nullopt;
}

struct Overrun {
    std::string node;
    float low, high;
};

// Every sized node of a row (shown or not: a hidden one may show for some rows) along one axis,
// in the row's own space, its root laid with its corner at the cell's origin.
void sizedNodes(const engine::Json& node, float ox, float oy, float pw, float ph, bool across, const std::string& path,
                std::vector<Overrun>& out)
{
    Box b = boxOf(node, pw, ph);
    b.left += ox;
    b.bottom += oy;
    const std::string here = path + "/" + node.value("outlet", node.value("name", node.value("kind", "node")));
    if (node.contains("size"))
        out.push_back(across ? Overrun{here, b.left, b.left + b.width} : Overrun{here, b.bottom, b.bottom + b.height});
    if (node.contains("children"))
        for (const auto& child : node["children"])
            sizedNodes(child, b.left, b.bottom, b.width, b.height, across, here, out);
}

std::vector<Overrun> rowNodes(const engine::Json& root, bool across)
{
    std::vector<Overrun> out;
    const float w = length(root["size"][0], 640.f), h = length(root["size"][1], 960.f);
    const std::string name = root.value("name", "row");
    out.push_back(across ? Overrun{name, 0.f, w} : Overrun{name, 0.f, h});
    if (root.contains("children"))
        for (const auto& child : root["children"])
            sizedNodes(child, 0.f, 0.f, w, h, across, name, out);
    return out;
}

struct List {
    const char* source;  // where the table is made
    const char* screen;  // the layout holding the list's area
    const char* area;    // the outlet the table fills
    std::vector<const char*> rows;
    float rowLeft = 0.f;  // the row's place in its cell, across the list
    bool horizontal = false;
};

// Every table of the game: its area and the row layouts laid in it.
const std::vector<List>& lists()
{
    static const std::vector<List> all = {
        {"ui/EquipmentUI.cpp", "depot_equipment", "Size", {"DEPOT_TAB1"}, 5.f},
        {"ui/DepotBagUI.cpp", "DEPOT_BAG", "Size", {"DEPOT_TAB1", "DEPOT_TAB2"}},
        {"ui/DepotBagUI.cpp", "DEPOT_BAG", "Size2", {"DEPOT_TAB1", "DEPOT_TAB2"}},
        {"ui/ActivityStageUI.cpp", "ACTIVITY_STAGE", "Size", {"ACTIVITY_STAGE_TAB"}},
        {"ui/MailUI.cpp", "MAIL_MAIN", "Node2", {"MAIL_TAB"}},
        {"ui/RewardUI.cpp", "REWARD", "Size", {"DAILYTASK", "DAILYTASK2", "ACHIEVEMENT"}},
        {"ui/RewardUI.cpp", "REWARD", "Size2", {"DAILYTASK2"}},
        {"ui/ShopTimerUI.cpp", "SHOP_TIMER", "Size", {"SHOP_GOODS_TAB"}},
        {"ui/ShopGoodsUI.cpp", "SHOP_GOODS", "Size", {"SHOP_GOODS_TAB"}},
        {"ui/PickGrid.cpp", "ChangeTower", "Size", {"CHANGETOWER_TAB2"}},
        {"ui/PickGrid.cpp", "PVPLEGION", "Size", {"PVP_LegionUP_tab2"}},
        {"ui/ItemView.cpp", "HANDBOOK_CHARACTER_PANEL", "Size2", {"HANDBOOK_CHARACTER_TAB"}},
        {"ui/ItemView.cpp", "VIEWITEM_FEAR", "Size", {"VIEWITEM_FEAR_TAB"}},
        {"ui/RankUI.cpp", "MAIN_RANK", "sizeList", {"MAIN_RANK_TAB"}},
        {"ui/FriendRow.cpp", "Friends", "Layer", {"Friends_tab"}},
        {"ui/FriendRow.cpp", "Friends2", "Layer", {"Friends_tab"}},
        {"ui/FriendsAssistUI.cpp", "FRIEND_ASSIST", "Size", {"FRIEND_ASSIST_TAB"}, 5.f},
        {"PVP/PvpToolsUI.cpp", "PVPSHOP", "Layer", {"PVPSHOP_TAB"}},
        {"ui/PvpMainUI.cpp", "PVPMAIN", "Size", {"PVPMAIN_TAB"}, 0.f, true},
    };
    return all;
}

TEST(ListLayouts, EveryRowFitsAcrossTheListItFills)
{
    for (const List& list : lists()) {
        const auto screen = layoutFile(list.screen);
        ASSERT_FALSE(screen.is_discarded()) << list.screen;
        const auto area = outletBox(screen["root"], list.area, 0.f, 0.f, 640.f, 960.f);
        ASSERT_TRUE(area) << list.screen << " has no " << list.area;
        // Across a vertical list is its width; across a horizontal one its height.
        const float room = list.horizontal ? area->height : area->width;
        for (const char* name : list.rows) {
            const auto row = layoutFile(name);
            ASSERT_FALSE(row.is_discarded()) << name;
            ASSERT_TRUE(row["root"].contains("size")) << name << ": a row has its size";
            for (const auto& node : rowNodes(row["root"], !list.horizontal)) {
                const float low = node.low + (list.horizontal ? 0.f : list.rowLeft);
                const float high = node.high + (list.horizontal ? 0.f : list.rowLeft);
                EXPECT_TRUE(low >= -0.01f && high <= room + 0.01f)
                    << node.node << " of " << name << " spans " << low << " to " << high << " in " << list.screen << "'s "
                    << list.area << " of " << room;
            }
        }
    }
}

// A table made anywhere in the game is one of the lists above.
TEST(ListLayouts, EverySourceThatMakesATableIsHeldToItsRows)
{
    // Rows of friends' heads the world map draws itself, no layout.
    const std::set<std::string> noLayouts = {"ui/WorldMapFriends.cpp"};
    std::set<std::string> held;
    for (const List& list : lists())
        held.insert(list.source);
    std::set<std::string> makers;
    const fs::path root(GAME_SOURCE_ROOT);
    for (const char* folder : {"ui", "PVP", "battle", "account", "core", "guide", "ClearUp", "Block", "Tower", "Monster"})
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".cpp")
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find("TableView::create(") != std::string::npos)
                makers.insert(fs::relative(entry.path(), root).generic_string());
        }
    EXPECT_GT(makers.size(), 10u);
    for (const auto& source : makers)
        EXPECT_TRUE(held.count(source) || noLayouts.count(source)) << source << " makes a table no list above names";
    for (const auto& source : held)
        EXPECT_TRUE(makers.count(source)) << source << " is named for a table it no longer makes";
}

}  // namespace
