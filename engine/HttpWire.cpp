// Plain HTTP/1.1 framing: addresses, request bytes, and answers parsed as they arrive.
#include "engine/HttpWire.hpp"

#include <cctype>
#include <charconv>

namespace engine {
namespace {

// Splits an http address into its parts, builds the bytes of a request, and reads an answer that
// comes in pieces of any size. feed() collects bytes in in_, and step() takes what it can from the
// front: header blocks first, then a body framed by chunks, by a length, or by the end of the
// connection. closed() has to be called when the connection ends, since nothing else completes a
// body of the last kind. Once the state is Done or Broken, further calls leave it so.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The prefix must be in lower case; only s is lowered.
bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && lower(s.substr(0, prefix.size())) == prefix;
}

} // namespace

// After the scheme, "host:8080?x=1#top" gives host "host", port 8080 and target "/?x=1"; the
// fragment is dropped because it is never sent to a server.
std::optional<HttpAddress> parseHttpAddress(std::string_view url)
{
    if (!startsWithNoCase(url, "http://"))
        return std::nullopt;
    url.remove_prefix(7);
    const size_t end = url.find_first_of("/?#");
    std::string_view authority = url.substr(0, end);
    std::string_view rest = end == std::string_view::npos ? std::string_view() : url.substr(end);
    if (const size_t fragment = rest.find('#'); fragment != std::string_view::npos)
        rest = rest.substr(0, fragment);
    // No user names in the address.
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt;
    HttpAddress out;
    std::string_view host = authority;
    std::string_view port;
    // Brackets hold an IPv6 host, whose own colons would otherwise be taken for the start of the
    // port. They are dropped here, and httpRequestText() puts them back.
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return std::nullopt;
            port = after.substr(1);
        }
    } else if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty())
        return std::nullopt;
    out.host = std::string(host);
    if (!port.empty()) {
        int value = 0;
        auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The whole text has to be a number in range: "80x" stops at the x and is refused, as are
        // "0" and "65536".
        if (ec != std::errc() || p != port.data() + port.size() || value <= 0 || value > 65535)
            return std::nullopt;
        out.port = value;
    }
    if (rest.empty())
        out.target = "/";
    else if (rest.front() == '?')
        out.target = "/" + std::string(rest);
    else
        out.target = std::string(rest);
    return out;
}

std::string redirectTarget(std::string_view url, std::string_view location)
{
    location = trimmed(location);
    if (location.find("://") != std::string_view::npos)
        return std::string(location);
    // The scheme and authority of the address it came from.
    const size_t scheme = url.find("://");
    const size_t authorityEnd = scheme == std::string_view::npos ? 0 : url.find_first_of("/?#", scheme + 3);
    const std::string_view origin = url.substr(0, authorityEnd);
    // Such a location brings its own host, so only the scheme and its colon are kept from the old
    // address.
    if (location.starts_with("//"))
        return std::string(url.substr(0, scheme + 1)) + std::string(location);
    if (location.starts_with("/"))
        return std::string(origin) + std::string(location);
    // Relative to the folder of the path.
    std::string_view path = authorityEnd == std::string_view::npos ? std::string_view() : url.substr(authorityEnd);
    // The query is cut first, as a slash in it would be taken for a folder. "/a/b.txt?x=1/2" gives
    // the folder "/a/", and the location "c.txt" then becomes "/a/c.txt".
    path = path.substr(0, path.find_first_of("?#"));
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string_view::npos ? "/" : std::string(path.substr(0, slash + 1));
    return std::string(origin) + folder + std::string(location);
}

