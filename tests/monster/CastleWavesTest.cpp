// The castle and escort schedulers with their fortresses on small fixture maps: which fortress opens
// and may be attacked, which paths spawn, the gaps, laps, limits and the boss wait.
#include "tests/monster/WaveTestSupport.hpp"

#include "Monster/CastleWaves.hpp"
#include "Monster/Fortresses.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/Grid.hpp"
#include "core/CCBResource.hpp"
#include "engine/Director.hpp"
#include "guide/GuildHelper.hpp"

using wavetest::entry;
using wavetest::group;

namespace {

// The fixture's fortress rows with the movements of the authored fortress armatures.
Data::TableSource fortressTables(std::map<long long, std::vector<nlohmann::json>> lists,
                                 std::vector<nlohmann::json> groups, std::vector<wavetest::MonsterRow> monsters)
{
    // The maker's arguments are moved into the base source, which the lambda owns, so the result
    // can outlive this call. A table that the base lacks, or one other than BlockCsv, passes
    // through untouched.
    return [base = wavetest::waveTables(std::move(lists), std::move(groups), std::move(monsters))](
               std::string_view name) -> std::optional<std::string> {
        auto text = base(name);
        if (!text || name != "BlockCsv")
            return text;
        auto doc = nlohmann::json::parse(*text);
        // The value 2 marks a fortress row, the same number that getIfCanInteraction() gives for a
        // placed fortress.
        for (auto& row : doc["rows"])
            if (row["IsInteractionOrNot"] == 2) {
                row["TriggerIdle"] = "TriggerIdle";
                row["PlayerHitAct"] = "Hit";
            }
        return doc.dump();
    };
}

// Three vertical paths from row 7 down: path 1 in column 2 (its big fortress covers 71 72 81 82),
// path 2 in column 4, path 3 in column 6; a fourth in column 8 when asked.
battletest::MapDraft castleMap(int paths)
{
    // Paths are cut from the end of this list, so a smaller castle keeps the left-hand columns and
    // the big fortress of path 1. Asking for more than four would add empty paths.
    std::vector<std::vector<int>> p = {{72, 12}, {74, 14}, {76, 16}, {78, 18}};
    p.resize(static_cast<size_t>(paths));
    return battletest::MapDraft(p);
}

// Counts the registered monsters by path. A path without monsters has no key at all, so whole-map
// comparisons also prove that the other paths sent nothing, and at() throws for such a path.
std::map<int, int> monstersByPath()
{
    std::map<int, int> n;
    for (const auto& [id, m] : MonsterManager::mAllMonsters)
        ++n[m->mPath];
    return n;
}

}  // namespace

// Runs a wave scheduler by hand beside the engine, for castles through PointWave and for escorts
// through OnionGirlWave. Both keep their state, fortress lists and limits in statics, which the
// tests read directly and TearDown must clear.
class FortressWaveTest : public wavetest::WaveTest {
protected:
    // These statics outlive the fixture, so a list, an open fortress index or a lesson's hold left
    // behind would change how the next test's waves start.
    void TearDown() override
    {
        PointWave::reset();
        OnionGirlWave::reset();
        CastleBlock::list.clear();
        CastleBlock::deleate.reset();
        OnionGridBlock::list.clear();
        OnionGridBlock::FromIndex = 0;
        TerminalMng::links = {};
        GuildHelper::isShowMonster = true;
        GameBattleMain::mCCB.reset();
        WaveTest::TearDown();
    }

    // Director frames (armatures, actions) with the scheduler's frame after each.
    void frames(double seconds, const std::function<void(float)>& update, float dt = 0.05f)
    {
        // The small margin keeps rounding in the summed steps from adding a frame: 0.5 s is ten
        // steps of 0.05 and castle(0.05) is exactly one.
        for (double t = 0; t < seconds - 1e-6; t += dt) {
            // The director goes first, so that an opening animation which ends in this frame is
            // already known to the scheduler's update of the same frame.
            engine::Director::getInstance().tick(dt);
            update(dt);
        }
    }
    void castle(double seconds) { frames(seconds, [](float dt) { PointWave::update(dt); }); }
    // Castle frames until `done` holds after one (true) or `limit` seconds have gone (false).
    bool castleUntil(const std::function<bool()>& done, double limit = 3.0, float dt = 0.05f)
    {
        // The condition is tested after a frame has run, so even one that already holds costs a
        // frame. Returning on the very frame it turns true lets tests read a countdown that has
        // just been set.
        for (double t = 0; t < limit; t += dt) {
            engine::Director::getInstance().tick(dt);
            PointWave::update(dt);
            if (done())
                return true;
        }
        return false;
    }
    void escort(double seconds) { frames(seconds, [](float dt) { OnionGirlWave::update(dt); }); }

