// Armature key frames: the pose between keys for each tween, the frame-list form, the bones a
// movement moves (and back to rest after it), and events that come at the frames they always did.
#include "engine/Armature.hpp"
#include "engine/Layer.hpp"
#include "tests/engine/LayoutTestSupport.hpp"
#include "tests/engine/RecordingRenderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Checks how armature key frames turn into bone poses, first through poseAt on hand-made tracks
// and then on an armature that steps on the stage. The fixture writes one description and
// registers it with the shared ArmatureDataManager, so tests create the armature by name, play a
// movement and tick the scene. One tick of 1/60 s moves the playhead one frame, which is why tick
// counts below can be read as frame numbers. Later tests compare poses, events and drawn quads
// between step lengths, between bare and dressed armatures, and between bones read in handlers and
// after drawing.
constexpr const char* kFile = "Eff/Test/eff_keys/eff_keys.ExportJson";
// The rest pose is kept away from the defaults (body turned 5 degrees, arm scaled by 2), so a key
// that replaced the rest instead of combining with it would show. The body uses the frame-list
// form: every 5 frames with displays 1, 2, 0 means keys at frames 0, 5 and 10. The idle movement
// has no keys, which makes it the check for going back to rest.
constexpr const char* kDescription = R"({
  "name": "eff_keys", "size": [80, 80],
  "bones": [ { "name": "body", "offset": [0, 10], "rotation": 5 },
             { "name": "arm", "parent": "body", "offset": [20, 0], "scale": 2 } ],
  "skins": { "body": ["a.png", "b.png", "c.png"] },
  "movements": [
    { "name": "swing", "duration": 20, "events": [ { "frame": 10, "name": "onAttackCB" } ],
      "bones": { "arm": [ { "frame": 0, "rotation": 0, "tween": "ease" },
                          { "frame": 10, "rotation": 90, "offset": [0, 8], "scale": 0.5, "opacity": 55 },
                          { "frame": 20, "rotation": 0 } ],
                 "body": { "every": 5, "displays": [1, 2, 0] } } },
    { "name": "idle", "duration": 12, "loop": true, "events": [ { "frame": 6, "name": "blink" } ] } ] })";

// poseAt gets the track alone, so no armature needs a bone of this name.
ArmatureBoneTrack track(std::vector<ArmatureKeyFrame> keys) { return {"bone", std::move(keys)}; }

// Builds one key; tests that look only at the rotation leave offset and display at their defaults.
ArmatureKeyFrame key(int frame, float rotation, ArmatureTween tween, Vec2 offset = {}, int display = -2)
{
    ArmatureKeyFrame k;
    k.frame = frame;
    k.pose.rotation = rotation;
    k.pose.offset = offset;
    k.pose.display = display;
    k.tween = tween;
    return k;
}

class ArmatureKeysTest : public testsupport::LayoutFixture {
protected:
    // The manager is one shared instance, so it is emptied before the description is added and
    // again in TearDown; otherwise data from one test would reach the next. The base set-up has to
    // run first because write() and the stage come from it.
    void SetUp() override
    {
        LayoutFixture::SetUp();
        ArmatureDataManager::getInstance().reset();
        write("armature/Eff/Test/eff_keys/eff_keys.json", kDescription);
        ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo(kFile));
    }
    void TearDown() override
    {
        ArmatureDataManager::getInstance().reset();
        LayoutFixture::TearDown();
    }
};

} // namespace

