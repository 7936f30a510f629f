// The phone app's native side as the game calls it, under the game's own function names.
#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The app life-cycle messages of register_msg_handler.
enum class AppMessage { EnterBackground, EnterForeground, BecomeActive, MemoryWarning };

// What the desktop window tells the host; mapped onto the life-cycle messages.
enum class WindowEvent { FocusLost, FocusGained, Minimized, Restored };

// Main thread only. Every callback a host function takes runs later, on the main thread, at the
// start of a frame (never inside the call), and only if the answer comes at all.
class Host {
public:
    virtual ~Host() = default;

    // The host the game talks to; a DesktopHost is made on first use when none was installed.
    static Host& get();
    static void set(std::shared_ptr<Host> host);
    // Forgets the installed host (tests).
    static void reset();

    // Device and build ------------------------------------------------------------------------
    virtual float RTGetScaleFactor() = 0;
    virtual std::string AppChannel() = 0;
    virtual std::string AppVersion() = 0;
    // The channel number; nullopt when this host offers none (the request then leaves it out).
    virtual std::optional<std::string> AppChannelID() = 0;
    // "android" or "ios".
    virtual std::string ClientPlatform() = 0;
    // Stable for the install.
    virtual std::string getUUID() = 0;
    virtual std::string AppBundleID() = 0;
    virtual bool NetIsWifiConnected() = 0;
    // 1 lets the developer panel open.
    virtual int GetRuningMode() = 0;
    virtual std::string showTextureMem() = 0;
    // The folder under which two App Store builds keep their scripts.
    virtual std::string GetScriptRoot() = 0;

    // Download folders, under the writable folder ----------------------------------------------
    // Creates the folder when missing and returns its full path (no trailing '/'); "" when the
    // name is not a plain folder name.
    virtual std::string createDownloadDir(std::string_view name) = 0;
    // A missing folder is no error.
    virtual void deleteDownloadDir(std::string_view name) = 0;

    // Loads an image in the background. `path` may end with the dot of a dropped extension (the
    // host adds "png"); `done` receives the file's full path, "" when it is missing.
    virtual void addImageAsync(std::string path, std::function<void(const std::string& fullPath)> done) = 0;
    // Lower-case hex MD5, used for request signing.
    virtual std::string MD5Hash(std::string_view text) = 0;

    // Life cycle ---------------------------------------------------------------------------------
    // Four handlers, none taking arguments; a later call replaces them.
    void register_msg_handler(std::function<void()> background, std::function<void()> foreground,
                              std::function<void()> active, std::function<void()> warning);
    // Runs the registered handler of the message at once.
    void sendAppMessage(AppMessage message);
    // Focus lost or minimised: background (once); focus back or restored: foreground, then active.
    void onWindowEvent(WindowEvent event);

    virtual void appSelfkill() = 0;
    // `timeOfDay` "HH:MM:SS" when given. Delivering a tagged notification writes the settings
    // "Push"+tag (its date as year, month, day without separators or leading zeros) and
    // "PushNum"+tag (how many that day).
    virtual void IOSLocalNotification(int delaySeconds, std::string text, std::string tag,
                                      std::optional<std::string> timeOfDay) = 0;
    // One JSON text for the app's native side.
    virtual void SendMsg(std::string json) = 0;
    // The error-report function: a detail text and the place it came from.
    virtual void ReportError(std::string detail, std::string place) = 0;

    // Platform login -------------------------------------------------------------------------
    // success, platform user id, display name, friend list, token, extra data (JSON text or "").
    using LoginCallback = std::function<void(bool success, const std::string& userId, const std::string& name,
                                             const nlohmann::json& friends, const std::string& token,
                                             const std::string& extra)>;
    virtual void PlatformLogin() = 0;
    virtual void PlatformLoginOS() = 0;
    virtual void PlatformLogout() = 0;
    virtual void PlatformRegisterCallback(LoginCallback callback) = 0;
    virtual void PlatformRegisterLogoutFinishedCallback(std::function<void()> callback) = 0;
    virtual void PlatformRegisterSetCacheHandler(
        std::function<void(const std::string& key, const std::string& value)> handler) = 0;
    virtual void PlatformShowCenter() = 0;
    virtual void PlatformShare(std::string title, std::string text, std::function<void(bool shared)> done) = 0;
    virtual void OpenUrl(std::string url) = 0;

    // In-app purchase -------------------------------------------------------------------------
    // Android path: the channel's order text; `done` gets whether it was paid.
    virtual void IAPPurchase(std::string orderText, std::function<void(bool paid)> done) = 0;
    // App Store path: the product id; the result goes to the registered handler.
    virtual void IAPPurchase(std::string productId) = 0;
    // iOS channel path: `done` gets -1 when not paid.
    virtual void IAPPurchase(double price, std::string billNo, std::string title, std::string channelUserId,
                             std::function<void(int result)> done) = 0;
    virtual void IAPValidateProducts(std::vector<std::string> productIds,
                                     std::function<void(const std::vector<std::string>& valid)> done) = 0;
    // code (0 paid, -1 not completed, -2 store unreachable), transaction, unused, receipt.
    using IAPHandler = std::function<void(int code, const std::string& transaction, const std::string& unused,
                                          const std::string& receipt)>;
    virtual void IAPRegisterScripteHandler(IAPHandler handler) = 0;
    virtual void IAPFinishTransaction(std::string transaction) = 0;

    // Analytics ------------------------------------------------------------------------------
    virtual void AnalysisSetUID(std::string uid) = 0;
    virtual void AnalysisLogEvent(std::string name) = 0;
    virtual void AnalysisStartLevel(int tollgateId) = 0;
    virtual void AnalysisLogFinishLevel(int tollgateId) = 0;
    virtual void AnalysisLogFailLevel(int tollgateId) = 0;
    virtual void AnalysisUse(int toolId, int count) = 0;

    // The endless drops' draw, 0..9999: (seed, n != 0) starts the seed's sequence at position n
    // and gives its first number; (seed, 0) gives the next number of that seed's sequence. The
    // same on every machine (host/DropSequence.hpp).
    virtual int RandomWrapper(int64_t seed, int64_t n) = 0;

    // The install's own files, which the player must hear about before the login; the game shows
    // them, the host has no screen of its own.
    // The writable folder when the host cannot write there (checked anew on each call), else "".
    virtual std::string unwritableFolder() { return {}; }
    // When the saved device id could not be read, nor its copy, and a new one was made at start-up
    // (so the old account is out of reach): where the damaged file was kept; else "".
    virtual std::string renewedDeviceRecord() { return {}; }

private:
    std::function<void()> onBackground_, onForeground_, onActive_, onWarning_;
    bool inBackground_ = false;
};
