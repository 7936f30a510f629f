// Tollgate 1 from the shipped tables and map, played headless against the real local server as a new
// player: the team's five heroes are built beside path 1 from the build menu and upgraded twice
// each by slides; with full gauges, each casts its active skill once by a drag from its cell
// through the touch dispatch when a monster comes within reach; the battle then plays out to its
// report, which counts one cast per hero. Once with the five starting heroes, once with heroes 11
// to 15, whom the fixture account tests/fixtures/screens/heroes2.json puts in the team.
#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerSkill.hpp"
#include "battle/GameSceneEntry.hpp"
#include "battle/SkillControl.hpp"
#include "tests/battle/LoginRoadSupport.hpp"
#include "server/Fixture.hpp"
#include "tests/support/Tollgate1Script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include "TestPaths.hpp"

namespace {

class HeroCastBattle : public battletest::SceneRoadTest {
protected:
    void SetUp() override
    {
        battletest::SceneRoadTest::SetUp();
        GameScene::load();
    }
    void TearDown() override
    {
        script.afterFrame = nullptr;
        GuildHelper::setGuildMessageHandler("GuildMessageUseSkill", {});
        battletest::SceneRoadTest::TearDown();
    }

    // The tutorial's hook that the first five heroes' active skills send as they strike. A send
    // runs its handler once and forgets it, so the count's handler is set again after every frame
    // (a frame's later sends go uncounted; a cast needs one).
    void countUseSkillMessages()
    {
        script.afterFrame = [this] {
            GuildHelper::setGuildMessageHandler("GuildMessageUseSkill", [this] { ++useSkillMessages; });
        };
        script.afterFrame();
    }

    // Frames until `done` holds or the battle ends, at most `seconds` of battle time.
    bool waitFor(const std::function<bool()>& done, float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            if (done())
                return true;
            if (GameScene::isOver())
                return false;
            script.frame();
        }
        return done();
    }

    // The live monster nearest to the tower where an aim at it is valid: inside the active skill's
    // reach when the skill shows one (then, sparing obstacles and towers, only on the road), else
    // anywhere off the tower's cell (a line sets only the direction).
    static MonsterPtr aimFor(const TowerPtr& tower)
    {
        TowerSkill* skill = tower->getSkill();
        if (!skill)
            return nullptr;
        const auto& row = skill->getCsv();
        const bool roadOnly = row.SkillRange == 1 && row.ObjectIsIn != 1 && row.TowerIsIn != 1;
        const double reach = row.SkillRange == 1 ? skill->getRange() - Global::gridWidth * 0.5 : 1e9;
        MonsterPtr best;
        double bestDistance = 0;
        for (const auto& [id, monster] : MonsterManager::mAllMonsters) {
            if (!monster || monster->getDieFlag())
                continue;
            const auto at = monster->getPosition();
            const double d = at.distance(tower->getPosition());
            if (d > reach || d < Global::gridWidth)
                continue;
            if (roadOnly) {
                auto grid = GameMap::getGrid(at);
                if (!grid || grid->getGridType() != Grid::TYPE_Road)
                    continue;
            }
            if (!best || d < bestDistance) {
                best = monster;
                bestDistance = d;
            }
        }
        return best;
    }

    // The server (new accounts start with `fixture` when given), the guest login and tollgate 1
    // entered and started.
    void enterAsNewPlayer(std::shared_ptr<const localserver::AccountFixture> fixture = nullptr)
    {
        std::string error;
        ASSERT_TRUE(script.startServer(folder.path() + "/server", error, {}, std::move(fixture))) << error;
        Config::ServerURL = script.loginUrl();
        ASSERT_TRUE(script.enter()) << (dialogs().empty() ? "" : dialogTexts().front());
        ASSERT_EQ(TollgateData::getCurrentID(), 1);
        ASSERT_GE(script.continueAndCountDown(), 0);
        ASSERT_TRUE(GameScene::isPlaying());
        countUseSkillMessages();
        // Tollgate 1's 400 gold pays for two builds; the escort is over in a minute or so, long before
        // kills could pay for five heroes and ten upgrades.
        GameBattleMain::setGold(5000);
    }

