// Test support for the battle scene and end-point tests: the map tests' tables with the tollgate
// rows of every mode, a recording game server (or the real local server), a fresh set of battle
// modules, and a battle entered through the real start path with frames of a fixed 1/60 s.
#pragma once
#include "Block/BlockMng.hpp"
#include "Block/BlockMngBattle.hpp"
#include "Block/KillBonusItemFactor.hpp"
#include "Monster/MonsterManager.hpp"
#include "Monster/WaveSchedulers.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSelect.hpp"
#include "Tower/TowerSell.hpp"
#include "account/PlayerData.hpp"
#include "account/ServerRequests.hpp"
#include "account/TowerCollection.hpp"
#include "battle/BackgroundLayer.hpp"
#include "battle/Condition.hpp"
#include "battle/DieCountDown.hpp"
#include "battle/Fever.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameScene.hpp"
#include "battle/InfinityDrop.hpp"
#include "battle/Mission.hpp"
#include "battle/NormalDrop.hpp"
#include "battle/SerialKillDropMgr.hpp"
#include "battle/PanelResult.hpp"
#include "battle/SerialKill.hpp"
#include "battle/SerialKillBonus.hpp"
#include "battle/TerminalMng.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "guide/GuildHelper.hpp"
#include "guide/LessonKit.hpp"
#include "tests/account/ServerLinkSupport.hpp"
#include "tests/battle/BattleTestSupport.hpp"
#include "tests/support/ResultPanels.hpp"
#include "ui/MainUI.hpp"
#include "ui/ShopGoodsUI.hpp"
#include "ui/WorldMap.hpp"

#include <ranges>

namespace battletest {

// The map tests' tables plus tollgate rows of every mode and monsters of every kind. Tollgates by
// id: 1 escort (class 6), 2 normal, 3 timed (class 4, 300 s), 4 castle (class 5, 600 s), 7 normal
// with runOut 20, 31 normal, 2002 and 2031 elite, 10000 and 20000 plain, 10001 endless (class 5),
// 20001 activity, 20002 activity and timed.
inline Data::TableSource sceneTables()
{
    return [maps = mapTables()](std::string_view name) -> std::optional<std::string> {
        auto text = maps(name);
        if (!text || (name != "TollgateScv" && name != "MonsterCsv"))
            return text;
        auto doc = nlohmann::json::parse(*text);
        auto& rows = doc["rows"];
        if (name == "MonsterCsv") {
            const auto plain = rowWithId(rows, "M00101");
            auto flying = plain;
            flying["ID"] = "M09001";
            flying["IsFlight"] = 1;
            flying["Cost"] = 3;
            rows.push_back(flying);
            auto stealth = plain;
            stealth["ID"] = "M09002";
            stealth["IsFlight"] = 2;
            rows.push_back(stealth);
            return doc.dump();
        }
        nlohmann::json normal;
        for (const auto& r : rows)
            if (r["ID"] == 2)
                normal = r;
        auto put = [&](long long id, int cls, int timeOut, int runOut) {
            for (auto& r : rows)
                if (r["ID"] == id) {
                    r["Classification"] = cls;
                    r["TimeOut"] = timeOut;
                    r["runOut"] = runOut;
                    return;
                }
            auto row = normal;
            row["ID"] = id;
            row["Classification"] = cls;
            row["TimeOut"] = timeOut;
            row["runOut"] = runOut;
            rows.push_back(row);
        };
        put(3, 4, 300, 10);
        put(4, 5, 600, 10);
        put(7, 0, 0, 20);
        put(2002, 0, 0, 10);
        put(2031, 0, 0, 10);
        put(10000, 0, 0, 10);
        put(10001, 5, 0, 10);
        put(20000, 0, 0, 10);
        put(20002, 4, 120, 10);
        return doc.dump();
    };
}

// A game-end answer with the record of a tollgate.
inline engine::Json gameEndAnswer(long long id, int stars, long long score)
{
    engine::Json record = {{"id", id},          {"max_score", score}, {"max_star", stars}, {"star_seq", {0, 1, 1}},
                           {"addition", {1, 1, 1}}, {"remain_times", 3}, {"addition_times", 3}};
    return {{"update_tollgate", engine::Json::array({record})},
            {"update_ac_tollgate", engine::Json::array({record})},
            {"tollgate_rank", engine::Json::array()},
            {"drop_list", engine::Json::array()}};
}

// Every module of a battle back to the program's start.
inline void resetBattleModules()
{
    GameScene::reset();
    GameMap::reset();
    BlockMng::clear();
    TowerMng::clear();
    GameData::reset();
    GameData::links = {};
    MonsterManager::resetModule();
    GuildHelper::reset();
    Condition::clear();
    GameBattleMain::clear();
    NormalDrop::reset();
    InfinityDrop::reset();
    Mission::reset();
    Bonus::reset();
    DieCountDown::reset();
    PanelResult::reset();
    BackgroundLayer::reset();
    MainUI::reset();
    WorldMap::reset();
    ShopGoodsUI::reset();
    TerminalMng::links = {};
    MonsterWave::links = {};
    InfiniteWave::links = {};
    SerialKillDropMgr::links = {};
    KillBonusItemFactor::clear();
    KillBonusItemFactor::setTouched(true);
    Fever::reset();
    SerialKill::clear();
    SerialKillBonus::clear();
    BulletLayer::resetModule();
    RoadGrid::reset();
    TowerSelect::clear();
    TowerSell::clear();
    Global::battleLink = {};
}

// A battle scene entered through the real start path against a recording game server.
class BattleSceneTest : public linktest::Fixture {
protected:
    void SetUp() override
    {
        linktest::Fixture::SetUp();
        resetBattleModules();
        auto& files = engine::FileUtils::getInstance();
        files.setSearchPaths({"res"});
        auto status = Global::load(1.f, sceneTables());
        ASSERT_TRUE(status.ok()) << status.message;
        engine::Random::seed(5);
        LoadingScene::loadTimeoutSeconds = 1000.f;
        ASSERT_TRUE(game.started());
        session(game.url());
        game.setAnswer([this](const linktest::Received& r) { return answerFor(r); });
        // The comics of the three worlds were seen.
        PlayerData::mComicPlay = {1, 1, 1};
        // Energy for another attempt, as Again asks.
        PlayerData::mStrength = 100;
        // The hub's tutorial steps are behind this player, so a quit goes back to the map.
        for (int step : {1006, 1008, 1009, 1010, 1014})
            GuildHelper::mStages["Tollgate" + std::to_string(step)] = 1;
    }
    void TearDown() override
    {
        resetBattleModules();
        Data::reset();
        linktest::Fixture::TearDown();
    }

