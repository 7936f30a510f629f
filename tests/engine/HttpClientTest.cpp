// The HTTP client against a loopback server: answers, failures, files, and main-thread delivery.
#include "engine/HttpClient.hpp"

#include "engine/FileUtils.hpp"
#include "engine/MainThread.hpp"
#include "engine/Md5.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

namespace {

using namespace std::chrono_literals;

// Runs the HTTP client against a small server in the same process. SetUp registers one route for
// each kind of answer and points the cache into a scratch folder. A request is worked on by
// another thread, and its answer is put in the main-thread queue, so callbacks run only when a
// test drains that queue, mostly through runFramesUntil(). TearDown first lets go of a held
// answer, then closes the client, then empties the queue, so no callback is left that points to a
// finished test's variables.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The queue is shared by the whole process, so leftovers of an earlier test must go first.
        engine::clearMainThreadQueue();
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setWritablePath(folder.path());
        auto& s = loopback.server();
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("answer:" + req.body, "text/plain");
        });
        s.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        // Holds the answer until TearDown sets `released`, or for 5 s at most, so a test can be
        // sure its request is still running.
        s.Post("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(slowMutex);
            slowReleased.wait_for(lock, 5s, [this] { return released; });
            res.set_content("late", "text/plain");
        });
        s.Get("/avatar.png", [](const httplib::Request&, httplib::Response& res) {
            // The length is given because the data contains a zero byte, at which a plain C string
            // would end.
            res.set_content(std::string("\x89PNG\r\n\x1a\n\0\1\2", 11), "image/png");
        });
        // The target has a GET route only, so the client must change the method on the way.
        s.Post("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/avatar.png", 302); });
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop", 307); });
        // Sent in three writes without a total length, so the client has to put the parts
        // together.
        s.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                for (const char* part : {"first,", "second,", "third"})
                    sink.write(part, std::strlen(part));
                sink.done();
                return true;
            });
        });
        // The routes are all in place before the server starts to answer.
        ASSERT_TRUE(loopback.start());
    }

    void TearDown() override
    {
        {
            // Set under the mutex that the waiting handler uses, so the wake-up can't slip in
            // between its check and its wait.
            std::lock_guard lock(slowMutex);
            released = true;
        }
        slowReleased.notify_all();
        // Closed before the queue is cleared, so that it can't add an answer to a queue already
        // emptied.
        client.reset();
        engine::clearMainThreadQueue();
        engine::FileUtils::getInstance().reset();
    }

    // Runs frames (drains the main-thread queue) until `done` holds or the limit passes.
    template <class F>
    bool runFramesUntil(F done, std::chrono::seconds limit = 8s)
    {
        // The steady clock doesn't jump when the system time is changed.
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(2ms);
            // Raised only around the drain, which lets a callback record whether it ran inside a
            // frame.
            draining = true;
            engine::drainMainThreadQueue();
            draining = false;
        }
        return true;
    }

    ScratchFolder folder;
    LoopbackServer loopback;
    std::shared_ptr<engine::HttpClient> client = engine::HttpClient::create();
    // Touched by the main thread only; callbacks read it during the drain.
    bool draining = false;
    std::mutex slowMutex;
    std::condition_variable slowReleased;
    // Guarded by slowMutex, since server threads read it.
    bool released = false;
};

TEST_F(HttpClientTest, AnAnswerIsDeliveredOnTheMainThreadDuringAFrame)
{
    std::optional<std::string> answer;
    std::thread::id calledOn;
    bool inFrame = false;
    client->post(loopback.url("/echo"), "uin=7&sign=x", [&](const std::string& text) {
        answer = text;
        calledOn = std::this_thread::get_id();
        inFrame = draining;
    });
    // The queue has not been drained yet, so post() can't have called back, however fast the
    // server is.
    EXPECT_FALSE(answer.has_value()) << "never inside post()";

    // The answer is back at the worker long before anyone drains: it still waits for a frame.
    for (int i = 0; i < 100 && client->pendingCount() > 0; ++i)
        std::this_thread::sleep_for(10ms);
    // The loop above waits up to 1 s for the request to finish, and sleeping is not draining, so
    // the callback must still be waiting.
    EXPECT_FALSE(answer.has_value());

    ASSERT_TRUE(runFramesUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, "answer:uin=7&sign=x");
    // The callback ran on the thread that drains, not on the one that did the transfer.
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_TRUE(inFrame);
}

