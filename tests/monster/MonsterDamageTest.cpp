// Rules of a monster's damage, kill rewards and death.
#include "tests/monster/MonsterTestSupport.hpp"

#include "battle/Fever.hpp"
#include "engine/ClippingNode.hpp"

using monstertest::MonsterTest;

namespace {

// Puts a critical mode into the options that beAttacked takes as its last argument; the other
// options keep their defaults, so a test varies the mode alone.
MonsterAttackOptions crit(std::optional<double> mode)
{
    MonsterAttackOptions options;
    options.critMode = mode;
    return options;
}

}  // namespace
using testsupport::RecordingTower;

// Sets two opposite outcomes against each other: the attributes {0, 0} would miss and mForceCrit
// would crit. A hitKind of 0 under all three modes shows that damage type 3 follows neither.
TEST_F(MonsterTest, ActiveSkillsNeverMissNorCrit)
{
    auto m = spawn();
    auto tower = RecordingTower::create();
    tower->attri = {0, 0};  // a roll would always miss
    m->mForceCrit = true;
    for (double mode : {0.0, 1.0, 0.5}) {
        // Refilled before each mode so that the hit cannot kill. The result must be killed ==
        // false, a hit that was survived, which differs from the nullopt a miss returns in the
        // next test.
        m->mHp = m->mMaxHp = 1e9;
        const auto r = m->beAttacked(*tower, "", 3, 1, 1, crit(mode));
        EXPECT_EQ(r.hitKind, 0) << mode;
        EXPECT_EQ(r.killed, std::optional<bool>(false)) << mode;
        EXPECT_GT(r.damage, 0) << mode;
    }
}

// A miss is told apart by three results at once: killed is nullopt, hitKind is 2 and damage is 0.
TEST_F(MonsterTest, AMissCostsNoHitPointsButTheTowerStillGainsItsHitPower)
{
    auto m = spawn();
    auto tower = RecordingTower::create();
    tower->attri = {0, 0};
    m->mAddPower = 3;
    const auto r = m->beAttacked(*tower, "", 1, 1, 1);
    EXPECT_EQ(r.killed, std::nullopt);
    EXPECT_EQ(r.hitKind, 2);
    EXPECT_EQ(r.damage, 0);
    EXPECT_DOUBLE_EQ(m->mHp, m->mMaxHp);
    // Comparing the whole vector checks the number of gains as well as the amount: one gain of 3,
    // equal to mAddPower, and no second one for the same shot.
    EXPECT_EQ(tower->powerGains, (std::vector<double>{3}));
}

// The same call, with rate 3 and mode 1.0, is made above and at the threshold. With attack 10, the
// high-HP hit gives about 10 rather than 30, while the low-HP hit gives a critical on top of the
// 30.
TEST_F(MonsterTest, CritModeOneIsSureAtOneFifthHpAndResetsTheRateAbove)
{
    auto tower = RecordingTower::create();
    tower->attri = {10000, 0};  // a roll always hits, never crits
    tower->att = {10, 0};
    auto m = spawn();
    m->mHp = m->mMaxHp = 1000;
    const auto above = m->beAttacked(*tower, "", 1, 3, 1, crit(1.0));
    EXPECT_EQ(above.hitKind, 0);
    EXPECT_GE(above.damage, 9);
    EXPECT_LE(above.damage, 11) << "the caller's rate 3 is lost above 20 %";
    // 200 of 1000 is exactly one fifth, so the boundary itself is pinned as belonging to the sure
    // critical.
    m->mHp = 200;
    const auto low = m->beAttacked(*tower, "", 1, 3, 1, crit(1.0));
    EXPECT_EQ(low.hitKind, 1);
    // Without a critical, attack 10 at rate 3 gives about 30. The floor of 42 is therefore reached
    // only if the critical multiplies the rate instead of replacing it.
    EXPECT_GE(low.damage, 14 * 3) << "a sure critical at the caller's rate";
}

