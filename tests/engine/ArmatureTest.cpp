// Armatures: descriptions, the order of movement and frame events at any frame length and speed, bones.
#include "engine/Armature.hpp"
#include "engine/Backend.hpp"
#include "engine/Label.hpp"
#include "engine/MainThread.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "tests/engine/LayoutTestSupport.hpp"
#include "tests/engine/RecordingRenderer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Checks armatures from description to stage: which events a movement sends and in what order, how
// the playhead follows speed, pause and stage, how descriptions load or fail, and where bones and
// their displays stand. Most tests take an armature from recorded(), which puts it on stage and
// writes its events as text such as "start:attack" or "blink@6", then drive the clock with tick()
// or run() and compare the list. Movements run at 60 frames a second, so the 30 frames of attack
// last half a second. The data manager, frame cache and Director are shared instances, so tests
// that change them put them into a known state first.
constexpr const char* kFile = "Eff/Test/eff_test/eff_test.ExportJson";
// The events of attack are listed with frame 20 before frame 10 so that the tests see them sorted
// by frame and not sent in file order. The Head starts at display -1, which shows nothing even
// once a display is added.
constexpr const char* kDescription = R"({
  "name": "eff_test", "size": [80, 120],
  "bones": [ { "name": "body" },
             { "name": "MainHand", "parent": "body", "offset": [20, 10] },
             { "name": "Head", "offset": [0, 40], "display": -1 } ],
  "movements": [
    { "name": "attack", "duration": 30,
      "events": [ { "frame": 20, "name": "onSoundCB" }, { "frame": 10, "name": "onAttackCB" } ] },
    { "name": "idle", "duration": 12, "loop": true, "events": [ { "frame": 6, "name": "blink" } ] } ] })";

class ArmatureTest : public testsupport::LayoutFixture {
protected:
    void SetUp() override
    {
        // Base set-up comes first, since write() and the log come from it; the manager is then
        // emptied so that only this description is known to it.
        LayoutFixture::SetUp();
        ArmatureDataManager::getInstance().reset();
        write("armature/Eff/Test/eff_test/eff_test.json", kDescription);
        ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo(kFile));
    }
    void TearDown() override
    {
        ArmatureDataManager::getInstance().reset();
        LayoutFixture::TearDown();
    }

    // An armature on stage that writes down every event it sends.
    ArmaturePtr recorded(std::vector<std::string>& out)
    {
        // Both handlers keep a reference to the caller's list, so the list has to outlive the
        // armature's time on stage. The armature goes on stage last, yet nothing is lost: events
        // are sent by steps, not by play.
        auto a = Armature::create("eff_test");
        a->getAnimation().setMovementEventCallFunc([&out](Armature&, MovementEventType type, const std::string& name) {
            // Indexed by the value of MovementEventType, so the words must stay in the order of
            // its values: start, complete, loop.
            static const char* kinds[] = {"start", "complete", "loop"};
            out.push_back(std::string(kinds[static_cast<int>(type)]) + ":" + name);
        });
        a->getAnimation().setFrameEventCallFunc([&out](Armature&, const std::string& event, int frame) {
            out.push_back(event + "@" + std::to_string(frame));
        });
        scene->addChild(a);
        return a;
    }

    // Runs `seconds` of game time in steps of `dt` (the last step takes the remainder).
    void run(float seconds, float dt)
    {
        float left = seconds;
        // Repeated subtraction leaves a tiny remainder instead of zero; without the threshold it
        // would become one more step.
        while (left > 1e-6f) {
            // One second in steps of 0.7 becomes 0.7 and 0.3, and a dt of 10 becomes a single step
            // of the whole time.
            const float step = std::min(dt, left);
            tick(step);
            left -= step;
        }
    }
};

} // namespace

TEST_F(ArmatureTest, EventsComeStartThenFrameEventsInFrameOrderThenComplete)
{
    std::vector<std::string> events;
    auto a = recorded(events);
    ASSERT_TRUE(a->getAnimation().play("attack"));
    EXPECT_TRUE(events.empty()) << "a handler set right after play still hears the start";
    // After 29 steps the playhead is one frame short of the end, so both frame events are in and
    // the completion is not.
    tick(1.f / 60.f, 29);
    EXPECT_EQ(events, (std::vector<std::string>{"start:attack", "onAttackCB@10", "onSoundCB@20"}));
    EXPECT_TRUE(a->getAnimation().isPlaying());
    tick(1.f / 60.f);
    EXPECT_EQ(events.back(), "complete:attack") << "30 frames at 60 fps";
    EXPECT_TRUE(a->getAnimation().isComplete());
    EXPECT_FALSE(a->getAnimation().isPlaying());
    // A finished movement stays silent: the count remains at start, two frame events and complete.
    tick(1.f);
    EXPECT_EQ(events.size(), 4u);
}

