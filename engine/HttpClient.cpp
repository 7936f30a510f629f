// http addresses go over the worker's own sockets (engine/HttpWire); https ones through a curl
// multi handle, made with the first of them. One worker thread drives both; results travel through
// postToMainThread.
#include "engine/HttpClient.hpp"

#include "engine/CurlHandles.hpp"
#include "engine/FileUtils.hpp"
#include "engine/HttpWire.hpp"
#include "engine/Log.hpp"
#include "engine/MainThread.hpp"
#include "engine/Md5.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {
namespace {

struct FileClose {
    void operator()(FILE* f) const { std::fclose(f); }
};

std::atomic<unsigned> partCounter{0};

using SteadyClock = std::chrono::steady_clock;

// Where a request sent over the worker's own socket stands.
enum class Stage { Connecting, Sending, Receiving };

struct Transfer {
    HttpRequest request;
    std::function<void(const HttpResponse&)> done;
    HttpResponse response;
    std::unique_ptr<FILE, FileClose> file;
    std::string finalPath;
    std::string partPath;
    std::optional<SteadyClock::time_point> deadline;
    int seconds = 0;
    // The address now asked (a redirect changes it) and whether it is still a POST.
    std::string url;
    bool post = false;
    int redirects = 0;

    // Over curl (https).
    CurlEasyPtr easy;
    CurlListPtr headerList;
    size_t received = 0;  // body bytes so far
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Over the worker's own socket (http).
    int fd = -1;
    Stage stage = Stage::Connecting;
    std::vector<sockaddr_storage> addresses;
    std::vector<socklen_t> addressSizes;
    size_t nextAddress = 0;
    std::string connectError;
    std::string out;
    size_t sent = 0;
    std::optional<HttpAnswerReader> reader;

    ~Transfer() { closeSocket(); }
    void closeSocket()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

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
    t->response.headers[name] = std::string(value);
    return n;
}

} // namespace

struct HttpClient::Worker {
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    bool stopping = false;
    std::atomic<int> timeout{10};
    std::atomic<size_t> pending{0};
    // A byte written here wakes the worker from its wait.
    int wake[2] = {-1, -1};
    std::vector<std::unique_ptr<Transfer>> plain;
    const Curl* curl = nullptr;
    CurlMultiPtr multi;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    std::thread thread;

    Worker()
    {
        if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0)
            wake[0] = wake[1] = -1;
    }
    ~Worker()
    {
        for (int fd : wake)
            if (fd >= 0)
                ::close(fd);
    }
    void wakeUp() const
    {
        const char byte = 1;
        if (wake[1] >= 0)
            (void)!::write(wake[1], &byte, 1);
    }

    void run();
    void start(std::unique_ptr<Transfer> t);
    void startByScheme(std::unique_ptr<Transfer> t, const char* refusal);
    void startPlain(std::unique_ptr<Transfer> t);
    void connectNext(std::unique_ptr<Transfer>& t);
    bool advance(Transfer& t, short revents);
    void answered(std::unique_ptr<Transfer> t);
    void startCurl(std::unique_ptr<Transfer> t);
    void finishCurl(CURL* easy, CURLcode result);
    void finish(std::unique_ptr<Transfer> t, std::string error);
    void deliver(std::unique_ptr<Transfer> t);
};