    // The order matters: tables come before the tollgate that picks wave list 9, and the map
    // before init(), which puts one fortress on each path. Spawning does not start here; a test
    // still calls setNextWave() and opens a fortress. A failed ASSERT leaves this helper, not the
    // test that called it.
    void startCastle(int paths, std::vector<nlohmann::json> entries, std::vector<nlohmann::json> groups,
                     std::vector<wavetest::MonsterRow> monsters = {})
    {
        load(fortressTables({{9, std::move(entries)}}, std::move(groups), std::move(monsters)));
        useTollgate(9, 10);
        ASSERT_TRUE(GameScene::isCastle());
        ASSERT_TRUE(createMap(castleMap(paths)).ok());
        GameScene::WaveDelegate = PointWave::get();
        PointWave::init();
        ASSERT_EQ(CastleBlock::list.size(), static_cast<size_t>(paths));
    }

    static std::vector<bool> attackable()
    {
        std::vector<bool> a;
        for (const auto& f : CastleBlock::list)
            a.push_back(f->getCanBeAttacked());
        return a;
    }
    void clearField()
    {
        // Walks a copy, because remove() takes monsters out of the registry that is being emptied.
        for (auto& [id, m] : std::map(MonsterManager::mAllMonsters))
            m->remove(false);
    }
};

