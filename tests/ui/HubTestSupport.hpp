// The set-up of the hub's tests: the game's tables with a full campaign line (tollgates 1 to 90 and
// their elite twins made from tollgate 1's row), a recording game server, and a progress helper.
#pragma once
#include "account/PlayerData.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameScene.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/GameLinks.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/Clock.hpp"
#include "engine/Label.hpp"
#include "guide/GuildHelper.hpp"
#include "tests/account/ServerLinkSupport.hpp"
#include "tests/support/DimmedPanel.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"
#include "ui/WorldMap.hpp"

#include <nlohmann/json.hpp>

#include <memory>

namespace hubtest {

inline Data::TableSource hubTables()
{
    return [base = Data::defaultSource()](std::string_view name) -> std::optional<std::string> {
        auto text = base(name);
        if (!text || name != "TollgateScv")
            return text;
        auto doc = nlohmann::json::parse(*text);
        nlohmann::json first;
        for (const auto& row : doc["rows"])
            if (row["ID"] == 1)
                first = row;
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& row : doc["rows"]) {
            const long long id = row["ID"].get<long long>();
            if ((id < 1 || id > 90) && (id < 2001 || id > 2090))
                rows.push_back(row);
        }
        for (int n = 1; n <= 90; ++n) {
            auto row = first;
            row["ID"] = n;
            row["Unlock"] = n == 1 ? "0" : std::to_string(n - 1) + ";";
            row["TollgateTap"] = (n - 1) / 30 + 1;
            rows.push_back(row);
            row["ID"] = 2000 + n;
            row["Unlock"] = n == 1 ? "10;1;" : std::to_string(2000 + n - 1) + ";" + std::to_string(n) + ";";
            rows.push_back(row);
        }
        doc["rows"] = rows;
        return doc.dump();
    };
}

// Tollgates 1..n cleared with `star` stars (the next one is the last unlocked).
inline engine::Json clearedUpTo(int n, int star = 3)
{
    engine::Json list = engine::Json::array();
    for (int id = 1; id <= n; ++id)
        list.push_back({{std::to_string(id), {900, star, {0, 0, 0}, {0, 0, 0}, 3, 3}}});
    return {{"base_tollgate", list}};
}

// The game's language for the lifetime of the object, the one before it afterwards.
class InLanguage {
public:
    explicit InLanguage(std::string id) { Config::LanguageID = std::move(id); }
    ~InLanguage() { Config::LanguageID = was_; }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;

private:
    std::string was_ = Config::LanguageID;
};

// The text of the toast bubble on screen; "" without one.
inline std::string toastText()
{
    auto bubble = CommonFunc::Toast.lock();
    if (!bubble)
        return {};
    for (const auto& child : bubble->getChildren())
        if (auto label = std::dynamic_pointer_cast<engine::Label>(child))
            return label->getString();
    return {};
}

class HubFixture : public linktest::Fixture {
protected:
    void SetUp() override
    {
        linktest::Fixture::SetUp();
        engine::FileUtils::getInstance().setSearchPaths({"res"});
        if (drawn())
            shots = std::make_unique<dimmed::Shots>();
        auto status = Global::load(1.f, tables());
        ASSERT_TRUE(status.ok()) << status.message;
        Global::scaleFactor = 1.f;
        resetHub();
        ASSERT_TRUE(game.started());
        session(game.url());
        game.setAnswer([this](const linktest::Received& r) { return answerFor(r); });
        // The game's own start-up sets the hub's links (the level button's battle among them).
        GameLinks::install();
        GameScene::load();
        PlayerData::mStrength = 86;
        PlayerData::mGold = 12600;
        PlayerData::mGem = 320;
        // Today's free energy is an hour away: the hub's one-second tick asks nothing behind a test's back.
        PlayerData::mSyncTimeDailyEnergy = engine::Clock::now() + 3600;
        TollgateData::init(clearedUpTo(7));
        // The hub's tutorial steps are behind this player unless a test brings one back.
        for (int step : {1003, 1004, 1006, 1007, 1014, 1015})
            GuildHelper::mStages["Tollgate" + std::to_string(step)] = 1;
    }
    void TearDown() override
    {
        shots.reset();
        game.stop();
        resetHub();
        Data::reset();
        linktest::Fixture::TearDown();
    }
    static void resetHub()
    {
        MainUI::reset();
        CharacterMainUI::reset();
        WorldMap::reset();
        GuildHelper::reset();
        GameScene::reset();
    }
    // A suite that reads what the player sees says so: the software renderer and the built art then
    // come before the hub, so every picture it loads is the renderer's own.
    virtual bool drawn() const { return false; }
    // The tables the fixture loads; a suite may change rows of its own.
    virtual Data::TableSource tables() { return hubTables(); }
    virtual std::string answerFor(const linktest::Received& r)
    {
        if (auto it = answers.find(r.path); it != answers.end())
            return it->second;
        return linktest::signedAnswer(engine::Json::object());
    }
    // The main scene built as the login leaves it, through the loading scene.
    void enterHub(bool home = true)
    {
        MainUI::firstOpenGame = false;
        LoadingScene::start(MainUI::create(), [home] {
            MainUI::onSceneLoaded();
            MainUI::show();
            if (home)
                MainUI::showUI(HomeUI::panel());
        });
        // Touches count once the scene's fade-in is over.
        ASSERT_TRUE(runUntil([] {
            return MainUI::UI && running() == MainUI::mInstance &&
                   engine::Director::getInstance().getEventDispatcher().isInputEnabled();
        }));
    }
    static engine::ScenePtr running() { return engine::Director::getInstance().getRunningScene(); }
    void touch(engine::Vec2 from, engine::Vec2 to, int steps = 8)
    {
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchTouchBegan(1, from);
        for (int i = 1; i <= steps; ++i)
            d.dispatchTouchMoved(1, from + engine::Vec2{(to.x - from.x) * i / steps, (to.y - from.y) * i / steps});
        d.dispatchTouchEnded(1, to);
    }
    void tapAt(engine::Vec2 p) { touch(p, p, 0); }
    static engine::Vec2 worldOf(const engine::NodePtr& node)
    {
        const auto size = node->getContentSize();
        return node->convertToWorldSpace({size.width * node->getAnchorPoint().x, size.height * node->getAnchorPoint().y});
    }

    // The requests the recording server got on that path, in order.
    std::vector<linktest::Received> sentTo(const std::string& path) const
    {
        std::vector<linktest::Received> out;
        for (const auto& r : game.received())
            if (r.path == path)
                out.push_back(r);
        return out;
    }

    std::map<std::string, std::string> answers;
    linktest::RecordingServer game;
    std::unique_ptr<dimmed::Shots> shots;  // for a suite drawn()
};

}  // namespace hubtest