// A run in steps of a quarter of a frame gives the reference, and longer steps must send the same
// list. Idle for 1 s is 60 frames and ends exactly on its fifth loop; for 2.5 s it is 150, twelve
// rounds of 12 plus 6, and ends exactly on a blink. Rounding in the summed steps must therefore
// neither lose nor add an event at the end.
TEST_F(ArmatureTest, AnyFrameLengthGivesTheSameEventsInTheSameOrder)
{
    struct Case {
        const char* movement;
        float seconds;
    };
    const Case cases[] = {{"attack", 1.f}, {"idle", 1.f}, {"idle", 2.5f}};
    const float steps[] = {1.f / 60.f, 1.f / 30.f, 0.25f, 0.7f, 10.f};
    for (const Case& c : cases) {
        std::vector<std::string> reference;
        {
            auto a = recorded(reference);
            a->getAnimation().play(c.movement);
            run(c.seconds, 1.f / 240.f);
            a->removeFromParent();
        }
        // Two empty lists would be equal, so the reference must hold something before it is
        // compared with.
        ASSERT_FALSE(reference.empty());
        for (float dt : steps) {
            std::vector<std::string> got;
            auto a = recorded(got);
            a->getAnimation().play(c.movement);
            run(c.seconds, dt);
            EXPECT_EQ(got, reference) << c.movement << " for " << c.seconds << " s in steps of " << dt;
            // Taken off stage so that the next run's ticks drive one armature only.
            a->removeFromParent();
        }
    }
}

TEST_F(ArmatureTest, ALoopSendsItsFrameEventsAndLoopCompleteEveryRound)
{
    std::vector<std::string> events;
    auto a = recorded(events);
    a->getAnimation().play("idle");
    tick(10.f); // 600 frames: 50 rounds of 12
    // One start, then a blink and a loop event for each of the 50 rounds: 101 in all. In round i
    // the blink is at index 1 + 2i and the loop event right after it.
    ASSERT_EQ(events.size(), 1u + 50u * 2u);
    EXPECT_EQ(events[0], "start:idle");
    for (size_t i = 0; i < 50; ++i) {
        EXPECT_EQ(events[1 + 2 * i], "blink@6");
        EXPECT_EQ(events[2 + 2 * i], "loop:idle");
    }
    EXPECT_TRUE(a->getAnimation().isPlaying());
    // A loop can be asked to play once.
    events.clear();
    // The 0 overrides the description's loop flag, so the movement completes at frame 12 and the
    // remaining 48 frames of the second add nothing.
    a->getAnimation().play("idle", 0);
    tick(1.f);
    EXPECT_EQ(events, (std::vector<std::string>{"start:idle", "blink@6", "complete:idle"}));
}

// The two scales multiply: the steps needed are 30 / (speed x timeScale), so 0.5 x 1 takes 60 and
// 2 x 0.5 takes the plain 30. Checking one step early as well catches a movement that ends too
// soon.
TEST_F(ArmatureTest, SpeedScaleAndTheDirectorsTimeScaleBothShortenAMovement)
{
    struct Case {
        float speed;
        float timeScale;
        int framesToComplete;
    };
    const Case cases[] = {{1.f, 1.f, 30}, {2.f, 1.f, 15}, {0.5f, 1.f, 60}, {1.f, 2.f, 15}, {2.f, 0.5f, 30}};
    for (const Case& c : cases) {
        Director::getInstance().setTimeScale(c.timeScale);
        std::vector<std::string> events;
        auto a = recorded(events);
        a->getAnimation().setSpeedScale(c.speed);
        a->getAnimation().play("attack");
        tick(1.f / 60.f, c.framesToComplete - 1);
        EXPECT_NE(events.back(), "complete:attack") << c.speed << " x " << c.timeScale;
        tick(1.f / 60.f);
        EXPECT_EQ(events.back(), "complete:attack") << c.speed << " x " << c.timeScale;
        a->removeFromParent();
    }
}

