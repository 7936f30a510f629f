// Item ids to icons, names and popups; the resource icons' steps; the items-gained dialogs.
#include "GamePaths.hpp"
#include "core/ItemIcons.hpp"

#include "core/CCBNode.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ScriptError.hpp"
#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "tests/support/LayoutCheck.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

using Json = nlohmann::json;

// A shipped row of `table` with some fields changed.
Json rowLike(const char* table, const Json& changes)
{
    // Starting from a real row keeps the fields a test does not care about filled in. The table
    // must exist in the default source and have at least one row.
    Json row = Json::parse(*Data::defaultSource()(table))["rows"][0];
    // A key already in the row is overwritten; a new one is added.
    for (auto& [k, v] : changes.items())
        row[k] = v;
    return row;
}

// Every picture name under a node: frames of sprites (shown as placeholders here) and armatures.
void collect(const engine::NodePtr& node, std::multiset<std::string>& out)
{
    // The node must not be null. Armatures are recorded as name#movement index, for example
    // "eff_ui_time#1", so a test can tell which movement is playing as well as which armature is
    // there.
    if (auto s = std::dynamic_pointer_cast<engine::Sprite>(node))
        out.insert(s->getPlaceholderLabel());
    if (auto a = std::dynamic_pointer_cast<engine::Armature>(node))
        out.insert(a->getArmatureName() + "#" + std::to_string(a->getAnimation().getCurrentMovementIndex()));
    for (auto& c : node->getChildren())
        collect(c, out);
}

// A multiset keeps duplicates, so count() can prove that a picture appears exactly once. A null
// node gives an empty set, which lets callers pass an icon function's result straight in.
std::multiset<std::string> pictures(const engine::NodePtr& node)
{
    std::multiset<std::string> out;
    if (node)
        collect(node, out);
    return out;
}

// Three tables are replaced by a few rows with known ids, classes, stars and levels, while the
// others come from the default source. Tests can therefore name exact frames and colours for these
// ids. Config, Global::itemViews and the engine singletons are shared state, so they are cleared
// on both sides of a test.
class ItemIconsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setResourceRoot(GAME_SOURCE_ROOT);
        engine::SpriteFrameCache::getInstance().reset();
        engine::ArmatureDataManager::getInstance().reset();
        CommonFunc::reset();
        Config::reset();
        Global::reset();
        Global::itemViews = {};
        std::map<std::string, Json, std::less<>> tables;
        // One row at the bottom of the quality range and one at five stars, the second with a
        // picture of its own.
        tables["EquipCsv"] = {{"rows", {rowLike("EquipCsv", {{"ID", "1B1S1T1"}, {"Class", 1}, {"Star", 1}}),
                                        rowLike("EquipCsv", {{"ID", "5B2S5T2"}, {"Class", 5}, {"Star", 5}, {"ItemShow", "icn_five.png"}})}}};
        // T0101 and T0103 share HostLevel 2 and differ in Level, which lets the badge test show
        // that the level decides. T0103 also names T0101 as its prototype, which the name test
        // relies on.
        tables["TowerCsv"] = {{"rows", {rowLike("TowerCsv", {{"ID", "T0101"}, {"Level", 1}, {"HostLevel", 2}, {"Prototype", "T0101"}}),
                                        rowLike("TowerCsv", {{"ID", "T0103"}, {"Level", 3}, {"HostLevel", 2}, {"Prototype", "T0101"}}),
                                        rowLike("TowerCsv", {{"ID", "T0301"}, {"Level", 1}, {"HostLevel", 0}, {"Prototype", "T0301"}})}}};
        tables["Material"] = {{"rows", {rowLike("Material", {{"ID", "1B1S1T1_pi"}, {"Type", 1}, {"Star", 3}}),
                                        rowLike("Material", {{"ID", "Material_05"}, {"Type", 2}, {"Star", 5}, {"ModelID", "Material_05.png"}})}}};
        auto shipped = Data::defaultSource();
        // The transparent comparator std::less<> lets the loader look up a string_view without
        // building a string.
        std::map<std::string, std::string, std::less<>> texts;
        for (auto& [name, json] : tables)
            texts[name] = json.dump();
        // Replaced tables are found in texts; any other name falls through to the shipped source.
        // Both are captured by value, so the loader does not depend on the locals of SetUp.
        auto status = Data::load([texts, shipped](std::string_view name) -> std::optional<std::string> {
            auto it = texts.find(name);
            return it != texts.end() ? std::optional<std::string>(it->second) : shipped(name);
        });
        ASSERT_TRUE(status.ok()) << status.message;
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
    }
    void TearDown() override
    {
        Data::reset();
        // Handlers set by a test capture its local variables by reference, so they must not stay
        // installed after it ends.
        Global::itemViews = {};
        CommonFunc::reset();
        Config::reset();
        engine::Director::getInstance().reset();
        engine::SpriteFrameCache::getInstance().reset();
        engine::ArmatureDataManager::getInstance().reset();
        engine::FileUtils::getInstance().reset();
    }
    // The named node under an ICON layout root or a dialog.
    static engine::NodePtr part(const engine::NodePtr& root, const std::string& name)
    {
        return engine::findNodeByName(root, name);
    }
    static std::string textOf(const engine::NodePtr& root, const std::string& name)
    {
        auto l = std::dynamic_pointer_cast<engine::Label>(part(root, name));
        return l ? l->getString() : "<none>";
    }
    static bool shown(const engine::NodePtr& root, const std::string& name)
    {
        // False covers both a hidden node and an absent one. A test that needs to prove absence
        // checks part() itself.
        auto n = part(root, name);
        return n && n->isVisible();
    }
    engine::ScenePtr scene;
};

} // namespace

