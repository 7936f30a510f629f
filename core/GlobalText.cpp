// Text lookup over the eight text tables.
#include "core/GlobalText.hpp"

#include "core/Config.hpp"
#include "data/TextTables.hpp"

namespace Global {

std::string getMessage(std::string_view key)
{
    const auto* row = findText(key);
    if (!row)
        return std::string(key);
    if (Config::LanguageID == "CN")
        return row->CN;
    if (Config::LanguageID == "EN")
        return row->EN;
    return std::string(key);
}

std::string getTowerName(std::optional<std::string_view> heroId)
{
    if (!heroId)
        return {};
    return getMessage("TowerName_" + std::string(*heroId));
}

std::optional<std::string> getTowerNameByString(std::optional<std::string_view> value)
{
    if (!value)
        return std::nullopt;
    if (!value->empty() && value->front() == 'T')
        return getTowerName(*value);
    return std::string(*value);
}

std::string concatPath(std::optional<std::string_view> folder, std::string_view name)
{
    if (!folder)
        return std::string(name);
    std::string path(*folder);
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

}  // namespace Global
