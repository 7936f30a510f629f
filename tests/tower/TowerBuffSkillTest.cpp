/*
 * Applies tower buff rows by id and checks what lands on different kinds of target. Rows are put
 * into a global table, TowerBuffSkill::create turns an id and a skill type into calls on a
 * BuffTarget, and that target is a recorder, a host wrapper around a tower or arena unit, or a
 * real monster on the road. Whether a row lands can depend on the target's buff type, kind and
 * armour, on the skill type, on the source and on a random draw. The tables, the grid width and
 * the random generator are global, so tests that count or compare draws seed the generator first.
 */
#include "Tower/TowerBuff.hpp"
#include "Tower/TowerBuffSkill.hpp"
#include "Tower/TowerSkill.hpp"
#include "core/Global.hpp"
#include "engine/Random.hpp"
#include "tests/tower/TowerBuffTestSupport.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using towerbufftest::StatTower;

// A target that records every call, of any of the three kinds.
class RecordingTarget : public BuffTarget {
public:
    // One propertyChange call. The interval is not always a time: for MorphBoom it carries the
    // blast radius. The kind is the skill type the row was applied with, so the boss stun applied
    // with 3 is recorded as 3.
    struct Status {
        std::string prop, tag, effect, intervalEffect;
        double value, seconds, interval;
        int kind;
    };
    // Decides which row types can land: 1 acts as a monster and refuses type 3 rows, while 3 acts
    // as an arena unit and takes types 1, 2 and 3.
    int buffType = 1;
    std::string kind = "Normal";
    int armor = 1;
    int slowType = 0;
    // Matched by address in isUnit, so the target counts as the source only when this points to
    // that very object; null matches no source.
    const TowerHost* self = nullptr;
    std::vector<std::string> existing;

    // Clears, statuses and pushes go into separate lists, so a test can count each sort of call
    // but cannot see the order between, say, a clear and the status after it.
    std::vector<Status> statuses;
    std::vector<std::string> buffs, cleared;
    std::vector<double> pushes;
    int clearAll = 0, bounces = 0, booms = 0;
    double boomDamage = 0, boomRadius = 0;

    int getBuffType() const override { return buffType; }
    std::string getKind() const override { return kind; }
    int getArmorType() const override { return armor; }
    int getSlowType() const override { return slowType; }
    bool isUnit(const TowerHost& unit) const override { return &unit == self; }
    void propertyChange(const std::string& prop, double value, double seconds, const std::string& tag,
                        const std::string& effect, double interval, const std::string& intervalEffect, int k,
                        int) override
    {
        statuses.push_back({prop, tag, effect, intervalEffect, value, seconds, interval, k});
    }
    void propChange(const std::string&, const std::string& prop, double, double, int, const std::string&,
                    const std::string&) override
    {
        // Amount and duration are dropped here; the test that needs the resulting stat sends the
        // row into a real TowerBuff instead.
        buffs.push_back(prop);
    }
    void disperseDebuff(const std::string&) override { buffs.push_back("disperse"); }
    void recoverPower(const std::string&, double) override { buffs.push_back("power"); }
    void clearBuff(const std::string& prop) override { cleared.push_back(prop); }
    void clearAllBuff() override { ++clearAll; }
    bool buffExist(const std::string& prop) const override
    {
        return std::find(existing.begin(), existing.end(), prop) != existing.end();
    }
    void moveBack(double d) override { pushes.push_back(d); }
    void bounce(double, int) override { ++bounces; }
    void delayBoom(TowerHost&, double, double damage, double radius, const std::string&, int) override
    {
        ++booms;
        boomDamage = damage;
        boomRadius = radius;
    }
    // Clears and armed booms do not count as a touch, so a test that cares about them has to look
    // at cleared or booms itself.
    [[nodiscard]] bool touched() const { return !statuses.empty() || !buffs.empty() || !pushes.empty() || bounces; }
};