TEST_F(ItemIconsTest, QualityColoursByIndex)
{
    // The two values just outside 1 to 5 give an empty string, not the nearest colour.
    const std::pair<int, const char*> cases[] = {{1, "white"}, {2, "green"}, {3, "blue"}, {4, "purple"}, {5, "orange"},
                                                 {0, ""}, {6, ""}};
    for (auto [q, colour] : cases)
        EXPECT_EQ(Global::qualityColour(q), colour) << q;
}

TEST_F(ItemIconsTest, EveryKindOfIdGetsItsIconAndAnUnknownIdNone)
{
    Config::FuncMode = "debug";
    CommonFunc::setup();
    std::vector<std::string> lines;
    // The line is copied because a string_view does not own its text. The sink writes to a local
    // vector, so it is taken out once the icons are built.
    engine::setLogSink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    struct Case { const char* id; const char* picture; };
    const Case cases[] = {
        {"1B1S1T1", "Equipmentframe_white.png"},
        {"T0101", "towerframe_white.png"},
        {"T0101_pi", "Fragmentframe_blue.png"},
        {"DJ013", "towerframe_bg.png"},
        {"gold", "shopGold.png"},
        {"Gold3", "shopGold.png"},
        {"Diamonds", "shopDiamond.png"},
        {"PlayerExp", "zhuangbeiexp.png"},
        {"Material_05", "Material_05.png"},
    };
    for (const auto& c : cases) {
        auto icon = Global::showItemIcon(c.id);
        ASSERT_TRUE(icon) << c.id;
        // Exactly one match: the picture must be there and must not be drawn twice.
        EXPECT_EQ(pictures(icon).count(c.picture), 1u) << c.id;
    }
    EXPECT_FALSE(Global::showItemIcon("NoSuchItem"));
    engine::setLogSink(nullptr);
    bool logged = false;
    // The unknown id must leave a trace in the log as well as returning null, so the lines are
    // searched for it.
    for (auto& l : lines)
        logged = logged || l.find("itemID:NoSuchItem") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ItemIconsTest, NamesFollowTheirOwnOrder)
{
    // Expected names go through getMessage too, so the test checks which key is chosen and not the
    // wording.
    EXPECT_EQ(Global::getItemName("1B1S1T1"), Global::getMessage("EquipName_1B1S1T1"));
    EXPECT_EQ(Global::getItemName("T0103"), Global::getMessage("TowerName_T0101")) << "by the hero's prototype";
    // Without this the check above would prove little: if both keys gave the same text, it would
    // pass whichever id was used.
    EXPECT_NE(Global::getItemName("T0103"), Global::getMessage("TowerName_T0103"));
    EXPECT_EQ(Global::getItemName("T0101_pi"), Global::getMessage("TowerName_T0101_pi"));
    EXPECT_EQ(Global::getItemName("Material_05"), "MaterialName_Material_05") << "no text row: the key";
    EXPECT_EQ(Global::getItemName("DJ013"), "") << "tools without a name of their own";
    EXPECT_EQ(Global::getItemName("Gold3"), "");
    EXPECT_EQ(Global::getItemName("PlayerExp"), "");
    EXPECT_NE(Global::getItemName("DJ202"), "");
}

