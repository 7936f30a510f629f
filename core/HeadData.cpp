// Avatars: built-in and web pictures, the weekly-refreshed picture cache, the avatar node.
#include "core/HeadData.hpp"

#include "core/CCBNode.hpp"
#include "core/Global.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Clock.hpp"
#include "engine/FileUtils.hpp"
#include "engine/HttpClient.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/UserDefault.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

namespace HeadData {
namespace {

// Chooses the picture for an avatar and builds its node. An address is decoded first and then
// serves as key everywhere: in the picture cache, for the sprites waiting on a download, and as
// the name of the registered sprite frame. A picture that is not on the device yet is shown as a
// placeholder, and the download callback swaps the real one in if the sprite still lives. The
// cache is read from the user settings on first use and written back whole after each successful
// download.
const std::string kPlaceholder = "playerframe_moren.png";
const std::string kOuterFrame = "playerframe_wai.png";
const std::string kFrameSheet = "newui/character.plist";
const std::string kPlayerSheet = "ui/icon_player.plist";
const std::string kBadgeLayout = "ccbUI/head_level.ccbi";
// Seven days in seconds: 7 * 86400.
constexpr long long kRefreshSeconds = 604800;
constexpr float kPictureSize = 90.f;

// A downloaded picture: its local path and the clock time in seconds at which the download
// finished.
struct CacheEntry {
    std::string file;
    long long ts = 0;
};

// Keyed by the decoded address. Call ensureLoaded before reading or adding, because store replaces
// the whole saved setting with what this map holds.
std::map<std::string, CacheEntry> mCache;
bool mLoaded = false;
// Placeholder sprites to be updated when their address arrives. The pointers are weak, so a
// pending download does not keep a removed avatar alive.
std::map<std::string, std::weak_ptr<engine::Sprite>> mWaiting;

void ensureLoaded()
{
    if (!mLoaded)
        load();
}

void store()
{
    nlohmann::json all = nlohmann::json::object();
    for (const auto& [address, entry] : mCache)
        all[address] = {{"file", entry.file}, {"ts", entry.ts}};
    engine::UserDefault::getInstance().setStringForKey("headdata", all.dump());
}

bool isWebAddress(std::string_view address)
{
    auto lower = [](std::string_view s) {
        std::string out(s);
        // The cast to unsigned char matters: std::tolower is undefined for negative char values,
        // which bytes above 127 can be.
        for (auto& c : out)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string head = lower(address.substr(0, 8));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

engine::SpritePtr frameSprite(const std::string& sheet, const std::string& name)
{
    auto& cache = engine::SpriteFrameCache::getInstance();
    if (!cache.hasFrame(name))
        cache.addSpriteFramesWithFile(sheet);
    return engine::Sprite::createWithSpriteFrameName(name);
}

// Registers the picture file as a frame named by the address; its size is that of the texture.
engine::SpriteFramePtr registerPicture(const std::string& address, const std::string& file)
{
    auto& cache = engine::SpriteFrameCache::getInstance();
    auto texture = cache.getTexture(file);
    auto frame = engine::SpriteFrame::create(texture, file);
    // The address becomes the frame's name, which is what webFrame returns and createSpriteWithUrl
    // then looks up.
    cache.addSpriteFrame(frame, address);
    return frame;
}

// Scales each axis on its own, so any picture ends up 90 by 90: one of 180 x 120 gets 0.5 and
// 0.75. An empty size is left alone to avoid dividing by zero.
void fitToPicture(engine::Sprite& sprite)
{
    const engine::Size s = sprite.getContentSize();
    if (s.width > 0.f && s.height > 0.f)
        sprite.setScale(kPictureSize / s.width, kPictureSize / s.height);
}

void download(const std::string& address)
{
    // Addresses come from other players: only web pictures are ever fetched.
    if (!isWebAddress(address)) {
        engine::logWarning("avatar: not a web address, not fetched: " + address);
        return;
    }
    // Shared by both ways of fetching. A failure returns before anything is touched, so an older
    // cached picture and its time stay, and a placeholder stays on show.
    auto done = [address](int status, const std::string& path) {
        if (status != 0 || path.empty())
            return;
        mCache[address] = {path, engine::Clock::now()};
        store();
        // Having no waiting sprite is normal: a weekly refresh, or a caller that only asked for
        // the frame name, registers none.
        auto waiting = mWaiting.find(address);
        if (waiting == mWaiting.end())
            return;
        auto sprite = waiting->second.lock();
        mWaiting.erase(waiting);
        if (!sprite)
            return;
        sprite->setSpriteFrame(registerPicture(address, path));
        fitToPicture(*sprite);
    };
    if (getHttpImage) {
        getHttpImage(address, done);
        return;
    }
    // This client reports only a path, empty on failure, so the result is translated into the
    // status and value that the hook would give.
    engine::HttpClient::getInstance().getFile(address, [done](const std::string& path) {
        done(path.empty() ? -1 : 0, path.empty() ? "HintNetRequestError" : path);
    });
}

// The frame of a web address, downloading what is missing or a week old.
std::pair<std::string, bool> webFrame(const std::string& address)
{
    ensureLoaded();
    auto it = mCache.find(address);
    std::error_code ec;
    // An entry whose file has gone from the disk counts as missing. The error_code overload
    // reports trouble without throwing.
    if (it == mCache.end() || !std::filesystem::exists(it->second.file, ec)) {
        download(address);
        return {kPlaceholder, true};
    }
    // An old picture is still shown while its replacement is fetched. The callback overwrites the
    // map entry in place, so the iterator stays valid for the line below.
    if (engine::Clock::now() - it->second.ts > kRefreshSeconds)
        download(address);
    registerPicture(address, it->second.file);
    return {address, false};
}

// No number means picture 0, "playerName_0.png"; 3 gives "playerName_3.png".
std::string builtIn(std::optional<int> number) { return "playerName_" + std::to_string(number.value_or(0)) + ".png"; }

engine::NodePtr holderWith(const engine::NodePtr& picture)
{
    auto clip = engine::ClippingNode::create(frameSprite(kFrameSheet, kPlaceholder));
    clip->setAlphaThreshold(0.f);
    // Tag 1 marks the picture inside the holder, as iconAround marks the holder inside the icon.
    // copyIcon follows these two tags, so they must change together.
    clip->addChild(picture, 0, 1);
    return clip;
}

std::shared_ptr<HeadIconNode> iconAround(const engine::NodePtr& holder, std::optional<int> level)
{
    auto node = std::make_shared<HeadIconNode>();
    node->addChild(holder, 0, 1);
    node->addChild(frameSprite(kFrameSheet, kOuterFrame));
    node->setLevel(level);
    return node;
}

} // namespace
}  // namespace HeadData

void HeadIconNode::setLevel(std::optional<int> level)
{
    if (!level) {
        // Removing the badge may run its exit callback, which clears the same field; the reset
        // after it covers the case where it has not.
        if (badge_ && badge_->getParent())
            badge_->removeFromParent();
        badge_.reset();
        return;
    }
    if (!badge_) {
        auto badge = CCBNode::create(HeadData::kBadgeLayout);
        badge_ = badge->node();
        const engine::Size frame = HeadData::getContentSize();
        const float s = Global::scaleFactor;
        // Puts the badge ten scaled units inside the frame's top left corner, measured from the
        // centre. For a 100 x 100 frame and a factor of 1 that is (-40, 40).
        badge_->setPosition(-frame.width / 2.f + 10.f * s, frame.height / 2.f - 10.f * s);
        std::weak_ptr<engine::Node> weakBadge = badge_;
        // The callback holds the badge weakly, since a strong pointer stored in the badge itself
        // would keep it alive for ever. The comparison stops a former badge from clearing its
        // successor.
        badge_->setOnExitCallback([this, weakBadge] {
            if (badge_ == weakBadge.lock())
                badge_.reset();
        });
        addChild(badge_, 2);
        label_ = badge->outlet<engine::Label>("level");
    }
    // The level is skipped when the label is gone or the layout has no "level" outlet.
    if (auto label = label_.lock())
        label->setString(std::to_string(*level));
}

namespace HeadData {

std::string decodeAddress(std::string_view address)
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(address.size());
    for (size_t i = 0; i < address.size(); ++i) {
        // Two characters must follow the "%", so a cut-off "%4" at the end is copied as it is.
        // "%2F" gives 2 * 16 + 15 = 47, a slash. Decoded bytes are not looked at again: "%2541"
        // becomes "%41".
        if (address[i] == '%' && i + 2 < address.size()) {
            const int hi = hex(address[i + 1]), lo = hex(address[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                // Skips the two digits; the loop's own step moves past the "%".
                i += 2;
                continue;
            }
        }
        out += address[i];
    }
    return out;
}

std::pair<std::string, bool> getSpriteFrameNameWithUrl(std::optional<std::string> address, std::optional<int> number)
{
    if (!address || address->empty())
        return {builtIn(number), true};
    return webFrame(decodeAddress(*address));
}

std::pair<std::string, bool> getSpriteFrameName()
{
    // Without the hook both parts are empty, which leads to built-in picture 0.
    auto [address, number] = ownAvatar ? ownAvatar() : std::pair<std::string, std::optional<int>>{};
    return getSpriteFrameNameWithUrl(address, number);
}

engine::NodePtr createSpriteWithUrl(std::optional<std::string> address, std::optional<int> number)
{
    if (!address || address->empty())
        return holderWith(frameSprite(kPlayerSheet, builtIn(number)));
    const std::string decoded = decodeAddress(*address);
    auto [name, waiting] = webFrame(decoded);
    if (!waiting) {
        auto sprite = engine::Sprite::createWithSpriteFrameName(name);
        fitToPicture(*sprite);
        return holderWith(sprite);
    }
    auto sprite = frameSprite(kFrameSheet, kPlaceholder);
    // The key must be the decoded address, because the download callback searches by that.
    mWaiting[decoded] = sprite;
    std::weak_ptr<engine::Sprite> weak = sprite;
    sprite->setOnExitCallback([decoded, weak] {
        // By now the entry may belong to a newer sprite for the same address; comparing the
        // pointers leaves that one registered.
        auto it = mWaiting.find(decoded);
        if (it != mWaiting.end() && it->second.lock() == weak.lock())
            mWaiting.erase(it);
    });
    return holderWith(sprite);
}

std::shared_ptr<HeadIconNode> showIcon(std::optional<std::string> address, std::optional<int> number,
                                       std::optional<int> level)
{
    // Only when both are absent is the player's own avatar used. An empty address counts as given
    // and leads to built-in picture 0.
    if (!address && !number && ownAvatar) {
        auto own = ownAvatar();
        address = own.first;
        number = own.second;
    }
    return iconAround(createSpriteWithUrl(address, number), level);
}

engine::Size getContentSize()
{
    auto& cache = engine::SpriteFrameCache::getInstance();
    if (!cache.hasFrame(kOuterFrame))
        cache.addSpriteFramesWithFile(kFrameSheet);
    auto frame = cache.getSpriteFrame(kOuterFrame);
    // If the sheet did not supply the frame, the engine's default size keeps the badge position
    // computable.
    return frame ? frame->getOriginalSize() : engine::Sprite::kDefaultPlaceholderSize;
}

// Takes over whichever frame the source shows at this moment. The copy is not registered as
// waiting, so a download that finishes later does not change it. A null node, or one without a
// picture at the expected tags, gives the placeholder.
std::shared_ptr<HeadIconNode> copyIcon(const std::shared_ptr<HeadIconNode>& node, std::optional<int> level)
{
    engine::SpriteFramePtr frame;
    if (node)
        if (auto holder = node->getChildByTag(1))
            if (auto picture = std::dynamic_pointer_cast<engine::Sprite>(holder->getChildByTag(1)))
                frame = picture->getSpriteFrame();
    auto sprite = frame ? engine::Sprite::createWithSpriteFrame(frame) : frameSprite(kFrameSheet, kPlaceholder);
    return iconAround(sprite, level);
}

void load()
{
    // Set before parsing, so a broken setting is reported once and not read again at every lookup.
    mLoaded = true;
    mCache.clear();
    const std::string text = engine::UserDefault::getInstance().getStringForKey("headdata", "{}");
    nlohmann::json all;
    try {
        all = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        engine::logWarning("avatar: the stored picture cache is not JSON; it is dropped");
        return;
    }
    if (!all.is_object()) {
        engine::logWarning("avatar: the stored picture cache is not an object; it is dropped");
        return;
    }
    for (const auto& [address, entry] : all.items()) {
        // Entries are checked one by one, so a bad one costs only itself. A fractional time is
        // accepted and cut to whole seconds.
        if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string() || !entry.contains("ts")
            || !entry["ts"].is_number()) {
            engine::logWarning("avatar: a broken cache entry is dropped: " + address);
            continue;
        }
        mCache[address] = {entry["file"].get<std::string>(), entry["ts"].get<long long>()};
    }
}

std::optional<std::pair<std::string, long long>> cacheEntry(const std::string& decodedAddress)
{
    ensureLoaded();
    auto it = mCache.find(decodedAddress);
    if (it == mCache.end())
        return std::nullopt;
    return std::make_pair(it->second.file, it->second.ts);
}

void reset()
{
    // Only memory is cleared. The saved setting stays, and the next lookup reads it again because
    // mLoaded is false.
    mCache.clear();
    mLoaded = false;
    mWaiting.clear();
    ownAvatar = nullptr;
    getHttpImage = nullptr;
}

}  // namespace HeadData