TEST_F(ArmatureTest, NothingMovesWhileTheDirectorIsPausedOrTheArmatureIsOffStage)
{
    std::vector<std::string> events;
    auto a = recorded(events);
    a->getAnimation().play("attack");
    Director::getInstance().pause();
    // Five seconds would be 300 frames, ten times the movement, so even the start event is held
    // back while the Director is paused.
    tick(5.f);
    EXPECT_TRUE(events.empty());
    Director::getInstance().resume();
    tick(1.f / 60.f, 12);
    // The start and the event at frame 10; the playhead is at 12.
    EXPECT_EQ(events.size(), 2u);
    // The test's own pointer keeps the armature alive off stage. Its playhead stays at frame 12,
    // and once it is added again the movement runs from there to its end.
    a->removeFromParentAndCleanup(false);
    tick(5.f);
    EXPECT_EQ(events.size(), 2u);
    scene->addChild(a);
    tick(1.f);
    EXPECT_EQ(events.back(), "complete:attack");

    // One made and played but not yet added waits for the stage too.
    std::vector<std::string> later;
    auto fresh = Armature::create("eff_test");
    fresh->getAnimation().setMovementEventCallFunc(
        [&later](Armature&, MovementEventType type, const std::string& name) {
            if (type == MovementEventType::Complete)
                later.push_back("complete:" + name);
        });
    fresh->getAnimation().play("attack");
    tick(5.f);
    EXPECT_TRUE(later.empty());
    // Exactly 0: no step reached the playhead, so there is no rounding to allow for.
    EXPECT_EQ(fresh->getAnimation().getCurrentFrame(), 0.f);
    scene->addChild(fresh);
    tick(1.f);
    EXPECT_EQ(later, (std::vector<std::string>{"complete:attack"}));
}

TEST_F(ArmatureTest, AHandlerThatPlaysAnotherMovementDropsTheRestOfTheStep)
{
    std::vector<std::string> events;
    auto a = recorded(events);
    // Replaces only the frame handler set by recorded(); its movement handler still writes the
    // start events.
    a->getAnimation().setFrameEventCallFunc([&](Armature& arm, const std::string& event, int) {
        events.push_back(event);
        if (event == "onAttackCB")
            arm.getAnimation().play("idle");
    });
    a->getAnimation().play("attack");
    // Two seconds cover the event at frame 20 and the end at 30, but both belong to the movement
    // the handler replaced at frame 10 and are dropped. The new movement does not use up the rest
    // of the step either: its start comes with the next tick.
    tick(2.f);
    EXPECT_EQ(events, (std::vector<std::string>{"start:attack", "onAttackCB"}));
    EXPECT_EQ(a->getAnimation().getCurrentMovementID(), "idle");
    tick(1.f / 60.f);
    EXPECT_EQ(events.back(), "start:idle");
}

TEST_F(ArmatureTest, AHandlerReplacedFromInsideItselfRunsToItsEndAndTheNewOneHearsTheNextEvent)
{
    std::vector<std::string> events;
    auto a = recorded(events);
    auto& anim = a->getAnimation();
    // What the first handler holds must outlive its own replacement, which it goes on using.
    auto label = std::make_shared<std::string>("first");
    // The label is captured by value, so the handler shares its ownership, and it is read after
    // two replacements. If replacing destroyed the running handler at once, that last line would
    // use a dead capture.
    anim.setFrameEventCallFunc([&, label](Armature&, const std::string& event, int) {
        anim.setFrameEventCallFunc([&](Armature&, const std::string& next, int) { events.push_back("second:" + next); });
        anim.setFrameEventCallFunc([&](Armature&, const std::string& next, int) { events.push_back("third:" + next); });
        events.push_back(*label + ":" + event);
    });
    // With the test's own pointer reset, the handler's copy is the only owner left, so the weak
    // pointer tells exactly when the handler is destroyed.
    std::weak_ptr<std::string> held = label;
    label.reset();
    anim.play("attack");
    // One step over both events: the second one already goes to the handler set last.
    tick(0.4f);
    EXPECT_EQ(events, (std::vector<std::string>{"start:attack", "first:onAttackCB", "third:onSoundCB"}));
    EXPECT_TRUE(held.expired()) << "the replaced handler goes once its call is over";
}

TEST_F(ArmatureTest, AnEffectMayRemoveItselfOnComplete)
{
    std::weak_ptr<Armature> weak;
    {
        auto a = Armature::create("eff_test");
        a->getAnimation().play("attack");
        // The handler uses the armature it is handed and captures nothing; a captured shared
        // pointer would make the armature own itself and it would never go.
        a->getAnimation().setMovementEventCallFunc([](Armature& arm, MovementEventType type, const std::string&) {
            if (type == MovementEventType::Complete)
                arm.removeFromParent();
        });
        scene->addChild(a);
        // The local pointer ends with this block, which leaves the stage as the only owner.
        // Removing the armature in its own handler thus drops the last outside owner in the middle
        // of its step.
        weak = a;
    }
    tick(1.f / 60.f, 29);
    EXPECT_FALSE(weak.expired());
    tick(1.f / 60.f);
    EXPECT_TRUE(weak.expired());
    // One more tick, to show that the clock does not step the armature that is gone.
    tick(1.f);
}