// The expected values fix the curves. A quarter of the way, Ease gives 3 x 0.0625 - 2 x 0.015625 =
// 0.15625, so 15.625 of 100; halfway, EaseIn gives 0.5 squared = 25 and EaseOut mirrors it with
// 75. None holds the first key's value right up to the next key, hence 0 at frame 19.
TEST(ArmatureKeys, PoseBetweenKeysFollowsTheTweenOfTheKeyBefore)
{
    struct Case {
        ArmatureTween tween;
        float frame;
        float rotation;
    };
    // From 0 at frame 10 to 100 at frame 20; before the first key its pose, after the last its pose.
    for (const Case& c : {Case{ArmatureTween::Linear, 15.f, 50.f}, Case{ArmatureTween::Linear, 12.5f, 25.f},
                          Case{ArmatureTween::Ease, 12.5f, 15.625f}, Case{ArmatureTween::Ease, 15.f, 50.f},
                          Case{ArmatureTween::EaseIn, 15.f, 25.f}, Case{ArmatureTween::EaseOut, 15.f, 75.f},
                          Case{ArmatureTween::None, 19.f, 0.f}, Case{ArmatureTween::Linear, 0.f, 0.f},
                          Case{ArmatureTween::Linear, 20.f, 100.f}, Case{ArmatureTween::Ease, 40.f, 100.f}}) {
        // The second key is Linear in each case, so a poseAt that took its tween from the key
        // ahead would fail the cases that are not linear.
        const auto t = track({key(10, 0.f, c.tween), key(20, 100.f, ArmatureTween::Linear)});
        EXPECT_NEAR(poseAt(t, c.frame).rotation, c.rotation, 1e-3f)
            << "tween " << static_cast<int>(c.tween) << " at frame " << c.frame;
    }
    // Offsets tween per axis; the display steps at each key whatever the tween.
    const auto t = track({key(0, 0.f, ArmatureTween::Linear, {0, 0}, 1), key(4, 0.f, ArmatureTween::Linear, {8, -4}, 2)});
    // Frame 1 is a quarter of the way from frame 0 to frame 4: 8 / 4 = 2 and -4 / 4 = -1.
    EXPECT_EQ(poseAt(t, 1.f).offset, Vec2(2, -1));
    EXPECT_EQ(poseAt(t, 3.9f).display, 1);
    EXPECT_EQ(poseAt(t, 4.f).display, 2);
}

TEST_F(ArmatureKeysTest, AMovementPosesItsBonesAgainstTheirRestAndPutsThemBackAfter)
{
    auto a = Armature::create("eff_keys");
    scene->addChild(a);
    auto arm = a->getBone("arm");
    auto body = a->getBone("body");
    ASSERT_TRUE(arm && body);
    ASSERT_TRUE(a->getAnimation().play("swing"));
    // Ten steps land on the key at frame 10, so the values are the key's own, combined with the
    // rest: offset (20, 0) + (0, 8), scale 2 x 0.5 = 1.
    tick(1.f / 60.f, 10);
    EXPECT_NEAR(arm->getRotation(), 90.f, 1e-3f) << "at the middle key";
    EXPECT_EQ(arm->getPosition(), Vec2(20, 8)) << "the key's offset on the rest offset";
    EXPECT_NEAR(arm->getScaleX(), 1.f, 1e-5f) << "the key's scale times the rest scale";
    EXPECT_EQ(arm->getOpacity(), 55);
    EXPECT_EQ(body->getDisplayIndex(), 0) << "the frame list's third display from frame 10";
    EXPECT_NEAR(body->getRotation(), 5.f, 1e-5f) << "a bone keeps what no key moves";
    // Frame 15 lies halfway between 90 at frame 10 and 0 at frame 20. The middle key names no
    // tween, so this also fixes the default as linear.
    tick(1.f / 60.f, 5);
    EXPECT_NEAR(arm->getRotation(), 45.f, 1e-3f) << "linear from the middle key";

    ASSERT_TRUE(a->getAnimation().play("idle"));
    // The step after play is what poses the bones, so the rest is looked for only after one tick.
    // Each property the arm's keys moved has to return: rotation, offset, scale and opacity.
    tick(1.f / 60.f);
    EXPECT_NEAR(arm->getRotation(), 0.f, 1e-5f) << "a movement without keys leaves the bone at rest";
    EXPECT_EQ(arm->getPosition(), Vec2(20, 0));
    EXPECT_NEAR(arm->getScaleX(), 2.f, 1e-5f);
    EXPECT_EQ(arm->getOpacity(), 255);
    EXPECT_EQ(body->getDisplayIndex(), 0);
}

