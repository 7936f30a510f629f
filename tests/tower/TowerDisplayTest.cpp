// TowerDisplay: the attack animations, the frame events that become strikes, the end of movements,
// the double attack, bones, tints and the transformation look.
#include "Tower/TowerDisplay.hpp"

#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/ParticleSystem.hpp"
#include "tests/support/RecordingTower.hpp"
#include "tests/tower/TowerTestSupport.hpp"

#include <algorithm>
#include <cmath>

using namespace towertest;

namespace {

// Drives a tower's display through its animations and named frame events, then reads the result
// from the armature, the sprites and the recorded behaviour calls. Most tests build a tower on the
// map, start a movement or hand an event name to the display, and advance time with tick. The
// skill flag ties the two sides together: a normal attack sets it and the end of that movement
// returns it to 0. Many tests call stopUpdate first, so that the steps they take themselves are
// what moves the tower. The walking test uses a RecordingTower as host instead.
class TowerDisplayTest : public TowerTest {
protected:
    // The log sink and level outlast a test. The sink set below refers to a vector local to its
    // test, so it is replaced before the base teardown or a later test can log through it.
    void TearDown() override
    {
        engine::setLogSink({});
        engine::setLogLevel(engine::LogLevel::Info);
        TowerTest::TearDown();
    }
    static std::string movement(const Tower& t) { return t.getArmature()->getAnimation().getCurrentMovementID(); }
};

}  // namespace

TEST_F(TowerDisplayTest, TheNormalAttackIsADoubleAttackOnlyFromLevelTwoWithAStrikingOffHand)
{
    monsters.add(1, {0, 0});
    // The third argument of build is the level: this tower starts at 1 and reads 2 after the
    // upgrade below.
    auto one = build(2, 3, 1);
    one->setTarget(TowerTarget::ofMonster(1));
    one->playNormalSkillAnimation();
    EXPECT_EQ(movement(*one), "Attack");
    EXPECT_EQ(one->skillFlag, 3);

    auto two = build(3, 3, 2);
    two->playNormalSkillAnimation();
    EXPECT_EQ(movement(*two), "DoubleAttack");

    // At level 3 the level condition is met, so the off-hand item alone is what keeps this one on
    // the single attack.
    auto still = build(4, 3, 3, {"TestMain", "TestOffStill", "TestHelm"});
    still->playNormalSkillAnimation();
    EXPECT_EQ(movement(*still), "Attack");

    // The upgrade judges it again: never cleared once set.
    setGold(1000);
    one->upGrade();
    // The new level is read only after a second has passed, not straight after upGrade.
    tick(1);
    ASSERT_EQ(one->getLevel(), 2);
    EXPECT_TRUE(one->getDisplay()->getDoubleAttackFlag());
}

TEST_F(TowerDisplayTest, OnlyACompletedMovementEndsAnAttack)
{
    auto t = build(3, 3);
    t->stopUpdate();
    t->playHoldAnimation();
    // Set by hand while "Idle" plays, so that a loop round wrongly taken for an end would show as
    // 0.
    t->skillFlag = 3;
    tick(2.5f);   // "Idle" loops: its rounds do not count as an end
    EXPECT_EQ(t->skillFlag, 3);
    t->playNormalSkillAnimation();
    // 0.6 s outlasts the attack, whose end clears the flag and returns the hero to "Idle".
    tick(0.6f);
    EXPECT_EQ(t->skillFlag, 0);
    EXPECT_EQ(movement(*t), "Idle");
}

TEST_F(TowerDisplayTest, AnUnknownFrameEventOnlyWritesTheDebugLine)
{
    std::vector<std::string> lines;
    // The level must be lowered to Debug before the event is sent, or the line looked for would
    // not reach the sink.
    engine::setLogLevel(engine::LogLevel::Debug);
    engine::setLogSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    auto t = build(3, 3, 3);
    auto& hero = script(*t);
    monsters.add(1, t->getPosition());
    // With a living target in place, an event mistaken for a strike would show in the calls or the
    // power.
    t->setTarget(TowerTarget::ofMonster(1));
    t->getDisplay()->onFrameEvent("onSomethingElse");
    EXPECT_TRUE(hero.calls.empty());
    EXPECT_EQ(t->getNowPower(), 0);
    // Building a tower may log lines of its own, so the text is searched for among all of them
    // instead of expecting one line.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("judge error:onSomethingElse") != std::string::npos; }));
}

