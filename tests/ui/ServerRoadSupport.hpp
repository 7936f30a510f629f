// The player's road through the screens against the real local server and the shipped tables, at
// a fixed frame time: the client's clock moves with the frames (the server reads the same one), so
// timers and the touch guard follow them, and every frame is drawn over the built art, so nothing
// on the road may be missing.
#pragma once
#include "account/PlayerData.hpp"
#include "account/Server.hpp"
#include "battle/GameScene.hpp"
#include "battle/LevelStartUI.hpp"
#include "core/GameLinks.hpp"
#include "core/GlobalText.hpp"
#include "engine/Clock.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/TableView.hpp"
#include "server/Fixture.hpp"
#include "server/LocalServer.hpp"
#include "server/RulesFromTables.hpp"
#include "server/Sqlite.hpp"
#include "tests/battle/LoginRoadSupport.hpp"
#include "tests/server/ServerFixture.hpp"
#include "tests/support/DrawnCheck.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"
#include "ui/OptionUI.hpp"
#include "ui/RewardUI.hpp"
#include "ui/ShopGoodsUI.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace roadtest {

class ServerRoadTest : public battletest::SceneRoadTest {
protected:
    void SetUp() override
    {
        SceneRoadTest::SetUp();
        check_ = std::make_unique<drawn::Check>();
        now_ = engine::Clock::nowPrecise();
        engine::Clock::setNowForTests(now_);
    }
    void TearDown() override
    {
        if (server_)
            server_->stop();
        LevelStartUI::reset();
        HomeUI::reset();
        engine::Clock::setNowForTests(std::nullopt);
        SceneRoadTest::TearDown();
        check_.reset();
    }

    // The local server with the installed tables' rules, new accounts starting with `fixture`; with
    // `localSecondsAtStart`, its local time of day reads that at the start.
    void startServer(const localserver::AccountFixture& fixture, std::optional<std::int64_t> localSecondsAtStart = {})
    {
        std::string error;
        auto rules = localserver::loadGameRules({}, error);
        ASSERT_TRUE(rules) << error;
        localserver::LocalServerOptions options;
        options.dataDir = data_.path();
        adjustRules(*rules);
        rules_ = std::make_shared<const localserver::GameRules>(std::move(*rules));
        options.rules = rules_;
        options.fixture = std::make_shared<const localserver::AccountFixture>(fixture);
        options.seed = 11;
        options.pictures = localserver::installedNoticePictures();
        options.platformKey = platformKey_;
        options.clock.now = [] { return engine::Clock::now(); };
        if (localSecondsAtStart) {
            const std::int64_t offset = *localSecondsAtStart - engine::Clock::now() % 86400;
            options.clock.utcOffset = [offset](std::int64_t) { return offset; };
        }
        server_ = localserver::LocalServer::create(std::move(options), error);
        ASSERT_TRUE(server_ && server_->start(error)) << error;
    }

    // What a road changes in the server's rules before it starts.
    virtual void adjustRules(localserver::GameRules& rules) { (void)rules; }

    // Tollgates 1 to `last` cleared with no star won yet, and the hub's lessons of `steps` behind.
    static void pastTollgates(localserver::AccountFixture& fixture, int last, std::initializer_list<int> steps)
    {
        for (int id = 1; id <= last; ++id) {
            localserver::FixtureTollgate t;
            t.id = id;
            t.maxScore = 1000 + id;
            t.starSeq = {0, 0, 0};
            fixture.tollgates.push_back(t);
        }
        for (int step : steps)
            fixture.guideSteps.push_back("Tollgate" + std::to_string(step));
    }
    // A new guest logged in at the local server, past the login's notices (and the sign-in day they
    // lead to), at home in the main scene and taking touches.
    void loginToTheHub()
    {
        GameLinks::install();
        GameScene::load();
        ASSERT_NO_FATAL_FAILURE(startNewGuest("http://127.0.0.1:" + std::to_string(server_->loginPort())));
        ASSERT_NO_FATAL_FAILURE(homePastTheNotices());
    }
    // From the login's notices home the player's way: their close button, then the rewards panel's
    // when a sign-in day waits.
    void homePastTheNotices()
    {
        auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
        ASSERT_TRUE(waitFor([&] {
            return MainUI::mInstance && running() == MainUI::mInstance && MainUI::mShowUI == &OptionUI::panel() &&
                   OptionUI::getPanel() && dispatcher.isInputEnabled();
        })) << dialogsSeen();
        frames(0.3f);
        ASSERT_NO_FATAL_FAILURE(touch(OptionUI::layout()->outlet("CancelButton")));
        if (MainUI::mShowUI == &RewardUI::panel()) {
            ASSERT_TRUE(waitFor([] { return RewardUI::layout() != nullptr; }));
            frames(0.6f);
            ASSERT_NO_FATAL_FAILURE(touch(RewardUI::layout()->outlet("CancelButton")));
        }
        ASSERT_TRUE(waitFor([&] {
            return MainUI::mInstance && running() == MainUI::mInstance && MainUI::mShowUI == &HomeUI::panel() && dispatcher.isInputEnabled();
        })) << dialogsSeen();
        frames(0.6f);  // the home view's pop-in
    }

