// localserver: the login and game servers the game plays against on this machine.
#include "PVP/PVPHeadless.hpp"
#include "server/ArenaSimulator.hpp"
#include "server/LocalServer.hpp"
#include "server/RulesFromTables.hpp"
#include "server/ServerOptions.hpp"

#include <csignal>
#include <iostream>
#include <string_view>
#include <pthread.h>

// Runs either as a battle worker, when the first argument is --arena-battle, or as the server. The
// exit code is 2 for a wrong command line, 1 for a failure while setting up or an unreadable
// battle, and 0 for a normal end.
int main(int argc, char** argv) {
    using namespace localserver;
    std::string message;
    // The arena battle of a report, fought headless: the battle on standard input, its outcome out.
    if (argc >= 2 && std::string_view(argv[1]) == "--arena-battle") {
        std::string tables;
        // Two forms are taken: the option alone, which leaves tables empty, and the option
        // followed by --tables and a directory.
        if (argc == 4 && std::string_view(argv[2]) == "--tables") {
            tables = argv[3];
        } else if (argc != 2) {
            std::cerr << "localserver: --arena-battle takes only --tables DIR\n";
            return 2;
        }
        // One battle a line, each answered on a line, until the input ends: the server keeps a few
        // of these running with the tables loaded.
        if (!PVPHeadless::setUp(message, tables)) {
            std::cerr << "localserver: " << message << '\n';
            return 1;
        }
        for (std::string line; std::getline(std::cin, line);) {
            // A blank line gets no answer, so whoever counts answers must not count it.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            const auto battle = engine::parseJson(line);
            if (!battle) {
                std::cerr << "localserver: the battle is no JSON\n";
                return 1;
            }
            // std::endl flushes each outcome; without that it could stay in the buffer while the
            // other side of a pipe waits for it.
            std::cout << engine::toJsonText(PVPHeadless::run(*battle)) << std::endl;
        }
        return 0;
    }
    auto options = parseServerOptions(std::vector<std::string>(argv + 1, argv + argc), message);
    if (!options) {
        std::cerr << "localserver: " << message << "\n" << ServerUsage;
        return 2;
    }
    // Help is answered before any table or setting is read, so it works without them.
    if (options->help) {
        std::cout << ServerUsage;
        return 0;
    }

    // Stop signals are taken by sigwait below, not by whichever thread they land on.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the server is created, because new threads inherit the mask; sigwait also
    // needs the signals blocked beforehand.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the other side has closed then returns an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    auto rules = loadGameRules(options->tablesDir, message);
    if (!rules) {
        std::cerr << "localserver: the data tables do not load: " << message << '\n';
        return 1;
    }
    // Arena reports are checked by this same program, fought again with the tables it read.
    rules->arenaSimulator = ownExecutable(message);
    // Not fatal: the server starts all the same, with the simulator path left empty.
    if (rules->arenaSimulator.empty())
        std::cerr << "localserver: arena reports cannot be checked: " << message << '\n';
    rules->arenaTables = options->tablesDir.string();
    auto version = VersionSettings::load(options->dataDir / "settings.json", message);
    // The ports are dereferenced below without a test, so this step has to succeed first.
    if (!version || !applyPortSettings(*options, options->dataDir / "settings.json", message)) {
        std::cerr << "localserver: " << message << '\n';
        return 1;
    }

    auto platformKey = platformKeySetting(options->dataDir / "settings.json", message);
    if (!platformKey) {
        std::cerr << "localserver: " << message << '\n';
        return 1;
    }

    // Stays null when no fixture is named. Loading one needs the rules, so it happens before they
    // are moved into the server options.
    std::shared_ptr<const AccountFixture> fixture;
    if (!options->fixture.empty()) {
        auto loaded = loadFixture(options->fixture, *rules, message);
        if (!loaded) {
            std::cerr << "localserver: the fixture does not load: " << message << '\n';
            return 1;
        }
        fixture = std::make_shared<const AccountFixture>(std::move(*loaded));
    }

    LocalServerOptions serverOptions;
    serverOptions.dataDir = options->dataDir;
    serverOptions.loginPort = *options->port;
    serverOptions.gamePort = *options->gamePort;
    // The rules become const and shared here; the local ones are moved from and must not be used
    // after this line.
    serverOptions.rules = std::make_shared<const GameRules>(std::move(*rules));
    serverOptions.version = std::move(*version);
    serverOptions.fixture = std::move(fixture);
    serverOptions.platformKey = std::move(*platformKey);
    serverOptions.pictures = installedNoticePictures();
    auto server = LocalServer::create(std::move(serverOptions), message);
    if (!server) {
        std::cerr << "localserver: cannot open the account store: " << message << '\n';
        return 1;
    }
    if (!server->start(message)) {
        std::cerr << "localserver: " << message << '\n';
        return 1;
    }
    // Standard output carries the port number alone, flushed at once, so a program that started
    // the server can read it; the messages for people go to standard error.
    std::cout << server->loginPort() << std::endl;
    std::cerr << "localserver: login server on 127.0.0.1:" << server->loginPort() << ", game server on 127.0.0.1:"
              << server->gamePort() << ", data in " << options->dataDir.string() << '\n';
    // Written only after the start has succeeded, so the file does not name a port before the
    // server runs.
    if (!options->portFile.empty() && !writePortFile(options->portFile, server->loginPort(), message)) {
        std::cerr << "localserver: " << message << '\n';
        return 1;
    }

    int received = 0;
    // The main thread waits here until SIGINT or SIGTERM arrives, then stops the server in an
    // orderly way.
    sigwait(&stopSignals, &received);
    server->stop();
    return 0;
}
