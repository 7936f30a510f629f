// A raw loopback connection of the tests and the load driver.
#include "tests/support/RawConnection.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <strings.h>

namespace testsupport {

namespace {

using Steady = std::chrono::steady_clock;

// Waits for data until the deadline; appends it. False at the deadline, on close or on error.
bool readMore(int fd, std::string& into, Steady::time_point deadline) {
    // The loop repeats only after an interrupting signal, and each pass works out the remaining
    // time afresh, so repeated signals cannot stretch the wait past the deadline.
    for (;;) {
        // Rounding up turns a remainder of 0.4 ms into a 1 ms wait; rounding down would give 0 and
        // end the wait before the deadline.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char chunk[16 * 1024];
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        into.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
}

} // namespace

RawConnection::RawConnection(int port, const char* from) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The source address has to be bound before connecting; its port stays 0, so the system picks
    // a free one.
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        if (::inet_pton(AF_INET, from, &local.sin_addr) != 1 ||
            ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::send(std::string_view bytes) {
    while (fd_ >= 0 && !bytes.empty()) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE
        // and end the whole process instead of returning an error here.
        ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // The kernel may take only part of the bytes, so the view shrinks to the unsent rest and
        // the loop goes on.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return fd_ >= 0;
}

std::size_t RawConnection::sendSome(std::string_view bytes) {
    if (fd_ < 0) return 0;
    // A full send buffer makes this fail at once under MSG_DONTWAIT, so a result of 0 can mean "no
    // room now" as well as a failed or absent connection.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

RawResponse RawConnection::post(const std::string& path, const std::string& body, std::chrono::milliseconds timeout) {
    std::string request = "POST /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n" +
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n\r\n" + body;
    if (!send(request)) return {};
    return read(timeout);
}

RawResponse RawConnection::read(std::chrono::milliseconds timeout) {
    RawResponse response;
    if (fd_ < 0) return response;
    auto deadline = Steady::now() + timeout;
    std::size_t headEnd = 0;
    // The buffer is searched before anything is received, because an earlier read may already have
    // brought in the start of this answer.
    while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos)
        if (!readMore(fd_, buffer_, deadline)) return response;
    std::string head = buffer_.substr(0, headEnd);
    std::size_t length = 0;
    for (std::size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
        // On the last header line the inner find gives npos; the count is then huge and substr
        // cuts it to the end of the head.
        std::string line = head.substr(at + 2, head.find("\r\n", at + 2) - at - 2);
        // The prefix is 15 characters long and matched in either case; strtoul skips the space
        // after it. Without this header the length stays 0 and the body comes back empty.
        if (line.size() > 15 && strncasecmp(line.c_str(), "content-length:", 15) == 0)
            length = std::strtoul(line.c_str() + 15, nullptr, 10);
    }
    while (buffer_.size() < headEnd + 4 + length)
        if (!readMore(fd_, buffer_, deadline)) return response;
    // In "HTTP/1.1 200 OK" the code starts at offset 9, and atoi stops at the space after 200.
    response.status = head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
    response.body = buffer_.substr(headEnd + 4, length);
    // Only this answer is removed, so bytes of a following one stay for the next read.
    buffer_.erase(0, headEnd + 4 + length);
    return response;
}

bool RawConnection::closedWithin(std::chrono::milliseconds timeout) {
    if (fd_ < 0) return true;
    auto deadline = Steady::now() + timeout;
    std::string dropped;
    while (readMore(fd_, dropped, deadline)) dropped.clear();
    // readMore returns false for a close, an error and the deadline alike; time left on the clock
    // is what tells the first two from the last.
    return Steady::now() < deadline;
}

} // namespace testsupport