class TowerBuffSkillTest : public towerbufftest::BuffTablesTest {
protected:
    void SetUp() override
    {
        BuffTablesTest::SetUp();
        // Distances in the rows are in cells, so the expected numbers rest on this width: a push
        // of 3 is 240 and a blast radius of 2 is 160.
        Global::gridWidth = 80;
        // After the id come type, flag, value, seconds and chance. A row whose chance is left at 0
        // is not held to a draw and lands whenever the other gates let it.
        addRow("TB90001", 3, 1, 0.2, 5);              // pAtt on a friend
        addRow("TB90002", 1, 7, -0.3, 2);             // slow
        addRow("TB90003", 2, 3, 0, 2);                // stun
        addRow("TB90004", 2, 18, 3, 0, 0.2);          // push, sometimes home
        addRow("TB90005", 3, 1, 0.2, 5, 0, 2);        // never on the source
        addRow("TB90006", 2, 11, 0, 4);               // morph
        addRow("TB90007", 2, 14, 2, 3, 0, 1, 0, "Boom_Loop", "Boom_Hit");
        addRow("TB90008", 2, 17, 0, 2);               // freeze only when slowed
        addRow("TB90009", 3, 1, 0.3, 5, 0.3);         // 30 % chance
    }
    StatTower source;
};

// The same rows are offered to a monster, a tower and an arena unit. The monster refuses the type
// 3 row, the tower accepts only that one, and the arena unit takes all three.
TEST_F(TowerBuffSkillTest, KindsTakeOnlyTheirTypes)
{
    RecordingTarget monster;
    TowerBuffSkill::create("TB90001", 1, source, monster);
    EXPECT_FALSE(monster.touched());

    StatTower towerUnit;
    auto buff = createTowerBuff(towerUnit);
    // A battle tower: its propChange lands in its holder.
    struct HolderTower : StatTower {
        // Set after construction, because createTowerBuff needs the tower first; propChange
        // dereferences it unchecked, so it must be set before a row is applied.
        TowerBuff* holder = nullptr;
        void propChange(const std::string& id, const std::string& prop, double v, double s, int st,
                        const std::string& e, const std::string& b) override
        {
            holder->propChange(id, prop, v, s, st, e, b);
        }
    } friendTower;
    auto holder = createTowerBuff(friendTower);
    friendTower.holder = holder.get();
    TowerBuffSkill::HostTarget asTower(friendTower);
    TowerBuffSkill::create("TB90002", 1, source, asTower);
    TowerBuffSkill::create("TB90003", 3, source, asTower);
    EXPECT_TRUE(holder->entries().empty());
    TowerBuffSkill::create("TB90001", 1, source, asTower);
    EXPECT_TRUE(holder->buffExist("pAtt"));
    // The row's 0.2 is a share of the base: 100 becomes 120.
    EXPECT_NEAR(friendTower.pAtt, 120, 1e-9);

    RecordingTarget arena;
    arena.buffType = 3;
    // The same armour turns a stun away from a monster in the next test; here the stun still
    // lands, so that gate does not hold for an arena unit.
    arena.armor = 5;
    TowerBuffSkill::create("TB90001", 1, source, arena);
    TowerBuffSkill::create("TB90002", 1, source, arena);
    TowerBuffSkill::create("TB90003", 2, source, arena);
    EXPECT_EQ(arena.buffs, std::vector<std::string>{"pAtt"});
    ASSERT_EQ(arena.statuses.size(), 2u);
    EXPECT_EQ(arena.statuses[0].prop, "SlowByPercent");
    EXPECT_EQ(arena.statuses[1].prop, "Move");
}