TEST_F(TowerDisplayTest, StrikeEventsGoToTheirSkillsBehaviourCalls)
{
    auto t = build(3, 3, 3, {"TestMain", "TestOff", "TestHelmChannel"});
    auto& hero = script(*t);
    // The third argument is the monster's hit points, large enough here that it outlives every
    // strike and stays the target.
    monsters.add(1, t->getPosition(), 1e9);
    ASSERT_TRUE(t->findTargetForAttack().second);
    auto* d = t->getDisplay();
    d->onFrameEvent("onAttackCB");
    d->onFrameEvent("onAttackCB2");
    d->onFrameEvent("onTriggerCB");
    EXPECT_EQ(hero.calls, (std::vector<std::string>{"normal1", "normal2", "trigger"}));
    // Three strikes but only two gains: the second normal strike adds no power.
    EXPECT_DOUBLE_EQ(t->getNowPower(), 2 * Global::powerHit) << "the first normal and the trigger strike give power";
    hero.calls.clear();
    d->onFrameEvent("onSkillCB");
    // The same event again: with this helmet a repeated onSkillCB reaches the behaviour once,
    // while onSkillCB2 still gets its own call.
    d->onFrameEvent("onSkillCB");
    d->onFrameEvent("onSkillCB2");
    EXPECT_EQ(hero.calls, (std::vector<std::string>{"skill1", "skill2"})) << "the sustained cast strikes first once";
}

TEST_F(TowerDisplayTest, BonesGiveTheEffectPointsAndMuzzlesMirrorWithTheFacing)
{
    auto t = build(3, 3);
    EXPECT_EQ(t->getHeadEffectPoint(), (engine::Vec2{0, 60}));
    EXPECT_EQ(t->getBottomEffectPoint(), (engine::Vec2{0, -30}));
    EXPECT_EQ(t->pattern->getPosition(), (engine::Vec2{0, -30})) << "the marker stands at the feet";
    // The muzzle is given in world coordinates, so its offset of 20 and 10 is measured from the
    // tower's world position.
    const auto w = t->getWorldPosition();
    t->rotationFlag = 3;
    EXPECT_EQ(t->getWayOut1(1), (engine::Vec2{w.x + 20, w.y + 10}));
    // Only the horizontal offset changes sign with the facing: x goes from +20 to -20 while y
    // stays at +10.
    t->rotationFlag = 9;
    EXPECT_EQ(t->getWayOut1(1), (engine::Vec2{w.x - 20, w.y + 10}));
}

TEST_F(TowerDisplayTest, AimingTintsTheHeroAndTheResetTakesItOff)
{
    auto t = build(3, 3);
    t->beSkillSelected();
    const auto c = t->getArmature()->getColor();
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 48);
    EXPECT_EQ(c.b, 48);
    t->resetColor();
    const auto w = t->getArmature()->getColor();
    EXPECT_EQ(w.g, 255);
    EXPECT_EQ(static_cast<int>(t->getArmature()->getOpacity()), 255) << "nothing of the tint stays";
}

TEST_F(TowerDisplayTest, TheTransformationBubbleHoldsTheHeroAndLeavesTheCake)
{
    auto t = build(3, 3);
    t->propChange("", "Trans", 0, 5, 1, "", "");
    engine::ArmaturePtr bubble;
    // The bubble is picked out among the effect sprite's children by its "Center" bone, since
    // other effects may hang there too.
    for (const auto& c : t->effectSprite->getChildren())
        if (auto a = std::dynamic_pointer_cast<engine::Armature>(c); a && a->getBone("Center"))
            bubble = a;
    ASSERT_TRUE(bubble);
    ASSERT_TRUE(bubble->getBone("Center"));
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::Armature>(bubble->getBone("Center")->getDisplay(1)))
        << "the hero inside the bubble";
    EXPECT_FALSE(t->effectSprite->getChildByTag(106)) << "the cake comes at the bubble's onEffect";
    // The checks straddle the bubble's timeline: the cake is there by 0.4 s, and by 0.9 s the
    // bubble has finished its round and left its parent. The local pointer keeps the bubble alive
    // for that last check.
    tick(0.4f);
    EXPECT_TRUE(t->effectSprite->getChildByTag(106));
    tick(0.5f);
    EXPECT_EQ(bubble->getParent(), nullptr) << "the bubble goes after its round";
}

