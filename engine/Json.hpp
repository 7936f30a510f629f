// Reading and writing JSON text and files, without exceptions reaching the caller.
#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::json;

// The parsed value, or nullopt with the parser's reason in `error` (when given).
std::optional<Json> parseJson(std::string_view text, std::string* error = nullptr);
// A file found through the search paths (FileUtils); nullopt when missing or not valid JSON.
std::optional<Json> readJsonFile(std::string_view name, std::string* error = nullptr);
// Compact text by default; texts that are not valid UTF-8 are written with replacement characters
// rather than failing.
std::string toJsonText(const Json& value, int indent = -1);
// Written atomically (FileUtils::writeStringToFile).
bool writeJsonFile(const Json& value, const std::string& fullPath, int indent = 1);

} // namespace engine
