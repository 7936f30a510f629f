// gen_maps OUT_FOLDER: writes the level map of every tollgate that has no hand-made map. Paths come
// from a few serpentine shapes per path count (mirrored or not), then obstacles of the tollgate's
// world, the bosses' obstacles, traps, buff cells and sealed heroes are placed by a random draw
// seeded with the tollgate id. A draw the map checker refuses is thrown away and the next one tried,
// so the same tables always give the same files.
#include "battle/TollgateMapFile.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "tools/MapCheck.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Cell = std::pair<int, int>;   // column, row
using Shape = std::vector<Cell>;    // the corner points of a path

// The maps made by hand: the first ten tollgates and every tollgate with a lesson on its map.
const std::set<long long> kHandMade = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 19, 22, 26, 38, 39, 42, 56, 72, 86};

// One unsigned 64-bit counter stepped by a constant and then mixed (SplitMix64). The arithmetic is
// the same on every platform, whereas the standard library's distributions may differ between
// implementations and would change the generated maps.
struct Random {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must be above zero, as zero would divide by zero, so callers that index
    // a list first make sure it is not empty. The remainder is taken unsigned, so it can't turn
    // out negative.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

// The shapes by path count; every path starts in row 11 and ends in row 1, and path 1 never starts in
// column 1 or 8, so a mirrored shape keeps the fortress room too.
const std::vector<std::vector<Shape>>& shapes(int paths)
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Callers copy a shape before changing it.
    static const std::map<int, std::vector<std::vector<Shape>>> all = {
        {1,
         {{{{3, 11}, {3, 9}, {7, 9}, {7, 6}, {2, 6}, {2, 3}, {6, 3}, {6, 1}}},
          {{{6, 11}, {6, 8}, {2, 8}, {2, 5}, {7, 5}, {7, 2}, {4, 2}, {4, 1}}},
          {{{2, 11}, {2, 9}, {6, 9}, {6, 7}, {3, 7}, {3, 4}, {7, 4}, {7, 1}}},
          {{{4, 11}, {4, 10}, {7, 10}, {7, 7}, {2, 7}, {2, 4}, {5, 4}, {5, 1}}},
          {{{7, 11}, {7, 9}, {2, 9}, {2, 6}, {6, 6}, {6, 3}, {3, 3}, {3, 1}}}}},
        {2,
         {{{{2, 11}, {2, 9}, {4, 9}, {4, 6}, {1, 6}, {1, 3}, {3, 3}, {3, 1}},
           {{7, 11}, {7, 8}, {5, 8}, {5, 5}, {8, 5}, {8, 2}, {6, 2}, {6, 1}}},
          {{{3, 11}, {3, 8}, {1, 8}, {1, 4}, {4, 4}, {4, 1}},
           {{6, 11}, {6, 10}, {8, 10}, {8, 6}, {5, 6}, {5, 3}, {7, 3}, {7, 1}}},
          {{{6, 11}, {6, 10}, {8, 10}, {8, 6}, {5, 6}, {5, 3}, {7, 3}, {7, 1}},
           {{2, 11}, {2, 9}, {4, 9}, {4, 6}, {1, 6}, {1, 3}, {3, 3}, {3, 1}}}}},
        {3,
         {{{{4, 11}, {4, 8}, {5, 8}, {5, 4}, {4, 4}, {4, 1}},
           {{2, 11}, {2, 7}, {1, 7}, {1, 3}, {2, 3}, {2, 1}},
           {{7, 11}, {7, 7}, {8, 7}, {8, 3}, {7, 3}, {7, 1}}},
          {{{5, 11}, {5, 9}, {4, 9}, {4, 5}, {5, 5}, {5, 1}},
           {{2, 11}, {2, 8}, {1, 8}, {1, 4}, {2, 4}, {2, 1}},
           {{7, 11}, {7, 8}, {8, 8}, {8, 4}, {7, 4}, {7, 1}}}}},
        {4,
         {{{{2, 11}, {2, 8}, {1, 8}, {1, 4}, {2, 4}, {2, 1}},
           {{4, 11}, {4, 8}, {3, 8}, {3, 4}, {4, 4}, {4, 1}},
           {{6, 11}, {6, 8}, {5, 8}, {5, 4}, {6, 4}, {6, 1}},
           {{8, 11}, {8, 8}, {7, 8}, {7, 4}, {8, 4}, {8, 1}}},
          {{{4, 11}, {4, 9}, {3, 9}, {3, 5}, {4, 5}, {4, 1}},
           {{2, 11}, {2, 7}, {1, 7}, {1, 3}, {2, 3}, {2, 1}},
           {{6, 11}, {6, 9}, {5, 9}, {5, 5}, {6, 5}, {6, 1}},
           {{8, 11}, {8, 7}, {7, 7}, {7, 3}, {8, 3}, {8, 1}}},
          // Two pairs that merge: room for large obstacles on both sides.
          {{{2, 11}, {2, 7}, {4, 7}, {4, 1}},
           {{7, 11}, {7, 7}, {5, 7}, {5, 1}},
           {{4, 11}, {4, 1}},
           {{5, 11}, {5, 1}}}}},
    };
    // A path count that is not a key of the table throws std::out_of_range.
    return all.at(paths);
}