TEST_F(FortressWaveTest, CastleFortressesStandOnTheirCellsWithHitPointsFromTheBlockLevel)
{
    startCastle(3, {entry(1, "G1")}, {group("G1", {{"M00101", 1, 100, 0}})});
    const auto& big = CastleBlock::list[0];
    EXPECT_EQ(big->ID, "Ex_Level1_Fortress_4ob");
    EXPECT_EQ(big->containList, (std::vector<int>{71, 72, 81, 82}));
    for (int cell : big->containList)
        EXPECT_EQ(GridTable.find(cell)->getBlock(), big) << cell;
    // Path 1 starts in cell 72, the lower right of the four cells, so the middle of the block lies
    // half an 80-point cell to the left and half a cell up.
    const auto g = GameMap::getPathGrid(1, 1)->getPosition();
    EXPECT_EQ(big->getMidPosition(), g + engine::Vec2(-40, 40));
    EXPECT_EQ(CastleBlock::list[2]->ID, "Ex_Level1_Fortress_1ob");
    EXPECT_EQ(CastleBlock::list[2]->containList, (std::vector<int>{76}));
    // (HP + HPperLevel x level) x ObstacleHP.
    const double level = static_cast<double>(TollgateData::getTollgateBlockLevel());
    EXPECT_DOUBLE_EQ(big->maxHp, 200 + 5000 * level);
    EXPECT_DOUBLE_EQ(CastleBlock::list[1]->hp, 200 + 2000 * level);
    EXPECT_EQ(big->getIfCanInteraction(), 2);
    // dieNum holds the lowest path opened so far. It starts one above the path count, here 4,
    // drops to 3 when path 3's fortress opens, and reaches 0 once path 1's has fallen.
    EXPECT_EQ(CastleBlock::dieNum, 4);
    EXPECT_EQ(attackable(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(big->shield && !CastleBlock::list[2]->shield) << "the last path's wears no shield";
    EXPECT_FALSE(CastleBlock::isNoneCastle());
    int listed = 0;
    // The fortresses must also be in the block manager's own linked list, not just in
    // CastleBlock::list, and once each.
    for (auto n = BlockMng::blockList.first(); n; n = n->mNext)
        listed += n->mValue->getIfCanInteraction() == 2;
    EXPECT_EQ(listed, 3);
}

// Plays a whole castle, felling the fortresses from path 3 to path 1. Each fall opens the next
// path while the fallen one keeps spawning, and the gap between passes grows with the open paths:
// 1 s for one, 1.5 s for two, 2 s for three.
TEST_F(FortressWaveTest, CastleOpensFromTheLastPathDownAndEachFallWidensTheSpawning)
{
    // 1 s apart at speed 50.
    startCastle(3, {entry(1, "G60")}, {group("G60", {{"M00101", 60, 50, 0}})});
    PointWave::setNextWave();
    CastleBlock::playShowMonster();
    castle(0.5);
    EXPECT_TRUE(MonsterManager::hasNoMonsters()) << "nothing comes before fortress 3 has opened";
    ASSERT_TRUE(castleUntil([] { return CastleBlock::dieNum == 3; }));
    EXPECT_EQ(monstersByPath(), (std::map<int, int>{{3, 1}})) << "the first follows the opening at once";
    EXPECT_NEAR(PointWave::countdown(), 1.0, 1e-6) << "one open path: the slot's gap";
    // Two more gaps of 1 s add two monsters to the first, all on path 3.
    castle(2.0);
    EXPECT_EQ(monstersByPath(), (std::map<int, int>{{3, 3}}));

    auto f3 = CastleBlock::list[2];
    // Setting the hit points to zero is followed by an explicit die(), whose result tells whether
    // the castle is over: false while another fortress remains, true for path 1's.
    f3->setHp(0);
    EXPECT_FALSE(f3->die()) << "it stays, hidden, and its path spawns on";
    EXPECT_EQ(PointWave::pathsLeft(), 2);
    EXPECT_FALSE(f3->getSprite()->isVisible());
    EXPECT_EQ(attackable(), (std::vector<bool>{false, false, false})) << "none while fortress 2 opens";
    EXPECT_EQ(CastleBlock::deleate->target(), CastleBlock::list[1]);
    EXPECT_EQ(CastleBlock::deleate->getState(), 1);
    for (int cell : f3->containList)
        EXPECT_EQ(GridTable.find(cell)->getBlock(), nullptr);
    ASSERT_TRUE(castleUntil([] { return CastleBlock::dieNum == 2; }));
    EXPECT_EQ(attackable(), (std::vector<bool>{false, true, false}));
    // Emptying the field first means that the next monsters counted come from a single pass.
    clearField();
    // A pass sends one from each open path; the gap grows by 0.5 s.
    ASSERT_TRUE(castleUntil([] { return !MonsterManager::hasNoMonsters(); }));
    EXPECT_EQ(monstersByPath(), (std::map<int, int>{{2, 1}, {3, 1}}));
    EXPECT_NEAR(PointWave::countdown(), 1.5, 1e-6);
    EXPECT_EQ(CastleBlock::deleate->getState(), 0) << "the new target has sent a monster";

    CastleBlock::list[1]->setHp(0);
    EXPECT_FALSE(CastleBlock::list[1]->die());
    ASSERT_TRUE(castleUntil([] { return CastleBlock::dieNum == 1; }));
    clearField();
    ASSERT_TRUE(castleUntil([] { return !MonsterManager::hasNoMonsters(); }));
    EXPECT_EQ(monstersByPath(), (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
    EXPECT_NEAR(PointWave::countdown(), 2.0, 1e-6) << "1 s + 0.5 s for each path beyond the first";

    // Path 1's fall stops all spawning; monsters on the field hold the win back.
    auto f1 = CastleBlock::list[0];
    f1->setHp(0);
    EXPECT_TRUE(f1->die());
    EXPECT_TRUE(CastleBlock::isNoneCastle());
    EXPECT_EQ(CastleBlock::dieNum, 0);
    EXPECT_TRUE(PointWave::isEnd());
    EXPECT_EQ(CastleBlock::deleate, nullptr);
    EXPECT_TRUE(GameScene::isStart()) << "three monsters are still registered";
    const auto before = MonsterManager::mAllMonsters.size();
    // Five seconds is more than two of the 2 s gaps, so a scheduler that was still running would
    // have shown itself.
    castle(5.0);
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), before);
}

// The fall comes 0.3 s into the opening. dieNum still has to step from 4 to 3, or the count would
// lag one path behind for the rest of the battle, and fortress 2 begins to open at once.
TEST_F(FortressWaveTest, ALastFortressFallingWhileItOpensCountsAsOpenedAndNeverRises)
{
    startCastle(3, {entry(1, "G60")}, {group("G60", {{"M00101", 60, 50, 0}})});
    PointWave::setNextWave();
    CastleBlock::playShowMonster();
    castle(0.3);
    auto f3 = CastleBlock::list[2];
    ASSERT_TRUE(f3->isOpening());
    f3->setHp(0);
    EXPECT_FALSE(f3->die());
    EXPECT_EQ(CastleBlock::dieNum, 3) << "its own opening is done";
    EXPECT_TRUE(CastleBlock::list[1]->isOpening());
    ASSERT_TRUE(castleUntil([] { return CastleBlock::dieNum == 2; }));
    EXPECT_EQ(attackable(), (std::vector<bool>{false, true, false}));
    // Long enough for fortress 3's interrupted opening to have run out; had it still counted,
    // dieNum would drop again or the fallen fortress would become attackable.
    castle(3.0);
    EXPECT_EQ(CastleBlock::dieNum, 2);
    EXPECT_EQ(attackable(), (std::vector<bool>{false, true, false}));
    const auto spawned = monstersByPath();
    EXPECT_GT(spawned.at(3), 0) << "the fallen fortress's path spawns";
    EXPECT_GT(spawned.at(2), 0);
}

TEST_F(FortressWaveTest, CastleBossWaitsForItsWarningAndLeavesTheLowestOpenPath)
{
    startCastle(3, {entry(1, "G1"), entry(2, "GB")},
                {group("G1", {{"M00101", 1, 50, 0}}), group("GB", {{"M09100", 1, 50, 0}})});
    ASSERT_EQ(PointWave::slots().size(), 2u);
    EXPECT_DOUBLE_EQ(PointWave::slots()[1].CoolDown, 5) << "5 s before a new wave";
    PointWave::setNextWave();
    CastleBlock::playShowMonster();
    ASSERT_TRUE(castleUntil([] { return CastleBlock::dieNum == 3; }));
    EXPECT_EQ(monstersByPath(), (std::map<int, int>{{3, 1}}));
    // Felled before the boss's slot comes up, so that two paths are open and the test can tell
    // path 2, the lowest, from path 3.
    CastleBlock::list[2]->setHp(0);
    CastleBlock::list[2]->die();
    ASSERT_TRUE(castleUntil([] { return CastleBlock::dieNum == 2; }));
    // The limit of 6 s covers the slot's 5 s and the extra 0.5 s for a second open path.
    ASSERT_TRUE(castleUntil([] { return GameBattleMain::mBossWarning; }, 6.0));
    castle(2.9);
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), 1u) << "the boss waits 3 s";
    // With the 2.9 s before it, this window puts the boss between 2.9 and 3.4 s after its warning.
    ASSERT_TRUE(castleUntil([] { return MonsterManager::mAllMonsters.size() > 1; }, 0.5));
    EXPECT_FALSE(GameBattleMain::mBossWarning);
    int bossPath = 0;
    for (const auto& [id, m] : MonsterManager::mAllMonsters)
        if (m->ID == "M09100")
            bossPath = m->mPath;
    EXPECT_EQ(bossPath, 2) << "out of path dieNum, whatever fortress the pass stood at";
}

