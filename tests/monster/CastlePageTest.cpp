// The command line's castle page against the real local server and the shipped tables: a guest
// enters the castle tollgate, the battle starts, its three fortresses stand on their paths (the
// last open and attackable, the others shielded) and one strike shows the struck one's bar over it.
#include "Monster/Fortresses.hpp"
#include "battle/GameSceneEntry.hpp"
#include "tests/battle/LoginRoadSupport.hpp"

#include <gtest/gtest.h>

namespace {

class CastlePage : public battletest::SceneRoadTest {
protected:
    void SetUp() override
    {
        battletest::SceneRoadTest::SetUp();
        GameScene::load();
    }
    static engine::Vec2 onScreen(const engine::NodePtr& node) { return node->convertToWorldSpace({}); }
};

TEST_F(CastlePage, TheCastleTollgatesFortressesStandShieldedButTheOpenOneWhoseBarAStrikeShows)
{
    // The server tests' rules with the castle tollgate, open to a new player.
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
    EXPECT_EQ(TollgateData::getCurrentID(), GameSceneEntry::kCastleTollgate);
    ASSERT_EQ(GameScene::WaveDelegate, PointWave::get());
    const auto& forts = CastleBlock::list;
    ASSERT_EQ(forts.size(), 3u) << "one fortress a path";

    GameSceneEntry::startBattle();
    ASSERT_TRUE(runUntil([&] { return forts[2]->isOpen(); })) << "the last path's fortress opens after the countdown";
    EXPECT_EQ(forts[0]->ID, "Ex_Level1_Fortress_4ob");
    for (size_t i = 0; i < forts.size(); ++i) {
        const auto& f = forts[i];
        EXPECT_TRUE(f->getSprite()->isVisibleOnStage()) << "fortress " << i + 1;
        EXPECT_EQ(f->getCanBeAttacked(), i == 2) << "fortress " << i + 1;
        // Shielded while they cannot be struck; the open one stands bare.
        EXPECT_EQ(f->shield && f->shield->isVisibleOnStage(), i != 2) << "fortress " << i + 1;
        EXPECT_FALSE(f->hpBar->isVisible()) << "fortress " << i + 1 << ": a whole fortress shows no bar";
    }
    EXPECT_EQ(forts[0]->shield->getAnimation().getCurrentMovementID(), "da");
    EXPECT_EQ(forts[1]->shield->getAnimation().getCurrentMovementID(), "xiao");

    ASSERT_TRUE(GameSceneEntry::strikeFortress());
    const auto& bar = forts[2]->hpBar;
    EXPECT_TRUE(bar->isVisibleOnStage());
    EXPECT_NEAR(bar->getRatio(), 2.0 / 3.0, 1e-9);
    EXPECT_NEAR(forts[2]->getHp(), forts[2]->maxHp * 2 / 3, 1e-6);
    const auto over = onScreen(bar);
    const auto at = onScreen(forts[2]->getSprite());
    EXPECT_NEAR(over.x, at.x, 1.f) << "the bar is centred over its fortress";
    const float spot = at.y - forts[2]->getHeight() / 2 + forts[2]->getHeight() - Global::gridHeight;
    ASSERT_LT(Global::winSize.height - spot, 200.f) << "the castle map's fortresses stand close under the top";
    EXPECT_NEAR(over.y, spot - 150, 1.f) << "so the bar goes 150 px lower";
    tick(2.1f);
    EXPECT_FALSE(bar->isVisible()) << "the bar shows for 2 s";
}

}  // namespace
