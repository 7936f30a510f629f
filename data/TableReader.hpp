// Reads one table file straight into records, cell by cell, and checks every cell against the layout.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace Data::detail {

// Raised inside a table's build; `load` turns it into a Status and nothing escapes the loader.
struct TableError {
    // The kind of failure: the reader uses DataTableNotJson for text that does not parse,
    // DataTableBadForm for a wrong structure and DataTableBadField for a wrong cell or group id.
    std::string key;
    std::string message;
};

// Puts the table's name in front of the message only; the key stays bare so that it can be
// compared.
[[noreturn]] inline void fail(std::string_view table, std::string key, std::string message) {
    throw TableError{std::move(key), std::string(table) + ": " + message};
}

// One cell as the file gave it.
struct Cell {
    // The kind tells which member below holds the value. The parser reports a whole number without
    // a minus sign as Unsigned and a negative one as Integer, so 5 lands in `whole` and -5 in
    // `integer`.
    enum class Kind { Null, Bool, Integer, Unsigned, Float, Text, List, Object };
    Cell() = default;
    explicit Cell(Kind k) : kind(k) {}
    Kind kind = Kind::Null;
    long long integer = 0;
    unsigned long long whole = 0;
    double fraction = 0;
    std::string text;  // the text, or the number as written for a float

    // Wording for error messages; the three number kinds read alike because the difference between
    // them comes from the parser, not from the file's author.
    [[nodiscard]] std::string describe() const {
        switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return "true or false";
        case Kind::Integer:
        case Kind::Unsigned:
        case Kind::Float: return "a number";
        case Kind::Text: return "a text";
        case Kind::List: return "a list";
        case Kind::Object: return "an object";
        }
        return "something else";
    }
};

// Fills a record's members from the cells of its row, or fails naming the row and the field.
struct CellReader {
    std::string_view table;
    // Held by reference: the label is a local of endRow, which outlives the CellReader that
    // takeRow builds.
    const std::string& row;

    [[noreturn]] void wrong(std::string_view field, const std::string& what) const {
        fail(table, "DataTableBadField", "row " + row + ", field \"" + std::string(field) + "\": " + what);
    }
    // The member's type picks the overload. Numbers are not turned into text, so 1001 without
    // quotes fails here. Moving the text out empties the cell, which is why endRow makes the row's
    // label beforehand.
    void operator()(std::string_view field, Cell& cell, std::string& out) const {
        if (cell.kind != Cell::Kind::Text) wrong(field, "a text was expected, found " + cell.describe());
        out = std::move(cell.text);
        // The reader grew the text a character at a time; kept for the whole run, it keeps only its length.
        out.shrink_to_fit();
    }
    // Takes any spelling of a whole number that fits an int: 7, -7, 7.0 and 1e3 pass, while 7.5,
    // null and "7" fail.
    void operator()(std::string_view field, Cell& cell, int& out) const {
        long long value = 0;
        if (cell.kind == Cell::Kind::Integer) {
            value = cell.integer;
        } else if (cell.kind == Cell::Kind::Unsigned) {
            // Checked before the cast: 18446744073709551615 would otherwise become -1 and pass the
            // range test at the end.
            if (cell.whole > static_cast<unsigned long long>(std::numeric_limits<int>::max())) wrong(field, "the whole number is out of range");
            value = static_cast<long long>(cell.whole);
        } else if (cell.kind == Cell::Kind::Float) {
            const double d = cell.fraction;
            // The negated comparison also turns away NaN, and the bound comes before the cast
            // because converting a double that long long cannot hold is undefined.
            if (!(std::fabs(d) <= std::numeric_limits<int>::max()) || d != std::trunc(d)) wrong(field, "a whole number was expected, found " + cell.text);
            value = static_cast<long long>(d);
        } else {
            wrong(field, "a whole number was expected, found " + cell.describe());
        }
        // Only the Integer kind can still fail here; the other two branches have already bounded
        // their value.
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) wrong(field, "the whole number is out of range");
        out = static_cast<int>(value);
    }
    // Whole numbers are welcome in a Num field; beyond 2^53 they are rounded to the nearest double
    // without an error.
    void operator()(std::string_view field, Cell& cell, double& out) const {
        if (cell.kind == Cell::Kind::Integer) out = static_cast<double>(cell.integer);
        else if (cell.kind == Cell::Kind::Unsigned) out = static_cast<double>(cell.whole);
        else if (cell.kind == Cell::Kind::Float) out = cell.fraction;
        else wrong(field, "a number was expected, found " + cell.describe());
    }
};

