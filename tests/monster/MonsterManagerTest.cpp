// Rules of the monster registry: ids, counts, the frame, the win test and the thief boss.
#include "tests/monster/MonsterTestSupport.hpp"

#include "Block/BlockMng.hpp"
#include "Block/DropBlock.hpp"
#include "Block/DropBlockMng.hpp"
#include "battle/NormalDrop.hpp"
#include "guide/GuildHelper.hpp"

#include <algorithm>

using monstertest::MonsterTest;

// The first monster after a reset gets the next number, not the first one again, so an id kept
// from the battle before cannot match a new monster.
TEST_F(MonsterTest, IdsGoOnAcrossBattles)
{
    const int first = spawn()->UUID;
    MonsterManager::reset();
    EXPECT_TRUE(MonsterManager::hasNoMonsters());
    EXPECT_TRUE(waves->died.empty()) << "a reset tells the fresh scheduler nothing";
    EXPECT_EQ(spawn()->UUID, first + 1);
}

// Registry and lookup differ on purpose: a monster at 0 HP may still be registered, yet it must
// not be found.
TEST_F(MonsterTest, CountsByTypeAndLookupsOnlyFindTheLiving)
{
    auto a = spawn();
    auto boss = spawn("M09100");
    EXPECT_EQ(MonsterManager::mNormalNumber, 1);
    EXPECT_EQ(MonsterManager::mBossNumber, 1);
    EXPECT_EQ(MonsterManager::getMonster(a->UUID), a);
    // Sets the HP directly, without a hit, so no removal runs and the lookups themselves have to
    // turn the dead monster away.
    a->mHp = 0;
    EXPECT_EQ(MonsterManager::getMonster(a->UUID), nullptr);
    EXPECT_FALSE(MonsterManager::monsterExist(a->UUID));
    EXPECT_FALSE(MonsterManager::monsterExist(9999));
    boss->remove(false);
    EXPECT_EQ(MonsterManager::mBossNumber, 0);
}

// Changes one condition at a time, returning to a won state in between, so each refusal has a
// single cause.
TEST_F(MonsterTest, AllDeadNeedsTheWavesOverNoMonsterAndNoSummonInFlight)
{
    EXPECT_FALSE(MonsterManager::allDead()) << "before the scheduler's end";
    waves->end = true;
    EXPECT_TRUE(MonsterManager::allDead());
    // The registry is empty at this point. Without this count the battle would be won in the gap
    // before a summoned monster is registered.
    MonsterManager::mSpawnNumber = 1;
    EXPECT_FALSE(MonsterManager::allDead()) << "a summon in flight";
    MonsterManager::mSpawnNumber = 0;
    auto m = spawn();
    EXPECT_FALSE(MonsterManager::allDead());
    m->remove(false);
    EXPECT_TRUE(MonsterManager::allDead());
}

TEST_F(MonsterTest, TheFrameRunsAtPriorityOneAndStopsWhilePausedOrHeldByALesson)
{
    auto m = spawn();
    MonsterManager::start();
    tick(0.5f);
    // Two witnesses are kept: the scheduler's update count for spawning and the path distance for
    // walking. Both have to stand still in either kind of stop.
    const int walked = waves->updates;
    EXPECT_GT(walked, 0);
    EXPECT_GT(m->mPathDistance, 0);
    MonsterManager::pause();
    const double at = m->mPathDistance;
    tick(0.5f);
    EXPECT_EQ(waves->updates, walked);
    EXPECT_DOUBLE_EQ(m->mPathDistance, at);
    MonsterManager::resume();
    // The manager has been resumed, so the lesson's flag alone must hold the frame.
    GuildHelper::isShowMonster = false;
    tick(0.5f);
    EXPECT_EQ(waves->updates, walked) << "a lesson holding the monsters stops spawning and walking";
    EXPECT_DOUBLE_EQ(m->mPathDistance, at);
    // The flag is shared, so it is raised again for whatever runs next.
    GuildHelper::isShowMonster = true;
}

