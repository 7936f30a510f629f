// The HTTP side of the local server.
#include "server/HttpServer.hpp"

#include <arpa/inet.h>
#include <cerrno>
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

// Appends what arrived, at most `most` bytes; false when the peer closed, failed or the deadline
// passed first.
bool readSome(int fd, std::string& into, Steady::time_point deadline, std::size_t most = 16 * 1024) {
    char chunk[16 * 1024];
    most = std::clamp<std::size_t>(most, 1, sizeof chunk);
    while (waitFor(fd, POLLIN, deadline)) {
        ssize_t n = ::recv(fd, chunk, most, MSG_DONTWAIT);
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
std::string answerText(int status, std::string_view body, bool close, std::string_view type = "application/json") {
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\nContent-Type: " +
                       std::string(type) + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    if (close) text += "Connection: close\r\n";
    text += "\r\n";
    text.append(body);
    return text;
}

bool isRouteName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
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
        allGone_.notify_all();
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
        sockaddr_in peer{};
        socklen_t peerSize = sizeof peer;
        int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &peerSize, SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors: give the open connections a moment to end.
            if (errno == EMFILE || errno == ENFILE) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::size_t id = 0;
        if (!admit(fd, ntohl(peer.sin_addr.s_addr), id)) {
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

std::size_t HttpServer::holding(std::uint32_t address) const {
    auto it = perAddress_.find(address);
    return it == perAddress_.end() ? 0 : it->second;
}

// Called with the lock held. A connection a moment into its request (or its idle wait) is spared:
// its first bytes may be on the way.
std::map<std::size_t, HttpServer::Open>::iterator HttpServer::slowest(const Choice& choice) {
    const auto now = Steady::now();
    const auto spared = std::chrono::milliseconds(250);
    auto chosen = open_.end();
    // An idle connection first, the longest open, that has not sent a whole request yet: one kept
    // between whole requests is its client's, however many others come. Its client reconnects when
    // it needs to. One whose next request has arrived but is not read yet is not idle; one its
    // client has closed is, until its thread has noticed.
    if (choice.idleFirst)
        for (auto it = open_.begin(); it != open_.end(); ++it) {
            const Open& open = it->second;
            if (open.evicted || !open.idle || !open.fresh || now - open.began < spared || it->first == choice.except ||
                (choice.sameAddress && open.address != choice.address) || (choice.givesRoom && open.held == 0))
                continue;
            char byte = 0;
            ssize_t waiting = ::recv(open.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            if (waiting == 0 || (waiting < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) return it;
        }
    // Else the slowest sender of the address that holds the most (not fewer than the one asking),
    // so a flood of trickling connections gives way to every other client.
    const std::size_t mine = holding(choice.address);
    std::size_t most = 0;
    double lowest = 0;
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        const Open& open = it->second;
        // One not yet taken up by its thread may be a flood's as much as one reading.
        const bool sending = open.reading || (open.fresh && !open.idle);
        if (open.evicted || !sending || now - open.began < spared || it->first == choice.except) continue;
        // A newcomer still waiting for its first room has nothing to give back; under load its
        // wait would otherwise make it look like the slowest sender of all.
        if (choice.givesRoom && open.held == 0) continue;
        const std::size_t holds = holding(open.address);
        if (choice.sameAddress ? open.address != choice.address : holds < mine) continue;
        const double rate =
            static_cast<double>(open.received) / std::chrono::duration<double>(now - open.began).count();
        if (rate >= choice.slowerThan) continue;
        if (chosen == open_.end() || holds > most || (holds == most && rate < lowest)) {
            chosen = it;
            most = holds;
            lowest = rate;
        }
    }
    return chosen;
}

void HttpServer::evict(std::map<std::size_t, Open>::iterator it) {
    ::shutdown(it->second.fd, SHUT_RDWR);
    // One waiting for room hears of it at once and gives back what it holds, rather than at its deadline.
    allGone_.notify_all();
    it->second.evicted = true;
    it->second.idle = false;
    it->second.reading = false;
    if (--perAddress_[it->second.address] == 0) perAddress_.erase(it->second.address);
    --live_;
    ++evicted_;
}

bool HttpServer::admit(int fd, std::uint32_t address, std::size_t& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;
    auto makeRoom = [&](bool sameAddress) {
        Choice choice;
        choice.address = address;
        choice.sameAddress = sameAddress;
        auto victim = slowest(choice);
        if (victim == open_.end()) return false;
        evict(victim);
        return true;
    };
    if (holding(address) >= limits_.maxPerAddress && !makeRoom(true)) return false;
    if (live_ >= limits_.maxConnections && !makeRoom(false)) return false;
    id = nextId_++;
    Open open{fd, address};
    open.began = Steady::now();
    open_.emplace(id, open);
    ++perAddress_[address];
    ++live_;
    return true;
}

void HttpServer::forget(std::size_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = open_.find(id);
    if (it == open_.end()) return;
    // Closed under the lock, so no shutdown meant for this connection can reach a reused descriptor.
    ::close(it->second.fd);
    if (!it->second.evicted) {
        --live_;
        if (--perAddress_[it->second.address] == 0) perAddress_.erase(it->second.address);
    }
    buffered_ -= it->second.held;
    open_.erase(it);
    allGone_.notify_all();
}

void HttpServer::setIdle(std::size_t id, bool idle) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = open_.find(id);
    if (it == open_.end()) return;
    it->second.idle = idle;
    if (idle && !it->second.fresh) it->second.began = Steady::now();
}

void HttpServer::progress(std::size_t id, bool starting, std::size_t received, bool reading) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = open_.find(id);
    if (it == open_.end()) return;
    if (starting && !it->second.fresh) it->second.began = Steady::now();
    it->second.reading = reading;
    it->second.received = received;
    if (!reading) it->second.fresh = false;
}

bool HttpServer::hold(std::size_t id, std::size_t bytes, Steady::time_point deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        auto it = open_.find(id);
        if (it == open_.end() || it->second.evicted || stopping_) return false;
        Open& open = it->second;
        const std::size_t others = buffered_ - open.held;
        if (bytes <= open.held || others + bytes <= limits_.maxBufferedBytes) {
            buffered_ = others + bytes;
            open.held = bytes;
            peakBuffered_ = std::max(peakBuffered_, buffered_);
            return true;
        }
        // The budget is spent: a connection sending slower than this one gives its room back
        // (once its thread has let go of it); else this one waits for room until its deadline.
        Choice choice;
        choice.address = open.address;
        choice.except = id;
        choice.idleFirst = true;
        choice.givesRoom = true;
        const auto elapsed = std::chrono::duration<double>(Steady::now() - open.began).count();
        // One that has sent nothing yet is a newcomer, not a slow sender.
        choice.slowerThan = open.received > 0 && elapsed > 0 ? static_cast<double>(open.received) / elapsed : 1e18;
        if (auto victim = slowest(choice); victim != open_.end()) evict(victim);
        if (allGone_.wait_until(lock, deadline) == std::cv_status::timeout) return false;
    }
}

HttpCounts HttpServer::counts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return {live_, buffered_, peakBuffered_, evicted_};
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
        while (total < 4 * limits_.head.maxBodyBytes && readSome(fd, drained, until)) {
            total += drained.size();
            drained.clear();
        }
    };
    // The buffer's room is taken from the budget before it is filled: a header block's worth
    // while a head comes, the whole request once its length is known, and beside it as much as
    // its body again for the handler's decoded copy.
    auto room = [&](std::size_t bytes, std::size_t beside, Steady::time_point deadline) {
        if (buffer.capacity() < bytes && !hold(id, bytes + beside, deadline)) return false;
        buffer.reserve(bytes);
        return hold(id, buffer.capacity() + beside, deadline);
    };
    const std::size_t headBytes = limits_.head.maxHeaderBytes;
    for (;;) {
        if (!room(std::max(headBytes, buffer.size()), 0, Steady::now() + limits_.requestDeadline)) {
            refuse(503, Steady::now() + limits_.writeDeadline);
            break;
        }
        if (buffer.empty()) {
            setIdle(id, true);
            bool ready = readSome(fd, buffer, Steady::now() + limits_.idleTimeout, headBytes);
            setIdle(id, false);
            if (!ready) break;
        }
        progress(id, true, buffer.size());
        const auto deadline = Steady::now() + limits_.requestDeadline;
        // Reads until `enough` holds, at most up to `upTo` bytes in all; a client still short of
        // it at the deadline hears 408.
        auto readUntil = [&](std::size_t upTo, auto enough) {
            while (!enough()) {
                if (!readSome(fd, buffer, deadline, upTo > buffer.size() ? upTo - buffer.size() : 1)) {
                    if (Steady::now() >= deadline) refuse(408, deadline);
                    return false;
                }
                progress(id, false, buffer.size());
            }
            return true;
        };
        HeadReader reader(limits_.head);
        std::optional<RequestHead> read;
        if (!readUntil(headBytes, [&] { return (read = reader.read(buffer)).has_value(); })) break;
        const RequestHead& head = *read;
        if (head.refusal) {
            refuse(head.refusal, deadline);
            break;
        }
        std::size_t bodyStart = head.bodyStart;
        const std::size_t end = bodyStart + head.contentLength;
        if (!room(std::max(end, buffer.size()), head.contentLength, deadline)) {
            refuse(503, deadline);
            break;
        }
        if (head.expectsContinue && buffer.size() < end && !sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n", deadline))
            break;
        if (!readUntil(end, [&] { return buffer.size() >= end; })) break;
        progress(id, false, buffer.size(), false);
        std::string_view body = std::string_view(buffer).substr(bodyStart, head.contentLength);
        std::string_view name = std::string_view(head.path).substr(head.path.empty() ? 0 : 1);
        HttpReply reply;
        bool close = head.close;
        const bool routed = !head.path.empty() && head.path[0] == '/' && isRouteName(name);
        std::optional<HttpReply> got;
        if (routed && head.get && getHandler_) got = getHandler_(name);
        if (got) {
            reply = std::move(*got);
        } else if (!head.post || !routed) {
            reply = {404, errorBody_(404)};
            close = true;
        } else {
            reply = handler_(name, body);
        }
        // What came after this request is the next one's start; a large body's room and its copy's go back.
        buffer.erase(0, end);
        if (buffer.capacity() > headBytes + 1) std::string(buffer).swap(buffer);
        hold(id, buffer.capacity(), Steady::now());
        if (!sendAll(fd, answerText(reply.status, reply.body, close, reply.contentType), Steady::now() + limits_.writeDeadline) ||
            close)
            break;
    }
    forget(id);
}

} // namespace localserver
