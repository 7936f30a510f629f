// The platform bridge: the channel's login callback and the platform user.
#include "account/ThirdParty.hpp"

#include "account/AccountLinks.hpp"
#include "account/LoginScene.hpp"
#include "account/Server.hpp"
#include "account/ServerLogin.hpp"
#include "engine/Director.hpp"
#include "engine/Log.hpp"
#include "host/Host.hpp"

#include <optional>

namespace ThirdParty {
namespace {

std::string mChannel;
// An empty optional means that nobody is logged in; IsLogin tests nothing else.
std::optional<std::string> mUserId;
std::string mDisplayName;
// Written by SetUID alone and left in place by forgetUser, so it outlives a logout.
std::string mChannelUid;
std::shared_ptr<::PayHandle> mAndroid;   // loaded once per run

void forgetUser()
{
    mUserId.reset();
    mDisplayName.clear();
}

void hideOptions()
{
    // Calling an empty std::function throws, so an unset link has to be skipped.
    if (links.hideOptions)
        links.hideOptions();
}

void restartLogin() { engine::Director::getInstance().replaceScene(LoginScene::create()); }

bool loginSceneRunning()
{
    auto scene = LoginScene::getScene();
    return scene && engine::Director::getInstance().getRunningScene() == scene;
}

}  // namespace

std::shared_ptr<::PayHandle> payHandleFor(const std::string& channel)
{
    if (channel == "ios_dj" || channel == "tb")
        return createPayiOSSync();
    if (channel == "pp" || channel == "ky")
        return createPayiOSAsync();
    if (channel == "appstore" || channel == "appstore_os" || channel == "qz_appstore" || channel == "qz_appstore_os")
        return createPayAppStore();
    // Every channel id not matched above, the empty one included, gets the Android handle. It is
    // created on first need and the same object is returned afterwards.
    if (!mAndroid)
        mAndroid = createPayAndroid();
    return mAndroid;
}

void load()
{
    AccountLinks::setDisplayName = [](const std::string& name) { SetDisplayName(name); };
    AccountLinks::setUID = [](const std::string& id) { SetUID(id); };
    auto& host = Host::get();
    // The channel must be known before the next two steps: payHandleFor chooses by it, and
    // onPlatformLogin branches on it.
    mChannel = host.AppChannel();
    PayHandle = payHandleFor(mChannel);
    host.PlatformRegisterCallback(&onPlatformLogin);
    if (mChannel == "vexlane") {
        host.PlatformRegisterLogoutFinishedCallback([] {
            hideOptions();
            restartLogin();
        });
        host.PlatformRegisterSetCacheHandler(
            [](const std::string& key, const std::string& value) { mCache[key] = value; });
    }
}

void Init() { forgetUser(); }

bool IsLogin() { return mUserId.has_value(); }

void Login(const std::string& userId, const std::string& name)
{
    mUserId = userId;
    // An empty name keeps the current display name, which may have come from SetDisplayName.
    if (!name.empty())
        mDisplayName = name;
}

void Logout()
{
    // The user is forgotten before the host is told. A failure callback arriving after that finds
    // IsLogin() false and does not restart the login a second time.
    forgetUser();
    Host::get().PlatformLogout();
}

std::string GetDisplayName() { return mDisplayName.empty() ? Server::Uin : mDisplayName; }

void SetDisplayName(const std::string& name) { mDisplayName = name; }

void SetUID(const std::string& id) { mChannelUid = id; }

std::string GetUID() { return mChannelUid; }

std::string GetPlatformUserId() { return mUserId.value_or(std::string()); }

const std::string& channel() { return mChannel; }

void onPlatformLogin(bool success, const std::string& userId, const std::string& name, const engine::Json& friends,
                     const std::string& token, const std::string& extra)
{
    // A failure while a user is logged in is handled as the end of that session: the user is
    // dropped and the game goes back to the login scene.
    if (!success && IsLogin()) {
        forgetUser();
        hideOptions();
        restartLogin();
        return;
    }
    // A success without a user id ends here too. If a user was logged in, that user stays.
    if (!success || userId.empty()) {
        Server::removeConnecting();
        return;
    }
    if (IsLogin() || mChannel == "vexlane") {
        // On "appstore" a repeated callback for the same user is ignored, so a running session is
        // not thrown back to the login scene. A different user id goes on and replaces the user.
        if (mChannel == "appstore" && mUserId && *mUserId == userId)
            return;
        if (mChannel != "appstore")
            hideOptions();
        forgetUser();
        // If the login scene is already running it is kept, since replacing it would only build it
        // again.
        if (!loginSceneRunning())
            restartLogin();
    }
    Server::removeConnecting();
    // Starting from an empty object keeps the previous login's extra data from reaching this user
    // when `extra` is empty or cannot be decoded.
    mExData = engine::Json::object();
    if (!extra.empty()) {
        auto decoded = engine::parseJson(extra);
        if (decoded && decoded->is_object())
            mExData = std::move(*decoded);
        else
            engine::logError("platform login: the channel's extra data is not a JSON object; ignored");
    }
    // The platform user is set before the game server is asked, so IsLogin() is already true while
    // that login is still under way.
    Login(userId, name);
    Server::PlatformAccount account;
    account.id = userId;
    account.name = name;
    account.friends = engine::Json{{"friend", friends}};
    account.token = token;
    account.extras = {{"avtar", Server::FieldValue::fromJson(mExData.value("avtar", engine::Json()))}};
    Server::Login(1, Host::get().getUUID(), account, &LoginScene::DirectLoginCallback);
}

// The callbacks registered with the host and the AccountLinks hooks stay in place; only the state
// held here is cleared.
void reset()
{
    mExData = engine::Json::object();
    mCache.clear();
    PayHandle.reset();
    links = {};
    mChannel.clear();
    forgetUser();
    mChannelUid.clear();
    mAndroid.reset();
}

}  // namespace ThirdParty
