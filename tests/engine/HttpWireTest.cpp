// The client's own HTTP/1.1 framing: addresses, redirects, request bytes, and answers however
// they are split across reads.
#include "engine/HttpWire.hpp"

#include <gtest/gtest.h>

namespace {

using engine::HttpAnswerReader;

// Good rows must match in host, port and target; bad ones must give no value at all. The good rows
// fix the defaults: no port means 80, no path means "/", the scheme may be in capitals, and a
// fragment is dropped because it is not part of a request.
TEST(HttpWire, AddressesGiveHostPortAndTarget)
{
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* target;
    };
    const Case good[] = {
        {"http://127.0.0.1:8080/game/login?x=1", "127.0.0.1", 8080, "/game/login?x=1"},
        {"http://example.test", "example.test", 80, "/"},
        {"HTTP://example.test?a=b", "example.test", 80, "/?a=b"},
        {"http://example.test/pic.png#top", "example.test", 80, "/pic.png"},
        {"http://[::1]:9000/a", "::1", 9000, "/a"},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.url);
        auto a = engine::parseHttpAddress(c.url);
        // The lines below dereference the result, so a missing value has to end the test here.
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->host, c.host);
        EXPECT_EQ(a->port, c.port);
        EXPECT_EQ(a->target, c.target);
    }
    // Ports 0 and 99999 fall outside 1 to 65535, and "8x" is not a number to its end. An empty
    // host, a user name before the host and an unclosed bracket are refused rather than guessed
    // at.
    for (const char* bad : {"https://example.test/", "file:///etc/passwd", "http://", "http://:80/", "http://a:0/",
                            "http://a:99999/", "http://a:8x/", "http://user@a/", "http://[::1/"})
        EXPECT_FALSE(engine::parseHttpAddress(bad).has_value()) << bad;
}

TEST(HttpWire, ARedirectLeadsToItsAddressOrAPathOnTheSameHost)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://other.test/x", "https://other.test/x"},
        {"/up/pic.png", "http://a.test:81/up/pic.png"},
        {"pic.png", "http://a.test:81/dir/pic.png"},
        {"//cdn.test/p", "http://cdn.test/p"},
        {" /trimmed ", "http://a.test:81/trimmed"},
    };
    for (const auto& [location, expected] : cases)
        EXPECT_EQ(engine::redirectTarget("http://a.test:81/dir/page?q=1", location), expected) << location;
}

