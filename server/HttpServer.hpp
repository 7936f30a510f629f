// The local server's HTTP/1.1 side: POST requests on 127.0.0.1 with kept-alive connections, each
// connection on its own thread, so a slow or idle client holds only itself. Every request has an
// overall deadline, an idle kept-alive connection is closed after a while, the number of
// connections and the size of a request's header block are bounded.
#pragma once

#include "server/HttpRequest.hpp"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace localserver {

struct HttpLimits {
    // From the first byte of a request to its last; a client that trickles is cut off here.
    std::chrono::milliseconds requestDeadline{5000};
    // A kept-alive connection waiting for its next request.
    std::chrono::milliseconds idleTimeout{5000};
    // Sending one answer.
    std::chrono::milliseconds writeDeadline{5000};
    // Open connections. At the limit a newcomer takes the place of an idle connection, else of the
    // slowest one still sending its request (from the address that holds the most); else it gets 503.
    std::size_t maxConnections = 1024;
    // The connections one client address may hold; past it the address's own slowest makes room.
    std::size_t maxPerAddress = 256;
    // The header block and the body of one request.
    HeadLimits head;
    // What all connections together may hold of received requests and the handlers' copies of
    // their bodies; a request that would take more is answered 503.
    std::size_t maxBufferedBytes = 64 * 1024 * 1024;
};

// What the server holds now, and the most it held, for tests and benchmarks.
struct HttpCounts {
    std::size_t open = 0;
    std::size_t bufferedBytes = 0;
    std::size_t peakBufferedBytes = 0;
    std::size_t evicted = 0;  // connections closed to make room for a newcomer
};

struct HttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

class HttpServer {
public:
    // Called for "POST /name" with a name of letters, digits and "_"; on the connection's thread.
    // Besides the body it may hold one copy of the body's size (its decoded fields) until it
    // returns: the server takes room for that from the budget with the request's own.
    using Handler = std::function<HttpReply(std::string_view name, std::string_view body)>;
    // Answers everything else (unknown paths, other methods, too large bodies) with this status.
    using ErrorBody = std::function<std::string(int status)>;

    // Called for "GET /name" (a name as above) when set; nothing answers 404.
    using GetHandler = std::function<std::optional<HttpReply>(std::string_view name)>;

    HttpServer(Handler handler, ErrorBody errorBody, HttpLimits limits);
    // Before start().
    void setGetHandler(GetHandler handler) { getHandler_ = std::move(handler); }
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds 127.0.0.1:port (0 picks a free one) with the system's usual backlog. False with a message.
    [[nodiscard]] bool bind(int port, std::string& error);
    [[nodiscard]] int port() const { return port_; }
    // Accepts on a background thread until stop().
    void start();
    // Closes the listening socket and every connection, and waits for their threads.
    void stop();
    [[nodiscard]] HttpCounts counts();

private:
    void acceptLoop();
    void serve(int fd, std::size_t id);
    bool admit(int fd, std::uint32_t address, std::size_t& id);
    void forget(std::size_t id);
    void setIdle(std::size_t id, bool idle);
    // A request begins arriving, or more of it came; `reading` turns false once it is whole.
    void progress(std::size_t id, bool starting, std::size_t received, bool reading = true);
    // Sets what the connection holds of the budget; false (and nothing changed) when the others
    // leave too little for it until the deadline.
    bool hold(std::size_t id, std::size_t bytes, std::chrono::steady_clock::time_point deadline);

    Handler handler_;
    GetHandler getHandler_;
    ErrorBody errorBody_;
    HttpLimits limits_;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    int port_ = 0;
    std::thread acceptThread_;

    std::mutex mutex_;
    std::condition_variable allGone_;
    struct Open {
        int fd;
        std::uint32_t address;
        bool idle = false;
        bool evicted = false;  // shut down for a newcomer; its thread has not noticed yet
        // The request being read: when it began and how much of it came.
        bool reading = false;
        // Admitted, its first request not yet whole: it counts from its admission, so one whose
        // thread a busy machine starts late is no fresher than its client.
        bool fresh = true;
        std::chrono::steady_clock::time_point began{};
        std::size_t received = 0;
        std::size_t held = 0;  // bytes of the budget
    };
    std::map<std::size_t, Open> open_;
    // Which connection may be closed for another.
    struct Choice {
        std::uint32_t address = 0;  // of the one asking
        bool sameAddress = false;   // only that address's own
        bool idleFirst = true;
        std::size_t except = static_cast<std::size_t>(-1);
        double slowerThan = 1e18;   // bytes a second
        bool givesRoom = false;     // only one holding some of the budget
    };
    [[nodiscard]] std::size_t holding(std::uint32_t address) const;
    std::map<std::size_t, Open>::iterator slowest(const Choice& choice);
    void evict(std::map<std::size_t, Open>::iterator it);
    std::map<std::uint32_t, std::size_t> perAddress_;  // connections not evicted, by address
    std::size_t live_ = 0;                             // the same over all addresses
    std::size_t buffered_ = 0;
    std::size_t peakBuffered_ = 0;
    std::size_t evicted_ = 0;
    std::size_t nextId_ = 0;
    bool stopping_ = false;
};

} // namespace localserver
