// Finding resources through ordered search paths, and the writable folder for settings, downloads and logs.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// One instance for the game. Safe to call from any thread (downloads write from workers).
class FileUtils {
public:
    static FileUtils& getInstance();

    // Search paths, tried in the order given; the resource root itself is tried last. A relative
    // path is taken from the resource root. Changing them drops the lookup cache.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(std::string path, bool front = false);
    std::vector<std::string> getSearchPaths() const;

    // The installation's folder (holding res/ and data/); the working folder by default.
    void setResourceRoot(std::string dir);
    std::string getResourceRoot() const;

    // The full path of the first search path that has `name`; an absolute name stands for itself.
    // Empty when no path has it.
    std::string fullPathForFilename(std::string_view name) const;
    bool isFileExist(std::string_view name) const;
    bool isDirectoryExist(std::string_view path) const;
    // The whole file, found as fullPathForFilename finds it; nullopt when missing or unreadable.
    std::optional<std::string> getStringFromFile(std::string_view name) const;

    // The writable folder, ending in '/': $XDG_DATA_HOME/vegdefence, else ~/.local/share/vegdefence,
    // unless set (the game's --data). Created on first use.
    std::string getWritablePath() const;
    void setWritablePath(std::string dir);

    // Writes the whole file atomically: a new file beside it, flushed to disk, then renamed over it,
    // so a crash leaves either the old or the new content. Creates missing parent folders.
    bool writeStringToFile(std::string_view data, const std::string& fullPath);
    // Appends one line (a '\n' is added) to a file in the writable folder.
    bool appendLine(std::string_view fileName, std::string_view line);

    // Creates the folder and its parents; true when it exists afterwards.
    bool createDirectory(const std::string& path);
    // Removes the folder and everything in it; a missing folder is no error.
    bool removeDirectory(const std::string& path);
    // A missing file is no error.
    bool removeFile(const std::string& path);

    // Forgets remembered lookups, so files that appeared since are found.
    void purgeCachedEntries();
    // Counts the times the remembered lookups were dropped (new search paths or root, a purge, a
    // write): what is cached from files found through them holds while this stays the same.
    uint64_t lookupGeneration() const { return generation_.load(std::memory_order_acquire); }
    // Back to the state at start: no search paths, default folders, empty cache (tests).
    void reset();

private:
    FileUtils() = default;
    std::string resolveLocked(std::string_view name) const;
    std::string searchDirLocked(const std::string& path) const;

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    std::string resourceRoot_;
    std::string writablePath_;
    mutable std::unordered_map<std::string, std::string> lookupCache_;
    std::atomic<uint64_t> generation_{0};
};

// Where one of our JSON descriptions (a layout, an armature) named after the game's own file is
// looked for, in order: "<folder>/" + the name with ".json" in place of its extension (leading
// '/' dropped), the same under "res/", then the name as it is.
std::vector<std::string> jsonDescriptionCandidates(const std::string& name, std::string_view folder);

namespace testing {
// Runs inside every atomic write after the new file is on disk and before the rename; returning
// false stops the write there, as if the process had died at that moment. Empty removes it.
void setBeforeRenameHook(std::function<bool(const std::string& target)> hook);
} // namespace testing

} // namespace engine
