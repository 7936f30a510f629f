// Map file checks: the reader's faults, then the rules of a shipped map, each fault naming its rule.
#include "tools/MapCheck.hpp"

#include "battle/TollgateMapFile.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "engine/Backend.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>

namespace MapCheck {

using TollgateMapFile::kColumns;
using TollgateMapFile::kRows;
using TollgateMapFile::MapData;

// Judges map files in two stages and can draw one as a picture. checkText parses the text; if the
// reader finds faults, they are tagged with a rule and returned, and otherwise a Checker applies
// the map rules and gathers their faults without stopping at the first. The Checker expands paths
// and tracks into cells and joins them with the tollgate, wave and obstacle tables, and its
// coverage step feeds most of the later checks. run is the command line: it loads the Global
// tables first, because both the checks and the picture look things up in them.
std::string ruleName(Rule rule)
{
    // The order follows the values of Rule, which count from 1, hence the n - 1 below. A new rule
    // needs its name at the matching place, or the index runs past the array.
    static const char* const names[] = {"form",       "paths",      "path count", "obstacles",
                                        "fortress room", "towers",  "buff cells", "rails",
                                        "road tiles", "bosses",     "playable",   "lesson cells"};
    const int n = static_cast<int>(rule);
    return "rule " + std::to_string(n) + ": " + names[n - 1];
}

namespace {

// A cell id is row times 10 plus column: 104 is column 4 of row 10. This holds while there are
// fewer than ten columns.
int column(int id) { return id % 10; }
int row(int id) { return id / 10; }
// Loops over the ids 11 to 128 also meet numbers that are no cell, such as 20, which decodes to
// column 0. This test drops them.
bool onGrid(int c, int r) { return c >= 1 && c <= kColumns && r >= 1 && r <= kRows; }
std::string cellName(int id) { return "cell " + std::to_string(id); }

// The rule a reader fault belongs to, from the place and problem it names.
Rule ruleOfReaderFault(const std::string& where, const std::string& problem)
{
    // Tested before the plain "PATH" prefix, which "PATH_GU1" would match as well.
    if (where.rfind("PATH_GU", 0) == 0 || where.rfind("TP", 0) == 0)
        return Rule::Rails;
    // A problem that names "PATH1" in quotes is a path fault even when its place is something
    // else.
    if (where.rfind("PATH", 0) == 0 || problem.find("\"PATH1\"") != std::string::npos)
        return Rule::Paths;
    if (where.rfind("GTable record", 0) == 0) {
        // For a cell record the place does not tell the rule, so the word the problem begins with
        // decides. Other words fall through to the form rule.
        if (problem.rfind("Block", 0) == 0)
            return Rule::Obstacles;
        if (problem.rfind("Grid", 0) == 0)
            return Rule::BuffCells;
        if (problem.rfind("Tower", 0) == 0)
            return Rule::Towers;
        if (problem.rfind("Road", 0) == 0)
            return Rule::RoadTiles;
    }
    return Rule::Form;
}

// What one map file holds, cell by cell, with the tollgate it stands for.
class Checker {
public:
    // The map, the document and the file name are kept by reference, so all three must outlive the
    // Checker.
    Checker(const MapData& map, const engine::Json& doc, const std::string& file) : map_(map), doc_(doc), file_(file)
    {
        // Paths and tracks stay keyed by their number, because wave entries and levers refer to
        // them that way. The two sets built after them answer whether a cell is road at all.
        for (const auto& [n, points] : map.pathPoints)
            paths_[n] = TollgateMapFile::expandRun(points);
        for (const auto& [n, points] : map.trackPoints)
            tracks_[n] = TollgateMapFile::expandRun(points);
        for (const auto& ids : paths_)
            pathCells_.insert(ids.second.begin(), ids.second.end());
        for (const auto& ids : tracks_)
            trackCells_.insert(ids.second.begin(), ids.second.end());
        tollgate_ = TollgateMapFile::tollgateOfFileName(file);
        // A file name that stands for no tollgate leaves row_ and waves_ null. The rules that need
        // them are then skipped, while the geometric ones still run.
        if (tollgate_) {
            row_ = Global::TollgateScv.find(*tollgate_);
            waves_ = Global::WaveCsv.find(*tollgate_);
        }
        // Endless maps have the tollgate numbers 10001 to 19999.
        endless_ = tollgate_ && *tollgate_ > 10000 && *tollgate_ < 20000;
    }

    // coverage() has to come before obstacles() and the checks after it, since they read
    // coveredBy_. An empty result means the map passed.
    std::vector<std::string> run()
    {
        if (tollgate_ && !row_)
            fault(Rule::PathCount, "the file name", "tollgate " + std::to_string(*tollgate_) + " has no row in TollgateScv");
        paths();
        pathCount();
        coverage();
        obstacles();
        fortressRoom();
        towers();
        buffCells();
        rails();
        roadTiles();
        bosses();
        playable();
        lessons();
        // Moves the list out, so run() is good for one call on a Checker.
        return std::move(faults_);
    }

private:
    const MapData& map_;
    const engine::Json& doc_;
    const std::string& file_;
    std::map<int, std::vector<int>> paths_, tracks_;
    std::set<int> pathCells_, trackCells_;
    std::optional<long long> tollgate_;
    // These two point into the Global tables, which must stay loaded while the Checker is in use.
    const Global::TollgateScvRecord* row_ = nullptr;
    const Data::NumberTable<Global::WaveCsvRecord>* waves_ = nullptr;
    bool endless_ = false;
    std::map<int, std::string> coveredBy_;   // cell -> the obstacle id over it
    std::vector<std::string> faults_;

