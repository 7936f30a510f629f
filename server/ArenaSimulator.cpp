/*
 * Runs arena battles in child processes and reads their outcome back as JSON. spawnSimulator
 * starts the program with pipes on its standard input and output; from there two ways part.
 * runArenaSimulator uses a process for one battle: it closes the input and reads until the output
 * ends. ArenaCheckers keeps processes and sends each battle as a line: check calls checkOnce,
 * which takes a checker, writes, reads up to the line end and gives the checker back, or kills it
 * when the exchange fails. readUntil holds both ways to a deadline and a size cap.
 */
#include "server/ArenaSimulator.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <vector>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace localserver {
namespace {

constexpr std::size_t kMaxAnswer = 65536;

// Owns a descriptor and closes it once; -1 means none. Hand one over by swapping the numbers, as
// spawnSimulator does: a copied Fd would close the same number a second time, when it may already
// belong to something else.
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

namespace {

// Starts the simulator with its standard input and output on pipes of ours; false with the reason.
bool spawnSimulator(const std::string& executable, const std::string& tables, Fd& toChild, Fd& fromChild, pid_t& pid,
                    std::string& error) {
    if (executable.empty()) {
        error = "no arena simulator is set";
        return false;
    }
    if (::access(executable.c_str(), X_OK) != 0) {
        error = "no arena simulator at '" + executable + "': " + std::strerror(errno);
        return false;
    }
    int in[2], out[2];
    // O_CLOEXEC keeps these ends out of started programs, this child included; the dup2 actions
    // below make copies on 0 and 1 without that flag. Were the child to inherit the write end of
    // its own input, closing ours would never show it the end of input.
    if (::pipe2(in, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    Fd inRead{in[0]}, inWrite{in[1]};
    if (::pipe2(out, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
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
    const int spawned = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = std::string("spawn: ") + std::strerror(spawned);
        return false;
    }
    ::signal(SIGPIPE, SIG_IGN);
    // The caller gets our two ends; the child's two close as this function returns. With no write
    // end of the output left on our side, the child's exit shows up as end of output in readUntil.
    std::swap(toChild.fd, inWrite.fd);
    std::swap(fromChild.fd, outRead.fd);
    return true;
}

// With SIGPIPE ignored by spawnSimulator, writing to a simulator that has ended fails and gives
// false here instead of ending the server.
bool writeAll(int fd, std::string_view text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

enum class ReadEnd { Done, TimedOut, TooLong };

// Reads until `done` says the text is complete or the output ends; the text stays in `answer`.
template <typename Done>
ReadEnd readUntil(int fd, std::string& answer, std::chrono::steady_clock::time_point deadline, Done done) {
    char buffer[4096];
    for (;;) {
        if (done(answer)) return ReadEnd::Done;
        if (answer.size() > kMaxAnswer) return ReadEnd::TooLong;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return ReadEnd::TimedOut;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return ReadEnd::TimedOut;
        // Done also covers a failed poll or read and the end of output, so callers must look at
        // the text itself.
        if (ready < 0) return ReadEnd::Done;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return ReadEnd::Done;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<nlohmann::json> outcomeOf(std::string_view answer, std::string& error) {
    auto parsed = nlohmann::json::parse(answer, nullptr, false);
    if (!parsed.is_object()) {
        error = "the arena simulator's answer is no object";
        return std::nullopt;
    }
    return parsed;
}

} // namespace

std::optional<nlohmann::json> runArenaSimulator(const std::string& executable, const std::string& tables,
                                                const nlohmann::json& battle, std::string& error, int timeoutSeconds) {
    Fd inWrite, outRead;
    pid_t pid = 0;
    if (!spawnSimulator(executable, tables, inWrite, outRead, pid, error)) return std::nullopt;
    // The battle is small (two formations and a seed): it fits the pipe, so the write never waits
    // on a child that is not reading yet.
    (void)writeAll(inWrite.fd, battle.dump());
    inWrite.reset();
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    const ReadEnd end = readUntil(outRead.fd, answer, deadline, [](const std::string&) { return false; });
    const bool timedOut = end == ReadEnd::TimedOut;
    // A child still writing past the cap would block on the full pipe and never be reaped.
    const bool tooLong = end == ReadEnd::TooLong || answer.size() > kMaxAnswer;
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
    return outcomeOf(answer, error);
}

// A kept simulator: its process and the pipes to it.
struct ArenaCheckers::Checker {
    pid_t pid = 0;
    Fd toChild, fromChild;
    ~Checker() {
        toChild.reset();
        fromChild.reset();
        // A pid of 0 stands for a process group in waitpid and kill; the latter would stop the
        // server itself.
        if (pid <= 0) return;
        // Its input closed, a simulator ends at once; one that does not is stopped.
        int status = 0;
        // 50 tries 2 ms apart give it about 100 ms. waitpid answers 0 while the process runs; its
        // pid means it has been reaped, and an error other than EINTR means there is nothing left
        // to wait for.
        for (int wait = 0; wait < 50; ++wait) {
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid || (done < 0 && errno != EINTR)) return;
            ::usleep(2000);
        }
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
};

// `most` is at least 1: with 0, take would find neither an idle checker nor a free place and wait
// for ever.
ArenaCheckers::ArenaCheckers(std::string executable, std::string tables, std::size_t most)
    : executable_(std::move(executable)), tables_(std::move(tables)), most_(std::max<std::size_t>(most, 1)) {}

// Defined here because Checker is complete only in this source file. It ends the idle simulators
// through ~Checker; no check may still be running.
ArenaCheckers::~ArenaCheckers() = default;

// Gives an idle checker if there is one, otherwise a new process within the limit. `running_`
// counts the checkers handed out, and a new one is started only when none is idle, so idle and
// busy together stay within `most_`. The process is started outside the lock, its place already
// counted.
std::unique_ptr<ArenaCheckers::Checker> ArenaCheckers::take(std::string& error) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        freed_.wait(lock, [this] { return !idle_.empty() || running_ < most_; });
        ++running_;
        if (!idle_.empty()) {
            auto checker = std::move(idle_.back());
            idle_.pop_back();
            return checker;
        }
    }
    auto checker = std::make_unique<Checker>();
    if (spawnSimulator(executable_, tables_, checker->toChild, checker->fromChild, checker->pid, error)) return checker;
    // After a failed start `pid` is not to be relied on; 0 keeps ~Checker from waiting for it or
    // killing it. give(nullptr) returns the place counted above.
    checker->pid = 0;
    give(nullptr);
    return nullptr;
}

void ArenaCheckers::give(std::unique_ptr<Checker> checker) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
        if (checker) idle_.push_back(std::move(checker));
    }
    freed_.notify_one();
}

std::optional<nlohmann::json> ArenaCheckers::check(const nlohmann::json& battle, std::string& error, int timeoutSeconds) {
    // A kept simulator may have ended while idle; then a fresh one gets the battle.
    for (int attempt = 0;; ++attempt) {
        // Only a silent end is tried again, and once at most. `error` may keep the first try's
        // text when the second succeeds, so callers go by the returned value.
        bool silent = false;
        auto outcome = checkOnce(battle, error, timeoutSeconds, silent);
        if (outcome || !silent || attempt > 0) return outcome;
    }
}

std::optional<nlohmann::json> ArenaCheckers::checkOnce(const nlohmann::json& battle, std::string& error,
                                                       int timeoutSeconds, bool& silent) {
    auto checker = take(error);
    if (!checker) return std::nullopt;
    std::string answer;
    ReadEnd end = ReadEnd::Done;
    // Set after take, so waiting for a free checker does not use up the battle's time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    if (writeAll(checker->toChild.fd, battle.dump() + "\n"))
        end = readUntil(checker->fromChild.fd, answer, deadline,
                        [](const std::string& text) { return text.find('\n') != std::string::npos; });
    const auto line = answer.find('\n');
    // Exactly one line with nothing after it keeps the simulator: leftover text could be taken for
    // the answer to the next battle. An answer of {} and a newline has size 3 and its newline at
    // 2, so it passes.
    if (end == ReadEnd::Done && line != std::string::npos && line + 1 == answer.size()) {
        give(std::move(checker));
        return outcomeOf(std::string_view(answer).substr(0, line), error);
    }
    // Whatever went wrong, this simulator is done with; the next check starts a fresh one.
    if (end == ReadEnd::TimedOut) error = "the arena simulator took more than " + std::to_string(timeoutSeconds) + " s";
    else if (end == ReadEnd::TooLong) error = "the arena simulator's answer is over " + std::to_string(kMaxAnswer) + " bytes";
    else if (line != std::string::npos) error = "the arena simulator answered more than once";
    else error = "the arena simulator ended without an answer";
    silent = end == ReadEnd::Done && answer.empty();
    ::kill(checker->pid, SIGKILL);
    // This frees the place; `checker`, still held here, reaps the killed process when it is
    // destroyed on return.
    give(nullptr);
    return std::nullopt;
}

} // namespace localserver