    // The answers of the recording server by path; a test may replace any of them.
    virtual std::string answerFor(const linktest::Received& r)
    {
        if (auto it = answers.find(r.path); it != answers.end())
            return it->second;
        if (r.path == "enter_tollgate")
            return linktest::signedAnswer({{"germ", 42}, {"cnt", 0}, {"star_list", engine::Json::array()}});
        if (r.path == "get_endless_germ")
            return linktest::signedAnswer({{"germ", 77}, {"rand_val", 12}, {"count", 3}});
        if (r.path == "game_end" || r.path == "endless_game_end" || r.path == "activity_game_end")
            return linktest::signedAnswer(gameEndAnswer(TollgateData::getCurrentID(), 1, 100));
        return linktest::signedAnswer(engine::Json::object());
    }

    // Enters tollgate `id` of a player whose last unlocked tollgate is `lastUnlock` and waits for
    // the assembled scene. The tollgate's lesson, which would hold the battle for the player's
    // steps, stays out unless `withLesson`.
    void enter(long long id, long long lastUnlock = 3, bool withLesson = false)
    {
        if (!withLesson)
            GuildHelper::TollgateFunc().erase(id);
        TollgateData::init(stageUnlockedTo(lastUnlock));
        TollgateData::setTollgate(id);
        if (GameScene::IsInfinite())
            GameScene::startInfinity();
        else
            GameScene::normalStart();
        ASSERT_TRUE(runUntil([] { return Condition::getPanel() != nullptr; })) << "the battle scene is assembled";
        tick(0.6f);
    }

    // Continues from the objectives dialog and waits out the countdown.
    void play()
    {
        Condition::onClickContinue();
        tick(3.2f);
        ASSERT_TRUE(GameScene::isPlaying());
    }

    // The report the last game-end request carried.
    engine::Json sentReport(const std::string& path = "game_end")
    {
        for (auto r : game.received() | std::views::reverse)
            if (r.path == path)
                return engine::Json::parse(r.field("game_data"));
        return {};
    }
    bool waitFor(const std::string& path, size_t count = 1)
    {
        return runUntil([&] { return game.count(path) >= count; });
    }

    std::map<std::string, std::string> answers;
    // Last, so it stops before the members its answers read are gone.
    linktest::RecordingServer game;
};

}  // namespace battletest
