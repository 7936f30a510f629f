// The installed audio backend.
#include "engine/Audio.hpp"

namespace engine {
namespace {
std::unique_ptr<Audio> installed;
} // namespace

Audio& Audio::getInstance()
{
    if (!installed)
        installed = createNullAudio();
    return *installed;
}

void Audio::setInstance(std::unique_ptr<Audio> audio)
{
    installed = std::move(audio);
}

} // namespace engine
