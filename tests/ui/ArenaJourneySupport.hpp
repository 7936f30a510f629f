// The arena's, the legion's and the expedition's roads as steps, each one way the player goes from
// the screen the step before left: the road tests take the steps of their part, the journey takes
// them all in one sitting against one server. Each step ends on a screen the next can start from,
// and the account checks compare the server's store with the player model.
#pragma once
#include "PVP/ExpeditionInfoUI.hpp"
#include "PVP/ExpeditionMapUI.hpp"
#include "PVP/PVPControl.hpp"
#include "PVP/PVPData.hpp"
#include "PVP/PVPGameUI.hpp"
#include "account/AnswerValue.hpp"
#include "account/Lord.hpp"
#include "account/PlayerData.hpp"
#include "battle/GameSceneEntry.hpp"
#include "core/LoadingScene.hpp"
#include "core/StringUtil.hpp"
#include "core/TipsLayer.hpp"
#include "data/Lookups.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "server/Sqlite.hpp"
#include "tests/support/DrawOrder.hpp"
#include "tests/ui/ArenaRoadSupport.hpp"
#include "ui/PvpLegionManagerUI.hpp"
#include "ui/PvpLegionUI.hpp"
#include "ui/PvpMainUI.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace roadtest {

class ArenaJourneyRoadTest : public ArenaServerRoadTest {
protected:
    void TearDown() override
    {
        ExpeditionMapUI::reset();
        PvpLegionManagerUI::reset();
        PvpLegionUI::reset();
        PvpMainUI::reset();
        ArenaServerRoadTest::TearDown();
    }

    // An account past tollgate 20 with `team` at `teamLevel`, the given lessons done.
    static localserver::AccountFixture roadAccount(std::int64_t gold, std::optional<std::int64_t> gem, std::vector<std::string> team,
                                                   int teamLevel, std::initializer_list<int> lessonsDone)
    {
        localserver::AccountFixture fixture;
        fixture.gold = gold;
        fixture.gem = gem;
        fixture.strength = 60;
        fixture.team = std::move(team);
        fixture.teamLevel = teamLevel;
        pastTollgates(fixture, 20, lessonsDone);
        return fixture;
    }

    static std::int64_t uin() { return std::stoll(Server::Uin); }
    // The first column of the first row of `sql` (?1 the player's uin, ?2 `id`), `otherwise` for none.
    std::int64_t stored(const std::string& sql, std::int64_t otherwise = -1, std::optional<std::int64_t> id = {}) const
    {
        auto base = store();
        auto st = base->prepare(sql);
        st.bind(1, uin());
        if (id)
            st.bind(2, *id);
        return st.step() ? st.getInt(0) : otherwise;
    }
    std::int64_t storedCorpsLevel(const std::string& lordId) const
    {
        return stored("SELECT level FROM corps WHERE uin = ?1 AND tower_id = ?2", 1, std::stoll(lordId));
    }
    std::vector<std::string> storedLegion() const
    {
        std::vector<std::string> ids;
        auto base = store();
        auto st = base->prepare("SELECT tower_id FROM legion WHERE uin = ?1 ORDER BY pos");
        st.bind(1, uin());
        while (st.step())
            ids.push_back(std::to_string(st.getInt(0)));
        return ids;
    }
    static std::vector<std::string> modelLegion()
    {
        std::vector<std::string> ids;
        for (const auto& lord : PlayerData::getMainLordTeam())
            ids.push_back(lord->getId());
        return ids;
    }
    static long long modelMerit() { return AnswerValue::whole(PlayerData::mPvpPlayerData, "merit_point", 0); }
    static std::string text(const CCBNodePtr& ccb, const std::string& outlet)
    {
        auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr;
        return label ? label->getString() : "<none>";
    }
    static std::shared_ptr<TipsLayer> popup()
    {
        for (const auto& child : running()->getChildren())
            if (auto layer = std::dynamic_pointer_cast<TipsLayer>(child))
                return layer;
        return nullptr;
    }

    // --- The account as the model shows it.

