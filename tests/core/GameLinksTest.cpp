// The foundation's hooks joined to the player model, the server link and the main hub: the
// player's own avatar, the team's weapon sheets, the music switch, the way back to the main scene.
#include "GamePaths.hpp"
#include "core/GameLinks.hpp"

#include "account/ThirdParty.hpp"
#include "account/TowerCollection.hpp"
#include "core/CommonFunc.hpp"
#include "core/HeadData.hpp"
#include "core/LoadingScene.hpp"
#include "core/Timer.hpp"
#include "core/UIHelper.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "tests/account/AccountTestSupport.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/MainUI.hpp"

#include <set>

namespace {

// Installs the real links on top of the account fixture and then calls only the core side, such as
// HeadData, LoadingScene, CommonFunc and UIHelper, to see that answers come from player data and
// the main hub. The links and the screens they lead to are static state, so forget() runs before
// installing and again after each test. Scene changes pass through the loading screen, which is
// why settle() must run before their result is checked.
class GameLinksTest : public AccountTest::Fixture {
protected:
    void SetUp() override
    {
        AccountTest::Fixture::SetUp();
        engine::FileUtils::getInstance().setResourceRoot(GAME_SOURCE_ROOT);
        // Must come before the installs: forget() empties UIHelper::links and resets HeadData,
        // which would undo them.
        forget();
        GameLinks::installHeadData();
        GameLinks::install();
    }
    void TearDown() override
    {
        // Runs before the base teardown, the reverse of the order in SetUp.
        forget();
        AccountTest::Fixture::TearDown();
    }
    static void forget()
    {
        HeadData::reset();
        CommonFunc::reset();
        UIHelper::links = {};
        UIHelper::init();
        MainUI::reset();
        Timer::reset();
        engine::SpriteFrameCache::getInstance().reset();
        engine::ArmatureDataManager::getInstance().reset();
        ThirdParty::mExData = engine::Json::object();
    }
    // Frames until the loading screen has handed over to the scene it loads.
    static void settle()
    {
        // Twenty ticks of 0.1 are two seconds of game time.
        for (int i = 0; i < 20; ++i)
            engine::Director::getInstance().tick(0.1f);
    }
};

} // namespace

// Both a missing "avtar" entry and an empty one fall back to the icon number, so "3" becomes
// "playerName_3.png".
TEST_F(GameLinksTest, ThePlayersOwnAvatarIsTheRecordsIconUnlessThePlatformGivesAPicture)
{
    PlayerData::playerIcon = "3";
    ThirdParty::mExData = engine::Json::object();
    EXPECT_EQ(HeadData::getSpriteFrameName(), std::make_pair(std::string("playerName_3.png"), true));
    ThirdParty::mExData["avtar"] = "";
    EXPECT_EQ(HeadData::getSpriteFrameName().first, "playerName_3.png");
}

// Sets are compared because heroes may share a weapon sheet and the order does not matter.
TEST_F(GameLinksTest, ASwitchPinsTheWeaponSheetsOfTheTeamsHeroes)
{
    PlayerData::initTower(AccountTest::fixture("login.json")["tower"]);
    std::set<std::string> expected;
    for (const auto& [slot, hero] : PlayerData::getMainTowerTeam())
        expected.insert(hero->getWeaponFile());
    // With no team both sets would be empty and the comparison below would prove nothing.
    ASSERT_FALSE(expected.empty());
    LoadingScene::start(engine::Scene::create());
    settle();
    std::set<std::string> pinned;
    for (const auto& [sheet, state] : LoadingScene::weaponSheets())
        pinned.insert(sheet);
    EXPECT_EQ(pinned, expected);
}

TEST_F(GameLinksTest, WithMusicSwitchedOffAFadeStopsAtOnce)
{
    auto panel = engine::Node::create();
    engine::Director::getInstance().getRunningScene()->addChild(panel);
    // The lambda holds the panel by value, so it outlives this scope.
    CommonFunc::fadePanel = [panel] { return panel; };
    // With the switch at 0, stopMusic(true) empties mMusic at once and sets up no fade; at 1 the
    // music is still named and a schedule is waiting.
    for (int musicSwitch : {0, 1}) {
        PlayerData::mMusicSwitch = musicSwitch;
        CommonFunc::playMusic("music/battle.mp3", true);
        CommonFunc::stopMusic(true);
        EXPECT_EQ(CommonFunc::mMusic.empty(), musicSwitch == 0) << "switch " << musicSwitch;
        EXPECT_EQ(Global::fadeMusicSchedule != nullptr, musicSwitch == 1);
        CommonFunc::stopMusic(false);
    }
}

// The first call has no jump behind it and lands on "HomeUI".
TEST_F(GameLinksTest, LeavingForTheMainSceneShowsTheHomeOrTheHeroScreenAfterATakenJump)
{
    UIHelper::showMainUI();
    settle();
    ASSERT_TRUE(MainUI::mInstance);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), MainUI::mInstance);
    EXPECT_EQ(MainUI::mCurrentPanel, "HomeUI");

    UIHelper::setSourceCombind(2, 1);
    // The source is set, then committed, and only then is the main scene asked for. That second
    // visit opens the hero screen and uses the jump up.
    UIHelper::commitJump();
    UIHelper::showMainUI();
    settle();
    EXPECT_EQ(MainUI::mCurrentPanel, "CharacterMainUI");
    EXPECT_EQ(MainUI::mShowUI, &CharacterMainUI::panel()) << "the hero screen itself, no stand-in";
    EXPECT_TRUE(CharacterMainUI::getPanel());
    EXPECT_FALSE(std::get<0>(UIHelper::jumpSource())) << "the jump is forgotten once used";
}
