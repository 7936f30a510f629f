// The table loader: builds all 66 data tables in the game's fixed order, then the derived indexes.
#include "data/Data.hpp"

#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/TableSet.hpp"

namespace Data {

namespace {

using Json = nlohmann::json;

// Thrown inside a table's build and turned into a Status by `load`; never leaves this file.
struct TableError {
    std::string key;
    std::string message;
};

[[noreturn]] void fail(std::string_view table, std::string key, std::string message) {
    throw TableError{std::move(key), std::string(table) + ": " + message};
}

[[noreturn]] void failField(std::string_view table, const std::string& row, std::string_view field, std::string what) {
    fail(table, "DataTableBadField", "row " + row + ", field \"" + std::string(field) + "\": " + what);
}

std::string kindOf(const Json& cell) {
    if (cell.is_string()) return "a text";
    if (cell.is_number()) return "a number";
    if (cell.is_boolean()) return "true or false";
    if (cell.is_null()) return "null";
    if (cell.is_array()) return "a list";
    return "an object";
}

struct CellReader {
    std::string_view table;
    const std::string& row;

    void operator()(std::string_view field, const Json& cell, std::string& out) const {
        if (!cell.is_string()) failField(table, row, field, "a text was expected, found " + kindOf(cell));
        out = cell.get_ref<const std::string&>();
    }
    void operator()(std::string_view field, const Json& cell, int& out) const {
        long long value = 0;
        if (cell.is_number_unsigned()) {
            const auto u = cell.get<unsigned long long>();
            if (u > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
                failField(table, row, field, "the whole number is out of range");
            value = static_cast<long long>(u);
        } else if (cell.is_number_integer()) {
            value = cell.get<long long>();
        } else if (cell.is_number_float()) {
            const double d = cell.get<double>();
            if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) || d != static_cast<double>(static_cast<long long>(d)))
                failField(table, row, field, "a whole number was expected, found " + cell.dump());
            value = static_cast<long long>(d);
        } else {
            failField(table, row, field, "a whole number was expected, found " + kindOf(cell));
        }
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            failField(table, row, field, "the whole number is out of range");
        out = static_cast<int>(value);
    }
    void operator()(std::string_view field, const Json& cell, double& out) const {
        if (!cell.is_number()) failField(table, row, field, "a number was expected, found " + kindOf(cell));
        out = cell.get<double>();
    }
};

// The label of a row in messages: its key cell when it has a plain one, else its place in the file.
std::string rowLabel(const Json& row, std::string_view keyField, std::size_t place) {
    if (!keyField.empty() && row.is_object()) {
        const auto it = row.find(keyField);
        if (it != row.end() && it->is_string()) return "\"" + it->get<std::string>() + "\"";
        if (it != row.end() && it->is_number()) return it->dump();
    }
    return "#" + std::to_string(place);
}

template <class R>
std::shared_ptr<const R> parseRecord(std::string_view table, const Json& row, const std::string& label) {
    if (!row.is_object()) fail(table, "DataTableBadForm", "row " + label + " is not an object");
    auto record = std::make_shared<R>();
    const CellReader read{table, label};
    std::size_t matched = 0;
    R::visit(*record, [&](std::string_view field, auto& member) {
        const auto it = row.find(field);
        if (it == row.end()) failField(table, label, field, "missing");
        read(field, *it, member);
        ++matched;
    });
    if (matched != row.size()) {
        for (const auto& [name, cell] : row.items()) {
            (void)cell;
            bool known = false;
            R::visit(*record, [&](std::string_view field, const auto&) { known = known || field == name; });
            if (!known) failField(table, label, name, "no such field in this table");
        }
    }
    return record;
}

// The list of rows under `member` of the file's top object; other top-level names must begin with
// "_" (notes such as the mark of test rows).
const Json& rowList(std::string_view table, const Json& doc, std::string_view member) {
    if (!doc.is_object()) fail(table, "DataTableBadForm", "the file must hold an object");
    for (const auto& [name, value] : doc.items()) {
        (void)value;
        if (name != member && (name.empty() || name[0] != '_'))
            fail(table, "DataTableBadForm", "unknown entry \"" + name + "\" at the top of the file");
    }
    const auto it = doc.find(member);
    if (it == doc.end() || !it->is_array()) fail(table, "DataTableBadForm", "\"" + std::string(member) + "\" must be a list");
    return *it;
}

std::string keyText(const std::string& key) { return "\"" + key + "\""; }
std::string keyText(long long key) { return std::to_string(key); }

template <class R, class Member, class TableT>
void loadKeyed(std::string_view table, const Json& doc, TableT& out, Member R::*key, std::string_view keyField,
               std::vector<std::string>& warnings) {
    const Json& rows = rowList(table, doc, "rows");
    std::size_t place = 0;
    for (const Json& row : rows) {
        const std::string label = rowLabel(row, keyField, ++place);
        auto record = parseRecord<R>(table, row, label);
        typename TableT::Key k = (*record).*key;
        if (!out.insert(k, record)) warnings.push_back(std::string(table) + ": row " + keyText(k) + " given twice; the later one counts");
    }
}

template <class R>
void loadRunning(std::string_view table, const Json& doc, NumberTable<R>& out) {
    const Json& rows = rowList(table, doc, "rows");
    long long place = 0;
    for (const Json& row : rows) {
        ++place;
        out.insert(place, parseRecord<R>(table, row, std::to_string(place)));
    }
}

template <class R>
void loadNested(std::string_view table, const Json& doc, NestedTable<R>& out, int R::*first, int R::*second,
                std::vector<std::string>& warnings) {
    const Json& rows = rowList(table, doc, "rows");
    std::size_t place = 0;
    for (const Json& row : rows) {
        auto record = parseRecord<R>(table, row, "#" + std::to_string(++place));
        const int a = (*record).*first;
        const int b = (*record).*second;
        if (!out.group(a).insert(b, record))
            warnings.push_back(std::string(table) + ": entry [" + std::to_string(a) + "][" + std::to_string(b) + "] given twice; the later one counts");
    }
}

// WaveCsv: {"tollgates": [{"ID": tollgate id, "entries": [entry, ...]}, ...]}, entries numbered from 1.
void loadWaves(std::string_view table, const Json& doc, NestedTable<Global::WaveCsvRecord>& out, std::vector<std::string>& warnings) {
    const Json& groups = rowList(table, doc, "tollgates");
    std::size_t place = 0;
    for (const Json& group : groups) {
        ++place;
        const std::string where = "tollgate #" + std::to_string(place);
        if (!group.is_object() || group.size() != 2 || !group.contains("ID") || !group.contains("entries"))
            fail(table, "DataTableBadForm", where + " must hold exactly \"ID\" and \"entries\"");
        const Json& id = group["ID"];
        if (!id.is_number_integer()) fail(table, "DataTableBadField", where + ", field \"ID\": a whole number was expected, found " + kindOf(id));
        const long long tollgate = id.get<long long>();
        const Json& entries = group["entries"];
        if (!entries.is_array()) fail(table, "DataTableBadForm", "tollgate " + std::to_string(tollgate) + ": \"entries\" must be a list");
        if (out.find(tollgate)) {
            warnings.push_back(std::string(table) + ": tollgate " + std::to_string(tollgate) + " given twice; the later one counts");
            out.resetGroup(tollgate);
        }
        auto& list = out.group(tollgate);
        long long n = 0;
        for (const Json& entry : entries) {
            ++n;
            list.insert(n, parseRecord<Global::WaveCsvRecord>(table, entry, "[" + std::to_string(tollgate) + "][" + std::to_string(n) + "]"));
        }
    }
}

template <class TableT>
void loadEmpty(std::string_view table, const Json& doc, TableT& out) {
    out.clear();
    if (!rowList(table, doc, "rows").empty()) fail(table, "DataTableBadForm", "this table is built empty and holds no rows");
}

Json parseFile(std::string_view table, const TableSource& source) {
    std::optional<std::string> text = source ? source(table) : std::nullopt;
    if (!text) fail(table, "DataTableMissing", "the table file is missing or unreadable");
    try {
        return Json::parse(*text);
    } catch (const Json::parse_error& e) {
        fail(table, "DataTableNotJson", std::string("the file is not JSON: ") + e.what());
    }
}

#define DATA_LOAD_TEXT(Name, Record, Key1, Key2) loadKeyed(#Name, doc, set.Name, &Global::Record::Key1, #Key1, status.warnings)
#define DATA_LOAD_NUMBER(Name, Record, Key1, Key2) loadKeyed(#Name, doc, set.Name, &Global::Record::Key1, #Key1, status.warnings)
#define DATA_LOAD_RUNNING(Name, Record, Key1, Key2) loadRunning(#Name, doc, set.Name)
#define DATA_LOAD_ACHIEVEMENT(Name, Record, Key1, Key2) loadRunning(#Name, doc, set.AchievementRows)
#define DATA_LOAD_NESTED(Name, Record, Key1, Key2) \
    loadNested(#Name, doc, set.Name, &Global::Record::Key1, &Global::Record::Key2, status.warnings)
#define DATA_LOAD_WAVES(Name, Record, Key1, Key2) loadWaves(#Name, doc, set.Name, status.warnings)
#define DATA_LOAD_EMPTY(Name, Record, Key1, Key2) loadEmpty(#Name, doc, set.Name)

void buildAll(TableSet& set, const TableSource& source, Status& status) {
#define DATA_LOAD_ONE(Name, Record, Form, Key1, Key2, Entries)  \
    {                                                           \
        const Json doc = parseFile(#Name, source);              \
        DATA_LOAD_##Form(Name, Record, Key1, Key2);             \
    }
    DATA_TABLE_LIST(DATA_LOAD_ONE)
#undef DATA_LOAD_ONE
}

void commit(TableSet& set) {
#define DATA_COMMIT_ONE(Name, Record, Form, Key1, Key2, Entries) Global::Name = std::move(set.Name);
    DATA_TABLE_LIST(DATA_COMMIT_ONE)
#undef DATA_COMMIT_ONE
    Global::DropTollgateMap = std::move(set.DropTollgateMap);
}

}  // namespace

TableSource directorySource(std::filesystem::path directory) {
    return [directory = std::move(directory)](std::string_view tableName) -> std::optional<std::string> {
        std::ifstream in(directory / (std::string(tableName) + ".json"), std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) return std::nullopt;
        return std::move(text).str();
    };
}

std::filesystem::path defaultDirectory() { return std::filesystem::path(GAME_SOURCE_ROOT) / "data" / "tables"; }

TableSource defaultSource() { return directorySource(defaultDirectory()); }

Status load(const TableSource& source) {
    Status status;
    auto set = std::make_unique<TableSet>();
    try {
        buildAll(*set, source, status);
        DataEx::build(*set);
    } catch (const TableError& e) {
        status.code = -1;
        status.key = e.key;
        status.message = e.message;
        return status;
    }
    commit(*set);
    return status;
}

void reset() {
    TableSet empty;
    commit(empty);
}

const std::vector<TableInfo>& tableInfo() {
    static const std::vector<TableInfo> info = {
#define DATA_INFO_ONE(Name, Record, Form, Key1, Key2, Entries) TableInfo{#Name, #Form, #Key1, Entries},
        DATA_TABLE_LIST(DATA_INFO_ONE)
#undef DATA_INFO_ONE
    };
    return info;
}

}  // namespace Data
