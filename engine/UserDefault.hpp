// The player's persistent settings: integers and texts by key, in one file in the writable folder.
#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine {

// Main thread only. Every set writes the whole file atomically (FileUtils::writeStringToFile), so a
// crash at any moment leaves the old or the new value. A damaged file found when loading is set
// aside as "<file>.damaged" with a log line, and the defaults are used.
class UserDefault {
public:
    static UserDefault& getInstance();

    // The stored value, or `defaultValue` when the key is missing or holds the other kind.
    int getIntegerForKey(std::string_view key, int defaultValue = 0);
    std::string getStringForKey(std::string_view key, std::string_view defaultValue = {});

    // False when the file could not be written; the value is still kept for this run and goes to
    // disk with the next write that succeeds.
    bool setIntegerForKey(std::string_view key, int value);
    bool setStringForKey(std::string_view key, std::string_view value);
    bool deleteValueForKey(std::string_view key);

    // "<writable folder>/UserDefault.json".
    std::string getFilePath() const;

    // Forgets what was loaded; the next call reads the file again (tests, and after --data).
    void reset();

private:
    UserDefault() = default;
    void ensureLoaded();
    bool save();

    bool loaded_ = false;
    std::string loadedFrom_;
    nlohmann::json values_ = nlohmann::json::object();
};

} // namespace engine