TEST_F(ArmatureTest, GotoAndPlayJumpsWithoutAStartAndKeepsTheEventsStillAhead)
{
    std::vector<std::string> events;
    auto a = recorded(events);
    a->getAnimation().play("attack");
    tick(1.f / 60.f, 2);
    // The jump goes from frame 2 to 20, so the event at 10 is passed over without being sent. The
    // one on frame 20 itself still counts as ahead and is sent.
    a->getAnimation().gotoAndPlay(20);
    tick(1.f);
    EXPECT_EQ(events, (std::vector<std::string>{"start:attack", "onSoundCB@20", "complete:attack"}));
    // After the end it plays on from the frame asked for.
    events.clear();
    // The movement is complete by now, and no new start is sent; from frame 5 both events lie
    // ahead again.
    a->getAnimation().gotoAndPlay(5);
    tick(1.f);
    EXPECT_EQ(events, (std::vector<std::string>{"onAttackCB@10", "onSoundCB@20", "complete:attack"}));
}

TEST_F(ArmatureTest, PauseHoldsTheFrameResumeGoesOnStopHaltsForGood)
{
    std::vector<std::string> events;
    auto a = recorded(events);
    auto& anim = a->getAnimation();
    anim.play("attack");
    tick(1.f / 60.f, 5);
    anim.pause();
    const float frame = anim.getCurrentFrame();
    tick(1.f);
    EXPECT_FLOAT_EQ(anim.getCurrentFrame(), frame);
    EXPECT_FALSE(anim.isPlaying());
    anim.resume();
    // Five steps before the pause and five after reach frame 10, where the event is sent; a
    // playhead moved by the paused second would have gone past it.
    tick(1.f / 60.f, 5);
    EXPECT_EQ(events.back(), "onAttackCB@10");
    anim.stop();
    // resume() undoes a pause but not a stop, so the event at frame 20 does not come in the second
    // that follows.
    anim.resume();
    tick(1.f);
    EXPECT_EQ(events.back(), "onAttackCB@10");
    EXPECT_EQ(anim.getCurrentMovementID(), "attack") << "the movement is still the last one played";
}