TEST_F(ItemIconsTest, DetailPopupsGoToTheRightViewAndAPieceToItsHero)
{
    // Each handler appends a tagged line, so one comparison checks the view chosen, its arguments
    // and the order. An absent gold amount would show as -1.
    std::vector<std::string> opened;
    Global::itemViews.showEquipDetail = [&](const std::string& id, int level) { opened.push_back("equip " + id + " " + std::to_string(level)); };
    Global::itemViews.showTowerDetail = [&](const std::string& id) { opened.push_back("hero " + id); };
    Global::itemViews.showGoldDetail = [&](std::optional<long long> a) { opened.push_back("gold " + std::to_string(a.value_or(-1))); };
    Global::itemViews.showToolDetail = [&](const std::string& id) { opened.push_back("tool " + id); };
    Global::itemViews.showResDetail = [&](int kind, std::optional<long long>) { opened.push_back("res " + std::to_string(kind)); };
    Global::itemViews.showExpDatail = [&](std::optional<long long>) { opened.push_back("exp"); };
    Global::itemViews.showMaterialGuide = [&](const std::string& id) { opened.push_back("guide " + id); };
    // Nine ids give seven popups: "Gold3" and "zzz" open nothing, although "gold" does. The 30
    // reaches the gold view as its amount, but equipment still opens at level 1. "T0101_pi" loses
    // its suffix and opens the hero T0101.
    for (const char* id : {"1B1S1T1", "T0101_pi", "gold", "Gold3", "DJ013", "Diamonds", "PlayerExp", "Material_05", "zzz"})
        Global::showItemDetail(id, 30);
    EXPECT_EQ(opened, (std::vector<std::string>{"equip 1B1S1T1 1", "hero T0101", "gold 30", "tool DJ013", "res 2", "exp",
                                                "guide Material_05"}));
}

TEST_F(ItemIconsTest, CountsShowAsEachKindShowsThem)
{
    // A single item carries no count, so both the number and the badge behind it are hidden; from
    // the case of 3 on, the number shows.
    auto equip = Global::showEquipmentIcon("1B1S1T1", 1);
    EXPECT_FALSE(shown(equip, "Number"));
    EXPECT_FALSE(shown(equip, "Tip"));
    auto equip3 = Global::showEquipmentIcon("1B1S1T1", 3);
    EXPECT_TRUE(shown(equip3, "Number"));
    EXPECT_EQ(textOf(equip3, "Number"), "3");
    auto tool = Global::showToolIcon("DJ013", 20);
    // The label is found by its text among the direct children, which also checks the "x" prefix
    // that equipment counts do not have.
    std::shared_ptr<engine::Label> x20;
    for (auto& c : tool->getChildren())
        if (auto l = std::dynamic_pointer_cast<engine::Label>(c); l && l->getString() == "x20")
            x20 = l;
    ASSERT_TRUE(x20);
    EXPECT_TRUE(x20->hasOutline()) << "white on the light frame needs its dark edge";
    // A tool without a row throws, whereas the equipment, piece and material icons log the problem
    // and still return a node.
    EXPECT_THROW((void)Global::showToolIcon("DJ999"), ScriptError);
}

