// Effects by registry id: the armature, its sound rules and frame handlers; the shared effects.
#include "core/Effects.hpp"

#include "battle/BulletLayer.hpp"

#include "core/LoadingScene.hpp"
#include "core/ScriptError.hpp"
#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Director.hpp"
#include "engine/null/NullAudio.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Rebuilds the effect registry from a few hand-made rows before each test, together with matching
// armature art, then advances the director by fixed ticks. What happened is read back from the
// call log of the null audio and from whether nodes still have a parent. The rows name the same
// armature file that the fixture registers, so an effect id leads to a movement with known event
// frames. Tables, director, armature manager, loading queue and audio are all shared by the whole
// process, so they are reset around each test.
nlohmann::json effectRow(const char* id, const char* sound, int isLoop)
{
    // Copying the first shipped row keeps every column that table has; only the columns these
    // tests depend on are overwritten.
    auto row = nlohmann::json::parse(*Data::defaultSource()("MonsterEffectCsv"))["rows"][0];
    row["ID"] = id;
    // Path and Name join to "Eff/Test/eff_test.ExportJson", the name the art is registered under
    // in SetUp. Change one side and the other must follow.
    row["Path"] = "Eff/Test/";
    row["Name"] = "eff_test";
    row["DefaultScaleSize"] = 1.5;
    row["SoundEvent"] = "onSoundCB";
    row["Sound"] = sound;
    row["Isloop"] = isLoop;
    return row;
}

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        engine::ArmatureDataManager::getInstance().reset();
        LoadingScene::reset();
        auto table = nlohmann::json::parse(*Data::defaultSource()("MonsterEffectCsv"));
        // Replaces all shipped rows, so an id outside these three is unknown to the registry.
        // "eff_once" and "eff_loop" differ only in Isloop; "eff_short" has a sound name of a
        // single letter.
        table["rows"] = {effectRow("eff_once", "hit", 0), effectRow("eff_loop", "hit", 1), effectRow("eff_short", "h", 0)};
        auto shipped = Data::defaultSource();
        // Only the effect table is swapped; every other name is passed on to the shipped source,
        // so the load still finds the remaining tables.
        auto status = Data::load([text = table.dump(), shipped](std::string_view name) -> std::optional<std::string> {
            return name == "MonsterEffectCsv" ? std::optional<std::string>(text) : shipped(name);
        });
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // half-loaded tables.
        ASSERT_TRUE(status.ok()) << status.message;

        // A looping movement of 10 frames with the sound event at frame 5 and another at 6.
        engine::ArmatureData test;
        test.name = "eff_test";
        test.movements.push_back({"play", 10, true, {{5, "onSoundCB"}, {6, "onEffect"}}});
        engine::ArmatureData once;
        // The lock and the death puff are created without a registry id, and the test registry has
        // no row for them, so their art is registered under its full file name.
        once.name = "eff_ui_unlock02";
        once.movements.push_back({"Lock", 10, false, {}});
        once.movements.push_back({"Lock2", 10, false, {}});
        engine::ArmatureData death;
        death.name = "eff_death";
        death.movements.push_back({"play", 10, false, {}});
        auto& manager = engine::ArmatureDataManager::getInstance();
        manager.addArmatureData({test}, "Eff/Test/eff_test.ExportJson");
        manager.addArmatureData({once}, "Eff/UI/eff_ui_unlock02/eff_ui_unlock02.ExportJson");
        manager.addArmatureData({death}, "Eff/All/eff_death/eff_death.ExportJson");

        // The raw pointer is taken before ownership moves to the audio singleton. It may be used
        // only until TearDown installs another instance.
        auto made = std::make_unique<engine::NullAudio>();
        audio = made.get();
        engine::Audio::setInstance(std::move(made));
        // The scene must be running, since ticks advance only what hangs in the director's scene.
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
    }
    void TearDown() override
    {
        Data::reset();
        LoadingScene::reset();
        engine::Director::getInstance().reset();
        engine::ArmatureDataManager::getInstance().reset();
        engine::Audio::setInstance(engine::createNullAudio());
    }
    int plays(const std::string& path) const
    {
        int n = 0;
        // The comparison yields 0 or 1, so the sum counts the calls that match in both kind and
        // path.
        for (const auto& c : audio->calls())
            n += c.what == "playEffect" && c.path == path;
        return n;
    }
    // Three loops of the 10-frame movement.
    void runThreeLoops()
    {
        // At one frame per tick, 30 ticks are three rounds of a looping 10-frame movement, and
        // well past the end of one that does not loop.
        for (int i = 0; i < 30; ++i)
            engine::Director::getInstance().tick(1.f / 60.f);
    }
    engine::NullAudio* audio = nullptr;
    engine::ScenePtr scene;
};

} // namespace

