// The command line of `localserver`: --port N --data DIR [--port-file FILE] [--game-port N] [--tables DIR].
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace localserver {

struct ServerOptions {
    int port = 0;        // the login server; 0 picks a free port, printed on standard output
    int gamePort = 0;    // the game server; 0 picks a free port, named in the login answer
    std::filesystem::path dataDir;
    std::filesystem::path portFile;  // when given, the login port is written here once listening
    std::filesystem::path tablesDir; // empty: the installed data tables
};

// Nothing, with a message for the user, when the arguments are wrong.
[[nodiscard]] std::optional<ServerOptions> parseServerOptions(const std::vector<std::string>& args,
                                                              std::string& message);

// Writes the port through a temporary file and a rename, so a reader never sees half a number.
[[nodiscard]] bool writePortFile(const std::filesystem::path& file, int port, std::string& message);

} // namespace localserver