TEST_F(TowerBuffSkillTest, GatesRefuseBossesSelfArmourAndChance)
{
    RecordingTarget boss;
    boss.kind = "Boss";
    // Skill type 2 cannot stun a boss, but the same row with skill type 3 can, so the refusal
    // depends on the skill and not on the row alone.
    TowerBuffSkill::create("TB90003", 2, source, boss);
    EXPECT_FALSE(boss.touched());
    TowerBuffSkill::create("TB90003", 3, source, boss);
    ASSERT_EQ(boss.statuses.size(), 1u);
    EXPECT_EQ(boss.statuses[0].kind, 3);

    RecordingTarget armoured;
    armoured.armor = 5;
    TowerBuffSkill::create("TB90003", 3, source, armoured);
    EXPECT_FALSE(armoured.touched());

    RecordingTarget self;
    self.buffType = 3;
    // Makes the recorder pass for the source. TB90005 carries the 2 that excludes the source and
    // is refused; TB90001 has no such mark and lands on the same target.
    self.self = &source;
    TowerBuffSkill::create("TB90005", 1, source, self);
    EXPECT_FALSE(self.touched());
    TowerBuffSkill::create("TB90001", 1, source, self);
    EXPECT_EQ(self.buffs.size(), 1u);

    engine::Random::seed(3);
    RecordingTarget lucky;
    lucky.buffType = 3;
    for (int i = 0; i < 1000; ++i)
        TowerBuffSkill::create("TB90009", 1, source, lucky);
    // With a chance of 0.3, about 300 of 1000 tries land. The bounds lie 60 to either side,
    // roughly four standard deviations, so a changed draw order should still pass while a wrong
    // chance should not.
    EXPECT_GT(lucky.buffs.size(), 240u);
    EXPECT_LT(lucky.buffs.size(), 360u);

    // An id without a row does nothing.
    RecordingTarget any;
    TowerBuffSkill::create("TB99999", 1, source, any);
    EXPECT_FALSE(any.touched());
}

// For this flag the chance does not decide whether the push happens but how far it goes: one time
// in five to the path start, otherwise three cells.
TEST_F(TowerBuffSkillTest, LongPushAlwaysPushes)
{
    engine::Random::seed(5);
    RecordingTarget m;
    for (int i = 0; i < 500; ++i)
        TowerBuffSkill::create("TB90004", 1, source, m);
    ASSERT_EQ(m.pushes.size(), 500u);
    // 999999 is the distance that stands for the path start, being longer than any path; 240 is 3
    // cells of 80. The sum of 500 below proves that no third distance occurs.
    const auto home = std::count(m.pushes.begin(), m.pushes.end(), 999999.0);
    const auto cells = std::count(m.pushes.begin(), m.pushes.end(), 240.0);
    EXPECT_EQ(home + cells, 500);
    EXPECT_GT(home, 70);
    EXPECT_LT(home, 130);
}

// The counter's 2 s are added to the row's own 2 s for skill type 1 only, giving 4 s; skill type 2
// keeps the plain 2 s.
TEST_F(TowerBuffSkillTest, SlowCounterLengthensOnlyNormalAttacksAndReplaces)
{
    source.type = 2;  // slow counter of 2 s against class 101
    RecordingTarget m;
    m.slowType = 101;
    TowerBuffSkill::create("TB90002", 1, source, m);
    TowerBuffSkill::create("TB90002", 2, source, m);
    ASSERT_EQ(m.statuses.size(), 2u);
    EXPECT_DOUBLE_EQ(m.statuses[0].seconds, 4);
    EXPECT_DOUBLE_EQ(m.statuses[1].seconds, 2);
    EXPECT_EQ(m.statuses[0].tag, "TB90002");
    // Each application clears the running slow before laying its own, so slows replace one another
    // and do not add up.
    EXPECT_EQ(m.cleared, (std::vector<std::string>{"SlowByPercent", "SlowByPercent"}));
}

