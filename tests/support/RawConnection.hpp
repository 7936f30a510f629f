// One TCP connection to a loopback HTTP server, driven byte by byte: kept alive across requests
// as the game's HTTP client keeps it (each request in one write, no Nagle delay), or fed slowly,
// idly or endlessly as a hostile client would.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace testsupport {

struct RawResponse {
    int status = 0;  // 0 when no whole answer came back
    std::string body;
};

class RawConnection {
public:
    // From 127.0.0.1, or from another loopback address ("127.0.0.2") when `from` names one.
    explicit RawConnection(int port, const char* from = nullptr);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    [[nodiscard]] bool connected() const { return fd_ >= 0; }
    // Sends the bytes as they are; false when the connection is gone.
    bool send(std::string_view bytes);
    // As much of the bytes as goes without waiting; how much went.
    std::size_t sendSome(std::string_view bytes);
    // A POST of a form body, the whole request in one write, then its answer.
    RawResponse post(const std::string& path, const std::string& body,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Reads one answer.
    RawResponse read(std::chrono::milliseconds timeout);
    // True when the server closes the connection within the time (whatever it sends first is dropped).
    bool closedWithin(std::chrono::milliseconds timeout);

private:
    int fd_ = -1;
    std::string buffer_;
};

} // namespace testsupport