TEST_F(ItemIconsTest, AStackedEquipmentPieceShowsThreeFragmentsAndItsCount)
{
    // The last argument asks for the stacked form, which puts the fragments under IconNode and
    // adds a Number label.
    auto stacked = Global::showMaterialIcon("1B1S1T1_pi", 3, true);
    ASSERT_TRUE(part(stacked, "IconNode"));
    EXPECT_EQ(part(stacked, "IconNode")->getChildrenCount(), 3u);
    EXPECT_EQ(textOf(stacked, "Number"), "3");
    auto single = Global::showMaterialIcon("1B1S1T1_pi", 3, false);
    EXPECT_EQ(pictures(single).count("Fragmentframe_blue.png"), 1u);
    // The plain form has no Number node at all, which is stricter than having a hidden one.
    EXPECT_FALSE(part(single, "Number"));
    auto fromDispatch = Global::showItemIcon("1B1S1T1_pi", 3);
    EXPECT_EQ(pictures(fromDispatch).count("Fragmentframe_blue.png"), 1u) << "never stacked from showItemIcon";
}

// Labels anywhere under a node.
std::set<std::string> labels(const engine::NodePtr& node)
{
    // A set is enough here because tests only ask whether a text is present. A null node gives an
    // empty set: the cast yields null and the loop is skipped.
    std::set<std::string> out;
    if (auto l = std::dynamic_pointer_cast<engine::Label>(node))
        out.insert(l->getString());
    if (node)
        for (auto& c : node->getChildren())
            out.merge(labels(c));
    return out;
}

TEST_F(ItemIconsTest, AnItemTheTablesLackIsLoggedAndShownWithItsKey)
{
    std::vector<std::string> lines;
    engine::setLogSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    // The icons are built through functions so that each is made inside the loop, after the log is
    // cleared. A line found there then belongs to that case and not to an earlier one.
    struct Case { const char* what; std::function<engine::NodePtr()> build; const char* key; const char* log; };
    const Case cases[] = {
        {"equipment", [] { return Global::showEquipmentIcon("99B1S1T1"); }, "99B1S1T1", "showEquipmentIcon id:99B1S1T1"},
        {"piece", [] { return Global::showEquipmentPieceIcon("99B1S1T1_pi", 3, true); }, "99B1S1T1_pi",
         "equip peice invalid:99B1S1T1_pi"},
        {"material", [] { return Global::showMaterialIcon("99B1S1T1_pi"); }, "99B1S1T1_pi", "showMaterialIcon id:99B1S1T1_pi"},
    };
    for (const auto& c : cases) {
        lines.clear();
        engine::NodePtr icon;
        // The assignment sits inside the macro, so the icon is kept for the checks that follow if
        // nothing is thrown.
        ASSERT_NO_THROW(icon = c.build()) << c.what;
        ASSERT_TRUE(icon) << c.what;
        // The key itself must be readable on the icon, so that a missing row can be recognised on
        // screen.
        EXPECT_TRUE(labels(icon).count(c.key)) << c.what;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(c.log) != std::string::npos; }))
            << c.what;
    }
    // Through the dispatch an unknown id has no kind at all: no icon, and the known item beside it still shows.
    lines.clear();
    EXPECT_FALSE(Global::showItemIcon("99B1S1T1", 2));
    EXPECT_TRUE(Global::showItemIcon("1B1S1T1", 2));
    engine::setLogSink({});
}

