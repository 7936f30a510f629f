// The bridge to the distribution channel's account service: the platform user, the channel's
// login callback, the payment path of the build's channel.
#pragma once
#include "account/PayHandle.hpp"
#include "engine/Json.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ThirdParty {

// The extra data of the last platform login (decoded JSON; empty object when none): `avtar`, and
// `openid`, `openkey`, `pay_token`, `pf`, `pfkey` for orders.
inline engine::Json mExData = engine::Json::object();
// What the "vexlane" channel's cache handler handed over; nothing depends on it.
inline std::map<std::string, std::string> mCache;
// The payment path of the build's channel, chosen by load().
inline std::shared_ptr<::PayHandle> PayHandle;

// What the bridge asks of screens built elsewhere.
struct Links {
    std::function<void()> hideOptions;   // OptionUI.hide: closes the options panel when it is open
};
inline Links links;

// Loads the bridge: reads the channel, chooses the payment path and registers the login callback
// (and on "vexlane" the logout-finished and cache handlers) with the host.
void load();

// Forgets the platform user id and the display name.
void Init();
[[nodiscard]] bool IsLogin();
// Sets the user id; the display name only when `name` is not empty.
void Login(const std::string& userId, const std::string& name);
// Forgets the user and logs out of the channel's account.
void Logout();
// The display name, else Server.Uin.
[[nodiscard]] std::string GetDisplayName();
void SetDisplayName(const std::string& name);
void SetUID(const std::string& id);
[[nodiscard]] std::string GetUID();
[[nodiscard]] std::string GetPlatformUserId();
// The channel id read at load.
[[nodiscard]] const std::string& channel();

// The login callback the host calls when the channel's login finishes or changes.
void onPlatformLogin(bool success, const std::string& userId, const std::string& name, const engine::Json& friends,
                     const std::string& token, const std::string& extra);

// The payment path of a channel id.
[[nodiscard]] std::shared_ptr<::PayHandle> payHandleFor(const std::string& channel);

// Nothing loaded, no user, no links (tests).
void reset();

}  // namespace ThirdParty
