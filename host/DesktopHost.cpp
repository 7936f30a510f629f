// The desktop host: settings-file values, the local platform account, the test store and the logs.
#include "host/DesktopHost.hpp"

#include "engine/Clock.hpp"
#include "engine/FileUtils.hpp"
#include "engine/HttpClient.hpp"
#include "engine/Log.hpp"
#include "engine/MainThread.hpp"
#include "engine/Md5.hpp"
#include "engine/ResourceMisses.hpp"
#include "engine/UserDefault.hpp"
#include "host/HostSecrets.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Where run.sh keeps the local server's settings, beside the game's own files: its
// "platform_key", made at the server's first start, is the key the test store signs with when
// "PlatformKey" names none.
constexpr const char* kLocalServerSettings = "server/settings.json";

bool isPlainFolderName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

std::string writable(std::string_view name)
{
    return engine::FileUtils::getInstance().getWritablePath() + std::string(name);
}

// "HH:MM:SS" to seconds into the day; nullopt when it is not such a time.
std::optional<int> secondsOfDay(const std::string& text)
{
    int h = 0, m = 0, s = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &extra) != 3 || h < 0 || h > 23 || m < 0 || m > 59
        || s < 0 || s > 59)
        return std::nullopt;
    return h * 3600 + m * 60 + s;
}

} // namespace

std::shared_ptr<DesktopHost> DesktopHost::create(std::string settingsPath)
{
    auto host = std::shared_ptr<DesktopHost>(new DesktopHost(std::move(settingsPath)));
    host->loadSettings();
    host->loadState();
    return host;
}

DesktopHost::DesktopHost(std::string settingsPath) : settingsPath_(std::move(settingsPath)) {}

void DesktopHost::loadSettings()
{
    if (settingsPath_.empty())
        settingsPath_ = writable("host.json");
    auto text = engine::FileUtils::getInstance().getStringFromFile(settingsPath_);
    if (!text)
        return;
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object()) {
        engine::logError("host settings " + settingsPath_ + " are not a JSON object; defaults used");
        return;
    }
    settings_ = std::move(parsed);
}

namespace {

constexpr const char* kStateFile = "host_state.json";
// The last state that was written whole, beside the file: a damaged file is mended from it.
constexpr const char* kGoodCopy = "host_state.json.good";

// The state a file holds, or nothing when it is missing, unreadable or not a JSON object.
std::optional<nlohmann::json> readState(const std::string& path)
{
    auto text = engine::FileUtils::getInstance().getStringFromFile(path);
    if (!text)
        return std::nullopt;
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object())
        return std::nullopt;
    return parsed;
}

bool holdsIds(const nlohmann::json& state)
{
    for (const char* key : {"uuid", "platformUserId"}) {
        auto it = state.find(key);
        if (it == state.end() || !it->is_string() || it->get<std::string>().empty())
            return false;
    }
    return true;
}

} // namespace

void DesktopHost::loadState()
{
    const std::string path = writable(kStateFile);
    const std::string copyPath = writable(kGoodCopy);
    std::error_code ec;
    const bool present = fs::exists(path, ec);
    auto state = readState(path);
    auto copy = readState(copyPath);
    if (state && holdsIds(*state)) {
        state_ = std::move(*state);
        // An install from before the good copy was kept gets one now.
        if (!copy || *copy != state_)
            engine::FileUtils::getInstance().writeStringToFile(state_.dump(1, '\t'), copyPath);
        return;
    }
    if (present) {
        // The old ids are the player's local account: keep the file for whoever mends it.
        std::string aside = path + ".damaged";
        if (fs::exists(aside, ec))
            aside += "." + std::to_string(engine::Clock::now());
        fs::rename(path, aside, ec);
        damagedAside_ = aside;
    }
    if (copy && holdsIds(*copy)) {
        state_ = std::move(*copy);
        if (present)
            engine::logError(std::string(kStateFile) + " is damaged; set aside as " + damagedAside_
                             + " and restored from " + copyPath);
        saveState();
        return;
    }
    if (present || fs::exists(copyPath, ec)) {
        // Neither can be read: the player must hear that this is a new account, and why.
        idsRenewed_ = true;
        engine::logError(std::string(kStateFile) + " is damaged and so is its good copy; "
                         + (damagedAside_.empty() ? std::string() : "set aside as " + damagedAside_ + ", ")
                         + "a new device id is made");
    }
    state_ = state ? std::move(*state) : nlohmann::json::object();
    for (const char* key : {"uuid", "platformUserId"}) {
        auto it = state_.find(key);
        if (it == state_.end() || !it->is_string() || it->get<std::string>().empty())
            state_[key] = host::randomHex(16);
    }
    saveState();
}

