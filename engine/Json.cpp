// JSON helpers over nlohmann::json.
#include "engine/Json.hpp"

#include "engine/FileUtils.hpp"

namespace engine {

// Turns JSON text into values and back, giving parse failures as an empty optional with a reason
// instead of an exception. File reading uses the same parser, and file writing the same
// serialiser.
std::optional<Json> parseJson(std::string_view text, std::string* error)
{
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

std::optional<Json> readJsonFile(std::string_view name, std::string* error)
{
    auto text = FileUtils::getInstance().getStringFromFile(name);
    if (!text) {
        if (error)
            *error = "cannot read " + std::string(name);
        return std::nullopt;
    }
    // The parser's reason goes into a local first, so the file name can be put before it and
    // `error` stays untouched on success.
    std::string why;
    auto value = parseJson(*text, &why);
    if (!value && error)
        *error = std::string(name) + ": " + why;
    return value;
}

std::string toJsonText(const Json& value, int indent)
{
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

bool writeJsonFile(const Json& value, const std::string& fullPath, int indent)
{
    return FileUtils::getInstance().writeStringToFile(toJsonText(value, indent), fullPath);
}

} // namespace engine
