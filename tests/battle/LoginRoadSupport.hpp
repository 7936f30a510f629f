// Test support for the battles reached the player's way: the scene tables written where the login
// chain loads them, and a new guest's login on a real local server into the first battle.
#pragma once
#include "account/CreateUserUI.hpp"
#include "account/LoginScene.hpp"
#include "account/UserAgreementUI.hpp"
#include "engine/Random.hpp"
#include "tests/battle/BattleSceneSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace battletest {

// A battle reached through the real scenes: fresh battle modules, the scratch folder first on the
// search paths (files put there are the ones loaded), no loading timeout, and the one shared
// generator where a fresh program has it, whatever the tests before drew.
class SceneRoadTest : public linktest::Fixture {
protected:
    void SetUp() override
    {
        linktest::Fixture::SetUp();
        resetBattleModules();
        engine::FileUtils::getInstance().setSearchPaths({folder.path() + "/", "res"});
        LoadingScene::loadTimeoutSeconds = 1000.f;
        engine::Random::reset();
    }
    void TearDown() override
    {
        resetBattleModules();
        Data::reset();
        linktest::Fixture::TearDown();
    }

    // A new guest accepts the agreement, confirms, takes a name and starts the game; the caller
    // waits for where the login chain leads.
    void startNewGuest(const std::string& loginUrl)
    {
        Config::ServerURL = loginUrl;
        Config::GuestMode = 2;
        engine::Director::getInstance().replaceScene(LoginScene::create());
        tick(0.1f);
        UserAgreementUI::onClickChooseButton();
        UserAgreementUI::onClickStartButton();
        ASSERT_TRUE(runUntil([] {
            auto layout = LoginScene::getLayout();
            auto node = layout ? layout->outlet("ConfirmButton") : nullptr;
            return node && node->isVisibleOnStage();
        }));
        press(LoginScene::getLayout()->outlet("ConfirmButton"));
        ASSERT_TRUE(runUntil([] { return CreateUserUI::getLayout() != nullptr; }));
        CreateUserUI::getNameBox()->setText("菜园小明");
        CreateUserUI::onClickStartGame();
    }
};

class LoginRoadTest : public SceneRoadTest {
protected:
    // Subclasses add their own files and settings, then call GameScene::load().
    void SetUp() override
    {
        SceneRoadTest::SetUp();
        std::filesystem::create_directories(tablesDir());
        const auto tables = sceneTables();
        for (const char* name : {"TollgateScv", "MonsterCsv", "BlockCsv", "EquipCsv", "MonsterEffectCsv"})
            writeTable(name, *tables(name));
    }

    std::string tablesDir() const { return folder.path() + "/data/tables/"; }
    void writeTable(const std::string& name, const std::string& text) const
    {
        std::ofstream(tablesDir() + name + ".json") << text;
    }

    // A player who has cleared nothing is led into tollgate 1, whose objectives dialog then shows.
    void loginNewGuest(const std::string& loginUrl)
    {
        ASSERT_NO_FATAL_FAILURE(startNewGuest(loginUrl));
        ASSERT_TRUE(runUntil([] { return Condition::getPanel() != nullptr; }, std::chrono::seconds(20)))
            << (dialogs().empty() ? "" : dialogTexts().front());
    }
};

}  // namespace battletest