bool DesktopHost::saveState()
{
    const std::string text = state_.dump(1, '\t');
    auto& files = engine::FileUtils::getInstance();
    stateSaved_ = files.writeStringToFile(text, writable(kStateFile)) && files.writeStringToFile(text, writable(kGoodCopy));
    return stateSaved_;
}

std::string DesktopHost::unwritableFolder()
{
    const std::string folder = engine::FileUtils::getInstance().getWritablePath();
    const fs::path probe = fs::path(folder) / ".write_check";
    std::error_code ec;
    fs::create_directories(folder, ec);
    bool writes = false;
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        writes = out && (out << "ok") && out.flush();
    }
    fs::remove(probe, ec);
    if (!writes)
        return folder;
    // The ids made while the folder could not be written are kept now.
    if (!stateSaved_ && !saveState())
        return folder;
    return {};
}

std::string DesktopHost::renewedDeviceRecord()
{
    if (!idsRenewed_)
        return {};
    return damagedAside_.empty() ? writable(kGoodCopy) : damagedAside_;
}

std::string DesktopHost::text(const char* key, std::string_view fallback) const
{
    auto it = settings_.find(key);
    if (it != settings_.end() && it->is_string())
        return it->get<std::string>();
    return std::string(fallback);
}

void DesktopHost::logLine(std::string_view kind, std::string_view line)
{
    std::string entry = engine::Clock::format(engine::Clock::now()) + " [" + std::string(kind) + "] "
                        + host::redactSecrets(line);
    engine::FileUtils::getInstance().appendLine("host.log", entry);
    engine::logDebug("host: " + entry);
}

// Device and build ------------------------------------------------------------------------------

float DesktopHost::RTGetScaleFactor()
{
    auto it = settings_.find("RTGetScaleFactor");
    if (it != settings_.end() && it->is_number() && it->get<double>() > 0)
        return it->get<float>();
    return 1.0f;
}

std::string DesktopHost::AppChannel() { return text("AppChannel", "desktop"); }
std::string DesktopHost::AppVersion() { return text("AppVersion", "1.0.0"); }

std::optional<std::string> DesktopHost::AppChannelID()
{
    auto it = settings_.find("AppChannelID");
    if (it == settings_.end())
        return std::nullopt;
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number_integer())
        return std::to_string(it->get<int64_t>());
    return std::nullopt;
}

std::string DesktopHost::ClientPlatform() { return text("ClientPlatform", "android"); }
std::string DesktopHost::getUUID() { return state_.value("uuid", std::string()); }
std::string DesktopHost::AppBundleID() { return text("AppBundleID", "com.vegdefence.desktop"); }

bool DesktopHost::NetIsWifiConnected()
{
    auto it = settings_.find("NetIsWifiConnected");
    return it != settings_.end() && it->is_boolean() ? it->get<bool>() : true;
}

int DesktopHost::GetRuningMode()
{
    auto it = settings_.find("GetRuningMode");
    return it != settings_.end() && it->is_number_integer() ? it->get<int>() : 0;
}

std::string DesktopHost::showTextureMem()
{
    return textureReport_ ? textureReport_() : std::string("texture memory: no report on this build");
}