TEST_F(ArmatureTest, TheClockStepsInItsPlaceAmongTheSchedulesQuietStepsAsFullOnes)
{
    // A schedule made before the armature reads the playhead before its step, one made after reads
    // it after, at the steps that send events and those that only move the playhead alike.
    std::vector<float> before, after;
    auto earlier = Node::create();
    scene->addChild(earlier);
    ArmaturePtr a;
    // The callback captures the pointer by reference while it is still empty. That works because
    // recorded() fills it before the first tick, and it lets this schedule be made ahead of the
    // armature's own.
    earlier->schedule([&](float) { before.push_back(a->getAnimation().getCurrentFrame()); }, "before");
    std::vector<std::string> events;
    a = recorded(events);
    auto later = Node::create();
    scene->addChild(later);
    later->schedule([&](float) { after.push_back(a->getAnimation().getCurrentFrame()); }, "after");
    a->getAnimation().play("attack");
    // The 14 steps include the first, which sends the start, the tenth, which sends an event, and
    // quiet ones between. At step i the earlier schedule must see i and the later one i + 1,
    // whichever kind the step is.
    tick(1.f / 60.f, 14);
    ASSERT_EQ(before.size(), 14u);
    ASSERT_EQ(after.size(), 14u);
    for (size_t i = 0; i < 14; ++i) {
        EXPECT_FLOAT_EQ(before[i], static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(after[i], static_cast<float>(i + 1)) << i;
    }
    EXPECT_EQ(events, (std::vector<std::string>{"start:attack", "onAttackCB@10"}));
}

TEST_F(ArmatureTest, MovementsAreKnownByNameAndByIndex)
{
    auto a = Armature::create("eff_test");
    auto& anim = a->getAnimation();
    // Indices follow the order in the description, so attack is 0 and idle is 1.
    EXPECT_EQ(anim.getMovementNames(), (std::vector<std::string>{"attack", "idle"}));
    EXPECT_EQ(anim.getMovementCount(), 2);
    EXPECT_EQ(anim.getCurrentMovementID(), "");
    EXPECT_TRUE(anim.playWithIndex(1));
    EXPECT_EQ(anim.getCurrentMovementID(), "idle");
    EXPECT_FALSE(anim.play("Lock2"));
    EXPECT_TRUE(logged("Lock2"));
    // Index 2 is one past the last movement. Like the unknown name above, it is refused before
    // anything about the current movement changes.
    EXPECT_FALSE(anim.playWithIndex(2));
    EXPECT_EQ(anim.getCurrentMovementID(), "idle") << "a bad request leaves the movement playing";
}

TEST_F(ArmatureTest, DescriptionsLoadAtTheNextTickWhenAskedToLoadAsynchronously)
{
    write("armature/Eff/UI/eff_ui_lock/eff_ui_lock.json",
          R"({ "name": "eff_ui_lock", "movements": [ { "name": "Lock", "duration": 10 } ] })");
    auto& m = ArmatureDataManager::getInstance();
    std::vector<std::pair<std::string, bool>> ready;
    // Callbacks come at the tick in the order asked, and the file that cannot be found reports
    // false instead of staying silent. The list is captured by reference, so it has to live until
    // that tick.
    m.addArmatureFileInfoAsync("Eff/UI/eff_ui_lock/eff_ui_lock.ExportJson", [&](bool ok) { ready.emplace_back("lock", ok); });
    m.addArmatureFileInfoAsync("Eff/UI/none/none.ExportJson", [&](bool ok) { ready.emplace_back("none", ok); });
    EXPECT_FALSE(m.hasArmature("eff_ui_lock"));
    EXPECT_TRUE(ready.empty());
    tick(1.f / 60.f);
    EXPECT_EQ(ready, (std::vector<std::pair<std::string, bool>>{{"lock", true}, {"none", false}}));
    EXPECT_TRUE(m.hasArmature("eff_ui_lock"));
    EXPECT_TRUE(m.isFileLoaded("Eff/UI/eff_ui_lock/eff_ui_lock.ExportJson"));
    EXPECT_FALSE(m.isFileLoaded("Eff/UI/none/none.ExportJson"));
    EXPECT_TRUE(logged("Eff/UI/none/none.ExportJson"));
}

TEST_F(ArmatureTest, BrokenDescriptionsAreRefusedWithTheReason)
{
    // In order: a parent listed after its child, a movement name used twice, an event past the
    // end, a duration of zero, two numbers too large for an int, a skin for an unknown bone, no
    // name, and text that is not JSON.
    const char* cases[] = {
        R"({ "name": "x", "bones": [ { "name": "arm", "parent": "body" }, { "name": "body" } ] })",
        R"({ "name": "x", "movements": [ { "name": "a", "duration": 5 }, { "name": "a", "duration": 5 } ] })",
        R"({ "name": "x", "movements": [ { "name": "a", "duration": 5, "events": [ { "frame": 6, "name": "late" } ] } ] })",
        R"({ "name": "x", "movements": [ { "name": "a", "duration": 0 } ] })",
        R"({ "name": "x", "movements": [ { "name": "a", "duration": 1e300 } ] })",
        R"({ "name": "x", "bones": [ { "name": "arm", "z": 99999999999 } ] })",
        R"({ "name": "x", "skins": { "ghost": ["a.png"] } })",
        R"({ "bones": [] })",
        "{ not json",
    };
    int n = 0;
    for (const char* text : cases) {
        // Each case gets its own file name, so what the manager remembers of one file cannot
        // decide the next.
        const std::string file = "Eff/Bad/bad" + std::to_string(n) + ".ExportJson";
        write("armature/Eff/Bad/bad" + std::to_string(n) + ".json", text);
        // The log is cleared so that only this case's message can satisfy the check below.
        logLines.clear();
        EXPECT_FALSE(ArmatureDataManager::getInstance().addArmatureFileInfo(file)) << text;
        EXPECT_TRUE(logged("bad" + std::to_string(n))) << text;
        ++n;
    }
    // A refused file must leave nothing behind, not even the parts read before the error.
    EXPECT_FALSE(ArmatureDataManager::getInstance().hasArmature("x"));
}

TEST_F(ArmatureTest, AMissingDescriptionGivesAnArmatureThatSaysSoAndPlaysNothing)
{
    // The caller gets an object instead of null, so code that plays movements or asks for bones
    // goes on working and is answered with false or an empty pointer.
    auto a = Armature::create("Loading_Bear_01_Act");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->hasData());
    EXPECT_TRUE(logged("Loading_Bear_01_Act"));
    EXPECT_EQ(a->getAnimation().getMovementCount(), 0);
    EXPECT_FALSE(a->getAnimation().playWithIndex(0));
    EXPECT_FALSE(a->getBone("Head"));
    // Stepping an armature that has no data must be harmless too.
    scene->addChild(a);
    tick(1.f);
    // The name was logged for the first copy; with the log cleared, anything the second copy
    // writes would show up here.
    logLines.clear();
    auto again = Armature::create("Loading_Bear_01_Act");
    EXPECT_FALSE(again->getAnimation().play("Idle"));
    EXPECT_FALSE(again->getAnimation().playWithIndex(0));
    EXPECT_FALSE(logged("Loading_Bear_01_Act")) << "told once, not for every copy nor every movement asked of it";
}