TEST_F(ItemIconsTest, GoldAndDiamondPicturesStepUpWithTheAmount)
{
    struct Case { long long amount; const char* frame; const char* gold; const char* diamond; };
    // 14999 and 15000 stand on either side of the first step; 25000 and 50000 are the amounts at
    // which the next two begin. Gold and diamonds change at the same amounts but use different
    // suffixes: at 15000 gold shows _L and diamonds _N.
    const Case cases[] = {
        {14999, "icn_frame_01.png", "shopIconGold_M.png", "shopIconDiamond_M.png"},
        {15000, "icn_frame_02.png", "shopIconGold_L.png", "shopIconDiamond_N.png"},
        {25000, "icn_frame_03.png", "shopIconGold_XXL.png", "shopIconDiamond_L.png"},
        {50000, "icn_frame_04.png", "shopIconGold_XXXL.png", "shopIconDiamond_XL.png"},
    };
    for (const auto& c : cases) {
        auto gold = pictures(Global::showGoldIcon(c.amount));
        EXPECT_EQ(gold.count(c.frame), 1u) << c.amount;
        EXPECT_EQ(gold.count(c.gold), 1u) << c.amount;
        EXPECT_EQ(pictures(Global::showDiamondIcon(c.amount)).count(c.diamond), 1u) << c.amount;
        // Comparing the whole set, not a count, proves that the shop form draws the gold picture
        // and no frame.
        EXPECT_EQ(pictures(Global::showGoldIcon(c.amount, true)), std::multiset<std::string>{c.gold}) << "shop art";
    }
    // Zero and no amount are different cases: zero hides the GoldNumber label, while no argument
    // gives the plain shopGold.png and no other picture.
    auto zero = Global::showGoldIcon(0);
    EXPECT_FALSE(shown(zero, "GoldNumber"));
    auto some = Global::showGoldIcon(120);
    EXPECT_TRUE(shown(some, "GoldNumber"));
    EXPECT_EQ(textOf(some, "GoldNumber"), "120");
    EXPECT_EQ(pictures(Global::showGoldIcon()), std::multiset<std::string>{"shopGold.png"});
}

// The count an icon carries stands inside the icon's frame, clear of the frame line, readable on
// any picture, long amounts included.
TEST_F(ItemIconsTest, CountsStandInsideTheFrameLine)
{
    dimmed::Shots shots;
    struct Case {
        const char* what;
        std::function<engine::NodePtr()> make;
        const char* count;
    };
    // The same check covers each way of building a counted icon, with short and long numbers.
    // Resource icons call their label GoldNumber, the others Number, so the name is part of the
    // case.
    const Case cases[] = {
        {"equipment x3", [] { return Global::showEquipmentIcon("1B1S1T1", 3); }, "Number"},
        {"hero pieces x5", [] { return Global::showTowerPieceIcon("T0101_pi", 5); }, "Number"},
        {"equipment pieces x12", [] { return Global::showEquipmentPieceIcon("1B1S1T1_pi", 12, true); }, "Number"},
        {"tool x3", [] { return Global::showToolIcon("DJ013", 3); }, "Number"},
        {"tool x123456", [] { return Global::showToolIcon("DJ013", 123456); }, "Number"},
        {"gold 1200", [] { return Global::showGoldIcon(1200); }, "GoldNumber"},
        {"gold 9999999", [] { return Global::showGoldIcon(9999999); }, "GoldNumber"},
        {"diamonds 50", [] { return Global::showDiamondIcon(50); }, "GoldNumber"},
        {"energy 30", [] { return Global::showPowerIcon(30); }, "GoldNumber"},
    };
    for (const auto& c : cases) {
        auto icon = c.make();
        ASSERT_TRUE(icon) << c.what;
        // The icon is moved and scaled to 0.8 before measuring, so a check that mixed up local and
        // world coordinates would show.
        icon->setPosition(200.f, 300.f);
        icon->setScale(0.8f);
        scene->addChild(icon);
        auto count = std::dynamic_pointer_cast<engine::Label>(part(icon, c.count));
        ASSERT_TRUE(count && count->isVisible()) << c.what;
        // An empty string means the count lies within the frame; otherwise the returned text
        // appears in the failure.
        EXPECT_EQ(layoutcheck::countOffFrame(*count, *icon), "") << c.what;
        EXPECT_TRUE(count->hasOutline()) << c.what;
        // A long amount such as 9999999 has to fit in full and not be cut to an ellipsis.
        EXPECT_EQ(count->getString().find("..."), std::string::npos) << c.what;
        // Not every icon has a badge, so this applies where one is visible. The centre of the text
        // must fall inside it.
        if (auto tip = part(icon, "Tip"); tip && tip->isVisible()) {
            // The badge stays behind its count.
            const engine::Rect badge = dimmed::worldArea(*tip), text = dimmed::worldArea(*count);
            EXPECT_TRUE(badge.containsPoint({text.getMidX(), text.getMidY()})) << c.what;
        }
        // Icons share one spot on the scene, so each is removed before the next is placed.
        icon->removeFromParent();
    }
}

