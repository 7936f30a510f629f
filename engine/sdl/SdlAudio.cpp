// Sound through SDL2_mixer: effects on mixer channels, one music track.
#include "engine/Audio.hpp"

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/ResourceMisses.hpp"
#include "engine/SharedLibrary.hpp"
#include "engine/null/NullAudio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

constexpr int kChannels = 32;

// The mixer and its decoders' libraries are opened with the sound device, not with the program: a
// run without sound (off screen, a headless page) never maps them.
#define GAME_MIXER_FUNCTIONS(X)                                                                        \
    X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_AllocateChannels)                  \
    X(Mix_LoadWAV_RW) X(Mix_FreeChunk) X(Mix_LoadMUS) X(Mix_FreeMusic) X(Mix_PlayChannelTimed)           \
    X(Mix_Playing) X(Mix_HaltChannel) X(Mix_Pause) X(Mix_Resume) X(Mix_Volume) X(Mix_PlayMusic)          \
    X(Mix_HaltMusic) X(Mix_FadeOutMusic) X(Mix_PlayingMusic) X(Mix_FadingMusic) X(Mix_VolumeMusic)

struct Mixer {
#define GAME_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    GAME_MIXER_FUNCTIONS(GAME_MIXER_POINTER)
#undef GAME_MIXER_POINTER
};

// The library's functions, or nullptr when it cannot be opened (then sound is off). Opened once and
// kept open: chunks and music it made may be freed as late as the program's end.
const Mixer* openMixer()
{
    static const Mixer* const opened = []() -> const Mixer* {
        std::string why;
        void* lib = openSharedLibrary({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}, why);
        if (!lib) {
            logWarning("cannot open the sound mixer library (" + why + "); sound is off");
            return nullptr;
        }
        static Mixer m;
        bool complete = true;
#define GAME_MIXER_LOOKUP(name) complete = lookUpFunction(lib, #name, m.name) && complete;
        GAME_MIXER_FUNCTIONS(GAME_MIXER_LOOKUP)
#undef GAME_MIXER_LOOKUP
        if (!complete) {
            logWarning("the sound mixer library lacks a function the game calls; sound is off");
            return nullptr;
        }
        return &m;
    }();
    return opened;
}

// Set before any SdlAudio exists, so its calls below always have the library.
const Mixer* mix = nullptr;

struct ChunkFree {
    void operator()(Mix_Chunk* c) const { mix->Mix_FreeChunk(c); }
};
struct MusicFree {
    void operator()(Mix_Music* m) const { mix->Mix_FreeMusic(m); }
};

int toMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f); }

class SdlAudio : public Audio {
public:
    SdlAudio() : channelIds_(kChannels, 0) { mix->Mix_AllocateChannels(kChannels); }

    ~SdlAudio() override
    {
        mix->Mix_HaltChannel(-1);
        mix->Mix_HaltMusic();
        chunks_.clear();
        music_.reset();
        mix->Mix_CloseAudio();
        mix->Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int playEffect(std::string_view path, bool loop) override
    {
        Mix_Chunk* chunk = chunkFor(path);
        if (!chunk)
            return 0;
        int channel = mix->Mix_PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
        if (channel < 0 || channel >= kChannels) {
            logWarning("no free sound channel for " + std::string(path));
            return 0;
        }
        int id = nextId_++;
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
                if (mix->Mix_Playing(ch))
                    mix->Mix_HaltChannel(ch);
            }
    }

    void stopAllEffects() override
    {
        mix->Mix_HaltChannel(-1);
        std::fill(channelIds_.begin(), channelIds_.end(), 0);
    }
    void pauseAllEffects() override { mix->Mix_Pause(-1); }
    void resumeAllEffects() override { mix->Mix_Resume(-1); }

    void setEffectsVolume(float volume) override
    {
        effectsVolume_ = std::clamp(volume, 0.f, 1.f);
        mix->Mix_Volume(-1, toMixVolume(effectsVolume_));
    }
    float getEffectsVolume() const override { return effectsVolume_; }

    void playMusic(std::string_view path, bool loop) override
    {
        if (loop && musicLoop_ && musicPath_ == path && mix->Mix_PlayingMusic() && mix->Mix_FadingMusic() != MIX_FADING_OUT)
            return;
        if (!music_ || musicPath_ != path) {
            mix->Mix_HaltMusic();
            music_.reset();
            musicPath_.clear();
            std::string full = Audio::soundFile(path);
            if (full.empty()) {
                reportMissingResource(ResourceKind::Music, path, "music not found: " + std::string(path));
                return;
            }
            music_.reset(mix->Mix_LoadMUS(full.c_str()));
            if (!music_) {
                logWarning("cannot load music " + full + ": " + Mix_GetError());
                return;
            }
            musicPath_ = std::string(path);
        }
        musicLoop_ = loop;
        mix->Mix_VolumeMusic(toMixVolume(musicVolume_));
        if (mix->Mix_PlayMusic(music_.get(), loop ? -1 : 1) != 0)
            logWarning("cannot play music " + musicPath_ + ": " + Mix_GetError());
    }

    void stopMusic(bool release) override
    {
        mix->Mix_HaltMusic();
        musicLoop_ = false;
        if (release) {
            music_.reset();
            musicPath_.clear();
        }
    }

    void fadeOutMusic(float seconds) override
    {
        if (mix->Mix_PlayingMusic())
            mix->Mix_FadeOutMusic(std::max(0, static_cast<int>(seconds * 1000.f)));
    }

    void setMusicVolume(float volume) override
    {
        musicVolume_ = std::clamp(volume, 0.f, 1.f);
        mix->Mix_VolumeMusic(toMixVolume(musicVolume_));
    }
    float getMusicVolume() const override { return musicVolume_; }
    bool isMusicPlaying() const override { return mix->Mix_PlayingMusic() != 0; }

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
        Mix_Chunk* chunk = mix->Mix_LoadWAV_RW(SDL_RWFromFile(full.c_str(), "rb"), 1);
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
    mix = openMixer();
    if (!mix)
        return createNullAudio();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning(std::string("no audio device (") + SDL_GetError() + "); sound is off");
        return createNullAudio();
    }
    mix->Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (mix->Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        logWarning(std::string("cannot open the audio device (") + Mix_GetError() + "); sound is off");
        mix->Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return createNullAudio();
    }
    return std::make_unique<SdlAudio>();
}

} // namespace engine