    // Records the fault and returns, so one run can report several. A line reads "file: place:
    // problem (rule n: name)".
    void fault(Rule rule, const std::string& where, const std::string& problem)
    {
        faults_.push_back(file_ + ": " + where + ": " + problem + " (" + ruleName(rule) + ")");
    }

    const TollgateMapFile::CellRecord& at(int id) const { return map_.record(column(id), row(id)); }
    // Empty without a tollgate row, so tests of the world also look at row_ before they blame an
    // obstacle.
    std::string mapId() const { return row_ ? row_->MapID : std::string(); }
    int classification() const { return row_ ? row_->Classification : -1; }
    bool activity() const { return mapId() == "20000"; }
    bool escort() const { return classification() == Global::TollgateTypeCastleAndOniongrid; }
    // The kinds of map on which fortresses stand at the path starts; fortressRoom() and
    // freeCells() both keep those cells clear.
    bool fortresses() const { return endless_ || escort() || classification() == Global::TollgateTypeCastle; }
    // Lessons and the first tollgates' rules belong to the normal campaign ids only.
    bool normal(int lo, int hi) const { return tollgate_ && *tollgate_ >= lo && *tollgate_ <= hi; }

    // Rule 2 for paths, and its looser form for tracks: no cell twice (a track may close a loop),
    // at least three cells.
    void runShape(const std::string& name, const std::vector<int>& ids, bool mayLoop, Rule rule)
    {
        // The size test comes first: it keeps front() and back() off an empty list and stops a
        // single cell from counting as a loop.
        const bool loop = mayLoop && ids.size() >= 2 && ids.front() == ids.back();
        std::set<int> seen;
        for (size_t i = 0; i < ids.size(); ++i) {
            // The closing cell of a loop equals the first one and would otherwise be reported as a
            // repeat.
            if (loop && i + 1 == ids.size())
                break;
            if (!seen.insert(ids[i]).second) {
                fault(rule, name, "passes " + cellName(ids[i]) + " twice, so it never reaches an end point");
                // After a repeat the length is not checked, so a run gets at most one shape fault.
                return;
            }
        }
        // The closing cell is not counted twice: the track 22, 23, 33, 32, 22 has five entries but
        // four cells.
        const size_t cells = loop ? ids.size() - 1 : ids.size();
        if (cells < 3)
            fault(rule, name, "has " + std::to_string(cells) + " cells, fewer than 3");
    }

    void paths()
    {
        // Reads the raw document, because paths_ holds just the paths the reader took. With PATH1,
        // PATH2 and PATH4 in the file, paths_ has two entries and PATH4 is reported.
        if (doc_.contains("Groups") && doc_["Groups"].is_object()) {
            static const std::regex numbered("PATH([0-9]+)");
            for (const auto& [key, value] : doc_["Groups"].items()) {
                std::smatch m;
                if (std::regex_match(key, m, numbered)) {
                    // Cutting to nine digits keeps the number within an int, however long the key
                    // is.
                    const auto n = std::stoll(m[1].str().substr(0, 9));
                    if (!paths_.count(static_cast<int>(n)))
                        fault(Rule::Paths, key, "follows a gap after PATH" + std::to_string(paths_.size()) +
                                                    " and is never read");
                }
            }
        }
        for (const auto& [n, ids] : paths_)
            runShape("PATH" + std::to_string(n), ids, false, Rule::Paths);
    }