// The position of each field by name, and the names in layout order.
struct FieldLayout {
    // The views point at the string literals that DATA_VISIT makes from the field names, so they
    // stay valid for the whole run.
    std::vector<std::string_view> names;
    std::unordered_map<std::string_view, std::size_t> index;
};

// Built on the first call for a record type and then shared by every table of that type, such as
// the Lang tables with their common LangCsvRecord.
template <class R>
const FieldLayout& layoutOf() {
    static const FieldLayout layout = [] {
        FieldLayout l;
        R probe;
        // The probe exists only to run visit. The size is taken before the push, so the first name
        // gets position 0, and the positions match the order in which takeRow later counts the
        // members.
        R::visit(probe, [&](std::string_view name, auto&) {
            l.index.emplace(name, l.names.size());
            l.names.push_back(name);
        });
        return l;
    }();
    return layout;
}

// The reading that is the same for every table; TableReader below turns a row's cells into its record.
class RowReader : public nlohmann::json_sax<nlohmann::json> {
public:
    // The key field serves only to label rows in messages; a name the layout lacks gives -1, and
    // rows are then labelled by place. The cell buffers are sized once and reused for every row.
    RowReader(std::string_view table, std::string_view keyField, bool grouped, const FieldLayout& layout)
        : table_(table), grouped_(grouped), layout_(layout) {
        const auto it = layout_.index.find(keyField);
        keyIndex_ = it == layout_.index.end() ? -1 : static_cast<int>(it->second);
        cells_.resize(layout_.names.size());
        filled_.resize(layout_.names.size());
    }