// Counts of 30, 100, 150 and 200 have a chance; 35 and 20 have none.
TEST_F(MonsterTest, TheThiefComesOnlyAtTheStatedCounts)
{
    // The share of 1000 seeded draws at each count: p - 1 in 100.
    struct Case {
        int kills;
        int percent;
    };
    for (const Case c : {Case{30, 4}, Case{100, 14}, Case{150, 19}, Case{200, 24}, Case{35, 0}, Case{20, 0}}) {
        int came = 0;
        // The same seed for each case makes the shares repeatable and independent of the order of
        // the rows.
        engine::Random::seed(11);
        for (int i = 0; i < 2000; ++i) {
            // A thief that comes uses up the id, so it is set again before each draw, and an empty
            // id afterwards is the sign that one came.
            MonsterManager::setRandomBoss("M00101");
            MonsterManager::spawnRandBoss(c.kills);
            if (MonsterManager::getRandomBoss().empty())
                ++came;
        }
        // Dividing by 20 turns a count out of 2000 into percent: 280 arrivals read as 14. Where no
        // thief may come the tolerance is 0, so a single arrival fails.
        EXPECT_NEAR(came / 20.0, c.percent, c.percent == 0 ? 0.0 : 1.6) << c.kills;
    }
}

// Goes through the refusals before the one success: no id, then an id after the waves have ended,
// then the same id with the waves running again.
TEST_F(MonsterTest, NoThiefWithoutAnIdAfterTheWavesOrTwice)
{
    MonsterManager::setRandomBoss(std::nullopt);
    engine::Random::seed(3);
    for (int i = 0; i < 200; ++i)
        MonsterManager::spawnRandBoss(200);
    // The thief is registered some time after its draw, so an empty field right after the loop
    // would prove nothing.
    tick(1.f);
    EXPECT_TRUE(MonsterManager::hasNoMonsters());
    waves->end = true;
    MonsterManager::setRandomBoss("M00101");
    for (int i = 0; i < 200; ++i)
        MonsterManager::spawnRandBoss(200);
    EXPECT_EQ(MonsterManager::getRandomBoss(), "M00101") << "no thief after the waves";
    waves->end = false;
    // Draws until the id is used up. At roughly a quarter per draw, 200 failures in a row are
    // practically impossible, and the assertion below would report them.
    for (int i = 0; i < 200 && !MonsterManager::getRandomBoss().empty(); ++i)
        MonsterManager::spawnRandBoss(200);
    ASSERT_TRUE(MonsterManager::getRandomBoss().empty());
    // The request records the kill count the successful draw was made with, here 200.
    EXPECT_EQ(GameData::mReq.data.ckp, std::optional<long long>(200));
    tick(1.f);
    ASSERT_NE(MonsterManager::getThief(), nullptr);
    EXPECT_EQ(MonsterManager::getThief()->mCurPoint, 3);
}

// The id names no row, so even a successful draw must leave the field empty once the delay is
// over.
TEST_F(MonsterTest, AThiefIdWithoutARowMeansNoThief)
{
    MonsterManager::setRandomBoss("M77777");
    engine::Random::seed(5);
    for (int i = 0; i < 200 && !MonsterManager::getRandomBoss().empty(); ++i)
        MonsterManager::spawnRandBoss(200);
    tick(1.f);
    EXPECT_TRUE(MonsterManager::hasNoMonsters());
}

TEST_F(MonsterTest, AThiefThroughItsPortalDropsNothingAndIsNotRecorded)
{
    MonsterManager::setRandomBoss("M00101");
    engine::Random::seed(5);
    for (int i = 0; i < 200 && !MonsterManager::getRandomBoss().empty(); ++i)
        MonsterManager::spawnRandBoss(200);
    // Starts the frame, without which the thief would not walk to its portal.
    MonsterManager::start();
    tick(1.f);
    auto thief = MonsterManager::getThief();
    ASSERT_NE(thief, nullptr);
    // Long enough for the thief to get away. The pointer held here still lets mDeleted be read
    // after it has left the registry, and the untouched 10 HP show that it did not reach the end
    // of the path.
    tick(20.f);
    EXPECT_TRUE(thief->mDeleted);
    EXPECT_EQ(GameData::mReq.data.bear, std::nullopt);
    EXPECT_EQ(NormalDrop::onField(), 0);
    EXPECT_TRUE(GameData::mReq.data.miss_mon.empty()) << "it fled before the end of the path";
    EXPECT_DOUBLE_EQ(terminal->HP, 10);
}