    void pathCount()
    {
        // Endless and activity maps have a fixed count. For the others the wave table decides, and
        // with no waves the count is left unjudged.
        const int have = static_cast<int>(paths_.size());
        if (endless_) {
            if (have != 3)
                fault(Rule::PathCount, "Groups", "an endless map has 3 paths, this one " + std::to_string(have));
        } else if (activity()) {
            if (have != 1)
                fault(Rule::PathCount, "Groups", "an activity map has 1 path, this one " + std::to_string(have));
        } else if (waves_) {
            std::set<int> named;
            for (const auto& entry : *waves_) {
                const int path = entry.record->Path;
                // Checked both ways. With two paths and waves on 1 and 3, the entry on 3 is a
                // fault, and so is path 2, which nothing walks.
                named.insert(path);
                if (path < 1 || path > have)
                    fault(Rule::PathCount, "WaveCsv entry " + std::to_string(entry.key) + " of tollgate " +
                                               std::to_string(*tollgate_),
                          "walks path " + std::to_string(path) + ", the map has " + std::to_string(have));
            }
            for (int p = 1; p <= have; ++p)
                if (!named.count(p))
                    fault(Rule::PathCount, "PATH" + std::to_string(p),
                          "no wave entry walks it, so its end figure would stand for nothing");
        }
        if (!escort() || have < 2)
            return;
        // One escort walks path 1: the other paths start on it, in order, and end where it ends.
        const auto& first = paths_.begin()->second;
        // The search for the next start begins after the last one found, so the starts must lie in
        // path order along PATH1. If PATH2 starts on the third cell, from becomes 3 and PATH3 must
        // start on the fourth or later. A start that is not found leaves from as it was.
        size_t from = 0;
        for (const auto& [n, ids] : paths_) {
            if (n == 1)
                continue;
            const auto it = std::find(first.begin() + static_cast<long>(from), first.end(), ids.front());
            if (it == first.end())
                fault(Rule::PathCount, "PATH" + std::to_string(n),
                      "starts at " + cellName(ids.front()) + ", not on PATH1 after the paths before it");
            else
                from = static_cast<size_t>(it - first.begin()) + 1;
            if (ids.back() != first.back())
                fault(Rule::PathCount, "PATH" + std::to_string(n),
                      "ends at " + cellName(ids.back()) + ", not at PATH1's end " + cellName(first.back()));
        }
    }

    // The cells each obstacle covers (right and up from its own cell).
    void coverage()
    {
        for (int id = 11; id <= 128; ++id) {
            if (!onGrid(column(id), row(id)))
                continue;
            const auto& rec = at(id);
            // A cart mark covers nothing here; obstacles() checks it against the tracks.
            if (!rec.Block || rec.isCartMark())
                continue;
            const auto* block = Global::BlockCsv.find(*rec.Block);
            if (!block)
                continue;
            // Table sizes are in pixels and a cell is 80 wide. Rounding gives 2 cells for 150 and
            // 1 for 100, and max keeps a very small obstacle at one cell.
            const int w = std::max(1, static_cast<int>(std::lround(block->Width / 80.0)));
            const int h = std::max(1, static_cast<int>(std::lround(block->Height / 80.0)));
            for (int dc = 0; dc < w; ++dc)
                for (int dr = 0; dr < h; ++dr) {
                    // A 2 x 2 obstacle on 34 covers 34, 35, 44 and 45.
                    const int cell = id + dc + dr * 10;
                    // The first obstacle to reach a cell keeps it, and later ones are reported
                    // against it. An obstacle on 34 that covers another one's own cell 35 is named
                    // when the loop is at 34, and the other again as an overlap at 35.
                    const auto [it, fresh] = coveredBy_.emplace(cell, *rec.Block);
                    if (!fresh)
                        fault(Rule::Obstacles, cellName(id),
                              "\"" + *rec.Block + "\" overlaps \"" + it->second + "\" on " + cellName(cell));
                    else if (cell != id && at(cell).Block && !at(cell).isCartMark())
                        fault(Rule::Obstacles, cellName(id),
                              "\"" + *rec.Block + "\" covers " + cellName(cell) + ", which has an obstacle of its own");
                }
        }
    }

    void obstacles()
    {
        // The captured number is the world the obstacle is drawn for, compared as text with the
        // MapID.
        static const std::regex plain("Level([0-9]+)_[0-9]+x[0-9]+ob[0-9]+");
        const std::map<std::string, std::string> worldOnly = {
            {"Level1_2x2ob5", "1"}, {"Level2_Sphinx01_4ob3", "2"}, {"Level3_Bog", "3"}};
        for (int id = 11; id <= 128; ++id) {
            if (!onGrid(column(id), row(id)))
                continue;
            const auto& rec = at(id);
            if (!rec.Block)
                continue;
            const std::string& b = *rec.Block;
            const std::string where = cellName(id);
            // A cart mark has to lie on a track and skips the rest, which concerns real obstacles.
            if (rec.isCartMark()) {
                if (!trackCells_.count(id))
                    fault(Rule::Obstacles, where, "the cart mark \"" + b + "\" is on no rail track");
                continue;
            }
            const auto* block = Global::BlockCsv.find(b);
            if (!block)
                continue;
            std::smatch m;
            // The first branch that fits decides, so an obstacle gets one fault at most from this
            // chain. The world-only ids come before the plain pattern, since "Level1_2x2ob5" fits
            // both.
            if (b == "Level1_1x1ob7")
                fault(Rule::Obstacles, where, "\"Level1_1x1ob7\" is never placed on a map");
            else if (block->IsInteractionOrNot == 2 || b.rfind("Ex_", 0) == 0)
                fault(Rule::Obstacles, where, "the fortress \"" + b + "\" is placed by the battle, not the map");
            else if (std::regex_match(b, std::regex("Level[0-9]+_Tower")))
                fault(Rule::Obstacles, where, "the ice row \"" + b + "\" is no map obstacle");
            else if (const auto w = worldOnly.find(b); w != worldOnly.end()) {
                if (row_ && mapId() != w->second)
                    fault(Rule::Obstacles, where, "\"" + b + "\" belongs to world " + w->second + ", the map is world " + mapId());
            } else if (std::regex_match(b, m, plain) && row_ && m[1].str() != mapId()) {
                // "Level3_1x1ob2" on a map whose MapID is "5" ends here.
                fault(Rule::Obstacles, where, "the plain obstacle \"" + b + "\" is of world " + m[1].str() +
                                                  ", the map is world " + mapId());
            }
        }
        // A tower that shares its cell with a buff cell is passed over, because buffCells()
        // reports that pair.
        for (const auto& [cell, id] : coveredBy_)
            if (at(cell).Tower && !at(cell).Grid)
                fault(Rule::Obstacles, cellName(cell), "\"" + id + "\" covers the tower standing there");
    }

