// Sound: the recording backend's rules, and the SDL2_mixer backend on SDL's dummy device.
#include "engine/Audio.hpp"

#include "engine/FileUtils.hpp"
#include "engine/null/NullAudio.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using engine::NullAudio;

// The two identical looping requests must count as one start, because the second finds the same
// file already looping.
TEST(Audio, TheLoopingTrackAlreadyPlayingIsNotRestarted)
{
    NullAudio audio;
    audio.playMusic("music/Main.mp3", true);
    audio.playMusic("music/Main.mp3", true);
    EXPECT_EQ(audio.musicStarts(), 1);
    EXPECT_TRUE(audio.isMusicPlaying());

    // Another file, another loop flag, or a one-shot track: started again each time.
    audio.playMusic("music/Battle.mp3", true);
    audio.playMusic("music/Battle.mp3", false);
    audio.playMusic("music/Battle.mp3", false);
    // One start for Main, then three for Battle: a new file, a changed loop flag and a repeated
    // one-shot. The repeated Main request adds nothing.
    EXPECT_EQ(audio.musicStarts(), 4);
    EXPECT_EQ(audio.currentMusic(), "music/Battle.mp3");
    EXPECT_FALSE(audio.musicLoops());
}

TEST(Audio, StoppedOrFadedMusicStartsAgainWhenAskedFor)
{
    NullAudio audio;
    audio.playMusic("music/Main.mp3", true);
    // No time passes in this test, so the recorder has to treat a two-second fade as stopped at
    // once. Otherwise the next request for the same looping track would be skipped as already
    // playing.
    audio.fadeOutMusic(2.f);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("music/Main.mp3", true);
    audio.stopMusic(true);
    audio.playMusic("music/Main.mp3", true);
    EXPECT_EQ(audio.musicStarts(), 3);
}

TEST(Audio, EffectsGetDistinctIdsAndStopByThem)
{
    NullAudio audio;
    int loop1 = audio.playEffect("music/Rail.mp3", true);
    int loop2 = audio.playEffect("music/Fire.mp3", true);
    // With the loop flag left out the effect plays once. It still gets an id of its own, but never
    // joins loopingEffects.
    int once = audio.playEffect("music/Common_S_Button.mp3");
    EXPECT_GT(loop1, 0);
    EXPECT_NE(loop1, loop2);
    EXPECT_NE(loop2, once);
    EXPECT_EQ(audio.loopingEffects(), (std::set<int>{loop1, loop2}));

    audio.stopEffect(loop1);
    // Neither 0 nor 9999 belongs to a looping effect, so both calls must leave loop2 alone. A
    // caller may well pass 0, since playEffect answers 0 when a sound cannot be loaded.
    audio.stopEffect(0);
    audio.stopEffect(9999);
    EXPECT_EQ(audio.loopingEffects(), (std::set<int>{loop2}));
    audio.stopAllEffects();
    EXPECT_TRUE(audio.loopingEffects().empty());
}

TEST(Audio, PauseResumeAndVolumesAreRecorded)
{
    NullAudio audio;
    audio.pauseAllEffects();
    EXPECT_TRUE(audio.effectsPaused());
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.effectsPaused());
    audio.setMusicVolume(0.95f);
    // Volumes are held to the range 0 to 1: 1.5 reads back as 1 and -0.05 as 0.
    audio.setEffectsVolume(1.5f);
    audio.setMusicVolume(-0.05f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.f);
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0.f);

    std::vector<std::string> names;
    for (const auto& c : audio.calls())
        names.push_back(c.what);
    // An out-of-range volume is still logged as a call, while the getters and effectsPaused leave
    // no entry.
    EXPECT_EQ(names, (std::vector<std::string>{"pauseAllEffects", "resumeAllEffects", "setMusicVolume",
                                               "setEffectsVolume", "setMusicVolume"}));
}