// The whole text is compared, so the order of the header lines, their line ends and the blank line
// before the body are all fixed here.
TEST(HttpWire, ARequestNamesItsHostAndFramesItsBody)
{
    // Port 8080 is not HTTP's default and so must appear in the Host line; the GET below uses port
    // 80 and its Host line leaves it out.
    engine::HttpAddress address{"127.0.0.1", 8080, "/login"};
    // Content-Length counts the body's bytes: "a=1&b=2" has 7. The caller's own lines come after
    // the fixed ones and before those that describe the body.
    EXPECT_EQ(engine::httpRequestText(true, address, "a=1&b=2", {"X-Id: 7"}),
              "POST /login HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nAccept: */*\r\nConnection: close\r\nX-Id: 7\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n\r\na=1&b=2");
    // A type of the caller's own replaces the form's; a GET carries no body.
    EXPECT_EQ(engine::httpRequestText(true, address, "{}", {"content-type: application/json"}),
              "POST /login HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nAccept: */*\r\nConnection: close\r\n"
              "content-type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    // With false the method is GET, and the text "ignored" leaves no trace, neither as a body nor
    // as content headers.
    EXPECT_EQ(engine::httpRequestText(false, {"a.test", 80, "/p?q"}, "ignored", {}),
              "GET /p?q HTTP/1.1\r\nHost: a.test\r\nAccept: */*\r\nConnection: close\r\n\r\n");
}

// Feeds the answer whole, then byte by byte, and checks both readings agree.
struct Reading {
    HttpAnswerReader::State state;
    // Stays 0 until a header block is complete: the row closed in the middle of "Content-" expects
    // 0 although its status line had already arrived.
    long status;
    std::string body;
    std::map<std::string, std::string> headers;
    std::string error;
};

Reading read(const std::string& bytes, bool thenClose, size_t maxBytes, size_t piece)
{
    HttpAnswerReader reader(maxBytes);
    // Stops as soon as the reader is done or broken, so nothing is fed after the end. The piece
    // size must be above zero or the loop would not advance; substr shortens the last piece by
    // itself.
    for (size_t at = 0; at < bytes.size() && reader.state() == HttpAnswerReader::State::More; at += piece)
        reader.feed(std::string_view(bytes).substr(at, piece));
    // A close is what finishes a body without a length, and what breaks an answer that still
    // expects bytes.
    if (thenClose)
        reader.closed();
    return {reader.state(), reader.status(), reader.body(), reader.headers(), reader.error()};
}

TEST(HttpWire, AnAnswerReadsTheSameHoweverItArrives)
{
    using State = HttpAnswerReader::State;
    struct Case {
        const char* what;
        std::string bytes;
        bool thenClose;
        // Rows that pass 0 still read their bodies, so zero sets no limit. A limit is inclusive:
        // with 10, ten bytes pass and eleven break.
        size_t maxBytes;
        State state;
        long status;
        std::string body;
    };
    // Chunk sizes are hexadecimal: E is 14, which covers " in", two line ends and "chunks." (3 + 4
    // + 7), so line ends inside a chunk are data. With a limit of 10, two chunks of 6 would make
    // 12, and the second one breaks the answer.
    const Case cases[] = {
        {"by length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Type: text/plain\r\n\r\nhello", false, 0,
         State::Done, 200, "hello"},
        {"by length, bytes after it ignored", "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nokEXTRA", false, 0,
         State::Done, 200, "ok"},
        {"chunks with extensions and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;x=y\r\nwiki\r\n5\r\npedia\r\nE\r\n in\r\n\r\nchunks."
         "\r\n0\r\nTrailer: t\r\n\r\n",
         false, 0, State::Done, 200, "wikipedia in\r\n\r\nchunks."},
        {"to the end of the connection", "HTTP/1.0 200 OK\r\n\r\nall of it", true, 0, State::Done, 200, "all of it"},
        {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nx",
         false, 0, State::Done, 201, "x"},
        {"an error status is still an answer", "HTTP/1.1 500 Oops\r\nContent-Length: 4\r\n\r\noops", false, 0,
         State::Done, 500, "oops"},
        {"no body", "HTTP/1.1 204 No Content\r\n\r\n", false, 0, State::Done, 204, ""},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true, 0, State::Broken, 200, "abc"},
        {"cut in its chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nab", true, 0, State::Broken,
         200, "ab"},
        {"closed before its headers", "HTTP/1.1 200 OK\r\nContent-", true, 0, State::Broken, 0, ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, 0, State::Broken, 0, ""},
        {"a broken chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, 0,
         State::Broken, 200, ""},
        {"a length past the limit", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n0123456789a", false, 10,
         State::Broken, 200, ""},
        {"a length at the limit", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789", false, 10, State::Done,
         200, "0123456789"},
        {"chunks past the limit", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\n012345\r\n6\r\n6789ab\r\n0\r\n\r\n",
         false, 10, State::Broken, 200, "012345"},
        {"an unframed body past the limit", "HTTP/1.0 200 OK\r\n\r\n0123456789a", true, 10, State::Broken, 200, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading whole = read(c.bytes, c.thenClose, c.maxBytes, c.bytes.size());
        EXPECT_EQ(whole.state, c.state) << whole.error;
        EXPECT_EQ(whole.status, c.status);
        // A finished answer is held to its exact body, a broken one to giving a reason.
        if (c.state == State::Done)
            EXPECT_EQ(whole.body, c.body);
        else
            EXPECT_FALSE(whole.error.empty());
        // Single bytes split every line end, header name and chunk size across two feeds, which a
        // reader that looks for them within one piece would miss.
        const Reading bytewise = read(c.bytes, c.thenClose, c.maxBytes, 1);
        EXPECT_EQ(bytewise.state, c.state) << bytewise.error;
        EXPECT_EQ(bytewise.status, c.status);
        if (c.state == State::Done) {
            EXPECT_EQ(bytewise.body, c.body);
            EXPECT_EQ(bytewise.headers, whole.headers);
        }
    }
}

// The two answers arrive in one feed. Comparing the entire map also proves that X-Interim from the
// 100 answer is gone, which looking up single names would not.
TEST(HttpWire, HeaderNamesAreLowerCaseAndTheLastAnswersOnly)
{
    HttpAnswerReader reader;
    reader.feed("HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n"
                "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nX-Mixed-Case:  padded value \r\nSet-Cookie: a\r\n\r\n");
    ASSERT_EQ(reader.state(), HttpAnswerReader::State::Done);
    const std::map<std::string, std::string> expected = {
        {"content-length", "0"}, {"x-mixed-case", "padded value"}, {"set-cookie", "a"}};
    EXPECT_EQ(reader.headers(), expected);
}

} // namespace
