// libcurl, opened when the first transfer needs it (an https address, a package download), and
// RAII owners for its handles and the transfer options, shared by the HTTP client and the package
// downloader. A process that only talks plain http to its server never maps the library and the
// TLS stack behind it.
#pragma once
#include <curl/curl.h>

#include <memory>
#include <string>

namespace engine {

#define GAME_CURL_FUNCTIONS(X)                                                                         \
    X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt) X(curl_easy_perform) \
    X(curl_easy_getinfo) X(curl_easy_strerror) X(curl_multi_init) X(curl_multi_cleanup)                 \
    X(curl_multi_add_handle) X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_info_read)  \
    X(curl_multi_poll) X(curl_multi_wakeup) X(curl_slist_append) X(curl_slist_free_all)

struct Curl {
#define GAME_CURL_POINTER(name) decltype(&::name) name = nullptr;
    GAME_CURL_FUNCTIONS(GAME_CURL_POINTER)
#undef GAME_CURL_POINTER
};

// The library with its global set-up done (once, thread-safe), or nullptr when it cannot be opened
// (logged once); kept open to the program's end.
const Curl* openCurl();

struct CurlEasyFree {
    void operator()(CURL* h) const { openCurl()->curl_easy_cleanup(h); }
};
struct CurlMultiFree {
    void operator()(CURLM* h) const { openCurl()->curl_multi_cleanup(h); }
};
struct CurlListFree {
    void operator()(curl_slist* l) const { openCurl()->curl_slist_free_all(l); }
};

using CurlEasyPtr = std::unique_ptr<CURL, CurlEasyFree>;
using CurlMultiPtr = std::unique_ptr<CURLM, CurlMultiFree>;
using CurlListPtr = std::unique_ptr<curl_slist, CurlListFree>;

// What every transfer of the game sets: the address, only http and https (also after a
// redirect, at most five of them), no signals on worker threads, and where curl writes why it
// failed. `errorBuffer` holds CURL_ERROR_SIZE bytes and lives as long as the handle is used.
inline void setTransferBasics(const Curl& curl, CURL* easy, const std::string& url, char* errorBuffer)
{
    curl.curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl.curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl.curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
}

} // namespace engine