void HttpClient::Worker::run()
{
    std::vector<pollfd> fds;
    std::vector<curl_waitfd> curlFds;
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> batch;
        {
            std::lock_guard lock(mutex);
            if (stopping)
                break;
            batch.swap(incoming);
        }
        for (auto& t : batch)
            start(std::move(t));

        if (!active.empty()) {
            int running = 0;
            curl->curl_multi_perform(multi.get(), &running);
            int queued = 0;
            while (CURLMsg* msg = curl->curl_multi_info_read(multi.get(), &queued))
                if (msg->msg == CURLMSG_DONE)
                    finishCurl(msg->easy_handle, msg->data.result);
        }

        // Wait for the wake pipe, the own sockets, and curl's, at most until the nearest deadline.
        fds.clear();
        fds.push_back({wake[0], POLLIN, 0});
        int waitMs = 1000;
        const auto now = SteadyClock::now();
        for (const auto& t : plain) {
            fds.push_back({t->fd, static_cast<short>(t->stage == Stage::Receiving ? POLLIN : POLLOUT), 0});
            if (t->deadline) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*t->deadline - now).count();
                waitMs = static_cast<int>(std::clamp<long long>(left + 1, 0, waitMs));
            }
        }
        if (!active.empty() || multi) {
            curlFds.clear();
            for (const auto& p : fds)
                curlFds.push_back({p.fd, static_cast<short>(p.events == POLLIN ? CURL_WAIT_POLLIN : CURL_WAIT_POLLOUT), 0});
            curl->curl_multi_poll(multi.get(), curlFds.data(), static_cast<unsigned>(curlFds.size()), waitMs, nullptr);
            for (size_t i = 0; i < fds.size(); ++i)
                fds[i].revents = static_cast<short>(((curlFds[i].revents & CURL_WAIT_POLLIN) ? POLLIN : 0)
                                                    | ((curlFds[i].revents & CURL_WAIT_POLLOUT) ? POLLOUT : 0)
                                                    | ((curlFds[i].revents & CURL_WAIT_POLLPRI) ? POLLERR : 0));
        } else {
            ::poll(fds.data(), fds.size(), waitMs);
        }
        if (fds[0].revents) {
            char drained[64];
            while (::read(wake[0], drained, sizeof drained) > 0) {
            }
        }

        // The own sockets, in the order they were polled; a finished one leaves the list.
        std::vector<std::unique_ptr<Transfer>> still;
        std::vector<std::unique_ptr<Transfer>> ready;
        const auto after = SteadyClock::now();
        for (size_t i = 0; i < plain.size(); ++i) {
            auto& t = plain[i];
            const short revents = fds[i + 1].revents;
            if (revents && advance(*t, revents)) {
                ready.push_back(std::move(t));
            } else if (t->deadline && after >= *t->deadline) {
                t->closeSocket();
                std::string why = "timed out after " + std::to_string(t->seconds) + " s";
                finish(std::move(t), std::move(why));
            } else {
                still.push_back(std::move(t));
            }
        }
        plain.swap(still);
        for (auto& t : ready)
            answered(std::move(t));
    }
    // Shutting down: transfers still running are dropped, their partial files removed.
    auto drop = [](Transfer& t) {
        t.file.reset();
        if (!t.partPath.empty())
            ::unlink(t.partPath.c_str());
    };
    for (auto& [easy, t] : active) {
        curl->curl_multi_remove_handle(multi.get(), easy);
        drop(*t);
    }
    active.clear();
    for (auto& t : plain)
        drop(*t);
    plain.clear();
}

void HttpClient::Worker::start(std::unique_ptr<Transfer> t)
{
    if (t->request.saveToFile) {
        t->finalPath = HttpClient::cachePathForUrl(t->request.url);
        t->partPath = t->finalPath + ".part" + std::to_string(::getpid()) + "-" + std::to_string(partCounter++);
        std::error_code ec;
        fs::create_directories(fs::path(t->finalPath).parent_path(), ec);
        t->file.reset(std::fopen(t->partPath.c_str(), "wb"));
        if (!t->file) {
            t->response.error = "cannot create " + t->partPath;
            t->partPath.clear();
            deliver(std::move(t));
            return;
        }
    }
    t->seconds = t->request.timeoutSeconds > 0 ? t->request.timeoutSeconds : timeout.load();
    if (t->seconds > 0)
        t->deadline = SteadyClock::now() + std::chrono::seconds(t->seconds);
    t->url = t->request.url;
    t->post = t->request.method == HttpMethod::Post;
    startByScheme(std::move(t), "only http and https addresses are followed");
}

// Plain http on the game's own sockets, https through curl, anything else refused with `refusal`.
void HttpClient::Worker::startByScheme(std::unique_ptr<Transfer> t, const char* refusal)
{
    if (startsWithNoCase(t->url, "http://"))
        startPlain(std::move(t));
    else if (startsWithNoCase(t->url, "https://"))
        startCurl(std::move(t));
    else
        finish(std::move(t), refusal);
}

