// One curl multi handle driven by one worker thread; results travel through postToMainThread.
#include "engine/HttpClient.hpp"

#include "engine/CurlHandles.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/MainThread.hpp"
#include "engine/Md5.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {
namespace {

// Carries HTTP requests from the calling thread to a worker that runs the transfers side by side,
// then brings each outcome back. send() puts a Transfer in a list guarded by a mutex; run() takes
// the list and start() sets up curl. The transfer then stays in active, which the worker alone
// touches, until curl reports it done. finish() decides success and gives a saved body its final
// name, and deliver() queues the callback. Destroying the client joins the worker before the state
// they share is freed.
struct FileClose {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Together with the process id this keeps part names apart, so two downloads of one address at the
// same time don't write into the same file. Process 4321 with counter 0 gives an ending of
// ".part4321-0".
std::atomic<unsigned> partCounter{0};

// One request on its way from send() to its callback. Curl keeps its raw address for onBody and
// onHeader, so it stays in one place on the heap and only the unique_ptr moves.
struct Transfer {
    HttpRequest request;
    std::function<void(const HttpResponse&)> done;
    HttpResponse response;
    CurlEasyPtr easy;
    CurlListPtr headerList;
    std::unique_ptr<FILE, FileClose> file;
    size_t received = 0;  // body bytes so far
    std::string finalPath;
    std::string partPath;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// The prefix must be given in lower case, since only the characters of s are lowered.
bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Past the limit the transfer stops: curl takes a short count as a write error.
    if (t->request.maxBytes > 0 && n > t->request.maxBytes - std::min(t->received, t->request.maxBytes)) {
        // One past the limit is the mark finishCurl() looks for. With a limit of 100 and 90 bytes
        // received, 10 more pass because 10 > 10 is false; the next byte sets received to 101. The
        // test above subtracts instead of adding, so a large n can't wrap the sum.
        t->received = t->request.maxBytes + 1;
        return 0;
    }
    t->received += n;
    if (t->file)
        return std::fwrite(data, 1, n, t->file.get());
    t->response.body.append(data, n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    // A redirect brings a second block of headers; only the last answer's count.
    if (line.starts_with("HTTP/")) {
        t->response.headers.clear();
        return n;
    }
    // The blank line that ends a block has no colon and is passed over; returning n keeps the
    // transfer going.
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return n;
    std::string name(line.substr(0, colon));
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
        value.remove_suffix(1);
    // A name that comes twice in one block keeps its last value.
    t->response.headers[name] = std::string(value);
    return n;
}

} // namespace

// State shared by the client and its thread. The mutex guards incoming and stopping; timeout and
// pending are atomic, so callers use them without the lock.
struct HttpClient::Worker {
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    bool stopping = false;
    std::atomic<int> timeout{10};
    std::atomic<size_t> pending{0};
    CurlMultiPtr multi = newCurlMulti();
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    std::thread thread;

    std::condition_variable woken;  // used only while there is no multi handle to wake

    // Call it after changing the state. A curl wake-up sent while the worker isn't polling yet
    // ends its next poll at once, so a new request doesn't wait out the full second.
    void wakeUp()
    {
        if (multi)
            curl_multi_wakeup(multi.get());
        else
            woken.notify_one();
    }

    void run();
    void start(std::unique_ptr<Transfer> t);
    void finishCurl(CURL* easy, CURLcode result);
    void finish(std::unique_ptr<Transfer> t, std::string error);
    void deliver(std::unique_ptr<Transfer> t);
};

void HttpClient::Worker::run()
{
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> batch;
        {
            std::lock_guard lock(mutex);
            // Requests still in incoming at this point are never started and get no callback.
            if (stopping)
                break;
            // Swapping empties the shared list in one step, so send() isn't held up while start()
            // opens files and sets up curl.
            batch.swap(incoming);
        }
        for (auto& t : batch)
            start(std::move(t));
        if (!multi) {
            // Without a multi handle start() fails every request at once: wait for the next.
            std::unique_lock lock(mutex);
            woken.wait(lock, [this] { return stopping || !incoming.empty(); });
            continue;
        }

        int running = 0;
        curl_multi_perform(multi.get(), &running);
        int queued = 0;
        // finishCurl() removes the handle, which makes msg invalid, so both values are read out as
        // arguments before the call.
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued))
            if (msg->msg == CURLMSG_DONE)
                finishCurl(msg->easy_handle, msg->data.result);
        curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
    }
    // Shutting down: transfers still running are dropped, their partial files removed.
    for (auto& [easy, t] : active) {
        // Each handle leaves the multi handle before active.clear() frees it.
        curl_multi_remove_handle(multi.get(), easy);
        t->file.reset();
        if (!t->partPath.empty())
            ::unlink(t->partPath.c_str());
    }
    active.clear();
}