    void frame()
    {
        now_ += 1.0 / 60.0;
        engine::Clock::setNowForTests(now_);
        engine::Director::getInstance().tick(1.f / 60.f);
        check_->draw();
    }
    bool waitFor(const std::function<bool()>& done, int seconds = 30)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            frame();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    void frames(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i)
            frame();
    }
    static engine::ScenePtr running() { return engine::Director::getInstance().getRunningScene(); }
    static engine::Vec2 centreOf(const engine::NodePtr& node)
    {
        const auto size = node->getContentSize();
        return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
    }
    // While a request waits for its answer the connecting overlay takes every touch, so a player's
    // touch waits for it to go, as the player waits for the spinner.
    void awaitAnswers()
    {
        ASSERT_TRUE(waitFor([] { return !Server::connectingLayer(); })) << "a request is still out";
    }
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10)
    {
        ASSERT_NO_FATAL_FAILURE(awaitAnswers());
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchTouchBegan(1, from);
        for (int i = 1; i <= steps; ++i) {
            frame();
            d.dispatchTouchMoved(1, from + engine::Vec2{(to.x - from.x) * i / steps, (to.y - from.y) * i / steps});
        }
        d.dispatchTouchEnded(1, to);
    }
    // A tap at a point of the screen, a moment after the one before (an armature icon, whose
    // origin is its middle).
    void touchAt(engine::Vec2 at)
    {
        frames(0.3f);
        ASSERT_NO_FATAL_FAILURE(awaitAnswers());
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchTouchBegan(1, at);
        d.dispatchTouchEnded(1, at);
    }
    // A touch on the middle of a node the player can see, a moment after the one before, held for
    // `hold` seconds.
    void touch(const engine::NodePtr& node, float hold = 0.f)
    {
        ASSERT_TRUE(node);
        ASSERT_TRUE(node->isVisibleOnStage()) << node->getName() << " is not on screen";
        frames(0.3f);
        ASSERT_NO_FATAL_FAILURE(awaitAnswers());
        const auto at = centreOf(node);
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchTouchBegan(1, at);
        frames(hold);
        d.dispatchTouchEnded(1, at);
    }
    std::string dialogsSeen() const { return dialogs().empty() ? std::string() : dialogTexts().back(); }
    // The hub's top strip shows the energy, gold and diamonds the model holds.
    static void expectTopBarAsTheModel(const std::string& after)
    {
        ASSERT_TRUE(MainUI::UI);
        const std::pair<const char*, std::string> shown[] = {{"NumberLifeBar", std::to_string(PlayerData::mStrength) + "/100"},
                                                             {"NumGold", std::to_string(PlayerData::mGold)},
                                                             {"NumDynamic", std::to_string(PlayerData::mGem)}};
        for (const auto& [outlet, text] : shown) {
            auto label = MainUI::UI->outlet<engine::Label>(outlet);
            ASSERT_TRUE(label) << outlet;
            EXPECT_EQ(label->getString(), text) << outlet << " after " << after;
        }
    }
    // The buy button of a goods on the shop's shown tab, scrolled into view.
    engine::NodePtr buyButtonOf(const std::string& id)
    {
        constexpr float cellsHeight = 252.f;
        const auto& rows = ShopGoodsUI::mRows[ShopGoodsUI::mTabIndex];
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].view->data.size(); ++c) {
                const auto& g = rows[r].view->data[c];
                if ((g.ID.empty() ? g.id : g.ID) != id)
                    continue;
                auto table = ShopGoodsUI::tableView();
                table->setContentOffset(engine::Vec2{0.f, 0.f} - table->offsetFromIndex(r) +
                                        engine::Vec2{0.f, table->getViewSize().height - cellsHeight});
                frames(0.2f);
                return rows[r].view->ccb ? rows[r].view->ccb->outlet("BuyButton_" + std::to_string(c + 1)) : nullptr;
            }
        return nullptr;
    }

    // The server's store, read as it stands.
    std::unique_ptr<localserver::Database> store() const
    {
        return localserver::Database::open((data_.path() / "accounts.db").string());
    }

    std::unique_ptr<drawn::Check> check_;
    servertest::TempDir data_;
    std::shared_ptr<const localserver::GameRules> rules_;
    std::unique_ptr<localserver::LocalServer> server_;
    // The key the test store signs payments with; empty: the server refuses every payment notice.
    std::string platformKey_;
    double now_ = 0;
};

}  // namespace roadtest