    void fortressRoom()
    {
        if (!fortresses() || paths_.empty())
            return;
        const int start = paths_.begin()->second.front();
        const int c = column(start), r = row(start);
        // The room is the start, the cell to its left, the cell above and the one above left. For
        // a start on 34 these are 34, 33, 44 and 43. Column 1 has no left neighbour and the top
        // row none above, so the cells are not looked up there.
        if (c == 1 || r == kRows) {
            fault(Rule::FortressRoom, "PATH1",
                  "starts at " + cellName(start) + ", in column 1 or row 12: path 1's big fortress needs the cell to its left and the row above");
        } else {
            for (int cell : {start, start - 1, start + 10, start + 9}) {
                const auto& rec = at(cell);
                if (rec.Block || rec.Grid || rec.Tower || coveredBy_.count(cell))
                    fault(Rule::FortressRoom, cellName(cell), "holds something where path 1's fortress stands");
            }
        }
        // Other paths need just their own first cell. The record is tested besides coveredBy_
        // because coverage() leaves out cart marks and ids the obstacle table lacks.
        for (const auto& [n, ids] : paths_)
            if (n != 1 && (at(ids.front()).Block || coveredBy_.count(ids.front())))
                fault(Rule::FortressRoom, "PATH" + std::to_string(n),
                      "its first " + cellName(ids.front()) + " holds an obstacle where its fortress stands");
    }

    void towers()
    {
        for (int id = 11; id <= 128; ++id) {
            if (!onGrid(column(id), row(id)) || !at(id).Tower)
                continue;
            const auto& t = *at(id).Tower;
            const std::string where = cellName(id);
            // A track counts as road just like a path. The row test is an else, so a tower on a
            // path in row 1 is reported once.
            if (pathCells_.count(id) || trackCells_.count(id))
                fault(Rule::Towers, where, "the tower \"" + t.ID + "\" stands on road");
            else if (row(id) == 1 || row(id) == kRows)
                fault(Rule::Towers, where, "the tower \"" + t.ID + "\" stands in row " + std::to_string(row(id)));
            if (t.sealed && activity())
                fault(Rule::Towers, where, "an activity map has no sealed tower");
        }
    }

    void buffCells()
    {
        // Worked out once for the map, then reported for each buff cell found.
        const bool none = normal(1, 4) || endless_;
        for (int id = 11; id <= 128; ++id) {
            if (!onGrid(column(id), row(id)) || !at(id).Grid)
                continue;
            const auto& rec = at(id);
            const std::string where = cellName(id);
            if (none)
                fault(Rule::BuffCells, where, "tollgates 1 to 4 and endless maps have no buff cells");
            // The first and last rows count as road whether or not a path runs there. The three
            // tests are independent, so one cell can give three faults.
            if (pathCells_.count(id) || trackCells_.count(id) || row(id) == 1 || row(id) == kRows)
                fault(Rule::BuffCells, where, "the buff cell \"" + *rec.Grid + "\" lies on road");
            if (rec.Tower)
                fault(Rule::BuffCells, where, "holds a buff cell and a tower, and only the buff cell would be made");
        }
    }

    void rails()
    {
        // Tracks may end where they began, which is why the loop flag is true here and false for
        // paths.
        for (const auto& [n, ids] : tracks_)
            runShape("PATH_GU" + std::to_string(n), ids, true, Rule::Rails);
        if (map_.levers.size() > tracks_.size())
            fault(Rule::Rails, "TP", std::to_string(map_.levers.size()) + " levers for " + std::to_string(tracks_.size()) +
                                         " tracks");
        // A lever is tied to its track by position alone: the second TP point moves PATH_GU2.
        // Reordering the points therefore changes which track each one moves.
        for (size_t k = 0; k < map_.levers.size(); ++k) {
            const int track = static_cast<int>(k) + 1;
            const auto it = tracks_.find(track);
            if (it == tracks_.end()) {
                fault(Rule::Rails, "TP point " + std::to_string(k + 1), "moves track " + std::to_string(track) + ", which is missing");
                continue;
            }
            // The cart may stand on any cell of the track, not just its first.
            const bool cart = std::any_of(it->second.begin(), it->second.end(), [&](int id) { return at(id).isCartMark(); });
            if (!cart)
                fault(Rule::Rails, "PATH_GU" + std::to_string(track), "a lever moves it but no \"flag\" cart stands on it");
        }
    }