// Ids of no or one letter give null, while a longer id without a row throws. hasEffect answers
// false in both cases, so it is the way to ask without risking the exception.
TEST_F(EffectsTest, AnIdTooShortGivesNothingAndAnUnknownIdStopsUnlessAskedFirst)
{
    EXPECT_FALSE(Global::createCCSEffect(""));
    EXPECT_FALSE(Global::createCCSEffect("x"));
    EXPECT_THROW((void)Global::createCCSEffect("eff_missing"), ScriptError);
    for (const char* id : {"", "x", "eff_missing"})
        EXPECT_FALSE(Global::hasEffect(id)) << id;
    EXPECT_TRUE(Global::hasEffect("eff_once"));
}

TEST_F(EffectsTest, TheArmatureComesFromTheRowAtItsScale)
{
    auto effect = Global::createCCSEffect("eff_once");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->armature()->getArmatureName(), "eff_test");
    EXPECT_FLOAT_EQ(effect->armature()->getScale(), 1.5f);
    EXPECT_FALSE(effect->armature()->getParent());
    EXPECT_EQ(Global::effectFile(*Global::MonsterEffectCsv.find("eff_once")), "Eff/Test/eff_test.ExportJson");
}

// The sound event at frame 5 comes round three times in 30 frames, yet a row with Isloop 0 lets
// only the first one play.
TEST_F(EffectsTest, ASoundThatPlaysOnceDoesSoEvenWhenTheEffectLoops)
{
    auto effect = Global::createCCSEffectWithPoint(scene, {10, 10}, "eff_once");
    runThreeLoops();
    EXPECT_EQ(plays("music/hit.mp3"), 1);
}

// With Isloop 1 the three rounds give three plays, although the last argument, false, would
// silence an Isloop 0 row.
TEST_F(EffectsTest, AnEverySoundPlaysEachLoopWhateverTheSwitch)
{
    auto effect = Global::createCCSEffectWithPoint(scene, {10, 10}, "eff_loop", {}, {}, false);
    runThreeLoops();
    EXPECT_EQ(plays("music/hit.mp3"), 3);
}

TEST_F(EffectsTest, TheSwitchOffSilencesAOnceSoundAndAOneLetterSoundNeverPlays)
{
    auto off = Global::createCCSEffectWithPoint(scene, {0, 0}, "eff_once", {}, {}, false);
    auto shortName = Global::createCCSEffectWithPoint(scene, {0, 0}, "eff_short");
    runThreeLoops();
    EXPECT_TRUE(audio->calls().empty());
}

// The same id is created on two parents; only the one on the BulletLayer enters its list, so the
// parent's type decides.
TEST_F(EffectsTest, OnTheProjectileLayerAnEffectIsRegisteredAsAnArmature)
{
    auto layer = BulletLayer::create();
    scene->addChild(layer);
    auto onLayer = Global::createCCSEffectWithPoint(layer, {5, 6}, "eff_once");
    auto elsewhere = Global::createCCSEffectWithPoint(scene, {5, 6}, "eff_once");
    ASSERT_EQ(BulletLayer::bulletList.size(), 1u);
    EXPECT_EQ(BulletLayer::bulletList.first()->mValue->value, onLayer->armature());
    EXPECT_EQ(BulletLayer::bulletList.first()->mValue->tag, BulletLayer::kTagArmature);
    EXPECT_EQ(onLayer->armature()->getParent(), layer.get());
    EXPECT_EQ(onLayer->armature()->getPosition(), engine::Vec2(5, 6));
    EXPECT_EQ(elsewhere->armature()->getParent(), scene.get());
    // The list is static and the fixture does not clear it, so the entry would otherwise last into
    // the next test.
    BulletLayer::reset();
}

