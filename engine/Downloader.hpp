// Update packages: a zip file with a version file beside it, unpacked into a storage folder.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// The values are the codes the game's error callback receives.
enum class DownloaderError {
    CreateFile = 0,    // the storage folder or a file in it could not be written
    Network = 1,       // the version file or the package could not be fetched
    NoNewVersion = 2,  // the version file names the version already installed
    Uncompress = 3,    // the package is not a readable zip, or an entry would leave the folder
};

// One package. The version installed last is kept in the storage folder itself, so deleting the
// folder also forgets it. A package that fails leaves the files already there as they were: it is
// unpacked into a scratch folder first and moved in only when every entry came out.
class Downloader : public std::enable_shared_from_this<Downloader> {
public:
    [[nodiscard]] static std::shared_ptr<Downloader> create(std::string packageUrl, std::string versionFileUrl,
                                                            std::string storagePath);
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // Fetches the version file now, on the calling thread (the connection time-out bounds the
    // wait), and tells whether it names a version newer than the one installed. False when it
    // cannot be fetched.
    bool checkUpdate();

    // Fetches the version file, then the package, then unpacks it, on a worker thread. Exactly one
    // of success or error follows; progress (0..100 of this package) comes before. All three run
    // on the main thread through postToMainThread. A call while one runs is ignored.
    void update();

    void setOnProgress(std::function<void(int percent)> f) { onProgress_ = std::move(f); }
    void setOnSuccess(std::function<void()> f) { onSuccess_ = std::move(f); }
    void setOnError(std::function<void(DownloaderError)> f) { onError_ = std::move(f); }

    // Seconds to wait for a connection; 3 at start.
    void setConnectionTimeout(int seconds) { connectTimeout_ = seconds; }
    int getConnectionTimeout() const { return connectTimeout_; }

    const std::string& getPackageUrl() const { return packageUrl_; }
    const std::string& getVersionFileUrl() const { return versionFileUrl_; }
    const std::string& getStoragePath() const { return storagePath_; }
    // The version installed last, "" for none.
    std::string getVersion() const;
    // Forgets the installed version, so the next check finds any version newer.
    void deleteVersion();
    bool isRunning() const;

private:
    Downloader(std::string packageUrl, std::string versionFileUrl, std::string storagePath);
    std::string versionRecordPath() const;
    std::string scratchName() const;
    bool fetchVersion(std::string& version, std::string& error) const;
    void run(std::shared_ptr<Downloader> self);

    std::string packageUrl_;
    std::string versionFileUrl_;
    std::string storagePath_;
    int connectTimeout_ = 3;
    std::function<void(int)> onProgress_;
    std::function<void()> onSuccess_;
    std::function<void(DownloaderError)> onError_;
    mutable std::mutex mutex_;
    bool running_ = false;
    std::thread worker_;
};

// True when `remote` names a newer version than `installed`: dotted numbers compare part by part
// ("1.10" is newer than "1.9"); other texts count as newer whenever they differ.
bool isNewerVersion(const std::string& remote, const std::string& installed);

} // namespace engine
