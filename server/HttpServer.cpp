// The HTTP side of the local server.
#include "server/HttpServer.hpp"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <system_error>

namespace localserver {

namespace {

using Steady = std::chrono::steady_clock;

// Waits until the socket is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, Steady::time_point deadline) {
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60'000)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

// Appends what arrived; false when the peer closed, failed or the deadline passed first.
bool readSome(int fd, std::string& into, Steady::time_point deadline) {
    char chunk[16 * 1024];
    while (waitFor(fd, POLLIN, deadline)) {
        ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            into.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
        if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    }
    return false;
}

bool sendAll(int fd, std::string_view data, Steady::time_point deadline) {
    while (!data.empty()) {
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, deadline)) continue;
        return false;
    }
    return true;
}

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// Headers and body in one write: with a separate body write the peer's delayed acknowledgement
// would hold the body back.
std::string answerText(int status, std::string_view body, bool close) {
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
                       "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    if (close) text += "Connection: close\r\n";
    text += "\r\n";
    text.append(body);
    return text;
}

bool sameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool isRouteName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// A request's head as read from its header block.
struct Head {
    int refusal = 0;  // a status to answer instead of serving; the connection closes after it
    bool post = false;
    std::string path;
    std::size_t contentLength = 0;
    bool close = false;
    bool expectsContinue = false;
};

Head refused(int status) {
    Head head;
    head.refusal = status;
    return head;
}

Head readHead(std::string_view block, const HttpLimits& limits) {
    Head head;
    std::size_t lines = 0;
    std::size_t at = 0;
    std::optional<std::size_t> length;
    bool first = true;
    while (at < block.size()) {
        std::size_t end = block.find("\r\n", at);
        if (end == std::string_view::npos) end = block.size();
        std::string_view line = block.substr(at, end - at);
        at = end + 2;
        if (first) {
            first = false;
            std::size_t space1 = line.find(' ');
            std::size_t space2 = line.rfind(' ');
            if (space1 == std::string_view::npos || space2 == space1) return refused(400);
            std::string_view method = line.substr(0, space1);
            std::string_view target = line.substr(space1 + 1, space2 - space1 - 1);
            std::string_view version = line.substr(space2 + 1);
            if (version != "HTTP/1.1" && version != "HTTP/1.0") return refused(400);
            head.close = version == "HTTP/1.0";
            head.post = method == "POST";
            head.path = std::string(target.substr(0, target.find('?')));
            continue;
        }
        if (++lines > limits.maxHeaderLines) return refused(431);
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' || line.front() == '\t') return refused(400);
        std::string_view name = line.substr(0, colon);
        std::string_view value = trim(line.substr(colon + 1));
        if (sameWord(name, "Content-Length")) {
            std::size_t n = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || ptr != value.data() + value.size() || (length && *length != n)) return refused(400);
            length = n;
        } else if (sameWord(name, "Transfer-Encoding")) {
            return refused(501);
        } else if (sameWord(name, "Connection")) {
            if (sameWord(value, "close")) head.close = true;
        } else if (sameWord(name, "Expect")) {
            head.expectsContinue = sameWord(value, "100-continue");
        }
    }
    head.contentLength = length.value_or(0);
    if (head.contentLength > limits.maxBodyBytes) head.refusal = 413;
    return head;
}

} // namespace

HttpServer::HttpServer(Handler handler, ErrorBody errorBody, HttpLimits limits)
    : handler_(std::move(handler)), errorBody_(std::move(errorBody)), limits_(limits) {}

HttpServer::~HttpServer() { stop(); }

bool HttpServer::bind(int port, std::string& error) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0 || ::pipe2(wakeFds_, O_CLOEXEC) != 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    listenFd_ = fd;
    port_ = ntohs(address.sin_port);
    return true;
}

void HttpServer::start() {
    if (listenFd_ >= 0 && !acceptThread_.joinable()) acceptThread_ = std::thread([this] { acceptLoop(); });
}

void HttpServer::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        for (auto& [id, open] : open_) ::shutdown(open.fd, SHUT_RDWR);
    }
    if (wakeFds_[1] >= 0) {
        char byte = 1;
        while (::write(wakeFds_[1], &byte, 1) < 0 && errno == EINTR) {
        }
    }
    if (acceptThread_.joinable()) acceptThread_.join();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        allGone_.wait(lock, [this] { return open_.empty(); });
    }
    for (int* fd : {&listenFd_, &wakeFds_[0], &wakeFds_[1]})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

