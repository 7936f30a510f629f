// The command line of `localserver` (ServerUsage below).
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
    bool help = false;               // --help: print the options and stop
    std::filesystem::path fixture;   // empty: none; else every new account starts with its progress
};

// What `localserver --help` prints, and what follows a wrong command line.
inline constexpr const char* ServerUsage =
    "usage: localserver --data DIR [--port N] [--game-port N] [--port-file FILE] [--tables DIR] [--fixture FILE]\n"
    "  --data DIR        the account store and settings.json (required)\n"
    "  --port N          the login server's port on 127.0.0.1; 0 picks a free one, printed on standard output\n"
    "  --game-port N     the game server's port; 0 picks a free one, named in the login answer\n"
    "  --port-file FILE  write the login port here once listening\n"
    "  --tables DIR      read the data tables from DIR instead of the installed ones\n"
    "  --fixture FILE    start every new account with the progress of a fixture file (screenshot pages, tests)\n"
    "  --help            print these options\n";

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

// The key the desktop platform signs its payment notices with: "platform_key" of `settingsFile`,
// made at the first start (and written there, the file's other settings kept) when it has none.
// Nothing, with a message, when the file cannot be read or written or its key is not text.
[[nodiscard]] std::optional<std::string> platformKeySetting(const std::filesystem::path& settingsFile,
                                                            std::string& message);

// Writes the port through a temporary file and a rename, so a reader never sees half a number.
[[nodiscard]] bool writePortFile(const std::filesystem::path& file, int port, std::string& message);

} // namespace localserver
