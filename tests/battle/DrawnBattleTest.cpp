// The login, account creation, the scripted tollgate-1 battle, the castle battle, the scoring page and
// the two heroes pages, drawn every frame into the headless renderer over the built art: every
// resource they ask for has its file, every sound they play is ours, and no frame draws a stand-in
// box. Names not drawn yet are listed in res/art/still-to-draw.txt, and a listed name that now has
// its file fails too, so the list only shrinks.
#include "Monster/Fortresses.hpp"
#include "battle/GameSceneEntry.hpp"
#include "battle/PanelResult.hpp"
#include "server/Fixture.hpp"
#include "tests/battle/LoginRoadSupport.hpp"
#include "tests/support/DrawnCheck.hpp"
#include "tests/support/Tollgate1Script.hpp"

#include <gtest/gtest.h>

namespace {

class DrawnBattle : public battletest::SceneRoadTest {
protected:
    void SetUp() override
    {
        battletest::SceneRoadTest::SetUp();
        check = std::make_unique<drawn::Check>();
        GameScene::load();
    }
    void TearDown() override
    {
        battletest::SceneRoadTest::TearDown();
        check.reset();
    }

    void draw() { check->draw(); }
    void frame()
    {
        script.frame();
        draw();
    }
    void expectNothingMissing() { check->expectNothingMissing(*audio); }
    // Tollgate 1 entered through the battle page's login against the local server (new accounts
    // starting with `fixture` when given) and started, past its count-down, drawn as it goes.
    void startTollgate1(std::shared_ptr<const localserver::AccountFixture> fixture = nullptr)
    {
        std::string error;
        ASSERT_TRUE(script.startServer(folder.path() + "/server", error, {}, std::move(fixture))) << error;
        Config::ServerURL = script.loginUrl();
        engine::Director::getInstance().replaceScene(GameSceneEntry::firstScene());
        ASSERT_TRUE(script.runUntil([] { return GameSceneEntry::ready(); }, std::chrono::seconds(30)))
            << (dialogs().empty() ? "" : dialogTexts().front());
        GameSceneEntry::startBattle();
        for (int i = 0; i < 200; ++i)
            frame();
    }
    // The heroes from `firstType` on (0: the team) placed at level 3 with full power, each casting at
    // the nearest monster in reach, the casts drawn on every frame to their ends.
    void placeAndCast(int firstType)
    {
        const int placed = GameSceneEntry::placeHeroes(firstType);
        ASSERT_EQ(placed, 5);
        int cast = 0;
        for (int i = 0; i < 60 * 90 && cast < placed; ++i) {
            frame();
            cast += GameSceneEntry::castHeroSkills();
        }
        EXPECT_EQ(cast, placed);
        for (int i = 0; i < 300; ++i)
            frame();
        EXPECT_GT(check->drawCalls, 100) << "the frames were drawn";
    }

    std::unique_ptr<drawn::Check> check;
    tollgate1::Script script;
};

TEST_F(DrawnBattle, LoginAccountCreationAndTollgate1)
{
    std::string error;
    ASSERT_TRUE(script.startServer(folder.path() + "/server", error)) << error;
    Config::ServerURL = script.loginUrl();
    // The login and account creation draw as they go; then the battle, every tenth frame.
    engine::Director::getInstance().replaceScene(GameSceneEntry::firstScene());
    ASSERT_TRUE(script.runUntil(
        [&] {
            draw();
            return GameSceneEntry::ready();
        },
        std::chrono::seconds(30)))
        << (dialogs().empty() ? "" : dialogTexts().front());
    check->expectNoColourFaces("the login and account creation");
    ASSERT_GE(script.continueAndCountDown(), 0);
    script.playerPart(2);
    long long n = 0;
    ASSERT_TRUE(script.playOut(600.f, [&] {
        if (++n % 10 == 0)
            draw();
    }));
    for (int i = 0; i < 120; ++i)
        frame();
    // The road ends on the result panels: the result, then the reward panel revealed to ready.
    ASSERT_TRUE(script.runUntil(
        [&] {
            draw();
            return PanelResult::mResultPanel != nullptr;
        },
        std::chrono::seconds(20)));
    for (int i = 0; i < 30; ++i)
        frame();
    PanelResult::onClickContinue();
    ASSERT_TRUE(script.runUntil(
        [&] {
            draw();
            return PanelResult::mReady;
        },
        std::chrono::seconds(20)));
    EXPECT_GT(check->drawCalls, 100) << "the frames were drawn";
    expectNothingMissing();
}

TEST_F(DrawnBattle, CastleTollgate)
{
    auto rules = servertest::testRules();
    auto& castle = rules.tollgates[static_cast<int>(GameSceneEntry::kCastleTollgate)];
    castle.id = static_cast<int>(GameSceneEntry::kCastleTollgate);
    castle.classification = 5;
    castle.unlock = "0";
    castle.scoreLimit = 50000;
    linktest::LocalServerRun local(std::move(rules));
    ASSERT_TRUE(local.started());
    Config::ServerURL = local.loginUrl();
    engine::Director::getInstance().replaceScene(GameSceneEntry::firstScene(GameSceneEntry::kCastleTollgate));
    ASSERT_TRUE(runUntil([] { return GameSceneEntry::ready(); }, std::chrono::seconds(30)))
        << (dialogs().empty() ? "" : dialogTexts().front());
    GameSceneEntry::startBattle();
    for (int i = 0; i < 1200 && !CastleBlock::list.empty() && !CastleBlock::list.back()->isOpen(); ++i)
        frame();
    ASSERT_TRUE(GameSceneEntry::strikeFortress());
    for (int i = 0; i < 600; ++i)
        frame();
    EXPECT_GT(check->drawCalls, 100) << "the frames were drawn";
    expectNothingMissing();
}

// The scoring page: the streak's count, bar and banner, the fever gauge charged, the mission toast.
TEST_F(DrawnBattle, ScoringPage)
{
    ASSERT_NO_FATAL_FAILURE(startTollgate1());
    ASSERT_TRUE(GameSceneEntry::showScoring());
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_GT(check->drawCalls, 100) << "the frames were drawn";
    expectNothingMissing();
}

// The heroes page: the team's five heroes (a new player's starting heroes) cast.
TEST_F(DrawnBattle, HeroesPage)
{
    ASSERT_NO_FATAL_FAILURE(startTollgate1());
    ASSERT_NO_FATAL_FAILURE(placeAndCast(0));
    expectNothingMissing();
}

// The second heroes page: heroes 11 to 15, the team of the fixture account it is meant for.
TEST_F(DrawnBattle, Heroes2Page)
{
    std::string error;
    auto fixture = tollgate1::Script::loadFixture(std::string(GAME_TEST_FIXTURES) + "/screens/heroes2.json", error);
    ASSERT_TRUE(fixture) << error;
    ASSERT_NO_FATAL_FAILURE(startTollgate1(std::move(fixture)));
    ASSERT_NO_FATAL_FAILURE(placeAndCast(11));
    expectNothingMissing();
}

}  // namespace
