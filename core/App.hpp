// Runs the game: picks the backend, shows the first scene and drives the frame loop.
#pragma once
#include "core/CommandLine.hpp"

namespace core {

// Returns the process exit code.
int runApp(const CommandLine& commandLine);

} // namespace core
