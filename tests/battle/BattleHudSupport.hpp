// Test support for the head-up display, the dialog, the clock, the touch dispatch and the tools: a
// battle entered through the real start path, maps for the tollgates the fixture tables lack, and
// helpers to play sounds back, tap the map and read outlets.
#pragma once
#include "GamePaths.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "account/Backpack.hpp"
#include "core/GlobalText.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSelect.hpp"
#include "Tower/TowerSell.hpp"
#include "battle/BackgroundLayer.hpp"
#include "battle/Control.hpp"
#include "battle/EggGameLayer.hpp"
#include "battle/SkillControl.hpp"
#include "battle/ToolManager.hpp"
#include "battle/TouchLayer.hpp"
#include "engine/Clock.hpp"
#include "tests/battle/BattleSceneSupport.hpp"

#include <filesystem>

namespace battletest {

// The scene tests' tables with the first hero's active skill a cone always in range, so its level-3
// towers can aim.
inline Data::TableSource hudTables()
{
    return [base = sceneTables()](std::string_view name) -> std::optional<std::string> {
        auto text = base(name);
        if (!text || name != "TowerSkillCsv")
            return text;
        auto doc = nlohmann::json::parse(*text);
        auto row = doc["rows"][0];
        row["SkillID"] = "swordsman_skill0001";
        row["SkillType"] = 3;
        row["DamageRange"] = 1;
        row["TargateRange"] = 2;
        row["SkillRange"] = 0;
        doc["rows"].push_back(row);
        return doc.dump();
    };
}

class BattleHudTest : public BattleSceneTest {
protected:
    void SetUp() override
    {
        BattleSceneTest::SetUp();
        auto status = Global::load(1.f, hudTables());
        ASSERT_TRUE(status.ok()) << status.message;
        std::filesystem::create_directories(folder.path() + "/tollgate");
        for (const char* name : {"003", "004", "005", "016", "031", "2002", "2031", "2090", "20001", "20002"})
            std::filesystem::copy_file(std::string(GAME_SOURCE_ROOT) + "/tests/fixtures/maps/two_paths_road.json",
                                       folder.path() + "/tollgate/" + name + "road.json");
        engine::FileUtils::getInstance().setSearchPaths({folder.path() + "/", "res"});
        engine::Clock::setNowForTests(1000.0);
        PlayerData::resetBackpack();
        ToolManager::resetModule();
        SkillControl::reset();
        Control::reset();
        TouchLayer::setSlideEnabled(true);
        TouchLayer::setUpgradeEnable(true);
    }
    void TearDown() override
    {
        engine::Clock::setNowForTests(std::nullopt);
        ToolManager::resetModule();
        SkillControl::reset();
        Control::reset();
        engine::Director::getInstance().setTimeScale(1.f);
        BattleSceneTest::TearDown();
    }
    // How often the sound played since the last clearSounds.
    int played(const std::string& path) const
    {
        int n = 0;
        for (const auto& c : audio->calls())
            n += c.what == "playEffect" && c.path == path;
        return n;
    }
    static bool shown(const std::string& outlet)
    {
        auto node = GameBattleMain::mCCB ? GameBattleMain::mCCB->outlet(outlet) : nullptr;
        return node && node->isVisible();
    }
    static std::shared_ptr<engine::ControlButton> hudButton(const std::string& outlet)
    {
        return GameBattleMain::mCCB ? GameBattleMain::mCCB->outlet<engine::ControlButton>(outlet) : nullptr;
    }
    // The player's stock of a tool, as the login hands it over.
    static void ownTools(long long slow, long long freeze)
    {
        const engine::Json section = {{"property", engine::Json::array({{{"DJ003", slow}}, {{"DJ202", freeze}}})}};
        PlayerData::updateBackpack(&section);
    }
    // A whole tap at a map point, through the event dispatcher (every layer in its order).
    void tapMap(engine::Vec2 at, float hold = 0.f)
    {
        const engine::Vec2 world{at.x + Global::diffX, at.y + Global::diffY};
        auto& events = engine::Director::getInstance().getEventDispatcher();
        events.dispatchTouchBegan(1, world);
        if (hold > 0)
            tick(hold);
        events.dispatchTouchEnded(1, world);
    }
    void advanceClock(double seconds)
    {
        now += seconds;
        engine::Clock::setNowForTests(now);
    }
    static engine::Vec2 cell(int id) { return GridTable.find(id)->getPosition(); }

    double now = 1000.0;
};

}  // namespace battletest