// Column 3 in row 11 becomes 113. One column is a step of 1 and one row a step of 10; the placing
// code below relies on both. Valid ids run from 11 to 128, which leaves 0 free to mean "no cell".
int id(Cell c) { return c.second * 10 + c.first; }

std::vector<int> cellsOf(const Shape& s)
{
    std::vector<int> points;
    for (const auto& c : s)
        points.push_back(id(c));
    return TollgateMapFile::expandRun(points);
}

// What a draft needs to know of one tollgate, gathered once from the tables. `paths` is the
// highest path number its waves use and `monsters` holds the ids from the groups of those waves.
struct Tollgate {
    long long id;
    std::string file;
    std::string world;
    int classification;
    int paths;
    bool endless;
    std::set<std::string> monsters;
};

std::vector<Tollgate> tollgates()
{
    std::vector<Tollgate> out;
    for (const auto& entry : Global::TollgateScv) {
        const auto& row = *entry.record;
        const long long t = entry.key;
        // Row 0 is never current; every endless tollgate reads the one map of 10001.
        if (t <= 0 || (t > 10001 && t < 20000))
            continue;
        // The file name pads the id to three digits: 7 gives "007road.json", 42 gives
        // "042road.json" and 123 gives "123road.json". The checker takes the tollgate from this
        // name, so the padding must stay in step with it.
        Tollgate g{t, t == 10001 ? "inf001road.json" : (t < 100 ? (t < 10 ? "00" : "0") : "") + std::to_string(t) + "road.json",
                   t == 10001 ? "1" : row.MapID, row.Classification, 1, t == 10001, {}};
        if (g.endless)
            g.paths = 3;
        if (const auto* waves = Global::WaveCsv.find(t))
            for (const auto& w : *waves) {
                // Starts from 1, or 3 for the endless map, and only grows, so a tollgate without
                // waves still gets a path.
                g.paths = std::max(g.paths, static_cast<int>(w.record->Path));
                if (const auto* group = Global::MonsterGroupCsv.find(w.record->Name))
                    for (const auto* m : {&group->MonsterID1, &group->MonsterID2, &group->MonsterID3})
                        g.monsters.insert(*m);
            }
        out.push_back(std::move(g));
    }
    return out;
}

// The size in cells of an obstacle row.
Cell sizeOf(const std::string& block)
{
    const auto* b = Global::BlockCsv.find(block);
    if (!b)
        return {1, 1};
    // 80 table units make one cell, rounded to the nearest and at least 1: a width of 150 gives
    // 1.875 + 0.5, cut down to 2. A block missing from the table counts as 1 x 1.
    return {std::max(1, static_cast<int>(b->Width / 80.0 + 0.5)), std::max(1, static_cast<int>(b->Height / 80.0 + 0.5))};
}