    // Each hero of the team built from its own icon of the build menu (the team's order) beside
    // path 1, then upgraded by two slides up each to level 3, where the power gauge fills and the
    // active skill can be cast; the gauges filled.
    void buildAndUpgradeTheTeam()
    {
        std::vector<OwnedTowerPtr> team;
        for (const auto& [slot, hero] : PlayerData::getMainTowerTeam())
            team.push_back(hero);
        ASSERT_EQ(team.size(), 5u) << "the new player's team";
        cells = tollgate1::Script::cellsBesidePathOne();
        ASSERT_GE(cells.size(), 5u);
        for (size_t i = 0; i < team.size(); ++i) {
            script.tapMap(cells[i]->getPosition());
            ASSERT_TRUE(TowerSelect::isOpened());
            ASSERT_EQ(TowerSelect::towerIcon.size(), team.size());
            ASSERT_TRUE(script.tapBuildIcon(i));
            ASSERT_TRUE(cells[i]->getTower()) << "built from icon " << i + 1;
            EXPECT_EQ(cells[i]->getTower()->towerID, team[i]->towerID);
            heroes.push_back(cells[i]->getTower());
        }
        for (size_t i = 0; i < heroes.size(); ++i)
            for (int level = 2; level <= 3; ++level) {
                const auto& hero = heroes[i];
                ASSERT_TRUE(waitFor([&] { return !hero->upgrading; }, 10.f));
                script.slideUp(cells[i], 0.7f);
                ASSERT_EQ(hero->getLevel(), level) << "hero " << hero->getType();
            }
        for (const auto& hero : heroes) {
            ASSERT_TRUE(waitFor([&] { return !hero->upgrading; }, 10.f));
            ASSERT_TRUE(hero->getSkill()) << "the shipped helmet of hero " << hero->getType() << " gives its active skill";
        }
        // The power kill item's effect fills every level-3 gauge (strikes alone would take longer
        // than the escort lasts); the bar fills over a second.
        TowerMng::addPowerToTowers(100);
        ASSERT_TRUE(waitFor([&] {
            return std::ranges::all_of(heroes, [](const TowerPtr& h) { return h->getNowPower() >= h->getNeedPower(); });
        }, 3.f));
    }

