// Plain HTTP/1.1 as the game's client speaks it: the address, the request's bytes, and an answer
// read as its bytes arrive. The client sends http requests this way on its own sockets, so a
// process that talks only to its local server never maps the TLS client library.
#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HttpAddress {
    std::string host;
    int port = 80;
    std::string target = "/";  // the path and query as sent on the request line
};

// An "http://host[:port][/path][?query]" address; nothing for another scheme or a broken one.
std::optional<HttpAddress> parseHttpAddress(std::string_view url);

// Where a redirect's Location leads from `url`: an address of its own, or a path on the same host.
std::string redirectTarget(std::string_view url, std::string_view location);

// The request's bytes: a POST carries `body` (as a form unless `headers` name a Content-Type),
// and the server is asked to close the connection after its answer.
std::string httpRequestText(bool post, const HttpAddress& address, std::string_view body,
                            const std::vector<std::string>& headers);

// An answer read in pieces: interim (1xx) answers are skipped, the body is framed by its
// Content-Length, by chunks, or by the end of the connection.
class HttpAnswerReader {
public:
    enum class State { More, Done, Broken };

    // A body past `maxBytes` (0: no limit) breaks the answer.
    explicit HttpAnswerReader(size_t maxBytes = 0) : maxBytes_(maxBytes) {}

    State feed(std::string_view bytes);
    // The peer closed the connection.
    State closed();

    State state() const { return state_; }
    long status() const { return status_; }
    // Names in lower case.
    const std::map<std::string, std::string>& headers() const { return headers_; }
    std::string& body() { return body_; }
    const std::string& error() const { return error_; }
    // The body ran past the limit.
    bool tooLarge() const { return tooLarge_; }

private:
    State step();
    State headerBlock();
    State chunks();
    State fail(std::string why);
    bool fits(size_t more);

    size_t maxBytes_;
    State state_ = State::More;
    std::string in_;     // bytes not yet taken
    bool inHeaders_ = true;
    long status_ = 0;
    std::map<std::string, std::string> headers_;
    bool chunked_ = false;
    std::optional<size_t> length_;
    size_t chunkLeft_ = 0;   // bytes of the current chunk still to come
    bool chunkTrailer_ = false;   // past the last chunk, reading its trailer
    std::string body_;
    std::string error_;
    bool tooLarge_ = false;
};

} // namespace engine
