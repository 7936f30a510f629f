// The real `localserver` program started by a test on a free port, stopped or killed at will.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace servertest {

class ServerProcess {
public:
    explicit ServerProcess(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the program with --port 0 (and `options`) and reads the port it prints. False when it
    // did not come up.
    [[nodiscard]] bool start(const std::vector<std::string>& options = {});
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] pid_t pid() const { return pid_; }
    // SIGKILL, as a crash or a pulled plug would end it.
    void kill();
    // SIGTERM; returns the exit status.
    int stop();

private:
    int wait();
    std::filesystem::path dataDir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace servertest
