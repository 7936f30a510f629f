// The hub the player's way, against the real local server and the shipped tables: a returning
// player who has cleared tollgates 1 to 6 logs in, turns the home carousel, enters the campaign,
// wins tollgate 7 and comes back to the map, whose arrival sequence opens button 8; then the level
// start is closed, the locked elite tab refuses, the player goes home, opens the bag from the
// bottom bar, claims the daily energy and opens a hero from a piece in the bag. A second player wins
// tollgate 30, whose caged hero goes free before world 2 opens. Every step is a touch where the player
// touches, and every frame is drawn over the built art: nothing on the road may be missing.
#include "battle/GameScene.hpp"
#include "server/BattleRequests.hpp"
#include "server/Sqlite.hpp"
#include "battle/GameSceneEntry.hpp"
#include "battle/LevelStartUI.hpp"
#include "core/GameLinks.hpp"
#include "core/GlobalText.hpp"
#include "core/LoadingScene.hpp"
#include "core/TipsLayer.hpp"
#include "engine/ControlButton.hpp"
#include "engine/LayoutReader.hpp"
#include "tests/support/ResultPanels.hpp"
#include "ui/DepotBagUI.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"
#include "ui/WorldMap.hpp"
#include "ui/WorldMapArrival.hpp"
#include "ui/WorldMapOffers.hpp"
#include "tests/ui/ServerRoadSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

class HubRoad : public roadtest::ServerRoadTest {
protected:
    // Its local time reads 12:30 at the start, inside a daily energy window.
    void startServer(const localserver::AccountFixture& fixture)
    {
        ServerRoadTest::startServer(fixture, 12 * 3600 + 30 * 60);
    }
    // From the objectives panel, the battle of `id` is won by its game over once the clock (the
    // server reads the same one) has gone on as long as the waves take (in a castle, as long as the
    // player's towers take to bring its fortresses down), rather than played out (its lesson does
    // not run); the report and its answer are the real ones, up to the ready drop panel.
    void winByTheClock(long long id)
    {
        GuildHelper::TollgateFunc().erase(id);
        Condition::onClickContinue();
        ASSERT_TRUE(waitFor([] { return GameScene::isPlaying(); }));
        const auto* rule = rules_->tollgate(id);
        ASSERT_TRUE(rule);
        double fastest = rule->fastestWinSeconds;
        {
            // The player is the store's newest account.
            auto db = store();
            auto newest = db->prepare("SELECT MAX(uin) FROM account");
            ASSERT_TRUE(newest.step());
            const std::int64_t uin = newest.getInt(0);
            newest.reset();
            fastest = std::max(fastest, localserver::fastestCastleWin(*db, *rules_, *rule, uin));
        }
        now_ += fastest;
        frame();
        GameSceneEntry::endBattle(true, 1500);
        ASSERT_TRUE(waitFor([id] { return TollgateData::getLastUnlock() == id + 1; })) << dialogsSeen();
        ASSERT_TRUE(linktest::reachReadyDropPanel([this](const std::function<bool()>& done) { return waitFor(done); }));
    }
};

