// Starting and ending the localserver program for the process tests.
#include "tests/server/ServerProcess.hpp"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "TestPaths.hpp"

// Runs the server program as a child process with its standard output on a pipe, from which start
// reads the port. A pid_ above 0 means a child not yet reaped: kill and stop act only then, both
// end in wait, and the destructor kills what is left.
extern char** environ;

namespace servertest {

ServerProcess::~ServerProcess() {
    if (pid_ > 0) kill();
}

bool ServerProcess::start(const std::vector<std::string>& options) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string program = GAME_LOCALSERVER_PATH;
    std::string data = dataDir_.string();
    std::vector<std::string> extra = options;
    std::vector<char*> argv = {program.data(), const_cast<char*>("--port"), const_cast<char*>("0"),
                               const_cast<char*>("--data"), data.data()};
    for (auto& option : extra) argv.push_back(option.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's copy of the write end has to go too, or the read loop below would never see the
    // pipe end when the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        pid_ = -1;
        ::close(pipeFds[0]);
        return false;
    }
    // The program prints its login port once it listens; the read ends early if it exits instead.
    std::string line;
    char c = 0;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(pipeFds[0]);
    // An empty or non-numeric line throws and leaves port 0, so start fails, while pid_ stays set
    // for the destructor.
    try {
        port_ = std::stoi(line);
    } catch (...) {
        port_ = 0;
    }
    return port_ > 0;
}

int ServerProcess::wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // With pid_ reset, a second kill cannot signal a process number the system has reused.
    pid_ = -1;
    return status;
}

void ServerProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    wait();
}

int ServerProcess::stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    return wait();
}

} // namespace servertest
