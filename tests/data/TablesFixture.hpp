// Test support for the data tests: the shipped tables loaded for a case, and sources that change one file.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/Data.hpp"
#include "data/Tables.hpp"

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