// Compares critical hits under mode 0.0 and mode 0.5 and checks their ratio, so the critical
// multiplier itself cancels out and need not be known here. The forced row uses the attributes {0,
// 0}, which shows that the raise does not depend on a successful roll.
TEST_F(MonsterTest, AFractionalCritModeRaisesEveryCriticalHitAForcedOneToo)
{
    struct Case {
        const char* name;
        bool forced;
        std::pair<double, double> attri;  // hit value, critical chance
    };
    // The roll's critical chance is capped at one half: a rolled case tries until it crits.
    for (const Case& c : {Case{"rolled", false, {10000, 1}}, Case{"forced", true, {0, 0}}}) {
        SCOPED_TRACE(c.name);
        auto tower = RecordingTower::create();
        tower->attri = {c.attri.first, c.attri.second};
        tower->att = {1000, 0};
        auto m = spawn();
        m->mForceCrit = c.forced;
        // Strikes until a hit comes back as critical and returns its damage. HP is restored before
        // each try so the monster outlives all 50. With a chance of one half, failing 50 times is
        // practically impossible; 0 would then be returned, which the checks below reject.
        auto criticalDamage = [&](std::optional<double> mode) {
            for (int i = 0; i < 50; ++i) {
                m->mHp = m->mMaxHp = 1e9;
                const auto r = m->beAttacked(*tower, "", 1, 1, 1, crit(mode));
                if (r.hitKind == 1)
                    return r.damage;
            }
            return 0.0;
        };
        const double plain = criticalDamage(0.0);
        const double raised = criticalDamage(0.5);
        // Stops the test before a plain damage of 0 is used as a divisor.
        ASSERT_GT(plain, 0);
        // Rate 1.5 against 1, each within the 5 % spread of the damage roll.
        EXPECT_GE(raised / plain, 1.5 * 0.95 / 1.05 - 1e-6);
        // The bounds work out to about 1.357 and 1.658: one roll at the bottom of the spread
        // against the other at the top. The 1e-6 absorbs rounding at those extremes.
        EXPECT_LE(raised / plain, 1.5 * 1.05 / 0.95 + 1e-6);
    }
}

// Kills a monster with a given dieKind, waits until the display has its cut, and then follows the
// body through both stages: first moved from its layer into an inverted clipping node, then gone
// together with that node and the registry entry.
TEST_F(MonsterTest, ASlashOrABulletHoleCutsTheBodyOpenForAWhileThenTheMonsterGoes)
{
    struct Case {
        int dieKind;
        float seconds;
        bool overlay;
        bool ownDeath;  // no generic death puff
        const char* facing;
        const char* bone;
        float withoutBone;  // the cut's height on a body without that bone
    };
    // The two rows differ in every column, so a value taken from the wrong kind of death, or a
    // facing that is ignored, fails in at least one of them.
    for (const Case& c : {Case{1, 0.5f, false, true, "R", "center", 0.5f},
                          Case{3, 0.25f, true, false, "L", "head", 0.7f}}) {
        SCOPED_TRACE(c.dieKind);
        auto m = spawn();
        m->mMoveDirection = c.facing;
        // Held separately from the monster, whose mDisplay is cleared once it is removed; the
        // checks after the end still need the drawing.
        const auto display = m->mDisplay;
        const auto body = display->getArmature();
        const auto layer = body->getParent();
        // Place and order are noted before the kill, because the body is moved to (0, 0) inside
        // the cut and can no longer tell where it stood.
        const auto foot = body->getPosition();
        const int z = body->getLocalZOrder();
        const float height = body->getContentSize().height * body->getScaleY();
        // The kill is reported as true at once, although the monster stays registered until the
        // cut has been shown.
        ASSERT_EQ(m->beAttackByHurt({nullptr, "ZD"}, 5, 1e9, "", c.dieKind), std::optional<bool>(true));
        // The bullet's hole opens at its effect's frame.
        for (int frame = 0; frame < 60 && !display->getCut(); ++frame)
            tick(1.f / 60.f);
        const auto cut = std::dynamic_pointer_cast<engine::ClippingNode>(display->getCut());
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(m->ignoreDieEff, c.ownDeath);
        EXPECT_TRUE(cut->isInverted());
        EXPECT_EQ(cut->getParent(), layer) << "the cut takes the body's place";
        EXPECT_EQ(cut->getPosition(), foot);
        EXPECT_EQ(cut->getLocalZOrder(), z);
        EXPECT_EQ(body->getParent(), cut.get());
        // The cut already stands at the foot point, so the body's own offset must be zero. If it
        // kept its old position, foot would count twice: a body at (100, 50) would be drawn at
        // (200, 100).
        EXPECT_EQ(body->getPosition(), engine::Vec2(0, 0));
        EXPECT_EQ(display->getPosition().x, foot.x) << "the monster is still seen where it stood";
        ASSERT_NE(cut->getStencil(), nullptr);
        const auto hole = cut->getStencil()->getPosition();
        if (body->getBone(c.bone)) {
            EXPECT_GT(hole.y, 0.2f * height);
            EXPECT_LT(hole.y, 0.9f * height) << "the cut crosses the body at its bone";
        } else {
            EXPECT_FLOAT_EQ(hole.y, c.withoutBone * height);
            EXPECT_FALSE(c.dieKind == 1 && display->hasCCSEffect("eff_Death_Sharp"))
                << "a slash with nowhere to stand shows no effect";
        }
        EXPECT_EQ(cut->getStencil()->getScaleX() < 0, std::string(c.facing) == "L") << "mirrored facing left";
        // The body is one child; a kind with an overlay adds a second one beside it.
        EXPECT_EQ(cut->getChildren().size(), c.overlay ? 2u : 1u);
        EXPECT_TRUE(MonsterManager::mAllMonsters.count(m->UUID)) << "still registered while it shows";
        // The time runs from the moment the cut was found, not from the kill: 0.55 s for kind 1
        // and 0.3 s for kind 3, each with a margin of 0.05 s.
        tick(c.seconds + 0.05f);
        EXPECT_FALSE(MonsterManager::mAllMonsters.count(m->UUID));
        EXPECT_EQ(cut->getParent(), nullptr) << "the cut goes with it";
        EXPECT_EQ(body->getParent(), nullptr);
    }
}