TEST_F(HubRoad, AReturningPlayerGoesFromTheCarouselThroughAFirstClearToTheBagTheDailyEnergyAndAHero)
{
    localserver::AccountFixture fixture;
    fixture.gold = 12600;
    fixture.gem = 320;
    fixture.strength = 90;
    fixture.pieces = {{"T0301_pi", 3}};
    for (int id = 1; id <= 6; ++id) {
        localserver::FixtureTollgate t;
        t.id = id;
        t.maxScore = 1000 + id;
        t.starSeq = {0, 0, 0};
        fixture.tollgates.push_back(t);
    }
    // The hub's tutorial steps of the first tollgates are behind this player (the limited shop's
    // lesson has a road of its own).
    for (int step : {1002, 1003, 1004, 1006, 1007, 1014, 1015})
        fixture.guideSteps.push_back("Tollgate" + std::to_string(step));
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));

    GameLinks::install();
    GameScene::load();
    ASSERT_NO_FATAL_FAILURE(startNewGuest("http://127.0.0.1:" + std::to_string(server_->loginPort())));
    // The login opens the notices; home past them there is no lesson's spotlight.
    ASSERT_NO_FATAL_FAILURE(homePastTheNotices());
    EXPECT_EQ(TollgateData::getLastUnlock(), 7);
    EXPECT_FALSE(GuildHelper::needGuildBuyLimitGoods());
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    ASSERT_TRUE(waitFor([&] { return MainUI::mShowUI == &HomeUI::panel() && HomeUI::carouselNode() && dispatcher.isInputEnabled(); }));

    // A drag to the left turns the wheel one page on; the drag back brings the campaign home.
    const int campaign = HomeUI::currentPage();
    const auto centre = centreOf(HomeUI::figure(campaign));
    drag(centre, centre + engine::Vec2{-260, 0});
    frames(1.f);
    EXPECT_EQ(HomeUI::currentPage(), HomeUI::wrap(campaign + 1));
    drag(centre, centre + engine::Vec2{260, 0});
    frames(1.f);
    ASSERT_EQ(HomeUI::currentPage(), campaign);

    // The centre figure enters the map; button 7 opens its level start and the battle.
    ASSERT_NO_FATAL_FAILURE(touch(HomeUI::figure(campaign)));
    ASSERT_TRUE(waitFor([] { return WorldMap::mInstance && running() == WorldMap::mInstance && WorldMap::mUI; }));
    ASSERT_TRUE(waitFor([&] { return dispatcher.isInputEnabled() && !WorldMap::mMaskLayer->isVisible(); }));
    EXPECT_EQ(WorldMap::markedIndex(), 7);
    check_->expectNoColourFaces("the hub and the world map");
    ASSERT_NO_FATAL_FAILURE(touch(WorldMap::button(7)->outlet("ButtonAble")));
    ASSERT_TRUE(waitFor([] { return LevelStartUI::mInstance != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(touch(LevelStartUI::mInstance->outlet("BattleButton")));
    // The team is weaker than the tollgate suggests; the player fights anyway.
    ASSERT_TRUE(waitFor([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintTollgateChallenge")) << dialogTexts().back();
    ASSERT_NO_FATAL_FAILURE(touch(dialogs().back()->getDialog()->outlet("ConfirmButton")));
    ASSERT_TRUE(waitFor([] { return Condition::getPanel() != nullptr; }, 60)) << dialogsSeen();
    EXPECT_EQ(TollgateData::getCurrentID(), 7);

    // Shortcut: tollgate 7's lesson has a battle test of its own.
    ASSERT_NO_FATAL_FAILURE(winByTheClock(7));
    // The win raised the player's level: its celebration covers the screen until it has played.
    ASSERT_TRUE(waitFor([] {
        for (const auto& child : running()->getChildren())
            if (std::dynamic_pointer_cast<MaskLayer>(child))
                return false;
        return true;
    }));
    ASSERT_NO_FATAL_FAILURE(touch(PanelResult::mDropPanel->outlet("CancelButton")));

    // Back on the map the avatar walks to button 8, which opens into its level start.
    ASSERT_TRUE(waitFor([] { return WorldMap::mInstance && running() == WorldMap::mInstance && WorldMap::mUI; }));
    EXPECT_EQ(WorldMapArrival::pending(), 8);
    ASSERT_TRUE(waitFor([] { return LevelStartUI::mInstance && LevelStartUI::mTollgate == 8; }));
    EXPECT_EQ(WorldMap::markedIndex(), 8);
    EXPECT_EQ(WorldMap::avatar()->getPosition(), WorldMap::avatarPointOf(8));
    EXPECT_TRUE(WorldMap::button(8)->outlet("ButtonAble")->isVisible());
    ASSERT_NO_FATAL_FAILURE(touch(LevelStartUI::mInstance->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return LevelStartUI::mInstance == nullptr; }));

    // Elite mode waits for tollgate 10.
    const size_t before = dialogs().size();
    ASSERT_NO_FATAL_FAILURE(touch(WorldMap::modeTabs()->outlet("HardButton")));
    ASSERT_TRUE(waitFor([&] { return dialogs().size() == before + 1; }));
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintLocked"));
    EXPECT_FALSE(TollgateData::isHardMode());
    ASSERT_NO_FATAL_FAILURE(pressDialog());

    // Home by the map's back button; the bag from the bottom bar.
    ASSERT_NO_FATAL_FAILURE(touch(WorldMap::mUI->outlet("SkipButton")));
    ASSERT_TRUE(waitFor([&] {
        return MainUI::mInstance && running() == MainUI::mInstance && MainUI::mShowUI == &HomeUI::panel() && dispatcher.isInputEnabled();
    }));
    ASSERT_NO_FATAL_FAILURE(touch(MainUI::bottomUI->outlet("BagBTN")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &DepotBagUI::panel() && DepotBagUI::getPanel(); }));
    frames(0.5f);

    // The day's free energy, claimed in its window: the server's gift and its fly-up.
    const long long energy = PlayerData::mStrength;
    ASSERT_TRUE(waitFor([] { return PlayerData::mDailyEnergyFlag == 1; })) << "the server's window is open";
    ASSERT_NO_FATAL_FAILURE(touch(MainUI::UI->outlet("lingqutili")));
    ASSERT_TRUE(waitFor([] { return MainUI::UI->node()->getChildByTag(7779) != nullptr; })) << dialogsSeen();
    EXPECT_EQ(PlayerData::mStrength, energy + 50);
    EXPECT_NE(PlayerData::mDailyEnergyFlag, 1) << "claimed for this window";

    // The bag's second tab holds the piece; its icon opens its hero.
    ASSERT_NO_FATAL_FAILURE(touch(engine::findNodeByName(DepotBagUI::layout()->node(), "onClickT02Button")));
    ASSERT_TRUE(waitFor([] { return DepotBagUI::currentTab() == 2 && DepotBagUI::rows(2).size() == 1 && DepotBagUI::rows(2).front()->ccb; }));
    const auto piece = DepotBagUI::rows(2).front();
    EXPECT_EQ(piece->ID, "T0301_pi");
    ASSERT_NO_FATAL_FAILURE(touch(piece->ccb->outlet("ItemIcon")->getChildren().front()));
    ASSERT_TRUE(waitFor([] {
        for (const auto& child : running()->getChildren())
            if (auto layer = std::dynamic_pointer_cast<TipsLayer>(child); layer && layer->getShownNode()->getName() == "VIEW_TOWER")
                return true;
        return false;
    })) << "the piece's hero";
    frames(1.f);
    check_->expectNothingMissing(*audio);
}

// The shipped tables and map: tollgate 30 drops a whole hero and has a cage. A player at tollgate 30
// wins it and comes back to the map, which frees the caged hero, blows the clouds off world 2 and
// opens button 31 into its level start; the gift of 30 is refused first.
TEST_F(HubRoad, AFirstClearOfTollgateThirtyFreesItsCagedHeroAndOpensTheSecondWorld)
{
    localserver::AccountFixture fixture;
    fixture.gold = 12600;
    fixture.gem = 320;
    fixture.strength = 90;
    for (int id = 1; id <= 29; ++id) {
        localserver::FixtureTollgate t;
        t.id = id;
        t.maxScore = 1000 + id;
        t.starSeq = {0, 0, 0};
        fixture.tollgates.push_back(t);
    }
    for (int step : {1002, 1003, 1004, 1006, 1007, 1014, 1015})
        fixture.guideSteps.push_back("Tollgate" + std::to_string(step));
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    GameLinks::install();
    GameScene::load();
    ASSERT_NO_FATAL_FAILURE(startNewGuest("http://127.0.0.1:" + std::to_string(server_->loginPort())));
    ASSERT_TRUE(waitFor([] { return MainUI::mInstance && running() == MainUI::mInstance && MainUI::mShowUI; })) << dialogsSeen();
    ASSERT_EQ(TollgateData::getLastUnlock(), 30);

    // Straight to the map, as the carousel's campaign figure does; the cage holds its hero behind bars
    // and world 2 lies under clouds.
    LoadingScene::start(WorldMap::create(), [] { WorldMap::show(); });
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    ASSERT_TRUE(waitFor([&] { return WorldMap::mUI && running() == WorldMap::mInstance && dispatcher.isInputEnabled(); }));
    ASSERT_TRUE(waitFor([] { return !WorldMap::mMaskLayer->isVisible(); }));
    ASSERT_TRUE(WorldMap::cageOf(30));
    EXPECT_EQ(WorldMap::cagedHero(30), "T0703_1");
    auto tower = WorldMap::mLayerWay->outlet("Tower30");
    ASSERT_TRUE(tower && tower->getChildren().size() == 1u);
    auto hero = std::dynamic_pointer_cast<engine::Armature>(tower->getChildren().front());
    ASSERT_TRUE(hero && hero->hasData());
    EXPECT_EQ(hero->getAnimation().getCurrentMovementID(), "Idle");
    EXPECT_TRUE(WorldMap::cageOf(30)->isVisibleOnStage());
    EXPECT_TRUE(WorldMap::mLayerWay->outlet("CageFG30")->isVisible());
    const auto cloudsOverWorld2 = [] {
        size_t n = 0;
        for (int i = 31; i <= 60; ++i)
            for (int t = 1; t <= 2; ++t)
                if (auto at = WorldMap::mLayerWay->outlet("C" + std::to_string(i) + "T" + std::to_string(t)))
                    n += at->getChildren().size();
        return n;
    };
    EXPECT_GT(cloudsOverWorld2(), 0u);
    ASSERT_NO_FATAL_FAILURE(touch(WorldMap::button(30)->outlet("ButtonAble")));
    ASSERT_TRUE(waitFor([] { return LevelStartUI::mInstance != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(touch(LevelStartUI::mInstance->outlet("BattleButton")));
    ASSERT_TRUE(waitFor([&] { return !dialogs().empty() || Condition::getPanel() != nullptr; }, 60)) << dialogsSeen();
    if (!dialogs().empty() && dialogTexts().back() == Global::getMessage("HintTollgateChallenge")) {
        ASSERT_NO_FATAL_FAILURE(touch(dialogs().back()->getDialog()->outlet("ConfirmButton")));
    }
    ASSERT_TRUE(waitFor([] { return Condition::getPanel() != nullptr; }, 60)) << dialogsSeen();
    EXPECT_EQ(TollgateData::getCurrentID(), 30);

    ASSERT_NO_FATAL_FAILURE(winByTheClock(30));
    // The hero won is revealed over the panel; its own button closes the reveal.
    std::shared_ptr<TipsLayer> reveal;
    ASSERT_TRUE(waitFor([&] {
        for (const auto& child : running()->getChildren())
            if (auto layer = std::dynamic_pointer_cast<TipsLayer>(child); layer && layer->getShownNode()->getName() == "buy_item_tab4")
                reveal = layer;
        return reveal != nullptr;
    }));
    ASSERT_NO_FATAL_FAILURE(touch(engine::findNodeByName(reveal, "onClickShare")));
    ASSERT_TRUE(waitFor([&] { return !reveal->getParent(); }));
    ASSERT_TRUE(waitFor([] {
        for (const auto& child : running()->getChildren())
            if (std::dynamic_pointer_cast<MaskLayer>(child))
                return false;
        return true;
    }));
    ASSERT_NO_FATAL_FAILURE(touch(PanelResult::mDropPanel->outlet("CancelButton")));

    // Back on the map the gift of 30 comes first; refused, the cage breaks.
    ASSERT_TRUE(waitFor([] { return WorldMap::mInstance && running() == WorldMap::mInstance && WorldMap::mUI; }));
    ASSERT_TRUE(waitFor([] { return WorldMapOffers::giftOffer().ccb != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(touch(engine::findNodeByName(WorldMapOffers::giftOffer().ccb->node(), "onClickCancel")));
    ASSERT_TRUE(waitFor([] { return WorldMap::mMaskLayer->isVisible(); }));
    EXPECT_EQ(WorldMapArrival::pending(), 31);
    EXPECT_FALSE(WorldMapArrival::sharePanel()) << "the cage comes instead of the share panel";
    ASSERT_TRUE(waitFor([] {
        for (const auto& child : WorldMap::mMaskLayer->getChildren())
            if (auto a = std::dynamic_pointer_cast<engine::Armature>(child); a && a->getArmatureName() == "eff_ui_Defensive_towers")
                return true;
        return false;
    }));
    ASSERT_TRUE(waitFor([] { return LevelStartUI::mInstance && LevelStartUI::mTollgate == 31; }));
    EXPECT_FALSE(WorldMap::mLayerWay->outlet("CageFG30")->isVisible());
    EXPECT_TRUE(WorldMap::cageOf(30)->isVisible()) << "the hero stands free";
    EXPECT_EQ(cloudsOverWorld2(), 0u);
    EXPECT_EQ(WorldMap::markedIndex(), 31);
    frames(1.f);
    check_->expectNothingMissing(*audio);
}

}  // namespace
