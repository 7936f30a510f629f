// Settings kept as one JSON object: numbers for integer settings, strings for text settings.
#include "engine/UserDefault.hpp"

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

namespace engine {

// Serves settings from a JSON object in memory that is read from disk on first use and written
// back whole on every change. Each getter and setter goes through ensureLoaded first, which also
// sets the path that save writes to. A failed save leaves the change in memory.
UserDefault& UserDefault::getInstance()
{
    static UserDefault instance;
    return instance;
}

std::string UserDefault::getFilePath() const
{
    return FileUtils::getInstance().getWritablePath() + "UserDefault.json";
}

// Writes nothing, so changes that an earlier save could not store are lost.
void UserDefault::reset()
{
    loaded_ = false;
    loadedFrom_.clear();
    values_ = nlohmann::json::object();
}

void UserDefault::ensureLoaded()
{
    std::string path = getFilePath();
    // The writable folder can move (--data) after the first read.
    if (loaded_ && path == loadedFrom_)
        return;
    // Set before reading, so a missing or damaged file is handled once and not again on each call.
    loaded_ = true;
    loadedFrom_ = path;
    values_ = nlohmann::json::object();

    std::error_code ec;
    // A new file left by a write that never reached its rename: the old file is the truth.
    fs::remove(path + ".new", ec);
    if (!fs::exists(path, ec))
        return;

    auto text = FileUtils::getInstance().getStringFromFile(path);
    nlohmann::json parsed;
    bool good = false;
    if (text) {
        // With exceptions turned off, bad text gives a discarded value. Valid JSON that is not an
        // object, such as [1], is refused too, because settings are looked up by key.
        parsed = nlohmann::json::parse(*text, nullptr, false);
        good = !parsed.is_discarded() && parsed.is_object();
    }
    if (good) {
        values_ = std::move(parsed);
        return;
    }

    std::string aside = path + ".damaged";
    // An earlier damaged copy is kept: the new one gets a clock count added to its name.
    if (fs::exists(aside, ec))
        aside += "." + std::to_string(fs::file_time_type::clock::now().time_since_epoch().count());
    fs::rename(path, aside, ec);
    logError("settings file " + path + " is damaged; set aside as " + aside + ", defaults used");
}

bool UserDefault::save()
{
    // Text that is not valid UTF-8 would make a strict dump throw; here the bad bytes are
    // replaced.
    std::string text = values_.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    if (FileUtils::getInstance().writeStringToFile(text, loadedFrom_))
        return true;
    logError("settings not saved to " + loadedFrom_ + "; kept in memory until the next write");
    return false;
}

int UserDefault::getIntegerForKey(std::string_view key, int defaultValue)
{
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number_integer())
        return defaultValue;
    auto v = it->get<int64_t>();
    // A stored 3000000000 gives the default instead of wrapping to a negative int.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(v);
}

std::string UserDefault::getStringForKey(std::string_view key, std::string_view defaultValue)
{
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string())
        return std::string(defaultValue);
    return it->get<std::string>();
}

bool UserDefault::setIntegerForKey(std::string_view key, int value)
{
    ensureLoaded();
    // Replaces whatever the key held, even a text.
    values_[std::string(key)] = value;
    return save();
}

bool UserDefault::setStringForKey(std::string_view key, std::string_view value)
{
    ensureLoaded();
    values_[std::string(key)] = std::string(value);
    return save();
}

bool UserDefault::deleteValueForKey(std::string_view key)
{
    ensureLoaded();
    // An absent key counts as success and causes no write.
    if (values_.erase(std::string(key)) == 0)
        return true;
    return save();
}

} // namespace engine
