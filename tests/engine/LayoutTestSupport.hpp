// Shared set-up for layout and armature tests: a running scene, a scratch resource folder, captured log lines.
#pragma once
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// Gives each test a fresh running scene, an empty temporary folder as the single search path, and
// a log sink that collects lines. A test writes files, loads them, moves time with tick and then
// asks logged what was reported. SetUp and TearDown both reset the shared Director and FileUtils,
// so one test's state does not reach the next.
class LayoutFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        std::string pattern = (std::filesystem::temp_directory_path() / "layouts-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so dir can be taken from pattern only
        // afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setSearchPaths({dir.string()});
        // The sink captures this fixture, so TearDown removes it before anything else.
        engine::setLogSink([this](engine::LogLevel, std::string_view line) {
            std::lock_guard lock(logMutex);
            logLines.emplace_back(line);
        });
    }

    void TearDown() override
    {
        engine::setLogSink(nullptr);
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        // With an error code, a failed clean-up does not throw.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Writes a file under the scratch folder, which is the only search path.
    void write(const std::string& relative, const std::string& text)
    {
        const auto path = dir / relative;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the purge.
        std::ofstream(path) << text;
        engine::FileUtils::getInstance().purgeCachedEntries();
    }

    bool logged(const std::string& text)
    {
        std::lock_guard lock(logMutex);
        for (const auto& l : logLines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }

    void tick(float dt, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            engine::Director::getInstance().tick(dt);
    }

    engine::ScenePtr scene;
    std::filesystem::path dir;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

} // namespace testsupport
