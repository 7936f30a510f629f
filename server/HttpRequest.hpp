// Reading one HTTP/1.1 request's head from the bytes a connection has received so far: its
// request line and headers, the limits on their size, and where its body starts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace localserver {

struct HeadLimits {
    // The request line, the header lines and the blank line that ends them.
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxHeaderLines = 64;
    std::size_t maxBodyBytes = 256 * 1024;
};

struct RequestHead {
    int refusal = 0;  // a status to answer instead of serving; the connection closes after it
    bool post = false;
    bool get = false;
    std::string path;
    std::size_t contentLength = 0;
    bool close = false;
    bool expectsContinue = false;
    std::size_t bodyStart = 0;  // the body's first byte in what was received
};

// Fed the received bytes again each time more arrive (the same bytes, longer), so the search for
// the blank line goes on where it stopped.
class HeadReader {
public:
    explicit HeadReader(const HeadLimits& limits) : limits_(limits) {}
    // Nothing while the head may still be coming; a head, or a refusal, once it can be told.
    [[nodiscard]] std::optional<RequestHead> read(std::string_view received);
    // For the connection's next request, whose bytes start at the front again.
    void reset() { searched_ = 0; }

private:
    HeadLimits limits_;
    std::size_t searched_ = 0;
};

} // namespace localserver