// The movement sends "onSoundCB" and "onEffect" in each round, so three rounds give three entries,
// and the handler for an event that is never sent stays silent.
TEST_F(EffectsTest, FrameHandlersGetTheRowAndOnlyTheirOwnEvents)
{
    std::vector<std::string> heard;
    Global::FrameHandlers handlers = {
        {"onEffect", [&](const Global::MonsterEffectCsvRecord& row) { heard.push_back(row.ID); }},
        {"onNothing", [&](const Global::MonsterEffectCsvRecord&) { heard.push_back("never"); }},
    };
    auto effect = Global::createCCSEffectWithPoint(scene, {0, 0}, "eff_once", handlers);
    runThreeLoops();
    EXPECT_EQ(heard, (std::vector<std::string>{"eff_once", "eff_once", "eff_once"}));
}

TEST_F(EffectsTest, StoppingTheEffectsMusicStopsTheSoundItStarted)
{
    auto effect = Global::createCCSEffectWithPoint(scene, {0, 0}, "eff_once");
    runThreeLoops();
    effect->stopEffectMusic();
    // Guards the back() below, which is undefined on an empty list.
    ASSERT_FALSE(audio->calls().empty());
    EXPECT_EQ(audio->calls().back().what, "stopEffect");
    // clear() takes the armature off its parent, but the effect still holds it, so it can be asked
    // afterwards.
    effect->clear();
    EXPECT_FALSE(effect->armature()->getParent());
}

// A few unreached skill rows name effects the registry lacks: preloading skips such an id.
TEST_F(EffectsTest, PreloadingQueuesTheFileAndSkipsAnUnknownId)
{
    Global::loadingCCSByEffectID("");
    EXPECT_EQ(LoadingScene::queuedArmatures(), 0u);
    Global::loadingCCSByEffectID("eff_once");
    EXPECT_EQ(LoadingScene::queuedArmatures(), 1u);
    // A one-letter id is skipped by both preloading functions, so the count stays at the one file
    // queued above.
    Global::loadingCCSByEffectID("x");
    Global::pvpLoadingCCSByEffectID("x");
    EXPECT_EQ(LoadingScene::queuedArmatures(), 1u);
}

// The second argument picks the movement: 1 plays "Lock", 0 plays "Lock2".
TEST_F(EffectsTest, AnUnlockingLockCallsItsFunctionOnceThenGoes)
{
    auto parent = engine::Node::create();
    scene->addChild(parent);
    int calls = 0;
    // The function runs while the lock is still a child of the parent; removal comes after it.
    // Code in the callback may therefore still rely on the lock being there.
    auto lock = Global::createLockAramate(parent, 1, [&] {
        ++calls;
        EXPECT_TRUE(parent->getChildrenCount() == 1) << "before the lock is removed";
    });
    EXPECT_EQ(lock->getLocalZOrder(), 1000);
    EXPECT_EQ(lock->getAnimation().getCurrentMovementID(), "Lock");
    runThreeLoops();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    auto locked = Global::createLockAramate(parent, 0);
    EXPECT_EQ(locked->getAnimation().getCurrentMovementID(), "Lock2");
    runThreeLoops();
    EXPECT_EQ(parent->getChildrenCount(), 1u) << "without a function the lock stays";
}

// The puff comes back without a parent, already placed and scaled; the caller adds it to the
// field, and it leaves by itself after its 10 frames.
TEST_F(EffectsTest, TheDeathPuffRemovesItselfWhenDone)
{
    auto puff = Global::createDieEff(engine::Vec2(5, 6), 2.f);
    EXPECT_EQ(puff->getPosition(), engine::Vec2(5, 6));
    EXPECT_FLOAT_EQ(puff->getScale(), 2.f);
    scene->addChild(puff);
    runThreeLoops();
    EXPECT_FALSE(puff->getParent());
}
