// The server's connections: kept alive without delay, and slow, idle, endless or crowding clients
// that hold no more than themselves.
#include "tests/server/ServerFixture.hpp"
#include "tests/support/HeapInUse.hpp"
#include "tests/support/RawConnection.hpp"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using testsupport::RawConnection;
using namespace std::chrono_literals;

namespace {

using Steady = std::chrono::steady_clock;

const std::string VersionBody = "dev=device-1&version=desktop-1.0.0.1&plat=desktop";

double msSince(Steady::time_point start) { return std::chrono::duration<double, std::milli>(Steady::now() - start).count(); }

class Connections : public servertest::ServerFixture {
protected:
    void SetUp() override {
        http.requestDeadline = 400ms;
        http.idleTimeout = 400ms;
        ServerFixture::SetUp();
    }
};

} // namespace

TEST_F(Connections, AKeptAliveConnectionAnswersItsLaterRequestsAsFastAsItsFirst) {
    auto client = player("device-1", "Alice");
    struct Case {
        const char* what;
        int port;
        std::function<std::pair<std::string, std::string>()> request;
    } cases[] = {
        {"version check", server->loginPort(), [] { return std::make_pair(std::string("check_version"), VersionBody); }},
        {"game request", server->gamePort(),
         [&] {
             return std::make_pair(std::string("get_user_info"),
                                   client.gameBody({{"info_type", R"({"type":["stage"]})"}}, true));
         }},
    };
    for (const Case& c : cases) {
        RawConnection connection(c.port);
        ASSERT_TRUE(connection.connected()) << c.what;
        std::vector<double> later;
        for (int i = 0; i < 9; ++i) {
            auto [path, body] = c.request();
            auto start = Steady::now();
            auto response = connection.post(path, body);
            ASSERT_EQ(response.status, 200) << c.what << " request " << i;
            EXPECT_NE(response.body.find("\"result\":0"), std::string::npos) << response.body;
            if (i > 0) later.push_back(msSince(start));
        }
        // An answer held back for the client's delayed acknowledgement would take 40 ms every time.
        std::sort(later.begin(), later.end());
        EXPECT_LT(later[later.size() / 2], 20.0) << c.what;
    }
}

