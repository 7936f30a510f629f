// The wave lists against their recipes: shape, levels, rates, roads, groups and bosses of every list,
// the kinds each campaign tollgate meets first, the monsters of a pass, the clocks of the timed lists
// and the rising weight of the authored normal lists; and the report of each list's pass.
#include "tools/content/ContentCheck.hpp"

#include "Monster/SpawnList.hpp"
#include "account/Formula.hpp"
#include "data/Tables.hpp"
#include "tools/WaveLists.hpp"

#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <string>

namespace {

using ContentCheck::Checker;
using WaveContent::Recipe;
constexpr const char* kTable = "WaveCsv";

using List = Data::NestedTable<Global::WaveCsvRecord>::Inner;

// Builds the key that reports name an entry by: at(12, 3) gives "12 n 3".
std::string at(long long id, long long n) { return std::to_string(id) + " n " + std::to_string(n); }

// The name has to parse before w is read, so the order of the tests matters. A group of set 99
// does not count as a pair, even with variant 6 or 7.
bool isPair(const std::string& name) {
    WaveContent::WorldId w;
    return WaveContent::worldId(name, w) && w.set != 99 && (w.variant == 6 || w.variant == 7);
}

// One boss among the three members is enough. A missing group gives false, and so does a group
// whose members have no monster row, so callers that care about missing rows must test for them
// separately, as shape does.
bool holdsBoss(const std::string& name) {
    const auto* g = Global::MonsterGroupCsv.find(name);
    if (!g) return false;
    for (const auto* id : {&g->MonsterID1, &g->MonsterID2, &g->MonsterID3}) {
        const auto* m = Global::MonsterCsv.find(*id);
        if (m && SpawnList::isBossType(m->Type)) return true;
    }
    return false;
}

}  // namespace

namespace ContentCheck {

// Monsters, hit points and spawn span of one pass of a tollgate's list, as the schedulers play it.
struct Pass {
    long long monsters = 0;
    double hitPoints = 0;
    double span = 0;  // seconds from the first spawn to the last, the timed lists' boss warning included
};

// Walks the list in order and keeps one running clock across entries, kinds and waves. A missing
// list gives an all-zero Pass. Entries without a group row and kinds without a monster row add
// neither monsters nor time, so the gap left by the last counted monster carries over to the next
// one.
Pass passOf(long long id) {
    Pass p;
    const auto* list = Global::WaveCsv.find(id);
    if (!list) return p;
    double clock = 0, gap = 0;
    bool first = true, boss = false;
    for (const auto& e : *list) {
        const auto& entry = *e.record;
        const auto* g = Global::MonsterGroupCsv.find(entry.Name);
        if (!g) continue;
        for (const auto& kind : SpawnList::kindsOf(*g)) {
            const auto* m = kind.id->empty() ? nullptr : Global::MonsterCsv.find(*kind.id);
            if (!m) continue;
            for (long long k = 0; k < kind.count; ++k) {
                // The gap is added only when another monster follows, so the wait after the last
                // monster never enters the span. The first monster stands at time 0.
                if (!first) clock += gap;
                first = false;
                ++p.monsters;
                // Hit points are summed per monster, from the entry's level and its own rate, so a
                // kind of count 3 adds the same amount three times.
                p.hitPoints += static_cast<double>(Formula::MonsterHp(m->HP, m->HPperLevel, entry.Level)) * entry.HPRate;
                boss = boss || SpawnList::isBossType(m->Type);
                // The gap belongs to the monster just spawned: its kind's inner spacing while more
                // of that kind follow, its following distance after the last, divided by that
                // monster's speed. With count 2, space 60, following 120 and speed 30, then one
                // more monster, the spawns fall at 0, 2 and 6 seconds.
                gap = static_cast<double>(k + 1 < kind.count ? kind.space : kind.following) / SpawnList::spacingSpeed(*m);
            }
        }
    }
    // The 3 seconds are added once, however many bosses the list holds. The 6-second example above
    // becomes 9 with a boss.
    p.span = clock + (boss ? 3 : 0);
    return p;
}

void waveReport(std::ostream& out) {
    out << "tollgate\tclass\tentries\tmonsters\tpass hit points\tspawn span (s)\n";
    // Rows follow the recipes, so a recipe without a list still gets a row, with zero entries,
    // monsters, hit points and span, while a list without a recipe gets none.
    for (const auto& r : WaveContent::recipes()) {
        const auto p = passOf(r.id);
        const auto* list = Global::WaveCsv.find(r.id);
        char line[160];
        std::snprintf(line, sizeof line, "%d\t%d\t%zu\t%lld\t%.2f\t%.2f\n", r.id, r.classification, list ? list->size() : 0, p.monsters,
                      p.hitPoints, p.span);
        out << line;
    }
}

}  // namespace ContentCheck

