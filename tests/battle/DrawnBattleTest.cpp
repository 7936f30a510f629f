// The login, account creation, the scripted tollgate-1 battle, the castle battle, the scoring page and
// the two heroes pages, drawn every frame into the headless renderer over the built art: every
// resource they ask for has its file, every sound they play is ours, and no frame draws a stand-in
// box. Names not drawn yet are listed in res/art/still-to-draw.txt, and a listed name that now has
// its file fails too, so the list only shrinks.
#include "Monster/Fortresses.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameSceneEntry.hpp"
#include "battle/PanelResult.hpp"
#include "engine/Clock.hpp"
#include "server/Fixture.hpp"
#include "tests/battle/LoginRoadSupport.hpp"
#include "tests/support/DrawnCheck.hpp"
#include "tests/support/Tollgate1Script.hpp"

#include <gtest/gtest.h>
#include "TestPaths.hpp"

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

// The first ten tollgates and a boss tollgate of each world (the first world's castle, the second's
// and the third's bosses), each entered by a new guest and played to its end at a fixed step of a
// twentieth of a second: past the countdown the team's five heroes stand beside path 1 at level 3
// and cast whenever a monster comes within reach, and every frame is drawn. Nothing it asks for is
// missing and no frame draws a stand-in box, whether the battle is won or lost.
class DrawnTollgate : public DrawnBattle, public testing::WithParamInterface<long long> {
protected:
    static constexpr float kStep = 1.f / 20.f;
    void step()
    {
        now_ += kStep;
        engine::Clock::setNowForTests(now_);
        engine::Director::getInstance().tick(kStep);
        draw();
    }
    double now_ = 1000;
};

TEST_P(DrawnTollgate, IsPlayedToItsEndWithNothingStandingIn)
{
    const long long tollgate = GetParam();
    auto rules = servertest::testRules();
    auto& rule = rules.tollgates[static_cast<int>(tollgate)];
    rule.id = static_cast<int>(tollgate);
    rule.unlock = "0";
    rule.scoreLimit = 50000;
    if (const auto* row = Global::TollgateScv.find(tollgate))
        rule.classification = row->Classification;
    linktest::LocalServerRun local(std::move(rules));
    ASSERT_TRUE(local.started());
    Config::ServerURL = local.loginUrl();
    engine::Director::getInstance().replaceScene(GameSceneEntry::firstScene(tollgate));
    ASSERT_TRUE(runUntil([] { return GameSceneEntry::ready(); }, std::chrono::seconds(30)))
        << (dialogs().empty() ? "" : dialogTexts().front());
    GameSceneEntry::startBattle();
    // The countdown, then the heroes.
    for (int i = 0; i < 100; ++i)
        step();
    EXPECT_GT(GameSceneEntry::placeHeroes(), 0);
    // Ten minutes of battle bound the longest wave list.
    const auto started = std::chrono::steady_clock::now();
    int steps = 0;
    bool cardShown = false;
    for (; steps < 20 * 600 && !GameScene::isOver(); ++steps) {
        step();
        GameSceneEntry::castHeroSkills();
        // A new monster's card holds the battle: looked at a moment, then closed as a player would.
        if (auto card = GameBattleMain::Card::overlay(); card && card->isVisible()) {
            for (int i = 0; i < 10; ++i)
                step();
            check->expectNoColourFaces("the new-monster card");
            cardShown = true;
            GameBattleMain::Card::onClickCancel();
        }
    }
    RecordProperty("newMonsterCard", cardShown ? 1 : 0);
    EXPECT_TRUE(GameScene::isOver()) << "tollgate " << tollgate << " still running after " << steps * kStep << " s";
    // The end's panels come up drawn too.
    for (int i = 0; i < 60; ++i)
        step();
    RecordProperty("battleSeconds", static_cast<int>(steps * kStep));
    RecordProperty("wallMilliseconds", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                           std::chrono::steady_clock::now() - started)
                                                           .count()));
    EXPECT_GT(check->drawCalls, 100) << "the frames were drawn";
    expectNothingMissing();
}

INSTANTIATE_TEST_SUITE_P(FirstTenAndEachWorldsBoss, DrawnTollgate,
                         testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, GameSceneEntry::kCastleTollgate, 40, 70),
                         [](const testing::TestParamInfo<long long>& info) { return "Tollgate" + std::to_string(info.param); });

}  // namespace
