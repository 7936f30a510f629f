// Building the shared namespace: tables, the minor version, metrics and the constants row.
#include "core/Global.hpp"

#include "core/Config.hpp"
#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "engine/Director.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace {

// The shipped tables, but for the files named here (nothing: the file is missing).
Global::TableSource overlay(std::map<std::string, std::optional<std::string>, std::less<>> files)
{
    // The function owns its map and a copy of the shipped source, so it stays valid after overlay
    // returns. The transparent std::less<> allows the lookup by string_view without building a
    // string.
    return [files = std::move(files), shipped = Data::defaultSource()](std::string_view name) {
        auto it = files.find(name);
        return it != files.end() ? it->second : shipped(name);
    };
}

// Global::load writes to the tables, to Global and to Config, so all three are put back after each
// test.
class GlobalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The metrics are measured from the director's window, so it starts from its default size.
        engine::Director::getInstance().reset();
        Config::reset();
        Global::reset();
    }
    void TearDown() override
    {
        Data::reset();
        Global::reset();
        Config::reset();
    }
};

} // namespace

// Loading the configuration puts the minor version at 0 and loading the namespace raises it to 7,
// so the namespace has to be loaded last.
TEST_F(GlobalTest, LoadingSetsTheMinorVersionToSevenEveryTime)
{
    Config::load();
    ASSERT_EQ(Config::MinorVersion, 0);
    ASSERT_TRUE(Global::load(1.f, Data::defaultSource()).ok());
    EXPECT_EQ(Config::MinorVersion, 7);
    Config::load();   // an update package reloads the configuration, then the namespace
    ASSERT_TRUE(Global::load(1.f, Data::defaultSource()).ok());
    EXPECT_EQ(Config::MinorVersion, 7);
}

// The factor 1.5 leaves realSize at 640 by 960, while winSize is 960 by 1440. The differences are
// half the gap: (640 - 960) / 2 = -160 and (960 - 1440) / 2 = -240. centerPoint is half of
// realSize and initPoint its negative, while mapCenterPoint is half of winSize.
TEST_F(GlobalTest, MetricsFollowTheScaleFactorAndTheWindow)
{
    auto status = Global::load(1.5f, Data::defaultSource());
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_EQ(Global::scaleFactor, 1.5f);
    EXPECT_EQ(Global::winSize, engine::Size(960, 1440));
    EXPECT_EQ(Global::resSize, engine::Size(1080, 1704));
    EXPECT_EQ(Global::realSize, engine::Size(640, 960));
    EXPECT_EQ(Global::centerPoint, engine::Vec2(320, 480));
    EXPECT_EQ(Global::initPoint, engine::Vec2(-320, -480));
    EXPECT_EQ(Global::mapCenterPoint, engine::Vec2(480, 720));
    EXPECT_FLOAT_EQ(Global::diffX, -160.f) << "negative when the window is smaller than the design area";
    EXPECT_FLOAT_EQ(Global::diffY, -240.f);
    EXPECT_FLOAT_EQ(Global::MONSTER_SHIFT_Y, 30.f);
}

// The expected numbers rest on the shipped constants row, so retuning that table means changing
// them here too.
TEST_F(GlobalTest, TuningComesFromTheConstantsRow)
{
    ASSERT_TRUE(Global::load(2.f, Data::defaultSource()).ok());
    EXPECT_FLOAT_EQ(Global::gridWidth, 160.f);
    EXPECT_FLOAT_EQ(Global::gridHeight, 160.f);
    EXPECT_EQ(Global::powerHit, 2);
    EXPECT_EQ(Global::powerKill, 10);
    EXPECT_EQ(Global::maxChain, 999);
    EXPECT_DOUBLE_EQ(Global::chainTime, 1.5);
    EXPECT_EQ(Global::chainDamage, 5);
    EXPECT_EQ(Global::tipsNumber, 10);
}

// The second load follows the first without a reset between them, so the new values must overwrite
// the old ones.
TEST_F(GlobalTest, AChangedConstantsRowIsServedAfterTheNextLoad)
{
    ASSERT_TRUE(Global::load(1.f, Data::defaultSource()).ok());
    auto row = nlohmann::json::parse(*Data::defaultSource()("globalCsv"));
    // A reference, so that the edits land in the document dumped below.
    auto& first = row["rows"][0];
    first["GridWidth"] = 90;
    first["GridHeight"] = 70;
    first["MaxChain"] = 5;
    // The table holds milliseconds and chainTime seconds: 2000 becomes 2.0.
    first["ChainWindow"] = 2000;
    first["TipsNumber"] = 12;
    auto status = Global::load(1.f, overlay({{"globalCsv", row.dump()}}));
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_FLOAT_EQ(Global::gridWidth, 90.f);
    EXPECT_FLOAT_EQ(Global::gridHeight, 70.f);
    EXPECT_EQ(Global::maxChain, 5);
    EXPECT_DOUBLE_EQ(Global::chainTime, 2.0);
    EXPECT_EQ(Global::tipsNumber, 12);
    EXPECT_EQ(Config::MinorVersion, 7);
}

TEST_F(GlobalTest, AConstantsTableWithoutRowOneStopsTheLoad)
{
    auto row = nlohmann::json::parse(*Data::defaultSource()("globalCsv"));
    // The table still parses and still has a row, but none under key 1, so the failure comes from
    // the missing row and not from bad JSON.
    row["rows"][0]["key"] = 2;
    auto status = Global::load(1.f, overlay({{"globalCsv", row.dump()}}));
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.key.empty());
    EXPECT_NE(status.message.find("globalCsv"), std::string::npos);
}

// Malformed JSON comes back as a failed status rather than an exception, and its message names the
// table.
TEST_F(GlobalTest, ABrokenTableFileIsAStatusWithTheTablesName)
{
    auto status = Global::load(1.f, overlay({{"TowerCsv", std::string("{not json")}}));
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message.find("TowerCsv"), std::string::npos);
}

TEST_F(GlobalTest, EventNamesAreTheGamesOwn)
{
    EXPECT_EQ(Global::MSG_PLAYER, "msg_player_data");
    EXPECT_EQ(Global::MSG_MOUTHCARD, "msg_month_card");
    // The shop id is appended to the prefix, which gives each shop an event name of its own.
    EXPECT_EQ(Global::MSG_SHOP_HIDE + "G001", "msg_shop_hideG001");
}