std::string DesktopHost::GetScriptRoot() { return text("ScriptRoot", ""); }

std::string DesktopHost::localUserId() { return state_.value("platformUserId", std::string()); }
std::string DesktopHost::platformKey() const
{
    std::string key = text("PlatformKey", "");
    if (!key.empty())
        return key;
    auto server = readState(writable(kLocalServerSettings));
    if (server && server->contains("platform_key") && (*server)["platform_key"].is_string())
        return (*server)["platform_key"].get<std::string>();
    return {};
}

// Download folders ----------------------------------------------------------------------------

std::string DesktopHost::createDownloadDir(std::string_view name)
{
    if (!isPlainFolderName(name)) {
        engine::logError("createDownloadDir: refused folder name \"" + std::string(name) + "\"");
        return {};
    }
    std::string path = writable(name);
    if (!engine::FileUtils::getInstance().createDirectory(path)) {
        engine::logError("createDownloadDir: cannot make " + path);
        return {};
    }
    return path;
}

void DesktopHost::deleteDownloadDir(std::string_view name)
{
    if (!isPlainFolderName(name)) {
        engine::logError("deleteDownloadDir: refused folder name \"" + std::string(name) + "\"");
        return;
    }
    engine::FileUtils::getInstance().removeDirectory(writable(name));
}

void DesktopHost::addImageAsync(std::string path, std::function<void(const std::string&)> done)
{
    if (!path.empty() && path.back() == '.')
        path += "png";
    std::string full = engine::FileUtils::getInstance().fullPathForFilename(path);
    if (full.empty())
        engine::reportMissingResource(engine::ResourceKind::Image, path, "addImageAsync: image not found: " + path);
    engine::postToMainThread([loader = imageLoader_, done = std::move(done), full] {
        if (loader && !full.empty())
            loader(full);
        if (done)
            done(full);
    });
}

std::string DesktopHost::MD5Hash(std::string_view text) { return engine::md5Hex(text); }

// Life cycle and messages -------------------------------------------------------------------------

void DesktopHost::appSelfkill()
{
    logLine("app", "appSelfkill");
    if (quit_)
        quit_();
    else
        std::exit(0);
}

void DesktopHost::IOSLocalNotification(int delaySeconds, std::string text, std::string tag,
                                       std::optional<std::string> timeOfDay)
{
    int64_t fireAt = engine::Clock::now() + std::max(0, delaySeconds);
    if (timeOfDay) {
        if (auto seconds = secondsOfDay(*timeOfDay)) {
            // The next moment the clock shows that time, not before the delay has passed.
            engine::LocalDateTime t = engine::Clock::localTime(fireAt);
            t.hour = *seconds / 3600;
            t.minute = *seconds / 60 % 60;
            t.second = *seconds % 60;
            int64_t candidate = engine::Clock::fromLocalTime(t);
            if (candidate < fireAt) {
                t.day += 1;
                candidate = engine::Clock::fromLocalTime(t);
            }
            fireAt = candidate;
        } else {
            engine::logWarning("IOSLocalNotification: bad time of day \"" + *timeOfDay + "\"");
        }
    }
    logLine("notification", "at " + engine::Clock::format(fireAt) + " tag \"" + tag + "\": " + text);
    if (tag.empty())
        return;
    engine::LocalDateTime day = engine::Clock::localTime(fireAt);
    std::string date = std::to_string(day.year) + std::to_string(day.month) + std::to_string(day.day);
    auto& settings = engine::UserDefault::getInstance();
    int count = settings.getStringForKey("Push" + tag) == date ? settings.getIntegerForKey("PushNum" + tag) : 0;
    settings.setStringForKey("Push" + tag, date);
    settings.setIntegerForKey("PushNum" + tag, count + 1);
}

void DesktopHost::SendMsg(std::string json) { logLine("message", json); }