TEST_F(HttpClientTest, ATimedOutRequestAnswersWithEmptyText)
{
    // In seconds, and well under both the 4 s limit below and the server's 5 s.
    client->setTimeout(1);
    std::optional<std::string> answer;
    client->post(loopback.url("/slow"), "x=1", [&](const std::string& text) { answer = text; });
    // The server holds the answer for 5 s; the time-out must end the request well before.
    ASSERT_TRUE(runFramesUntil([&] { return answer.has_value(); }, 4s));
    EXPECT_EQ(*answer, "");
}

TEST_F(HttpClientTest, FailuresAnswerWithEmptyText)
{
    LoopbackServer closed;
    ASSERT_TRUE(closed.start());
    std::string refusedUrl = closed.url("/echo");
    // Started and stopped again to get a port number at which nothing listens any more, so a
    // connection is refused.
    closed.server().stop();

    const std::pair<const char*, std::string> cases[] = {
        {"error status", loopback.url("/fail")},
        {"no such path", loopback.url("/nothing")},
        {"connection refused", refusedUrl},
        // https goes through the TLS library, opened for it.
        {"https refused", "https://127.0.0.1:" + std::to_string(closed.port()) + "/echo"},
        {"not http", "file:///etc/passwd"},
    };
    for (const auto& [what, url] : cases) {
        // Names the case in the output when a check in this round fails.
        SCOPED_TRACE(what);
        std::optional<std::string> answer;
        client->post(url, "x=1", [&](const std::string& text) { answer = text; });
        // A failure must still call back. A caller that waits for an answer would otherwise wait
        // forever.
        ASSERT_TRUE(runFramesUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, "");
    }
}

TEST_F(HttpClientTest, ADownloadedFileIsNamedByTheDigestOfItsAddress)
{
    // The query holds "../", which would lead out of the cache folder if any part of the address
    // were used in the file name.
    std::string url = loopback.url("/avatar.png") + "?name=../../evil";
    std::optional<std::string> path;
    client->getFile(url, [&](const std::string& p) { path = p; });
    ASSERT_TRUE(runFramesUntil([&] { return path.has_value(); }));

    // The digest covers the whole address with its query, so addresses that differ only there get
    // separate files.
    EXPECT_EQ(*path, folder / ("httpcache/" + engine::md5Hex(url)));
    std::ifstream in(*path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("\x89PNG\r\n\x1a\n\0\1\2", 11));
    // Nothing but the file itself in the cache folder.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(folder / "httpcache")) {
        (void)e;
        ++entries;
    }
    // A second entry would be a partial file left over from the download.
    EXPECT_EQ(entries, 1);
}

TEST_F(HttpClientTest, AFailedDownloadGivesEmptyTextAndLeavesNoFile)
{
    std::optional<std::string> path;
    std::string url = loopback.url("/no-such.png");
    client->getFile(url, [&](const std::string& p) { path = p; });
    ASSERT_TRUE(runFramesUntil([&] { return path.has_value(); }));
    EXPECT_EQ(*path, "");
    EXPECT_FALSE(std::filesystem::exists(engine::HttpClient::cachePathForUrl(url)));
    // The iterator throws if the folder is missing, so this also relies on the failed download
    // having created "httpcache".
    for (auto& e : std::filesystem::directory_iterator(folder / "httpcache"))
        ADD_FAILURE() << "left behind: " << e.path();
}

TEST_F(HttpClientTest, AnAnswerPastItsSizeLimitFailsAndLeavesNoFile)
{
    const std::string url = loopback.url("/avatar.png");
    auto fetch = [&](size_t limit) {
        engine::HttpRequest request;
        request.method = engine::HttpMethod::Get;
        request.url = url;
        request.saveToFile = true;
        // The limit is the only thing that differs between the two fetches.
        request.maxBytes = limit;
        std::optional<engine::HttpResponse> got;
        client->send(request, [&](const engine::HttpResponse& r) { got = r; });
        EXPECT_TRUE(runFramesUntil([&] { return got.has_value(); }));
        // Falls back to an empty response when none came in time, so the checks below fail plainly
        // instead of reading a missing value.
        return got.value_or(engine::HttpResponse{});
    };
    auto tooLarge = fetch(10);  // the picture is 11 bytes
    EXPECT_FALSE(tooLarge.succeeded);
    EXPECT_TRUE(tooLarge.filePath.empty());
    for (auto& e : std::filesystem::directory_iterator(folder / "httpcache"))
        ADD_FAILURE() << "left behind: " << e.path();
    // 11 bytes against a limit of 11: the limit itself is still allowed, and the earlier failure
    // doesn't stand in the way of a new try.
    auto whole = fetch(11);
    EXPECT_TRUE(whole.succeeded) << whole.error;
    EXPECT_EQ(whole.filePath, engine::HttpClient::cachePathForUrl(url));
}

