// Sound effects and background music behind one interface; an SDL2_mixer backend and a recording
// null backend, picked at start-up.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Paths are resource names, found through FileUtils. Volumes run from 0 to 1. Main thread only.
class Audio {
public:
    virtual ~Audio() = default;

    // Plays an effect once or looping; the id (above 0) stops it later. 0 when nothing plays (a
    // missing file); stopping 0 does nothing.
    virtual int playEffect(std::string_view path, bool loop = false) = 0;
    // An id whose effect has already ended, or an unknown id, is ignored.
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;

    // Starts background music. Asking for the looping track that is already playing does
    // nothing; a one-shot track always starts again.
    virtual void playMusic(std::string_view path, bool loop) = 0;
    // `release` also drops the loaded track.
    virtual void stopMusic(bool release = false) = 0;
    // Lowers the music to silence over the time and then stops it.
    virtual void fadeOutMusic(float seconds) = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float getMusicVolume() const = 0;
    virtual bool isMusicPlaying() const = 0;

    // The file a sound name plays: the name itself when it is found, else our OGG of the same name
    // ("music/Main_BGM.mp3" plays music/Main_BGM.ogg). Empty when neither is there.
    static std::string soundFile(std::string_view name);

    // The backend the game plays through; a null backend until one is installed.
    static Audio& getInstance();
    static void setInstance(std::unique_ptr<Audio> audio);
};

// Plays nothing and records every call (engine/null/NullAudio.hpp).
[[nodiscard]] std::unique_ptr<Audio> createNullAudio();
// SDL2_mixer on the default device; without a device it falls back to the null backend.
[[nodiscard]] std::unique_ptr<Audio> createSdlAudio();

} // namespace engine