    // Good for one file per reader, as the state is not set back afterwards.
    void read(std::string_view text) {
        const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), this);
        // Comes before the plain `ok` test: a callback that refuses its value also makes sax_parse
        // return false, and the general message would hide the precise one.
        if (error_) throw *error_;
        if (!ok) fail(table_, "DataTableNotJson", "the file is not JSON");
    }

    bool null() override { return scalar(Cell{}); }
    // The value itself is dropped, since no field kind accepts true or false; the kind is enough
    // for the message.
    bool boolean(bool) override { return scalar(Cell{Cell::Kind::Bool}); }
    bool number_integer(number_integer_t v) override {
        Cell c{Cell::Kind::Integer};
        c.integer = v;
        return scalar(std::move(c));
    }
    bool number_unsigned(number_unsigned_t v) override {
        Cell c{Cell::Kind::Unsigned};
        c.whole = v;
        return scalar(std::move(c));
    }
    // The raw spelling is kept so that a message or row label shows the number as the file has it.
    bool number_float(number_float_t v, const string_t& raw) override {
        Cell c{Cell::Kind::Float};
        c.fraction = v;
        c.text = raw;
        return scalar(std::move(c));
    }
    bool string(string_t& v) override {
        Cell c{Cell::Kind::Text};
        c.text = std::move(v);
        return scalar(std::move(c));
    }
    // JSON text has no binary values, but the interface requires the method.
    bool binary(binary_t&) override { return scalar(Cell{Cell::Kind::List}); }

    // For {"rows": [{"Lv": 1}]} the state runs Start, Top, TopValue, Rows, Row, RowValue, then
    // back through Row, Rows and Top to Done. Skipped values are handled before the state is
    // looked at, so they never disturb it.
    bool start_object(std::size_t) override {
        if (skip_ > 0 || skipNext_) return enterSkipped();
        switch (state_) {
        case State::Start: state_ = State::Top; return true;
        case State::Rows:
            if (grouped_) {
                state_ = State::Group;
                groupId_.reset();
                groupEntries_ = false;
                // Counted as the group opens, so that a group whose ID is not yet known can still
                // be named by its place.
                ++groupPlace_;
            } else {
                beginRow();
            }
            return true;
        case State::Entries: beginRow(); return true;
        case State::RowValue: return nested(Cell::Kind::Object);
        case State::TopValue: return bad("\"" + std::string(member()) + "\" must be a list");
        case State::GroupEntries: return bad(groupLabel() + ": \"entries\" must be a list");
        case State::GroupId: return bad(groupLabel() + ", field \"ID\": a whole number was expected, found an object", "DataTableBadField");
        default: return bad("an object stands where it does not belong");
        }
    }
    bool start_array(std::size_t) override {
        if (skip_ > 0 || skipNext_) return enterSkipped();
        switch (state_) {
        case State::Start: return bad("the file must hold an object");
        case State::TopValue: state_ = State::Rows; return true;
        case State::GroupEntries: state_ = State::Entries; return true;
        case State::RowValue: return nested(Cell::Kind::List);
        // place_ counts the rows already begun, so a bad element after two good rows is reported
        // as row #3.
        case State::Rows: return bad("row #" + std::to_string(place_ + 1) + " is not an object");
        case State::Entries: return bad(groupLabel() + ": entry " + std::to_string(place_ + 1) + " is not an object");
        case State::GroupId: return bad(groupLabel() + ", field \"ID\": a whole number was expected, found a list", "DataTableBadField");
        default: return bad("a list stands where it does not belong");
        }
    }
    bool key(string_t& name) override {
        if (skip_ > 0) return true;
        switch (state_) {
        case State::Top:
            if (name == member()) {
                if (seenMember_) return bad("\"" + name + "\" given twice");
                seenMember_ = true;
                state_ = State::TopValue;
            } else if (!name.empty() && name[0] == '_') {
                // Marks only the value that follows: scalar clears the mark for a plain value, and
                // enterSkipped turns it into a depth for a list or object.
                skipNext_ = true;
            } else {
                return bad("unknown entry \"" + name + "\" at the top of the file");
            }
            return true;
        case State::Group:
            if (name == "ID") state_ = State::GroupId;
            else if (name == "entries") state_ = State::GroupEntries;
            else return bad(groupLabel() + " must hold only \"ID\" and \"entries\", not \"" + name + "\"");
            // The id has to come first because takeGroup must reach the sink before the group's
            // rows do, and the row labels use it.
            if (name == "entries" && !groupId_) return bad(groupLabel() + ": \"ID\" must come before \"entries\"");
            return true;
        case State::Row: {
            const auto it = layout_.index.find(name);
            if (it == layout_.index.end()) {
                // Only noted here and raised in endRow, since the key that names the row may come
                // later in it. The first problem is kept, and field_ = -1 makes scalar drop the
                // value.
                if (!rowProblem_) rowProblem_ = Problem{name, "no such field in this table"};
                field_ = -1;
            } else {
                field_ = static_cast<int>(it->second);
            }
            state_ = State::RowValue;
            return true;
        }
        default: return bad("unexpected name \"" + name + "\"");
        }
    }
    bool end_object() override {
        if (skip_ > 0) return --skip_, true;
        switch (state_) {
        case State::Top:
            // Catches a file that closes without its list, such as {} or one holding only notes.
            if (!seenMember_) return bad("\"" + std::string(member()) + "\" must be a list");
            state_ = State::Done;
            return true;
        case State::Row: return endRow();
        case State::Group:
            if (!groupEntries_) return bad(groupLabel() + " must hold exactly \"ID\" and \"entries\"");
            state_ = State::Rows;
            return true;
        default: return bad("an object ends where it does not belong");
        }
    }
    bool end_array() override {
        if (skip_ > 0) return --skip_, true;
        switch (state_) {
        // Returning to Top lets further "_" entries follow the list.
        case State::Rows: state_ = State::Top; return true;
        case State::Entries:
            state_ = State::Group;
            // Set when the list closes, whatever it held, so a group with an empty "entries" is
            // accepted.
            groupEntries_ = true;
            return true;
        default: return bad("a list ends where it does not belong");
        }
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        if (!error_) error_ = TableError{"DataTableNotJson", std::string(table_) + ": the file is not JSON: " + e.what()};
        return false;
    }