TEST_F(ItemIconsTest, GlowsBelongToQualityFourAndUp)
{
    engine::ArmatureData glow;
    glow.name = "eff_ui_time";
    // The order matters because pictures() reports the index: normal is 0, top is 1 and piece is
    // 2. Five-star equipment must therefore report "eff_ui_time#1" and the five-star material
    // "eff_ui_time#0".
    glow.movements = {{"normal", 30, true, {}}, {"top", 30, true, {}}, {"piece", 30, true, {}}};
    engine::ArmatureDataManager::getInstance().addArmatureData({glow}, "Eff/UI/eff_ui_time/eff_ui_time.ExportJson");
    EXPECT_EQ(pictures(Global::showEquipmentIcon("5B2S5T2")).count("eff_ui_time#1"), 1u) << "five stars: the top glow";
    EXPECT_EQ(pictures(Global::showMaterialIconByModel("Material_05.png", 5)).count("eff_ui_time#0"), 1u);
    auto portrait = pictures(Global::showTowerIcon("T0103"));
    // Both indices are summed, so a glow of either kind on the hero portrait fails.
    EXPECT_EQ(portrait.count("eff_ui_time#0") + portrait.count("eff_ui_time#1"), 0u);
}

TEST_F(ItemIconsTest, AWhiteHeroNeverShowsItsHostLevelBadge)
{
    // This hero has HostLevel 2 in its row, so the missing badge comes from its white quality and
    // not from a zero level.
    auto white = Global::showTowerIcon("T0101");
    EXPECT_EQ(pictures(white).count("towerframe_whiteup_bg.png"), 0u);
    auto blue = Global::showTowerIcon("T0103");
    EXPECT_EQ(pictures(blue).count("towerframe_blueup_bg.png"), 1u);
    bool plus = false;
    // The "+2" is the row's HostLevel, written on a label directly under the icon.
    for (auto& c : blue->getChildren())
        if (auto l = std::dynamic_pointer_cast<engine::Label>(c))
            plus = plus || l->getString() == "+2";
    EXPECT_TRUE(plus);
}

TEST_F(ItemIconsTest, DropIconsFollowTheirKind)
{
    EXPECT_EQ(pictures(Global::showTreasureIcon("T0101_pi")).count("Fragmentframe_blue.png"), 1u);
    EXPECT_EQ(pictures(Global::showTreasureIcon("T0301")).count("towerframe_white.png"), 1u);
    // A kind-0 drop shows its own picture, whatever it is.
    const auto* gold = Global::TollgateDrop.find("Gold3");
    ASSERT_NE(gold, nullptr);
    // The picture check below holds for kind 0, so the row's kind is confirmed first. A changed
    // table then fails here with a clear cause.
    ASSERT_EQ(gold->IsPieces, 0);
    EXPECT_EQ(pictures(Global::showTreasureIcon("Gold3")).count(gold->ModelID), 1u);
    EXPECT_THROW((void)Global::showTreasureIcon("NoDrop"), ScriptError);
}

// The drop table grants two heroes of types without hero rows: their drop cell shows no icon, and says why.
TEST_F(ItemIconsTest, ADropHeroWithoutAHeroRowHasNoIcon)
{
    auto drops = Json::parse(*Data::defaultSource()("TollgateDrop"));
    // The id T1604_1 is added as a drop of kind 2, a hero, with a base row supplying the remaining
    // fields.
    drops["rows"].push_back(rowLike("TollgateDrop", {{"ID", "T1604_1"}, {"IsPieces", 2}, {"Star", 4}}));
    const auto shipped = Data::defaultSource();
    const std::string text = drops.dump();
    // This load takes all tables but TollgateDrop from the shipped source, so the short TowerCsv
    // from SetUp is not used. The T0301 checked at the end is the shipped hero.
    ASSERT_TRUE(Data::load([&](std::string_view name) { return name == "TollgateDrop" ? std::optional<std::string>(text) : shipped(name); }).ok());
    std::vector<std::string> logged;
    engine::setLogSink([&logged](engine::LogLevel, std::string_view line) { logged.emplace_back(line); });
    EXPECT_EQ(Global::showTreasureIcon("T1604_1"), nullptr);
    engine::setLogSink(nullptr);
    // The sink covers just the one call, so exactly one line means the problem is reported once
    // and nothing else is logged.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("T1604_1"), std::string::npos);
    EXPECT_EQ(pictures(Global::showTreasureIcon("T0301")).count("towerframe_white.png"), 1u) << "a hero with a row still shows";
}