    void expectCurrenciesAsTheModel() const
    {
        EXPECT_EQ(stored("SELECT gold FROM player WHERE uin = ?1"), PlayerData::mGold);
        EXPECT_EQ(stored("SELECT gem FROM player WHERE uin = ?1"), PlayerData::mGem);
        EXPECT_EQ(stored("SELECT points FROM merit WHERE uin = ?1", 0), modelMerit());
    }
    // The challenges left and the day's paid resets. (Not the rank: the hub's rank list keeps its
    // own "pvp" rank, by power, under the same key.)
    void expectArenaAsTheModel() const
    {
        EXPECT_EQ(stored("SELECT challenges FROM arena WHERE uin = ?1"), PvpMainUI::dailyTimes());
        EXPECT_EQ(stored("SELECT count FROM arena_refresh WHERE uin = ?1", 0), PvpMainUI::refreshTimes());
    }
    // Every lord's corps level and the legion in its order.
    void expectLegionAsTheModel() const
    {
        ASSERT_FALSE(PlayerData::lords.empty());
        for (const auto& [id, lord] : PlayerData::lords)
            EXPECT_EQ(storedCorpsLevel(id), lord->getCorpsLevel()) << "lord " << id;
        EXPECT_EQ(storedLegion(), modelLegion());
    }
    // The stage to fight and the chest waiting (0 for none).
    void expectCrusadeAsTheModel() const
    {
        EXPECT_EQ(stored("SELECT step FROM crusade WHERE uin = ?1"), ExpeditionMapUI::isComplete() ? -1 : ExpeditionMapUI::Unlocked);
        EXPECT_EQ(stored("SELECT chest FROM crusade WHERE uin = ?1"), ExpeditionMapUI::chest() ? ExpeditionMapUI::chestStage() : 0);
    }

    // --- The arena, from the hub.