TEST_F(FortressWaveTest, CastleLaterLapsTakeTheLastSlotsLevelAndCarryNoStars)
{
    // Star boxes for the first two spawns, 3 and then 2; the later laps must show 0 instead of
    // starting this list again.
    NormalDrop::create(1, 0, std::vector<int>{3, 2});
    startCastle(1, {entry(1, "G1", 1, 2, 1.5), entry(2, "G1", 1, 9, 4)}, {group("G1", {{"M00101", 1, 50, 0}})});
    ASSERT_TRUE(CastleBlock::list[0]->getCanBeAttacked()) << "a one-path castle's only fortress";
    std::vector<std::pair<double, int>> seen;
    CastleBlock::list[0]->playSpwan();
    PointWave::setNextWave();
    // One frame at a time, removing every monster as soon as it is noted, so none is recorded
    // twice. The 400 frames allow 20 s before the test gives up.
    for (int i = 0; i < 400 && seen.size() < 4; ++i) {
        castle(0.05);
        for (auto& [id, m] : std::map(MonsterManager::mAllMonsters)) {
            seen.emplace_back(m->mHpLevel, m->mStarBox);
            m->remove(false);
        }
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], (std::pair<double, int>{2, 3}));
    EXPECT_EQ(seen[1], (std::pair<double, int>{9, 2}));
    EXPECT_EQ(seen[2], (std::pair<double, int>{9, 0})) << "lap 2: the last slot's level, no star";
    EXPECT_EQ(seen[3], (std::pair<double, int>{9, 0}));
    // Four spawns from two slots make two full laps, which leaves the scheduler at the start of
    // the third.
    EXPECT_EQ(PointWave::lap(), 3);
    // Its fall ends the castle.
    CastleBlock::list[0]->setHp(0);
    // A monster on the field holds the win back, so the checks below see the castle's end and not
    // the battle's.
    MonsterManager::spawnMonster("M00101", 1, 1, 1, 1);
    EXPECT_TRUE(CastleBlock::list[0]->die());
    EXPECT_TRUE(PointWave::isEnd());
    EXPECT_TRUE(CastleBlock::isNoneCastle());
}

