// Background music: one start per looping track, stopping, and the fade at the end of a battle.
#include "core/CommonFunc.hpp"

#include "engine/Director.hpp"
#include "engine/null/NullAudio.hpp"

#include <gtest/gtest.h>

namespace {

// Runs the music functions against an audio object that plays nothing but keeps count, with the
// music switch and the fade panel taken from fields the tests can change.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        CommonFunc::reset();
        auto made = std::make_unique<engine::NullAudio>();
        // Ownership passes to Audio on the next line, so this raw pointer is good only until
        // TearDown() installs another instance.
        audio = made.get();
        engine::Audio::setInstance(std::move(made));
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        panel = engine::Node::create();
        scene->addChild(panel);
        // Both links read the fixture's fields when called, so a test that changes musicSwitch or
        // panelShown affects the very next call.
        CommonFunc::musicSwitch = [this] { return musicSwitch; };
        CommonFunc::fadePanel = [this] { return panelShown ? panel : nullptr; };
    }
    void TearDown() override
    {
        engine::Director::getInstance().reset();
        CommonFunc::reset();
        engine::Audio::setInstance(engine::createNullAudio());
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance().tick(0.1f);
    }
    engine::NullAudio* audio = nullptr;
    engine::ScenePtr scene;
    engine::NodePtr panel;
    int musicSwitch = 1;
    bool panelShown = true;
};

} // namespace

TEST_F(MusicTest, ALoopingTrackIsNotRestartedButAOneShotTrackIs)
{
    CommonFunc::playMusic("music/main.mp3", true);
    CommonFunc::playMusic("music/main.mp3", true);
    // The second call names the same looping track and starts nothing. The two one-shot calls
    // below each count, giving 3, and the changed loop flag makes it 4.
    EXPECT_EQ(audio->musicStarts(), 1);
    CommonFunc::playMusic("music/win.mp3", false);
    CommonFunc::playMusic("music/win.mp3", false);
    EXPECT_EQ(audio->musicStarts(), 3);
    CommonFunc::playMusic("music/win.mp3", true);   // the loop flag changed
    EXPECT_EQ(audio->musicStarts(), 4);
    EXPECT_EQ(CommonFunc::mMusic, "music/win.mp3");
}

TEST_F(MusicTest, StopWithFadeStopsAtOnceWhenMusicIsOffOrThereIsNoPanel)
{
    // Each pair breaks just one condition: first the music is off with a panel present, then it is
    // on without one. Either alone must rule out the fade.
    for (auto [switchValue, shown] : {std::pair{0, true}, std::pair{1, false}}) {
        musicSwitch = switchValue;
        panelShown = shown;
        CommonFunc::playMusic("music/battle.mp3", true);
        CommonFunc::stopMusic(true);
        EXPECT_FALSE(audio->isMusicPlaying()) << switchValue << shown;
        EXPECT_TRUE(CommonFunc::mMusic.empty());
        EXPECT_FALSE(Global::fadeMusicSchedule);
    }
}

TEST_F(MusicTest, TheFadeLowersTheVolumeForTwoSecondsThenStops)
{
    CommonFunc::playMusic("music/battle.mp3", true);
    CommonFunc::stopMusic(true);
    ASSERT_TRUE(Global::fadeMusicSchedule);
    // Ten ticks are one second, half of the fade, hence a volume of 0.5. After nine more, at 1.9
    // s, the music still plays; the tick that completes two seconds stops it.
    ticks(10);
    EXPECT_NEAR(audio->getMusicVolume(), 0.5f, 1e-4);
    EXPECT_TRUE(audio->isMusicPlaying());
    ticks(9);
    EXPECT_TRUE(audio->isMusicPlaying());
    ticks(1);
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_FALSE(Global::fadeMusicSchedule);
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 1.f) << "the next track plays at full volume";
}

TEST_F(MusicTest, AFadeWhosePanelLeavesTheStageLeavesNoQuietMusicBehind)
{
    CommonFunc::playMusic("music/battle.mp3", true);
    CommonFunc::stopMusic(true);
    ticks(5);
    // Makes sure the fade had really begun; otherwise the full volume checked below would prove
    // nothing.
    ASSERT_LT(audio->getMusicVolume(), 1.f);
    // The fade depends on this node, so taking it off the stage halfway must still end with the
    // music stopped and the volume restored.
    panel->removeFromParent();
    ticks(30);
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 1.f);
    CommonFunc::playMusic("music/main.mp3", true);
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 1.f);
    EXPECT_TRUE(audio->isMusicPlaying());
}

TEST_F(MusicTest, NewMusicCancelsARunningFade)
{
    CommonFunc::playMusic("music/battle.mp3", true);
    CommonFunc::stopMusic(true);
    ticks(5);
    CommonFunc::playMusic("music/main.mp3", true);
    EXPECT_FALSE(Global::fadeMusicSchedule);
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 1.f);
    // Three seconds is more than the 1.5 s the old fade had left, so a fade that was still alive
    // would have stopped the new track by now.
    ticks(30);
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_EQ(audio->currentMusic(), "music/main.mp3");
}
