// The game server's request paths: those this server serves, and the rest of the protocol's paths,
// which answer "HintInvalidOperation" until the screens that use them arrive.
#pragma once

#include "server/ServerContext.hpp"

#include <string_view>

namespace localserver {

// The handler of a served path, or nothing.
[[nodiscard]] GameHandler findGameHandler(std::string_view path);
// True for every path of the game protocol, served or not.
[[nodiscard]] bool isGamePath(std::string_view path);

} // namespace localserver
