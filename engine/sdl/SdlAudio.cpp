// Sound through SDL2_mixer: effects on mixer channels, one music track.
#include "engine/Audio.hpp"

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/ResourceMisses.hpp"
#include "engine/null/NullAudio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// Plays short effects on mixer channels and a single music track behind the Audio interface.
// createSdlAudio starts SDL audio and opens the device before it builds SdlAudio, and returns the
// null audio when either step fails; the destructor undoes those steps. Effects are loaded once
// into a cache and played on a free channel, whose slot then records the id handed to the caller,
// so that stopEffect can find the channel again. The music file stays loaded between calls, so
// replaying the same path skips the load.
constexpr int kChannels = 32;

struct ChunkFree {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
struct MusicFree {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};

// Adding 0.5 before the cast rounds to the nearest step: 0.7 * 128 = 89.6, which becomes 90 rather
// than 89. Out-of-range volumes are clamped first.
int toMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f); }

class SdlAudio : public Audio {
public:
    SdlAudio() : channelIds_(kChannels, 0) { Mix_AllocateChannels(kChannels); }

    ~SdlAudio() override
    {
        // Playback stops before the sounds are freed, and both caches are emptied here because the
        // members' own destructors would run only after Mix_CloseAudio.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        chunks_.clear();
        music_.reset();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int playEffect(std::string_view path, bool loop) override
    {
        Mix_Chunk* chunk = chunkFor(path);
        if (!chunk)
            return 0;
        int channel = Mix_PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
        if (channel < 0 || channel >= kChannels) {
            logWarning("no free sound channel for " + std::string(path));
            return 0;
        }
        int id = nextId_++;
        // Overwriting the slot retires the id of the effect that last used this channel, so a late
        // stopEffect with the old id finds no match. Ids start at 1, which leaves 0 for both "not
        // played" and "empty slot".
        channelIds_[static_cast<size_t>(channel)] = id;
        return id;
    }

    void stopEffect(int id) override
    {
        if (id <= 0)
            return;
        for (int ch = 0; ch < kChannels; ++ch)
            if (channelIds_[static_cast<size_t>(ch)] == id) {
                channelIds_[static_cast<size_t>(ch)] = 0;
                // A finished effect leaves its id in the slot, so the channel may already be
                // silent here.
                if (Mix_Playing(ch))
                    Mix_HaltChannel(ch);
            }
    }

    void stopAllEffects() override
    {
        Mix_HaltChannel(-1);
        std::fill(channelIds_.begin(), channelIds_.end(), 0);
    }
    void pauseAllEffects() override { Mix_Pause(-1); }
    void resumeAllEffects() override { Mix_Resume(-1); }

    void setEffectsVolume(float volume) override
    {
        effectsVolume_ = std::clamp(volume, 0.f, 1.f);
        Mix_Volume(-1, toMixVolume(effectsVolume_));
    }
    float getEffectsVolume() const override { return effectsVolume_; }

    void playMusic(std::string_view path, bool loop) override
    {
        // A looping track that is already playing goes on without a restart. A track fading out
        // still counts as playing, so it is tested for and started again; otherwise it would fall
        // silent when the fade ends.
        if (loop && musicLoop_ && musicPath_ == path && Mix_PlayingMusic() && Mix_FadingMusic() != MIX_FADING_OUT)
            return;
        if (!music_ || musicPath_ != path) {
            // Mix_FreeMusic waits for a running fade-out to finish; halting first avoids that
            // stall. The path is cleared too, so after a failed load the next call tries the file
            // again.
            Mix_HaltMusic();
            music_.reset();
            musicPath_.clear();
            std::string full = Audio::soundFile(path);
            if (full.empty()) {
                reportMissingResource(ResourceKind::Music, path, "music not found: " + std::string(path));
                return;
            }
            music_.reset(Mix_LoadMUS(full.c_str()));
            if (!music_) {
                logWarning("cannot load music " + full + ": " + Mix_GetError());
                return;
            }
            musicPath_ = std::string(path);
        }
        musicLoop_ = loop;
        Mix_VolumeMusic(toMixVolume(musicVolume_));
        // Here the number is how often to play, so 1 means once; for effects it is the extra
        // repeats, so 0 means once.
        if (Mix_PlayMusic(music_.get(), loop ? -1 : 1) != 0)
            logWarning("cannot play music " + musicPath_ + ": " + Mix_GetError());
    }

    void stopMusic(bool release) override
    {
        Mix_HaltMusic();
        musicLoop_ = false;
        if (release) {
            music_.reset();
            musicPath_.clear();
        }
    }

    void fadeOutMusic(float seconds) override
    {
        if (Mix_PlayingMusic())
            Mix_FadeOutMusic(std::max(0, static_cast<int>(seconds * 1000.f)));
    }

    void setMusicVolume(float volume) override
    {
        musicVolume_ = std::clamp(volume, 0.f, 1.f);
        Mix_VolumeMusic(toMixVolume(musicVolume_));
    }
    float getMusicVolume() const override { return musicVolume_; }
    // Stays true while the music is paused or fading out.
    bool isMusicPlaying() const override { return Mix_PlayingMusic() != 0; }

private:
    Mix_Chunk* chunkFor(std::string_view path)
    {
        std::string key(path);
        if (auto it = chunks_.find(key); it != chunks_.end())
            return it->second.get();
        std::string full = Audio::soundFile(path);
        if (full.empty()) {
            reportMissingResource(ResourceKind::Sound, key, "sound not found: " + key);
            return nullptr;
        }
        // The 1 makes the mixer close the file after reading, whether or not the load succeeds.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(full.c_str(), "rb"), 1);
        if (!chunk) {
            logWarning("cannot load sound " + full + ": " + Mix_GetError());
            return nullptr;
        }
        return chunks_.emplace(key, std::unique_ptr<Mix_Chunk, ChunkFree>(chunk)).first->second.get();
    }

    std::vector<int> channelIds_;   // the effect id each channel last played
    std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> chunks_;
    std::unique_ptr<Mix_Music, MusicFree> music_;
    std::string musicPath_;
    bool musicLoop_ = false;
    int nextId_ = 1;
    float effectsVolume_ = 1.f;
    float musicVolume_ = 1.f;
};

} // namespace

std::unique_ptr<Audio> createSdlAudio()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning(std::string("no audio device (") + SDL_GetError() + "); sound is off");
        return createNullAudio();
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        logWarning(std::string("cannot open the audio device (") + Mix_GetError() + "); sound is off");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return createNullAudio();
    }
    return std::make_unique<SdlAudio>();
}

} // namespace engine
