// Every layout file the game ships, read as JSON, for checks that hold all of them to one rule.
#pragma once
#include "GamePaths.hpp"
#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace layoutfiles {

// Calls `each` with every layout file under res/layouts (its path below that folder, "ccbUI/MAIN.json",
// and its contents); a file that is not JSON fails the test. Returns how many were read.
inline std::size_t forEach(const std::function<void(const std::string& relative, const engine::Json& layout)>& each)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(GAME_SOURCE_ROOT) / "res" / "layouts";
    std::size_t read = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const auto layout = engine::Json::parse(text.str(), nullptr, false);
        EXPECT_FALSE(layout.is_discarded()) << relative;
        if (layout.is_discarded())
            continue;
        each(relative, layout);
        ++read;
    }
    return read;
}

}  // namespace layoutfiles