// A morph lays three side statuses and then the morph itself. Each tag is the row id plus the
// property, so the four can be told apart although they come from one row.
TEST_F(TowerBuffSkillTest, MorphsTagTheirSideStatusesAndBoomArmsItsBlast)
{
    RecordingTarget m;
    TowerBuffSkill::create("TB90006", 1, source, m);
    ASSERT_EQ(m.statuses.size(), 4u);
    EXPECT_EQ(m.statuses[0].tag, "TB90006PDefence");
    EXPECT_DOUBLE_EQ(m.statuses[0].value, -0.99);
    EXPECT_EQ(m.statuses[3].prop, "Morph");
    EXPECT_EQ(m.statuses[3].tag, "TB90006Morph");
    EXPECT_EQ(m.cleared.size(), 4u);

    RecordingTarget b;
    source.damage = 55;
    TowerBuffSkill::create("TB90007", 1, source, b);
    ASSERT_EQ(b.statuses.size(), 4u);
    EXPECT_EQ(b.statuses[3].prop, "MorphBoom");
    EXPECT_EQ(b.statuses[3].tag, "TB90007MorphBoom");
    // The status value is the source's damage at the time of applying, so damage has to be set
    // before create. The radius travels in the interval: 2 cells of 80 make 160.
    EXPECT_DOUBLE_EQ(b.statuses[3].value, 55);
    EXPECT_DOUBLE_EQ(b.statuses[3].interval, 160);
    EXPECT_EQ(b.statuses[3].intervalEffect, "Boom_Hit");
    EXPECT_EQ(b.booms, 1);
    EXPECT_DOUBLE_EQ(b.boomRadius, 160);

    RecordingTarget dry, slowed;
    // The freeze asks buffExist for a running slow, so the two targets differ in nothing but this
    // entry.
    slowed.existing = {"SlowByPercent"};
    TowerBuffSkill::create("TB90008", 1, source, dry);
    TowerBuffSkill::create("TB90008", 1, source, slowed);
    EXPECT_FALSE(dry.touched());
    ASSERT_EQ(slowed.statuses.size(), 1u);
    EXPECT_EQ(slowed.statuses[0].prop, "Freeze");
}

// An arena unit offered through its host: whatever reaches it is in its calls or power gains.
struct ArenaHost : testsupport::RecordingTower {
    int getBuffType() const override { return 3; }
};

// Leaving a row out of a unit's list is only harmless if applying it would change neither the unit
// nor the random stream. Every row is therefore tried with each skill type, and reachesUnit must
// say no only where both stay untouched.
TEST_F(TowerBuffSkillTest, ARowThatCannotReachAUnitNeitherTouchesItNorDraws)
{
    // Made-up rows of every type and flag, with and without a chance, beside the shipped ones.
    for (int type = 0; type <= 4; ++type)
        for (int flag = 0; flag <= 20; ++flag)
            for (const double percent : {0.0, 0.5})
                addRow("TB8" + std::to_string(type * 100 + flag) + (percent > 0 ? "p" : ""), type, flag, 2, 3,
                       percent);
    std::vector<std::string> ids;
    for (const auto& e : Global::TowerBuff)
        ids.push_back(e.key);
    ids.push_back("TB99999");
    size_t passing = 0;
    for (const auto& id : ids) {
        const bool reaches = TowerBuffSkill::reachesUnit(id);
        passing += reaches ? 0 : 1;
        for (int skillType = 1; skillType <= 3; ++skillType) {
            ArenaHost unit;
            TowerBuffSkill::HostTarget target(unit);
            // Seeding twice with the same number exposes a draw: if create took one, the value
            // read after it is no longer the first of the stream and differs from the one read
            // after the second seeding.
            engine::Random::seed(11);
            TowerBuffSkill::create(id, skillType, source, target);
            const double next = engine::Random::nextReal();
            engine::Random::seed(11);
            const bool drew = next != engine::Random::nextReal();
            const bool touched = !unit.calls.empty() || !unit.powerGains.empty();
            if (reaches) {
                // Logged ids and power rows without an effect (which adds nothing) aside, it acts or draws.
                const auto* row = Global::TowerBuff.find(id);
                const bool idlePower = row && row->Type == 3 && row->Flag == 8 && row->SustainEffect.size() < 2;
                EXPECT_TRUE(touched || drew || !row || idlePower) << id << " skill type " << skillType;
            } else {
                EXPECT_FALSE(touched) << id << " skill type " << skillType;
                EXPECT_FALSE(drew) << id << " skill type " << skillType;
            }
        }
    }
    // Both answers must occur among the ids, or one of the two branches above would never have
    // been checked.
    EXPECT_GT(passing, 0u);
    EXPECT_LT(passing, ids.size());
    EXPECT_TRUE(TowerBuffSkill::reachesUnit("TB90001"));   // a tower buff
    EXPECT_TRUE(TowerBuffSkill::reachesUnit("TB90009"));   // a chance
    EXPECT_TRUE(TowerBuffSkill::reachesUnit("TB90004"));   // the long push draws
    EXPECT_TRUE(TowerBuffSkill::reachesUnit("TB99999"));   // logged
    EXPECT_TRUE(TowerBuffSkill::reachesUnit("TB90003"));   // a stun
    addRow("TB90010", 2, 7, 0, 2);                         // clears every status
    EXPECT_FALSE(TowerBuffSkill::reachesUnit("TB90010"));

    // The blueberry's aura uncovers burrowed units, and clearing the hidden passes a unit by.
    const auto aura = TowerSkill::createSkill("PTrueEye0001");
    const auto active = TowerSkill::createSkill("AVimbleSon0001");
    ASSERT_TRUE(aura && active);
    EXPECT_FALSE(TowerBuffSkill::unitRows(*aura).empty());
    EXPECT_FALSE(TowerBuffSkill::unitRows(*active).empty());
}