namespace {

// The shape, values, roads, groups and boss of one list against its recipe.
void shape(Checker& c, const Recipe& r, const List& list) {
    // A wrong length is reported but does not stop the walk, since the entries that do exist can
    // still be compared one by one.
    if (static_cast<int>(list.size()) != r.total())
        c.fail(kTable, r.id, "", std::to_string(list.size()) + " entries, the recipe " + std::to_string(r.total()));
    long long place = 0;
    int lastWave = 0, lastPath = 0;
    for (const auto& e : list) {
        ++place;
        const auto& x = *e.record;
        const std::string key = at(r.id, e.key);
        // Entries must be numbered 1, 2, 3 without holes. With keys 1, 2, 4 the third place meets
        // key 4 and fails, and so does each later entry, because place keeps counting by one.
        if (e.key != place) c.fail(kTable, key, "n", "a gap in n");
        // lastWave starts at 0 so that the first entry may open wave 1. After wave 2 only 2 or 3
        // may follow; 1 falls back and 4 skips.
        if (x.Wave != lastWave && x.Wave != lastWave + 1) c.fail(kTable, key, "Wave", "skips or falls back");
        if (x.Wave == lastWave && x.Path < lastPath) c.fail(kTable, key, "Path", "falls inside the wave");
        // Keeps the highest road seen in the wave, not the latest. Roads 1, 3, 2, 2 therefore give
        // two failures, as both 2s are measured against 3. A new wave starts again from its own
        // first road.
        lastPath = x.Wave == lastWave ? std::max(lastPath, x.Path) : x.Path;
        lastWave = x.Wave;
        const int n = static_cast<int>(e.key);
        // Past the recipe's length there is no wave, level or rate to compare with. The numbering
        // and order checks above have already run for such an entry.
        if (n > r.total()) continue;
        if (x.Wave != r.waveOf(n)) c.fail(kTable, key, "Wave", "not the wave its recipe puts it in");
        // Waves count from 1 and roads from 0, hence the shift. The range test comes first because
        // a wrong wave number would otherwise index outside the vector.
        if (x.Wave >= 1 && x.Wave <= static_cast<int>(r.roads.size()) && !r.roads[x.Wave - 1].count(x.Path))
            c.fail(kTable, key, "Path", "road " + std::to_string(x.Path) + " is not one of its wave's roads");
        if (x.Level != r.level(n, x.Path)) c.fail(kTable, key, "Level", std::to_string(x.Level) + " against " + std::to_string(r.level(n, x.Path)));
        // Rates are floating-point, so a difference up to 1e-9 counts as equal.
        if (std::abs(x.HPRate - r.rate(n, x.Path)) > 1e-9) c.fail(kTable, key, "HPRate", "against its recipe");
        const auto* g = Global::MonsterGroupCsv.find(x.Name);
        if (!g) {
            c.fail(kTable, key, "Name", "group \"" + x.Name + "\" has no row");
            // The checks below read the group's members, so an entry without a group row ends
            // here.
            continue;
        }
        // An empty member slot is allowed; only a name that is filled in must have a monster row.
        for (const auto* id : {&g->MonsterID1, &g->MonsterID2, &g->MonsterID3})
            if (!id->empty() && !Global::MonsterCsv.find(*id)) c.fail(kTable, key, "Name", "member \"" + *id + "\" has no monster row");
        // The boss rule works both ways: the boss entry must name exactly the recipe's group, and
        // an entry elsewhere must not hold a boss.
        const bool bossHere = n == r.bossEntry();
        if (bossHere && x.Name != r.boss) c.fail(kTable, key, "Name", "the boss entry names " + x.Name + ", not " + r.boss);
        if (!bossHere && holdsBoss(x.Name)) c.fail(kTable, key, "Name", "a boss where its recipe has none");
        WaveContent::WorldId w;
        // World 0 marks the activity lists, whose group names must begin with GA01. For the
        // others, worldId fills w in the second test and the third one relies on it, so the order
        // of the branches has to stay. G30102 is let through in lists 60 and 2060 though its world
        // differs, and set 99 is accepted whatever sets the recipe names.
        if (r.world() == 0) {
            if (x.Name.rfind("GA01", 0) != 0) c.fail(kTable, key, "Name", "an activity list names only activity groups");
        } else if (!WaveContent::worldId(x.Name, w) || (w.world != r.world() && !((r.id == 60 || r.id == 2060) && x.Name == "G30102"))) {
            c.fail(kTable, key, "Name", x.Name + " is no group of its world");
        } else if (!r.sets.empty() && w.set != 99 && !r.sets.count(w.set)) {
            c.fail(kTable, key, "Name", x.Name + " is of a set its recipe does not name");
        }
    }
    // The opposite direction of the set check above: each set the recipe names must be used by at
    // least one entry. An empty set list means no demand either way.
    if (!r.sets.empty()) {
        std::set<int> used;
        for (const auto& e : list) {
            WaveContent::WorldId w;
            if (WaveContent::worldId(e.record->Name, w)) used.insert(w.set);
        }
        for (const int s : r.sets)
            if (!used.count(s)) c.fail(kTable, r.id, "Name", "names no group of set " + std::to_string(s));
    }
    // A pass of 0 in the recipe means no monster count is required.
    if (r.pass) {
        const auto p = ContentCheck::passOf(r.id);
        if (p.monsters != r.pass) c.fail(kTable, r.id, "", std::to_string(p.monsters) + " monsters a pass, not " + std::to_string(r.pass));
    }
}

// Where the authored lists put their pairs and four-of-a-kind groups.
void placement(Checker& c, const Recipe& r, const List& list) {
    std::map<int, int> pairs, entries;
    std::map<int, int> runs;
    std::map<int, std::pair<std::string, int>> lastRun;
    for (const auto& e : list) {
        const auto& x = *e.record;
        ++entries[x.Wave];
        if (isPair(x.Name)) ++pairs[x.Wave];
        // Boss entries do not take part in runs and do not break them either: the same group on
        // the same road before and after a boss stays one run.
        if (holdsBoss(x.Name)) continue;
        auto& last = lastRun[x.Wave];
        // A run is a stretch of neighbouring entries with the same group and road. A, A, B, A on
        // one road makes three runs, because the second A stretch starts anew.
        if (last.first != x.Name || last.second != x.Path) ++runs[x.Wave];
        last = {x.Name, x.Path};
    }
    const int waves = static_cast<int>(r.entries.size());
    const std::string id = std::to_string(r.id);
    // Reports each wave of the inclusive range that holds a pair. A wave without pairs reads as 0
    // from the map.
    auto none = [&](int from, int to) {
        for (int w = from; w <= to; ++w)
            if (pairs[w]) c.fail(kTable, id, "Name", "elite pairs in wave " + std::to_string(w));
    };
    if (r.id <= 80 && r.classification == 0) {
        if (r.id == 2 || r.id == 4 || r.id == 12) none(1, waves);
        // These lists keep pairs out of every wave but the last, and the last must hold G11206.
        if (r.id == 3 || (r.id >= 5 && r.id <= 8)) {
            none(1, waves - 1);
            bool found = false;
            for (const auto& e : list) found = found || (e.record->Wave == waves && e.record->Name == "G11206");
            if (!found) c.fail(kTable, id, "Name", "no G11206 in the last wave");
        }
        if (r.id == 13 || r.id == 14) none(1, 3);
        // In lists of eight waves, waves 1 to 4 must have no pair and waves 6, 7 and 8 must each
        // have one. Wave 5 is free to go either way.
        if (waves == 8) {
            none(1, 4);
            for (int w = 6; w <= 8; ++w)
                if (!pairs[w]) c.fail(kTable, id, "Name", "no elite pair in wave " + std::to_string(w));
        }
    }
    // Lists 81 to 90 may show pairs from wave 5 on and must have shown one by wave 7.
    if (r.id > 80 && r.id <= 90 && r.classification == 0) {
        none(1, 4);
        if (!pairs[5] && !pairs[6] && !pairs[7]) c.fail(kTable, id, "Name", "its first elite pairs come after wave 7");
        for (const auto& e : list)
            if (e.record->Wave == 1 && e.record->Path != 1) c.fail(kTable, at(r.id, e.key), "Path", "wave 1 stands on road 1");
    }
    // A wave made only of boss entries has no runs and fails as well, since the lower bound is
    // one.
    if (r.id > 2000 && r.id <= 2030 && r.classification == 0)
        for (int w = 1; w <= waves; ++w)
            if (runs[w] < 1 || runs[w] > 4) c.fail(kTable, id, "Name", "wave " + std::to_string(w) + " is not one to four runs");
}

// The kinds each campaign list shows first are the recipe's, and no list shows a kind before its time.
void firstMet(Checker& c) {
    // Holds the kinds met in all lists with a lower id, so the loop must go upwards by id.
    std::set<std::string> met;
    for (int id = 1; id <= 90; ++id) {
        const auto* list = Global::WaveCsv.find(id);
        if (!list) continue;
        std::set<std::string> fresh;
        for (const auto& e : *list)
            if (const auto* g = Global::MonsterGroupCsv.find(e.record->Name))
                for (const auto* k : {&g->MonsterID1, &g->MonsterID2, &g->MonsterID3})
                    if (!k->empty() && !met.count(*k)) fresh.insert(*k);
        const auto it = WaveContent::firstMet().find(id);
        const std::set<std::string> want = it == WaveContent::firstMet().end() ? std::set<std::string>{} : it->second;
        for (const auto& k : fresh)
            if (!want.count(k)) c.fail(kTable, id, "Name", "shows " + k + " before its time");
        for (const auto& k : want)
            if (!fresh.count(k)) c.fail(kTable, id, "Name", "does not show " + k + ", which it meets first");
        // Unexpected kinds are merged too, so each is reported as early only once. If a kind
        // expected in list 12 already appears in 9, list 9 fails for showing it early and list 12
        // for not showing it first.
        met.insert(fresh.begin(), fresh.end());
    }
}

// An authored normal list is no lighter than the normal list before it in its chain when its levels
// and rates are, wave by wave, no lower.
void rising(Checker& c) {
    // The last recipe seen in each chain, 0 for normal and 1 for elite. The comparison depends on
    // the order in which the recipes are given.
    std::map<int, const Recipe*> previous;
    for (const auto& r : WaveContent::recipes()) {
        if (r.classification != 0 || r.world() == 0) continue;
        const int chain = r.elite() ? 1 : 0;
        const Recipe* before = previous[chain];
        // Updated before the early exit, so a list that is not authored is not judged itself but
        // still serves as the predecessor of the next one.
        previous[chain] = &r;
        if (!before || r.list != "authored") continue;
        bool noLower = true;
        int n = 1, m = 1;
        // n and m are the numbers of each list's first entry in wave w, so levels and rates are
        // compared there only. With entries 3 and 4, n is 1 for the first wave and 4 for the
        // second. Waves that only one of the lists has are left out.
        for (std::size_t w = 0; w < std::min(r.entries.size(), before->entries.size()); ++w) {
            noLower = noLower && r.levels[n - 1] >= before->levels[m - 1] && r.rates[n - 1] >= before->rates[m - 1];
            n += r.entries[w];
            m += before->entries[w];
        }
        const double mine = ContentCheck::passOf(r.id).hitPoints, theirs = ContentCheck::passOf(before->id).hitPoints;
        if (noLower && mine < theirs)
            c.fail(kTable, r.id, "", "lighter (" + std::to_string(static_cast<long long>(mine)) + " hit points) than " +
                                         std::to_string(before->id) + " (" + std::to_string(static_cast<long long>(theirs)) + ")");
    }
}

void totals(Checker& c) {
    // Both bounds are inclusive, so list 81 counts in the 61-81 total and again in the 81-90
    // total.
    auto entries = [](int from, int to) {
        long long n = 0;
        for (const auto& [id, list] : Global::WaveCsv)
            if (id >= from && id <= to) n += static_cast<long long>(list.size());
        return n;
    };
    c.count(kTable, "tollgates with lists", static_cast<long long>(Global::WaveCsv.size()), 186);
    c.count(kTable, "entries", static_cast<long long>(Global::WaveCsv.entryCount()), 6561);
    c.count(kTable, "entries of 1-30", entries(1, 30), 966);
    c.count(kTable, "entries of 31-60", entries(31, 60), 1074);
    c.count(kTable, "entries of 61-81", entries(61, 81), 866);
    c.count(kTable, "entries of 81-90", entries(81, 90), 546);
    c.count(kTable, "entries of 2001-2030", entries(2001, 2030), 833);
    c.count(kTable, "entries of 2031-2060", entries(2031, 2060), 1124);
    c.count(kTable, "entries of 2061-2090", entries(2061, 2090), 1167);
    c.count(kTable, "activity entries", entries(20001, 29999), 120);
    long long bosses = 0;
    // Counts entries whose group holds a boss, not boss monsters.
    for (int id = 1; id <= 81; ++id)
        if (const auto* list = Global::WaveCsv.find(id))
            for (const auto& e : *list) bosses += holdsBoss(e.record->Name) ? 1 : 0;
    c.count(kTable, "boss entries of 1-81", bosses, 23);
    // The elite ranges name fixed sets of groups.
    for (const auto& [first, want] : {std::pair{2001, 67}, std::pair{2031, 66}, std::pair{2061, 101}}) {
        std::set<std::string> named;
        for (const auto& [id, list] : Global::WaveCsv)
            if (id >= first && id < first + 30)
                for (const auto& e : list) named.insert(e.record->Name);
        c.count(kTable, "groups of " + std::to_string(first) + "-" + std::to_string(first + 29), static_cast<long long>(named.size()), want);
        for (const auto& name : named)
            if (!WaveContent::eliteGroups(first).count(name))
                c.fail(kTable, name, "Name", "not a group of the range from " + std::to_string(first));
    }
    // Pairs of the first and last waves of the normals of 2061 to 2090.
    long long firstPairs = 0, firstAll = 0, lastPairs = 0, lastAll = 0;
    for (const auto& r : WaveContent::recipes()) {
        if (r.id <= 2060 || r.id > 2090 || r.classification != 0) continue;
        if (const auto* list = Global::WaveCsv.find(r.id))
            for (const auto& e : *list) {
                const bool pair = isPair(e.record->Name);
                // A pair adds 1 and any other entry 0. First and last wave are tested
                // independently, so a list of one wave would count in both.
                if (e.record->Wave == 1) ++firstAll, firstPairs += pair;
                if (e.record->Wave == static_cast<int>(r.entries.size())) ++lastAll, lastPairs += pair;
            }
    }
    c.count(kTable, "first-wave entries of the normals 2061-2090", firstAll, 105);
    c.count(kTable, "first-wave pairs of the normals 2061-2090", firstPairs, 19);
    c.count(kTable, "last-wave entries of the normals 2061-2090", lastAll, 126);
    c.count(kTable, "last-wave pairs of the normals 2061-2090", lastPairs, 67);
}

// Goes over the recipes first, checking each list on its own, then looks for lists without a
// recipe, and last runs the checks that span several lists. If the tables are not ready nothing is
// checked.
void run(Checker& c) {
    if (!c.ready("wave lists against their recipes", {kTable, "MonsterGroupCsv", "MonsterCsv"})) return;
    std::set<long long> known;
    for (const auto& r : WaveContent::recipes()) {
        known.insert(r.id);
        const auto* list = Global::WaveCsv.find(r.id);
        if (!list || list->empty()) {
            c.fail(kTable, r.id, "", "has no list");
            continue;
        }
        shape(c, r, *list);
        // Only authored lists are held to the placement rules; the shape rules hold for all.
        if (r.list == "authored") placement(c, r, *list);
        // A timed battle's last monster comes at least 60 s before its 300 s clock ends.
        if (r.classification == 4 && ContentCheck::passOf(r.id).span > 240)
            c.fail(kTable, r.id, "", "its last monster comes less than 60 s before the clock ends");
    }
    for (const auto& [id, list] : Global::WaveCsv)
        if (!known.count(id)) c.fail(kTable, id, "", "a list no recipe row asks for");
    firstMet(c);
    rising(c);
    totals(c);
}

// No code here calls run directly; its address is handed over when this object is constructed
// during static initialisation.
const ContentCheck::Registered suite{"waves", &run};

}  // namespace
