// The desktop stand-in for the phone app's native side: values from a small settings file, a local
// platform account, a test store, and logs for what a phone would show or send.
#pragma once
#include "host/DropSequence.hpp"
#include "host/Host.hpp"

#include <nlohmann/json.hpp>

// Settings, in "<writable>/host.json" unless another file is named; every key may be left out:
//   "RTGetScaleFactor" 1.0, "AppChannel" "desktop", "AppVersion" "1.0.0", "AppChannelID" (none),
//   "ClientPlatform" "android", "AppBundleID" "com.vegdefence.desktop", "NetIsWifiConnected" true,
//   "GetRuningMode" 0, "ScriptRoot" "", "PlatformUserName" "DesktopPlayer", "PlatformAvatar" "",
//   "PaymentAnswer" "succeed" | "fail" | "never", "OpenUrlInBrowser" false,
//   "PlatformKey" (signs login tokens, test-store receipts and payment notices; without it, the
//   "platform_key" the local server made at its first start in "<writable>/server/settings.json",
//   where run.sh keeps it).
// The device id and the local account's user id are made once and kept in "<writable>/host_state.json",
// with a good copy beside it ("host_state.json.good") from which a damaged file is mended.
// Calls a phone would act on are written to "<writable>/host.log"; error reports to
// "<writable>/error_report.log". Tokens, receipts and session ids never appear there in the clear.
class DesktopHost : public Host {
public:
    [[nodiscard]] static std::shared_ptr<DesktopHost> create(std::string settingsPath = {});

    // Hooks the game's start-up installs: what appSelfkill does (without one the process exits),
    // what loads an image for addImageAsync, and where showTextureMem's report comes from.
    void setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }
    void setImageLoader(std::function<void(const std::string& fullPath)> loader) { imageLoader_ = std::move(loader); }
    void setTextureMemReporter(std::function<std::string()> reporter) { textureReport_ = std::move(reporter); }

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

    std::string createDownloadDir(std::string_view name) override;
    void deleteDownloadDir(std::string_view name) override;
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

    std::string unwritableFolder() override;
    std::string renewedDeviceRecord() override;

    // The platform user id of the local account (stable for the install).
    std::string localUserId();
    // The key that signs tokens and receipts.
    std::string platformKey() const;

private:
    enum class PaymentAnswer { Succeed, Fail, Never };

    explicit DesktopHost(std::string settingsPath);
    void loadSettings();
    void loadState();
    bool saveState();
    std::string text(const char* key, std::string_view fallback) const;
    PaymentAnswer paymentAnswer() const;
    void logLine(std::string_view kind, std::string_view line);
    void answerLogin();
    std::string nextTransaction();

    std::string settingsPath_;
    nlohmann::json settings_ = nlohmann::json::object();
    nlohmann::json state_ = nlohmann::json::object();
    LoginCallback loginCallback_;
    std::function<void()> logoutFinished_;
    std::function<void(const std::string&, const std::string&)> cacheHandler_;
    IAPHandler iapHandler_;
    std::function<void()> quit_;
    std::function<void(const std::string&)> imageLoader_;
    std::function<std::string()> textureReport_;
    host::DropSequence drops_;
    int transactions_ = 0;
    // Whether the ids are on disk; a damaged state file's new place; whether new ids replaced
    // ones that could not be read.
    bool stateSaved_ = false;
    std::string damagedAside_;
    bool idsRenewed_ = false;
};