    void roadTiles()
    {
        // Taking both maps by address lets one loop serve them, and comparing that address picks
        // the name in the fault.
        for (const auto* lists : {&paths_, &tracks_})
            for (const auto& [n, ids] : *lists)
                for (int id : ids)
                    if (!at(id).Road) {
                        fault(Rule::RoadTiles, std::string(lists == &paths_ ? "PATH" : "PATH_GU") + std::to_string(n),
                              cellName(id) + " has no Road tile");
                        // Leaves the innermost loop only, so a path or track is reported once,
                        // with its first bare cell.
                        break;
                    }
    }

    // The distinct monster ids of all wave groups. Groups the table lacks are passed over, and
    // without waves the set is empty, which leaves bosses() nothing to do.
    std::set<std::string> monsters() const
    {
        std::set<std::string> out;
        if (!waves_)
            return out;
        for (const auto& entry : *waves_)
            if (const auto* g = Global::MonsterGroupCsv.find(entry.record->Name))
                for (const auto* m : {&g->MonsterID1, &g->MonsterID2, &g->MonsterID3})
                    if (!m->empty())
                        out.insert(*m);
        return out;
    }

    // A 2 x 2 obstacle at `id` with one side along two consecutive cells of a path.
    bool alongTwoPathCells(int id) const
    {
        // Cell pairs left, right, below and above the block. For an obstacle on 34, which covers
        // 34, 35, 44 and 45, they are 33 and 43, 36 and 46, 24 and 25, 54 and 55.
        const std::pair<int, int> sides[] = {
            {id - 1, id + 9}, {id + 2, id + 12}, {id - 10, id - 9}, {id + 20, id + 21}};
        for (const auto& [a, b] : sides)
            for (const auto& [n, ids] : paths_)
                for (size_t i = 0; i + 1 < ids.size(); ++i)
                    if ((ids[i] == a && ids[i + 1] == b) || (ids[i] == b && ids[i + 1] == a))
                        return true;
        return false;
    }

    bool nextToPath(int id) const
    {
        // Left, right, above and below, without diagonals. A neighbour off the grid needs no test,
        // since it is in no path.
        for (int d : {1, -1, 10, -10})
            if (pathCells_.count(id + d))
                return true;
        return false;
    }

    void bosses()
    {
        const auto m = monsters();
        // One of the two ids is enough, and b is null for a boss with a single id.
        auto has = [&](const char* a, const char* b) { return m.count(a) || (b && m.count(b)); };
        auto seek = [&](const char* boss, const std::string& block, bool along) {
            for (int id = 11; id <= 128; ++id)
                if (onGrid(column(id), row(id)) && at(id).Block == block) {
                    // With along set, the obstacle's own cell is the lower left corner of a 2 x 2
                    // block. Otherwise its real size matters, so the cells recorded for that
                    // obstacle id in coveredBy_ are tried. The first fit ends the search without a
                    // fault.
                    if (along ? alongTwoPathCells(id) : std::any_of(coveredBy_.begin(), coveredBy_.end(), [&](const auto& c) {
                            return c.second == block && nextToPath(c.first);
                        }))
                        return;
                }
            fault(Rule::Bosses, "GTable",
                  std::string("the waves hold ") + boss + ", which seeks \"" + block + "\"" +
                      (along ? " with a side along two straight path cells" : " next to a path cell") + "; the map has none");
        };
        if (has("M00113", "M00114"))
            seek("M00113 or M00114", "Level1_2x2ob5", true);
        if (has("M00216", "M00218"))
            seek("M00216 or M00218", "Level2_Sphinx01_4ob3", false);
        if (has("M00314", nullptr))
            seek("M00314", "Level3_Bog", true);
    }

    // Buildable at the start: off road, rows 2 to 11, under no obstacle, tower, cart or fortress.
    std::set<int> freeCells() const
    {
        std::set<int> fortress;
        // Reserves the same cells as fortressRoom(): four for path 1 and the first cell of the
        // others. A number off the grid does no harm here, since the set is just asked about real
        // cells.
        if (fortresses() && !paths_.empty()) {
            const int s = paths_.begin()->second.front();
            fortress = {s, s - 1, s + 10, s + 9};
            for (const auto& [n, ids] : paths_)
                fortress.insert(ids.front());
        }
        std::set<int> out;
        for (int r = 2; r < kRows; ++r)
            for (int c = 1; c <= kColumns; ++c) {
                const int id = r * 10 + c;
                const auto& rec = at(id);
                // A plain buff cell stays free. A tower does not block its cell when a buff cell
                // shares it, in line with the rule that only the buff cell would be made.
                if (pathCells_.count(id) || trackCells_.count(id) || coveredBy_.count(id) || fortress.count(id) ||
                    rec.Block || (rec.Tower && !rec.Grid))
                    continue;
                out.insert(id);
            }
        return out;
    }

