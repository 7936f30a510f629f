// Reading a level map file ("tollgate/NNNroad.json"): the monster paths, rail tracks and levers by
// the cells of their points, and the 96 cell records. Map files may come downloaded, so the reader
// takes nothing on trust: every fault gives a status naming the file and the record or path.
#pragma once
#include "engine/Json.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TollgateMapFile {

inline constexpr int kColumns = 8;
inline constexpr int kRows = 12;
inline constexpr int kRecords = kColumns * kRows;
inline constexpr int kMaxGroups = 1000;         // "PATH" and "PATH_GU" numbers read
inline constexpr size_t kMaxFileBytes = 1 << 20;  // the largest map file read

// A preset or sealed tower standing on a cell from the start.
struct TowerRecord {
    std::string ID;         // hero id
    int Level = 1;          // 1..3
    bool sealed = true;     // Ice absent or the number 1
    std::string Head;       // equipment ids, "" for none
    std::string MainHand;
    std::string OffHand;
    engine::Json raw;       // the record as the file has it (the sealed tower keeps it)
};

// One GTable record; every member may be absent.
struct CellRecord {
    std::optional<std::string> Block;   // an obstacle id, or a rail-cart mark beginning with "flag"
    std::optional<std::string> Grid;    // a buff-cell key
    std::optional<TowerRecord> Tower;
    std::optional<std::string> Road;    // the road tile code, numbers read as their digits

    bool isCartMark() const { return Block && Block->rfind("flag", 0) == 0; }
};

struct MapData {
    std::string file;                                    // the name it was read under
    std::map<int, std::vector<int>> pathPoints;          // "PATH"n: the GridIDs of its points
    std::map<int, std::vector<int>> trackPoints;         // "PATH_GU"n
    std::vector<int> levers;                             // "TP": the cell above each point
    std::vector<CellRecord> records;                     // GTable, 96 records in file order

    // The record of column 1..8 and row 1..12 (entry c + (12 - r) x 8 of GTable).
    const CellRecord& record(int column, int row) const
    {
        return records[static_cast<size_t>(column + (kRows - row) * kColumns - 1)];
    }
};

struct Result {
    int code = 0;               // 0 read, -1 refused
    std::string key;            // the message key shown to the player
    std::string message;        // for the log: the first fault, naming the file and the record or path
    std::vector<std::string> faults;   // every fault found, one a line
    std::optional<MapData> map;
    [[nodiscard]] bool ok() const { return code == 0; }
};

// The message key of a refused map file.
inline const std::string kErrorKey = "HintDownloadResFail";

// Checks and decodes the text of a map file named `file` (the name is only for messages).
// Obstacle, buff-cell, hero and equipment ids are checked against the loaded data tables. A file
// that is no JSON object, or lacks Groups or a GTable of 96 records, is refused at once; otherwise
// every fault of the paths and records is listed.
[[nodiscard]] Result parse(std::string_view text, std::string_view file);
// The same for a file found through the search paths, downloads first.
[[nodiscard]] Result read(std::string_view file);

// The cell a map-file point names, or nothing off the map. The point stands for x = X/2 x s + w,
// y = 960 x s - Y/2 x s (s the scale factor, w the cell width).
[[nodiscard]] std::optional<int> pointCell(double X, double Y);

// The GridIDs a run of point cells passes through: from each point's cell towards the next by
// columns (+-1) or rows (+-10), then the last point's cell. The points must be checked (one row
// or column apart, never the same cell), as parse does.
[[nodiscard]] std::vector<int> expandRun(const std::vector<int>& points);

// The tollgate a map file name stands for: "NNNroad.json" is NNN, "infNNNroad.json" 10000 + NNN;
// nothing for another name. Only the file name counts, not its folder.
[[nodiscard]] std::optional<long long> tollgateOfFileName(std::string_view file);

}  // namespace TollgateMapFile