// The group has 90 monsters, far more than either limit, so the stop at 40 cannot come from a slot
// that ran empty.
TEST_F(FortressWaveTest, CastleSendsNothingWithFortyRegisteredAndPausesAfterFortySpawns)
{
    startCastle(1, {entry(1, "G90")}, {group("G90", {{"M00101", 90, 5, 0}})});
    CastleBlock::list[0]->playSpwan();
    PointWave::setNextWave();
    castle(1.7);
    // 0.1 s apart: 40 spawns in about 4 s, then the pause.
    castle(4.5);
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), 40u);
    EXPECT_GT(PointWave::pause(), 0);
    castle(5.0);
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), 40u) << "40 registered: the pass ends at once";
    // By now the pause is over and the registry alone blocks spawning, so one removal and one
    // frame are enough to get back to 40.
    MonsterManager::mAllMonsters.begin()->second->remove(false);
    castle(0.05);
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), 40u) << "a death lets the next pass send one";
}

TEST_F(FortressWaveTest, CastleFortressWithoutRowIsLoggedAndTheBattleGoesOn)
{
    load(fortressTables({{9, {entry(1, "G1")}}}, {group("G1", {{"M00101", 1, 100, 0}})}, {}));
    useTollgate(9, 10);
    ASSERT_TRUE(createMap(castleMap(2)).ok());
    // A map whose world has no fortress rows.
    auto saved = Global::BlockCsv;
    // The rows are gone just while init() places the fortresses and are put back straight after
    // it. The wave slots come from other tables, so one is still built and the scheduler has to
    // run with an empty fortress list.
    Global::BlockCsv.clear();
    GameScene::WaveDelegate = PointWave::get();
    PointWave::init();
    Global::BlockCsv = saved;
    EXPECT_TRUE(CastleBlock::list.empty());
    PointWave::setNextWave();
    castle(1.0);
    EXPECT_EQ(PointWave::slots().size(), 1u);
}

// The bubble speaks for the last path's fortress, the first that can be struck. State 1 is what it
// has while its next target is opening, and show() then leaves it hidden.
TEST_F(FortressWaveTest, HintBubbleSpeaksOnlyWhileItMay)
{
    startCastle(2, {entry(1, "G1")}, {group("G1", {{"M00101", 1, 100, 0}})});
    auto bubble = CastleBlock::deleate;
    ASSERT_NE(bubble, nullptr);
    scene->addChild(bubble->node()->node());
    EXPECT_EQ(bubble->target(), CastleBlock::list[1]);
    bubble->show();
    EXPECT_TRUE(bubble->node()->node()->isVisible());
    EXPECT_EQ(bubble->node()->node()->getPosition(), CastleBlock::list[1]->getPosition() + engine::Vec2(50, 50));
    tick(3.6f);
    EXPECT_FALSE(bubble->node()->node()->isVisible()) << "3.5 s";
    bubble->setState(1);
    bubble->show();
    EXPECT_FALSE(bubble->node()->node()->isVisible());
    CastleBlock::reset();
    EXPECT_EQ(CastleBlock::deleate, nullptr);
}

