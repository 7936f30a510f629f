// The local server's HTTP request reader: the head of a request, however its bytes arrive.
#include "fuzz/FuzzSupport.hpp"
#include "server/HttpRequest.hpp"

using namespace localserver;

namespace {

bool same(const std::optional<RequestHead>& a, const std::optional<RequestHead>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    return a->refusal == b->refusal && a->post == b->post && a->path == b->path && a->contentLength == b->contentLength &&
           a->close == b->close && a->expectsContinue == b->expectsContinue && a->bodyStart == b->bodyStart;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks where the bytes are split into two arrivals; small limits let the
    // fuzzer reach them.
    const std::string_view received = fuzz::bytes(data + 1, size - 1);
    const HeadLimits limits{256, 8, 64};
    const std::size_t split = received.size() * data[0] / 255;

    HeadReader whole(limits);
    const auto atOnce = whole.read(received);

    // In two arrivals the reader tells the same as in one, once it tells anything.
    HeadReader pieces(limits);
    const auto early = pieces.read(received.substr(0, split));
    const auto late = early ? early : pieces.read(received);
    FUZZ_CHECK(same(late, atOnce), std::to_string(split));
    if (early) {
        HeadReader fresh(limits);
        FUZZ_CHECK(same(fresh.read(received.substr(0, split)), early));
    }

    if (!atOnce) {
        // Waiting is only for a head that can still end within the limit.
        FUZZ_CHECK(received.size() < limits.maxHeaderBytes);
        FUZZ_CHECK(received.find("\r\n\r\n") == std::string_view::npos);
        return 0;
    }
    const RequestHead& head = *atOnce;
    if (head.refusal == 0) {
        FUZZ_CHECK(head.bodyStart >= 4 && head.bodyStart <= limits.maxHeaderBytes);
        FUZZ_CHECK(received.substr(head.bodyStart - 4, 4) == "\r\n\r\n");
        FUZZ_CHECK(received.substr(0, head.bodyStart - 4).find("\r\n\r\n") == std::string_view::npos);
        FUZZ_CHECK(head.contentLength <= limits.maxBodyBytes);
        FUZZ_CHECK(head.path.find('?') == std::string::npos);
    } else {
        FUZZ_CHECK(head.refusal == 400 || head.refusal == 413 || head.refusal == 431 || head.refusal == 501,
                   std::to_string(head.refusal));
    }
    return 0;
}