TEST_F(ArmatureKeysTest, KeysChangeNoEventAndALongStepEndsInThePoseOfManyShortOnes)
{
    // Each run covers a quarter of a second, 15 frames, in 15 steps, one step or two. The event at
    // frame 10 falls inside a step in the longer runs, and must still be sent once with its own
    // frame number.
    struct Run {
        float dt;
        int steps;
    };
    std::vector<std::vector<std::string>> heard;
    std::vector<float> rotations;
    for (const Run& r : {Run{1.f / 60.f, 15}, Run{0.25f, 1}, Run{0.125f, 2}}) {
        std::vector<std::string> events;
        auto a = Armature::create("eff_keys");
        a->getAnimation().setFrameEventCallFunc(
            [&events](Armature&, const std::string& e, int frame) { events.push_back(e + "@" + std::to_string(frame)); });
        scene->addChild(a);
        a->getAnimation().play("swing");
        tick(r.dt, r.steps);
        heard.push_back(events);
        rotations.push_back(a->getBone("arm")->getRotation());
        a->removeFromParent();
    }
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i], std::vector<std::string>{"onAttackCB@10"}) << "run " << i;
        // The tolerance is wider than elsewhere because fifteen added steps round differently from
        // a single one.
        EXPECT_NEAR(rotations[i], 45.f, 1e-2f) << "run " << i << ": frame 15, halfway back";
    }
}

// What a fight reads of an armature (its events, its bones' places) is the same bare as dressed.
TEST_F(ArmatureKeysTest, ABareArmatureHearsAndPosesAsTheDressedOneButShowsNoPicture)
{
    struct Seen {
        std::vector<std::string> events;
        std::vector<std::array<float, 5>> poses;
    };
    // Plays the swing on the given armature and notes its events and, after each step, the arm's
    // rotation, scale and world position with the playhead. The 24 steps go past the movement's 20
    // frames, so the completion and the pose held after it are compared too.
    auto watch = [this](const ArmaturePtr& a) {
        Seen seen;
        a->getAnimation().setFrameEventCallFunc(
            [&seen](Armature&, const std::string& e, int frame) { seen.events.push_back(e + "@" + std::to_string(frame)); });
        a->getAnimation().setMovementEventCallFunc([&seen](Armature&, MovementEventType type, const std::string& m) {
            seen.events.push_back(std::to_string(static_cast<int>(type)) + ":" + m);
        });
        scene->addChild(a);
        a->getAnimation().play("swing");
        for (int i = 0; i < 24; ++i) {
            tick(1.f / 60.f);
            const auto arm = a->getBone("arm");
            const Vec2 at = a->getBoneWorldPosition("arm");
            seen.poses.push_back({arm->getRotation(), arm->getScaleX(), at.x, at.y,
                                  static_cast<float>(a->getAnimation().getCurrentFrame())});
        }
        a->removeFromParent();
        return seen;
    };
    const auto dressedArmature = Armature::create("eff_keys");
    const auto bareArmature = Armature::createBare("eff_keys");
    // The size comes from the description and not from pictures, so both kinds must agree; the
    // world positions compared below depend on it through the anchor.
    EXPECT_EQ(bareArmature->getContentSize(), dressedArmature->getContentSize());
    EXPECT_EQ(dressedArmature->getBone("body")->getDisplayCount(), 3u);
    EXPECT_EQ(bareArmature->getBone("body")->getDisplayCount(), 0u);
    const Seen dressed = watch(dressedArmature);
    const Seen bare = watch(bareArmature);
    EXPECT_EQ(bare.events, dressed.events);
    // Floats are compared exactly here: both armatures take the same steps, so the same arithmetic
    // has to give the same bits.
    EXPECT_EQ(bare.poses, dressed.poses);
    EXPECT_FALSE(bareArmature->getBone("body")->isShowingDisplay()) << "its display keys show nothing";
}

