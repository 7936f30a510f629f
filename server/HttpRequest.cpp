// The request reader of the local server's HTTP side.
#include "server/HttpRequest.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

namespace localserver {

namespace {

// The casts matter: tolower is undefined for a negative char, which a byte above 127 can be.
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

RequestHead refused(int status) {
    RequestHead head;
    head.refusal = status;
    return head;
}

// Takes the head without its closing blank line. The first malformed or unsupported line ends the
// reading with its status; unknown headers are skipped.
RequestHead readBlock(std::string_view block, const HeadLimits& limits) {
    RequestHead head;
    std::size_t lines = 0;
    std::size_t at = 0;
    std::optional<std::size_t> length;
    bool first = true;
    while (at < block.size()) {
        std::size_t end = block.find("\r\n", at);
        if (end == std::string_view::npos) end = block.size();
        std::string_view line = block.substr(at, end - at);
        // After the last line, which has no line end of its own, this lands past the block and the
        // loop stops.
        at = end + 2;
        if (first) {
            first = false;
            std::size_t space1 = line.find(' ');
            std::size_t space2 = line.rfind(' ');
            // Splits at the first and last space, so "GET /a" with no version has just one and is
            // refused.
            if (space1 == std::string_view::npos || space2 == space1) return refused(400);
            std::string_view method = line.substr(0, space1);
            std::string_view target = line.substr(space1 + 1, space2 - space1 - 1);
            std::string_view version = line.substr(space2 + 1);
            if (version != "HTTP/1.1" && version != "HTTP/1.0") return refused(400);
            head.close = version == "HTTP/1.0";
            head.post = method == "POST";
            head.get = method == "GET";
            // The query is dropped: "/login?x=1" gives "/login". Without a question mark, find
            // returns npos and substr keeps everything.
            head.path = std::string(target.substr(0, target.find('?')));
            continue;
        }
        // The request line is not counted: with a limit of 64, the 65th header line is refused.
        if (++lines > limits.maxHeaderLines) return refused(431);
        std::size_t colon = line.find(':');
        // A leading space or tab would mark a folded continuation of the previous header, which is
        // not supported.
        if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' || line.front() == '\t') return refused(400);
        std::string_view name = line.substr(0, colon);
        std::string_view value = trim(line.substr(colon + 1));
        if (sameWord(name, "Content-Length")) {
            std::size_t n = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The pointer check rejects trailing characters as in "12a"; an empty, negative or
            // overflowing value sets ec. A repeated header passes only with the same number.
            if (ec != std::errc() || ptr != value.data() + value.size() || (length && *length != n)) return refused(400);
            length = n;
        } else if (sameWord(name, "Transfer-Encoding")) {
            // The body's end is known only from Content-Length, so a chunked body could not be
            // told from the next request.
            return refused(501);
        } else if (sameWord(name, "Connection")) {
            if (sameWord(value, "close")) head.close = true;
        } else if (sameWord(name, "Expect")) {
            head.expectsContinue = sameWord(value, "100-continue");
        }
    }
    head.contentLength = length.value_or(0);
    // Checked after every line, so a malformed header is answered with 400 before the size counts.
    if (head.contentLength > limits.maxBodyBytes) head.refusal = 413;
    return head;
}

} // namespace

std::optional<RequestHead> HeadReader::read(std::string_view received) {
    // Only the first maxHeaderBytes can hold the head; a blank line later than that is too late.
    std::string_view window = received.substr(0, limits_.maxHeaderBytes);
    // If 100 bytes came before, ending in the first three characters of the blank line, the search
    // resumes at 97 and finds it once the fourth arrives.
    std::size_t end = window.find("\r\n\r\n", std::min(searched_, window.size()));
    if (end == std::string_view::npos) {
        // A blank line may straddle what came and what is still to come.
        searched_ = window.size() < 3 ? 0 : window.size() - 3;
        // A full window without a blank line can never hold a complete head, so waiting longer is
        // pointless.
        if (window.size() < limits_.maxHeaderBytes) return std::nullopt;
        return refused(431);
    }
    RequestHead head = readBlock(window.substr(0, end), limits_);
    // The window starts at the front of the received bytes, so this offset holds for the caller's
    // buffer too.
    head.bodyStart = end + 4;
    return head;
}

} // namespace localserver
