// Set-up of the server-link and login-flow tests: a fresh scene and modules, a recording host, a
// scratch writable folder, frames ticked with a fixed dt until answers arrive, the dialogs on screen,
// and loopback servers (a recording one, and the real local server in-process).
#pragma once
#include "GamePaths.hpp"
#include "account/CreateUserUI.hpp"
#include "account/LoginScene.hpp"
#include "account/Module.hpp"
#include "account/NativeHandler.hpp"
#include "account/PlayerData.hpp"
#include "account/ResourceManager.hpp"
#include "account/Server.hpp"
#include "account/ShopCounts.hpp"
#include "account/ThirdParty.hpp"
#include "account/TollgateData.hpp"
#include "account/UserAgreementUI.hpp"
#include "account/Equip.hpp"
#include "account/MailCache.hpp"
#include "account/AccountLinks.hpp"
#include "core/Behavior.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/Global.hpp"
#include "core/LoadingScene.hpp"
#include "core/Timer.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/MainThread.hpp"
#include "engine/Md5.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/UserDefault.hpp"
#include "engine/null/NullAudio.hpp"
#include "server/FormBody.hpp"
#include "server/LocalServer.hpp"
#include "tests/server/ServerFixture.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/RecordingHost.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace linktest {

// One request a loopback server received.
struct Received {
    std::string path;
    std::string body;
    // The decoded pairs in order (keys and values percent-decoded).
    std::vector<std::pair<std::string, std::string>> pairs() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        if (auto form = localserver::splitSigned(body)) {
            // A game-end request names "ts" twice: the clock before the signature, the counter after.
            for (const auto& p : form->signedPairs)
                out.emplace_back(p.key, p.value);
            if (form->sign)
                out.emplace_back("sign", *form->sign);
            for (const auto& p : form->afterSign)
                out.emplace_back(p.key, p.value);
        } else if (auto plain = localserver::FormBody::parse(body)) {
            for (const auto& p : plain->pairs())
                out.emplace_back(p.key, p.value);
        }
        return out;
    }
    std::string field(const std::string& key) const
    {
        for (const auto& [k, v] : pairs())
            if (k == key)
                return v;
        return "<absent>";
    }
    bool has(const std::string& key) const { return field(key) != "<absent>"; }
};

// The game server's envelope around a data document, signed as the client checks it.
inline std::string signedAnswer(const engine::Json& data)
{
    const std::string text = data.dump();
    return engine::Json{{"result", 0}, {"data", text}, {"sign", engine::md5Hex(text)}}.dump();
}
inline std::string failedAnswer(const std::string& key) { return engine::Json{{"result", 1}, {"error", key}}.dump(); }

// A loopback HTTP server that records every POST and answers through `answer` (an empty text is sent
// as HTTP 500, which the client reads as no answer).
class RecordingServer {
public:
    using Answer = std::function<std::string(const Received&)>;
    explicit RecordingServer(Answer answer = {}) : answer_(std::move(answer))
    {
        // One request per connection: a kept-alive connection would hold the server's stop.
        loopback_.server().set_keep_alive_max_count(1);
        loopback_.server().Post(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            Received r{req.path.substr(1), req.body};
            Answer answer;
            {
                std::lock_guard lock(mutex_);
                received_.push_back(r);
                answer = answer_;
            }
            // Answered outside the lock, so one slow answer does not hold up the others.
            const std::string text = answer ? answer(r) : signedAnswer(engine::Json::object());
            if (text.empty()) {
                res.status = 500;
                return;
            }
            // Packages go out as zip, which the server does not compress: their length is their size.
            const bool package = r.path.size() > 4 && r.path.compare(r.path.size() - 4, 4, ".zip") == 0;
            res.set_content(text, package ? "application/zip" : "application/json");
        });
        started_ = loopback_.start();
    }
    ~RecordingServer() { stop(); }
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;
    // Handlers may still run until this returns; a fixture whose answers use its own members
    // stops the server before they go.
    void stop() { loopback_.stop(); }
    bool started() const { return started_; }
    void setAnswer(Answer answer)
    {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }
    std::vector<Received> received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }
    size_t count() const
    {
        std::lock_guard lock(mutex_);
        return received_.size();
    }
    size_t count(const std::string& path) const
    {
        std::lock_guard lock(mutex_);
        size_t n = 0;
        for (const auto& r : received_)
            n += r.path == path ? 1 : 0;
        return n;
    }
    Received last() const
    {
        std::lock_guard lock(mutex_);
        return received_.empty() ? Received{} : received_.back();
    }
    // The last request to `path`: other requests of the game (a shop's list, a timer's ask) may
    // arrive after it, each on its own connection.
    Received last(const std::string& path) const
    {
        std::lock_guard lock(mutex_);
        for (auto it = received_.rbegin(); it != received_.rend(); ++it)
            if (it->path == path)
                return *it;
        return Received{};
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(loopback_.port()); }
    httplib::Server& http() { return loopback_.server(); }

private:
    LoopbackServer loopback_;
    mutable std::mutex mutex_;
    std::vector<Received> received_;
    Answer answer_;
    bool started_ = false;
};