    void playable()
    {
        const auto free = freeCells();
        if (free.size() < 12)
            fault(Rule::Playable, "GTable", std::to_string(free.size()) + " free buildable cells, fewer than 12");
        for (const auto& [n, ids] : paths_) {
            // Collects the free cells in the 3 x 3 block around each path cell, diagonals
            // included. Being a set, it counts a cell once even when it lies beside several path
            // cells.
            std::set<int> near;
            for (int id : ids)
                for (int dc = -1; dc <= 1; ++dc)
                    for (int dr = -1; dr <= 1; ++dr)
                        if (onGrid(column(id) + dc, row(id) + dr) && free.count(id + dc + dr * 10))
                            near.insert(id + dc + dr * 10);
            if (near.size() < 4)
                fault(Rule::Playable, "PATH" + std::to_string(n),
                      std::to_string(near.size()) + " free buildable cells beside it, fewer than 4");
        }
    }

    // --- lesson cells --------------------------------------------------------------------------

    void lessons()
    {
        // Tollgates above 90 and files without a tollgate number have no lesson to check.
        if (!tollgate_ || *tollgate_ < 1 || *tollgate_ > 90)
            return;
        const auto free = freeCells();
        const std::string world = mapId();
        // The helpers below report through this one. The cell is just the place named in the
        // fault, and ok is worked out by the caller.
        auto need = [&](bool ok, int cell, const std::string& what) {
            if (!ok)
                fault(Rule::Lessons, cellName(cell), "the lesson of tollgate " + std::to_string(*tollgate_) + " needs " + what);
        };
        // Stricter than freeCells(), which lets buff cells through: the lesson wants a cell
        // without one.
        auto freeBuild = [&](int cell) { need(free.count(cell) && !at(cell).Grid, cell, "a free build cell"); };
        // The tower is tested before its sealed flag is read, because the cell may hold none.
        auto sealed = [&](int cell) { need(at(cell).Tower && at(cell).Tower->sealed, cell, "a sealed hero"); };
        auto block = [&](int cell, const std::string& id, const std::string& what) {
            need(at(cell).Block == id, cell, what + " \"" + id + "\"");
        };
        // Gives -1 for a cell with no obstacle, with a cart mark or with an id the table lacks, so
        // comparisons with a real kind fail cleanly.
        auto kind = [&](int cell) -> int {
            const auto* b = at(cell).Block && !at(cell).isCartMark() ? Global::BlockCsv.find(*at(cell).Block) : nullptr;
            return b ? b->IsInteractionOrNot : -1;
        };
        auto roadCell = [&](int cell) { need(pathCells_.count(cell) > 0, cell, "a road cell of a path"); };
        // Any buff cell on the map will do, so the fault names the table and not a cell.
        auto buffKind = [&](int k) {
            bool found = false;
            for (const auto& rec : map_.records)
                if (rec.Grid) {
                    const auto* g = Global::RoadGridConfig.find(*rec.Grid);
                    found = found || (g && g->Type == k);
                }
            if (!found)
                fault(Rule::Lessons, "GTable", "the lesson of tollgate " + std::to_string(*tollgate_) +
                                                   " needs a buff cell of kind " + std::to_string(k));
        };
        switch (*tollgate_) {
        case 1:
            for (int c : {94, 75, 54})
                freeBuild(c);
            for (int c : {95, 76, 53})
                sealed(c);
            // The count test must stay in front: paths_[3] on a map without a third path would
            // insert an empty one.
            need(paths_.count(3) && std::count(paths_[3].begin(), paths_[3].end(), 62), 62, "path 3 through it");
            break;
        case 2:
            freeBuild(92);
            sealed(93);
            break;
        case 3:
            freeBuild(64);
            sealed(65);
            break;
        case 4: {
            freeBuild(75);
            static const std::regex plain("Level[0-9]+_[0-9]+x[0-9]+ob[0-9]+");
            // The cell must hold an obstacle before its id is matched against the pattern. Both
            // the kind and the form of the id have to fit.
            need(at(76).Block && kind(76) == 0 && std::regex_match(*at(76).Block, plain), 76, "a plain obstacle");
            break;
        }
        case 5:
            // Written out instead of calling freeBuild, which would refuse the buff cell this
            // lesson needs.
            need(free.count(66) && at(66).Grid, 66, "a free build cell with a buff cell");
            buffKind(1);
            break;
        case 9:
            // The id depends on the world: on a map with MapID "3" it is "Level3_Spring_1ob".
            block(94, "Level" + world + "_Spring_1ob", "the world's spring trap");
            need(pathCells_.count(104) > 0, 104, "a road cell of a path off rows 1 and 12");
            break;
        case 12:
            freeBuild(53);
            need(kind(64) == 1, 64, "an interactive obstacle");
            break;
        case 19:
            need(kind(103) == 7, 103, "a rock trap");
            roadCell(113);
            break;
        case 22:
            need(kind(74) == 5, 74, "a bomb trap");
            freeBuild(75);
            roadCell(85);
            break;
        case 38:
            freeBuild(56);
            break;
        case 39: {
            const auto lever = std::find(map_.levers.begin(), map_.levers.end(), 36);
            // The lever's place in the list gives the track number. 0 stands for no lever on 36,
            // and as tracks count from 1 the lookup then finds nothing.
            const int track = lever == map_.levers.end() ? 0 : static_cast<int>(lever - map_.levers.begin()) + 1;
            const auto it = tracks_.find(track);
            need(it != tracks_.end(), 36, "the lever of a rail track");
            // The further needs read the track, so they are asked only when it exists.
            if (it != tracks_.end()) {
                need(std::count(it->second.begin(), it->second.end(), 54), 54, "the lever's track through it");
                need(std::any_of(it->second.begin(), it->second.end(), [&](int id) { return at(id).isCartMark(); }), 36,
                     "a cart on the lever's track");
            }
            break;
        }
        case 26: buffKind(2); break;
        case 42: buffKind(6); break;
        case 56: buffKind(4); break;
        case 72: buffKind(8); break;
        case 86: buffKind(5); break;
        default: break;
        }
    }
};

}  // namespace

std::vector<std::string> checkText(std::string_view text, const std::string& file)
{
    const auto result = TollgateMapFile::parse(text, file);
    if (!result.ok()) {
        std::vector<std::string> faults;
        const std::string prefix = file + ": ";
        for (const auto& line : result.faults) {
            // Reader faults begin with the file name. With it cut off, "PATH2: some problem"
            // splits at the first colon and space into place and problem. A line without one is
            // all place, and the whole line is kept in the result.
            const std::string rest = line.substr(prefix.size());
            const auto colon = rest.find(": ");
            const std::string where = rest.substr(0, colon);
            const std::string problem = colon == std::string::npos ? std::string() : rest.substr(colon + 2);
            faults.push_back(line + " (" + ruleName(ruleOfReaderFault(where, problem)) + ")");
        }
        return faults;
    }
    // Parsed a second time because MapData does not keep group names the reader passed over, and
    // paths() needs those.
    const auto doc = engine::parseJson(text);
    return Checker(*result.map, *doc, file).run();
}

std::vector<std::string> checkFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {path + ": the file: is missing or unreadable (" + ruleName(Rule::Form) + ")"};
    // Read no more than the reader takes, so a huge file cannot exhaust memory.
    std::string text(TollgateMapFile::kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Trims the buffer to the bytes really read. A file over the limit still arrives one byte too
    // long, so the reader can tell it from one that just fits.
    text.resize(static_cast<size_t>(in.gcount()));
    return checkText(text, path);
}

// --- the picture -------------------------------------------------------------------------------

namespace {

void quad(engine::Renderer& r, float x, float y, float w, float h, engine::Color4B colour)
{
    const engine::Vertex v[] = {{{x, y}, colour, {0, 0}},
                                {{x + w, y}, colour, {1, 0}},
                                {{x + w, y + h}, colour, {1, 1}},
                                {{x, y + h}, colour, {0, 1}}};
    // Two triangles share the diagonal from corner 0 to corner 2.
    const int idx[] = {0, 1, 2, 0, 2, 3};
    r.drawTriangles(nullptr, v, idx, engine::BlendMode::Alpha);
}

}  // namespace

// Draws any map the reader accepts, even one that breaks the map rules. Later shapes cover earlier
// ones, so the order is ground, paths, tracks, levers, then the contents of the cells. On failure
// it returns false with error set.
bool drawPng(const std::string& mapPath, const std::string& pngPath, std::string& error)
{
    std::ifstream in(mapPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const auto result = TollgateMapFile::parse(s.str(), mapPath);
    if (!result.ok()) {
        error = result.message;
        return false;
    }
    const auto& map = *result.map;
    auto backend = engine::createSdlOffscreenBackend(engine::BackendOptions{}, error);
    if (!backend)
        return false;
    auto& r = backend->renderer();
    constexpr float cell = 80.f;
    r.beginFrame({34, 52, 30, 255});
    for (int row = 1; row <= kRows; ++row)
        for (int col = 1; col <= kColumns; ++col) {
            const bool edge = row == 1 || row == kRows;
            // Squares of 78 pixels in cells of 80 leave a dark line between neighbours. The first
            // and last rows get their own colour.
            quad(r, (col - 1) * cell + 1, (row - 1) * cell + 1, cell - 2, cell - 2,
                 edge ? engine::Color4B{90, 84, 70, 255} : engine::Color4B{70, 110, 60, 255});
        }
    // A colour per path, drawn narrower each time so shared cells show every path over them.
    const engine::Color4B pathColours[] = {
        {230, 190, 90, 255}, {90, 170, 230, 255}, {230, 100, 90, 255}, {180, 110, 220, 255}, {240, 240, 240, 255}};
    int k = 0;
    for (const auto& [n, points] : map.pathPoints) {
        const auto colour = pathColours[std::min(k, 4)];
        // The inset grows by 6 a path: 8, 14 and 20 pixels give squares 64, 52 and 40 wide. The
        // colour is picked before k steps on, and from the fifth path on they share the last one.
        const float inset = 8.f + 6.f * static_cast<float>(k++);
        const auto ids = TollgateMapFile::expandRun(points);
        for (size_t i = 0; i < ids.size(); ++i) {
            const int c = ids[i] % 10, rw = ids[i] / 10;
            quad(r, (c - 1) * cell + inset, (rw - 1) * cell + inset, cell - 2 * inset, cell - 2 * inset, colour);
            if (i == 0)   // the spawn cell: a dark dot
                quad(r, (c - 1) * cell + 34, (rw - 1) * cell + 34, 12, 12, {20, 20, 20, 255});
        }
    }
    for (const auto& [n, points] : map.trackPoints)
        for (int id : TollgateMapFile::expandRun(points))
            quad(r, (id % 10 - 1) * cell + 30, (id / 10 - 1) * cell + 4, 20, cell - 8, {120, 120, 130, 255});
    for (int lever : map.levers)
        quad(r, (lever % 10 - 1) * cell + 24, (lever / 10 - 1) * cell + 24, 32, 32, {250, 140, 30, 255});
    for (int row = 1; row <= kRows; ++row)
        for (int col = 1; col <= kColumns; ++col) {
            const auto& rec = map.record(col, row);
            const float x = (col - 1) * cell, y = (row - 1) * cell;
            if (rec.Grid)
                quad(r, x + 4, y + 4, cell - 8, 10, {120, 230, 240, 255});
            // A buff cell hides a tower in the picture too.
            if (rec.Tower && !rec.Grid)
                quad(r, x + 20, y + 20, 40, 40, rec.Tower->sealed ? engine::Color4B{150, 200, 250, 255}
                                                                   : engine::Color4B{40, 80, 200, 255});
            if (rec.isCartMark())
                quad(r, x + 22, y + 22, 36, 36, {200, 60, 60, 255});
            else if (rec.Block) {
                const auto* b = Global::BlockCsv.find(*rec.Block);
                // Sizes come from the obstacle table in pixels, at least one cell. A 160 x 80
                // obstacle is drawn 140 x 60 after the margin of 10 on each side; an id the table
                // lacks gets one cell.
                const float w = b ? std::max(80.f, static_cast<float>(b->Width)) : 80.f;
                const float h = b ? std::max(80.f, static_cast<float>(b->Height)) : 80.f;
                const bool interactive = b && b->IsInteractionOrNot != 0;
                quad(r, x + 10, y + 10, w - 20, h - 20,
                     interactive ? engine::Color4B{200, 80, 160, 255} : engine::Color4B{110, 70, 40, 255});
            }
        }
    r.endFrame();
    if (!backend->saveScreenshot(pngPath)) {
        error = "cannot write " + pngPath;
        return false;
    }
    return true;
}

// Returns 0 when all files pass, 1 when at least one has faults, and 2 for bad arguments, tables
// that do not load or a picture that fails. Faults go to out and the tool's own messages to err.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::vector<std::filesystem::path> tableDirs;
    std::vector<std::string> files;
    std::string png;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--tables" || args[i] == "--png") {
            // Both options take the next argument, which is consumed by the ++i below. A repeated
            // "--tables" adds a folder, while a repeated "--png" replaces the name.
            if (i + 1 >= args.size()) {
                err << "map_check: " << args[i] << " needs a " << (args[i] == "--png" ? "file" : "folder") << "\n";
                return 2;
            }
            if (args[i] == "--png")
                png = args[++i];
            else
                tableDirs.emplace_back(args[++i]);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty()) {
        err << "usage: map_check [--tables DIR]... [--png OUT.png] FILE...\n";
        return 2;
    }
    const auto installed = Data::defaultSource();
    // Folders are tried in the order given and the first that has the table wins. The installed
    // source fills in the rest, so a folder may hold just the changed tables.
    auto source = [&](std::string_view name) -> std::optional<std::string> {
        for (const auto& dir : tableDirs)
            if (auto text = Data::directorySource(dir)(name))
                return text;
        return installed(name);
    };
    // Must succeed before the first file is checked, as the rules look up tollgates, waves and
    // obstacles in these tables.
    const auto status = Global::load(1.f, source);
    if (!status.ok()) {
        err << "map_check: the data tables do not load: " << status.message << "\n";
        return 2;
    }
    int failed = 0;
    for (const auto& file : files) {
        const auto faults = checkFile(file);
        for (const auto& f : faults)
            out << f << "\n";
        // Counts files and not faults, for the summary at the end.
        if (!faults.empty())
            ++failed;
    }
    if (!png.empty()) {
        std::string why;
        // Only the first file is drawn, after all have been checked. A failure here returns 2 even
        // when some files had faults.
        if (!drawPng(files.front(), png, why)) {
            err << "map_check: no picture of " << files.front() << ": " << why << "\n";
            return 2;
        }
    }
    if (failed)
        err << "map_check: " << failed << " of " << files.size() << " files failed\n";
    return failed ? 1 : 0;
}

}  // namespace MapCheck