// One draw of one map. It keeps a reference to the tollgate, which must outlive it, and its
// containers are only added to, so make() is meant to run once per object.
class Draft {
public:
    Draft(const Tollgate& t, std::uint64_t seed) : t_(t), rng_{seed} {}

    // The order matters. The road and the reserved cells come first because every later step tests
    // against them, and the bosses' obstacles get their pick before smaller things fill the grid.
    // All steps share one random stream, so adding, removing or moving a single draw changes the
    // maps that come out.
    std::string make()
    {
        layPaths();
        bossObstacles();
        plainObstacles();
        traps();
        buffCells();
        sealedHeroes();
        return text();
    }

private:
    const Tollgate& t_;
    Random rng_;
    std::vector<std::vector<int>> pathPoints_;   // corner cells
    std::set<int> road_;
    std::set<int> reserved_;                     // the fortresses' cells
    // What is written for each cell, by cell id and then by key ("Road", "Block", "Grid",
    // "Tower"). A large obstacle has a record only at its corner cell; its other cells are known
    // only through taken_.
    std::map<int, std::map<std::string, engine::Json>> records_;
    std::set<int> taken_;                        // cells under obstacles or towers

    bool fortresses() const { return t_.endless || t_.classification == 5 || t_.classification == 6; }

    void layPaths()
    {
        const auto& options = shapes(t_.paths == 0 ? 1 : t_.paths);
        // A copy, because the mirroring and the escort case below change it.
        auto chosen = options[static_cast<size_t>(rng_.below(static_cast<int>(options.size())))];
        // Mirroring maps column c to 9 - c, so 3 becomes 6 and 1 becomes 8; rows stay, and so do
        // the start and end rows.
        const bool mirror = rng_.below(2) == 1;
        for (auto& s : chosen)
            for (auto& c : s)
                if (mirror)
                    c.first = 9 - c.first;
        if (t_.classification == 6 && t_.paths > 1) {
            // One escort walks path 1: the other paths leave it at its corners and share its end.
            const Shape first = chosen.front();
            chosen.resize(1);
            // Path p starts at corner 2 * (p - 1) of path 1. With path 1 as {3,11}, {3,8}, {1,8},
            // {1,4}, {4,4}, {4,1}, path 2 starts at {1,8} and follows the rest. `first` is a copy,
            // so its iterators stay valid while `chosen` grows.
            for (int p = 2; p <= t_.paths; ++p)
                chosen.push_back(Shape(first.begin() + 2 * (p - 1), first.end()));
        }
        const std::string codes = t_.endless ? "1" : "";
        for (const auto& s : chosen) {
            std::vector<int> points;
            for (const auto& c : s)
                points.push_back(id(c));
            pathPoints_.push_back(points);
            for (int cell : cellsOf(s)) {
                road_.insert(cell);
                // The tile is worked out from the cell and the tollgate id and not drawn, so a
                // cell shared by two paths gets the same code twice. Cell 113 of tollgate 11: 791
                // + 11 = 802, remainder 1, tile "2"; the endless map puts a "1" in front.
                records_[cell]["Road"] = codes + std::to_string(1 + static_cast<int>((cell * 7 + t_.id) % 3));
            }
        }
        if (fortresses()) {
            const int s = pathPoints_.front().front();
            // The start cell of path 1, the one to its left and the two in the row above: a start
            // at 113 keeps 112, 113, 122 and 123 free.
            reserved_ = {s, s - 1, s + 10, s + 9};
            for (const auto& p : pathPoints_)
                reserved_.insert(p.front());
        }
    }