// Each monster has 1 hit point, so every row is a kill. Types 1 and 2 pay Global::powerKill and
// the higher types pay nothing, whether the damage comes through beAttacked or through
// beAttackByHurt.
TEST_F(MonsterTest, KillPowerByDamageType)
{
    struct Case {
        bool attack;
        int type;
        bool power;
    };
    for (const Case c : {Case{true, 1, true}, Case{true, 2, true}, Case{true, 3, false}, Case{false, 1, true},
                         Case{false, 2, true}, Case{false, 3, false}, Case{false, 4, false}, Case{false, 5, false}}) {
        auto m = spawn();
        m->mHp = 1;
        auto tower = RecordingTower::create();
        tower->att = {1000, 0};
        if (c.attack)
            EXPECT_EQ(m->beAttacked(*tower, "", c.type, 1, 1).killed, std::optional<bool>(true));
        else
            EXPECT_EQ(m->beAttackByHurt({tower.get(), tower->towerID}, c.type, 10), std::optional<bool>(true));
        // Summed so that the check does not depend on how many separate gains the tower received.
        // For a type without a reward the sum has to be exactly 0.
        double power = 0;
        for (double g : tower->powerGains)
            power += g;
        EXPECT_DOUBLE_EQ(power, c.power ? Global::powerKill : 0) << c.attack << " type " << c.type;
        EXPECT_TRUE(m->mDeleted);
    }
}

// The worm needs no set-up here, while the boss has both burrow flags raised by hand. Damage that
// is turned away returns nullopt, and damage that lands without killing returns false.
TEST_F(MonsterTest, ABurrowedSandwormTakesOnlyRoadTrapDamageButABurrowedBossTakesAll)
{
    auto worm = spawn("M00210");
    for (int type : {1, 2, 3, 4})
        EXPECT_EQ(worm->beAttackByHurt({nullptr, "ZD"}, type, 10), std::nullopt) << type;
    // One check after the loop covers all four types, since a single point lost to any of them
    // would still show.
    EXPECT_DOUBLE_EQ(worm->mHp, worm->mMaxHp);
    EXPECT_EQ(worm->beAttackByHurt({nullptr, "ZD"}, 5, 10), std::optional<bool>(false));
    EXPECT_DOUBLE_EQ(worm->mHp, worm->mMaxHp - 10);
    auto boss = spawn("M09100");
    boss->mIsBurrowed = boss->mBurrowedAttack = true;
    EXPECT_EQ(boss->beAttackByHurt({nullptr, "ZD"}, 1, 10), std::optional<bool>(false));
    EXPECT_DOUBLE_EQ(boss->mHp, boss->mMaxHp - 10);
}

TEST_F(MonsterTest, AKillPaysGoldAndScoreAndLeavesTheRegistryOnce)
{
    auto m = spawn();
    const auto scoreBefore = GameScene::getCurrScore();
    EXPECT_EQ(m->beAttackByHurt({nullptr, "ZD"}, 5, 1000), std::optional<bool>(true));
    EXPECT_TRUE(m->mDeleted);
    EXPECT_EQ(m->mDisplay, nullptr);
    EXPECT_TRUE(MonsterManager::hasNoMonsters());
    EXPECT_GT(GameScene::getCurrScore(), scoreBefore);
    // A second hit on a dead monster answers false, not true; a caller that pays out on true would
    // otherwise reward the same kill twice.
    EXPECT_EQ(m->beAttackByHurt({nullptr, "ZD"}, 5, 1000), std::optional<bool>(false)) << "the dead are not hit";
    // Repeats the removal through both entry points after the kill has already done it. The death
    // list must stay at one entry and mNormalNumber at 0 instead of falling to -1.
    m->remove(true);
    MonsterManager::removeMonster(m);
    EXPECT_EQ(waves->died.size(), 1u) << "the scheduler hears of each monster once";
    EXPECT_EQ(MonsterManager::mNormalNumber, 0);
}

