// The game server's request paths: those this server serves, and the rest of the protocol's paths,
// which answer "HintInvalidOperation" until the screens that use them arrive.
#pragma once

#include "server/ServerContext.hpp"

#include <string_view>

namespace localserver {

// The handler of a served path, or nothing.
[[nodiscard]] GameHandler findGameHandler(std::string_view path);
// The handler of a path whose battle is fought off the store's writer, or nothing.
[[nodiscard]] const CheckedHandler* findCheckedHandler(std::string_view path);
// Paths whose handlers only read the store: they are answered through a reading connection beside
// the writes, never waiting for the writer (one that turns out to write goes the writing way).
[[nodiscard]] bool isReadingPath(std::string_view path);
// True for every path of the game protocol, served or not.
[[nodiscard]] bool isGamePath(std::string_view path);

} // namespace localserver