    // `cell` is the corner with the lowest row and column. Only the upper bounds are tested here,
    // so callers must pass a column and row of at least 1. Testing records_ as well as taken_
    // matters because buff cells are entered only in records_.
    bool fits(int cell, Cell size, bool rows2to11) const
    {
        for (int dc = 0; dc < size.first; ++dc)
            for (int dr = 0; dr < size.second; ++dr) {
                const int c = cell % 10 + dc, r = cell / 10 + dr;
                const int at = r * 10 + c;
                if (c > 8 || r > 12 || road_.count(at) || reserved_.count(at) || taken_.count(at) || records_.count(at) ||
                    (rows2to11 && (r == 1 || r == 12)))
                    return false;
            }
        return true;
    }

    // Does no test of its own: the place must have passed fits() for the size the table gives this
    // block. All covered cells are marked, but only the corner gets the record.
    void put(int cell, const std::string& block)
    {
        const Cell size = sizeOf(block);
        for (int dc = 0; dc < size.first; ++dc)
            for (int dr = 0; dr < size.second; ++dr)
                taken_.insert(cell + dc + dr * 10);
        records_[cell]["Block"] = block;
    }

    // A random free place for an obstacle of the size, tried from a random start; 0 when none.
    int place(Cell size, bool rows2to11)
    {
        const int start = rng_.below(96);
        for (int k = 0; k < 96; ++k) {
            const int i = (start + k) % 96;
            // Numbers 0 to 95 run through 12 rows of 8 columns: 0 is cell 11, 7 is 18, 8 is 21 and
            // 95 is 128. The search wraps round and tries each cell once, so 0 comes back only
            // when nothing fits anywhere.
            const int cell = (i / 8 + 1) * 10 + i % 8 + 1;
            if (fits(cell, size, rows2to11))
                return cell;
        }
        return 0;
    }

    // A 2 x 2 place with one side along two consecutive path cells.
    int placeAlongPath()
    {
        std::vector<int> spots;
        for (const auto& points : pathPoints_) {
            const auto ids = TollgateMapFile::expandRun(points);
            for (size_t i = 0; i + 1 < ids.size(); ++i) {
                // The lower id of the pair anchors both candidates. For 54 and 55 the blocks start
                // at 64 (rows 6 and 7) and 34 (rows 3 and 4); for 53 and 63 they start at 54
                // (columns 4 and 5) and 51 (columns 1 and 2).
                const int a = std::min(ids[i], ids[i + 1]);
                const bool across = ids[i + 1] - ids[i] == 1 || ids[i] - ids[i + 1] == 1;
                // Across a row the block lies above or below; down a column, left or right.
                const std::vector<int> corners = across ? std::vector<int>{a + 10, a - 20} : std::vector<int>{a + 1, a - 2};
                // Catches corners that fall off the low edges: 52 - 2 = 50 has column 0, and 24 -
                // 20 = 4 has row 0. From column 1, 51 - 2 = 49 reads as column 9, which fits()
                // refuses. A spot can be listed more than once, which raises its odds.
                for (int c : corners)
                    if (c % 10 >= 1 && c / 10 >= 1 && fits(c, {2, 2}, true))
                        spots.push_back(c);
            }
        }
        return spots.empty() ? 0 : spots[static_cast<size_t>(rng_.below(static_cast<int>(spots.size())))];
    }

    // Looser than placeAlongPath(): it is enough that one cell of the block shares a side with a
    // road cell. Returns 0 when there is no such place.
    int placeNextToPath(Cell size)
    {
        std::vector<int> spots;
        for (int r = 2; r <= 11; ++r)
            for (int c = 1; c <= 8; ++c) {
                const int cell = r * 10 + c;
                if (!fits(cell, size, true))
                    continue;
                // Neighbour ids past the side edges, such as 50 or 59, are no cells and so not in
                // road_, which is why no bounds test is needed here.
                bool near = false;
                for (int dc = 0; dc < size.first; ++dc)
                    for (int dr = 0; dr < size.second; ++dr)
                        for (int d : {1, -1, 10, -10})
                            near = near || road_.count(cell + dc + dr * 10 + d);
                if (near)
                    spots.push_back(cell);
            }
        return spots.empty() ? 0 : spots[static_cast<size_t>(rng_.below(static_cast<int>(spots.size())))];
    }

