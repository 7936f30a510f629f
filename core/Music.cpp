// Background music: play once per track, stop, and the 2 s fade at the end of a battle.
#include "core/CommonFunc.hpp"

#include "engine/Audio.hpp"

namespace {

constexpr float kFadeTick = 0.1f;
constexpr float kFadeStep = 0.05f;

bool musicSwitchOn() { return !CommonFunc::musicSwitch || CommonFunc::musicSwitch() != 0; }

} // namespace

namespace CommonFunc {

void playMusic(const std::string& file, bool loop)
{
    if (file == mMusic && mIsMusicLoop == loop && loop)
        return;
    Global::resetFadeMusic();
    engine::Audio::getInstance().playMusic(file, loop);
    mMusic = file;
    mIsMusicLoop = loop;
}

void stopMusic(bool fade)
{
    if (fade && musicSwitchOn()) {
        Global::fadeOutMusic();
        return;
    }
    if (mMusic.empty() && !mIsMusicLoop)
        return;
    Global::resetFadeMusic();
    engine::Audio::getInstance().stopMusic(true);
    mMusic.clear();
    mIsMusicLoop.reset();
}

}  // namespace CommonFunc

namespace Global {

void fadeOutMusic()
{
    if (CommonFunc::mMusic.empty() && !CommonFunc::mIsMusicLoop)
        return;
    auto panel = CommonFunc::fadePanel ? CommonFunc::fadePanel() : nullptr;
    if (!panel) {
        CommonFunc::stopMusic(false);
        return;
    }
    resetFadeMusic();
    auto volume = std::make_shared<float>(1.f);
    auto finished = std::make_shared<bool>(false);
    fadeMusicSchedule = CommonFunc::createSchedule(
        panel,
        [volume, finished](float) {
            *volume -= kFadeStep;
            // Twenty steps of 0.05 from 1 land a hair above 0 in floating point.
            if (*volume <= 1e-4f) {
                *finished = true;
                CommonFunc::stopMusic(false);
                return;
            }
            engine::Audio::getInstance().setMusicVolume(*volume);
        },
        kFadeTick);
    // The panel may leave the stage mid-fade (the player quits the battle): then the fade ends as
    // it would have, with the music stopped and its volume back for the next track.
    std::weak_ptr<ScheduleHandle> weak = fadeMusicSchedule;
    if (auto carrier = fadeMusicSchedule->getNode()) {
        carrier->setOnExitCallback([weak, finished] {
            auto handle = weak.lock();
            if (!handle)
                return;
            handle->remove(true);
            if (!*finished && fadeMusicSchedule == handle)
                CommonFunc::stopMusic(false);
        });
    }
}

void resetFadeMusic()
{
    if (!fadeMusicSchedule)
        return;
    auto handle = std::move(fadeMusicSchedule);
    fadeMusicSchedule.reset();
    handle->remove();
    if (musicSwitchOn())
        engine::Audio::getInstance().setMusicVolume(1.f);
}

}  // namespace Global