void HttpServer::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors: give the open connections a moment to end.
            if (errno == EMFILE || errno == ENFILE) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::size_t id = 0;
        if (!admit(fd, id)) {
            sendAll(fd, answerText(503, errorBody_(503), true), Steady::now() + std::chrono::milliseconds(100));
            ::close(fd);
            continue;
        }
        try {
            std::thread([this, fd, id] { serve(fd, id); }).detach();
        } catch (const std::system_error&) {
            forget(id);
        }
    }
}

bool HttpServer::admit(int fd, std::size_t& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;
    if (open_.size() >= limits_.maxConnections) {
        // The longest-open idle connection makes room; its client reconnects when it needs to.
        // One whose next request has arrived but is not read yet is not idle; one its client has
        // closed is, until its thread has noticed.
        auto idle = std::find_if(open_.begin(), open_.end(), [](const auto& entry) {
            char byte = 0;
            if (!entry.second.idle) return false;
            ssize_t waiting = ::recv(entry.second.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            return waiting == 0 || (waiting < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        });
        if (idle == open_.end()) return false;
        ::shutdown(idle->second.fd, SHUT_RDWR);
        idle->second.idle = false;
    }
    id = nextId_++;
    open_.emplace(id, Open{fd, false});
    return true;
}

void HttpServer::forget(std::size_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = open_.find(id);
    if (it == open_.end()) return;
    // Closed under the lock, so no shutdown meant for this connection can reach a reused descriptor.
    ::close(it->second.fd);
    open_.erase(it);
    allGone_.notify_all();
}

void HttpServer::setIdle(std::size_t id, bool idle) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = open_.find(id);
    if (it != open_.end()) it->second.idle = idle;
}

void HttpServer::serve(int fd, std::size_t id) {
    std::string buffer;
    // A refused request ends its connection: the answer, then what the client still sends is read
    // and dropped for a moment, so the answer is not lost to a reset.
    auto refuse = [&](int status, Steady::time_point deadline) {
        sendAll(fd, answerText(status, errorBody_(status), true), std::min(deadline, Steady::now() + limits_.writeDeadline));
        ::shutdown(fd, SHUT_WR);
        std::string drained;
        std::size_t total = 0;
        auto until = Steady::now() + std::chrono::milliseconds(500);
        while (total < 4 * limits_.maxBodyBytes && readSome(fd, drained, until)) {
            total += drained.size();
            drained.clear();
        }
    };
    for (;;) {
        if (buffer.empty()) {
            setIdle(id, true);
            bool ready = readSome(fd, buffer, Steady::now() + limits_.idleTimeout);
            setIdle(id, false);
            if (!ready) break;
        }
        const auto deadline = Steady::now() + limits_.requestDeadline;
        // Reads until `enough` holds; a client still short of it at the deadline hears 408.
        auto readUntil = [&](auto enough) {
            while (!enough())
                if (!readSome(fd, buffer, deadline)) {
                    if (Steady::now() >= deadline) refuse(408, deadline);
                    return false;
                }
            return true;
        };
        std::size_t headEnd = std::string::npos;
        std::size_t searched = 0;
        bool headRead = readUntil([&] {
            headEnd = buffer.find("\r\n\r\n", searched);
            searched = buffer.size() < 3 ? 0 : buffer.size() - 3;
            return headEnd != std::string::npos || buffer.size() > limits_.maxHeaderBytes;
        });
        if (!headRead) break;
        if (headEnd == std::string::npos || headEnd + 4 > limits_.maxHeaderBytes) {
            refuse(431, deadline);
            break;
        }
        Head head = readHead(std::string_view(buffer).substr(0, headEnd), limits_);
        if (head.refusal) {
            refuse(head.refusal, deadline);
            break;
        }
        std::size_t bodyStart = headEnd + 4;
        if (head.expectsContinue && buffer.size() - bodyStart < head.contentLength &&
            !sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n", deadline))
            break;
        if (!readUntil([&] { return buffer.size() - bodyStart >= head.contentLength; })) break;
        std::string_view body = std::string_view(buffer).substr(bodyStart, head.contentLength);
        std::string_view name = std::string_view(head.path).substr(head.path.empty() ? 0 : 1);
        HttpReply reply;
        if (!head.post || head.path.empty() || head.path[0] != '/' || !isRouteName(name)) {
            reply = {404, errorBody_(404)};
            head.close = true;
        } else {
            reply = handler_(name, body);
        }
        buffer.erase(0, bodyStart + head.contentLength);
        if (!sendAll(fd, answerText(reply.status, reply.body, head.close), Steady::now() + limits_.writeDeadline) ||
            head.close)
            break;
    }
    forget(id);
}

} // namespace localserver
