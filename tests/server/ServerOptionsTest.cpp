// The local server's command line and the ports its settings file names.
#include "server/ServerOptions.hpp"
#include "tests/server/ServerFixture.hpp"

#include <fstream>

using localserver::applyPortSettings;
using localserver::parseServerOptions;
using localserver::ServerOptions;

namespace {

// Checks how parseServerOptions reads the arguments, how applyPortSettings fills the ports they
// left open from settings.json, and how platformKeySetting reads or creates a key in that same
// file. The file tests work in temporary folders, where writeSettings replaces the whole file
// before the next call reads it. A failure comes back as an empty result or false, with its reason
// in the message string the caller passes in.
void writeSettings(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

} // namespace

TEST(ServerOptions, TheCommandLineNeedsADataFolderAndKnownOptionsWithValues) {
    std::string message;
    // The port is valid here, so the missing --data is the one reason left to refuse, and the
    // message has to name it.
    EXPECT_FALSE(parseServerOptions({"--port", "0"}, message));
    EXPECT_NE(message.find("--data"), std::string::npos);
    // 65536 is one above the highest port, and 80x starts with digits that a lax number parser
    // would accept as 80. The last two are an option without its value and an unknown option.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--data", "d", "--port", "65536"},
             {"--data", "d", "--port", "-1"},
             {"--data", "d", "--port", "80x"},
             {"--data", "d", "--game-port"},
             {"--data", "d", "--colour", "red"},
         }) {
        SCOPED_TRACE(args.back());
        EXPECT_FALSE(parseServerOptions(args, message));
        EXPECT_FALSE(message.empty());
    }
    auto options = parseServerOptions({"--data", "d", "--port", "0", "--game-port", "9001", "--port-file", "p"}, message);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->port, 0);
    EXPECT_EQ(options->gamePort, 9001);
    EXPECT_EQ(options->portFile, "p");
}

TEST(ServerOptions, PortsNotOnTheCommandLineComeFromTheSettingsOrTheShippedAddress) {
    servertest::TempDir dir;
    const auto file = dir.path() / "settings.json";
    std::string message;

    // No settings file: the port the game's shipped ServerURL names, and a free game port.
    ServerOptions none = *parseServerOptions({"--data", dir.path().string()}, message);
    ASSERT_TRUE(applyPortSettings(none, file, message)) << message;
    EXPECT_EQ(none.port, localserver::DefaultLoginPort);
    EXPECT_EQ(none.gamePort, 0);

    writeSettings(file, R"({"port": 18080, "game_port": 18081, "share": 1})");
    ServerOptions fromFile = *parseServerOptions({"--data", dir.path().string()}, message);
    ASSERT_TRUE(applyPortSettings(fromFile, file, message)) << message;
    EXPECT_EQ(fromFile.port, 18080);
    EXPECT_EQ(fromFile.gamePort, 18081);

    // The command line wins, the settings fill what it left open.
    ServerOptions mixed = *parseServerOptions({"--data", dir.path().string(), "--port", "0"}, message);
    // Port 0 given as an argument is a choice, not an unset port, so the file's 18080 must not
    // replace it.
    ASSERT_TRUE(applyPortSettings(mixed, file, message)) << message;
    EXPECT_EQ(mixed.port, 0);
    EXPECT_EQ(mixed.gamePort, 18081);

    for (const char* bad : {R"({"port": 70000})", R"({"port": "8080"})", R"({"game_port": -5})", "[1]", "{"}) {
        SCOPED_TRACE(bad);
        writeSettings(file, bad);
        ServerOptions options = *parseServerOptions({"--data", dir.path().string()}, message);
        // The earlier text is dropped so that the file name found below can only come from this
        // call.
        message.clear();
        EXPECT_FALSE(applyPortSettings(options, file, message));
        EXPECT_NE(message.find("settings.json"), std::string::npos) << message;
    }
}

TEST(ServerOptions, ThePlatformKeyIsMadeAtTheFirstStartAndKeptWithTheOtherSettings) {
    servertest::TempDir dir;
    const auto file = dir.path() / "settings.json";
    // Two other settings stand in the file first, so the checks further down can show that adding
    // the key leaves them as they were.
    writeSettings(file, R"({"port": 9000, "share": 0})");
    std::string message;
    auto made = localserver::platformKeySetting(file, message);
    ASSERT_TRUE(made) << message;
    EXPECT_EQ(made->size(), 64u);
    EXPECT_NE(*made, "vegdefence-desktop-platform");
    auto again = localserver::platformKeySetting(file, message);
    ASSERT_TRUE(again) << message;
    EXPECT_EQ(*again, *made) << "kept across starts";
    // The file is parsed directly, so a key held only in memory would not pass.
    std::ifstream in(file);
    auto settings = nlohmann::json::parse(in);
    EXPECT_EQ(settings["port"], 9000);
    EXPECT_EQ(settings["share"], 0);
    EXPECT_EQ(settings["platform_key"], *made);
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    // A data folder's first start, before the folder itself exists, makes the file.
    servertest::TempDir fresh;
    auto first = localserver::platformKeySetting(fresh.path() / "data" / "settings.json", message);
    ASSERT_TRUE(first) << message;
    EXPECT_NE(*first, *made);

    // A key of the wrong type, one of only five characters, and a file that holds no object are
    // refused, not replaced by a new key.
    for (const char* bad : {R"({"platform_key": 7})", R"({"platform_key": "short"})", "[1]"}) {
        writeSettings(file, bad);
        EXPECT_FALSE(localserver::platformKeySetting(file, message)) << bad;
        EXPECT_NE(message.find("settings.json"), std::string::npos) << message;
    }
}