TEST_F(Connections, SlowIdleAndEndlessClientsHoldOnlyThemselves) {
    const int port = server->loginPort();
    std::vector<std::unique_ptr<RawConnection>> idle, stalled;
    for (int i = 0; i < 20; ++i) {
        idle.push_back(std::make_unique<RawConnection>(port));
        stalled.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(stalled.back()->send("POST /check_version HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    }
    // A byte of header at a time, for ever; and a header block that never ends (about 1 MB).
    RawConnection trickling(port);
    RawConnection endless(port);
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        bool open = trickling.send("POST /check_version HTTP/1.1\r\nX-Slow: ");
        while (open && !done) {
            open = trickling.send("a");
            std::this_thread::sleep_for(10ms);
        }
    });
    std::thread flood([&] {
        std::string lines;
        for (int i = 0; i < 4096; ++i) lines += "a: b\r\n";
        bool open = endless.send("POST /check_version HTTP/1.1\r\n");
        for (int i = 0; open && i < 40 && !done; ++i) open = endless.send(lines);
    });

    RawConnection normal(port);
    auto start = Steady::now();
    auto answer = normal.post("check_version", VersionBody, 1s);
    EXPECT_EQ(answer.status, 200);
    EXPECT_LT(msSince(start), 1000.0);

    EXPECT_EQ(endless.read(3s).status, 431);
    // A header block that fills the limit exactly and has no blank line can never end in time.
    RawConnection full(port);
    std::string block = "POST /check_version HTTP/1.1\r\nX-Long: ";
    block += std::string(16 * 1024 - block.size(), 'a');
    ASSERT_TRUE(full.send(block));
    EXPECT_EQ(full.read(3s).status, 431);
    // Each is closed once its idle time or its request's deadline is over.
    for (auto& connection : idle) EXPECT_TRUE(connection->closedWithin(3s));
    for (auto& connection : stalled) EXPECT_TRUE(connection->closedWithin(3s));
    EXPECT_TRUE(trickling.closedWithin(3s));
    done = true;
    trickle.join();
    flood.join();
    RawConnection after(port);
    EXPECT_EQ(after.post("check_version", VersionBody, 1s).status, 200);
}

TEST_F(Connections, AtTheConnectionLimitAnIdleOrStalledConnectionMakesRoomAndFreshOnesDoNot) {
    http.maxConnections = 4;
    http.idleTimeout = 10s;
    http.requestDeadline = 10s;
    struct Case {
        const char* what;
        const char* opening;  // what the four held connections send
        bool answered;        // each had a request answered first
        std::chrono::milliseconds wait;  // before a fifth client comes
        int status;           // what the fifth then gets
    } cases[] = {
        {"four idle connections", "", false, 400ms, 200},
        {"four requests stalled half sent", "POST /check_version HTTP/1.1\r\n", false, 400ms, 200},
        {"four requests just begun", "POST /check_version HTTP/1.1\r\n", false, 0ms, 503},
        // Clients that keep their connections between whole requests are never closed for another.
        {"four kept connections between requests", "", true, 400ms, 503},
    };
    for (const Case& c : cases) {
        // A server of its own for each case, with no connections left over from the one before.
        stopServer();
        startServer();
        const int port = server->loginPort();
        std::vector<std::unique_ptr<RawConnection>> held;
        for (int i = 0; i < 4; ++i) {
            held.push_back(std::make_unique<RawConnection>(port));
            ASSERT_TRUE(held.back()->send(c.opening));
            if (c.answered) {
                EXPECT_EQ(held.back()->post("check_version", VersionBody).status, 200);
            }
        }
        std::this_thread::sleep_for(c.wait);
        RawConnection fifth(port);
        // A refused newcomer is told at once, before it sends anything.
        auto answer = c.status == 200 ? fifth.post("check_version", VersionBody, 2s) : fifth.read(2s);
        EXPECT_EQ(answer.status, c.status) << c.what;
        const int closed = static_cast<int>(std::count_if(held.begin(), held.end(), [&](auto& connection) {
            return connection->closedWithin(c.status == 200 ? 300ms : 50ms);
        }));
        EXPECT_EQ(closed, c.status == 200 ? 1 : 0) << c.what;
    }
}

TEST_F(Connections, AFloodOfTricklingConnectionsGivesWayToOtherClients) {
    http.idleTimeout = 10s;
    http.requestDeadline = 10s;
    struct Case {
        const char* what;
        std::vector<const char*> floodFrom;  // the addresses the flood comes from, in turn
    } cases[] = {
        {"a flood from another address", {"127.0.0.2"}},
        {"a flood from the clients' own address", {"127.0.0.1"}},
        {"a flood from many addresses", {"127.0.1.1", "127.0.1.2", "127.0.1.3", "127.0.1.4", "127.0.1.5", "127.0.1.6",
                                         "127.0.1.7", "127.0.1.8"}},
    };
    for (const Case& c : cases) {
        stopServer();
        startServer();
        const int port = server->loginPort();
        std::vector<std::unique_ptr<RawConnection>> flood;
        for (int i = 0; i < 1100; ++i) {
            flood.push_back(std::make_unique<RawConnection>(port, c.floodFrom[static_cast<std::size_t>(i) % c.floodFrom.size()]));
            flood.back()->send("POST /check_version HTTP/1.1\r\nX-Slow: ");
        }
        std::atomic<bool> done{false};
        std::thread trickle([&] {
            while (!done) {
                for (auto& connection : flood) connection->sendSome("a");
                std::this_thread::sleep_for(100ms);
            }
        });
        // The server takes connections in the order they came: once a late caller is answered
        // (served or refused), the whole flood has been taken up. A loaded machine may lag far
        // behind the flood, and a newcomer then finds only connections a moment old, which are
        // spared as their first bytes may be on the way.
        RawConnection marker(port, "127.0.2.1");
        EXPECT_NE(marker.post("check_version", VersionBody, 10s).status, 0) << c.what;
        std::this_thread::sleep_for(400ms);
        // Room is what is tested, not speed: a sanitized server under a loaded machine may take a
        // while to answer beside a thousand trickling connections.
        std::vector<int> statuses;
        std::vector<std::unique_ptr<RawConnection>> clients;
        for (int i = 0; i < 16; ++i) {
            clients.push_back(std::make_unique<RawConnection>(port));
            statuses.push_back(clients.back()->post("check_version", VersionBody, 10s).status);
        }
        done = true;
        trickle.join();
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 16) << c.what << ": " << testing::PrintToString(statuses);
        EXPECT_LE(server->httpCounts().open, 1024u + 16u) << c.what;
    }
}

