// The settings file, the host's settings and its state file with the good copy beside it. A damaged
// file costs the player no setting and no account that another file still holds.
#include "engine/FileUtils.hpp"
#include "engine/UserDefault.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "host/DesktopHost.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

fs::path folder;

void write(const std::string& name, const std::optional<std::string>& text)
{
    if (!text)
        return;
    std::ofstream out(folder / name, std::ios::binary);
    out.write(text->data(), static_cast<std::streamsize>(text->size()));
}

std::optional<std::string> contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The device id a state text holds, as the host accepts one: an object with both ids non-empty.
std::optional<std::string> deviceId(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    auto state = nlohmann::json::parse(*text, nullptr, false);
    if (!state.is_object())
        return std::nullopt;
    for (const char* key : {"uuid", "platformUserId"}) {
        auto it = state.find(key);
        if (it == state.end() || !it->is_string() || it->get<std::string>().empty())
            return std::nullopt;
    }
    return state["uuid"].get<std::string>();
}

// An input is the four files' texts in turn, parted by a line "@@"; a part that is "~" alone, or
// missing at the end, is a file that does not exist.
std::vector<std::optional<std::string>> files(std::string_view input)
{
    constexpr std::string_view kPart = "\n@@\n";
    std::vector<std::optional<std::string>> parts;
    while (parts.size() < 4) {
        const size_t end = input.find(kPart);
        const std::string_view part = input.substr(0, end);
        parts.push_back(part == "~" ? std::nullopt : std::optional<std::string>(part));
        if (end == std::string_view::npos)
            break;
        input.remove_prefix(end + kPart.size());
    }
    parts.resize(4);
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietLogs();
    folder = fuzz::scratch("settings");
    engine::FileUtils::getInstance().setWritablePath(folder.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = files(fuzz::bytes(data, size));
    const auto& settings = parts[0];
    const auto& hostSettings = parts[1];
    const auto& state = parts[2];
    const auto& goodCopy = parts[3];
    fuzz::clear(folder);
    write("UserDefault.json", settings);
    write("host.json", hostSettings);
    write("host_state.json", state);
    write("host_state.json.good", goodCopy);
    engine::FileUtils::getInstance().purgeCachedEntries();

    // The settings: what a readable file holds stays; a damaged file is set aside whole.
    auto& store = engine::UserDefault::getInstance();
    store.reset();
    (void)store.getIntegerForKey("MusicSwitch", 1);
    (void)store.getStringForKey("headdata");
    FUZZ_CHECK(store.setIntegerForKey("fuzzWritten", 7));
    store.reset();
    FUZZ_CHECK(store.getIntegerForKey("fuzzWritten") == 7);
    if (settings) {
        const auto parsed = nlohmann::json::parse(*settings, nullptr, false);
        if (parsed.is_object()) {
            int checked = 0;
            for (const auto& [key, value] : parsed.items()) {
                if (key == "fuzzWritten" || ++checked > 16)
                    continue;
                if (value.is_string())
                    FUZZ_CHECK(store.getStringForKey(key, "\x01") == value.get<std::string>(), key);
                if (value.is_number_integer() && value.get<std::int64_t>() == value.get<int>())
                    FUZZ_CHECK(store.getIntegerForKey(key, -1) == value.get<int>(), key);
            }
        } else {
            FUZZ_CHECK(contents(folder / "UserDefault.json.damaged") == settings);
        }
    }
    store.reset();

    // The host: the device id of a good state file, else of its good copy, else a new one; kept on
    // disk, and the same on the next start.
    auto host = DesktopHost::create();
    const std::string uuid = host->getUUID();
    FUZZ_CHECK(!uuid.empty());
    if (auto id = deviceId(state))
        FUZZ_CHECK(uuid == *id);
    else if (auto copy = deviceId(goodCopy))
        FUZZ_CHECK(uuid == *copy);
    if (state && !deviceId(state))
        FUZZ_CHECK(!host->renewedDeviceRecord().empty() || deviceId(goodCopy));
    (void)host->RTGetScaleFactor();
    (void)host->AppChannel();
    (void)host->AppVersion();
    (void)host->AppChannelID();
    (void)host->ClientPlatform();
    (void)host->AppBundleID();
    (void)host->NetIsWifiConnected();
    (void)host->GetRuningMode();
    (void)host->GetScriptRoot();
    host.reset();
    FUZZ_CHECK(deviceId(contents(folder / "host_state.json")) == uuid);
    FUZZ_CHECK(DesktopHost::create()->getUUID() == uuid);
    return 0;
}
