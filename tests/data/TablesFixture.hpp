// Test support for the data tests: the shipped tables loaded for a case, and sources that change one file.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/Config.hpp"
#include "core/GlobalText.hpp"
#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "tools/content/ContentCheck.hpp"

// Loads the shipped tables before the case and empties them after it.
class ShippedTables : public ::testing::Test {
protected:
    void SetUp() override {
        const auto status = Data::load();
        ASSERT_TRUE(status.ok()) << status.message;
    }
    void TearDown() override { Data::reset(); }
};

// The shipped tables, but for the files given here by table name (nothing: the file is missing).
inline Data::TableSource overlaySource(std::map<std::string, std::optional<std::string>, std::less<>> files) {
    return [files = std::move(files), shipped = Data::defaultSource()](std::string_view name) -> std::optional<std::string> {
        const auto it = files.find(name);
        if (it != files.end()) return it->second;
        return shipped(name);
    };
}

// The shipped tables and the text a key shows in a language; the configuration is reset after the case.
class ShippedTexts : public ShippedTables {
protected:
    void TearDown() override {
        Config::reset();
        ShippedTables::TearDown();
    }
    static std::string shown(const char* language, const std::string& key) {
        Config::LanguageID = language;
        return Global::getMessage(key);
    }
};

// A fault the content checker found in `table` at `key` and `column` whose rule holds `rule`.
struct ExpectedFault {
    std::string key;
    std::string column;
    std::string rule;
};
// Passes when every expected fault is among `faults`; names the ones missing and lists what was found.
inline ::testing::AssertionResult holdsFaults(const std::vector<ContentCheck::Fault>& faults, const std::string& table,
                                              const std::vector<ExpectedFault>& expected) {
    std::string missing, all;
    for (const auto& f : faults) all += f.table + " " + f.key + " " + f.column + ": " + f.rule + "\n";
    for (const auto& e : expected) {
        bool named = false;
        for (const auto& f : faults)
            named = named || (f.table == table && f.key == e.key && f.column == e.column && f.rule.find(e.rule) != std::string::npos);
        if (!named) missing += e.key + " " + e.column + ": " + e.rule + "\n";
    }
    if (missing.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not found:\n" << missing << "found:\n" << all;
}
