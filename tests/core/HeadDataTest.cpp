// Avatars: built-in pictures, web pictures and their weekly cache, the level badge.
#include "GamePaths.hpp"
#include "core/HeadData.hpp"

#include "core/CCBPool.hpp"
#include "core/Global.hpp"
#include "engine/Clock.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/UserDefault.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

// Runs the avatar code with a frozen clock and no network. The fixture replaces the download hook
// with one that notes each address in fetched and keeps the callback in answers, so a test decides
// when and how a download ends. Finished pictures are remembered by address, with file and time,
// and stored as JSON under "headdata" in the user defaults; storeCache writes that form directly
// and loads it. Sprites are then checked by placeholder label or sprite frame.
constexpr double kNow = 1700000000.0;
// One day in seconds, the unit of the clock and of the stored "ts".
constexpr long long kDay = 86400;

class HeadDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setResourceRoot(GAME_SOURCE_ROOT);
        engine::FileUtils::getInstance().setWritablePath(folder.path());
        engine::UserDefault::getInstance().reset();
        engine::SpriteFrameCache::getInstance().reset();
        // With the time fixed, a stored timestamp can be compared exactly and a picture's age does
        // not depend on when the test runs.
        engine::Clock::setNowForTests(kNow);
        Global::reset();
        HeadData::reset();
        // Nothing is answered by itself: a test calls the kept callback with 0 and a file for
        // success, or another code and a message for failure. The lambda captures the fixture, so
        // it must not be called once the test is over.
        HeadData::getHttpImage = [this](const std::string& url, HeadData::ImageDone done) {
            fetched.push_back(url);
            answers.push_back(std::move(done));
        };
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        picture = folder / "picture.png";
        // Three letters, not image data; the tests compare paths and sprite frames, not pixels.
        std::ofstream(picture) << "png";
    }
    void TearDown() override
    {
        HeadData::reset();
        engine::Director::getInstance().reset();
        // Lifts the frozen time, which would otherwise apply to later tests as well.
        engine::Clock::setNowForTests(std::nullopt);
        engine::SpriteFrameCache::getInstance().reset();
        engine::UserDefault::getInstance().reset();
        engine::FileUtils::getInstance().reset();
    }
    // The picture sits under tag 1 of its holder. The result is null if that child is missing or
    // is not a sprite.
    static std::shared_ptr<engine::Sprite> pictureOf(const engine::NodePtr& holder)
    {
        return std::dynamic_pointer_cast<engine::Sprite>(holder->getChildByTag(1));
    }
    // Replaces the whole stored cache with one entry of the given age. Six days are 518400
    // seconds, so "ts" becomes 1699481600.
    void storeCache(const std::string& address, long long age)
    {
        nlohmann::json all = {{address, {{"file", picture}, {"ts", static_cast<long long>(kNow) - age}}}};
        engine::UserDefault::getInstance().setStringForKey("headdata", all.dump());
        HeadData::load();
    }
    ScratchFolder folder;
    std::string picture;
    engine::ScenePtr scene;
    std::vector<std::string> fetched;
    std::vector<HeadData::ImageDone> answers;
};

} // namespace

// An empty address and a missing one both lead to the numbered picture.
TEST_F(HeadDataTest, ABuiltInAvatarNeedsNoDownload)
{
    auto holder = HeadData::createSpriteWithUrl(std::string(""), 3);
    ASSERT_TRUE(pictureOf(holder));
    EXPECT_EQ(pictureOf(holder)->getPlaceholderLabel(), "playerName_3.png");
    EXPECT_TRUE(fetched.empty());
    EXPECT_EQ(HeadData::getSpriteFrameNameWithUrl(std::nullopt, 3), std::make_pair(std::string("playerName_3.png"), true));
}

TEST_F(HeadDataTest, AFirstSightingShowsThePlaceholderThenThePictureInTheSameSprite)
{
    auto holder = HeadData::createSpriteWithUrl(std::string("http://pics.example/a.png"), 1);
    scene->addChild(holder);
    // The sprite is taken before the answer arrives, so the check after it shows that this very
    // node changes its frame and is not replaced by a new one.
    auto sprite = pictureOf(holder);
    EXPECT_EQ(sprite->getPlaceholderLabel(), "playerframe_moren.png");
    ASSERT_EQ(fetched, (std::vector<std::string>{"http://pics.example/a.png"}));
    // A successful answer updates the waiting sprite, files the frame under the address, and
    // records the picture both in memory and in the user defaults.
    answers[0](0, picture);
    EXPECT_EQ(sprite->getSpriteFrame(), engine::SpriteFrameCache::getInstance().getSpriteFrame("http://pics.example/a.png"));
    auto entry = HeadData::cacheEntry("http://pics.example/a.png");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->first, picture);
    EXPECT_EQ(entry->second, static_cast<long long>(kNow));
    EXPECT_NE(engine::UserDefault::getInstance().getStringForKey("headdata").find("pics.example"), std::string::npos);
    EXPECT_EQ(HeadData::getSpriteFrameNameWithUrl(std::string("http://pics.example/a.png"), 1),
              std::make_pair(std::string("http://pics.example/a.png"), false));
    EXPECT_EQ(fetched.size(), 1u) << "a cached picture is not fetched again";
}

