#include "server/ArenaSimulator.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <vector>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace localserver {
namespace {

constexpr std::size_t kMaxAnswer = 65536;

struct Fd {
    int fd = -1;
    ~Fd() { reset(); }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

} // namespace

std::string ownExecutable(std::string& error) {
    std::error_code failed;
    auto path = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) {
        error = "cannot tell the server's own executable: " + failed.message();
        return {};
    }
    return path.string();
}

std::optional<nlohmann::json> runArenaSimulator(const std::string& executable, const std::string& tables,
                                                const nlohmann::json& battle, std::string& error, int timeoutSeconds) {
    if (executable.empty()) {
        error = "no arena simulator is set";
        return std::nullopt;
    }
    if (::access(executable.c_str(), X_OK) != 0) {
        error = "no arena simulator at '" + executable + "': " + std::strerror(errno);
        return std::nullopt;
    }
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return std::nullopt;
    }
    Fd inRead{in[0]}, inWrite{in[1]};
    if (::pipe2(out, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return std::nullopt;
    }
    Fd outRead{out[0]}, outWrite{out[1]};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inRead.fd, 0);
    posix_spawn_file_actions_adddup2(&actions, outWrite.fd, 1);
    // What the battle logs of missing art is no news to the server's own log.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string flag = "--arena-battle", tablesFlag = "--tables", tablesDir = tables;
    std::vector<char*> argv = {const_cast<char*>(executable.c_str()), flag.data()};
    if (!tablesDir.empty()) {
        argv.push_back(tablesFlag.data());
        argv.push_back(tablesDir.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = std::string("spawn: ") + std::strerror(spawned);
        return std::nullopt;
    }
    inRead.reset();
    outWrite.reset();
    // The battle is small (two formations and a seed): it fits the pipe, so the write never waits
    // on a child that is not reading yet.
    const std::string text = battle.dump();
    std::size_t sent = 0;
    ::signal(SIGPIPE, SIG_IGN);
    while (sent < text.size()) {
        const ssize_t n = ::write(inWrite.fd, text.data() + sent, text.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    inWrite.reset();
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool timedOut = false;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{outRead.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        const ssize_t n = ::read(outRead.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
        if (answer.size() > kMaxAnswer) break;
    }
    // A child still writing past the cap would block on the full pipe and never be reaped.
    const bool tooLong = answer.size() > kMaxAnswer;
    if (timedOut || tooLong) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        error = "the arena simulator took more than " + std::to_string(timeoutSeconds) + " s";
        return std::nullopt;
    }
    if (tooLong) {
        error = "the arena simulator's answer is over " + std::to_string(kMaxAnswer) + " bytes";
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = WIFSIGNALED(status) ? "the arena simulator died of signal " + std::to_string(WTERMSIG(status))
                                    : "the arena simulator failed with status " + std::to_string(WEXITSTATUS(status));
        return std::nullopt;
    }
    auto parsed = nlohmann::json::parse(answer, nullptr, false);
    if (!parsed.is_object()) {
        error = "the arena simulator's answer is no object";
        return std::nullopt;
    }
    return parsed;
}

} // namespace localserver