// The last fortress in the top row at the right edge: its taunt stays in the window, below the top
// bar that holds the clock and the pause button.
TEST_F(FortressWaveTest, HintBubbleStaysInTheWindowBelowTheTopBar)
{
    startCastle(2, {entry(1, "G1")}, {group("G1", {{"M00101", 1, 100, 0}})});
    const auto hudBar = battletest::showHudTopBar(*scene);
    ASSERT_TRUE(hudBar);
    const float barBottom = *hudBar;
    const float right = engine::Director::getInstance().getVisibleSize().width;
    auto bubble = CastleBlock::deleate;
    ASSERT_NE(bubble, nullptr);
    auto node = bubble->node()->node();
    // The layer the bubble stands on, moved so that its fortress stands where each case puts it.
    auto holder = engine::Node::create();
    scene->addChild(holder);
    holder->addChild(node);
    const engine::Vec2 fortress = CastleBlock::list[1]->getPosition();
    // In the first case the usual offset of 50 would put the bubble's position 10 past the right
    // edge and 10 above the bottom of the bar. The second case has room on all sides.
    for (const engine::Vec2 at : {engine::Vec2(right - 40.f, barBottom - 60.f), engine::Vec2(300.f, 400.f)}) {
        // Moves the layer and not the fortress: the fortress keeps its own position, and the shift
        // by the difference makes it appear at the wanted point.
        holder->setPosition(at - fortress);
        bubble->show();
        const engine::Vec2 low = node->convertToWorldSpace({0.f, 0.f});
        const engine::Vec2 high = node->convertToWorldSpace({node->getContentSize().width, node->getContentSize().height});
        EXPECT_LE(high.x, right + 0.5f) << at.x;
        EXPECT_GE(low.x, -0.5f);
        EXPECT_LE(high.y, barBottom + 0.5f) << at.y;
        // Pushing the bubble down from the bar must not take it below the fortress it belongs to.
        EXPECT_GT(node->getPositionY(), fortress.y - 0.5f) << "still over its fortress";
    }
    // Read after the roomy second case, so it also proves that the first case's correction was not
    // carried over.
    EXPECT_EQ(node->getPosition(), fortress + engine::Vec2(50.f, 50.f)) << "away from the edges it keeps its place";
}

// Escort ------------------------------------------------------------------------------------------

class EscortWaveTest : public FortressWaveTest {
protected:
    // Builds three paths on the escort tollgate and starts the first wave, but leaves the
    // fortresses closed. The row for ExA10106 is added to every test's table because the scheduler
    // sends that monster by itself when the third fortress opens.
    void startEscort(std::vector<nlohmann::json> entries, std::vector<nlohmann::json> groups,
                     std::vector<wavetest::MonsterRow> monsters = {})
    {
        monsters.push_back({"ExA10106", "Normal", 3});
        load(fortressTables({{1, std::move(entries)}}, std::move(groups), std::move(monsters)));
        useTollgate(1, 2);
        ASSERT_TRUE(GameScene::IsOnionGirl());
        ASSERT_TRUE(createMap(castleMap(3)).ok());
        // No escort walks in these tests; the registry's frame waits on her in the battle scene.
        GameScene::terminalMng.reset();
        GameScene::WaveDelegate = OnionGirlWave::get();
        OnionGirlWave::init();
        ASSERT_EQ(OnionGridBlock::list.size(), 3u);
        OnionGirlWave::setNextWave();
    }
    // Plays the escort stepping on a fortress's cell. tryOnionPass() hands back a callable the
    // first time and an empty one afterwards, and the opening begins when that callable is run, so
    // this works once for a fortress.
    static void openFortress(size_t i)
    {
        auto release = OnionGridBlock::tryOnionPass(OnionGridBlock::list[i]->containList.front());
        ASSERT_TRUE(release);
        release();
    }
};

TEST_F(EscortWaveTest, NothingComesBeforeFortressOneHasOpenedThenOpenFortressesSendTheNextSlots)
{
    startEscort({entry(1, "G20", 3)}, {group("G20", {{"M00101", 20, 50, 0}})});
    EXPECT_TRUE(OnionGridBlock::list[0]->shield->isVisible());
    EXPECT_FALSE(OnionGridBlock::list[1]->shield->isVisible()) << "a small one's shield waits for its opening";
    EXPECT_FALSE(OnionGirlWave::isEnd());
    escort(3.0);
    EXPECT_TRUE(MonsterManager::hasNoMonsters()) << "the countdown ran out, but no fortress is open";
    // A lesson's hold outlasts the opening: only the lesson lets the monsters go.
    GuildHelper::isShowMonster = false;
    OnionGridBlock::playShowMonster();
    // Enough time for an opening to finish, after which FromIndex, the number of opened
    // fortresses, has gone up by one.
    escort(1.7);
    EXPECT_EQ(OnionGridBlock::FromIndex, 1);
    EXPECT_FALSE(GuildHelper::isShowMonster);
    GuildHelper::isShowMonster = true;
    EXPECT_EQ(monstersByPath(), (std::map<int, int>{{1, 1}})) << "the entry's path is not used";

    // The escort's cell asks each fortress once.
    EXPECT_FALSE(OnionGridBlock::tryOnionPass(OnionGridBlock::list[0]->containList.front())) << "passed";
    // No fortress covers cell 99, so this is refused like a fortress already passed.
    EXPECT_FALSE(OnionGridBlock::tryOnionPass(99));
    openFortress(1);
    EXPECT_FALSE(OnionGridBlock::tryOnionPass(OnionGridBlock::list[1]->containList.front()));
    EXPECT_TRUE(OnionGridBlock::list[1]->shield->isVisible());
    escort(1.7);
    ASSERT_EQ(OnionGridBlock::FromIndex, 2);
    // Path 1 had a head start, so the equal counts below hold just for monsters sent after this
    // point.
    clearField();
    escort(1.0);
    const auto spawned = monstersByPath();
    EXPECT_EQ(spawned.at(1), spawned.at(2)) << "each pass: one from path 1, one from path 2";
    EXPECT_EQ(spawned.count(3), 0u);
}