    // Places an obstacle only when the boss appears in the matching world. If no spot is found the
    // draft goes on without it, and the check in main() decides whether the draw stands.
    void bossObstacles()
    {
        auto has = [&](const char* m) { return t_.monsters.count(m) > 0; };
        if ((has("M00113") || has("M00114")) && t_.world == "1")
            if (int c = placeAlongPath())
                put(c, "Level1_2x2ob5");
        if ((has("M00216") || has("M00218")) && t_.world == "2")
            if (int c = placeNextToPath({2, 2}))
                put(c, "Level2_Sphinx01_4ob3");
        if (has("M00314") && t_.world == "3")
            if (int c = placeAlongPath())
                put(c, "Level3_Bog");
    }

    void plainObstacles()
    {
        std::vector<std::string> plain;
        // The closing underscore keeps world 1 from also matching names that begin with
        // "Level10_".
        const std::string prefix = "Level" + t_.world + "_";
        for (const auto& entry : Global::BlockCsv) {
            const std::string& b = entry.record->ID;
            if (b.rfind(prefix, 0) == 0 && entry.record->IsInteractionOrNot == 0 && b.find("x") != std::string::npos &&
                b.find("ob") != std::string::npos && b != "Level1_1x1ob7")
                plain.push_back(b);
        }
        // Without this, below(0) in the loop would divide by zero.
        if (plain.empty())
            return;
        // 4 to 7 tries with one or two paths, 3 to 6 with more. These are tries, not a promised
        // number: a block that fits nowhere is dropped.
        const int count = 3 + rng_.below(4) + (t_.paths >= 3 ? 0 : 1);
        for (int k = 0; k < count; ++k) {
            const auto& b = plain[static_cast<size_t>(rng_.below(static_cast<int>(plain.size())))];
            if (int c = place(sizeOf(b), false))
                put(c, b);
        }
    }

    // The block names are built for worlds 1 to 3 only; other worlds get neither traps nor chests.
    // One or two traps are tried, then a chest in one map out of three, all kept out of rows 1 and
    // 12.
    void traps()
    {
        if (t_.world != "1" && t_.world != "2" && t_.world != "3")
            return;
        const std::vector<std::string> kinds = {"Spring_1ob", "Rock_1ob", "Bomb_1ob"};
        const int count = 1 + rng_.below(2);
        for (int k = 0; k < count; ++k)
            if (int c = place({1, 1}, true))
                put(c, "Level" + t_.world + "_" + kinds[static_cast<size_t>(rng_.below(3))]);
        if (rng_.below(3) == 0)
            if (int c = place({1, 1}, true))
                put(c, rng_.below(2) ? "Chest_1ob1" : "Chest_1ob2");
    }

    void buffCells()
    {
        if (t_.endless || (t_.id >= 1 && t_.id <= 4))
            return;
        const int count = 1 + rng_.below(3);
        for (int k = 0; k < count; ++k)
            if (int c = place({1, 1}, true)) {
                const int kind = 1 + rng_.below(9);
                // Kinds 1 to 8 take a second number from 1 to 4, as in "rg3_2"; kind 9 is written
                // as plain "rg9" and uses no further draw. The record itself keeps later steps off
                // the cell.
                records_[c]["Grid"] = kind == 9 ? std::string("rg9")
                                                : "rg" + std::to_string(kind) + "_" + std::to_string(1 + rng_.below(4));
            }
    }

