// Makes zip files for package tests, including entries no honest package would hold.
#pragma once
#include <string>
#include <utility>
#include <vector>

// Entries are (name, content); names are written exactly as given ("../x" and "/x" included).
// Returns the zip file's bytes; empty when libzip refused.
std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries);
