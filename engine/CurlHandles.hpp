// RAII owners for libcurl's handles and the transfer options, shared by the HTTP client and the
// package downloader.
#pragma once
#include <curl/curl.h>

#include <memory>
#include <string>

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

// curl's global set-up, done once (it is not thread-safe itself, so it runs inside a static's
// initialisation) before the first handle; null when curl cannot make a handle.
CurlEasyPtr newCurlEasy();
CurlMultiPtr newCurlMulti();

// What every transfer of the game sets: the address, only http and https (also after a
// redirect, at most five of them), no signals on worker threads, and where curl writes why it
// failed. `errorBuffer` holds CURL_ERROR_SIZE bytes and lives as long as the handle is used.
inline void setTransferBasics(CURL* easy, const std::string& url, char* errorBuffer)
{
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
}

} // namespace engine
