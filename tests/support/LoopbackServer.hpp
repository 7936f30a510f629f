// An HTTP server on 127.0.0.1 and a free port for one test (cpp-httplib), stopped when it goes.
#pragma once
#include <httplib.h>

#include <string>
#include <thread>

class LoopbackServer {
public:
    // Add routes through server() first, then start().
    httplib::Server& server() { return server_; }

    // False when no port could be bound.
    bool start()
    {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            return false;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only reaches a server that is already running.
        while (!server_.is_running())
            std::this_thread::yield();
        return true;
    }

    ~LoopbackServer() { stop(); }

    // Waits for the running handlers; an owner whose handlers use its other members stops first.
    void stop()
    {
        server_.stop();
        if (thread_.joinable())
            thread_.join();
    }

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};