    // The carousel turned to the arena page and its figure entered, as the player does.
    void enterTheArena()
    {
        if (HomeUI::currentPage() != 2) {
            ASSERT_NO_FATAL_FAILURE(touch(HomeUI::figure(2)));
        }
        frames(0.8f);
        ASSERT_EQ(HomeUI::currentPage(), 2);
        ASSERT_NO_FATAL_FAILURE(touch(HomeUI::figure(2)));
        ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &PvpMainUI::panel() && PvpMainUI::getPanel() && !PvpMainUI::cells().empty(); }))
            << dialogsSeen();
        frames(0.6f);  // the pop-in
    }
    // Home by the arena's back button.
    void arenaHome()
    {
        ASSERT_NO_FATAL_FAILURE(touch(PvpMainUI::layout()->outlet("CancelButton")));
        ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &HomeUI::panel() && HomeUI::carouselNode()->isVisible(); }));
        frames(0.6f);
    }
    // With the server's day a minute before the settlement (logged in since `start`): a look at the
    // arena shows the count-down and no reward, then home until the settlement has passed.
    void lookBeforeTheSettlement(double start)
    {
        ASSERT_NO_FATAL_FAILURE(enterTheArena());
        ASSERT_LT(now_ - start, 55.0) << "the login ran past the settlement";
        EXPECT_FALSE(PvpMainUI::rewardReady());
        EXPECT_TRUE(PvpMainUI::layout()->outlet("CCNode4")->isVisible());
        ASSERT_NO_FATAL_FAILURE(touch(PvpMainUI::layout()->outlet("CancelButton")));
        ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &HomeUI::panel() && HomeUI::carouselNode()->isVisible(); }));
        while (now_ - start < 65.0)
            frame();
        ASSERT_NO_FATAL_FAILURE(awaitAnswers());
    }
    // Past 20:00 the carousel's arena page opens the arena's main screen on fresh data, the reward
    // ready; its popup's claim pays the band and the count-down is back.
    void claimTheRankReward()
    {
        ASSERT_NO_FATAL_FAILURE(enterTheArena());
        auto screen = PvpMainUI::layout();
        const long long rank = PlayerData::getPlayerRankingByMode("pvp");
        EXPECT_GT(rank, 0);
        EXPECT_EQ(text(screen, "Number1"), std::to_string(rank));
        EXPECT_EQ(text(screen, "tiaozhancishu1"), "5");
        ASSERT_TRUE(PvpMainUI::rewardReady()) << "the 20:00 settlement has passed";
        ASSERT_EQ(PlayerData::mDaily_pvp_rank, rank);
        const auto* band = Global::pvpRankBand(rank);
        ASSERT_TRUE(band);

        const long long gold = PlayerData::mGold, gem = PlayerData::mGem;
        const long long merit = modelMerit();
        ASSERT_NO_FATAL_FAILURE(touch(screen->outlet("lingqujiangli")));
        ASSERT_TRUE(popup());
        auto yes = popup()->getShownNode();
        ASSERT_TRUE(yes);
        engine::NodePtr button;
        for (const auto& child : yes->getChildren())
            if (child->getName() == "onClickYes")
                button = child;
        ASSERT_NO_FATAL_FAILURE(touch(button));
        ASSERT_TRUE(waitFor([] { return !popup(); })) << dialogsSeen();
        ASSERT_NO_FATAL_FAILURE(awaitAnswers());
        EXPECT_FALSE(PvpMainUI::rewardReady());
        EXPECT_EQ(PlayerData::mGold, gold + band->AttachmentNum1);
        EXPECT_EQ(PlayerData::mGem, gem + band->AttachmentNum2);
        EXPECT_EQ(modelMerit(), merit + band->AttachmentNum3);
        EXPECT_TRUE(screen->outlet("CCNode4")->isVisible()) << "the count-down is back";
        EXPECT_EQ(stored("SELECT claimed FROM arena_settled WHERE uin = ?1"), 1);
    }
    // A new draw of opponents, then the first one challenged and fought to its result panel, whose
    // button brings the arena back fetched anew.
    void drawAnewAndChallenge()
    {
        const size_t draws = PvpMainUI::cells().size();
        ASSERT_NO_FATAL_FAILURE(touch(PvpMainUI::layout()->outlet("UpdateButton")));
        ASSERT_NO_FATAL_FAILURE(awaitAnswers());
        frames(0.2f);
        ASSERT_FALSE(PvpMainUI::cells().empty());
        EXPECT_LE(PvpMainUI::cells().size(), std::max<size_t>(draws, 5));
        ASSERT_NO_FATAL_FAILURE(touch(PvpMainUI::cells().front()->outlet("tiaozhan")));
        ASSERT_TRUE(waitFor([] { return PVPControl::isStart(); }, 90)) << dialogsSeen();
        EXPECT_TRUE(PvpMainUI::mUpdateFlag);
        ASSERT_NO_FATAL_FAILURE(touch(PVPGameUI::mLayout->outlet("BeginButton3")));
        ASSERT_TRUE(waitFor([] { return PVPGameUI::mResult != nullptr; }, 200)) << dialogsSeen();
        frames(0.5f);
        ASSERT_NO_FATAL_FAILURE(touch(PVPGameUI::mResult->outlet("ClickCancel")));
        ASSERT_TRUE(waitFor([] {
            return MainUI::mInstance && running() == MainUI::mInstance && MainUI::mShowUI == &PvpMainUI::panel() && PvpMainUI::getPanel();
        })) << dialogsSeen();
        frames(0.6f);
        EXPECT_EQ(text(PvpMainUI::layout(), "tiaozhancishu1"), "4") << "the arena fetched its data again";
    }
    // The day's challenges spent: home, in again through the carousel, and a challenge's touch
    // offers the day's first paid reset, taken for 30 diamonds.
    void resetTheSpentChallenges()
    {
        {
            auto base = store();
            base->prepare("UPDATE arena SET challenges = 0 WHERE uin = ?1").bind(1, uin()).run();
        }
        ASSERT_NO_FATAL_FAILURE(arenaHome());
        ASSERT_NO_FATAL_FAILURE(enterTheArena());
        auto screen = PvpMainUI::layout();
        EXPECT_EQ(text(screen, "tiaozhancishu"), Global::getMessage("HintUiPvp_Info_refresh"));
        EXPECT_EQ(text(screen, "tiaozhancishu1"), "");
        ASSERT_NO_FATAL_FAILURE(touch(PvpMainUI::cells().front()->outlet("tiaozhan")));
        frames(0.3f);
        ASSERT_FALSE(dialogs().empty());
        EXPECT_EQ(dialogTexts().back(), string::format(Global::getMessage("HintRefreshPvpTimes"), {30LL, 5LL}));
        const long long gemsBefore = PlayerData::mGem;
        ASSERT_NO_FATAL_FAILURE(touch(dialogs().back()->getDialog()->outlet("ConfirmButton")));
        ASSERT_TRUE(waitFor([] { return PvpMainUI::dailyTimes() == 5; })) << dialogsSeen();
        ASSERT_NO_FATAL_FAILURE(awaitAnswers());
        frames(0.3f);
        EXPECT_EQ(text(screen, "tiaozhancishu"), Global::getMessage("HintUiPvp_Info_1"));
        EXPECT_EQ(text(screen, "tiaozhancishu1"), "5");
        EXPECT_EQ(PvpMainUI::refreshTimes(), 1);
        EXPECT_EQ(PlayerData::mGem, gemsBefore - 30);
        EXPECT_EQ(running(), MainUI::mInstance) << "a reset starts no battle";
    }

    // The arena's road of a day: a server a minute before the daily settlement (so the arena has a
    // rank reward to claim) with `fixture`'s new accounts, the login, a look before the settlement,
    // then past it the reward claimed, a new draw, a challenge fought and the spent challenges
    // reset. It ends on the arena's screen.
    void arenaRoadOverTheSettlement(const localserver::AccountFixture& fixture)
    {
        const double start = now_;
        ASSERT_NO_FATAL_FAILURE(startServer(fixture, 19 * 3600 + 59 * 60));
        ASSERT_NO_FATAL_FAILURE(loginToTheHub());
        ASSERT_NO_FATAL_FAILURE(lookBeforeTheSettlement(start));
        ASSERT_NO_FATAL_FAILURE(claimTheRankReward());
        ASSERT_NO_FATAL_FAILURE(drawAnewAndChallenge());
        ASSERT_NO_FATAL_FAILURE(resetTheSpentChallenges());
    }

    // --- The legion.

    // The arena's record as its main screen fetches it (the lords and the legion).
    void fetchTheArenaRecord()
    {
        bool fetched = false;
        GameSceneEntry::fetchArena([&fetched] { fetched = true; });
        ASSERT_TRUE(waitFor([&fetched] { return fetched; })) << dialogsSeen();
        ASSERT_EQ(PlayerData::getMainLordTeam().size(), 5u);
    }
    void awaitTheLegionUpgrade()
    {
        ASSERT_TRUE(waitFor([] { return PvpLegionManagerUI::getPanel() && PvpLegionManagerUI::getPanel()->getScaleX() == 1.f; }))
            << dialogsSeen();
    }
    // The arena's way to the legion upgrade screen.
    void legionFromTheArena()
    {
        ASSERT_NO_FATAL_FAILURE(touch(PvpMainUI::layout()->outlet("guanlijuntuan")));
        ASSERT_NO_FATAL_FAILURE(awaitTheLegionUpgrade());
    }
    // The upgrade screen's back button: the arena again.
    void arenaFromTheLegion()
    {
        ASSERT_NO_FATAL_FAILURE(touch(PvpLegionManagerUI::layout()->outlet("Cancel")));
        ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &PvpMainUI::panel() && PvpMainUI::getPanel(); })) << dialogsSeen();
        ASSERT_NO_FATAL_FAILURE(awaitAnswers());
        frames(0.6f);
    }
    // The upgrade button held for a quarter of a second on the legion's first lord: the touch's
    // level and two more a tenth apart, one report, the three levels' gold spent.
    void raiseTheFirstCorpsByAHeldPress()
    {
        const auto raised = PlayerData::getMainLordTeam()[0];
        const std::string raisedId = raised->getId();
        const int before = raised->getCorpsLevel();
        const long long goldBefore = PlayerData::mGold;
        long long price = 0;
        for (int level = before; level < before + 3; ++level)
            price += static_cast<long long>(Global::CorpsExp.find(level)->LevelExp);

        ASSERT_NO_FATAL_FAILURE(touch(PvpLegionManagerUI::layout()->outlet("UpgradeButton"), 0.25f));
        EXPECT_EQ(PvpLegionManagerUI::shownLevel(), before + 3);
        frames(0.6f);
        ASSERT_NO_FATAL_FAILURE(awaitAnswers());
        EXPECT_EQ(PlayerData::getMainLordTeam()[0]->getCorpsLevel(), before + 3);
        EXPECT_EQ(PlayerData::mGold, goldBefore - price);
        EXPECT_EQ(storedCorpsLevel(raisedId), before + 3);
        EXPECT_EQ(stored("SELECT gold FROM player WHERE uin = ?1"), PlayerData::mGold);
    }
    // The team screen: the first lord out, the one outside the legion of type 1 (the grid's first,
    // `newcomerNo`) in its place, saved on the way back to the upgrade screen.
    void changeTheFirstLord(const std::string& newcomerNo)
    {
        ASSERT_NO_FATAL_FAILURE(touch(PvpLegionManagerUI::layout()->outlet("ChangeCharacter")));
        ASSERT_TRUE(waitFor([] { return PvpLegionUI::getPanel() && PvpLegionUI::getPanel()->getScaleX() == 1.f; }));
        ASSERT_NO_FATAL_FAILURE(touch(PvpLegionUI::layout()->outlet("Slot1")));
        EXPECT_FALSE(PvpLegionUI::slot(1).lord);
        ASSERT_TRUE(PvpLegionUI::rowLayout(0));
        ASSERT_EQ(PvpLegionUI::grid()[0][0].no, newcomerNo);
        const std::string newcomer = PvpLegionUI::grid()[0][0].id;
        ASSERT_NO_FATAL_FAILURE(touch(PvpLegionUI::rowLayout(0)->outlet("TowerNode1")));
        EXPECT_EQ(PvpLegionUI::slot(1).id, newcomer);
        ASSERT_NO_FATAL_FAILURE(touch(PvpLegionUI::layout()->outlet("Cancel")));
        ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &PvpLegionManagerUI::panel() && PvpLegionManagerUI::getPanel(); }))
            << dialogsSeen();
        ASSERT_NO_FATAL_FAILURE(awaitAnswers());
        EXPECT_EQ(modelLegion().front(), newcomer);
        EXPECT_EQ(storedLegion(), modelLegion());
    }

    // --- The expedition.

    // The map as its own entry (no hub screen leads there), fetched: the first stage current, no
    // chest, its opponent's five lords.
    void openTheMap()
    {
        LoadingScene::start(ExpeditionMapUI::create(), [] { ExpeditionMapUI::show(); });
        ASSERT_TRUE(waitFor([] { return ExpeditionMapUI::mUI && running() == ExpeditionMapUI::mInstance; })) << dialogsSeen();
        ASSERT_NO_FATAL_FAILURE(awaitAnswers());
        frames(0.5f);
        EXPECT_EQ(ExpeditionMapUI::Unlocked, 1);
        EXPECT_FALSE(ExpeditionMapUI::chest());
        ASSERT_EQ(ExpeditionMapUI::Enemy.size(), 5u);
        check_->expectNoColourFaces("the expedition map");
    }
    // The stage panel's legion button: the upgrade screen comes over the panel, and its close
    // leaves the panel as it was.
    void legionFromTheStagePanel()
    {
        ASSERT_NO_FATAL_FAILURE(touch(ExpeditionMapUI::stageButton(1)->outlet("ButtonAble")));
        auto panel = ExpeditionInfoUI::layout();
        ASSERT_TRUE(panel);
        ASSERT_NO_FATAL_FAILURE(touch(panel->outlet("LegionButton")));
        ASSERT_TRUE(waitFor([] { return PvpLegionManagerUI::getPanel() != nullptr; })) << dialogsSeen();
        frames(0.5f);
        EXPECT_TRUE(draworder::drawnOver(PvpLegionManagerUI::getPanel(), panel->node())) << "the legion screen lies under the panel";
        ASSERT_NO_FATAL_FAILURE(touch(PvpLegionManagerUI::layout()->outlet("Cancel")));
        ASSERT_TRUE(waitFor([] { return PvpLegionManagerUI::getPanel() == nullptr; })) << dialogsSeen();
        EXPECT_TRUE(panel->node()->isVisibleOnStage());
        ASSERT_NO_FATAL_FAILURE(touch(panel->outlet("CancelButton")));
    }
    // The first stage's panel and its fight at double speed, won, to the expedition result.
    void winTheFirstStage()
    {
        ASSERT_NO_FATAL_FAILURE(touch(ExpeditionMapUI::stageButton(1)->outlet("ButtonAble")));
        ASSERT_TRUE(ExpeditionInfoUI::layout());
        frames(0.3f);
        check_->expectNoColourFaces("the stage panel");
        ASSERT_NO_FATAL_FAILURE(touch(ExpeditionInfoUI::layout()->outlet("StartButton")));
        ASSERT_TRUE(waitFor([] { return PVPControl::isStart(); }, 90)) << dialogsSeen();
        EXPECT_EQ(PVPData::getMode(), PVPData::Expedition);
        ASSERT_NO_FATAL_FAILURE(touch(PVPGameUI::mLayout->outlet("BeginButton3")));
        EXPECT_FLOAT_EQ(engine::Director::getInstance().getTimeScale(), 2.f);
        ASSERT_TRUE(waitFor([] { return !PVPControl::isStart(); }, 150)) << "the fight was not decided";
        ASSERT_TRUE(waitFor([] { return PVPGameUI::mResult != nullptr; }, 60)) << dialogsSeen();
        ASSERT_EQ(PVPData::getReport().value("win", -1), 1) << "a level-20 legion against level-3 rivals";
        EXPECT_TRUE(PVPGameUI::mResult->outlet("Win")->isVisible());
        check_->expectNothingMissing(*audio);
    }
    // The result's button brings the map back fetched anew: the second stage is current and the
    // first stage's chest waits.
    void backToTheMapWithTheChest()
    {
        ASSERT_NO_FATAL_FAILURE(touch(PVPGameUI::mResult->outlet("ClickCancel")));
        EXPECT_FLOAT_EQ(engine::Director::getInstance().getTimeScale(), 1.f);
        ASSERT_TRUE(waitFor([] { return ExpeditionMapUI::mUI && running() == ExpeditionMapUI::mInstance; })) << dialogsSeen();
        ASSERT_NO_FATAL_FAILURE(awaitAnswers());
        frames(0.5f);
        EXPECT_EQ(ExpeditionMapUI::Unlocked, 2);
        ASSERT_TRUE(ExpeditionMapUI::chest());
        EXPECT_EQ(ExpeditionMapUI::chest()->getParent(), ExpeditionMapUI::mUI->outlet("Level1B").get());
        EXPECT_FALSE(ExpeditionMapUI::LordHp.empty()) << "the lords carry what they kept";
    }
    // The chest: its claim, the popup with its drops, and no chest left to claim again.
    void claimTheChest()
    {
        const long long gold = PlayerData::mGold;
        ASSERT_NO_FATAL_FAILURE(touch(engine::findNodeByName(ExpeditionMapUI::mUI->node(), "onClickItem1")));
        ASSERT_TRUE(waitFor([] { return ExpeditionMapUI::rewardPopup() != nullptr; })) << dialogsSeen();
        EXPECT_GT(PlayerData::mGold, gold);
        // The map's strip shows what the chest's answer left.
        for (const auto& [outlet, value] : {std::pair{"NumGold", PlayerData::mGold}, std::pair{"NumDynamic", PlayerData::mGem}})
            EXPECT_EQ(ExpeditionMapUI::mUI->outlet<engine::Label>(outlet)->getString(), std::to_string(value)) << outlet;
        auto popup = ExpeditionMapUI::rewardPopup();
        EXPECT_EQ(popup->outlet("Drop2")->getChildren().size(), 1u);
        frames(0.3f);
        check_->expectNoColourFaces("the chest's popup");
        ASSERT_NO_FATAL_FAILURE(touch(popup->outlet("MessageYes")));
        frames(0.8f);
        EXPECT_FALSE(ExpeditionMapUI::chest());
    }
    // The map's way home.
    void mapHome()
    {
        ASSERT_NO_FATAL_FAILURE(touch(ExpeditionMapUI::mUI->outlet("CancelButton")));
        ASSERT_TRUE(waitFor([] { return MainUI::mInstance && running() == MainUI::mInstance && MainUI::mShowUI; })) << dialogsSeen();
        frames(0.5f);
    }
};

}  // namespace roadtest
