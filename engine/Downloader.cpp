// Version check and package download with blocking curl calls on the downloader's own thread
// (the library opens with the first one).
#include "engine/Downloader.hpp"

#include "engine/CurlHandles.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/MainThread.hpp"
#include "engine/Md5.hpp"
#include "engine/PackageUnpacker.hpp"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace engine {
namespace {

struct FileClose {
    void operator()(FILE* f) const { std::fclose(f); }
};

std::string trimmed(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return std::string(s);
}

size_t toString(char* data, size_t size, size_t count, void* user)
{
    auto* out = static_cast<std::string*>(user);
    // A version file is a line of text; anything large is not one.
    if (out->size() + size * count > 4096)
        return 0;
    out->append(data, size * count);
    return size * count;
}

size_t toFile(char* data, size_t size, size_t count, void* user)
{
    return std::fwrite(data, size, count, static_cast<FILE*>(user)) * size;
}

std::optional<std::vector<long>> dottedNumbers(const std::string& s)
{
    std::vector<long> parts;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = i;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j;
        if (j == i || j - i > 9)
            return std::nullopt;
        parts.push_back(std::stol(s.substr(i, j - i)));
        if (j == s.size())
            break;
        if (s[j] != '.' || j + 1 == s.size())
            return std::nullopt;
        i = j + 1;
    }
    if (parts.empty())
        return std::nullopt;
    return parts;
}

void setCommonOptions(CURL* easy, const std::string& url, int connectTimeout, char* errorBuffer)
{
    setTransferBasics(easy, url, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout > 0 ? connectTimeout : 3));
    // A stalled transfer (under one byte a second for 30 s) counts as lost.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
}

struct ProgressState {
    std::shared_ptr<Downloader> owner;
    std::function<void(int)> report;
    int last = -1;
};

int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* p = static_cast<ProgressState*>(user);
    if (total <= 0 || !p->report)
        return 0;
    int percent = static_cast<int>(now * 100 / total);
    if (percent != p->last) {
        p->last = percent;
        postToMainThread([report = p->report, owner = p->owner, percent] { report(percent); });
    }
    return 0;
}

} // namespace

bool isNewerVersion(const std::string& remote, const std::string& installed)
{
    if (remote.empty())
        return false;
    if (installed.empty())
        return true;
    auto r = dottedNumbers(remote);
    auto i = dottedNumbers(installed);
    if (r && i)
        return *r > *i;
    return remote != installed;
}

std::shared_ptr<Downloader> Downloader::create(std::string packageUrl, std::string versionFileUrl,
                                               std::string storagePath)
{
    return std::shared_ptr<Downloader>(
        new Downloader(std::move(packageUrl), std::move(versionFileUrl), std::move(storagePath)));
}

Downloader::Downloader(std::string packageUrl, std::string versionFileUrl, std::string storagePath)
    : packageUrl_(std::move(packageUrl)), versionFileUrl_(std::move(versionFileUrl)),
      storagePath_(std::move(storagePath))
{
}

Downloader::~Downloader()
{
    if (worker_.joinable()) {
        if (worker_.get_id() == std::this_thread::get_id())
            worker_.detach();
        else
            worker_.join();
    }
}

std::string Downloader::scratchName() const
{
    return ".package-" + md5Hex(packageUrl_);
}

std::string Downloader::versionRecordPath() const
{
    return (fs::path(storagePath_) / (".version-" + md5Hex(packageUrl_))).string();
}

std::string Downloader::getVersion() const
{
    return trimmed(FileUtils::getInstance().getStringFromFile(versionRecordPath()).value_or(""));
}

void Downloader::deleteVersion()
{
    FileUtils::getInstance().removeFile(versionRecordPath());
}

bool Downloader::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