TEST_F(MonsterTest, AKilledThiefDropsItsKindAndIsRecorded)
{
    struct Case {
        const char* id;
        int coins, gems, boxes;
    };
    for (const Case c : {Case{"ExM10101", 1, 0, 0}, Case{"ExM10102", 0, 1, 0}, Case{"M00101", 0, 0, 1}}) {
        // Drops and request data are cleared for each row; otherwise the counts of earlier thieves
        // would add to the next.
        NormalDrop::reset();
        GameData::reset();
        MonsterManager::setRandomBoss(c.id);
        engine::Random::seed(5);
        for (int i = 0; i < 200 && !MonsterManager::getRandomBoss().empty(); ++i)
            MonsterManager::spawnRandBoss(200);
        tick(1.f);
        auto thief = MonsterManager::getThief();
        ASSERT_NE(thief, nullptr) << c.id;
        // The kill comes after the thief has appeared, and 1e9 damage makes sure that one hit is
        // enough.
        thief->beAttackByHurt({nullptr, "ZD"}, 5, 1e9);
        EXPECT_EQ(GameData::mReq.data.bear, std::optional<std::string>(c.id));
        EXPECT_EQ(MonsterManager::getThief(), nullptr);
        // The drop shows beside where it died, one beyond the server's boxes.
        auto shown = [](NormalDrop::DropKind kind) {
            return std::count_if(NormalDrop::mTreasures.begin(), NormalDrop::mTreasures.end(),
                                 [kind](const auto& box) { return box->kind() == kind; });
        };
        EXPECT_EQ(shown(NormalDrop::DropKind::Coin), c.coins) << c.id;
        EXPECT_EQ(shown(NormalDrop::DropKind::Gem), c.gems) << c.id;
        EXPECT_EQ(shown(NormalDrop::DropKind::Box), c.boxes) << c.id;
        EXPECT_EQ(NormalDrop::dropNumber, 1) << c.id;
        tick(1.f);
    }
}

// Runs two frames by hand with two monsters on one armed spring: the first must be taken before it
// steps, and the second must walk on because the spring is spent.
TEST_F(MonsterTest, EveryLiveMonsterMeetsTheRoadTrapsBeforeItsOwnStep)
{
    // An armed spring where both monsters stand flings the first one met; the second walks on.
    auto a = spawn();
    auto b = spawn();
    const auto start = a->getPosition();
    auto spring = DropBlock::create(start.x - Global::gridWidth / 2, start.y - Global::gridHeight / 2,
                                    "Level1_Spring_1ob");
    ASSERT_TRUE(spring);
    // The spring has to be in the shared block list before the update, and it is armed by
    // changeState; the assertion on state 1 makes sure that a spring which never armed is not
    // mistaken for one that let both pass.
    BlockMng::blockList.pushFront(spring);
    spring->grid = GameMap::getGrid(start);
    spring->changeState(spring->grid);
    ASSERT_EQ(spring->getState(), 1);
    MonsterManager::update(1.f / 60.f);
    EXPECT_DOUBLE_EQ(a->mPathDistance, 0) << "a monster the traps took takes no step";
    EXPECT_GT(b->mPathDistance, 0) << "the spring is spent on the first";
    EXPECT_EQ(spring->getState(), 2);
    // A second frame shows that the first monster stays in the trap's hold and does not start
    // walking once the spring is in state 2.
    MonsterManager::update(1.f / 60.f);
    EXPECT_DOUBLE_EQ(a->mPathDistance, 0);
    // Empties the shared block list so the spent spring does not stay on the field.
    BlockMng::reset();
}