TEST_F(TowerDisplayTest, WeaponEffectsShowOnlyWhileANormalAttackPlays)
{
    engine::ArmatureData glow;
    // The effect's armature data is registered before the tower is built, because building creates
    // the weapon effects from it.
    glow.name = "TestEffectFront";
    glow.movements = {{"DoubleAttack_2", 20, false, {}}, {"BasicAttack_2", 20, false, {}}};
    engine::ArmatureDataManager::getInstance().addArmatureData({glow}, "Eff/Test/TestEffectFront/TestEffectFront.ExportJson");
    auto t = build(3, 3, 2, {"TestMainGlow", "TestOff", "TestHelm"});
    t->stopUpdate();
    const auto& effects = t->getDisplay()->getWeaponEffects();
    ASSERT_EQ(effects.size(), 1u) << "only the main hand names one";
    EXPECT_EQ(effects[0]->getParent(), t->towerSprite.get());
    EXPECT_EQ(effects[0]->getTag(), 10);
    EXPECT_EQ(effects[0]->getLocalZOrder(), 10);
    EXPECT_FALSE(effects[0]->isVisible());
    // Level 2 with a striking off hand plays the double attack, so the effect has to choose
    // "DoubleAttack_2" over "BasicAttack_2".
    t->playNormalSkillAnimation();
    EXPECT_TRUE(effects[0]->isVisible());
    EXPECT_EQ(effects[0]->getAnimation().getCurrentMovementID(), "DoubleAttack_2");
    // The effect is hidden again when the attack ends, but it is not removed, so the next attack
    // can show it.
    tick(0.6f);
    EXPECT_FALSE(effects[0]->isVisible());
}

TEST_F(TowerDisplayTest, AChangeOfFormKeepsTheBehavioursHandlersAndDressesOnlyWhenAsked)
{
    // The form's armature data must be known before changeArmature asks for it.
    engine::ArmatureDataManager::getInstance().addArmatureData({heroArmature("testform")},
                                                                "Tower/testform/testform.ExportJson");
    auto t = build(3, 3, 1);
    t->stopUpdate();
    std::vector<std::string> events;
    // The handler is given to the tower, not to an armature, so a new armature has to be connected
    // to it again.
    t->setFrameEventCallFunc([&](engine::Armature&, const std::string& e, int) { events.push_back(e); });
    // A copy of the row, so that the tower's own row stays as it is. Only the model differs, which
    // leaves the change of form as the one thing under test.
    Global::TowerCsvRecord form = *t->csv;
    form.ModelID = "testform";
    form.ModelFile = "Tower/testform/testform.ExportJson";
    // Holding the old armature lets the test see that it was taken off its parent.
    const auto before = t->getArmature();
    // A flag left at 3 would outlive the attack it belongs to, as the old armature can no longer
    // report its end; the change must bring it to 0.
    t->setSkillFLag(3);

    t->changeArmature(form, false);
    auto now = t->getArmature();
    ASSERT_NE(now, before);
    EXPECT_EQ(before->getParent(), nullptr);
    EXPECT_EQ(now->getParent(), t->towerSprite.get());
    EXPECT_EQ(movement(*t), "Idle");
    EXPECT_EQ(t->getSkillFLag(), 0);
    EXPECT_GT(now->getBone("MainHand")->getDisplayCount(), 0u) << "the items go on the new form";
    // Played on the armature directly, so the events can only come from the new form.
    now->getAnimation().play("Attack", 0);
    tick(0.6f);
    EXPECT_EQ(events, (std::vector<std::string>{"onAttackCB", "onAttackCB2"})) << "the behaviour's handler stays";

    // The second argument decides on the items: false carried them over above, true leaves the
    // hand with no display at all.
    t->changeArmature(form, true);
    EXPECT_EQ(t->getArmature()->getBone("MainHand")->getDisplayCount(), 0u) << "bare";
}

TEST_F(TowerDisplayTest, APolymorphHidesTheHeroBehindAShakingPictureUntilItEnds)
{
    auto t = build(3, 3, 1);
    t->stopUpdate();
    auto* d = t->getDisplay();
    d->morph("", false);
    EXPECT_FALSE(d->isMorphed()) << "off while none shows does nothing";
    // An empty picture name still morphs the hero, and the sprite counted below is what stands in
    // its place.
    d->morph("", true);
    ASSERT_TRUE(d->isMorphed());
    EXPECT_FALSE(t->getArmature()->isVisible());
    d->morph("", true);
    int pictures = 0;
    // Each child that is an engine::Sprite counts as one; the hidden armature is also a child of
    // this node but fails the cast.
    for (const auto& c : t->towerSprite->getChildren())
        pictures += std::dynamic_pointer_cast<engine::Sprite>(c) != nullptr;
    EXPECT_EQ(pictures, 1) << "a second morph adds nothing";
    d->morph("", false);
    EXPECT_FALSE(d->isMorphed());
    EXPECT_TRUE(t->getArmature()->isVisible());
    for (const auto& c : t->towerSprite->getChildren())
        EXPECT_EQ(std::dynamic_pointer_cast<engine::Sprite>(c), nullptr);
}

