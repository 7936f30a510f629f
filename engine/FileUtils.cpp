// Search-path lookups and crash-safe file writes.
#include "engine/FileUtils.hpp"

#include "engine/Log.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {
namespace {

std::mutex hookMutex;
std::function<bool(const std::string&)> beforeRenameHook;
// One atomic write at a time: two writers of one file must not share its temporary name.
std::mutex atomicWriteMutex;

std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

std::string defaultWritablePath()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return withSlash(std::string(xdg) + "/vegdefence");
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/')
        home = h;
    else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    else
        home = "/tmp";
    return withSlash(home + "/.local/share/vegdefence");
}

bool isRegularFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool writeAll(int fd, std::string_view data)
{
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename durable: the folder's entry must reach the disk too.
void syncDirectory(const fs::path& dir)
{
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileUtils& FileUtils::getInstance()
{
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths)
{
    std::lock_guard lock(mutex_);
    searchPaths_ = std::move(paths);
    lookupCache_.clear();
    ++generation_;
}

void FileUtils::addSearchPath(std::string path, bool front)
{
    std::lock_guard lock(mutex_);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), std::move(path));
    else
        searchPaths_.push_back(std::move(path));
    lookupCache_.clear();
    ++generation_;
}

std::vector<std::string> FileUtils::getSearchPaths() const
{
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

void FileUtils::setResourceRoot(std::string dir)
{
    std::lock_guard lock(mutex_);
    resourceRoot_ = std::move(dir);
    lookupCache_.clear();
    ++generation_;
}

std::string FileUtils::getResourceRoot() const
{
    std::lock_guard lock(mutex_);
    return resourceRoot_.empty() ? withSlash(fs::current_path().string()) : withSlash(resourceRoot_);
}

std::string FileUtils::searchDirLocked(const std::string& path) const
{
    if (!path.empty() && path.front() == '/')
        return withSlash(path);
    std::string root = resourceRoot_.empty() ? withSlash(fs::current_path().string()) : withSlash(resourceRoot_);
    return withSlash(root + path);
}

std::string FileUtils::resolveLocked(std::string_view name) const
{
    if (name.empty())
        return {};
    std::string key(name);
    if (key.front() == '/')
        return isRegularFile(key) ? key : std::string();
    if (auto it = lookupCache_.find(key); it != lookupCache_.end())
        return it->second;
    std::string found;
    for (const auto& path : searchPaths_) {
        std::string candidate = searchDirLocked(path) + key;
        if (isRegularFile(candidate)) {
            found = std::move(candidate);
            break;
        }
    }
    if (found.empty()) {
        std::string candidate = searchDirLocked("") + key;
        if (isRegularFile(candidate))
            found = std::move(candidate);
    }
    // Misses are not remembered: a download may bring the file a moment later.
    if (!found.empty())
        lookupCache_.emplace(std::move(key), found);
    return found;
}

std::string FileUtils::fullPathForFilename(std::string_view name) const
{
    std::lock_guard lock(mutex_);
    return resolveLocked(name);
}

bool FileUtils::isFileExist(std::string_view name) const
{
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isDirectoryExist(std::string_view path) const
{
    std::string dir(path);
    if (dir.empty())
        return false;
    if (dir.front() != '/') {
        std::lock_guard lock(mutex_);
        dir = searchDirLocked(dir);
    }
    std::error_code ec;
    return fs::is_directory(dir, ec);
}

std::optional<std::string> FileUtils::getStringFromFile(std::string_view name) const
{
    std::string path = fullPathForFilename(name);
    if (path.empty())
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(out).str();
}

std::string FileUtils::getWritablePath() const
{
    std::string path;
    {
        std::lock_guard lock(mutex_);
        path = writablePath_.empty() ? defaultWritablePath() : withSlash(writablePath_);
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    return path;
}

void FileUtils::setWritablePath(std::string dir)
{
    std::lock_guard lock(mutex_);
    writablePath_ = std::move(dir);
}

bool FileUtils::writeStringToFile(std::string_view data, const std::string& fullPath)
{
    if (fullPath.empty())
        return false;
    std::lock_guard writeLock(atomicWriteMutex);
    fs::path target(fullPath);
    std::error_code ec;
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);

    std::string temp = fullPath + ".new";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("cannot create " + temp + ": " + std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    int err = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        logError("cannot write " + temp + ": " + std::strerror(err));
        ::unlink(temp.c_str());
        return false;
    }

    {
        std::lock_guard lock(hookMutex);
        if (beforeRenameHook && !beforeRenameHook(fullPath))
            return false;
    }

    if (::rename(temp.c_str(), fullPath.c_str()) != 0) {
        logError("cannot replace " + fullPath + ": " + std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectory(target.parent_path());
    purgeCachedEntries();
    return true;
}

bool FileUtils::appendLine(std::string_view fileName, std::string_view line)
{
    std::string path = getWritablePath() + std::string(fileName);
    std::lock_guard lock(mutex_);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (!out)
        return false;
    out << line << '\n';
    out.flush();
    return static_cast<bool>(out);
}

bool FileUtils::createDirectory(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool FileUtils::removeDirectory(const std::string& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    purgeCachedEntries();
    if (ec) {
        logError("cannot remove folder " + path + ": " + ec.message());
        return false;
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
    purgeCachedEntries();
    return !ec;
}

void FileUtils::purgeCachedEntries()
{
    std::lock_guard lock(mutex_);
    lookupCache_.clear();
    ++generation_;
}

void FileUtils::reset()
{
    std::lock_guard lock(mutex_);
    searchPaths_.clear();
    resourceRoot_.clear();
    writablePath_.clear();
    lookupCache_.clear();
    ++generation_;
}

std::vector<std::string> jsonDescriptionCandidates(const std::string& name, std::string_view folder)
{
    std::string stem = name;
    const auto slash = stem.find_last_of('/');
    const auto dot = stem.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        stem.erase(dot);
    while (!stem.empty() && stem.front() == '/')
        stem.erase(0, 1);
    const std::string inFolder = std::string(folder) + "/" + stem + ".json";
    return {inFolder, "res/" + inFolder, name};
}

namespace testing {
void setBeforeRenameHook(std::function<bool(const std::string& target)> hook)
{
    std::lock_guard lock(hookMutex);
    beforeRenameHook = std::move(hook);
}
} // namespace testing

} // namespace engine
