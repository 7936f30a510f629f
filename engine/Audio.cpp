// The installed audio backend.
#include "engine/Audio.hpp"

#include "engine/FileUtils.hpp"

namespace engine {
namespace {
// Finds the file behind a sound name and owns the one backend all callers share, creating the null
// backend on first use when none was installed.
std::unique_ptr<Audio> installed;
} // namespace

std::string Audio::soundFile(std::string_view name)
{
    auto& files = FileUtils::getInstance();
    std::string full = files.fullPathForFilename(name);
    if (!full.empty())
        return full;
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/hit" has no extension to swap, so the
    // result is empty.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string ogg(name.substr(0, dot));
    ogg += ".ogg";
    return files.fullPathForFilename(ogg);
}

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
