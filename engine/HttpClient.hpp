// HTTP requests on a worker thread (libcurl); every answer and failure comes back on the main thread.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post };

struct HttpRequest {
    HttpMethod method = HttpMethod::Post;
    std::string url;
    std::string body;                  // sent as is with POST
    std::vector<std::string> headers;  // "Name: value"
    bool saveToFile = false;           // the answer goes to HttpClient::cachePathForUrl(url)
    int timeoutSeconds = 0;            // 0: the client's time-out
    size_t maxBytes = 0;               // an answer past this many bytes fails; 0: no limit
};

struct HttpResponse {
    bool succeeded = false;   // the whole answer arrived with a 2xx status
    long statusCode = 0;      // 0 when no answer came at all
    std::string body;         // the answer text (empty when saved to a file)
    std::string filePath;     // where a saved answer is, when it succeeded
    std::map<std::string, std::string> headers;  // names in lower case
    std::string error;        // why it failed, for the log
};

// Requests run at the same time on one worker thread. Callbacks are queued with
// postToMainThread, so they run at the start of a frame, never on the worker and never inside
// send(). Only http and https addresses are followed.
class HttpClient {
public:
    [[nodiscard]] static std::shared_ptr<HttpClient> create();
    // The client the game shares.
    static HttpClient& getInstance();

    // Stops the worker; requests still running are dropped without a callback.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Whole-request time-out in seconds for requests that name none; 10 at start.
    void setTimeout(int seconds);
    int getTimeout() const;

    void send(HttpRequest request, std::function<void(const HttpResponse&)> done);

    // POSTs the body; `done` gets the answer text, or "" for any failure (no connection,
    // time-out, a status other than 2xx).
    void post(std::string url, std::string body, std::function<void(const std::string& answer)> done);
    // GETs the address into the writable folder; `done` gets the local path, or "" for a failure.
    void getFile(std::string url, std::function<void(const std::string& localPath)> done);

    // "<writable>/httpcache/<md5 of the url>": never built from the address's own text.
    static std::string cachePathForUrl(std::string_view url);

    // Requests sent whose callbacks have not yet been queued.
    size_t pendingCount() const;

    struct Worker;

private:
    HttpClient();
    std::unique_ptr<Worker> worker_;
};

} // namespace engine
