// Runs the game: picks the backend, shows the first scene and drives the frame loop.
#pragma once
#include "core/CommandLine.hpp"
#include "engine/Scene.hpp"

namespace core {

// Start-up as the command line asks (the writable folder, the server, the page) and the page's
// first scene; null when start-up failed.
[[nodiscard]] engine::ScenePtr firstScene(const CommandLine& commandLine);

// What the host's native calls do in this game: appSelfkill ends the frame loop as closing the
// window does, so the game always leaves the same clean way. runApp installs them.
void installHostHooks();

// Whether the run draws its frames: a headless run that takes no screenshot shows nothing.
[[nodiscard]] bool drawsFrames(const CommandLine& commandLine);

// Returns the process exit code.
int runApp(const CommandLine& commandLine);

} // namespace core