// The early returns go through finish() or deliver(), so a request that never reaches curl still
// gets its callback and leaves the pending count.
void HttpClient::Worker::start(std::unique_ptr<Transfer> t)
{
    // curl is told to speak only http and https; this names the refusal in the game's words.
    if (!startsWithNoCase(t->request.url, "http://") && !startsWithNoCase(t->request.url, "https://")) {
        finish(std::move(t), "only http and https addresses are followed");
        return;
    }
    if (t->request.saveToFile) {
        t->finalPath = HttpClient::cachePathForUrl(t->request.url);
        t->partPath = t->finalPath + ".part" + std::to_string(::getpid()) + "-" + std::to_string(partCounter++);
        std::error_code ec;
        // The error code isn't looked at: if the folder is still missing, fopen below fails and
        // reports it.
        fs::create_directories(fs::path(t->finalPath).parent_path(), ec);
        t->file.reset(std::fopen(t->partPath.c_str(), "wb"));
        if (!t->file) {
            t->response.error = "cannot create " + t->partPath;
            t->partPath.clear();
            deliver(std::move(t));
            return;
        }
    }
    t->easy = multi ? newCurlEasy() : CurlEasyPtr();
    CURL* easy = t->easy.get();
    if (!easy) {
        finish(std::move(t), "cannot start a request");
        return;
    }
    // The request's own time-out wins. A request with 0 and a client setting of 10 gives 10; with
    // 0 in both, curl gets 0, which means no limit.
    const long seconds = t->request.timeoutSeconds > 0 ? t->request.timeoutSeconds : timeout.load();
    setTransferBasics(easy, t->request.url, t->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, seconds > 0 ? seconds : 0L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    if (t->request.method == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size has to be set before COPYPOSTFIELDS, which copies that many bytes. Without it
        // curl would measure the text itself and stop at the first zero byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, t->request.body.c_str());
    }
    // Without this curl waits a second for a "100 Continue" before sending a larger body.
    curl_slist* list = curl_slist_append(nullptr, "Expect:");
    for (const auto& h : t->request.headers)
        if (list)
            list = curl_slist_append(list, h.c_str());
    // Curl doesn't copy the list, so the Transfer has to own it until the transfer is over.
    t->headerList.reset(list);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    if (curl_multi_add_handle(multi.get(), easy) != CURLM_OK) {
        finish(std::move(t), "cannot queue the request");
        return;
    }
    active.emplace(easy, std::move(t));
}

void HttpClient::Worker::finishCurl(CURL* easy, CURLcode result)
{
    curl_multi_remove_handle(multi.get(), easy);
    auto it = active.find(easy);
    if (it == active.end())
        return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    active.erase(it);

    long status = 0;
    // Stays 0 when no answer came, which finish() can't take for success.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    t->response.statusCode = status;
    std::string error;
    // Looked at before the curl result, because for a transfer that onBody stopped curl knows only
    // of a write error.
    if (t->request.maxBytes > 0 && t->received > t->request.maxBytes)
        error = "the answer is larger than " + std::to_string(t->request.maxBytes) + " bytes";
    else if (result != CURLE_OK)
        error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(result);
    finish(std::move(t), std::move(error));
}

// The outcome: `error` says why the transfer failed, empty when an answer came (whose status
// still decides).
void HttpClient::Worker::finish(std::unique_ptr<Transfer> t, std::string error)
{
    const long status = t->response.statusCode;
    bool ok = error.empty() && status >= 200 && status < 300;
    if (!error.empty())
        t->response.error = std::move(error);
    else if (!ok)
        t->response.error = "HTTP status " + std::to_string(status);

    // The part file gets the final name only after a good answer has been flushed and the file
    // closed. A failed download therefore leaves an earlier copy at finalPath as it was.
    if (t->file) {
        bool flushed = std::fflush(t->file.get()) == 0;
        t->file.reset();
        if (ok && flushed && std::rename(t->partPath.c_str(), t->finalPath.c_str()) == 0) {
            t->response.filePath = t->finalPath;
        } else {
            if (ok)
                t->response.error = "cannot store " + t->finalPath;
            ok = false;
            ::unlink(t->partPath.c_str());
        }
        t->partPath.clear();
    }
    t->response.succeeded = ok;
    if (!ok)
        logWarning("HTTP request to " + t->request.url + " failed: " + t->response.error);
    deliver(std::move(t));
}

void HttpClient::Worker::deliver(std::unique_ptr<Transfer> t)
{
    if (!t->response.succeeded)
        t->response.body.clear();
    auto done = std::move(t->done);
    HttpResponse response = std::move(t->response);
    // Frees the curl handle on the worker; the queued callback holds its own copy of the response
    // and needs neither the Transfer nor the client.
    t.reset();
    // Queued first: a frame loop that sees nothing pending must find the answer waiting.
    if (done)
        postToMainThread([done = std::move(done), response = std::move(response)] { done(response); });
    --pending;
}

std::shared_ptr<HttpClient> HttpClient::create()
{
    // std::make_shared can't reach the private constructor.
    return std::shared_ptr<HttpClient>(new HttpClient());
}

HttpClient& HttpClient::getInstance()
{
    static std::shared_ptr<HttpClient> instance = create();
    return *instance;
}

HttpClient::HttpClient() : worker_(std::make_unique<Worker>())
{
    // The raw pointer is enough because the destructor joins the thread before worker_ is freed.
    worker_->thread = std::thread([w = worker_.get()] { w->run(); });
}

HttpClient::~HttpClient()
{
    {
        // Set under the lock so that the wait in run() can't miss it between testing its condition
        // and going to sleep.
        std::lock_guard lock(worker_->mutex);
        worker_->stopping = true;
    }
    worker_->wakeUp();
    if (worker_->thread.joinable())
        worker_->thread.join();
}

// Counts for requests start() has yet to set up; running ones keep the time-out they began with.
void HttpClient::setTimeout(int seconds) { worker_->timeout = seconds; }

int HttpClient::getTimeout() const { return worker_->timeout; }

size_t HttpClient::pendingCount() const { return worker_->pending; }

void HttpClient::send(HttpRequest request, std::function<void(const HttpResponse&)> done)
{
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    // Counted before the worker can see the request; otherwise a quick deliver() could take the
    // unsigned count below zero.
    ++worker_->pending;
    {
        std::lock_guard lock(worker_->mutex);
        worker_->incoming.push_back(std::move(t));
    }
    worker_->wakeUp();
}

// A good answer without any text also reaches done as ""; send() lets the caller tell it from a
// failure.
void HttpClient::post(std::string url, std::string body, std::function<void(const std::string&)> done)
{
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.body = std::move(body);
    send(std::move(request),
         [done = std::move(done)](const HttpResponse& r) {
             if (done)
                 done(r.succeeded ? r.body : std::string());
         });
}

void HttpClient::getFile(std::string url, std::function<void(const std::string&)> done)
{
    HttpRequest request;
    request.method = HttpMethod::Get;
    request.url = std::move(url);
    request.saveToFile = true;
    send(std::move(request),
         [done = std::move(done)](const HttpResponse& r) {
             if (done)
                 done(r.succeeded ? r.filePath : std::string());
         });
}

// The same address gives the same path while the writable folder stays the same, so a later
// download replaces the earlier file.
std::string HttpClient::cachePathForUrl(std::string_view url)
{
    return FileUtils::getInstance().getWritablePath() + "httpcache/" + md5Hex(url);
}

} // namespace engine
