// What the rule-made table generators share: a sheet section read by column name, and rounding.
#pragma once
#include "tools/HeroTables.hpp"

#include <cmath>
#include <cstddef>
#include <map>
#include <string>

namespace TableRules {

// Halves round up; the tolerance keeps a product such as 5.95 x 10 from falling just below its half.
inline long long roundHalfUp(double value) { return static_cast<long long>(std::floor(value + 0.5 + 1e-9)); }

// A sheet section {"columns": [...], "rows": [[...], ...]} read by column name; every miss throws
// SheetError naming the section.
class Section {
public:
    Section(const Json& sheet, const char* name) : name_(name) {
        if (!sheet.contains(name)) refuse(std::string("the sheet has no section ") + name);
        const Json& section = sheet[name];
        const Json& columns = section.at("columns");
        for (std::size_t i = 0; i < columns.size(); ++i) index_[columns[i].get<std::string>()] = i;
        rows_ = &section.at("rows");
    }
    [[nodiscard]] std::size_t size() const { return rows_->size(); }
    [[nodiscard]] const Json& at(std::size_t row, const std::string& column) const {
        const auto it = index_.find(column);
        if (it == index_.end()) refuse(name_ + " has no column " + column);
        if (row >= rows_->size()) refuse(name_ + " has no row " + std::to_string(row + 1));
        return (*rows_)[row].at(it->second);
    }
    // The row whose first cell is `key`.
    [[nodiscard]] std::size_t find(long long key) const {
        for (std::size_t i = 0; i < rows_->size(); ++i)
            if ((*rows_)[i].at(0).get<long long>() == key) return i;
        refuse(name_ + " has no row " + std::to_string(key));
    }

private:
    [[noreturn]] static void refuse(const std::string& what) { throw SheetError(what); }

    std::string name_;
    std::map<std::string, std::size_t> index_;
    const Json* rows_ = nullptr;
};

}  // namespace TableRules