// The real local server, in-process on loopback, with the server tests' small rules.
class LocalServerRun {
public:
    LocalServerRun() : LocalServerRun(servertest::testRules()) {}
    // The same with other rules.
    explicit LocalServerRun(localserver::GameRules rules, std::shared_ptr<const localserver::AccountFixture> fixture = nullptr)
    {
        localserver::LocalServerOptions options;
        options.fixture = std::move(fixture);
        options.dataDir = dir_.path();
        options.rules = std::make_shared<const localserver::GameRules>(std::move(rules));
        options.seed = 11;
        options.platformKey = platformKey;
        std::string error;
        server_ = localserver::LocalServer::create(std::move(options), error);
        if (server_ && server_->start(error))
            started_ = true;
        else
            ADD_FAILURE() << "local server: " << error;
    }
    ~LocalServerRun()
    {
        if (server_)
            server_->stop();
    }
    bool started() const { return started_; }
    // The key it checks payment notices with; a desktop host given it as its "PlatformKey" agrees.
    static constexpr const char* platformKey = "local-server-run-test-key";
    std::string loginUrl() const { return "http://127.0.0.1:" + std::to_string(server_->loginPort()); }
    localserver::LocalServer& server() { return *server_; }

private:
    servertest::TempDir dir_;
    std::unique_ptr<localserver::LocalServer> server_;
    bool started_ = false;
};

// Resets every module the account side touches.
inline void resetModules()
{
    Server::reset();
    ThirdParty::reset();
    LoginScene::reset();
    Module::reset();
    CreateUserUI::reset();
    UserAgreementUI::reset();
    NativeHandler::reset();
    ResourceManager::reset();
    PlayerData::reset();
    TollgateData::reset();
    EquipData::reset();
    ShopData::reset();
    MailData::reset();
    AccountLinks::reset();
    Behavior::reset();
    Timer::reset();
    LoadingScene::reset();
    CommonFunc::reset();
    Config::reset();
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::clearMainThreadQueue();
        auto& files = engine::FileUtils::getInstance();
        files.reset();
        files.setResourceRoot(GAME_SOURCE_ROOT);
        files.setWritablePath(folder.path() + "/");
        engine::UserDefault::getInstance().reset();
        engine::Director::getInstance().reset();
        // The armatures and frames a test before this one loaded, under other search paths, would
        // stand in for the ones this test's files hold: start as a fresh process does.
        engine::ArmatureDataManager::getInstance().reset();
        engine::SpriteFrameCache::getInstance().reset();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        auto madeAudio = std::make_unique<engine::NullAudio>();
        audio = madeAudio.get();
        engine::Audio::setInstance(std::move(madeAudio));
        host = RecordingHost::create();
        Host::set(host);
        resetModules();
        engine::setLogSink([this](engine::LogLevel, std::string_view line) {
            std::lock_guard lock(logMutex);
            logLines.emplace_back(line);
        });
    }

    void TearDown() override
    {
        engine::setLogSink(nullptr);
        resetModules();
        engine::Director::getInstance().reset();
        engine::clearMainThreadQueue();
        engine::Clock::setNowForTests(std::nullopt);
        engine::Audio::setInstance(engine::createNullAudio());
        Host::reset();
        engine::UserDefault::getInstance().reset();
        engine::FileUtils::getInstance().reset();
    }

    // The global namespace with the game's own tables (texts, goods, charge points).
    void loadGlobal()
    {
        auto status = Global::load();
        ASSERT_TRUE(status.ok()) << status.message;
    }

    // A logged-in session against `gameUrl`, as the login chain leaves it.
    void session(const std::string& gameUrl, const std::string& id = "S-1")
    {
        Server::load();
        Server::GameUrl = gameUrl;
        Server::Session = id;
        Server::Uin = "1001";
    }

    // Frames of a fixed 1/60 s until `done` holds; the wall clock only bounds the wait for answers.
    bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10))
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            engine::Director::getInstance().tick(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // `seconds` of game time in frames of 1/60 s.
    void tick(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i)
            engine::Director::getInstance().tick(1.f / 60.f);
    }

    // The dialogs on the running scene, oldest first.
    std::vector<std::shared_ptr<MaskLayer>> dialogs() const
    {
        std::vector<std::shared_ptr<MaskLayer>> out;
        auto running = engine::Director::getInstance().getRunningScene();
        if (!running)
            return out;
        for (const auto& child : running->getChildren())
            if (auto mask = std::dynamic_pointer_cast<MaskLayer>(child); mask && mask->getDialog())
                out.push_back(mask);
        return out;
    }
    static std::string dialogText(const std::shared_ptr<MaskLayer>& mask)
    {
        auto label = mask->getDialog()->outlet<engine::Label>("MessageText1");
        return label ? label->getString() : "<no text>";
    }
    // The texts of the dialogs on screen, oldest first.
    std::vector<std::string> dialogTexts() const
    {
        std::vector<std::string> out;
        for (const auto& d : dialogs())
            out.push_back(dialogText(d));
        return out;
    }
    // Presses the single button of the newest dialog (confirm or retry).
    void pressDialog()
    {
        auto all = dialogs();
        ASSERT_FALSE(all.empty()) << "no dialog on screen";
        press(all.back()->getDialog()->outlet("MessageYes"));
    }
    static void press(const engine::NodePtr& node)
    {
        auto button = std::dynamic_pointer_cast<engine::ControlButton>(node);
        ASSERT_TRUE(button) << "not a button";
        button->sendEvents(engine::ControlEvent::TouchUpInside);
    }

    bool logged(const std::string& text)
    {
        std::lock_guard lock(logMutex);
        for (const auto& l : logLines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> logLinesWith(const std::string& text)
    {
        std::lock_guard lock(logMutex);
        std::vector<std::string> out;
        for (const auto& l : logLines)
            if (l.find(text) != std::string::npos)
                out.push_back(l);
        return out;
    }

    ScratchFolder folder;
    engine::ScenePtr scene;
    engine::NullAudio* audio = nullptr;
    std::shared_ptr<RecordingHost> host;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

}  // namespace linktest