TEST_F(ArmatureTest, AMissingFileIsLoggedOnceAndLookedForAgainOnlyWhenTheFileLookUpsChange)
{
    auto& armatures = ArmatureDataManager::getInstance();
    const std::string file = "Eff/Late/eff_late/eff_late.ExportJson";
    logLines.clear();
    EXPECT_FALSE(armatures.addArmatureFileInfo(file));
    EXPECT_TRUE(logged("eff_late"));
    logLines.clear();
    // Asking again for a file known to be missing still answers false, but quietly.
    for (int hit = 0; hit < 3; ++hit)
        EXPECT_FALSE(armatures.addArmatureFileInfo(file));
    EXPECT_FALSE(logged("eff_late")) << "told once, not at every hit";
    // It arrives on disk; the look-ups learn of it (as after a download) only on a purge.
    std::filesystem::create_directories(dir / "armature/Eff/Late/eff_late");
    // Written straight to disk, so nothing but the purge below tells the look-ups about it. Until
    // then the remembered miss still answers, even though the file exists.
    std::ofstream(dir / "armature/Eff/Late/eff_late/eff_late.json") << R"({ "name": "eff_late" })";
    EXPECT_FALSE(armatures.addArmatureFileInfo(file));
    FileUtils::getInstance().purgeCachedEntries();
    EXPECT_TRUE(armatures.addArmatureFileInfo(file));
    EXPECT_TRUE(armatures.hasArmature("eff_late"));
}

TEST_F(ArmatureTest, BonesShowReplacedDisplaysAndTellWhereTheyAre)
{
    auto a = Armature::create("eff_test");
    a->setPosition(100, 200); // anchor at the centre of 80 x 120
    scene->addChild(a);
    auto hand = a->getBone("MainHand");
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->getParentBone(), a->getBone("body").get());
    EXPECT_FALSE(hand->isShowingDisplay());
    // The body bone sits at the anchor; the hand 20 right and 10 up from it.
    Vec2 p = a->getBoneWorldPosition("MainHand");
    EXPECT_NEAR(p.x, 120.f, 1e-3);
    EXPECT_NEAR(p.y, 210.f, 1e-3);

    auto label = Label::create("Lv 3");
    hand->addDisplay(label, 0);
    EXPECT_EQ(hand->getDisplay(), label) << "index 0 is shown from the start";
    EXPECT_EQ(label->getParent(), hand.get());

    // Another armature at index 1 waits, paused, until shown; then it plays.
    auto inner = Armature::create("eff_test");
    inner->getAnimation().play("idle");
    // Index 0 is the one shown, so a display added at 1 is held by the bone without a parent and
    // does not step.
    hand->addDisplay(inner, 1);
    EXPECT_FALSE(inner->getParent());
    hand->changeDisplayWithIndex(1);
    EXPECT_EQ(inner->getParent(), hand.get());
    EXPECT_FALSE(label->getParent());
    // Half a second is 30 frames, two rounds of 12 and 6 more, so the playhead of the loop is well
    // away from 0.
    tick(0.5f);
    EXPECT_GT(inner->getAnimation().getCurrentFrame(), 0.f);

    // A display at the shown index is replaced in place.
    auto other = Node::create();
    // Index 1 is shown now, so the new node takes its place in the tree at once and the old one
    // loses its parent.
    hand->addDisplay(other, 1);
    EXPECT_FALSE(inner->getParent());
    EXPECT_EQ(hand->getDisplay(), other);

    // The head shows nothing until asked; visibility, scale, tint and opacity as any node.
    auto head = a->getBone("Head");
    // Adding at index 0 leaves the shown index at the description's -1, so nothing appears until
    // the index is changed.
    head->addDisplay(Node::create(), 0);
    EXPECT_FALSE(head->isShowingDisplay());
    head->changeDisplayWithIndex(0);
    EXPECT_TRUE(head->isShowingDisplay());
    a->setColor({255, 48, 48});
    a->setOpacity(128);
    // Colour and opacity pass from the armature through the bone to the display; the node keeps
    // its own white and full opacity, so what it displays equals the armature's values.
    EXPECT_EQ(other->getDisplayedColor(), (Color3B{255, 48, 48}));
    EXPECT_EQ(other->getDisplayedOpacity(), 128);
}