TEST_F(Connections, AThousandLargeSlowBodiesStayWithinTheMemoryBudget) {
    http.idleTimeout = 10s;
    http.requestDeadline = 3s;
    stopServer();
    startServer();
    const int port = server->gamePort();
    const std::size_t body = localserver::LocalServer::MaxBodyBytes;
    const std::string head = "POST /get_user_info HTTP/1.1\r\nContent-Length: " + std::to_string(body) + "\r\n\r\n";
    const std::string part(body - 1, 'a');  // all but the last byte, so none of them is ever whole
    std::vector<std::unique_ptr<RawConnection>> senders;
    std::vector<std::size_t> sent;
    for (int i = 0; i < 1000; ++i) {
        senders.push_back(std::make_unique<RawConnection>(port));
        senders.back()->send(head);
        sent.push_back(senders.back()->sendSome(part));
    }
    // Whatever the server reads of them, it reads into room it took from its budget.
    for (int round = 0; round < 5; ++round) {
        for (std::size_t i = 0; i < senders.size(); ++i)
            if (sent[i] < part.size()) sent[i] += senders[i]->sendSome(std::string_view(part).substr(sent[i]));
        std::this_thread::sleep_for(50ms);
    }
    auto counts = server->httpCounts();
    EXPECT_GT(counts.peakBufferedBytes, 16u * body) << "the bodies were read";
    EXPECT_LE(counts.peakBufferedBytes, http.maxBufferedBytes * 2) << "each side within its budget";
    EXPECT_LT(counts.peakBufferedBytes, 200u * 1000 * 1000);
    // A client with a small request is still served.
    RawConnection normal(server->loginPort());
    EXPECT_EQ(normal.post("check_version", VersionBody, 3s).status, 200);
    RawConnection game(port);
    auto client = player("device-1");
    EXPECT_EQ(game.post("get_user_info", client.gameBody({{"info_type", R"({"type":["stage"]})"}}, true), 5s).status, 200);
}