void DesktopHost::ReportError(std::string detail, std::string place)
{
    std::string entry = engine::Clock::format(engine::Clock::now()) + " | " + host::redactSecrets(place) + " | "
                        + host::redactSecrets(detail);
    engine::FileUtils::getInstance().appendLine("error_report.log", entry);
    engine::logWarning("error report: " + host::redactSecrets(place));
}

// Platform login -------------------------------------------------------------------------------

void DesktopHost::answerLogin()
{
    std::string uid = localUserId();
    std::string token = host::makePlatformToken(platformKey(), uid);
    std::string name = text("PlatformUserName", "DesktopPlayer");
    std::string avatar = text("PlatformAvatar", "");
    std::string extra = avatar.empty() ? std::string() : nlohmann::json{{"avtar", avatar}}.dump();
    logLine("login", "local account " + uid + " token " + host::fingerprint(token));
    engine::postToMainThread([callback = loginCallback_, uid, name, token, extra] {
        if (callback)
            callback(true, uid, name, nlohmann::json::array(), token, extra);
    });
}

void DesktopHost::PlatformLogin() { answerLogin(); }
void DesktopHost::PlatformLoginOS() { answerLogin(); }

void DesktopHost::PlatformLogout()
{
    logLine("login", "logout");
    if (logoutFinished_)
        engine::postToMainThread([callback = logoutFinished_] { callback(); });
}

void DesktopHost::PlatformRegisterCallback(LoginCallback callback) { loginCallback_ = std::move(callback); }

void DesktopHost::PlatformRegisterLogoutFinishedCallback(std::function<void()> callback)
{
    logoutFinished_ = std::move(callback);
}

void DesktopHost::PlatformRegisterSetCacheHandler(std::function<void(const std::string&, const std::string&)> handler)
{
    // The desktop platform hands over no cache entries.
    cacheHandler_ = std::move(handler);
}

void DesktopHost::PlatformShowCenter() { logLine("platform", "show account centre"); }

void DesktopHost::PlatformShare(std::string title, std::string text, std::function<void(bool)> done)
{
    logLine("share", title + ": " + text);
    if (done)
        engine::postToMainThread([done = std::move(done)] { done(true); });
}

void DesktopHost::OpenUrl(std::string url)
{
    logLine("url", url);
    auto it = settings_.find("OpenUrlInBrowser");
    if (it == settings_.end() || !it->is_boolean() || !it->get<bool>())
        return;
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        engine::logWarning("OpenUrl: only http and https addresses open in the browser");
        return;
    }
    // No shell: the address is one argument of xdg-open and nothing in it is interpreted.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), url.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        engine::logWarning("OpenUrl: cannot start xdg-open");
        return;
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

// In-app purchase: the test store ------------------------------------------------------------------

DesktopHost::PaymentAnswer DesktopHost::paymentAnswer() const
{
    std::string answer = text("PaymentAnswer", "succeed");
    if (answer == "fail")
        return PaymentAnswer::Fail;
    if (answer == "never")
        return PaymentAnswer::Never;
    if (answer != "succeed")
        engine::logWarning("PaymentAnswer \"" + answer + "\" is not succeed, fail or never; succeed used");
    return PaymentAnswer::Succeed;
}

std::string DesktopHost::nextTransaction()
{
    return "desktop-" + std::to_string(engine::Clock::now()) + "-" + std::to_string(++transactions_);
}

