// The common set-up of the player-model tests: a fresh model, our tables, a fixed clock, a
// recording host, a scratch settings folder, and a recorder of the custom events posted.
#pragma once
#include "account/AccountLinks.hpp"
#include "account/Equip.hpp"
#include "account/MailCache.hpp"
#include "account/PlayerData.hpp"
#include "account/ShopCounts.hpp"
#include "account/TollgateData.hpp"
#include "core/LoadingScene.hpp"
#include "engine/Clock.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Json.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "engine/UserDefault.hpp"
#include "engine/null/NullAudio.hpp"
#include "tests/account/AccountTables.hpp"
#include "tests/support/RecordingHost.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "TestPaths.hpp"

namespace AccountTest {

// An answer fixture of tests/fixtures/account/.
inline engine::Json fixture(const std::string& name)
{
    // The bytes are read unchanged in binary mode. A missing file isn't checked for on its own: it
    // leaves the text empty, which fails to parse and is reported below like broken JSON.
    std::ifstream in(std::string(GAME_TEST_FIXTURES) + "/account/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto json = engine::parseJson(text.str(), &error);
    // ADD_FAILURE marks the test failed without returning, so the caller carries on with a null
    // value.
    if (!json)
        ADD_FAILURE() << "fixture " << name << " is not JSON: " << error;
    return json.value_or(engine::Json());
}

// The clock second of a local time on a fixed day.
inline int64_t localSecond(int hour, int minute = 0, int second = 0)
{
    // The fields are taken as local time, so localSecond(10) means 10:00:00 on the machine's own
    // clock in whatever time zone the tests run.
    engine::LocalDateTime t;
    t.year = 2024;
    t.month = 5;
    t.day = 14;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return engine::Clock::fromLocalTime(t);
}

// Counts the custom events posted by name and keeps the order they came in.
class EventRecorder {
public:
    void listen(const std::string& name)
    {
        // The listener keeps a pointer to this recorder, so the recorder must neither move nor be
        // destroyed while the event can still be posted.
        engine::Director::getInstance().getEventDispatcher().addCustomEventListener(name, [this, name] {
            ++counts_[name];
            order_.push_back(name);
        });
    }
    const std::vector<std::string>& order() const { return order_; }
    int count(const std::string& name) const
    {
        // Looking up with find keeps the method const and gives 0 for a name that never came,
        // without adding it to the map.
        const auto it = counts_.find(name);
        return it == counts_.end() ? 0 : it->second;
    }
    void clear()
    {
        // Only the tallies go; the listeners stay registered, so a test can clear after its set-up
        // and count what follows.
        counts_.clear();
        order_.clear();
    }

private:
    std::map<std::string, int> counts_;
    std::vector<std::string> order_;
};

// Everything a test touches here is process-wide, so it is reset both before and after each test.
// A suite that overrides SetUp has to call this one first.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setWritablePath(folder.path());
        engine::UserDefault::getInstance().reset();
        engine::Director::getInstance().reset();
        engine::Director::getInstance().runWithScene(engine::Scene::create());
        // The raw pointer is taken before ownership moves to Audio. It is valid until TearDown
        // installs another instance, so nothing may use it after that.
        auto madeAudio = std::make_unique<engine::NullAudio>();
        audio = madeAudio.get();
        engine::Audio::setInstance(std::move(madeAudio));
        host = RecordingHost::create();
        Host::set(host);
        // A fixed seed makes random draws repeat from run to run.
        engine::Random::seed(20240514);
        setNow(localSecond(10));
        resetModel();
        // world() is virtual, so a suite's override supplies the tables loaded here.
        const auto status = world().load();
        // A fatal failure returns from this function only; a derived SetUp that called it still
        // runs on unless it checks for the failure itself.
        ASSERT_TRUE(status.ok()) << status.message;
    }
    void TearDown() override
    {
        resetModel();
        // An empty value ends the override, so the fixed time does not leak into later tests.
        engine::Clock::setNowForTests(std::nullopt);
        engine::Director::getInstance().reset();
        engine::Audio::setInstance(engine::createNullAudio());
        Host::reset();
        engine::UserDefault::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        Data::reset();
    }
    // The tables of the test; a test suite may add rows of its own.
    virtual AccountTables::Tables world() { return AccountTables::standardWorld(); }

    static void resetModel()
    {
        PlayerData::reset();
        TollgateData::reset();
        EquipData::reset();
        ShopData::reset();
        MailData::reset();
        InfinityRank::reset();
        AccountLinks::reset();
        LoadingScene::reset();
    }
    // Both the member and the engine clock are set here, because advance() counts from the member:
    // after setNow(s), advance(60) puts both at s + 60. Setting the clock directly would leave the
    // two apart.
    void setNow(int64_t second)
    {
        now = second;
        engine::Clock::setNowForTests(static_cast<double>(second));
    }
    void advance(int64_t seconds) { setNow(now + seconds); }

    ScratchFolder folder;
    std::shared_ptr<RecordingHost> host;
    engine::NullAudio* audio = nullptr;
    EventRecorder events;
    int64_t now = 0;
};

}  // namespace AccountTest