// unitRows drops the rows that pass a unit by and keeps the rest in list order. Applying the short
// list must match the whole list call for call and draw for draw, or later random results would
// shift.
TEST_F(TowerBuffSkillTest, AUnitsRowsLayWhatTheWholeListLaysAndOnlyADispersalStrikes)
{
    addRow("TB90010", 2, 7, 0, 2);      // clears every status: passes a unit by
    addRow("TB90011", 2, 5, 0, 0);      // clears the hidden: passes a unit by
    addRow("TB90012", 3, 7, 0, 0);      // disperses
    // The row must be in the table before createSkill looks the id up. Each call needs its own id,
    // and the buff list is separated by semicolons.
    auto skillRow = [](const std::string& id, const std::string& buffs) {
        auto row = std::make_shared<Global::TowerSkillCsvRecord>();
        row->SkillID = id;
        row->SkillType = 2;
        row->TowerBuff = buffs;
        Global::TowerSkillCsv.insert(id, row);
        return TowerSkill::createSkill(id);
    };
    const auto skill = skillRow("TestUnitRows", "TB90010;TB90003;TB99999;TB90011;TB90009;TB90002;TB90004;");
    ASSERT_TRUE(skill);
    const auto rows = TowerBuffSkill::unitRows(*skill);
    std::vector<std::string> ids;
    // An id without a row stays in the list with a null row, so anything reading these entries has
    // to expect null.
    for (const auto& r : rows)
        ids.push_back(r.id + (r.row ? "" : " missing"));
    EXPECT_EQ(ids, (std::vector<std::string>{"TB90003", "TB99999 missing", "TB90009", "TB90002", "TB90004"}));

    // The same calls and the same draws, in the same order, as the whole list.
    for (const uint64_t seed : {3u, 11u, 29u}) {
        ArenaHost whole, filtered;
        TowerBuffSkill::HostTarget onWhole(whole), onFiltered(filtered);
        engine::Random::seed(seed);
        TowerBuffSkill::buffSkill(*skill, source, onWhole);
        // The next value of the stream acts as a fingerprint of how many draws were taken; the
        // filtered run must leave the stream at the same place.
        const double afterWhole = engine::Random::nextReal();
        engine::Random::seed(seed);
        TowerBuffSkill::buffRows(rows, skill->getSkillType(), source, onFiltered);
        EXPECT_EQ(afterWhole, engine::Random::nextReal()) << seed;
        EXPECT_EQ(whole.calls, filtered.calls) << seed;
        EXPECT_EQ(whole.powerGains, filtered.powerGains) << seed;
        // Guards the comparisons above, which two empty lists would also satisfy.
        EXPECT_FALSE(filtered.calls.empty()) << seed;
    }

    EXPECT_TRUE(TowerBuffSkill::strikesNoOne(rows));
    const auto disperses = skillRow("TestUnitRowsDisperse", "TB90003;TB90012;");
    ASSERT_TRUE(disperses);
    EXPECT_FALSE(TowerBuffSkill::strikesNoOne(TowerBuffSkill::unitRows(*disperses)));
}

}  // namespace