TEST_F(HttpClientTest, TheAnswerCarriesItsHeaders)
{
    std::optional<engine::HttpResponse> response;
    engine::HttpRequest request;
    // No method is set. The route answers POST only, so this also shows that POST is the default.
    request.url = loopback.url("/echo");
    request.body = "abc";
    client->send(request, [&](const engine::HttpResponse& r) { response = r; });
    ASSERT_TRUE(runFramesUntil([&] { return response.has_value(); }));
    EXPECT_TRUE(response->succeeded);
    EXPECT_EQ(response->statusCode, 200);
    // Looked up by the lower-case name, although servers commonly write it with capitals.
    EXPECT_EQ(response->headers["content-type"], "text/plain");
    EXPECT_EQ(response->body, "answer:abc");
}

TEST_F(HttpClientTest, RedirectsAreFollowedAndChunkedAnswersJoined)
{
    auto fetch = [&](engine::HttpMethod method, const std::string& path) {
        engine::HttpRequest request;
        request.method = method;
        request.url = loopback.url(path);
        request.body = "x=1";
        std::optional<engine::HttpResponse> got;
        client->send(request, [&](const engine::HttpResponse& r) { got = r; });
        EXPECT_TRUE(runFramesUntil([&] { return got.has_value(); }));
        return got.value_or(engine::HttpResponse{});
    };
    // A POST moved by a 302 is asked again as a GET, which is all the picture's route answers.
    const auto moved = fetch(engine::HttpMethod::Post, "/moved");
    EXPECT_TRUE(moved.succeeded) << moved.error;
    // Compared with its length of 11, so the bytes from the zero on are checked too.
    EXPECT_EQ(moved.body, std::string("\x89PNG\r\n\x1a\n\0\1\2", 11));
    EXPECT_EQ(moved.headers.at("content-type"), "image/png") << "the last answer's headers";

    const auto loop = fetch(engine::HttpMethod::Get, "/loop");
    // The route sends the client back to itself, so following must stop at some point and end as a
    // failure that names the redirect.
    EXPECT_FALSE(loop.succeeded);
    EXPECT_NE(loop.error.find("redirect"), std::string::npos) << loop.error;

    const auto chunked = fetch(engine::HttpMethod::Get, "/chunked");
    EXPECT_TRUE(chunked.succeeded) << chunked.error;
    EXPECT_EQ(chunked.body, "first,second,third");
}

TEST_F(HttpClientTest, NothingPendingMeansEveryAnswerIsWaitingForTheNextFrame)
{
    // A frame loop that stops once nothing is pending must still hear every answer.
    for (int i = 0; i < 200; ++i) {
        bool called = false;
        client->post(loopback.url("/echo"), "n=" + std::to_string(i), [&](const std::string&) { called = true; });
        // Waits without draining, so the loop ends at the very moment the count drops to zero.
        while (client->pendingCount() > 0)
            std::this_thread::yield();
        // A single drain, with no second chance: the answer must be queued before the request
        // stops counting as pending. In the other order a drain could fall in between, which is
        // why the test tries 200 times.
        engine::drainMainThreadQueue();
        ASSERT_TRUE(called) << "request " << i << " was no longer pending, yet its answer was not queued";
    }
}

TEST_F(HttpClientTest, AClientClosedWithRequestsRunningCallsNobodyBack)
{
    bool called = false;
    client->post(loopback.url("/slow"), "x=1", [&](const std::string&) { called = true; });
    // Gives the request time to get under way, so the client is closed in the middle of it and not
    // before it starts.
    std::this_thread::sleep_for(50ms);
    client.reset();
    // An answer queued in spite of the closing would run here and set `called`.
    engine::drainMainThreadQueue();
    EXPECT_FALSE(called);
}

} // namespace
