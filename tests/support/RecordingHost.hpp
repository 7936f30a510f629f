// A host for tests: records every call with its arguments, answers with values the test sets, and
// keeps the callbacks it was given so the test decides when (and whether) the platform answers.
#pragma once
#include "host/DropSequence.hpp"
#include "host/Host.hpp"

#include <deque>
#include <string>
#include <vector>

struct HostCall {
    std::string name;               // the host function, e.g. "IAPPurchase"
    std::vector<std::string> args;  // its arguments as text
};

class RecordingHost : public Host {
public:
    [[nodiscard]] static std::shared_ptr<RecordingHost> create() { return std::make_shared<RecordingHost>(); }

    // What the device functions answer.
    float scaleFactor = 1.0f;
    std::string channel = "desktop";
    std::string version = "1.0.0";
    std::optional<std::string> channelId;
    std::string platform = "android";
    std::string uuid = "test-device";
    std::string bundleId = "com.vegdefence.test";
    bool wifi = true;
    int runningMode = 0;
    std::string textureReport = "textures: 0 KB";
    std::string scriptRoot;
    // Draws RandomWrapper hands out before it falls back to the real sequence.
    std::deque<int> scriptedDraws;

    // The callbacks the game handed over, for the test to call.
    LoginCallback loginCallback;
    std::function<void()> logoutFinished;
    std::function<void(const std::string&, const std::string&)> cacheHandler;
    IAPHandler iapHandler;
    std::function<void(bool)> lastAndroidPurchase;
    std::function<void(int)> lastChannelPurchase;
    std::function<void(bool)> lastShare;
    bool killed = false;

    const std::vector<HostCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    int count(std::string_view name) const;
    // The last call of that name; nullptr when there was none.
    const HostCall* last(std::string_view name) const;

    float RTGetScaleFactor() override;
    std::string AppChannel() override;
    std::string AppVersion() override;
    std::optional<std::string> AppChannelID() override;
    std::string ClientPlatform() override;
    std::string getUUID() override;
    std::string AppBundleID() override;
    bool NetIsWifiConnected() override;
    int GetRuningMode() override;
    std::string showTextureMem() override;
    std::string GetScriptRoot() override;

    // Real folders under the writable folder, so start-up code can put files there.
    std::string createDownloadDir(std::string_view name) override;
    void deleteDownloadDir(std::string_view name) override;
    // Answers on the next frame with the path as given.
    void addImageAsync(std::string path, std::function<void(const std::string& fullPath)> done) override;
    std::string MD5Hash(std::string_view text) override;

    void appSelfkill() override;
    void IOSLocalNotification(int delaySeconds, std::string text, std::string tag,
                              std::optional<std::string> timeOfDay) override;
    void SendMsg(std::string json) override;
    void ReportError(std::string detail, std::string place) override;

    void PlatformLogin() override;
    void PlatformLoginOS() override;
    void PlatformLogout() override;
    void PlatformRegisterCallback(LoginCallback callback) override;
    void PlatformRegisterLogoutFinishedCallback(std::function<void()> callback) override;
    void PlatformRegisterSetCacheHandler(
        std::function<void(const std::string& key, const std::string& value)> handler) override;
    void PlatformShowCenter() override;
    void PlatformShare(std::string title, std::string text, std::function<void(bool shared)> done) override;
    void OpenUrl(std::string url) override;

    void IAPPurchase(std::string orderText, std::function<void(bool paid)> done) override;
    void IAPPurchase(std::string productId) override;
    void IAPPurchase(double price, std::string billNo, std::string title, std::string channelUserId,
                     std::function<void(int result)> done) override;
    void IAPValidateProducts(std::vector<std::string> productIds,
                             std::function<void(const std::vector<std::string>& valid)> done) override;
    void IAPRegisterScripteHandler(IAPHandler handler) override;
    void IAPFinishTransaction(std::string transaction) override;

    void AnalysisSetUID(std::string uid) override;
    void AnalysisLogEvent(std::string name) override;
    void AnalysisStartLevel(int tollgateId) override;
    void AnalysisLogFinishLevel(int tollgateId) override;
    void AnalysisLogFailLevel(int tollgateId) override;
    void AnalysisUse(int toolId, int count) override;

    int RandomWrapper(int64_t seed, int64_t n) override;

private:
    void record(std::string name, std::vector<std::string> args = {});

    std::vector<HostCall> calls_;
    host::DropSequence drops_;
};