#include "Monster/BossBehaviour.hpp"
#include "tests/tower/RoadSkillTestSupport.hpp"

namespace {

// The rows applied to real monsters of the battle.
using MonsterBuffSkillTest = roadskilltest::RoadSkillTest;

void apply(const std::string& id, int skillType, TowerHost& source, const MonsterPtr& m)
{
    TowerBuffSkill::MonsterTarget target(m);
    TowerBuffSkill::create(id, skillType, source, target);
}

// The blast has two triggers, the victim's death and the end of the timer, and whichever comes
// first must use up the other. Both passes run 1.1 s in all, so a second blast would show as 40
// instead of 70 on the neighbour.
TEST_F(MonsterBuffSkillTest, MorphBoomBlastsOnceAtDeathOrAtTheNotedPoint)
{
    const double w = Global::gridWidth;
    for (const bool diesFirst : {false, true}) {
        SCOPED_TRACE(diesFirst ? "dies first" : "survives");
        auto source = roadskilltest::Caster::create();
        source->damage = 30;
        auto morphed = monsterAt(w);
        // Half a cell from the morphed monster and so inside the blast; the far one stands two
        // cells away and must keep its 100.
        auto neighbour = monsterAt(w + 0.5 * w);
        auto far = monsterAt(3 * w);
        apply("TB90102", 3, *source, morphed);
        ASSERT_TRUE(morphed->mDelayBoom);
        run(0.5);
        if (diesFirst)
            (void)morphed->beAttackByHurt({}, 3, 1000);
        run(0.6);
        EXPECT_DOUBLE_EQ(neighbour->mHp, 70) << "one blast of 30 within one cell";
        EXPECT_DOUBLE_EQ(far->mHp, 100);
        if (!diesFirst) {
            EXPECT_DOUBLE_EQ(morphed->mHp, 70) << "the morphed monster is in its own blast";
            EXPECT_FALSE(morphed->mDelayBoom) << "its death cannot blast again";
        }
        // Clears the road so that monsters of the first pass cannot take part in the second.
        MonsterManager::reset();
    }
}

TEST_F(MonsterBuffSkillTest, LongPushSendsBackThreeCellsOrToThePathStart)
{
    const double w = Global::gridWidth;
    engine::Random::seed(3);
    auto source = roadskilltest::Caster::create();
    auto m = monsterAt(5 * w);
    int home = 0, short_ = 0;
    for (int i = 0; i < 100; ++i) {
        // Puts the monster back at 5 cells after the previous push. From there a three-cell push
        // ends at 2 cells and a long one at 0, which the two checks below tell apart.
        m->moveForward(5 * w - m->mPathDistance);
        apply("TB90103", 1, *source, m);
        if (m->mPathDistance < 1)
            ++home;
        else if (std::abs(m->mPathDistance - 2 * w) < 1)
            ++short_;
    }
    EXPECT_EQ(home + short_, 100) << "always pushed";
    EXPECT_GT(home, 8);  // about 20
    EXPECT_LT(home, 35);
}

TEST_F(MonsterBuffSkillTest, ABossIsKnockedBackByItsBehaviour)
{
    struct Behaviour : BossBehaviour {
        std::vector<double> pushes;
        void moveBack(Monster&, double distance) override { pushes.push_back(distance); }
    };
    const double w = Global::gridWidth;
    auto source = roadskilltest::Caster::create();
    auto boss = monsterAt(2 * w, false, "M09100");
    auto behaviour = std::make_shared<Behaviour>();
    boss->mBoss = behaviour;
    apply("TB90104", 2, *source, boss);
    EXPECT_TRUE(behaviour->pushes.empty()) << "a trigger skill's push does not reach a boss";
    apply("TB90104", 3, *source, boss);
    EXPECT_EQ(behaviour->pushes, (std::vector<double>{w}));
    EXPECT_NEAR(boss->mPathDistance, 2 * w, 1e-6) << "the behaviour did the pushing";
}

}  // namespace
