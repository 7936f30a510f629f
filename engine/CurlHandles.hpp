// RAII owners for curl handles, shared by the HTTP client and the package downloader.
#pragma once
#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace engine {

struct CurlEasyFree {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct CurlMultiFree {
    void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
struct CurlListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

using CurlEasyPtr = std::unique_ptr<CURL, CurlEasyFree>;
using CurlMultiPtr = std::unique_ptr<CURLM, CurlMultiFree>;
using CurlListPtr = std::unique_ptr<curl_slist, CurlListFree>;

// curl's global set-up is not thread-safe; every user calls this first.
inline void curlGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace engine