TEST_F(ArmatureKeysTest, BrokenKeysAreRefusedWithTheReason)
{
    // The reason is a part of the message to look for, so the rest of the wording may change
    // without breaking a case.
    struct Case {
        const char* keys;
        const char* reason;
    };
    // The numeric cases sit where a plain conversion would go wrong. 4294967296 is 2 to the 32nd
    // and would wrap to frame 0 in a 32-bit int, and with every at 2147483647 the third display
    // would fall on frame 4294967294, past int's range.
    for (const Case& c : {Case{R"("nobody": [{"frame": 0}])", "keys for a bone it does not have"},
                          Case{R"("arm": [{"frame": 99}])", "a key lies outside the movement"},
                          Case{R"("arm": [{"frame": 0, "tween": "wobble"}])", "tween is linear"},
                          Case{R"("arm": {"every": 0, "displays": [0]})", "every is at least one frame"},
                          Case{R"("arm": [])", "needs a key"},
                          // Frame numbers past int's range are refused, never converted.
                          Case{R"("arm": [{"frame": 1e300}])", "frame must be a whole number within range"},
                          Case{R"("arm": [{"frame": 4294967296}])", "frame must be a whole number within range"},
                          Case{R"("arm": [{"frame": 0, "display": -1e12}])", "display must be a whole number"},
                          Case{R"("arm": {"every": 2147483647, "displays": [0, 1, 2]})", "run past the end of the movement"},
                          // A number past a float's range would tween the pose into NaN.
                          Case{R"("arm": [{"frame": 0, "opacity": 0}, {"frame": 5, "opacity": 2.55e116, "tween": "ease"}])", "opacity must be a number within a float's range"},
                          Case{R"("arm": [{"frame": 0, "offset": [0, -1e39]}])", "offset must be a number within a float's range"}}) {
        // Each case is set into the same description, one bone named arm and a movement of 10
        // frames, so the keys are the only thing that can be refused.
        const std::string text = std::string(R"({"name": "k", "bones": [{"name": "arm"}], "movements": [)")
                                 + R"({"name": "m", "duration": 10, "bones": {)" + c.keys + "}}]}";
        try {
            parseArmatureFile(text);
            ADD_FAILURE() << "accepted " << c.keys;
        } catch (const std::exception& e) {
            // A refusal for another reason fails as well, which keeps a case from passing because
            // of a slip in its own JSON.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(ArmatureKeysTest, BonesReadBetweenStepsStandInTheLastStepsPoseUndrawn)
{
    // Two armatures step side by side; one is read only by its event handler, the other only
    // through a display it has held since before the first step. Neither is drawn.
    auto a = Armature::create("eff_keys");
    auto other = Armature::create("eff_keys");
    scene->addChild(a);
    scene->addChild(other);
    auto held = Node::create();
    // The display goes in before the first step and is read later through its parent, so the other
    // armature's getBone is not called again once it plays.
    other->getBone("arm")->addDisplay(held, 0);
    // Starting at -1 makes a handler that never ran fail the comparison below.
    float inHandler = -1.f;
    a->getAnimation().setFrameEventCallFunc(
        [&](Armature& self, const std::string&, int) { inHandler = self.getBone("arm")->getRotation(); });
    ASSERT_TRUE(a->getAnimation().play("swing"));
    ASSERT_TRUE(other->getAnimation().play("swing"));
    float atFrame9 = -1.f;
    for (int i = 0; i < 10; ++i) {
        tick(1.f / 60.f);
        if (i == 8)
            atFrame9 = held->getParent()->getRotation();
    }
    // Nine tenths up the eased swing gives 0.972 x 90 = 87.48 degrees. The bounds leave out the 0
    // of an arm not yet posed and the 90 of the key at frame 10.
    EXPECT_GT(atFrame9, 80.f);
    EXPECT_LT(atFrame9, 89.f);
    EXPECT_FLOAT_EQ(inHandler, atFrame9) << "the event at frame 10 sees the pose the step before left";

    // Frame 10 puts the arm at its key's offset on the rest, turned with the body's 5 degrees.
    const float rad = 5.f * 3.14159265f / 180.f;
    // Positive rotation turns clockwise, hence the signs. The arm's own turn and scale do not move
    // its origin, so only the body's 5 degrees count: (20, 8) becomes about (20.62, 6.23). It is
    // added to (40, 50), the centre of the 80 x 80 armature plus the body's offset of 10.
    const Vec2 arm(20.f * std::cos(rad) + 8.f * std::sin(rad), -20.f * std::sin(rad) + 8.f * std::cos(rad));
    const Vec2 expected = other->convertToWorldSpace(Vec2(40.f, 50.f) + arm);
    const Vec2 world = held->convertToWorldSpace({0.f, 0.f});
    EXPECT_NEAR(world.x, expected.x, 1e-3f);
    EXPECT_NEAR(world.y, expected.y, 1e-3f);
}

TEST_F(ArmatureKeysTest, ABoneThatShowedNothingWhileDrawnDrawsItsNewDisplayInTheCurrentPose)
{
    // The arm shows nothing through the first frames the armature is drawn in (its body does), then
    // is handed a display halfway up its swing.
    auto a = Armature::create("eff_keys");
    a->setPosition(100.f, 200.f);
    scene->addChild(a);
    auto arm = a->getBone("arm");
    ASSERT_TRUE(arm);
    // The swing has no display keys for the arm, so the -1 set here stays until the test changes
    // it.
    arm->changeDisplayWithIndex(-1);
    ASSERT_TRUE(a->getAnimation().play("swing"));
    testsupport::RecordingRenderer rec;
    for (int i = 0; i < 6; ++i) {
        tick(1.f / 60.f);
        rec.beginFrame({});
        scene->visit(rec, DrawState{});
    }
    // The number of calls before the patch is the baseline; the patch must add exactly one to it.
    const size_t without = rec.calls.size();
    ASSERT_GT(without, 0u) << "the body's display is drawn";
    auto patch = LayerColor::create(Color4B(255, 0, 0, 255), 4.f, 4.f);
    arm->addDisplay(patch, 0);
    // Adding a display does not show it while the bone's index is -1, so the index has to be set
    // as well.
    arm->changeDisplayWithIndex(0);
    tick(1.f / 60.f);
    rec.beginFrame({});
    scene->visit(rec, DrawState{});
    ASSERT_EQ(rec.calls.size(), without + 1);
    // The expected place comes from the node's own transform and the drawn one from recorded
    // vertices, so a stale transform kept from the frames without a display would make them
    // differ.
    const Rect expected = patch->getNodeToWorldTransform().applyToRect(Rect(0, 0, 4, 4));
    const auto red = std::find_if(rec.calls.begin(), rec.calls.end(), [](const auto& call) {
        // The arm's keys fade it, so only the colour tells the patch.
        return call.vertices.front().color.rgb() == Color3B(255, 0, 0);
    });
    ASSERT_NE(red, rec.calls.end());
    const Rect drawn = red->bounds();
    EXPECT_GT(arm->getRotation(), 10.f) << "the arm is turned at this frame";
    EXPECT_NEAR(drawn.origin.x, expected.origin.x, 1e-3f);
    EXPECT_NEAR(drawn.origin.y, expected.origin.y, 1e-3f);
    EXPECT_NEAR(drawn.size.width, expected.size.width, 1e-3f);
    EXPECT_NEAR(drawn.size.height, expected.size.height, 1e-3f);
}

// The steps count up to frame 3, hold there through the pause and go on to 4 and 5 after resume.
// Display 2 at the last step therefore also shows that the paused ticks did not move the playhead.
TEST_F(ArmatureKeysTest, ADisplayTheGameShowsOnAKeyedBoneStandsOnlyUntilTheNextStep)
{
    // The body's keys show display 1 from frame 0 and 2 from frame 5. Steps between keys change no
    // display of their own, yet each puts back the keyed display over one the game showed, playing
    // or paused.
    auto a = Armature::create("eff_keys");
    scene->addChild(a);
    auto body = a->getBone("body");
    ASSERT_TRUE(a->getAnimation().play("swing"));
    tick(1.f / 60.f);
    EXPECT_EQ(body->getDisplayIndex(), 1);
    tick(1.f / 60.f);
    body->changeDisplayWithIndex(0);
    EXPECT_EQ(body->getDisplayIndex(), 0);
    tick(1.f / 60.f);
    EXPECT_EQ(body->getDisplayIndex(), 1) << "frame 3 shows the key again";
    a->getAnimation().pause();
    tick(1.f / 60.f);
    body->changeDisplayWithIndex(-1);
    tick(1.f / 60.f);
    EXPECT_EQ(body->getDisplayIndex(), 1) << "a paused movement still shows its keys";
    a->getAnimation().resume();
    tick(1.f / 60.f);
    EXPECT_EQ(body->getDisplayIndex(), 1);
    tick(1.f / 60.f);
    EXPECT_EQ(body->getDisplayIndex(), 2) << "frame 5 reaches the next key";
}