TEST_F(ArmatureTest, ABoneMadeByCodeHangsFromTheFirstBoneBeforeItWithItsParentsNameOrElseFromTheArmature)
{
    ArmatureData d;
    d.name = "by_code";   // 100 x 100, anchor at the centre
    // Fills only name, parent and offset. Data built in code goes in through addArmatureData,
    // which accepts the order and the repeated name that this test needs.
    const auto bone = [](const char* name, const char* parent, Vec2 offset) {
        ArmatureBoneData b;
        b.name = name;
        b.parent = parent;
        b.offset = offset;
        return b;
    };
    d.bones = {bone("early", "root", {1, 2}), bone("root", "", {10, 0}), bone("root", "", {20, 0}),
               bone("late", "root", {3, 4}), bone("lost", "nobody", {5, 6})};
    ArmatureDataManager::getInstance().addArmatureData({d}, "by_code.ExportJson");
    auto a = Armature::create("by_code");
    const auto& bones = a->getBones();
    ASSERT_EQ(bones.size(), 5u);
    struct Case {
        size_t bone;
        const Node* parent;
        Vec2 position;
    };
    // A bone on the armature is placed from the centre, (50, 50) plus its offset, while one on
    // another bone keeps its plain offset. "early" names a bone that comes after it and "lost" one
    // that does not exist, so both hang from the armature; "late" takes the first of the two
    // roots.
    const Case cases[] = {{0, a.get(), {51, 52}}, {1, a.get(), {60, 50}}, {2, a.get(), {70, 50}},
                          {3, bones[1].get(), {3, 4}}, {4, a.get(), {55, 56}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bone);
        EXPECT_EQ(bones[c.bone]->getParent(), c.parent);
        EXPECT_EQ(bones[c.bone]->getPosition(), c.position);
    }
}

TEST_F(ArmatureTest, PurgeForgetsOnlyTheFilesNoArmatureUses)
{
    write("armature/Eff/Other/other.json", R"({ "name": "other", "movements": [ { "name": "m", "duration": 3 } ] })");
    auto& m = ArmatureDataManager::getInstance();
    ASSERT_TRUE(m.addArmatureFileInfo("Eff/Other/other.ExportJson"));
    // A living armature is what keeps its file: purgeUnused() counts the files it drops, so it
    // finds one here and one more after the reset below.
    auto inUse = Armature::create("eff_test");
    EXPECT_EQ(m.purgeUnused(), 1u);
    EXPECT_TRUE(m.hasArmature("eff_test"));
    EXPECT_FALSE(m.hasArmature("other"));
    // The file is forgotten along with its armature, so a later request would load it again.
    EXPECT_FALSE(m.isFileLoaded("Eff/Other/other.ExportJson"));
    inUse.reset();
    EXPECT_EQ(m.purgeUnused(), 1u);
    EXPECT_FALSE(m.hasArmature("eff_test"));
}