// A failure leaves no cache entry, and that is what lets the second request start a new download.
TEST_F(HeadDataTest, AFailedDownloadKeepsThePlaceholderAndTheNextRequestTriesAgain)
{
    auto holder = HeadData::createSpriteWithUrl(std::string("http://pics.example/b.png"), 1);
    answers[0](-1, "HintNetRequestError");
    EXPECT_EQ(pictureOf(holder)->getPlaceholderLabel(), "playerframe_moren.png");
    EXPECT_FALSE(HeadData::cacheEntry("http://pics.example/b.png"));
    (void)HeadData::createSpriteWithUrl(std::string("http://pics.example/b.png"), 1);
    EXPECT_EQ(fetched.size(), 2u);
}

// Ages of 6 and 8 days lie on either side of the week. The older picture is still served at once,
// so the player does not see a placeholder while the new copy is on its way.
TEST_F(HeadDataTest, APictureIsFetchedAgainOnlyWhenAWeekOld)
{
    storeCache("http://pics.example/c.png", 6 * kDay);
    auto [name, waiting] = HeadData::getSpriteFrameNameWithUrl(std::string("http://pics.example/c.png"), 1);
    EXPECT_EQ(name, "http://pics.example/c.png");
    EXPECT_FALSE(waiting);
    EXPECT_TRUE(fetched.empty());
    storeCache("http://pics.example/c.png", 8 * kDay);
    auto again = HeadData::getSpriteFrameNameWithUrl(std::string("http://pics.example/c.png"), 1);
    EXPECT_FALSE(again.second) << "shown at once from the cache";
    EXPECT_EQ(fetched.size(), 1u) << "and fetched again behind it";
}

// "%2F" becomes a slash and "%20" a space, a plus stays a plus, and "%zz" and the cut-off "%4" are
// kept as written because they are no full hex pair. The decoded form is both what is fetched and
// the key of the cache.
TEST_F(HeadDataTest, APercentEncodedAddressIsUsedDecoded)
{
    EXPECT_EQ(HeadData::decodeAddress("http://x/a%2Fb+c%20d%zz%4"), "http://x/a/b+c d%zz%4");
    (void)HeadData::createSpriteWithUrl(std::string("http://x/a%2Fb.png"), 1);
    ASSERT_EQ(fetched, (std::vector<std::string>{"http://x/a/b.png"}));
    answers[0](0, picture);
    EXPECT_TRUE(HeadData::cacheEntry("http://x/a/b.png"));
}

// Other schemes start no download and keep the placeholder. The scheme is compared without regard
// to case, so "HTTPS" counts.
TEST_F(HeadDataTest, OnlyWebAddressesAreEverFetched)
{
    auto holder = HeadData::createSpriteWithUrl(std::string("file:///etc/passwd"), 1);
    (void)HeadData::createSpriteWithUrl(std::string("ftp://x/y.png"), 1);
    EXPECT_TRUE(fetched.empty());
    EXPECT_EQ(pictureOf(holder)->getPlaceholderLabel(), "playerframe_moren.png");
    (void)HeadData::createSpriteWithUrl(std::string("HTTPS://x/y.png"), 1);
    EXPECT_EQ(fetched.size(), 1u);
}

TEST_F(HeadDataTest, ABrokenStoredCacheIsDroppedNotFatal)
{
    // Text that is no JSON, JSON that is no object, and an object whose entry is not itself an
    // object.
    for (const char* stored : {"not json", "[1, 2]", "{\"http://x/y.png\": 5}"}) {
        engine::UserDefault::getInstance().setStringForKey("headdata", stored);
        HeadData::load();
        EXPECT_FALSE(HeadData::cacheEntry("http://x/y.png")) << stored;
    }
    // Entries are judged one by one: the one with a number for its file is dropped and its
    // neighbour stays. A very old "ts" of 1 does not keep an entry from loading.
    nlohmann::json mixed = {{"http://x/good.png", {{"file", picture}, {"ts", 1}}}, {"http://x/bad.png", {{"file", 3}}}};
    engine::UserDefault::getInstance().setStringForKey("headdata", mixed.dump());
    HeadData::load();
    EXPECT_TRUE(HeadData::cacheEntry("http://x/good.png"));
    EXPECT_FALSE(HeadData::cacheEntry("http://x/bad.png"));
}

// A change of level keeps the badge node, while taking the level away detaches it; the next level
// then builds a new one.
TEST_F(HeadDataTest, TheBadgeComesWithALevelAndGoesWithout)
{
    auto icon = HeadData::showIcon(std::nullopt, 2, 15);
    ASSERT_TRUE(icon->getBadge());
    // Held so that the old badge can still be asked for its parent and compared with the later
    // one.
    auto first = icon->getBadge();
    icon->setLevel(16);
    EXPECT_EQ(icon->getBadge(), first);
    icon->setLevel(std::nullopt);
    EXPECT_FALSE(icon->getBadge());
    EXPECT_FALSE(first->getParent());
    icon->setLevel(17);
    ASSERT_TRUE(icon->getBadge());
    EXPECT_NE(icon->getBadge(), first);
}

// The player's own avatar is used only when neither an address nor a number is given.
TEST_F(HeadDataTest, ANumberAloneShowsThatPictureNotThePlayersOwn)
{
    HeadData::ownAvatar = [] { return std::make_pair(std::string("http://own.example/me.png"), std::optional<int>(7)); };
    auto other = HeadData::showIcon(std::nullopt, 4);
    // showIcon puts the picture's holder under tag 1 of the icon, so the sprite lies one level
    // deeper than in createSpriteWithUrl.
    EXPECT_EQ(pictureOf(other->getChildByTag(1))->getPlaceholderLabel(), "playerName_4.png");
    EXPECT_TRUE(fetched.empty());
    auto own = HeadData::showIcon();
    EXPECT_EQ(fetched, (std::vector<std::string>{"http://own.example/me.png"}));
    (void)own;
}
