// Command line of the local server.
#include "server/ServerOptions.hpp"

#include "server/Digest.hpp"
#include "server/ServerContext.hpp"

#include <charconv>
#include <fstream>

#include <nlohmann/json.hpp>

namespace localserver {

namespace {

// The settings file as an object: empty when it does not exist yet, nothing when it is broken.
std::optional<nlohmann::json> readSettings(const std::filesystem::path& settingsFile, std::string& message) {
    std::error_code ec;
    if (!std::filesystem::exists(settingsFile, ec)) return nlohmann::json::object();
    std::ifstream in(settingsFile);
    // An empty file is broken rather than missing: it parses to a discarded value, while "{}" is
    // accepted.
    auto settings = nlohmann::json::parse(in, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        message = settingsFile.string() + " is not a JSON object";
        return std::nullopt;
    }
    return settings;
}

// The whole text must be a number: "80x" stops at the "x" and fails, and "70000" converts but
// fails the range test. In that last case port has already been written, so callers must look at
// the result before using it.
bool parsePort(const std::string& text, int& port) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    return ec == std::errc() && end == text.data() + text.size() && port >= 0 && port <= 65535;
}

} // namespace

// Reads the arguments as name and value pairs, where a repeated option replaces its earlier value.
// Ports that were not given stay empty, which is how applyPortSettings knows to fill them.
std::optional<ServerOptions> parseServerOptions(const std::vector<std::string>& args, std::string& message) {
    ServerOptions options;
    bool hasData = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Help takes no value and returns at once, so it works without --data. Errors in earlier
        // arguments are still reported first.
        if (name == "--help" || name == "-h") {
            options.help = true;
            return options;
        }
        if (i + 1 >= args.size()) {
            message = "missing value after " + name;
            return std::nullopt;
        }
        // Steps over the value so that the loop does not read it as the next option name.
        const std::string& value = args[++i];
        if (name == "--port" || name == "--game-port") {
            int port = 0;
            if (!parsePort(value, port)) {
                message = "not a port: " + value;
                return std::nullopt;
            }
            (name == "--port" ? options.port : options.gamePort) = port;
        } else if (name == "--data") {
            options.dataDir = value;
            // An empty value counts as no folder, so --data "" ends in the "required" message.
            hasData = !value.empty();
        } else if (name == "--port-file") {
            options.portFile = value;
        } else if (name == "--tables") {
            options.tablesDir = value;
        } else if (name == "--fixture") {
            options.fixture = value;
        } else {
            message = "unknown option " + name;
            return std::nullopt;
        }
    }
    if (!hasData) {
        message = "--data DIR is required";
        return std::nullopt;
    }
    return options;
}

bool applyPortSettings(ServerOptions& options, const std::filesystem::path& settingsFile, std::string& message) {
    auto read = readSettings(settingsFile, message);
    if (!read) return false;
    nlohmann::json& settings = *read;
    auto take = [&](const char* key, std::optional<int>& port, int fallback) {
        // A port from the command line wins, even 0, and the file's entry is then not checked:
        // --port 0 with "port": 9000 in the file stays 0.
        if (port) return true;
        if (!settings.contains(key)) {
            port = fallback;
            return true;
        }
        // Only a JSON whole number passes; the string "8080" is refused.
        auto value = jsonWhole(settings[key], 0, 65535);
        if (!value) {
            message = settingsFile.string() + ": \"" + key + "\" is not a port";
            return false;
        }
        port = static_cast<int>(*value);
        return true;
    };
    // The login port is settled first, and a bad one ends the call with game_port still open, so
    // the message names the first wrong key.
    return take("port", options.port, DefaultLoginPort) && take("game_port", options.gamePort, 0);
}

std::optional<std::string> platformKeySetting(const std::filesystem::path& settingsFile, std::string& message) {
    auto read = readSettings(settingsFile, message);
    if (!read) return std::nullopt;
    nlohmann::json& settings = *read;
    std::error_code ec;
    if (auto it = settings.find("platform_key"); it != settings.end()) {
        // A key that is present but unusable is an error and is not replaced by a new one. A
        // usable key is returned without touching the file.
        if (!it->is_string() || it->get<std::string>().size() < 16) {
            message = settingsFile.string() + ": \"platform_key\" is not a key of 16 characters or more";
            return std::nullopt;
        }
        return it->get<std::string>();
    }
    std::string key = randomHex(32);
    // Added to the object that was read, so the other settings are written back with it.
    settings["platform_key"] = key;
    // The first start may come before the folder exists.
    if (settingsFile.has_parent_path()) std::filesystem::create_directories(settingsFile.parent_path(), ec);
    // The temporary file sits beside the target, so the rename stays within one folder and the old
    // settings remain in place until the new text is complete.
    std::filesystem::path temporary = settingsFile;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << settings.dump(2) << '\n';
        // Flushing before the test brings out write errors that buffering would hide; a file that
        // could not be opened fails here too.
        if (!out.flush()) {
            message = "cannot write " + temporary.string();
            return std::nullopt;
        }
    }
    // Only its owner may read the key.
    std::filesystem::permissions(temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 ec);
    std::filesystem::rename(temporary, settingsFile, ec);
    // The key is returned only once it is stored. Otherwise this run would use a key that the next
    // start could not find, and that start would make a different one.
    if (ec) {
        message = "cannot write " + settingsFile.string() + ": " + ec.message();
        return std::nullopt;
    }
    return key;
}

bool writePortFile(const std::filesystem::path& file, int port, std::string& message) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        // The inner block closes the stream, which writes out its buffer, before the file is
        // renamed.
        std::ofstream out(temporary, std::ios::trunc);
        out << port << '\n';
        if (!out) {
            message = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code ec;
    // Replaces a port file left by an earlier run.
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        message = "cannot write " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace localserver