std::string httpRequestText(bool post, const HttpAddress& address, std::string_view body,
                            const std::vector<std::string>& headers)
{
    std::string text = post ? "POST " : "GET ";
    text += address.target;
    text += " HTTP/1.1\r\nHost: ";
    const bool v6 = address.host.find(':') != std::string::npos;
    text += v6 ? "[" + address.host + "]" : address.host;
    if (address.port != 80)
        text += ":" + std::to_string(address.port);
    // Asking for one answer per connection lets a body without a length end when the connection
    // does, as closed() expects.
    text += "\r\nAccept: */*\r\nConnection: close\r\n";
    bool typed = false;
    for (const auto& h : headers) {
        // Remembers a type given by the caller, so that the default below doesn't add a second
        // one.
        typed = typed || startsWithNoCase(h, "content-type:");
        text += h;
        text += "\r\n";
    }
    if (post) {
        if (!typed)
            text += "Content-Type: application/x-www-form-urlencoded\r\n";
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    text += "\r\n";
    if (post)
        text += body;
    return text;
}

HttpAnswerReader::State HttpAnswerReader::feed(std::string_view bytes)
{
    if (state_ != State::More)
        return state_;
    in_.append(bytes);
    return state_ = step();
}

HttpAnswerReader::State HttpAnswerReader::closed()
{
    if (state_ != State::More)
        return state_;
    // A body with neither chunks nor a length is whole once the connection ends. The other kinds
    // reach Done inside feed(), so if one is still at More here, part of it is missing.
    if (!inHeaders_ && !chunked_ && !length_)
        return state_ = State::Done;
    return state_ = fail(inHeaders_ ? "the connection closed before the answer's headers" : "the answer was cut short");
}

// Only records the reason; the caller has to return the result so that it ends up in state_.
HttpAnswerReader::State HttpAnswerReader::fail(std::string why)
{
    error_ = std::move(why);
    return State::Broken;
}

// Asked before bytes are added, so body_ doesn't outgrow the limit. With a limit of 100 and 90
// held, 10 more fit and 11 don't.
bool HttpAnswerReader::fits(size_t more)
{
    if (maxBytes_ > 0 && body_.size() + more > maxBytes_) {
        tooLarge_ = true;
        error_ = "the answer is larger than " + std::to_string(maxBytes_) + " bytes";
        return false;
    }
    return true;
}

HttpAnswerReader::State HttpAnswerReader::step()
{
    // An interim answer leaves inHeaders_ set, and the real one may already be waiting in in_,
    // hence the loop.
    while (inHeaders_) {
        State s = headerBlock();
        if (s != State::Done)
            return s;
    }
    if (chunked_)
        return chunks();
    if (length_) {
        // Takes no more than is still missing; bytes past the announced length are dropped by the
        // clear below.
        const size_t take = std::min(in_.size(), *length_ - body_.size());
        if (!fits(take))
            return State::Broken;
        body_.append(in_, 0, take);
        in_.clear();
        return body_.size() == *length_ ? State::Done : State::More;
    }
    if (!fits(in_.size()))
        return State::Broken;
    body_ += in_;
    in_.clear();
    return State::More;
}

// Done once a whole block of headers was taken (an interim one leaves inHeaders_ set).
HttpAnswerReader::State HttpAnswerReader::headerBlock()
{
    const size_t end = in_.find("\r\n\r\n");
    if (end == std::string::npos)
        return in_.size() > 64 * 1024 ? fail("the answer's headers are too long") : State::More;
    std::string_view block(in_.data(), end);
    const size_t lineEnd = block.find("\r\n");
    std::string_view statusLine = block.substr(0, lineEnd);
    // The positions are fixed: in "HTTP/1.1 200" the space is at 8 and the digits at 9 to 11, so
    // 12 characters are the least that will do.
    if (!statusLine.starts_with("HTTP/") || statusLine.size() < 12 || statusLine[8] != ' ')
        return fail("no HTTP answer");
    int code = 0;
    auto [p, ec] = std::from_chars(statusLine.data() + 9, statusLine.data() + 12, code);
    if (ec != std::errc() || p != statusLine.data() + 12)
        return fail("no HTTP status");
    std::map<std::string, std::string> headers;
    size_t at = lineEnd == std::string_view::npos ? block.size() : lineEnd + 2;
    while (at < block.size()) {
        size_t next = block.find("\r\n", at);
        if (next == std::string_view::npos)
            next = block.size();
        std::string_view line = block.substr(at, next - at);
        // Lower-case names let the lookups below match however the server writes them. A line
        // without a colon is skipped, and a repeated name keeps its last value.
        if (const size_t colon = line.find(':'); colon != std::string_view::npos)
            headers[lower(trimmed(line.substr(0, colon)))] = std::string(trimmed(line.substr(colon + 1)));
        at = next + 2;
    }
    // The views block and statusLine point into in_ and must not be used after this; headers holds
    // copies.
    in_.erase(0, end + 4);
    if (code >= 100 && code < 200)
        return State::Done;
    status_ = code;
    headers_ = std::move(headers);
    inHeaders_ = false;
    // Chunked framing is looked for first, so a Content-Length sent beside it is ignored.
    if (auto te = headers_.find("transfer-encoding"); te != headers_.end() && lower(te->second).find("chunked") != std::string::npos) {
        chunked_ = true;
    } else if (auto cl = headers_.find("content-length"); cl != headers_.end()) {
        size_t n = 0;
        const std::string& v = cl->second;
        auto [q, e] = std::from_chars(v.data(), v.data() + v.size(), n);
        // Reading into an unsigned type refuses a sign, an empty value and a number too large for
        // size_t.
        if (e != std::errc() || q != v.data() + v.size())
            return fail("a broken Content-Length");
        // Refuses an answer by its announced size, before its body is read.
        if (maxBytes_ > 0 && n > maxBytes_ && !fits(n))
            return State::Broken;
        length_ = n;
    } else if (code == 204 || code == 304) {
        // These statuses have no body; with no length set, step() would wait for the connection to
        // close.
        length_ = 0;
    }
    return State::Done;
}

// chunkLeft_ and chunkTrailer_ keep the place between calls, so after More the next feed() goes on
// where this one stopped.
HttpAnswerReader::State HttpAnswerReader::chunks()
{
    for (;;) {
        if (chunkTrailer_) {
            // Trailer lines up to an empty one.
            for (;;) {
                const size_t end = in_.find("\r\n");
                if (end == std::string::npos)
                    return State::More;
                // Trailer fields are dropped unread. An end of 0 means the line was empty, which
                // completes the answer.
                in_.erase(0, end + 2);
                if (end == 0)
                    return State::Done;
            }
        }
        if (chunkLeft_ > 0) {
            const size_t take = std::min(in_.size(), chunkLeft_);
            if (!fits(take))
                return State::Broken;
            body_.append(in_, 0, take);
            in_.erase(0, take);
            chunkLeft_ -= take;
            if (chunkLeft_ > 0)
                return State::More;
            // The chunk's own line end follows; the next size line needs it gone.
            chunkLeft_ = 0;
            // The line end may come with a later piece; chunkLeft_ is 0 by then, and the check
            // below removes it.
            if (in_.size() < 2)
                return State::More;
        }
        if (in_.starts_with("\r\n"))
            in_.erase(0, 2);
        const size_t end = in_.find("\r\n");
        if (end == std::string::npos)
            return in_.size() > 1024 ? fail("a broken chunk size") : State::More;
        size_t size = 0;
        std::string_view line(in_.data(), end);
        // Cuts off a chunk extension: "1a;name=v" leaves "1a", which read as hexadecimal is 26
        // bytes.
        line = line.substr(0, line.find(';'));
        line = trimmed(line);
        auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), size, 16);
        if (line.empty() || ec != std::errc() || p != line.data() + line.size())
            return fail("a broken chunk size");
        in_.erase(0, end + 2);
        if (size == 0)
            chunkTrailer_ = true;
        else
            chunkLeft_ = size;
    }
}

} // namespace engine
