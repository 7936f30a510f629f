/*
 * Follows the peanut hero's bullets from firing to impact, in battle and against arena units.
 * Damage is read frame by frame where the order of hits matters, and the critical flag is read
 * both at firing and after landing. Sounds are counted from the null audio's call log, which is
 * emptied before each measurement. The last test sells the hero while its storm is still out.
 */
#include "battle/BulletLayer.hpp"
#include "engine/null/NullAudio.hpp"
#include "tests/support/ArenaUnits.hpp"
#include "tests/tower/HeroTestSupport.hpp"

#include <memory>
#include <set>

namespace herotest {
namespace {

class Peanut : public HeroTest {};

TEST_F(Peanut, AFamilyTwoStormBulletStrikesAtOneThenPointThreeThenTheFloor)
{
    auto t = hero(4, "TPeanutN0001", "", "TPeanutA0201");
    auto m = monster(80);
    aim(t);
    t->getTower()->skillAttack(1);
    std::vector<double> hits;
    double before = m->getHp();
    // Steps of one frame keep hits apart, as two within one step would merge into a single loss.
    // The limit of 40 frames ends the loop if fewer than four hits come.
    for (int i = 0; i < 40 && hits.size() < 4; ++i) {
        tick(1.f / 60.f);
        if (m->getHp() < before)
            hits.push_back(before - m->getHp());
        before = m->getHp();
    }
    ASSERT_EQ(hits.size(), 4u);
    // Each hit rolls between 0.95 and 1.05, so the ratio of two hits strays by up to 1.05 / 0.95,
    // about 1.105. For a factor of 0.3 the accepted ratios run from about 0.261 to 0.342.
    const double spread = 1.05 / 0.95;
    for (const auto& [i, factor] : {std::pair{1, 0.3}, std::pair{2, 0.05}, std::pair{3, 0.05}}) {
        SCOPED_TRACE(i);
        EXPECT_GE(hits[i] / hits[0], factor / spread - 0.01);
        EXPECT_LE(hits[i] / hits[0], factor * spread + 0.01);
    }
}

TEST_F(Peanut, AChargedShotSpendsTheFlagAndACriticalHitChargesTheNext)
{
    struct Case {
        bool targetGone;
        bool crit;
        bool chargedAfter;
    };
    // The bullet finds nobody, lands a plain hit, or lands a critical one; the last alone may
    // charge the next shot.
    for (const Case& c : {Case{true, false, false}, Case{false, false, false}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.targetGone << c.crit);
        auto t = hero(4, "ITBulletPeanut");
        auto m = monster(80);
        m->mForceCrit = c.crit;
        aim(t);
        t->setCritFlag(true);
        t->getTower()->normalSkillAttack(1);
        // The flag is spent at firing, before the bullet lands, so a flag seen after the tick
        // below was set by the impact.
        EXPECT_FALSE(t->getCritFlag());
        if (c.targetGone)
            m->remove(false);
        tick(1.f);
        EXPECT_EQ(t->getCritFlag(), c.chargedAfter);
        if (!c.targetGone)
            m->remove(false);
        t->disappear(t->getPosition());
    }
}

TEST_F(Peanut, ThePiercingShotBuffsTheHeroOncePerUnitItPierces)
{
    auto unit = testsupport::ArenaAttacker::create(4, "TPeanutN0001", "TPeanutP0001", "");
    unit->position = {100, 100};
    // Both enemies stand straight above the shooter, at 200 and 400 px, so one shot passes through
    // them in turn.
    auto first = unit->enemy({100, 300}, true);
    auto second = unit->enemy({100, 500});
    unit->character = createPeanutTower(unit);
    unit->getTower()->triggerSkillAttack();
    tick(3.f);
    EXPECT_EQ(first->struck.size(), 1u);
    EXPECT_EQ(second->struck.size(), 1u);
    EXPECT_EQ(first->buffs(), 1);
    // Two pierced units make two buffs on the shooter, while each struck unit is hit once.
    EXPECT_EQ(unit->buffs(), 2);
}

// The storm's bullet sounds at its "onSoundCB"; each cast switches the sound on again and its first
// bullet spends the switch, so a cast of three animation loops (six bullets) sounds once, and a
// bullet fired after that outside a cast is silent.
TEST_F(Peanut, OneSoundPerCastWhateverItsBullets)
{
    addEffect("TestShotSoundEff", {{"Fly", 6, true, {{1, "onSoundCB"}}}});
    auto* audio = dynamic_cast<engine::NullAudio*>(&engine::Audio::getInstance());
    ASSERT_TRUE(audio);
    const auto sounds = [audio] {
        int n = 0;
        // The log also holds other calls, so both the kind of call and the path have to match.
        for (const auto& c : audio->calls())
            n += c.what == "playEffect" && c.path == "music/TestShot.mp3";
        return n;
    };
    auto t = hero(4, kQuiet, "", "TPeanutA0002");
    auto m = monster(80);
    for (int cast = 1; cast <= 2; ++cast) {
        SCOPED_TRACE(cast);
        // Emptied for each cast, so a count of one belongs to this cast and not to the one before.
        audio->clearCalls();
        t->increasePower(100000);
        ASSERT_TRUE(t->useSkill(0, m->getPosition()));
        // Each bullet by its owner, not its address: a bullet that struck is freed, and the next
        // one may be made where it was.
        std::set<std::weak_ptr<engine::Node>, std::owner_less<std::weak_ptr<engine::Node>>> bullets;
        // Runs until the cast ends, or for 300 frames (five seconds) at most; the ASSERT after the
        // loop tells the two apart.
        for (int i = 0; i < 60 * 5 && t->getIsSkilling() != 0; ++i) {
            tick(1.f / 60.f);
            for (auto n = BulletLayer::bulletList.first(); n; n = n->mNext)
                if (n->mValue->tag == BulletLayer::kTagContainer)
                    bullets.insert(n->mValue->value);
        }
        ASSERT_EQ(t->getIsSkilling(), 0);
        EXPECT_GE(bullets.size(), 4u) << "the cast fires a bullet at each of its strike events";
        tick(0.5f);
        EXPECT_EQ(sounds(), 1);
    }
    audio->clearCalls();
    // Calling the attack directly goes round useSkill, so nothing switches the sound on again.
    t->getTower()->skillAttack(1);
    tick(0.5f);
    EXPECT_EQ(sounds(), 0) << "the casts spent the switch";
}

TEST_F(Peanut, ABulletStormOnASoldHeroStopsStriking)
{
    auto t = hero(4, "TPeanutN0001", "", "TPeanutA0201");
    auto m = monster(80);
    aim(t);
    t->getTower()->skillAttack(1);
    t->disappear(t->getPosition());
    // With the last reference of the test gone, the storm has no hero left to strike for.
    t.reset();
    tick(1.f);
    EXPECT_EQ(lost(m), 0);
}

}  // namespace
}  // namespace herotest
