// The table loader: builds all 66 data tables in the game's fixed order, then the derived indexes.
#include "data/Data.hpp"
#include "GamePaths.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "data/TableReader.hpp"
#include "data/TableSet.hpp"

namespace Data {

namespace {

using detail::fail;
using detail::TableError;
using detail::TableReader;

// Where each form of table puts the rows the reader hands over.
template <class R, class TableT, class Member>
struct KeyedSink {
    // Serves only the messages; the view points at a literal made from the table's name, which
    // lives as long as the program.
    std::string_view table;
    TableT& out;
    Member R::*key;
    std::vector<std::string>& warnings;
    void group(long long) {}
    void row(std::shared_ptr<const R> record, const std::string& label, long long) {
        // The key is copied out first, because the record itself is moved into the table by the
        // same call.
        typename TableT::Key k = (*record).*key;
        if (!out.insert(std::move(k), std::move(record)))
            warnings.push_back(std::string(table) + ": row " + label + " given twice; the later one counts");
    }
};

// Rows are filed under the place the reader gives them, so no key field is read and no duplicate
// is reported.
template <class R>
struct RunningSink {
    NumberTable<R>& out;
    void group(long long) {}
    void row(std::shared_ptr<const R> record, const std::string&, long long place) { out.insert(place, std::move(record)); }
};

template <class R>
struct NestedSink {
    std::string_view table;
    NestedTable<R>& out;
    int R::*first;
    int R::*second;
    std::vector<std::string>& warnings;
    void group(long long) {}
    void row(std::shared_ptr<const R> record, const std::string&, long long) {
        // Both keys are read before the record is moved away. A row with keys 2 and 3 becomes
        // entry [2][3].
        const int a = (*record).*first;
        const int b = (*record).*second;
        if (!out.group(a).insert(b, std::move(record)))
            warnings.push_back(std::string(table) + ": entry [" + std::to_string(a) + "][" + std::to_string(b) + "] given twice; the later one counts");
    }
};

// WaveCsv: each tollgate's entries are numbered from 1 in file order; a tollgate given twice keeps the later list.
struct WaveSink {
    std::string_view table;
    NestedTable<Global::WaveCsvRecord>& out;
    std::vector<std::string>& warnings;
    // Null until the first group call: the reader must announce a tollgate before its rows, which
    // is why waves are read with `grouped` set.
    NumberTable<Global::WaveCsvRecord>* current = nullptr;
    void group(long long id) {
        if (out.find(id)) {
            warnings.push_back(std::string(table) + ": tollgate " + std::to_string(id) + " given twice; the later one counts");
            // Without the reset a shorter later list would keep the old tail: 5 entries followed
            // by 3 would leave 4 and 5 from the first.
            out.resetGroup(id);
        }
        current = &out.group(id);
    }
    void row(std::shared_ptr<const Global::WaveCsvRecord> record, const std::string&, long long place) { current->insert(place, std::move(record)); }
};

template <class R>
struct EmptySink {
    std::string_view table;
    void group(long long) {}
    void row(std::shared_ptr<const R>, const std::string&, long long) {
        fail(table, "DataTableBadForm", "this table is built empty and holds no rows");
    }
};

// The sink is passed by value, but it holds references, so the rows still land in the caller's
// set.
template <class R, class Sink>
void read(std::string_view table, const std::string& text, std::string_view keyField, bool grouped, Sink sink) {
    TableReader<R, Sink> reader(table, keyField, grouped, sink);
    reader.read(text);
}

std::string fileText(std::string_view table, const TableSource& source) {
    // An empty source function counts as a missing table.
    std::optional<std::string> text = source ? source(table) : std::nullopt;
    if (!text) fail(table, "DataTableMissing", "the table file is missing or unreadable");
    return std::move(*text);
}

// These macros are picked by the Form column of the table list and use `set`, `text` and
// `warnings` of the lambda they expand in. All take the same four parameters, used or not.
#define DATA_LOAD_TEXT(Name, Record, Key1, Key2)                                                      \
    read<Global::Record>(#Name, text, #Key1, false,                                                   \
                         KeyedSink<Global::Record, decltype(set.Name), decltype(Global::Record::Key1)>{ \
                             #Name, set.Name, &Global::Record::Key1, warnings})
#define DATA_LOAD_NUMBER(Name, Record, Key1, Key2) DATA_LOAD_TEXT(Name, Record, Key1, Key2)
#define DATA_LOAD_RUNNING(Name, Record, Key1, Key2) read<Global::Record>(#Name, text, "", false, RunningSink<Global::Record>{set.Name})
// The rows go to AchievementRows, not to the member named after the table.
#define DATA_LOAD_ACHIEVEMENT(Name, Record, Key1, Key2) \
    read<Global::Record>(#Name, text, "", false, RunningSink<Global::Record>{set.AchievementRows})
#define DATA_LOAD_NESTED(Name, Record, Key1, Key2) \
    read<Global::Record>(#Name, text, "", false,   \
                         NestedSink<Global::Record>{#Name, set.Name, &Global::Record::Key1, &Global::Record::Key2, warnings})
#define DATA_LOAD_WAVES(Name, Record, Key1, Key2) read<Global::Record>(#Name, text, "", true, WaveSink{#Name, set.Name, warnings})
#define DATA_LOAD_EMPTY(Name, Record, Key1, Key2) read<Global::Record>(#Name, text, "", false, EmptySink<Global::Record>{#Name})

// Each table fills only its own member of the set, so the tables are read side by side once their
// texts are in (asked for in the fixed order, on this thread); a fault or warning is reported as the
// order would have met it.
void buildAll(TableSet& set, const TableSource& source, Status& status) {
    using Build = void (*)(TableSet&, const std::string&, std::vector<std::string>&);
    // The lambdas capture nothing, so they convert to plain function pointers and the job list can
    // be constexpr.
    struct Job {
        const char* name;
        Build build;
    };
    static constexpr Job jobs[] = {
#define DATA_LOAD_ONE(Name, Record, Form, Key1, Key2, Entries)                                     \
    {#Name, [](TableSet& set, const std::string& text, std::vector<std::string>& warnings) { \
         (void)set;                                                                               \
         (void)warnings;                                                                          \
         DATA_LOAD_##Form(Name, Record, Key1, Key2);                                             \
     }},
        DATA_TABLE_LIST(DATA_LOAD_ONE)
#undef DATA_LOAD_ONE
    };
    constexpr std::size_t count = std::size(jobs);
    std::vector<std::string> texts(count);
    std::exception_ptr missing;
    std::size_t ready = 0;
    for (; ready < count; ++ready) {
        try {
            texts[ready] = fileText(jobs[ready].name, source);
        } catch (...) {
            // Asking stops at the first missing text, but the tables before it are still built: if
            // the tenth is missing and the fourth is malformed, the fourth is reported.
            missing = std::current_exception();
            break;
        }
    }
    // One slot per table, sized before the threads start: a worker writes only the slots of the
    // jobs it took, so no lock is needed.
    std::vector<std::vector<std::string>> warnings(ready);
    std::vector<std::exception_ptr> faults(ready);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // fetch_add hands each index to one worker only; a worker stops when its index reaches
        // `ready`.
        for (std::size_t i; (i = next.fetch_add(1)) < ready;) {
            try {
                jobs[i].build(set, texts[i], warnings[i]);
            } catch (...) {
                // An exception that left a thread's function would end the program, so it is kept
                // for the calling thread.
                faults[i] = std::current_exception();
            }
        }
    };
    // hardware_concurrency may return 0, hence the lower bound of 1. This thread is one of the
    // count: 4 gives three extra threads, 16 is cut to 8 and gives seven.
    const std::size_t threads = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), 8);
    std::vector<std::thread> pool;
    try {
        for (std::size_t t = 1; t < threads; ++t)
            pool.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started and this one share the work.
    }
    work();
    // The workers use this function's locals by reference, so they must all end before the results
    // are read or the function leaves.
    for (auto& thread : pool)
        thread.join();
    for (std::size_t i = 0; i < ready; ++i) {
        // The first fault in table order wins, whichever thread met it first; warnings of the
        // tables before it are already in `status`.
        if (faults[i]) std::rethrow_exception(faults[i]);
        status.warnings.insert(status.warnings.end(), warnings[i].begin(), warnings[i].end());
    }
    if (missing) std::rethrow_exception(missing);
}

// Replaces the live tables by moving the set's into them, so the set is used up afterwards.
void commit(TableSet& set) {
#define DATA_COMMIT_ONE(Name, Record, Form, Key1, Key2, Entries) \
    set.Name.shrinkToFit();                                       \
    Global::Name = std::move(set.Name);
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
        // A file that opens but is empty gives an empty text, not a missing table.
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
        // The indexes are built on the new set before the commit, so a TableError here or in
        // buildAll leaves the live tables as they were.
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
    // Committing an unfilled set overwrites the live tables with empty ones.
    TableSet empty;
    commit(empty);
}

const std::vector<TableInfo>& tableInfo() {
    // Built once, on the first call, from the table list alone, so it can be read before any load.
    static const std::vector<TableInfo> info = {
#define DATA_INFO_ONE(Name, Record, Form, Key1, Key2, Entries) TableInfo{#Name, #Form, #Key1, Entries},
        DATA_TABLE_LIST(DATA_INFO_ONE)
#undef DATA_INFO_ONE
    };
    return info;
}

}  // namespace Data