TEST_F(TowerDisplayTest, ABounceRisesAndComesBackAndIgnoresASecondOneWhileItRuns)
{
    auto t = build(3, 3, 1);
    t->stopUpdate();
    auto* d = t->getDisplay();
    const auto start = t->getArmature()->getPosition();
    d->bounce(40);
    tick(0.15f);
    // Sent halfway up the first bounce. If it were taken, the height at 0.3 s would not be the 40
    // checked next.
    d->bounce(400);
    tick(0.15f);
    EXPECT_NEAR(t->getArmature()->getPositionY(), start.y + 40, 1);
    // At 0.65 s in all the hop is over, which also frees the display to accept the next bounce.
    tick(0.35f);
    EXPECT_NEAR(t->getArmature()->getPositionY(), start.y, 1e-3);
    d->bounce(20);
    tick(0.3f);
    EXPECT_NEAR(t->getArmature()->getPositionY(), start.y + 20, 1) << "a new bounce once the first is over";
    tick(0.4f);

    d->dizzy();
    tick(0.08f);
    // The first swing goes left, by 2.5 units times the scale factor.
    EXPECT_NEAR(t->getArmature()->getPositionX(), start.x - 2.5f * Global::scaleFactor, 0.5f);
    // Stopping freezes the armature where it is; it does not go back to the start, so x is
    // compared with the value read right after the stop.
    d->stopActions();
    const float x = t->getArmature()->getPositionX();
    tick(0.2f);
    EXPECT_EQ(t->getArmature()->getPositionX(), x);
}

TEST_F(TowerDisplayTest, AWalkingHostStopsItsWalkAndWaitsBeforeItBounces)
{
    // A bare host: the armature name and the sprite must be set before TowerDisplay::create, which
    // builds the armature from them.
    auto unit = testsupport::RecordingTower::create();
    unit->armatureName = "testhero";
    unit->sprite = engine::Node::create();
    scene->addChild(unit->sprite);
    auto d = TowerDisplay::create(unit);
    ASSERT_TRUE(d && d->getArmature());
    auto armature = d->getArmature();
    const auto start = armature->getPosition();

    // Standing still, a bounce leaves the unit's state alone.
    d->bounce(30);
    tick(0.7f);
    EXPECT_TRUE(unit->statuses.empty());

    // Walking: the walk's actions stop, the unit waits, then it hops.
    unit->moving = true;
    // 500 in 5 s is 100 a second, so a walk still running would add about 30 to x during the 0.3 s
    // waited after the bounce.
    armature->runAction(engine::MoveBy::create(5.f, {500, 0}));
    tick(0.1f);
    const float walkedX = armature->getPositionX();
    ASSERT_GT(walkedX, start.x);
    d->bounce(30);
    // The status is set inside the bounce call itself, before any tick.
    EXPECT_EQ(unit->statuses, std::vector<std::string>{"WAIT"});
    tick(0.3f);
    EXPECT_NEAR(armature->getPositionY(), start.y + 30, 1);
    EXPECT_FLOAT_EQ(armature->getPositionX(), walkedX) << "the walk no longer moves it";
    tick(0.4f);
    EXPECT_NEAR(armature->getPositionY(), start.y, 1e-3);
    d->clear();
}

TEST_F(TowerDisplayTest, AParticleShowsOverItsBoneAndAReAddReplacesTheOneShown)
{
    auto t = build(3, 3, 1);
    t->stopUpdate();
    auto* d = t->getDisplay();
    auto bone = t->getArmature()->getBone("Halo");
    ASSERT_TRUE(bone);
    const std::string file = kFixtures + "/particle.json";
    // Each of these two calls lacks one half, the file or the bone name, and either gap alone must
    // leave the bone on display 0.
    d->addParticle("", "Halo");
    d->addParticle(file, "");
    EXPECT_EQ(bone->getDisplayIndex(), 0) << "nothing for an empty file or bone";

    t->addParticle(file, "Halo");
    ASSERT_EQ(bone->getDisplayIndex(), 1);
    auto first = std::dynamic_pointer_cast<engine::ParticleSystem>(bone->getDisplay());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getParent(), bone.get());

    // Holding the first system keeps its address in use, so the pointer comparison below really
    // tells two objects apart.
    d->reAddParticle(file, "Halo");
    EXPECT_EQ(bone->getDisplayIndex(), 1);
    auto second = std::dynamic_pointer_cast<engine::ParticleSystem>(bone->getDisplay());
    ASSERT_TRUE(second);
    EXPECT_NE(second, first) << "a fresh system in its place";
    EXPECT_EQ(first->getParent(), nullptr);

    // A broken file leaves the bone back on its own picture.
    d->reAddParticle(kFixtures + "/no-such-particle.json", "Halo");
    // The old system is taken off even though no new one could be made, so display 1 is empty and
    // the bone falls back to display 0.
    EXPECT_EQ(bone->getDisplayIndex(), 0);
    EXPECT_EQ(bone->getDisplay(1), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
}