TEST_F(EscortWaveTest, TheLiveCountStopsSpawningAtThirtyAndNeverFallsBelowZero)
{
    startEscort({entry(1, "G40")}, {group("G40", {{"M00101", 40, 5, 0}})});
    // A death reported with nobody alive must leave the count at 0; at -1 the limit would let a
    // 31st monster through.
    OnionGirlWave::onMonsterDie();
    EXPECT_EQ(OnionGirlWave::liveCount(), 0);
    OnionGridBlock::playShowMonster();
    escort(1.7);
    // At 0.1 s apart, 30 monsters take about 3 s, so the limit is reached with time to spare while
    // the group of 40 still has some left.
    escort(4.0);
    EXPECT_EQ(OnionGirlWave::liveCount(), 30);
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), 30u);
    escort(2.0);
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), 30u);
    // Removal through the registry also lowers the scheduler's count, and that frees a place for
    // the next spawn.
    MonsterManager::removeMonster(MonsterManager::mAllMonsters.begin()->second);
    EXPECT_EQ(OnionGirlWave::liveCount(), 29);
    escort(0.2);
    EXPECT_EQ(OnionGirlWave::liveCount(), 30);
}

TEST_F(EscortWaveTest, TheTutorialExtraComesOnceOnPathThreeWhenTheThirdFortressOpens)
{
    startEscort({entry(1, "G1")}, {group("G1", {{"MSLOW", 1, 100, 0}})}, {{"MSLOW", "Normal", 0}});
    OnionGridBlock::playShowMonster();
    escort(1.7);
    openFortress(1);
    escort(1.7);
    clearField();
    openFortress(2);
    escort(1.7);
    ASSERT_EQ(OnionGridBlock::FromIndex, 3);
    int extras = 0;
    for (const auto& [id, m] : MonsterManager::mAllMonsters)
        if (m->ID == "ExA10106") {
            ++extras;
            EXPECT_EQ(m->mPath, 3);
            EXPECT_DOUBLE_EQ(m->mHpRate, 3);
        }
    EXPECT_EQ(extras, 1);
    // Ten more seconds with the third fortress open show that the extra belongs to the opening and
    // not to every pass.
    escort(10.0);
    extras = 0;
    for (const auto& [id, m] : MonsterManager::mAllMonsters)
        extras += m->ID == "ExA10106";
    EXPECT_EQ(extras, 1);
}

// The warning is up while the live count is still 0, so a waiting boss takes no place among the
// 30. It is counted when it is registered, between 2.7 and 3.2 s after the first check, and the
// warning goes with it.
TEST_F(EscortWaveTest, ABossSlotWaitsThreeSecondsWithoutCountingWhileItWaits)
{
    startEscort({entry(1, "GB")}, {group("GB", {{"M09100", 1, 100, 0}})});
    OnionGridBlock::playShowMonster();
    escort(1.7);
    EXPECT_TRUE(GameBattleMain::mBossWarning);
    EXPECT_EQ(OnionGirlWave::liveCount(), 0);
    escort(2.7);
    EXPECT_TRUE(MonsterManager::hasNoMonsters());
    escort(0.5);
    EXPECT_EQ(OnionGirlWave::liveCount(), 1);
    EXPECT_FALSE(GameBattleMain::mBossWarning);
}