// The successor takes over place, path point, direction and strength. The last two spawn
// arguments, 4 and 1.5, come back as mHpLevel and mHpRate; being unusual values, they would not
// match by accident.
TEST_F(MonsterTest, AMummyReleasesItsSuccessorInItsPlace)
{
    auto mummy = MonsterManager::spawnMonster("M00216", 1, 1, 4, 1.5);
    // Walks the mummy away from where it was spawned, so a successor released at the start of the
    // path would fail the position check.
    mummy->update(0.5f);
    const auto at = mummy->getPosition();
    EXPECT_EQ(mummy->beAttackByHurt({nullptr, "ZD"}, 5, 1e9), std::optional<bool>(true));
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), 1u) << "the mummy plays its end first";
    EXPECT_EQ(MonsterManager::mAllMonsters.begin()->second, mummy);
    tick(0.6f);  // "Del" shows the successor at its "onEffect" and ends
    ASSERT_EQ(MonsterManager::mAllMonsters.size(), 1u);
    const auto next = MonsterManager::mAllMonsters.begin()->second;
    EXPECT_EQ(next->mName, "M00217");
    EXPECT_EQ(next->getPosition(), at);
    EXPECT_EQ(next->mCurPoint, mummy->mCurPoint);
    EXPECT_EQ(next->mMoveDirection, mummy->mMoveDirection);
    EXPECT_DOUBLE_EQ(next->mHpLevel, 4);
    EXPECT_DOUBLE_EQ(next->mHpRate, 1.5);
}

// The first heal fits: 50 + 35 = 85. The second would reach 120 and has to end at mMaxHp instead.
TEST_F(MonsterTest, HealingStopsAtFullHitPoints)
{
    auto m = spawn();
    m->mHp = 50;
    m->heal(35, "", "");
    EXPECT_DOUBLE_EQ(m->mHp, 85);
    m->heal(35, "", "");
    EXPECT_DOUBLE_EQ(m->mHp, m->mMaxHp);
}

// A normal hit during fever also sends bolts of a fifth of its damage. For a hit of 100, the
// struck monster loses 120, the next two lose 20 each and the far one nothing.
TEST_F(MonsterTest, AFeverLightningChainsFromTheStruckMonsterToItsNeighbours)
{
    // Cells 11, 12 and 13 lie one cell apart; 44 is more than three cells from 13.
    auto tower = RecordingTower::create();
    tower->att = {100, 0};
    tower->attri = {10000, 0};
    // The pass without fever comes first and expects a bolt of 0, so the same sums prove that no
    // lightning strikes then.
    for (const bool fever : {false, true}) {
        Fever::speed = fever ? 1 : 0;
        std::vector<MonsterPtr> ms;
        for (int point : {1, 2, 3, 7}) {
            ms.push_back(spawn("M00101", point));
            ms.back()->mHp = ms.back()->mMaxHp = 1e6;
        }
        const auto r = ms[0]->beAttacked(*tower, "", 1, 1, 1);
        const double bolt = fever ? r.damage * 0.2 : 0;  // ShinyDamge
        EXPECT_DOUBLE_EQ(ms[0]->mHp, 1e6 - r.damage - bolt);
        EXPECT_DOUBLE_EQ(ms[1]->mHp, 1e6 - bolt);
        EXPECT_DOUBLE_EQ(ms[2]->mHp, 1e6 - bolt) << "ShinyNumbers 3: two bolts after the first";
        EXPECT_DOUBLE_EQ(ms[3]->mHp, 1e6) << "out of reach";
        // Type 2 in the same fever: ms[1] loses the earlier bolt and this hit's damage, and a
        // further bolt would upset the sum.
        const auto skill = ms[1]->beAttacked(*tower, "", 2, 1, 1);
        EXPECT_DOUBLE_EQ(ms[1]->mHp, 1e6 - bolt - skill.damage) << "only normal hits call lightning";
        // Clears the field before the next group is spawned on the same points; monsters left over
        // could take bolts meant for the new ones.
        for (auto& m : ms)
            m->remove(false);
    }

    // A hidden neighbour takes no bolt; the chain jumps past it to the next one in reach.
    std::vector<MonsterPtr> ms;
    for (int point : {1, 2, 3}) {
        ms.push_back(spawn("M00101", point));
        ms.back()->mHp = ms.back()->mMaxHp = 1e6;
    }
    ms[1]->mIsHidden = true;
    double damage = 0;
    // Fever is still on from the last pass above. The loop ends with the first hit whose bolt
    // reaches ms[2], so damage holds exactly that hit and can be compared with the loss.
    for (int i = 0; i < 40 && ms[2]->mHp == 1e6; ++i)
        damage = ms[0]->beAttacked(*tower, "", 1, 1, 1).damage;
    EXPECT_DOUBLE_EQ(ms[1]->mHp, 1e6) << "hidden";
    EXPECT_DOUBLE_EQ(ms[2]->mHp, 1e6 - damage * 0.2) << "two cells from the struck one";
    for (auto& m : ms)
        m->remove(false);
    // The fever speed is shared state that outlives this test's monsters, so it is set back to 0.
    Fever::speed = 0;
}
