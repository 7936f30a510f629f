// Table loading: the shipped tables, and all 66 tables filled to their full sizes.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "data/Data.hpp"

namespace {

using Json = nlohmann::json;

// Text of every table file as the shipped one, with its rows repeated (keys made unique) up to the
// table's full number of entries, so the load sees the sizes the content will have.
const std::map<std::string, std::string, std::less<>>& fullSizeFiles() {
    static const std::map<std::string, std::string, std::less<>> files = [] {
        std::map<std::string, std::string, std::less<>> out;
        const auto shipped = Data::defaultSource();
        for (const auto& info : Data::tableInfo()) {
            Json doc = Json::parse(*shipped(info.name));
            const std::string name(info.name);
            if (info.form == "WAVES") {
                Json entries = doc["tollgates"][0]["entries"];
                while (entries.size() < 35) entries.push_back(entries[entries.size() % 4]);
                Json tollgates = Json::array();
                for (int t = 1; t <= 190; ++t) tollgates.push_back(Json{{"ID", t}, {"entries", entries}});
                doc["tollgates"] = tollgates;
            } else if (doc["rows"].size() < info.entries) {
                Json& rows = doc["rows"];
                const Json model = rows.back();
                for (std::size_t i = rows.size(); i < info.entries; ++i) {
                    Json row = model;
                    if (info.form == "TEXT") row[std::string(info.keyField)] = model[std::string(info.keyField)].get<std::string>() + "_" + std::to_string(i);
                    if (info.form == "NUMBER") row[std::string(info.keyField)] = 100000 + static_cast<int>(i);
                    if (info.form == "ACHIEVEMENT") {
                        row["GroupID"] = 2000 + static_cast<int>(i / 3);
                        row["Level"] = static_cast<int>(i % 3) + 1;
                    }
                    // Texts about as long as the real ones.
                    if (name.rfind("Lang", 0) == 0) {
                        row["CN"] = "这是一段用来测量读取速度的中文说明文字，长度和游戏里的差不多。";
                        row["EN"] = "An English text about as long as the game's own descriptions.";
                    }
                    rows.push_back(std::move(row));
                }
            }
            out.emplace(name, doc.dump());
        }
        return out;
    }();
    return files;
}

void BM_LoadShippedTables(benchmark::State& state) {
    const auto source = Data::defaultSource();
    for (auto _ : state) {
        const auto status = Data::load(source);
        if (!status.ok()) state.SkipWithError(status.message.c_str());
    }
    Data::reset();
}
// Wall time: the tables are read on several threads.
BENCHMARK(BM_LoadShippedTables)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadFullSizeTables(benchmark::State& state) {
    const auto& files = fullSizeFiles();
    const Data::TableSource source = [&files](std::string_view name) -> std::optional<std::string> {
        const auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
    std::size_t bytes = 0;
    for (const auto& [name, text] : files) bytes += text.size();
    for (auto _ : state) {
        const auto status = Data::load(source);
        if (!status.ok()) state.SkipWithError(status.message.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    Data::reset();
}
BENCHMARK(BM_LoadFullSizeTables)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