void HttpClient::Worker::startPlain(std::unique_ptr<Transfer> t)
{
    const auto address = parseHttpAddress(t->url);
    if (!address) {
        std::string why = "a broken address: " + t->url;
        finish(std::move(t), std::move(why));
        return;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address->port);
    if (const int rc = ::getaddrinfo(address->host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        finish(std::move(t), "cannot resolve " + address->host + ": " + ::gai_strerror(rc));
        return;
    }
    t->addresses.clear();
    t->addressSizes.clear();
    for (addrinfo* a = found; a; a = a->ai_next) {
        sockaddr_storage storage{};
        std::memcpy(&storage, a->ai_addr, a->ai_addrlen);
        t->addresses.push_back(storage);
        t->addressSizes.push_back(a->ai_addrlen);
    }
    ::freeaddrinfo(found);
    t->nextAddress = 0;
    t->out = httpRequestText(t->post, *address, t->post ? std::string_view(t->request.body) : std::string_view(),
                             t->request.headers);
    t->sent = 0;
    t->reader.emplace(t->request.maxBytes);
    t->connectError = "cannot connect to " + address->host + ":" + port;
    connectNext(t);
    if (t)
        plain.push_back(std::move(t));
}

// Tries the next address the name gave; a transfer with none left finishes (and `t` is empty).
void HttpClient::Worker::connectNext(std::unique_ptr<Transfer>& t)
{
    t->closeSocket();
    while (t->nextAddress < t->addresses.size()) {
        const auto& a = t->addresses[t->nextAddress];
        const socklen_t size = t->addressSizes[t->nextAddress];
        ++t->nextAddress;
        const int fd = ::socket(a.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), size) == 0 || errno == EINPROGRESS) {
            t->fd = fd;
            t->stage = Stage::Connecting;
            return;
        }
        ::close(fd);
    }
    std::string why = std::move(t->connectError);
    finish(std::move(t), std::move(why));
}

// Moves the transfer on by what its socket is ready for; true once its answer is whole or broken,
// or its connection failed (then it has no socket left, and answered() tries the next address).
bool HttpClient::Worker::advance(Transfer& t, short revents)
{
    if (t.stage == Stage::Connecting) {
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(t.fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
            // Signalled to answered(), which tries the next address.
            t.closeSocket();
            return true;
        }
        t.stage = Stage::Sending;
    }
    if (t.stage == Stage::Sending) {
        while (t.sent < t.out.size()) {
            const ssize_t n = ::send(t.fd, t.out.data() + t.sent, t.out.size() - t.sent, MSG_NOSIGNAL);
            if (n > 0) {
                t.sent += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return false;
            t.reader->closed();
            return true;
        }
        t.out.clear();
        t.stage = Stage::Receiving;
        return false;
    }
    if (!(revents & (POLLIN | POLLHUP | POLLERR)))
        return false;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::recv(t.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            if (t.reader->feed(std::string_view(buffer, static_cast<size_t>(n))) != HttpAnswerReader::State::More)
                return true;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        if (n < 0 && errno == EINTR)
            continue;
        t.reader->closed();
        return true;
    }
}

void HttpClient::Worker::answered(std::unique_ptr<Transfer> t)
{
    if (t->fd < 0 && t->stage == Stage::Connecting) {
        connectNext(t);
        if (t)
            plain.push_back(std::move(t));
        return;
    }
    t->closeSocket();
    HttpAnswerReader& reader = *t->reader;
    if (reader.state() != HttpAnswerReader::State::Done) {
        t->response.statusCode = reader.tooLarge() ? reader.status() : 0;
        std::string why = reader.error();
        finish(std::move(t), std::move(why));
        return;
    }
    const long status = reader.status();
    auto location = reader.headers().find("location");
    if (status >= 300 && status < 400 && status != 304 && location != reader.headers().end()) {
        if (t->redirects >= 5) {
            t->response.statusCode = status;
            finish(std::move(t), "more than 5 redirects");
            return;
        }
        ++t->redirects;
        t->url = redirectTarget(t->url, location->second);
        // As browsers do: a POST redirected by 301, 302 or 303 is asked again as a GET.
        if (status == 301 || status == 302 || status == 303)
            t->post = false;
        startByScheme(std::move(t), "a redirect to an address that is neither http nor https");
        return;
    }
    t->response.statusCode = status;
    t->response.headers = reader.headers();
    if (t->file) {
        const std::string& body = reader.body();
        if (std::fwrite(body.data(), 1, body.size(), t->file.get()) != body.size()) {
            std::string why = "cannot write " + t->partPath;
            finish(std::move(t), std::move(why));
            return;
        }
    } else {
        t->response.body = std::move(reader.body());
    }
    finish(std::move(t), {});
}

void HttpClient::Worker::startCurl(std::unique_ptr<Transfer> t)
{
    if (!curl && (curl = openCurl()))
        multi.reset(curl->curl_multi_init());
    t->easy.reset(multi ? curl->curl_easy_init() : nullptr);
    CURL* easy = t->easy.get();
    if (!easy) {
        finish(std::move(t), "cannot start a request");
        return;
    }
    // What a redirect left of the time, as the whole request's bound.
    long seconds = t->seconds;
    if (t->deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(*t->deadline - SteadyClock::now()).count();
        seconds = std::max<long>(1, static_cast<long>(left));
    }
    setTransferBasics(*curl, easy, t->url, t->errorBuffer);
    curl->curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(5 - t->redirects));
    curl->curl_easy_setopt(easy, CURLOPT_TIMEOUT, seconds > 0 ? seconds : 0L);
    curl->curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl->curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl->curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl->curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    curl->curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    if (t->post) {
        curl->curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl->curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request.body.size()));
        curl->curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, t->request.body.c_str());
    }
    // Without this curl waits a second for a "100 Continue" before sending a larger body.
    curl_slist* list = curl->curl_slist_append(nullptr, "Expect:");
    for (const auto& h : t->request.headers)
        if (list)
            list = curl->curl_slist_append(list, h.c_str());
    t->headerList.reset(list);
    curl->curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    if (curl->curl_multi_add_handle(multi.get(), easy) != CURLM_OK) {
        finish(std::move(t), "cannot queue the request");
        return;
    }
    active.emplace(easy, std::move(t));
}