bool Downloader::fetchVersion(std::string& version, std::string& error) const
{
    CurlEasyPtr easy = newCurlEasy();
    if (!easy) {
        error = "cannot start a request";
        return false;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string body;
    setCommonOptions(easy.get(), versionFileUrl_, connectTimeout_, errorBuffer);
    curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &toString);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &body);
    CURLcode rc = curl_easy_perform(easy.get());
    if (rc != CURLE_OK) {
        error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
        return false;
    }
    version = trimmed(body);
    if (version.empty()) {
        error = "empty version file";
        return false;
    }
    return true;
}

bool Downloader::checkUpdate()
{
    std::string remote, error;
    if (!fetchVersion(remote, error)) {
        logWarning("version check of " + versionFileUrl_ + " failed: " + error);
        return false;
    }
    return isNewerVersion(remote, getVersion());
}

void Downloader::update()
{
    {
        std::lock_guard lock(mutex_);
        if (running_)
            return;
        running_ = true;
    }
    if (worker_.joinable())
        worker_.join();
    worker_ = std::thread([this, self = shared_from_this()]() mutable { run(std::move(self)); });
}

void Downloader::run(std::shared_ptr<Downloader> self)
{
    // The last reference to this downloader leaves the worker inside the posted task, so the
    // downloader is never destroyed on its own thread.
    auto finish = [this, &self](std::optional<DownloaderError> error, const std::string& why) {
        if (error && *error != DownloaderError::NoNewVersion)
            logWarning("package " + packageUrl_ + " failed: " + why);
        {
            std::lock_guard lock(mutex_);
            running_ = false;
        }
        postToMainThread([owner = std::move(self), error] {
            if (!error) {
                if (owner->onSuccess_)
                    owner->onSuccess_();
            } else if (owner->onError_) {
                owner->onError_(*error);
            }
        });
    };

    std::string remote, why;
    if (!fetchVersion(remote, why))
        return finish(DownloaderError::Network, "version file: " + why);
    if (!isNewerVersion(remote, getVersion()))
        return finish(DownloaderError::NoNewVersion, {});

    std::error_code ec;
    fs::create_directories(storagePath_, ec);
    if (!fs::is_directory(storagePath_, ec))
        return finish(DownloaderError::CreateFile, "cannot make " + storagePath_);

    std::string zipPath = (fs::path(storagePath_) / (scratchName() + ".zip")).string();
    {
        std::unique_ptr<FILE, FileClose> file(std::fopen(zipPath.c_str(), "wb"));
        if (!file)
            return finish(DownloaderError::CreateFile, "cannot create " + zipPath);
        CurlEasyPtr easy = newCurlEasy();
        if (!easy)
            return finish(DownloaderError::Network, "cannot start a request");
        char errorBuffer[CURL_ERROR_SIZE] = {};
        ProgressState progress{self, onProgress_};
        setCommonOptions(easy.get(), packageUrl_, connectTimeout_, errorBuffer);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &toFile);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, file.get());
        curl_easy_setopt(easy.get(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy.get(), CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_easy_setopt(easy.get(), CURLOPT_XFERINFODATA, &progress);
        CURLcode rc = curl_easy_perform(easy.get());
        bool written = std::fflush(file.get()) == 0;
        file.reset();
        if (rc != CURLE_OK || !written) {
            fs::remove(zipPath, ec);
            if (rc == CURLE_WRITE_ERROR || !written)
                return finish(DownloaderError::CreateFile, "cannot write " + zipPath);
            return finish(DownloaderError::Network, errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
        }
    }

    std::string recordPath = versionRecordPath();
    UnpackResult unpacked = unpackPackage(zipPath, storagePath_, scratchName(), [&] {
        return FileUtils::getInstance().writeStringToFile(remote + "\n", recordPath);
    });
    fs::remove(zipPath, ec);
    FileUtils::getInstance().purgeCachedEntries();
    switch (unpacked.status) {
    case UnpackStatus::Done: return finish(std::nullopt, {});
    case UnpackStatus::BadPackage: return finish(DownloaderError::Uncompress, unpacked.message);
    case UnpackStatus::WriteFailed: return finish(DownloaderError::CreateFile, unpacked.message);
    }
}

} // namespace engine