TEST_F(ItemIconsTest, RewardKindsMayComeAsText)
{
    auto parent = engine::Node::create();
    // The text "2" must act like the number 2, which means diamonds. An amount of 10 is under the
    // first step of 15000, so the _M picture is expected.
    auto icon = Global::setItemIcon(parent, std::string_view("2"), "", 10);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->getParent(), parent.get());
    EXPECT_EQ(pictures(icon).count("shopIconDiamond_M.png"), 1u);
    EXPECT_FALSE(Global::setItemIcon(parent, 9, "gold", 10));
    // The unknown kind 9 returned null and must add nothing to the parent, so the diamond icon is
    // still its one child.
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

namespace {

int shownSlots(const std::shared_ptr<MaskLayer>& mask)
{
    // A dialog page has nine slots, numbered from 1. A missing outlet counts as not shown.
    int n = 0;
    for (int i = 1; i <= 9; ++i) {
        auto slot = mask->getDialog()->outlet("peiceSprite" + std::to_string(i));
        n += slot && slot->isVisible();
    }
    return n;
}

void pressYes(const std::shared_ptr<MaskLayer>& mask)
{
    // The event is sent straight to the button, so no touch position or layout is involved.
    mask->getDialog()->outlet<engine::ControlButton>("MessageYes")->sendEvents(engine::ControlEvent::TouchUpInside);
}

} // namespace

TEST_F(ItemIconsTest, AGiftPackageFillsSlotsInOrderAndSkipsItemsWithoutIcons)
{
    int done = 0;
    // The third entry has no icon and takes no slot, so DJ013 moves up into slot 3 and slot 4
    // stays hidden. The hero of type 5 has no count and shows 1.
    auto mask = Global::showMessageShop({{1, "", 500}, {5, "T0101", std::nullopt}, {4, "NoSuchItem", 2}, {6, "DJ013", 3}},
                                        [&] { ++done; });
    EXPECT_EQ(shownSlots(mask), 3);
    EXPECT_EQ(mask->getDialog()->outlet<engine::Label>("DiamondTTF2")->getString(), "1") << "types 5 to 8 count 1";
    EXPECT_EQ(mask->getDialog()->outlet<engine::Label>("DiamondTTF3")->getString(), "3");
    EXPECT_FALSE(mask->getDialog()->outlet("peiceSprite4")->isVisible());
    // Yes on the last page calls the callback once and takes the dialog off its parent.
    pressYes(mask);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(mask->getParent());
}