TEST(Audio, ARunThatPlaysOnAndOnKeepsItsLatestCallsInOrder)
{
    NullAudio audio;
    // Enough calls to overrun the log several times. If kKeptCalls were 10, made would be 53, and
    // the log might never hold more than 20 entries nor end with fewer than 10.
    const size_t made = 5 * NullAudio::kKeptCalls + 3;
    size_t most = 0;
    for (size_t i = 1; i <= made; ++i) {
        audio.playEffect("sound/" + std::to_string(i) + ".mp3");
        // Measured after each call, so a log that outgrew its bound midway is caught even if it is
        // short again at the end.
        most = std::max(most, audio.calls().size());
    }
    const auto& calls = audio.calls();
    EXPECT_LE(most, 2 * NullAudio::kKeptCalls);
    ASSERT_GE(calls.size(), NullAudio::kKeptCalls);
    // The ones kept are the latest, one after another, up to the last call made.
    for (size_t i = 0; i < calls.size(); ++i) {
        // Ids count up from 1, one per effect, so the last entry must carry id made. With 53 calls
        // and 13 entries kept, the first is 53 - 13 + 1 = 41 and the last is 53.
        const size_t id = made - calls.size() + 1 + i;
        ASSERT_EQ(calls[i].path, "sound/" + std::to_string(id) + ".mp3") << i;
        ASSERT_EQ(calls[i].id, static_cast<int>(id)) << i;
    }
    audio.clearCalls();
    audio.stopAllEffects();
    ASSERT_EQ(audio.calls().size(), 1u);
    EXPECT_EQ(audio.calls().front().what, "stopAllEffects");
}

// A short mono 16-bit WAV of silence.
void writeWav(const std::string& path)
{
    // A quarter of a second: 22050 / 4 gives 5512 samples in integer division, and 11024 bytes at
    // two bytes each.
    const uint32_t rate = 22050, samples = rate / 4, bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: PCM, one channel, sample rate, bytes per second, bytes
    // per frame, then bits per sample. These have to agree with the byte count above.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    std::string silence(bytes, '\0');
    out.write(silence.data(), silence.size());
}

// Gives each test a resource root holding one playable file, and puts the process-wide driver
// variable and FileUtils back afterwards so that no test's choice of device reaches the next.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* d = std::getenv("SDL_AUDIODRIVER");
        // Kept apart from the text because an unset variable and an empty one are restored
        // differently. The text is copied, since a later setenv may invalidate the pointer from
        // getenv.
        had_ = d != nullptr;
        saved_ = d ? d : "";
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setResourceRoot(folder.path());
        writeWav(folder / "beep.wav");
    }
    void TearDown() override
    {
        if (had_)
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        engine::FileUtils::getInstance().reset();
    }

    ScratchFolder folder;

private:
    bool had_ = false;
    std::string saved_;
};

TEST_F(SdlAudioTest, PlaysThroughTheMixerOnADeviceWithoutSpeakers)
{
    // Must come before createSdlAudio, as SDL reads the variable when it opens its audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = engine::createSdlAudio();
    // createSdlAudio hands back a NullAudio when no device opens. Without this check the rest
    // could pass against the recorder and say nothing about the mixer.
    ASSERT_EQ(dynamic_cast<NullAudio*>(audio.get()), nullptr) << "the dummy device should open";

    int id = audio->playEffect("beep.wav", true);
    EXPECT_GT(id, 0);
    EXPECT_EQ(audio->playEffect("missing.wav"), 0);
    audio->stopEffect(id);

    audio->playMusic("beep.wav", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->playMusic("beep.wav", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->setMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.5f);
    audio->stopMusic(true);
    EXPECT_FALSE(audio->isMusicPlaying());
}

TEST_F(SdlAudioTest, WithoutAnAudioDeviceItFallsBackToRecording)
{
    // SDL knows no driver by this name, so opening the device fails whatever hardware the machine
    // has.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto audio = engine::createSdlAudio();
    auto* recording = dynamic_cast<NullAudio*>(audio.get());
    ASSERT_NE(recording, nullptr);
    // The fallback is a working recorder, not a null pointer: it notes the track although SetUp
    // wrote no such file.
    recording->playMusic("music/Main.mp3", true);
    EXPECT_EQ(recording->currentMusic(), "music/Main.mp3");
}

} // namespace
