// The request reader: where a head ends, what its size limit allows, and a blank line that comes
// in two pieces.
#include "server/HttpRequest.hpp"

#include <gtest/gtest.h>

#include <string>

using localserver::HeadLimits;
using localserver::HeadReader;

namespace {

// A request line and filler headers, `size` bytes long, ending in the blank line when `ended`.
std::string headOf(std::size_t size, bool ended) {
    // These are 22 bytes, so every size asked for must be larger than that by enough to leave room
    // for the filler.
    std::string head = "POST /login HTTP/1.1\r\n";
    const std::string tail = ended ? "\r\n" : "";
    while (head.size() + tail.size() < size) {
        std::size_t room = size - head.size() - tail.size();
        // A full filler line is 8 + 54 + 2 = 64 bytes, and the last line takes exactly what is
        // left. For 16384 bytes with the blank line, 255 full lines leave 40, so 35 letters
        // between "X: " and the line end. A remainder of 1 to 4 would wrap room - 5 around, so new
        // sizes must not leave one.
        head += room >= 64 ? "X-Fill: " + std::string(54, 'a') + "\r\n" : "X: " + std::string(room - 5, 'b') + "\r\n";
    }
    return head + tail;
}

} // namespace

TEST(HttpRequest, AHeadIsReadUpToItsLimitAndRefusedAtItWithoutABlankLine) {
    const HeadLimits limits{16 * 1024, 1000, 256 * 1024};
    struct Case {
        const char* what;
        std::string received;
        int refusal;  // -1: still waiting
    } cases[] = {
        {"a head of exactly the limit", headOf(limits.maxHeaderBytes, true), 0},
        {"the limit reached with no blank line", headOf(limits.maxHeaderBytes, false), 431},
        {"a byte short of the limit with no blank line", headOf(limits.maxHeaderBytes - 1, false), -1},
        {"a blank line a byte past the limit", headOf(limits.maxHeaderBytes + 1, true), 431},
    };
    for (const Case& c : cases) {
        HeadReader reader(limits);
        auto head = reader.read(c.received);
        // An empty result means the reader wants more bytes, which differs from a head that
        // carries a refusal.
        if (c.refusal < 0) {
            EXPECT_FALSE(head) << c.what;
            continue;
        }
        ASSERT_TRUE(head) << c.what;
        EXPECT_EQ(head->refusal, c.refusal) << c.what;
        if (c.refusal == 0) {
            // Nothing follows the blank line here, so the body starts at the very end of what was
            // received.
            EXPECT_EQ(head->bodyStart, limits.maxHeaderBytes) << c.what;
        }
    }
}

TEST(HttpRequest, ABlankLineSplitAcrossArrivalsIsFound) {
    const std::string request = "POST /login HTTP/1.1\r\nContent-Length: 2\r\n\r\nab";
    const std::size_t blank = request.find("\r\n\r\n");
    // The five splits run from none of the blank line's four bytes in the first piece to all four.
    for (std::size_t split = blank; split <= blank + 4; ++split) {
        HeadReader reader(HeadLimits{});
        auto early = reader.read(std::string_view(request).substr(0, split));
        if (split < blank + 4) {
            EXPECT_FALSE(early) << split;
        }
        // The same reader is given the whole text from its start again, not just the new bytes.
        auto head = early ? early : reader.read(request);
        ASSERT_TRUE(head) << split;
        EXPECT_EQ(head->refusal, 0);
        EXPECT_EQ(head->bodyStart, blank + 4) << split;
        EXPECT_EQ(head->contentLength, 2u);
        EXPECT_EQ(head->path, "/login");
        EXPECT_TRUE(head->post);
    }
}