    // As monsters come within reach, each hero in turn casts by a drag from its cell to one; the
    // number of tutorial messages each cast sent, by type. With `eachToItsEnd` the next cast waits
    // until the last one has ended, else a hero casts as soon as it has a monster in reach and the
    // casts are waited for at the end (the casts of heroes 11 to 15 hold for seconds, and they
    // clear tollgate 1 quickly).
    void castEachOnceByADrag(bool eachToItsEnd)
    {
        const int first = useSkillMessages;
        std::vector<size_t> pending{0, 1, 2, 3, 4};
        while (!pending.empty()) {
            size_t next = 0;
            ASSERT_TRUE(waitFor([&] {
                for (size_t k = 0; k < pending.size(); ++k)
                    if (aimFor(heroes[pending[k]])) {
                        next = k;
                        return true;
                    }
                return false;
            }, 120.f)) << "hero " << heroes[pending.front()]->getType() << " never had a monster in reach, at " << script.seconds() << " s";
            const size_t i = pending[next];
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(next));
            const auto& hero = heroes[i];
            const int type = hero->getType();
            const auto from = cells[i]->getPosition();
            const auto to = aimFor(hero)->getPosition();
            const int before = useSkillMessages;
            const double power = hero->getNowPower();
            script.touch({{from.x + Global::diffX, from.y + Global::diffY},
                          {(from.x + to.x) / 2 + Global::diffX, (from.y + to.y) / 2 + Global::diffY},
                          {to.x + Global::diffX, to.y + Global::diffY}});
            EXPECT_FALSE(SkillControl::useSkillFlag) << "the aim ends with the release";
            EXPECT_LT(hero->getNowPower(), power) << "hero " << type << "'s cast spends its gauge";
            if (eachToItsEnd) {
                ASSERT_TRUE(waitFor([&] { return hero->getIsSkilling() == 0; }, 30.f)) << "hero " << type << "'s cast ends";
            }
            messagesOf[type] = useSkillMessages - before;
            EXPECT_FALSE(TowerSell::isOpened() || TowerSelect::isOpened()) << "a drag opens no menu";
        }
        EXPECT_EQ(messagesOf.size(), 5u);
        // A channelled cast holds until its ground effect ends, which the battle's end may come first.
        ASSERT_TRUE(waitFor([&] { return std::ranges::all_of(heroes, [](const TowerPtr& h) { return h->getIsSkilling() == 0; }); }, 30.f) ||
                    GameScene::isOver())
            << "the casts end";
        castMessages = useSkillMessages - first;
    }

    // The battle plays out; the report names each hero's one cast and the server takes it.
    void reportCountsOneCastEach()
    {
        ASSERT_TRUE(script.playOut(600.f)) << "the battle ends";
        ASSERT_TRUE(script.runUntil([] { return TollgateData::getLastUnlock() == 2; }, std::chrono::seconds(20)))
            << (dialogs().empty() ? "no answer" : dialogTexts().front());
        EXPECT_TRUE(dialogs().empty()) << (dialogs().empty() ? "" : dialogTexts().front());
        const auto& report = GameData::mReq;
        EXPECT_EQ(report.success, 0);
        EXPECT_EQ(report.data.tollgate_id, 1);
        const auto sent = report.toJson().dump();
        for (const auto& hero : heroes) {
            long long casts = -1;
            for (const auto& row : report.data.data_statistics)
                if (row.tower_id == hero->towerID)
                    casts = row.use_skill;
            EXPECT_EQ(casts, 1) << hero->towerID << ": " << sent;
        }
        ASSERT_TRUE(script.runUntil([] { return PanelResult::mInstance != nullptr; }, std::chrono::seconds(5)));
    }

    std::set<int> types() const
    {
        std::set<int> out;
        for (const auto& hero : heroes)
            out.insert(hero->getType());
        return out;
    }

    tollgate1::Script script;
    int useSkillMessages = 0;
    std::vector<GridPtr> cells;
    std::vector<TowerPtr> heroes;
    std::map<int, int> messagesOf;  // tutorial messages each hero's cast sent, by type
    int castMessages = 0;           // all the casts sent
};

TEST_F(HeroCastBattle, TheFiveStartingHeroesEachCastOnceByADragAndTheReportCounts)
{
    ASSERT_NO_FATAL_FAILURE(enterAsNewPlayer());
    ASSERT_NO_FATAL_FAILURE(buildAndUpgradeTheTeam());
    ASSERT_EQ(types(), (std::set<int>{1, 2, 3, 4, 5}));
    // The cast's strikes send the tutorial's message before it ends.
    ASSERT_NO_FATAL_FAILURE(castEachOnceByADrag(true));
    for (const auto& [type, messages] : messagesOf)
        EXPECT_GE(messages, 1) << "hero " << type << "'s cast struck";
    reportCountsOneCastEach();
}

// Heroes 11 to 15 with their shipped rows: the fixture account's team, built, upgraded and cast
// the same way. Their casts send no tutorial message: the lessons wait only on the first five.
TEST_F(HeroCastBattle, HeroesElevenToFifteenEachCastOnceByADragAndTheReportCounts)
{
    std::string error;
    auto fixture = tollgate1::Script::loadFixture(std::string(GAME_TEST_FIXTURES) + "/screens/heroes2.json", error);
    ASSERT_TRUE(fixture) << error;
    ASSERT_NO_FATAL_FAILURE(enterAsNewPlayer(std::move(fixture)));
    ASSERT_NO_FATAL_FAILURE(buildAndUpgradeTheTeam());
    ASSERT_EQ(types(), (std::set<int>{11, 12, 13, 14, 15}));
    ASSERT_NO_FATAL_FAILURE(castEachOnceByADrag(false));
    EXPECT_EQ(castMessages, 0);
    reportCountsOneCastEach();
}

}  // namespace
