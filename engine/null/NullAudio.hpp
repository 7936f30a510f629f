// The headless audio backend: plays nothing, keeps the state callers can ask for and records calls.
#pragma once
#include "engine/Audio.hpp"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace engine {

struct AudioCall {
    std::string what;   // the function's name: "playEffect", "stopMusic", ...
    std::string path;   // for the play calls
    bool flag = false;  // loop for the play calls, release for stopMusic
    int id = 0;         // the effect id given out or asked for
    float value = 0.f;  // volume or fade time
    bool operator==(const AudioCall&) const = default;
};

// Every file counts as playable, so headless runs need no sound files. A one-shot effect ends at
// once; a looping one plays until stopped. A fade stops the music at once.
class NullAudio : public Audio {
public:
    int playEffect(std::string_view path, bool loop = false) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    void playMusic(std::string_view path, bool loop) override;
    void stopMusic(bool release = false) override;
    void fadeOutMusic(float seconds) override;
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return musicVolume_; }
    bool isMusicPlaying() const override { return !music_.empty(); }

    // The calls made, oldest first. A process that plays on and on (a headless battle after
    // another) keeps the latest kKeptCalls of them or more, at most twice as many.
    static constexpr size_t kKeptCalls = 16384;
    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // The music playing now ("" for none) and whether it loops.
    const std::string& currentMusic() const { return music_; }
    bool musicLoops() const { return musicLoop_; }
    // How many times music was (re)started.
    int musicStarts() const { return musicStarts_; }
    const std::set<int>& loopingEffects() const { return looping_; }
    bool effectsPaused() const { return paused_; }

private:
    void record(std::string_view what, std::string_view path, bool flag, int id, float value);

    std::vector<AudioCall> calls_;
    std::set<int> looping_;
    int nextId_ = 1;
    bool paused_ = false;
    float effectsVolume_ = 1.f;
    float musicVolume_ = 1.f;
    std::string music_;
    bool musicLoop_ = false;
    int musicStarts_ = 0;
};

} // namespace engine