void DesktopHost::IAPPurchase(std::string orderText, std::function<void(bool)> done)
{
    PaymentAnswer answer = paymentAnswer();
    logLine("store", "order " + orderText);
    if (answer == PaymentAnswer::Never || !done)
        return;
    if (answer == PaymentAnswer::Succeed) {
        // A store tells the game server of the payment at the address the order names; the game
        // then learns of the delivery by asking for the order's state.
        const auto order = nlohmann::json::parse(orderText, nullptr, false);
        const std::string url = order.is_object() ? order.value("url", std::string()) : std::string();
        const std::string bill = order.is_object() ? order.value("order", std::string()) : std::string();
        const nlohmann::json price = order.is_object() ? order.value("amount", nlohmann::json()) : nlohmann::json();
        const std::string amount = price.is_string() ? price.get<std::string>() : price.is_number() ? price.dump() : "";
        auto plain = [](const std::string& text) {
            return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
            });
        };
        const std::string key = url.empty() ? std::string() : platformKey();
        if (!url.empty() && key.empty()) {
            logLine("store", "no PlatformKey and no local server's key to sign the payment of " + bill + " with");
            answer = PaymentAnswer::Fail;
        } else if (!url.empty() && plain(bill) && plain(amount)) {
            logLine("store", "paid " + bill + ", notice to " + url);
            std::string body = "order=" + bill + "&amount=" + amount + "&sign=" +
                               host::paymentNoticeSign(key, bill, amount);
            engine::HttpClient::getInstance().post(url, std::move(body),
                                                   [done = std::move(done)](const std::string&) { done(true); });
            return;
        }
    }
    engine::postToMainThread([done = std::move(done), paid = answer == PaymentAnswer::Succeed] { done(paid); });
}

void DesktopHost::IAPPurchase(std::string productId)
{
    PaymentAnswer answer = paymentAnswer();
    logLine("store", "product " + productId);
    if (answer == PaymentAnswer::Never || !iapHandler_)
        return;
    std::string transaction = nextTransaction();
    std::string receipt;
    int code = -1;
    if (answer == PaymentAnswer::Succeed) {
        code = 0;
        receipt = host::makeReceipt(platformKey(), productId, transaction);
        logLine("store", "paid " + transaction + " receipt " + host::fingerprint(receipt));
    }
    engine::postToMainThread([handler = iapHandler_, code, transaction, receipt] {
        handler(code, transaction, std::string(), receipt);
    });
}

void DesktopHost::IAPPurchase(double price, std::string billNo, std::string title, std::string channelUserId,
                              std::function<void(int)> done)
{
    PaymentAnswer answer = paymentAnswer();
    logLine("store", "bill " + billNo + " price " + std::to_string(price) + " \"" + title + "\" for " + channelUserId);
    if (answer == PaymentAnswer::Never || !done)
        return;
    engine::postToMainThread([done = std::move(done), result = answer == PaymentAnswer::Succeed ? 0 : -1] {
        done(result);
    });
}

void DesktopHost::IAPValidateProducts(std::vector<std::string> productIds,
                                      std::function<void(const std::vector<std::string>&)> done)
{
    logLine("store", "validate " + std::to_string(productIds.size()) + " products");
    if (done)
        engine::postToMainThread([done = std::move(done), ids = std::move(productIds)] { done(ids); });
}

void DesktopHost::IAPRegisterScripteHandler(IAPHandler handler) { iapHandler_ = std::move(handler); }

void DesktopHost::IAPFinishTransaction(std::string transaction) { logLine("store", "finished " + transaction); }

// Analytics -------------------------------------------------------------------------------------

void DesktopHost::AnalysisSetUID(std::string uid) { logLine("analytics", "uid " + uid); }
void DesktopHost::AnalysisLogEvent(std::string name) { logLine("analytics", "event " + name); }
void DesktopHost::AnalysisStartLevel(int id) { logLine("analytics", "start level " + std::to_string(id)); }
void DesktopHost::AnalysisLogFinishLevel(int id) { logLine("analytics", "finish level " + std::to_string(id)); }
void DesktopHost::AnalysisLogFailLevel(int id) { logLine("analytics", "fail level " + std::to_string(id)); }

void DesktopHost::AnalysisUse(int toolId, int count)
{
    logLine("analytics", "use tool " + std::to_string(toolId) + " x" + std::to_string(count));
}

int DesktopHost::RandomWrapper(int64_t seed, int64_t n) { return drops_.draw(seed, n); }