    // About half the maps get no sealed hero, and a hero without a row in the tower table is left
    // out.
    void sealedHeroes()
    {
        if (t_.world == "20000" || rng_.below(2) == 0)
            return;
        static const char* const heroes[] = {"T0101", "T0201", "T0301", "T0401", "T0501"};
        const char* hero = heroes[rng_.below(5)];
        if (!Global::TowerCsv.find(hero))
            return;
        if (int c = place({1, 1}, true)) {
            taken_.insert(c);
            records_[c]["Tower"] = engine::Json{{"ID", hero}, {"Level", 1 + rng_.below(3)}, {"MainHand", "1B1S1T1"},
                                                {"OffHand", "1B2S1T1"}, {"Head", "1B3S1T1"}};
        }
    }

    // Cells lie 160 apart and a higher row has a smaller Y: cell 113 gives X = 480 - 240 = 240 and
    // Y = 2000 - 1760 = 240.
    static std::string point(int cell)
    {
        return "{\"X\": " + std::to_string(160 * (cell % 10) - 240) + ", \"Y\": " + std::to_string(2000 - 160 * (cell / 10)) + "}";
    }

    std::string text() const
    {
        std::ostringstream s;
        s << "{\n  \"Groups\": {\n";
        for (size_t p = 0; p < pathPoints_.size(); ++p) {
            s << "    \"PATH" << p + 1 << "\": [";
            for (size_t i = 0; i < pathPoints_[p].size(); ++i)
                s << (i ? ", " : "") << point(pathPoints_[p][i]);
            s << "]" << (p + 1 < pathPoints_.size() ? "," : "") << "\n";
        }
        s << "  },\n  \"GTable\": [\n";
        // Entries carry no cell id, so their position is all that tells them apart: row 12 first,
        // columns 1 to 8 within each row. Cell 121 is entry 0 and cell 113 is entry 10. Cells
        // without records must still be written, as an empty object, or all later ones would
        // shift.
        for (int r = 12; r >= 1; --r)
            for (int c = 1; c <= 8; ++c) {
                engine::Json rec = engine::Json::object();
                if (const auto it = records_.find(r * 10 + c); it != records_.end())
                    for (const auto& [k, v] : it->second)
                        rec[k] = v;
                s << "    " << rec.dump() << (r == 1 && c == 8 ? "" : ",") << "\n";
            }
        s << "  ]\n}\n";
        return s.str();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: gen_maps OUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // Must come before tollgates(), the drafts and the checker, which all read the loaded tables.
    const auto status = Global::load(1.f, Data::defaultSource());
    if (!status.ok()) {
        std::cerr << "gen_maps: the data tables do not load: " << status.message << "\n";
        return 2;
    }
    std::filesystem::create_directories(out);
    int written = 0;
    for (const auto& t : tollgates()) {
        // Hand-made maps are not written at all, so a run into the folder that holds them leaves
        // them as they are.
        if (kHandMade.count(t.id))
            continue;
        std::string text;
        std::vector<std::string> faults;
        for (int attempt = 0; attempt < 500; ++attempt) {
            // The 500 attempts stay well below the factor 7919, so neighbouring tollgates share no
            // seed: tollgate 11 uses 87109 to 87608 and tollgate 12 starts at 95028. Each attempt
            // begins with a fresh Draft.
            text = Draft(t, static_cast<std::uint64_t>(t.id) * 7919u + static_cast<std::uint64_t>(attempt)).make();
            faults = MapCheck::checkText(text, t.file);
            if (faults.empty())
                break;
        }
        // Reached with faults only after all attempts failed. The run stops here, and maps written
        // for earlier tollgates stay in the folder.
        if (!faults.empty()) {
            std::cerr << "gen_maps: no draw of " << t.file << " passes; the last: " << faults.front() << "\n";
            return 1;
        }
        // Binary mode keeps the line ends as "\n" on Windows too, so the files match byte for byte
        // across platforms. The temporary stream closes at the end of the statement.
        std::ofstream(out / t.file, std::ios::binary) << text;
        ++written;
    }
    std::cout << "gen_maps: " << written << " maps written\n";
    return 0;
}
