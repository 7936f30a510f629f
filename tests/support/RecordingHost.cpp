// The recording host's bookkeeping.
#include "tests/support/RecordingHost.hpp"

#include "engine/FileUtils.hpp"
#include "engine/MainThread.hpp"
#include "engine/Md5.hpp"

#include <algorithm>

// The overrides below log through here, so calls_ holds them in the order they were made, whatever
// their kind.
void RecordingHost::record(std::string name, std::vector<std::string> args)
{
    calls_.push_back({std::move(name), std::move(args)});
}

// Matching is by name alone, so the three IAPPurchase overloads are counted together.
int RecordingHost::count(std::string_view name) const
{
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const HostCall& c) { return c.name == name; }));
}

// Searches from the newest entry backwards. The pointer leads into calls_, so it is valid only
// until the next recorded call or clearCalls; copy what is needed before driving the host further.
const HostCall* RecordingHost::last(std::string_view name) const
{
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}

// The answer fields are read at the moment of the call, so a test can change one between two calls
// and the second call sees the new value.
float RecordingHost::RTGetScaleFactor() { record("RTGetScaleFactor"); return scaleFactor; }
std::string RecordingHost::AppChannel() { record("AppChannel"); return channel; }
std::string RecordingHost::AppVersion() { record("AppVersion"); return version; }
std::optional<std::string> RecordingHost::AppChannelID() { record("AppChannelID"); return channelId; }
std::string RecordingHost::ClientPlatform() { record("ClientPlatform"); return platform; }
std::string RecordingHost::getUUID() { record("getUUID"); return uuid; }
std::string RecordingHost::AppBundleID() { record("AppBundleID"); return bundleId; }
bool RecordingHost::NetIsWifiConnected() { record("NetIsWifiConnected"); return wifi; }
int RecordingHost::GetRuningMode() { record("GetRuningMode"); return runningMode; }
std::string RecordingHost::showTextureMem() { record("showTextureMem"); return textureReport; }
std::string RecordingHost::GetScriptRoot() { record("GetScriptRoot"); return scriptRoot; }

std::string RecordingHost::createDownloadDir(std::string_view name)
{
    record("createDownloadDir", {std::string(name)});
    // The name is appended directly, with no separator added here; deleteDownloadDir builds its
    // path the same way, so both address the same folder for the same name.
    std::string path = engine::FileUtils::getInstance().getWritablePath() + std::string(name);
    engine::FileUtils::getInstance().createDirectory(path);
    return path;
}

void RecordingHost::deleteDownloadDir(std::string_view name)
{
    // Recorded ahead of the name check, so a call that removes nothing still shows up in the log.
    record("deleteDownloadDir", {std::string(name)});
    if (!name.empty() && name.find('/') == std::string_view::npos && name != "..")
        engine::FileUtils::getInstance().removeDirectory(engine::FileUtils::getInstance().getWritablePath()
                                                         + std::string(name));
}

void RecordingHost::addImageAsync(std::string path, std::function<void(const std::string&)> done)
{
    record("addImageAsync", {path});
    // The callback is posted rather than called here, so the caller finishes its own work before
    // the answer arrives. The lambda owns both the callback and the path, since this function's
    // parameters are gone by then. No image is loaded, and an empty callback posts nothing.
    if (done)
        engine::postToMainThread([done = std::move(done), path] { done(path); });
}

std::string RecordingHost::MD5Hash(std::string_view text)
{
    record("MD5Hash", {std::string(text)});
    return engine::md5Hex(text);
}

// The process keeps running; the flag lets the test see that an exit was asked for.
void RecordingHost::appSelfkill() { record("appSelfkill"); killed = true; }

void RecordingHost::IOSLocalNotification(int delaySeconds, std::string text, std::string tag,
                                         std::optional<std::string> timeOfDay)
{
    // A missing time of day is logged as an empty string, which keeps the list at four entries but
    // makes it look the same as an empty time that was passed.
    record("IOSLocalNotification", {std::to_string(delaySeconds), text, tag, timeOfDay.value_or("")});
}

void RecordingHost::SendMsg(std::string json) { record("SendMsg", {json}); }
void RecordingHost::ReportError(std::string detail, std::string place) { record("ReportError", {detail, place}); }

