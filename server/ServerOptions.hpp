// The command line of `localserver`: --data DIR [--port N] [--game-port N] [--port-file FILE] [--tables DIR].
// Ports not given on the command line come from the data folder's settings.json ("port",
// "game_port"); without either the login server takes the port the game's shipped ServerURL names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace localserver {

struct ServerOptions {
    std::optional<int> port;      // the login server; 0 picks a free port, printed on standard output
    std::optional<int> gamePort;  // the game server; 0 picks a free port, named in the login answer
    std::filesystem::path dataDir;
    std::filesystem::path portFile;  // when given, the login port is written here once listening
    std::filesystem::path tablesDir; // empty: the installed data tables
};

// Nothing, with a message for the user, when the arguments are wrong.
[[nodiscard]] std::optional<ServerOptions> parseServerOptions(const std::vector<std::string>& args,
                                                              std::string& message);

// The login port the game's shipped ServerURL names.
inline constexpr int DefaultLoginPort = 8080;

// Fills the ports the command line left open from `settingsFile` ("port", "game_port"), else the
// login server's default and a free game port. False, with a message, when the file names a port
// that is not one; a missing file is no error.
[[nodiscard]] bool applyPortSettings(ServerOptions& options, const std::filesystem::path& settingsFile,
                                     std::string& message);

// Writes the port through a temporary file and a rename, so a reader never sees half a number.
[[nodiscard]] bool writePortFile(const std::filesystem::path& file, int port, std::string& message);

} // namespace localserver