// A purge of unused frames between scenes takes an armature's pictures with it; the next time the
// game asks for the file (the next scene's preload) they come back, so nothing draws as a stand-in.
TEST_F(ArmatureTest, AFileAskedForAgainAfterAPurgeBringsBackItsFrames)
{
    write("armature/Eff/Sheet/sheeted.json",
          R"({ "name": "sheeted", "sheets": ["Eff/Sheet/sheeted.plist"], "movements": [ { "name": "m", "duration": 3 } ] })");
    // Names no image: the test is about frames being known by name, not about pictures.
    write("Eff/Sheet/sheeted.plist", R"({"frames": {"sheeted_body.png": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
    auto& m = ArmatureDataManager::getInstance();
    auto& frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(m.addArmatureFileInfo("Eff/Sheet/sheeted.ExportJson"));
    ASSERT_TRUE(frames.hasFrame("sheeted_body.png"));

    frames.removeUnusedSpriteFrames();
    ASSERT_FALSE(frames.hasFrame("sheeted_body.png")) << "nothing held the frame";
    // The description is already loaded, so this call has only the missing frames to restore.
    // Returning early for a known file would leave them out.
    EXPECT_TRUE(m.addArmatureFileInfo("Eff/Sheet/sheeted.ExportJson"));
    EXPECT_TRUE(frames.hasFrame("sheeted_body.png"));

    // Emptying the cache outright must be noticed just as the purge was.
    frames.reset();
    EXPECT_TRUE(m.addArmatureFileInfo("Eff/Sheet/sheeted.ExportJson"));
    EXPECT_TRUE(frames.hasFrame("sheeted_body.png"));
}

// A sheet not found at the first ask (another search path, a pack not yet in place) is looked for
// again once the search paths change, so the file's armatures do not keep drawing stand-ins.
TEST_F(ArmatureTest, ASheetMissingAtTheFirstAskIsFoundOnceTheSearchPathsChange)
{
    write("armature/Eff/Sheet/late.json",
          R"({ "name": "late", "sheets": ["Eff/Sheet/late.plist"], "movements": [ { "name": "m", "duration": 3 } ] })");
    auto& m = ArmatureDataManager::getInstance();
    auto& frames = SpriteFrameCache::getInstance();
    // A missing sheet does not make the file fail: the description loads and the call returns
    // true, only without its frames.
    ASSERT_TRUE(m.addArmatureFileInfo("Eff/Sheet/late.ExportJson"));
    ASSERT_FALSE(frames.hasFrame("late_body.png"));

    write("Eff/Sheet/late.plist", R"({"frames": {"late_body.png": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
    auto& files = FileUtils::getInstance();
    // The same paths are set again; the call itself is what renews the look-ups, so the list does
    // not have to differ.
    files.setSearchPaths(files.getSearchPaths());
    EXPECT_TRUE(m.addArmatureFileInfo("Eff/Sheet/late.ExportJson"));
    EXPECT_TRUE(frames.hasFrame("late_body.png"));
}

// Pictures belong to the renderer they were loaded for. A file first asked for while none ran (a
// battle nobody watches, whose units stand on bare armatures) or under another renderer loads its
// sheets again when asked for under this one, so an armature dressed from it draws its own art.
TEST_F(ArmatureTest, AFileAskedForAgainUnderAnotherRendererDrawsItsArtWithThatRenderersPicture)
{
    write("armature/Eff/Sheet/dressed.json", R"({ "name": "dressed", "sheets": ["Eff/Sheet/dressed.plist"],
        "bones": [ { "name": "body" } ], "skins": { "body": ["dressed_body.png"] } })");
    write("Eff/Sheet/dressed.plist",
          R"({"image": "dressed.png", "frames": {"dressed_body.png": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
    // The headless renderer reads only a PNG's header for its size.
    std::string png = "\x89PNG\r\n\x1a\n";
    // The lengths are given because the literals contain zero bytes, where a string built from a
    // plain C string would stop.
    png += std::string("\0\0\0\x0dIHDR", 8);
    png += std::string("\0\0\0\x10\0\0\0\x10", 8);
    write("Eff/Sheet/dressed.png", png);
    const std::string file = "Eff/Sheet/dressed.ExportJson";
    auto& director = Director::getInstance();
    auto& m = ArmatureDataManager::getInstance();
    auto& frames = SpriteFrameCache::getInstance();
    // Both backends live outside the loop, since the Director is handed plain pointers and does
    // not keep them alive.
    auto earlier = createNullBackend({}), now = createNullBackend({});
    const std::pair<const char*, Backend*> cases[] = {{"none ran", nullptr}, {"another ran", earlier.get()}};
    for (const auto& [what, before] : cases) {
        SCOPED_TRACE(what);
        // Each case starts with no descriptions, frames or nodes, so what the previous renderer
        // loaded cannot stand in for this one's.
        m.reset();
        frames.reset();
        scene->removeAllChildren();
        director.setBackend(before);
        // The first request is made under the earlier renderer, or none. The bare armature then
        // uses the file without needing a picture.
        ASSERT_TRUE(m.addArmatureFileInfo(file));
        const auto bare = Armature::createBare("dressed");
        ASSERT_FALSE(bare->getBone("body")->isShowingDisplay());

        director.setBackend(now.get());
        // The manager already knows the file, and its frames may be known too; the changed
        // renderer is the reason the sheets have to load again.
        ASSERT_TRUE(m.addArmatureFileInfo(file));
        auto dressed = Armature::create("dressed");
        scene->addChild(dressed);
        director.drawScene();
        // The scene is drawn twice: drawScene() goes through the current backend, whose counters
        // are checked at the end, and this visit records the calls so that the texture of each can
        // be read.
        testsupport::RecordingRenderer all;
        all.beginFrame({});
        scene->visit(all, DrawState{});
        EXPECT_EQ(all.placeholdersThisFrame(), 0) << "no stand-in for the body";
        EXPECT_EQ(all.calls.size(), 1u);
        const auto picture = frames.getTexture("Eff/Sheet/dressed.png");
        ASSERT_TRUE(picture);
        ASSERT_FALSE(all.calls.empty());
        // Comparing the pointers shows that the quad uses the very picture the cache holds now,
        // not one left from the earlier load.
        EXPECT_EQ(all.calls[0].texture, picture.get()) << "drawn with this renderer's picture";
        EXPECT_EQ(now->renderer().drawCallsThisFrame(), 1);
        EXPECT_EQ(now->renderer().placeholdersThisFrame(), 0);
    }
    // Nodes and frames go before the backend whose pictures they use, and the Director is given
    // null because both backends are destroyed when the test returns.
    scene->removeAllChildren();
    frames.reset();
    director.setBackend(nullptr);
}
