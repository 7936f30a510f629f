// Runs the game: picks the backend, shows the first scene and drives the frame loop.
#pragma once
#include "core/CommandLine.hpp"
#include "engine/Scene.hpp"

namespace core {

// Start-up as the command line asks (the writable folder, the server, the page) and the page's
// first scene; null when start-up failed.
[[nodiscard]] engine::ScenePtr firstScene(const CommandLine& commandLine);

// Returns the process exit code.
int runApp(const CommandLine& commandLine);

} // namespace core
