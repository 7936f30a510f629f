/*
 * Hands out owning curl handles, both kinds gated on one shared set-up result.
 */
#include "engine/CurlHandles.hpp"

namespace engine {
namespace {

bool globalReady()
{
    // A failure is kept too, without a retry: every later handle is null.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

} // namespace

CurlEasyPtr newCurlEasy() { return CurlEasyPtr(globalReady() ? curl_easy_init() : nullptr); }

CurlMultiPtr newCurlMulti() { return CurlMultiPtr(globalReady() ? curl_multi_init() : nullptr); }

} // namespace engine
