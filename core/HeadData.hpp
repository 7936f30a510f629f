// Avatars: a built-in picture by number or a picture from the web, cached on the device and
// fetched again once a week, shown round inside a frame with an optional level badge.
#pragma once
#include "engine/Label.hpp"
#include "engine/Node.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The avatar node: the round picture (tag 1), the outer frame and, with a level, the badge.
class HeadIconNode : public engine::Node {
public:
    // A level puts the badge on (made when missing) with the level; nothing takes it off.
    void setLevel(std::optional<int> level);
    const engine::NodePtr& getBadge() const { return badge_; }

private:
    engine::NodePtr badge_;
    std::weak_ptr<engine::Label> label_;
};

namespace HeadData {

// The player's own pair: the platform account's avatar address (ThirdParty.mExData.avtar) and the
// record's icon number (PlayerData.playerIcon). Set by the player model; unset, no avatar of one's own.
inline std::function<std::pair<std::string, std::optional<int>>()> ownAvatar;

// Fetches a picture by plain GET: status 0 with the local path, or another status with a message
// key. Set by the server link (Server.GetHttpImage); unset, the shared HTTP client does it.
using ImageDone = std::function<void(int status, const std::string& value)>;
inline std::function<void(const std::string& url, ImageDone done)> getHttpImage;

// A new avatar node; without address and number, the player's own avatar.
[[nodiscard]] std::shared_ptr<HeadIconNode> showIcon(std::optional<std::string> address = std::nullopt,
                                                     std::optional<int> number = std::nullopt,
                                                     std::optional<int> level = std::nullopt);
// The round picture alone, without frame or badge.
[[nodiscard]] engine::NodePtr createSpriteWithUrl(std::optional<std::string> address, std::optional<int> number);
// The frame name of an avatar and whether it is a built-in picture or the placeholder (true) or
// a cached web picture registered under its decoded address (false).
[[nodiscard]] std::pair<std::string, bool> getSpriteFrameNameWithUrl(std::optional<std::string> address,
                                                                     std::optional<int> number);
[[nodiscard]] std::pair<std::string, bool> getSpriteFrameName();
// The outer frame's untrimmed size.
[[nodiscard]] engine::Size getContentSize();
// A new avatar node with the same picture frame as `node`, unclipped and unscaled.
[[nodiscard]] std::shared_ptr<HeadIconNode> copyIcon(const std::shared_ptr<HeadIconNode>& node,
                                                     std::optional<int> level = std::nullopt);

// Every "%" and two hex digits become the byte they give; nothing else changes.
[[nodiscard]] std::string decodeAddress(std::string_view address);

// Reads the cache from the setting "headdata"; a value that is not a JSON object, or an entry of
// the wrong form, is dropped with a log line.
void load();
// The cached file and download time of a decoded address (tests).
[[nodiscard]] std::optional<std::pair<std::string, long long>> cacheEntry(const std::string& decodedAddress);

// No cache, no waiting sprites, no hooks (tests).
void reset();

}  // namespace HeadData