// Whole requests of a legal size, padded to the limit and signed, from five addresses at once:
// what the server holds of them, their buffers and every copy a request makes on its way through
// the handlers, stays within the budget plus a margin that does not grow with the bodies.
TEST_F(Connections, AThousandWholeLargeBodiesFromFiveAddressesStayWithinTheBudgetWithTheirCopies) {
    http.maxBufferedBytes = 32u * 1024 * 1024;
    http.idleTimeout = 20s;
    http.requestDeadline = 5s;
    stopServer();
    startServer();
    auto client = player("device-1");
    const int port = server->gamePort();
    // One signed text shared by every sender, each with its own counter after the signature: the
    // test holds one copy, and each request is a new one to the server, which takes the store for it.
    const std::string signedPart = client.gameBody({{"tollgate_id", "1"}, {"pad", std::string(255 * 1024 - 256, 'a')}}, false);
    auto tailOf = [](std::size_t i) { return "&ts=" + std::to_string(5000 + i); };
    ASSERT_LE(signedPart.size() + tailOf(999).size(), localserver::LocalServer::MaxBodyBytes);
    const std::size_t margin = 16u * 1024 * 1024;

    std::atomic<bool> done{false};
    const std::size_t before = testsupport::heapBytesInUse();
    std::atomic<std::size_t> peak{before};
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak.load(), testsupport::heapBytesInUse());
            std::this_thread::sleep_for(1ms);
        }
    });
    struct Sender {
        std::unique_ptr<RawConnection> connection;
        std::string tail;
        std::size_t sent = 0;
    };
    std::vector<Sender> senders;
    const char* addresses[] = {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    for (std::size_t i = 0; i < 1000; ++i) {
        Sender s{std::make_unique<RawConnection>(port, addresses[i % 5]), tailOf(i)};
        s.connection->send("POST /enter_tollgate HTTP/1.1\r\nContent-Length: " +
                           std::to_string(signedPart.size() + s.tail.size()) + "\r\n\r\n");
        senders.push_back(std::move(s));
    }
    // Round after round each sender sends what goes without waiting, until every body went or
    // nothing went for longer than the server waits for room (the rest it refused).
    for (auto moved = Steady::now(); Steady::now() - moved < http.requestDeadline + 1s;) {
        bool left = false;
        for (Sender& s : senders) {
            const std::size_t whole = signedPart.size() + s.tail.size();
            if (s.sent == whole || !s.connection->connected()) continue;
            const std::size_t went = s.sent < signedPart.size()
                                         ? s.connection->sendSome(std::string_view(signedPart).substr(s.sent))
                                         : s.connection->sendSome(std::string_view(s.tail).substr(s.sent - signedPart.size()));
            s.sent += went;
            if (went > 0) moved = Steady::now();
            left = left || s.sent < whole;
        }
        if (!left) break;
        std::this_thread::sleep_for(2ms);
    }
    int answered = 0;
    for (Sender& s : senders)
        if (s.sent == signedPart.size() + s.tail.size() && s.connection->read(10s).status == 200) ++answered;
    done = true;
    sampler.join();
    // Each takes room for itself and its copy: at least half the budget's worth were served whole.
    const auto fit = http.maxBufferedBytes / (2 * (signedPart.size() + tailOf(0).size()));
    EXPECT_GE(static_cast<std::size_t>(answered), fit / 2) << "the bodies were taken whole and answered";
    EXPECT_LE(peak - before, http.maxBufferedBytes + margin)
        << "held " << (peak - before) / 1024 / 1024 << " MiB beside a budget of " << http.maxBufferedBytes / 1024 / 1024 << " MiB";
}

TEST_F(Connections, AClientKeepingItsConnectionIsNeverRefusedInAnotherClientsReconnectStorm) {
    http.maxConnections = 16;
    http.maxPerAddress = 8;
    http.idleTimeout = 10s;
    http.requestDeadline = 10s;
    stopServer();
    startServer();
    const int port = server->loginPort();
    // Storms from the client's own address and from another: connections that come, wait half a
    // second without a word, and go.
    std::atomic<bool> done{false};
    std::atomic<int> stormed{0};
    std::vector<std::thread> storms;
    for (const char* from : {"127.0.0.1", "127.0.0.2"})
        storms.emplace_back([&, from] {
            std::vector<std::unique_ptr<RawConnection>> open;
            while (!done) {
                open.push_back(std::make_unique<RawConnection>(port, from));
                ++stormed;
                if (open.size() > 24) open.erase(open.begin());
                std::this_thread::sleep_for(20ms);
            }
        });
    // The kept client rests between its requests, long enough to look idle to the server.
    RawConnection kept(port);
    ASSERT_EQ(kept.post("check_version", VersionBody, 10s).status, 200);
    std::vector<int> statuses;
    for (int i = 0; i < 12; ++i) {
        std::this_thread::sleep_for(300ms);
        statuses.push_back(kept.post("check_version", VersionBody, 10s).status);
    }
    done = true;
    for (auto& storm : storms) storm.join();
    EXPECT_GT(stormed.load(), 100);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 12) << testing::PrintToString(statuses);
    EXPECT_GT(server->httpCounts().evicted, 0u) << "the storms made room with their own idle connections";
}