void HttpClient::Worker::finishCurl(CURL* easy, CURLcode result)
{
    curl->curl_multi_remove_handle(multi.get(), easy);
    auto it = active.find(easy);
    if (it == active.end())
        return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    active.erase(it);

    long status = 0;
    curl->curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    t->response.statusCode = status;
    std::string error;
    if (t->request.maxBytes > 0 && t->received > t->request.maxBytes)
        error = "the answer is larger than " + std::to_string(t->request.maxBytes) + " bytes";
    else if (result != CURLE_OK)
        error = t->errorBuffer[0] ? t->errorBuffer : curl->curl_easy_strerror(result);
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
    t.reset();
    // Queued first: a frame loop that sees nothing pending must find the answer waiting.
    if (done)
        postToMainThread([done = std::move(done), response = std::move(response)] { done(response); });
    --pending;
}

std::shared_ptr<HttpClient> HttpClient::create()
{
    return std::shared_ptr<HttpClient>(new HttpClient());
}

HttpClient& HttpClient::getInstance()
{
    static std::shared_ptr<HttpClient> instance = create();
    return *instance;
}

HttpClient::HttpClient() : worker_(std::make_unique<Worker>())
{
    worker_->thread = std::thread([w = worker_.get()] { w->run(); });
}

HttpClient::~HttpClient()
{
    {
        std::lock_guard lock(worker_->mutex);
        worker_->stopping = true;
    }
    worker_->wakeUp();
    if (worker_->thread.joinable())
        worker_->thread.join();
}

void HttpClient::setTimeout(int seconds) { worker_->timeout = seconds; }

int HttpClient::getTimeout() const { return worker_->timeout; }

size_t HttpClient::pendingCount() const { return worker_->pending; }

void HttpClient::send(HttpRequest request, std::function<void(const HttpResponse&)> done)
{
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    ++worker_->pending;
    {
        std::lock_guard lock(worker_->mutex);
        worker_->incoming.push_back(std::move(t));
    }
    worker_->wakeUp();
}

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

std::string HttpClient::cachePathForUrl(std::string_view url)
{
    return FileUtils::getInstance().getWritablePath() + "httpcache/" + md5Hex(url);
}

} // namespace engine