void RecordingHost::PlatformLogin() { record("PlatformLogin"); }
void RecordingHost::PlatformLoginOS() { record("PlatformLoginOS"); }
void RecordingHost::PlatformLogout() { record("PlatformLogout"); }

void RecordingHost::PlatformRegisterCallback(LoginCallback callback)
{
    // Callbacks have no text form, so only the name is logged. A second registration replaces the
    // first.
    record("PlatformRegisterCallback");
    loginCallback = std::move(callback);
}

void RecordingHost::PlatformRegisterLogoutFinishedCallback(std::function<void()> callback)
{
    record("PlatformRegisterLogoutFinishedCallback");
    logoutFinished = std::move(callback);
}

void RecordingHost::PlatformRegisterSetCacheHandler(std::function<void(const std::string&, const std::string&)> handler)
{
    record("PlatformRegisterSetCacheHandler");
    cacheHandler = std::move(handler);
}

void RecordingHost::PlatformShowCenter() { record("PlatformShowCenter"); }

void RecordingHost::PlatformShare(std::string title, std::string text, std::function<void(bool)> done)
{
    record("PlatformShare", {title, text});
    // One slot holds the newest callback, so a test that wants to answer an earlier share must do
    // so, or copy it, before the next one.
    lastShare = std::move(done);
}

void RecordingHost::OpenUrl(std::string url) { record("OpenUrl", {url}); }

void RecordingHost::IAPPurchase(std::string orderText, std::function<void(bool)> done)
{
    // This overload and the product one both log a single argument under the same name; only this
    // one sets lastAndroidPurchase. The channel overload stands out by its four arguments.
    record("IAPPurchase", {orderText});
    lastAndroidPurchase = std::move(done);
}

void RecordingHost::IAPPurchase(std::string productId) { record("IAPPurchase", {productId}); }

void RecordingHost::IAPPurchase(double price, std::string billNo, std::string title, std::string channelUserId,
                                std::function<void(int)> done)
{
    // std::to_string writes a double with six decimals, so a price of 6 is logged as "6.000000"
    // and must be compared in that form.
    record("IAPPurchase", {std::to_string(price), billNo, title, channelUserId});
    lastChannelPurchase = std::move(done);
}

void RecordingHost::IAPValidateProducts(std::vector<std::string> productIds,
                                        std::function<void(const std::vector<std::string>&)>)
{
    // Each product id becomes one argument, so the size of args is the number of ids asked about.
    record("IAPValidateProducts", std::move(productIds));
}

void RecordingHost::IAPRegisterScripteHandler(IAPHandler handler)
{
    record("IAPRegisterScripteHandler");
    iapHandler = std::move(handler);
}

void RecordingHost::IAPFinishTransaction(std::string transaction) { record("IAPFinishTransaction", {transaction}); }

void RecordingHost::AnalysisSetUID(std::string uid) { record("AnalysisSetUID", {uid}); }
void RecordingHost::AnalysisLogEvent(std::string name) { record("AnalysisLogEvent", {name}); }
void RecordingHost::AnalysisStartLevel(int id) { record("AnalysisStartLevel", {std::to_string(id)}); }
void RecordingHost::AnalysisLogFinishLevel(int id) { record("AnalysisLogFinishLevel", {std::to_string(id)}); }
void RecordingHost::AnalysisLogFailLevel(int id) { record("AnalysisLogFailLevel", {std::to_string(id)}); }

void RecordingHost::AnalysisUse(int toolId, int count)
{
    record("AnalysisUse", {std::to_string(toolId), std::to_string(count)});
}

int RecordingHost::RandomWrapper(int64_t seed, int64_t n)
{
    record("RandomWrapper", {std::to_string(seed), std::to_string(n)});
    // Scripted draws go out front first and bypass the sequence, which is not asked until they run
    // out: with {3, 1} queued, the calls return 3, then 1, then what drops_ gives. A scripted
    // value is returned as it stands, without regard to seed or n.
    if (!scriptedDraws.empty()) {
        int draw = scriptedDraws.front();
        scriptedDraws.pop_front();
        return draw;
    }
    return drops_.draw(seed, n);
}
