// What the late-battle frame benchmarks share: castle tollgate 81 on the four-path castle map,
// assembled by the real start path past its countdown, a wave list of 400 plain monsters so the
// field stays full, and a top-up that keeps 100 monsters walking between measured frames.
#pragma once
#include "GamePaths.hpp"
#include "MonsterBenchSupport.hpp"

#include "Monster/MonsterManager.hpp"
#include "account/TollgateData.hpp"
#include "battle/Condition.hpp"
#include "battle/GameScene.hpp"
#include "battle/NormalDrop.hpp"
#include "core/Global.hpp"
#include "core/LoadingScene.hpp"
#include "data/Data.hpp"
#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace castlebench {

inline const std::string kFixtures = std::string(GAME_SOURCE_ROOT) + "/tests/fixtures/maps";
inline constexpr float kFrame = 1.f / 60.f;

// The map tests' tables with castle tollgate 81 (the castle fixture's row under its own id) and a
// wave list of 400 plain monsters. `shippedEquipment` keeps the shipped equipment table, whose
// base items give every hero type its three skills (the map tests' table holds only the
// swordsman's). `edit`, when given, may rewrite any table's text before it is loaded.
using TableEdit = std::function<std::optional<std::string>(std::string_view name, std::optional<std::string> text)>;
inline bool loadTables(bool shippedEquipment, const TableEdit& edit = {})
{
    const auto fixtures = Data::directorySource(std::filesystem::path(kFixtures) / "tables");
    const auto shipped = Data::defaultSource();
    const auto pick = [&](std::string_view name) -> std::optional<std::string> {
        if (auto wave = monsterbench::oneWaveTable(name, 81, "GB400", 400))
            return wave;
        if (shippedEquipment && (name == "EquipCsv" || name == "MonsterEffectCsv"))
            return shipped(name);
        auto text = fixtures(name);
        if (text && name == "TollgateScv") {
            auto doc = nlohmann::json::parse(*text);
            for (const auto& row : std::vector(doc["rows"].begin(), doc["rows"].end()))
                if (row["ID"] == 9) {
                    auto castle = row;
                    castle["ID"] = 81;
                    castle["TimeOut"] = 6000;
                    castle["runOut"] = 100000;
                    doc["rows"].push_back(castle);
                }
            return doc.dump();
        }
        return text ? text : shipped(name);
    };
    const auto status = Data::load([&](std::string_view name) -> std::optional<std::string> {
        return edit ? edit(name, pick(name)) : pick(name);
    });
    if (!status.ok())
        engine::logError("bench tables: " + status.message);
    return status.ok();
}

inline bool runFramesUntil(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit && !done(); ++i)
        engine::Director::getInstance().tick(kFrame);
    return done();
}

class Battle {
public:
    Battle() = default;
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    // The castle battle under way in the temp folder `folderName`, drawn by SDL's software
    // renderer when `software` (what screenshots use), else by the null one; false with the reason.
    bool start(const std::string& folderName, bool software, bool shippedEquipment, std::string& error,
               const TableEdit& edit = {})
    {
        engine::setLogLevel(engine::LogLevel::Error);
        if (!loadTables(shippedEquipment, edit)) {
            error = "tables refused";
            return false;
        }
        Global::reset();
        // The castle fixture stands in for tollgate 81's map.
        folder_ = std::filesystem::temp_directory_path() / folderName;
        std::filesystem::create_directories(folder_ / "tollgate");
        std::filesystem::copy_file(kFixtures + "/castle4road.json", folder_ / "tollgate/081road.json",
                                   std::filesystem::copy_options::overwrite_existing);
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(GAME_SOURCE_ROOT);
        files.setSearchPaths({folder_.string() + "/", "res", GAME_ART_ROOT});
        auto& director = engine::Director::getInstance();
        director.reset();
        backend_ = software ? engine::createSdlOffscreenBackend(engine::BackendOptions{}, error)
                            : engine::createNullBackend(engine::BackendOptions{});
        if (!backend_)
            return false;
        director.setBackend(backend_.get());
        director.runWithScene(engine::Scene::create());

        engine::Json stage = {{"base_tollgate", engine::Json::array()},
                              {"activity_tollgate", engine::Json::array()},
                              {"endless_tollgate", {{"max_score", 0}}}};
        for (int id = 1; id <= 81; ++id)
            stage["base_tollgate"].push_back({{std::to_string(id), {100, 1, {0, 1, 1}, {1, 1, 1}, 3, 3}}});
        TollgateData::init(stage);
        TollgateData::setTollgate(81);
        engine::Random::seed(3);
        LoadingScene::loadTimeoutSeconds = 1000.f;
        NormalDrop::create(1, 0, std::nullopt);
        GameScene::start();
        if (!runFramesUntil([] { return Condition::getPanel() != nullptr; }, 60 * 60)) {
            error = "the battle scene was not assembled";
            return false;
        }
        Condition::onClickContinue();
        runFramesUntil([] { return GameScene::isPlaying(); }, 60 * 10);
        if (!GameScene::isPlaying() || !GameScene::isCastle()) {
            error = "the castle battle did not start";
            return false;
        }
        engine::Random::seed(5);
        return true;
    }

    // The towers kill and the castle takes the walkers in, so the dead and gone are replaced
    // between frames (untimed): every measured frame has a full field, not an emptying one.
    void topUp()
    {
        while (MonsterManager::mAllMonsters.size() < 100) {
            MonsterManager::spawnMonster("M00101", spawned % 4 + 1, engine::Random::nextInt(1, 8), 1, 1000);
            ++spawned;
        }
    }
    int spawned = 0;

    ~Battle()
    {
        if (!backend_)
            return;
        GameScene::setStatus(GameScene::GS_Over);
        auto& director = engine::Director::getInstance();
        director.reset();
        director.setBackend(nullptr);
        Data::reset();
        std::filesystem::remove_all(folder_);
    }

private:
    std::unique_ptr<engine::Backend> backend_;
    std::filesystem::path folder_;
};

}  // namespace castlebench
