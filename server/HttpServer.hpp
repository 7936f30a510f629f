// The local server's HTTP/1.1 side: POST requests on 127.0.0.1 with kept-alive connections, each
// connection on its own thread, so a slow or idle client holds only itself. Every request has an
// overall deadline, an idle kept-alive connection is closed after a while, the number of
// connections and the size of a request's header block are bounded.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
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
    // Open connections; at the limit an idle one is closed for a newcomer, else the newcomer gets 503.
    std::size_t maxConnections = 1024;
    // The request line and the header lines together.
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxHeaderLines = 64;
    std::size_t maxBodyBytes = 1024 * 1024;
};

struct HttpReply {
    int status = 200;
    std::string body;  // sent as application/json
};

class HttpServer {
public:
    // Called for "POST /name" with a name of letters, digits and "_"; on the connection's thread.
    using Handler = std::function<HttpReply(std::string_view name, std::string_view body)>;
    // Answers everything else (unknown paths, other methods, too large bodies) with this status.
    using ErrorBody = std::function<std::string(int status)>;

    HttpServer(Handler handler, ErrorBody errorBody, HttpLimits limits);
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

private:
    struct Connection;
    void acceptLoop();
    void serve(int fd, std::size_t id);
    bool admit(int fd, std::size_t& id);
    void forget(std::size_t id);
    void setIdle(std::size_t id, bool idle);

    Handler handler_;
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
        bool idle;
    };
    std::map<std::size_t, Open> open_;
    std::size_t nextId_ = 0;
    bool stopping_ = false;
};

} // namespace localserver