protected:
    // A row with no problem found so far: build its record from the cells and hand it on, or throw
    // a TableError naming the field.
    virtual void takeRow(std::vector<Cell>& cells, const std::vector<char>& filled, const std::string& label, long long place) = 0;
    // Called as soon as the group's ID is read, before any of its rows.
    virtual void takeGroup(long long id) = 0;
    [[nodiscard]] std::string_view table() const { return table_; }

private:
    // TopValue, GroupId, GroupEntries and RowValue mean that a name has been read and its value is
    // due.
    enum class State { Start, Top, TopValue, Rows, Group, GroupId, GroupEntries, Entries, Row, RowValue, Done };
    struct Problem {
        std::string field;
        std::string what;
    };

    std::string_view member() const { return grouped_ ? "tollgates" : "rows"; }
    // Gives "tollgate 12" once the ID is known and "tollgate #3" for the third group before that.
    std::string groupLabel() const {
        return groupId_ ? "tollgate " + std::to_string(*groupId_) : "tollgate #" + std::to_string(groupPlace_);
    }

    // Returning false stops the parser; the first error is kept and read throws it after the
    // parser has returned.
    bool bad(std::string message, const char* key = "DataTableBadForm") {
        if (!error_) error_ = TableError{key, std::string(table_) + ": " + std::move(message)};
        return false;
    }

    // Inside a value nothing reads (a note at the top of the file, or a cell already found wrong).
    bool enterSkipped() {
        // From here the depth does the skipping. For "_note": {"a": [1]} it goes 1, 2, 1, 0, and
        // normal reading resumes at 0.
        skipNext_ = false;
        ++skip_;
        return true;
    }

    bool scalar(Cell cell) {
        if (skip_ > 0) return true;
        if (skipNext_) {
            skipNext_ = false;
            return true;
        }
        switch (state_) {
        case State::RowValue:
            // Set before the checks, so the row goes on to its next name even when this value is
            // dropped.
            state_ = State::Row;
            if (field_ < 0) return true;
            // The first value stays in place; the repeat makes the whole row fail at its end.
            if (filled_[field_]) {
                if (!rowProblem_) rowProblem_ = Problem{std::string(layout_.names[field_]), "given twice"};
                return true;
            }
            cells_[field_] = std::move(cell);
            filled_[field_] = 1;
            return true;
        case State::GroupId:
            // Stricter than an Int field: an ID written 5.0 arrives as a float and is refused.
            if (cell.kind != Cell::Kind::Integer && cell.kind != Cell::Kind::Unsigned)
                return bad(groupLabel() + ", field \"ID\": a whole number was expected, found " + cell.describe(), "DataTableBadField");
            if (cell.kind == Cell::Kind::Unsigned && cell.whole > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
                return bad(groupLabel() + ", field \"ID\": the whole number is out of range", "DataTableBadField");
            groupId_ = cell.kind == Cell::Kind::Integer ? cell.integer : static_cast<long long>(cell.whole);
            // Places start again in each group, so its entries are numbered from 1.
            place_ = 0;
            takeGroup(*groupId_);
            state_ = State::Group;
            return true;
        case State::TopValue: return bad("\"" + std::string(member()) + "\" must be a list");
        case State::GroupEntries: return bad(groupLabel() + ": \"entries\" must be a list");
        case State::Rows: return bad("row #" + std::to_string(place_ + 1) + " is not an object");
        case State::Entries: return bad(groupLabel() + ": entry " + std::to_string(place_ + 1) + " is not an object");
        case State::Start: return bad("the file must hold an object");
        default: return bad("a value stands where it does not belong");
        }
    }

    bool nested(Cell::Kind kind) {
        // The value counts as read, and the depth of 1 set below swallows its contents up to the
        // matching close.
        state_ = State::Row;
        if (field_ >= 0 && !rowProblem_) {
            Cell c{kind};
            rowProblem_ = Problem{std::string(layout_.names[field_]), "a cell holds " + c.describe() + ", never a list or an object"};
        }
        skip_ = 1;
        return true;
    }

    void beginRow() {
        state_ = State::Row;
        ++place_;
        rowProblem_.reset();
        // The old cells stay as they are; takeRow reads a cell only when its mark is set, so
        // nothing carries over from the previous row.
        std::fill(filled_.begin(), filled_.end(), 0);
    }

    // Examples: [12][3] for the third entry of tollgate 12, "abc" for a text key, 1001 for a
    // number key, and #4 for a fourth row whose key is missing.
    std::string rowLabel() const {
        if (grouped_) return "[" + (groupId_ ? std::to_string(*groupId_) : std::string("?")) + "][" + std::to_string(place_) + "]";
        if (keyIndex_ >= 0 && filled_[keyIndex_]) {
            const Cell& k = cells_[keyIndex_];
            if (k.kind == Cell::Kind::Text) return "\"" + k.text + "\"";
            if (k.kind == Cell::Kind::Integer) return std::to_string(k.integer);
            if (k.kind == Cell::Kind::Unsigned) return std::to_string(k.whole);
            if (k.kind == Cell::Kind::Float) return k.text;
        }
        return "#" + std::to_string(place_);
    }

    bool endRow() {
        state_ = grouped_ ? State::Entries : State::Rows;
        // Made before takeRow, which moves the key's text out of its cell.
        const std::string label = rowLabel();
        if (rowProblem_) return bad("row " + label + ", field \"" + rowProblem_->field + "\": " + rowProblem_->what, "DataTableBadField");
        try {
            takeRow(cells_, filled_, label, static_cast<long long>(place_));
        } catch (const TableError& e) {
            // Stored rather than thrown on through the parser; read raises it once parsing has
            // stopped.
            error_ = e;
            return false;
        }
        return true;
    }

    // A view, so the name passed in must outlive the reader.
    std::string_view table_;
    bool grouped_;
    const FieldLayout& layout_;
    int keyIndex_ = -1;
    State state_ = State::Start;
    int skip_ = 0;
    bool skipNext_ = false;
    bool seenMember_ = false;
    // Rows begun so far in the file or, when grouped, in the current group.
    std::size_t place_ = 0;
    std::size_t groupPlace_ = 0;
    std::optional<long long> groupId_;
    bool groupEntries_ = false;
    // Position of the field whose value is due, or -1 when its name is unknown.
    int field_ = -1;
    std::vector<Cell> cells_;
    std::vector<char> filled_;
    std::optional<Problem> rowProblem_;
    std::optional<TableError> error_;
};

