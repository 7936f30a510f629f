// Reading and checking level map files.
#include "battle/TollgateMapFile.hpp"

#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/FileUtils.hpp"

#include <cmath>
#include <limits>
#include <sstream>

namespace TollgateMapFile {
namespace {

// The first fault found, with the place it was found at.
struct Fault {
    // The place inside the file, such as "PATH1 point 3". The file name is put before it in
    // refused.
    std::string where;
    // Worded to read on after the place, as in "PATH1: has no points".
    std::string problem;
};

// Turns map coordinates into a cell id, column + row * 10, with columns counted from the left and
// rows from the lowest y. Column 3 of row 2 is 23 and column 8 of row 12 is 128.
std::optional<int> cellAt(double x, double y)
{
    const double w = Global::gridWidth;
    const double h = Global::gridHeight;
    // Written as !(x > 0) so that NaN is refused too. Testing the range before the casts also
    // keeps infinite or huge values from reaching int, where the conversion would be undefined.
    if (!(x > 0) || !(y > 0) || x > w * kColumns || y > h * kRows)
        return std::nullopt;
    // Rounding up gives a border to the cell on its lower side: x equal to one grid width is still
    // column 1, and anything just above it is column 2. This is why 0 itself is outside.
    const int column = static_cast<int>(std::ceil(x / w));
    const int row = static_cast<int>(std::ceil(y / h));
    if (column < 1 || column > kColumns || row < 1 || row > kRows)
        return std::nullopt;
    return column + row * 10;
}

// File coordinates are halved, scaled and moved right by one grid width. At scale 1, X = 100
// becomes 50 plus the grid width.
double mapX(double X) { return X / 2.0 * Global::scaleFactor + Global::gridWidth; }
// Y grows downwards in the file and upwards on the map, hence the subtraction. At scale 1, Y = 0
// becomes 960 and Y = 200 becomes 860.
double mapY(double Y) { return 960.0 * Global::scaleFactor - Y / 2.0 * Global::scaleFactor; }

// The X and Y of a point object; nothing when either is missing or no number.
std::optional<std::pair<double, double>> pointOf(const engine::Json& p)
{
    if (!p.is_object())
        return std::nullopt;
    const auto x = p.find("X");
    const auto y = p.find("Y");
    if (x == p.end() || y == p.end() || !x->is_number() || !y->is_number())
        return std::nullopt;
    return std::pair{x->get<double>(), y->get<double>()};
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Stream output drops trailing zeros, so 1.5 reads as 1.5 in a message where std::to_string would
// give 1.500000.
std::string number(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}
std::string pointText(const std::pair<double, double>& p) { return "(" + number(p.first) + ", " + number(p.second) + ")"; }

// Point cells of a path or track; consecutive points must lie on one row or column, in two cells.
std::optional<Fault> readRun(const engine::Json& list, const std::string& name, std::vector<int>& out)
{
    if (!list.is_array())
        return Fault{name, "is not a list of points"};
    if (list.empty())
        return Fault{name, "has no points"};
    // Stops at the first bad point, because later points are judged against the one before them.
    // Points read so far stay in out, which does no harm since parse refuses a map with any fault.
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string where = name + " point " + std::to_string(i + 1);
        const auto p = pointOf(list[i]);
        if (!p)
            return Fault{where, "has no numbers X and Y"};
        const auto cell = cellAt(mapX(p->first), mapY(p->second));
        if (!cell)
            return Fault{where + " " + pointText(*p), "leaves the 8 x 12 grid"};
        if (!out.empty()) {
            const int a = out.back();
            const int b = *cell;
            if (a == b)
                return Fault{where, "is in the same cell as the point before it (" + std::to_string(b) + ")"};
            // The last digit is the column and the rest the row, which works because columns stay
            // below 10. From 23 to 53 keeps column 3 and passes; 23 to 56 changes both and is
            // refused. expandRun depends on this rule.
            if (a % 10 != b % 10 && a / 10 != b / 10)
                return Fault{where, "is on neither the row nor the column of the point before it (" +
                                        std::to_string(a) + " to " + std::to_string(b) + ")"};
        }
        out.push_back(*cell);
    }
    return std::nullopt;
}

// Adds faults to the list instead of stopping, so one bad path does not hide faults in the others,
// in the tracks or in the levers.
void readGroups(const engine::Json& groups, MapData& map, std::vector<Fault>& faults)
{
    bool first = true;
    for (int p = 1; p <= kMaxGroups; ++p) {
        const std::string name = "PATH" + std::to_string(p);
        const auto it = groups.find(name);
        // Paths must be numbered without a gap: reading ends at the first missing number, so a
        // PATH3 without a PATH2 is not read. Only a missing PATH1 is a fault.
        if (it == groups.end()) {
            if (first)
                faults.push_back({"Groups", "has no \"PATH1\""});
            break;
        }
        first = false;
        std::vector<int> points;
        if (auto f = readRun(*it, name, points))
            faults.push_back(*f);
        map.pathPoints[p] = std::move(points);
    }
    for (int t = 1; t <= kMaxGroups; ++t) {
        const std::string name = "PATH_GU" + std::to_string(t);
        const auto it = groups.find(name);
        // Tracks may leave numbers out, so the loop goes on to the next one and the key in
        // trackPoints stays the number from the name.
        if (it == groups.end())
            continue;
        std::vector<int> points;
        if (auto f = readRun(*it, name, points))
            faults.push_back(*f);
        map.trackPoints[t] = std::move(points);
    }
    if (const auto tp = groups.find("TP"); tp != groups.end()) {
        if (!tp->is_array()) {
            faults.push_back({"TP", "is not a list of points"});
            return;
        }
        for (size_t i = 0; i < tp->size(); ++i) {
            const std::string where = "TP point " + std::to_string(i + 1);
            const auto p = pointOf((*tp)[i]);
            if (!p) {
                faults.push_back({where, "has no numbers X and Y"});
                continue;
            }
            // A lever point names the cell above the one it lies in.
            const auto cell = cellAt(mapX(p->first), mapY(p->second) + Global::gridHeight);
            // The shift by one row moves the valid range as well. A point in the top row is
            // refused, while one in the row's height just below the map names a cell of row 1. A
            // point lying in cell 23 gives 33.
            if (!cell) {
                faults.push_back({where + " " + pointText(*p), "names a cell off the map"});
                continue;
            }
            map.levers.push_back(*cell);
        }
    }
}

std::optional<std::string> textOf(const engine::Json& v)
{
    if (v.is_string())
        return v.get<std::string>();
    return std::nullopt;
}

// The id must be a text, must exist in EquipCsv and must belong to the slot asked for. out is
// filled before the last two checks, so it counts only when no fault is returned.
std::optional<Fault> readEquip(const engine::Json& tower, const char* member, int slot, const std::string& where,
                               std::string& out)
{
    const auto it = tower.find(member);
    // The order matters: the type is tested before get_ref, which must not be used on a value that
    // is not a string.
    if (it == tower.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        return Fault{where, std::string("Tower has no equipment id ") + member};
    out = it->get<std::string>();
    const auto* row = Global::EquipCsv.find(out);
    if (!row)
        return Fault{where, std::string("Tower ") + member + " names an unknown equipment id " + inQuotes(out)};
    if (row->Slot != slot)
        return Fault{where, std::string("Tower ") + member + " names " + inQuotes(out) + ", an item of slot " +
                                std::to_string(row->Slot)};
    return std::nullopt;
}

// Checks run in a fixed order and the first failure ends them, so a tower reports one fault at a
// time. On a fault out is partly filled and the caller must drop it.
std::optional<Fault> readTower(const engine::Json& v, const std::string& where, TowerRecord& out)
{
    if (!v.is_object())
        return Fault{where, "Tower is not an object"};
    // The whole object is kept beside the parsed fields, including members that are not read here.
    out.raw = v;
    const auto id = v.find("ID");
    if (id == v.end() || !id->is_string())
        return Fault{where, "Tower has no hero id ID"};
    out.ID = id->get<std::string>();
    if (out.ID.empty() || !Global::TowerCsv.find(out.ID))
        return Fault{where, "Tower ID names an unknown hero id " + inQuotes(out.ID)};
    std::optional<double> level;
    if (const auto l = v.find("Level"); l != v.end()) {
        if (l->is_number()) {
            level = l->get<double>();
        } else if (l->is_string()) {
            const std::string& s = l->get_ref<const std::string&>();
            // A level may also be written as text of one to three digits, so "2" and "002" both
            // give 2. Testing for digits first means std::stod cannot throw; signs, spaces and
            // decimals leave level unset.
            if (!s.empty() && s.size() < 4 && s.find_first_not_of("0123456789") == std::string::npos)
                level = std::stod(s);
        }
    }
    // Compared as a double before the cast, so 2.5 is refused instead of being cut to 2. A missing
    // or unreadable level is refused as well.
    if (!level || (*level != 1 && *level != 2 && *level != 3))
        return Fault{where, "Tower Level is not 1, 2 or 3"};
    out.Level = static_cast<int>(*level);
    const auto ice = v.find("Ice");
    // A tower without Ice is sealed, as is one with the number 1. Any other value leaves it
    // unsealed.
    out.sealed = ice == v.end() || (ice->is_number() && ice->get<double>() == 1.0);
    if (auto f = readEquip(v, "MainHand", 1, where, out.MainHand))
        return f;
    if (auto f = readEquip(v, "OffHand", 2, where, out.OffHand))
        return f;
    if (auto f = readEquip(v, "Head", 3, where, out.Head))
        return f;
    return std::nullopt;
}

// The key rg9 is accepted without a row in RoadGridConfig, so code that looks up a Grid key there
// must be ready to find nothing.
bool knownBuffCell(const std::string& key) { return key == "rg9" || Global::RoadGridConfig.find(key) != nullptr; }

// Each of the four members is optional and stays unset when absent. The first fault ends the
// record, and parse then goes on with the next one.
std::optional<Fault> readRecord(const engine::Json& v, int index, CellRecord& out)
{
    // Records run left to right from the top row down, while cell ids count rows from the bottom.
    // Record 1 is cell 121, record 8 is 128, record 9 is 111 and record 96 is 18.
    const int column = (index - 1) % kColumns + 1;
    const int row = kRows - (index - 1) / kColumns;
    const std::string where = "GTable record " + std::to_string(index) + " (cell " + std::to_string(row * 10 + column) + ")";
    if (!v.is_object())
        return Fault{where, "is not an object"};
    if (const auto b = v.find("Block"); b != v.end()) {
        out.Block = textOf(*b);
        if (!out.Block)
            return Fault{where, "Block is not a text"};
        // isCartMark is asked after Block is stored. A cart mark is no obstacle id, so it skips
        // both the table lookup and the size check.
        if (!out.isCartMark()) {
            const auto* block = out.Block->empty() ? nullptr : Global::BlockCsv.find(*out.Block);
            if (!block)
                return Fault{where, "Block names an unknown obstacle id " + inQuotes(*out.Block)};
            // Large obstacles grow right and up from their cell; they must stay on the map.
            const int columns = std::max(1, static_cast<int>(std::lround(block->Width / 80.0)));
            // Sizes are rounded to whole cells of 80: 160 gives 2, 110 gives 1, and 0 is raised to
            // 1 so that an obstacle covers at least its own cell.
            const int rows = std::max(1, static_cast<int>(std::lround(block->Height / 80.0)));
            // The minus 1 counts the obstacle's own cell. Two columns wide, it fits at column 7 (7
            // + 2 - 1 = 8) and is refused at column 8.
            if (column + columns - 1 > kColumns || row + rows - 1 > kRows)
                return Fault{where, "Block " + inQuotes(*out.Block) + " covers cells off the map"};
        }
    }
    if (const auto g = v.find("Grid"); g != v.end()) {
        out.Grid = textOf(*g);
        if (!out.Grid)
            return Fault{where, "Grid is not a text"};
        if (!knownBuffCell(*out.Grid))
            return Fault{where, "Grid names an unknown buff-cell key " + inQuotes(*out.Grid)};
    }
    if (const auto t = v.find("Tower"); t != v.end()) {
        // Read into a local and moved over on success, so a failed tower leaves out.Tower unset.
        TowerRecord tower;
        if (auto f = readTower(*t, where, tower))
            return f;
        out.Tower = std::move(tower);
    }
    if (const auto r = v.find("Road"); r != v.end()) {
        if (r->is_string()) {
            // Whole numbers are stored as text, so 7 and "7" end up the same. Unsigned values are
            // converted separately because those above the long long range would not survive the
            // signed conversion. Negative numbers and decimals, 7.0 included, are refused.
            out.Road = r->get<std::string>();
        } else if (r->is_number_unsigned() || (r->is_number_integer() && r->get<long long>() >= 0)) {
            out.Road = r->is_number_unsigned() ? std::to_string(r->get<unsigned long long>())
                                               : std::to_string(r->get<long long>());
        } else {
            return Fault{where, "Road is neither a text nor a whole number"};
        }
        if (out.Road->empty())
            return Fault{where, "Road is empty"};
    }
    return std::nullopt;
}

// faults must not be empty, since the first entry becomes the message. The full list goes along in
// faults, each entry as file, place and problem.
Result refused(std::string_view file, const std::vector<Fault>& faults)
{
    Result r;
    r.code = -1;
    r.key = kErrorKey;
    for (const auto& f : faults)
        r.faults.push_back(std::string(file) + ": " + f.where + ": " + f.problem);
    r.message = r.faults.front();
    return r;
}

Result refused(std::string_view file, const Fault& f) { return refused(file, std::vector<Fault>{f}); }

}  // namespace

// The same conversion paths and tracks use, without the one-row shift of lever points; nothing
// when the point is off the grid.
std::optional<int> pointCell(double X, double Y) { return cellAt(mapX(X), mapY(Y)); }

// Fills in the cells between corner points, which must share a row or a column as readRun ensures.
// The points 23, 26, 56 become 23, 24, 25, 26, 36, 46, 56.
std::vector<int> expandRun(const std::vector<int>& points)
{
    std::vector<int> ids;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const int a = points[i];
        const int b = points[i + 1];
        int step = b > a ? 1 : -1;
        // Two cells of one row differ by at most 7, so a difference of 10 or more means the run
        // follows a column and moves a whole row at a time.
        if (std::abs(a - b) >= 10)
            step *= 10;
        // Each leg stops one step short of its end, because the next leg begins with that cell and
        // corners would otherwise appear twice. From 26 down to 23 it adds 26, 25 and 24.
        for (int v = a; step > 0 ? v <= b - step : v >= b - step; v += step)
            ids.push_back(v);
    }
    // No leg adds the final point, so it is added here. A single point gives a list of one cell
    // and no points give an empty list.
    if (!points.empty())
        ids.push_back(points.back());
    return ids;
}

// Faults in the file as a whole end the work at once. Those in the groups and the table are
// collected, so one run reports as many as it can.
Result parse(std::string_view text, std::string_view file)
{
    // Checked before parsing, so an oversized text costs no parsing time or memory.
    if (text.size() > kMaxFileBytes)
        return refused(file, Fault{"the file", "is larger than " + std::to_string(kMaxFileBytes) + " bytes"});
    std::string why;
    auto doc = engine::parseJson(text, &why);
    if (!doc)
        return refused(file, Fault{"the file", "is not JSON (" + why + ")"});
    if (!doc->is_object())
        return refused(file, Fault{"the file", "is not a JSON object"});
    MapData map;
    map.file = std::string(file);
    std::vector<Fault> faults;
    const auto groups = doc->find("Groups");
    if (groups == doc->end() || !groups->is_object())
        faults.push_back({"the file", "has no object \"Groups\""});
    else
        readGroups(*groups, map, faults);
    const auto table = doc->find("GTable");
    if (table == doc->end() || !table->is_array()) {
        faults.push_back({"the file", "has no list \"GTable\""});
    } else if (table->size() != static_cast<size_t>(kRecords)) {
        // A record's cell follows from its place in the list alone. With a wrong count the places
        // cannot be relied on, so no record is read; the exact count also keeps the indexing below
        // in range.
        faults.push_back({"GTable", "holds " + std::to_string(table->size()) + " records, not " + std::to_string(kRecords)});
    } else {
        map.records.resize(static_cast<size_t>(kRecords));
        for (int i = 1; i <= kRecords; ++i)
            if (auto f = readRecord((*table)[static_cast<size_t>(i - 1)], i, map.records[static_cast<size_t>(i - 1)]))
                faults.push_back(*f);
    }
    // The map is handed out only when there is no fault at all, so callers do not see the partly
    // read runs or records left by a failed check.
    if (!faults.empty())
        return refused(file, faults);
    Result r;
    r.map = std::move(map);
    return r;
}

Result read(std::string_view file)
{
    auto text = engine::FileUtils::getInstance().getStringFromFile(file);
    if (!text)
        return refused(file, Fault{"the file", "is missing or unreadable"});
    return parse(*text, file);
}

// Takes the number from a name such as maps/12road.json, which gives 12. With the prefix inf it is
// raised by 10000, so inf12road.json gives 10012. Any other form gives nothing.
std::optional<long long> tollgateOfFileName(std::string_view file)
{
    const auto slash = file.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
    bool endless = false;
    if (name.rfind("inf", 0) == 0) {
        endless = true;
        name.remove_prefix(3);
    }
    constexpr std::string_view suffix = "road.json";
    // A name no longer than the suffix has no digits, so road.json and infroad.json are refused
    // here and the digits below are not empty.
    if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix)
        return std::nullopt;
    const std::string_view digits = name.substr(0, name.size() - suffix.size());
    // Nine digits at most keep std::stoll within range, and the digit test rules out signs and
    // spaces. Leading zeros are allowed: 007road.json gives 7.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const long long n = std::stoll(std::string(digits));
    return endless ? 10000 + n : n;
}

}  // namespace TollgateMapFile
