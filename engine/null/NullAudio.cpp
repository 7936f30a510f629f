// Recording audio for headless runs and tests.
#include "engine/null/NullAudio.hpp"

#include <algorithm>

namespace engine {
namespace {
// Stands in for a sound device by keeping only state and a call log. Each public action updates
// the looping effects, the music or the volumes, and passes through record, so a test can check
// both the resulting state and the calls that led to it.
float clampVolume(float v) { return std::clamp(v, 0.f, 1.f); }
} // namespace

// At 32768 entries the oldest 16384 are erased before the new one is added, so an index or
// reference into calls() may not outlast the next call.
void NullAudio::record(std::string_view what, std::string_view path, bool flag, int id, float value)
{
    // The older half goes at once: the list's room is used again instead of growing for ever.
    if (calls_.size() >= 2 * kKeptCalls)
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(calls_.size() - kKeptCalls));
    AudioCall call;
    call.what = std::string(what);
    call.path = std::string(path);
    call.flag = flag;
    call.id = id;
    call.value = value;
    calls_.push_back(std::move(call));
}

int NullAudio::playEffect(std::string_view path, bool loop)
{
    // Ids count up from 1; calls that concern no single effect are recorded with 0.
    int id = nextId_++;
    if (loop)
        looping_.insert(id);
    record("playEffect", path, loop, id, 0.f);
    return id;
}

void NullAudio::stopEffect(int id)
{
    // An unknown or already ended id changes nothing but is still recorded.
    looping_.erase(id);
    record("stopEffect", {}, false, id, 0.f);
}

void NullAudio::stopAllEffects()
{
    looping_.clear();
    record("stopAllEffects", {}, false, 0, 0.f);
}

void NullAudio::pauseAllEffects()
{
    // Looping effects stay in their set while paused.
    paused_ = true;
    record("pauseAllEffects", {}, false, 0, 0.f);
}

void NullAudio::resumeAllEffects()
{
    paused_ = false;
    record("resumeAllEffects", {}, false, 0, 0.f);
}

void NullAudio::setEffectsVolume(float volume)
{
    effectsVolume_ = clampVolume(volume);
    // The log holds the limited value: a request for 1.5 is recorded as 1.
    record("setEffectsVolume", {}, false, 0, effectsVolume_);
}

void NullAudio::playMusic(std::string_view path, bool loop)
{
    // Recorded before the early return, so a request that changes nothing still shows in the log.
    record("playMusic", path, loop, 0, 0.f);
    // The same track already looping plays on and does not count as a start; a request without
    // loop always restarts.
    if (loop && musicLoop_ && music_ == path)
        return;
    music_ = std::string(path);
    musicLoop_ = loop;
    ++musicStarts_;
}

void NullAudio::stopMusic(bool release)
{
    record("stopMusic", {}, release, 0, 0.f);
    music_.clear();
    musicLoop_ = false;
}

void NullAudio::fadeOutMusic(float seconds)
{
    // The fade time is only logged, and isMusicPlaying() is false straight after.
    record("fadeOutMusic", {}, false, 0, seconds);
    music_.clear();
    musicLoop_ = false;
}

void NullAudio::setMusicVolume(float volume)
{
    musicVolume_ = clampVolume(volume);
    record("setMusicVolume", {}, false, 0, musicVolume_);
}

std::unique_ptr<Audio> createNullAudio()
{
    return std::make_unique<NullAudio>();
}

} // namespace engine