// The file: {"rows": [row, ...]} or, grouped (WaveCsv), {"tollgates": [{"ID": n, "entries": [row, ...]}, ...]};
// other top-level names must begin with "_" (notes such as the mark of test rows) and are skipped.
// Each row is an object holding every field of R once, nothing else. `sink` gets
// `row(std::shared_ptr<const R>, const std::string& label, long long place)` for every row, place
// counting from 1 in the file or in its group, and for grouped files `group(long long id)` first.
template <class R, class Sink>
class TableReader final : public RowReader {
public:
    // Uses the same R as takeRow, which keeps the cells in the order visit walks them.
    TableReader(std::string_view table, std::string_view keyField, bool grouped, Sink& sink)
        : RowReader(table, keyField, grouped, layoutOf<R>()), sink_(sink) {}

private:
    // Reached only for grouped files, as only they enter State::GroupId.
    void takeGroup(long long id) override { sink_.group(id); }
    void takeRow(std::vector<Cell>& cells, const std::vector<char>& filled, const std::string& label, long long place) override {
        auto record = std::make_shared<R>();
        const CellReader read{table(), label};
        std::size_t i = 0;
        // i moves in step with visit, so cell i belongs to the member being visited whatever order
        // the file used. A missing or wrong cell throws before the sink sees this record, though
        // earlier rows have already been handed over.
        R::visit(*record, [&](std::string_view name, auto& member) {
            if (!filled[i]) read.wrong(name, "missing");
            read(name, cells[i], member);
            ++i;
        });
        // The record becomes const here; the sink shares in its ownership and cannot change its
        // ordinary fields.
        sink_.row(std::shared_ptr<const R>(std::move(record)), label, place);
    }

    // Not owned; it must live until read has returned.
    Sink& sink_;
};

}  // namespace Data::detail