TEST_F(ItemIconsTest, PackageEquipmentWithALevelShowsItsItem)
{
    struct Case { const char* id; std::optional<std::pair<std::string, int>> expected; };
    // The id is split at an "L" followed by digits up to the end. Refused are no level, no digits,
    // trailing text, four digits, and nothing before the "L". 99B1S1T1L60 is split although no
    // such item exists, so this step does not consult the tables.
    const Case cases[] = {
        {"1B1S1T1L5", std::pair<std::string, int>{"1B1S1T1", 5}},
        {"99B1S1T1L60", std::pair<std::string, int>{"99B1S1T1", 60}},
        {"1B1S1T1", std::nullopt},
        {"1B1S1T1L", std::nullopt},
        {"1B1S1T1L5x", std::nullopt},
        {"1B1S1T1L1234", std::nullopt},
        {"L5", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = Global::levelledEquipment(c.id);
        // This has to be an assertion that stops the test: past it, a parsed result guarantees
        // that an expected one is there to dereference.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.id;
        if (got) {
            EXPECT_EQ(got->equipId, c.expected->first) << c.id;
            EXPECT_EQ(got->level, c.expected->second) << c.id;
        }
    }
    auto mask = Global::showMessageShop({{7, "1B1S1T1L5", 1}, {7, "99B1S1T1L5", 1}, {7, "1B1S1T1", 2}});
    EXPECT_EQ(shownSlots(mask), 2) << "the levelled item and the plain one; the id without a row is skipped";
}

TEST_F(ItemIconsTest, APackageOfMoreThanNineEntriesGoesOnOverPages)
{
    std::vector<Global::PackageEntry> entries;
    // The amounts run from 100 to 111, so an amount tells which entry a slot holds: page one ends
    // at 108 and page two starts at 109.
    for (int i = 0; i < 12; ++i)
        entries.push_back({1, "", 100 + i});
    int done = 0;
    auto mask = Global::showMessageShop(entries, [&] { ++done; });
    EXPECT_EQ(shownSlots(mask), 9);
    // With entries left over, Yes turns the page and does not call the callback. Twelve less nine
    // leaves three slots, and the six slots not needed must be hidden again.
    pressYes(mask);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(shownSlots(mask), 3);
    EXPECT_EQ(mask->getDialog()->outlet<engine::Label>("DiamondTTF1")->getString(), "109");
    pressYes(mask);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(mask->getParent());
}

TEST_F(ItemIconsTest, MailRewardsMergeTheirCurrenciesAfterTheItems)
{
    // A reward lists type, count, id, while a package entry lists type, id, count. The two gold
    // entries add up to 100 + 50 = 150, and DJ013 comes first although it was second.
    auto merged = Global::mergeMailRewards({{1, 100, ""}, {4, 1, "DJ013"}, {1, 50, ""}, {3, 10, ""}});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].id, "DJ013");
    EXPECT_EQ(merged[1].m_type, 1);
    EXPECT_EQ(merged[1].m_count, 150);
    EXPECT_EQ(merged[2].m_type, 3);
    // Each amount shows once, in the slot's label: the icon above it prints none of its own.
    auto currencies = Global::showMailReward2({{1, 150, ""}, {2, 30, ""}, {3, 6, ""}});
    ASSERT_EQ(shownSlots(currencies), 3);
    for (int n = 1; n <= 3; ++n) {
        const std::string slot = std::to_string(n);
        const std::string amount = currencies->getDialog()->outlet<engine::Label>("DiamondTTF" + slot)->getString();
        std::vector<std::string> printed;
        // A named std::function is needed because the lambda calls itself. It gathers only labels
        // that are visible on stage, so a hidden count inside an icon is allowed.
        std::function<void(const engine::NodePtr&)> walk = [&](const engine::NodePtr& node) {
            if (auto label = std::dynamic_pointer_cast<engine::Label>(node); label && label->isVisibleOnStage())
                printed.push_back(label->getString());
            for (const auto& child : node->getChildren())
                walk(child);
        };
        // The walk starts at the slot's sprite and must find no visible label, so the DiamondTTF
        // amount cannot be a visible child of that sprite.
        walk(currencies->getDialog()->outlet("peiceSprite" + slot));
        EXPECT_TRUE(printed.empty()) << "slot " << slot << " (" << amount << ") prints " << testing::PrintToString(printed);
    }
    pressYes(currencies);
    // Ten rewards are one more than a page holds, so the first Yes leads to a page with a single
    // slot and the second closes the dialog.
    std::vector<Global::MailReward> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({4, 1, "DJ013"});
    auto mask = Global::showMailReward2(ten);
    EXPECT_EQ(shownSlots(mask), 9);
    pressYes(mask);
    EXPECT_EQ(shownSlots(mask), 1);
    pressYes(mask);
    EXPECT_FALSE(mask->getParent());
    // An empty list still opens a dialog, with no slots shown, and one Yes closes it.
    auto empty = Global::showMailReward2({});
    EXPECT_EQ(shownSlots(empty), 0);
    pressYes(empty);
    EXPECT_FALSE(empty->getParent());
}
