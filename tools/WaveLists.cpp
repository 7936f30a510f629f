// Every tollgate's wave list: the recipe rows of tools/sheets/wave_recipes.md give each list's shape,
// levels, rates, roads, boss and sets; the lists written out in tools/sheets/wave_lists.txt and
// wave_castles.md stand as they are, the lists made from them follow, and the rest are authored here
// with fixed seeds inside the recipe's rules.
#include "tools/WaveLists.hpp"

#include "tools/Sheets.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>
#include <random>
#include <regex>
#include <stdexcept>

namespace WaveContent {

namespace {

// Throws std::runtime_error with the tollgate named. Inside the seed loop of waveLists() that only
// rejects the seed being tried; anywhere else in the making of the lists it ends the whole run.
[[noreturn]] void fail(int id, const std::string& why) { throw std::runtime_error("tollgate " + std::to_string(id) + ": " + why); }

// "1.2,1.3,1.4x4", "12..19", "65x4,66x4": whole steps and repeats.
std::vector<double> numbers(const std::string& cell) {
    std::vector<double> out;
    for (const auto& item : Sheets::split(cell, ',')) {
        const auto dots = item.find("..");
        const auto times = item.find('x');
        // The range is tested before the repeat, so one item cannot be both. Both ends count:
        // "12..19" gives eight values. A range whose end lies below its start gives none.
        if (dots != std::string::npos) {
            const int from = std::stoi(item.substr(0, dots)), to = std::stoi(item.substr(dots + 2));
            for (int v = from; v <= to; ++v) out.push_back(v);
        } else if (times != std::string::npos) {
            const double v = Sheets::number(item.substr(0, times));
            // The number after the x is how often the value stands, so "65x4" gives 65 four times.
            for (int k = std::stoi(item.substr(times + 1)); k > 0; --k) out.push_back(v);
        } else {
            out.push_back(Sheets::number(item));
        }
    }
    return out;
}

// Reads single numbers and closed ranges: "3-5,9" gives 3, 4, 5 and 9. An empty cell gives an
// empty set, which candidates() takes as no limit on the sets.
std::set<int> setList(const std::string& cell) {
    std::set<int> out;
    if (Sheets::text(cell).empty()) return out;
    for (const auto& item : Sheets::split(cell, ',')) {
        const auto dash = item.find('-');
        const int from = std::stoi(item.substr(0, dash));
        // Without a dash, the substr above took the whole item, and the range is that one number.
        const int to = dash == std::string::npos ? from : std::stoi(item.substr(dash + 1));
        for (int v = from; v <= to; ++v) out.insert(v);
    }
    return out;
}

struct Fix {
    int from, to;  // entries; 0, 0 for the boss entry
    bool level;
    double value;
};

// What the recipe sheet says, read once: the rows sorted by id, the kinds each tollgate shows for
// the first time, and the groups open to elite tollgates, keyed by the first id of their block.
struct Parsed {
    std::vector<Recipe> rows;
    std::map<int, std::set<std::string>> met;
    std::map<int, std::set<std::string>> elite;
};

// Goes over the sheet twice, first for the table's rows and then for the prose lines under it.
// Within a row the order matters: entries come before levels and rates, and those and the boss
// before the fixes that change them.
Parsed parse() {
    Parsed p;
    for (const auto& c : Sheets::table("wave_recipes.md")) {
        if (c.size() != 11) throw std::runtime_error("wave_recipes.md: a row without its 11 cells");
        Recipe r;
        r.id = std::stoi(c[0]);
        try {
            r.classification = std::stoi(c[1]);
            for (const double v : numbers(c[2])) r.entries.push_back(static_cast<int>(v));
            const int waves = static_cast<int>(r.entries.size());
            const int total = r.total();
            // Spreads one value per wave over that wave's entries: waves of 3 and 4 entries with
            // levels 10,12 become 10 three times and 12 four times. Values given per entry are
            // taken as they stand only when there is one wave, or when the entries are as many as
            // the waves.
            auto perEntry = [&](const std::vector<double>& values, const char* what) {
                std::vector<double> out;
                if (static_cast<int>(values.size()) == total && (waves == 1 || total == waves)) return values;
                if (static_cast<int>(values.size()) != waves) fail(r.id, std::string(what) + " neither per wave nor per entry");
                for (int w = 0; w < waves; ++w)
                    for (int k = 0; k < r.entries[w]; ++k) out.push_back(values[w]);
                return out;
            };
            for (const double v : perEntry(numbers(c[3]), "levels")) r.levels.push_back(static_cast<int>(v));
            r.rates = perEntry(numbers(c[4]), "rates");
            // Roads: when each joins, then the waves that stand on given roads only.
            std::map<int, int> joins;
            std::map<int, std::set<int>> only;
            for (const auto& token : Sheets::split(c[5], ' ')) {
                if (token.empty()) continue;
                // "w5=1,2" puts wave 5 on roads 1 and 2 only, while "2@3" lets road 2 join from
                // wave 3 on.
                if (token[0] == 'w') {
                    const auto eq = token.find('=');
                    for (const auto& road : Sheets::split(token.substr(eq + 1), ','))
                        only[std::stoi(token.substr(1, eq - 1))].insert(std::stoi(road));
                } else {
                    const auto at = token.find('@');
                    joins[std::stoi(token.substr(0, at))] = std::stoi(token.substr(at + 1));
                }
            }
            for (int w = 1; w <= waves; ++w) {
                std::set<int> roads;
                // A wave with roads of its own ignores the joining rule altogether. The count test
                // also keeps only[w] from adding an empty set for the other waves.
                if (only.count(w)) roads = only[w];
                else
                    for (const auto& [road, from] : joins)
                        if (from <= w) roads.insert(road);
                if (roads.empty()) fail(r.id, "wave " + std::to_string(w) + " has no road");
                r.roads.push_back(roads);
            }
            // Counts the roads that join; a road named only in a "w" token does not raise it.
            for (const auto& [road, from] : joins) r.topRoad = std::max(r.topRoad, road);
            const std::string boss = Sheets::text(c[6]);
            if (!boss.empty()) {
                static const std::regex form("(G\\w+)@(\\d+)\\.(\\d+)");
                std::smatch m;
                if (!std::regex_match(boss, m, form)) fail(r.id, "boss cell \"" + boss + "\"");
                r.boss = m[1];
                r.bossWave = std::stoi(m[2]);
                r.bossPlace = std::stoi(m[3]);
            }
            for (const auto& token : Sheets::split(Sheets::text(c[7]), ' ')) {
                if (token.empty()) continue;
                static const std::regex single("(b|\\d+)(?:-(\\d+))?:([LR])([\\d.]+)");
                static const std::regex road("w(\\d+)p(\\d+):([LR])([\\d.]+)");
                std::smatch m;
                // A fix by wave and road, such as "w3p2:L40", is kept aside, because which entries
                // stand on that road is known only once the list is made. Recipe::level() and
                // Recipe::rate() apply it then.
                if (std::regex_match(token, m, road)) {
                    r.roadFixes.push_back(Recipe::RoadFix{std::stoi(m[1]), std::stoi(m[2]), m[3] == "L", std::stod(m[4])});
                } else if (std::regex_match(token, m, single)) {
                    // "b" stands for the boss's entry, so the boss cell has to be read before
                    // this. Without a boss bossEntry() gives 0, which the range check below
                    // refuses.
                    const int from = m[1] == "b" ? r.bossEntry() : std::stoi(m[1]);
                    const int to = m[2].matched ? std::stoi(m[2]) : from;
                    if (from < 1 || to > total) fail(r.id, "fix \"" + token + "\" outside the list");
                    for (int n = from; n <= to; ++n) {
                        // Entry numbers count from 1 and the vectors from 0. "5-7:R1.5" sets the
                        // rates at indexes 4 to 6.
                        if (m[3] == "L") r.levels[n - 1] = std::stoi(m[4]);
                        else r.rates[n - 1] = std::stod(m[4]);
                    }
                } else {
                    fail(r.id, "fix \"" + token + "\"");
                }
            }
            r.sets = setList(c[8]);
            // Zero means that no number of monsters per pass is given; campaignPairs() then goes
            // by its own rules and waveLists() leaves out the check of the total.
            r.pass = Sheets::text(c[9]).empty() ? 0 : std::stoi(c[9]);
            r.list = c[10];
        } catch (const std::invalid_argument&) {
            // The id was read before the try, so a cell that is no number can be reported under
            // its tollgate.
            fail(r.id, "a cell is no number");
        }
        p.rows.push_back(std::move(r));
    }
    // waveLists() works through the rows in this order. Authored lists look back at lists with
    // lower ids, so ascending ids are a condition for them and not just tidiness.
    std::sort(p.rows.begin(), p.rows.end(), [](const Recipe& a, const Recipe& b) { return a.id < b.id; });
    for (const auto& line : Sheets::lines("wave_recipes.md")) {
        if (line.rfind("Kinds first met", 0) == 0) {
            static const std::regex item("(\\d+): ((?:M\\d+(?:, )?)+)");
            const std::string body = line.substr(line.find("):") + 2);
            // Each match is one tollgate with its kinds, as in "5: M00001, M00007".
            for (auto it = std::sregex_iterator(body.begin(), body.end(), item); it != std::sregex_iterator(); ++it)
                for (const auto& id : Sheets::split((*it)[2].str(), ',')) p.met[std::stoi((*it)[1])].insert(id);
        }
        if (line.rfind("Groups of ", 0) == 0) {
            // The prefix is ten characters long and the id after it has four digits. That id
            // becomes the key eliteGroups() is asked for.
            const int first = std::stoi(line.substr(10, 4));
            std::string body = line.substr(line.find(':') + 1);
            if (!body.empty() && body.back() == '.') body.pop_back();
            for (const auto& part : Sheets::split(body, ';')) {
                const auto space = part.find(' ');
                // A part is a group prefix and the variants open to it: "G201 4,6-7" gives G20104,
                // G20106 and G20107.
                for (const int v : setList(part.substr(space + 1))) {
                    char id[32];
                    std::snprintf(id, sizeof id, "%s%02d", part.substr(0, space).c_str(), v);
                    p.elite[first].insert(id);
                }
            }
        }
    }
    return p;
}

// Parsed on first use and kept for the whole run, so the references and Recipe pointers handed out
// below stay valid.
const Parsed& parsed() {
    static const Parsed p = parse();
    return p;
}

// ---- the lists written out ----

struct Told {
    int wave;
    std::string name;
    int path;
    // Empty when the written-out list says nothing; finish() compares only the values that are
    // there.
    std::optional<int> level;
    std::optional<double> rate;
};

std::map<int, std::vector<Told>> readTold() {
    std::map<int, std::vector<Told>> out;
    int current = 0;
    static const std::regex head("Tollgate (\\d+):");
    // The whole line must fit, as in "- W3 L12 ×1.5: G10304/1, G10305/2". The level and the rate
    // after the wave number are both optional.
    static const std::regex wave("- W(\\d+)(?: L(\\d+))?(?: ×([\\d.]+))?: (.*)");
    static const std::regex item("(?:L(\\d+) )?(G\\w+)/(\\d)(?: \\((?:L(\\d+))? ?(?:×([\\d.]+))?\\))?(?: ×(\\d+))?");
    for (const auto& line : Sheets::lines("wave_lists.txt")) {
        std::smatch m;
        if (std::regex_match(line, m, head)) {
            current = std::stoi(m[1]);
            continue;
        }
        // Lines before the first heading and lines that are no wave line are passed over, so free
        // text may stand in the sheet.
        if (!current || !std::regex_match(line, m, wave)) continue;
        const int w = std::stoi(m[1]);
        std::optional<int> level = m[2].matched ? std::optional<int>(std::stoi(m[2])) : std::nullopt;
        const std::optional<double> rate = m[3].matched ? std::optional<double>(std::stod(m[3])) : std::nullopt;
        std::string body = m[4];
        std::replace(body.begin(), body.end(), ';', ',');
        for (const auto& piece : Sheets::split(body, ',')) {
            std::smatch e;
            if (!std::regex_match(piece, e, item)) fail(current, "written-out entry \"" + piece + "\"");
            // A level in front of an entry holds from there to the end of the wave line, while one
            // in brackets counts for its own entry alone. "- W2 L10: G10101/1, L12 G10102/1,
            // G10103/1" gives levels 10, 12 and 12.
            if (e[1].matched) level = std::stoi(e[1]);
            Told t{w, e[2], std::stoi(e[3]), level, rate};
            if (e[4].matched) t.level = std::stoi(e[4]);
            if (e[5].matched) t.rate = std::stod(e[5]);
            // A closing "×3" repeats the entry three times in a row, with the same road, level and
            // rate.
            for (int k = e[6].matched ? std::stoi(e[6]) : 1; k > 0; --k) out[current].push_back(t);
        }
    }
    return out;
}

// The castle table: per tollgate and wave, the head on road 1 and the block groups a and b.
struct CastleWave {
    std::vector<std::string> head;
    std::string a, b;
};
std::map<int, std::map<int, CastleWave>> readCastles() {
    std::map<int, std::map<int, CastleWave>> out;
    for (const auto& c : Sheets::table("wave_castles.md")) {
        CastleWave w;
        for (const auto& item : Sheets::split(c.at(4), ',')) {
            const auto times = item.find(" ×");
            // The step of 3 covers the blank and the two bytes of "×" in UTF-8. Another sign or
            // encoding would need another step.
            const int k = times == std::string::npos ? 1 : std::stoi(item.substr(times + 3));
            for (int i = 0; i < k; ++i) w.head.push_back(item.substr(0, times));
        }
        const auto block = Sheets::split(c.at(5), ',');
        w.a = block.at(0);
        w.b = block.at(1);
        out[std::stoi(c.at(0))][std::stoi(c.at(1))] = w;
    }
    return out;
}

// Each wave is written as its head on road 1, then a and its b entries on roads 2, 3 and 4. With
// cut set, bPerBlock is not used: roads 2 and 3 get one b and road 4 none, so a wave has its head
// and five more entries.
std::vector<Entry> fromCastle(const std::map<int, CastleWave>& waves, int bPerBlock, bool cut) {
    std::vector<Entry> out;
    for (const auto& [w, cw] : waves) {
        for (const auto& g : cw.head) out.push_back(Entry{w, g, 1});
        for (int road = 2; road <= 4; ++road) {
            out.push_back(Entry{w, cw.a, road});
            if (cut && road == 4) continue;
            for (int k = 0; k < (cut ? 1 : bPerBlock); ++k) out.push_back(Entry{w, cw.b, road});
        }
    }
    return out;
}

// ---- authoring ----

bool isPairVariant(int v) { return v == 6 || v == 7; }

// Chooses groups for the lists that are not written out. It refers to the caller's own map of
// lists, so it sees each list as soon as finish() stores it. named and heavy are set by
// waveLists(); during the tries for one tollgate only heavy changes, so each seed starts from the
// same lists and counts.
struct Author {
    const Kinds& kinds;
    std::map<int, std::vector<Entry>>& lists;
    std::map<std::string, int> named;  // how often the lists so far name each group
    double heavy = 0;                   // how much a group's hit points count in its choice

    // Four means variants 4 and 5, Mixed 1 to 3, Pair 6 and 7. Boss only marks a place in
    // author(), where the recipe's own group goes; it is not meant for candidates().
    enum Class { Four, Mixed, Pair, Boss };

    std::set<std::string> metBefore(int id) const {
        std::set<std::string> met;
        for (const auto& [other, list] : lists) {
            // Lists with higher ids may be there already, since the written-out ones are made
            // first, so they have to be skipped. Ids over 90 are not counted as met in the
            // campaign.
            if (other >= id || other > 90) continue;
            for (const auto& e : list)
                if (const auto* g = group(e.name))
                    for (const auto& s : g->slots) met.insert(s.id);
        }
        return met;
    }

    // The groups a slot of `cls` may take in this tollgate.
    std::vector<const Group*> candidates(const Recipe& r, Class cls, const std::set<std::string>* allowedKinds) const {
        std::vector<const Group*> out;
        static const std::set<std::string> eliteOnly = {"G20105", "G20401", "G20804", "G20902", "G21101", "G21104"};
        // Elite groups are listed per block of tollgates, under the block's first id: 2045 looks
        // under 2031.
        const int first = r.id > 2060 ? 2061 : r.id > 2030 ? 2031 : 2001;
        for (const auto& g : groups()) {
            WorldId w;
            if (!worldId(g.id, w) || w.world != r.world() || w.set == 99) continue;
            if (unnamedWorldGroups().count(g.id)) continue;
            // An elite tollgate takes only groups on its block's list. The others are barred in
            // world 2 from the few groups kept for the elite.
            if (r.elite() && !eliteGroups(first).count(g.id)) continue;
            if (!r.elite() && w.world == 2 && eliteOnly.count(g.id)) continue;
            if (!r.sets.empty() && !r.sets.count(w.set)) continue;
            const bool ok = cls == Pair ? isPairVariant(w.variant) : cls == Four ? (w.variant == 4 || w.variant == 5) : w.variant <= 3;
            if (!ok) continue;
            if (allowedKinds) {
                bool all = true;
                // One kind outside the allowed set rules out the whole group, so a campaign wave
                // cannot show a monster too early.
                for (const auto& s : g.slots) all = all && allowedKinds->count(s.id);
                if (!all) continue;
            }
            out.push_back(&g);
        }
        return out;
    }

    // The memory of one try. It is made new for each seed and changed by each pick, so a later
    // pick in the same list knows what is still owed.
    struct Choice {
        std::set<std::string> newKinds;  // still to show in this tollgate
        std::set<int> setsLeft;
        std::map<std::string, int> localUse;
    };

    // Takes the candidate with the highest score and notes in ch what it settled. A kind still to
    // be shown counts 1000. A group that opens an owed set and was never named gets 500 plus less
    // than 25 by chance, so without the hit-point weight it cannot beat an unused, unnamed group
    // with a new kind.
    const Group* pick(const Recipe& r, Class cls, Choice& ch, const std::set<std::string>* allowed, std::mt19937& rng) {
        auto pool = candidates(r, cls, allowed);
        // A set may have no mixed variants, as build() shows for rows without a second kind; four
        // of one kind then stands in.
        if (pool.empty() && cls == Mixed) pool = candidates(r, Four, allowed);
        if (pool.empty()) return nullptr;
        const Group* best = nullptr;
        double bestScore = -1e18;
        for (const auto* g : pool) {
            WorldId w;
            (void)worldId(g->id, w);
            double score = 0;
            for (const auto& s : g->slots)
                if (ch.newKinds.count(s.id)) score += 1000;
            if (ch.setsLeft.count(w.set)) score += 300;
            const auto n = named.find(g->id);
            if (n == named.end()) score += 200;
            else score -= 2 * n->second;
            // A use in this list costs 30, more than the random part below can make up. Of two
            // groups otherwise equal, the one used less wins.
            score -= 30 * ch.localUse[g->id];
            // One number is drawn for each candidate, in table order. The same seed therefore
            // repeats a list only while the pools stay the same; adding or filtering out one group
            // shifts all the draws after it.
            score += std::uniform_real_distribution<double>(0, 25)(rng);
            if (heavy > 0)
                for (const auto& s : g->slots) {
                    const auto k = kinds.find(s.id);
                    // With heavy at 5, four monsters of 200 hit points add 5 * 4 * 200 / 100 = 40.
                    // Kinds without a row add nothing.
                    if (k != kinds.end()) score += heavy * s.number * k->second.hp / 100;
                }
            if (score > bestScore) bestScore = score, best = g;
        }
        WorldId w;
        (void)worldId(best->id, w);
        // Settled only after the choice, so the bonus for a new kind or an owed set is paid once
        // and the next pick turns to what is left.
        for (const auto& s : best->slots) ch.newKinds.erase(s.id);
        ch.setsLeft.erase(w.set);
        ++ch.localUse[best->id];
        return best;
    }

    // Pairs of each wave for a campaign list.
    std::vector<int> campaignPairs(const Recipe& r, int seed) const {
        const int waves = static_cast<int>(r.entries.size());
        std::vector<int> pairs(waves, 0);
        // w counts from 0 and bossWave from 1, hence the w + 1.
        auto nonBoss = [&](int w) { return r.entries[w] - (r.bossWave == w + 1 ? 1 : 0); };
        if (r.pass) {
            const int total = passPairs(r);
            // Four-monster waves first, then pairs from wave 5, 6 or 7 on; 9 to 18 monsters a wave.
            const int firstPairWave = 4 + (r.id + seed) % 3;
            std::vector<int> low(waves, 0), high(waves, 0);
            for (int w = 4; w < waves; ++w) {
                const int e = nonBoss(w), b = r.entries[w] - e;
                const int monsters = 4 * e + b;
                // Turning a group of four into a pair takes away two monsters. Five entries
                // without a boss are 20 monsters: at most (20 - 9) / 2 = 5 pairs, leaving 10, and
                // at least (20 - 18 + 1) / 2 = 1, leaving 18.
                high[w] = w < firstPairWave ? 0 : std::min(e, (monsters - 9) / 2);
                low[w] = std::min(high[w], std::max(0, (monsters - 18 + 1) / 2));
            }
            int left = total;
            // The least each wave needs is taken first. If that is already more than the total,
            // left falls below zero and the check further down refuses the seed.
            for (int w = 0; w < waves; ++w) pairs[w] = low[w], left -= low[w];
            for (int round = 0; left > 0 && round < 20; ++round)
                for (int w = waves - 1; w >= firstPairWave && left > 0; --w)
                    if (pairs[w] < high[w]) ++pairs[w], --left;
            if (left != 0) fail(r.id, "its pairs do not fit its waves");
            return pairs;
        }
        if (r.id == 2 || r.id == 4 || r.id == 12 || r.id == 1) return pairs;
        if (r.id == 3 || (r.id >= 5 && r.id <= 8)) {
            // The single pair of these tollgates is not chosen by score: author() puts G11206
            // there.
            pairs[waves - 1] = 1;
            return pairs;
        }
        if (r.id == 13 || r.id == 14) {
            // The indexes count from 0, so this is one pair in wave 4 and two in wave 5.
            pairs[3] = 1, pairs[4] = 2;
            return pairs;
        }
        if (r.classification == 0) {
            const int start = (r.id + seed) % 2 ? 4 : 5;  // wave 5 or 6
            // Starting at wave 5, that wave has a single pair. The others get half their entries
            // and one more, never over what there is: four entries give three pairs.
            for (int w = start; w < waves; ++w) pairs[w] = w == start && start == 4 ? 1 : std::min(nonBoss(w), nonBoss(w) / 2 + 1);
            return pairs;
        }
        // Castle and escort lists: a few pairs in the later half.
        for (int w = waves / 2; w < waves; ++w) pairs[w] = std::min(nonBoss(w) - 1, 1 + (w + seed) % 2);
        if (r.id == 9 || r.id == 10) std::fill(pairs.begin(), pairs.begin() + 2, 0);
        return pairs;
    }

    // Solves the monsters per pass for the number of pairs: every entry as a four, plus the boss,
    // less the given total, leaves two for each pair. 20 entries with a boss and a pass of 61 give
    // 4 * 19 + 1 - 61 = 16, so 8 pairs; 11 fours, 8 pairs and the boss are 61 again.
    static int passPairs(const Recipe& r) {
        const int b = r.boss.empty() ? 0 : 1;
        const int twice = 4 * (r.total() - b) + b - r.pass;
        if (twice < 0 || twice % 2) fail(r.id, "its monsters per pass leave no whole number of pairs");
        return twice / 2;
    }

    // Pairs of each wave for an elite list, from its pass total.
    std::vector<int> elitePairs(const Recipe& r, int seed, int firstWave, int lastWave) const {
        const int waves = static_cast<int>(r.entries.size());
        std::vector<int> pairs(waves, 0), high(waves, 0);
        int left = passPairs(r);
        auto nonBoss = [&](int w) { return r.entries[w] - (r.bossWave == w + 1 ? 1 : 0); };
        // The wave, from 0, where pairs may begin. Normal lists with an id divisible by 5 start at
        // once, the others in wave 2, or in wave 3 when id and seed fall right.
        const int startWave = r.classification == 0 ? (r.id % 5 == 0 ? 0 : (r.id + seed) % 7 == 0 ? 2 : 1) : 1;
        for (int w = 0; w < waves; ++w) {
            // 2 * entries - 6 keeps a wave of three or more entries without a boss at 12 monsters
            // or more: five entries with four pairs are 4 + 8. The other bound leaves one entry
            // that is no pair.
            high[w] = w < startWave ? 0 : std::max(0, std::min(nonBoss(w) - 1, 2 * r.entries[w] - 6));
            if (r.classification != 0) high[w] = w < startWave ? 0 : std::max(1, nonBoss(w) * 2 / 3);
        }
        if (firstWave >= 0) {
            // The given numbers are also made the upper limits, so the filling below cannot touch
            // the first and last waves. A firstWave of -1 means neither is fixed.
            pairs[0] = firstWave, high[0] = firstWave, left -= firstWave;
            pairs[waves - 1] = lastWave, high[waves - 1] = lastWave, left -= lastWave;
            // With both ends fixed the middle waves must hold the rest, so their limit rises to
            // all entries but one.
            for (int w = 1; w < waves - 1; ++w) high[w] = std::max(high[w], nonBoss(w) - 1);
        }
        for (int round = 0; left > 0 && round < 40; ++round)
            for (int w = waves - 1; w >= 0 && left > 0; --w)
                if (pairs[w] < high[w] && (round > 0 || pairs[w] == 0)) ++pairs[w], --left;
        if (left != 0) fail(r.id, "its pairs do not fit its waves");
        return pairs;
    }

    // The roads of a wave's entries: split evenly, the remainder to the higher roads.
    static std::vector<int> roadsOf(const std::set<int>& roads, int count) {
        std::vector<int> out;
        const std::vector<int> list(roads.begin(), roads.end());
        const int k = static_cast<int>(list.size());
        for (int i = 0; i < k; ++i) {
            // Seven entries on three roads come out as 2, 2 and 3. Entries of one road stand
            // together, which the runs in author() need.
            const int share = count / k + (i >= k - count % k ? 1 : 0);
            for (int j = 0; j < share; ++j) out.push_back(list[i]);
        }
        return out;
    }

    // Makes one whole list, or throws when the seed leads nowhere. For each wave it fixes the
    // classes in order, lays them on the roads and then picks a group for each entry; pairs must
    // have one number for each wave.
    std::vector<Entry> author(const Recipe& r, int seed, const std::vector<int>& pairs, bool runs) {
        // Id and seed alone start the generator, so a run repeats itself and each try gives a
        // different list.
        std::mt19937 rng(static_cast<unsigned>(r.id * 7919 + seed));
        Choice ch;
        ch.setsLeft = r.sets;
        std::set<std::string> allowed;
        const bool campaign = !r.elite();
        if (campaign) {
            // This reads the lists with lower ids, so those must be finished first. What the
            // tollgate itself introduces is added on top and must also appear.
            allowed = metBefore(r.id);
            const auto it = firstMet().find(r.id);
            if (it != firstMet().end())
                for (const auto& k : it->second) {
                    allowed.insert(k);
                    ch.newKinds.insert(k);
                }
            if (!r.boss.empty())
                for (const auto& s : group(r.boss)->slots) ch.newKinds.erase(s.id);
        }
        std::vector<Entry> out;
        const int waves = static_cast<int>(r.entries.size());
        for (int w = 0; w < waves; ++w) {
            const int e = r.entries[w];
            const bool bossWave = r.bossWave == w + 1;
            const int nonBoss = e - (bossWave ? 1 : 0);
            const int p = pairs[w];
            // Classes in order: four-of-a-kind and mixed groups first, then the pairs.
            std::vector<Class> classes;
            const int plain = nonBoss - p;
            for (int i = 0; i < plain; ++i) {
                // After wave 1, the last entry before the pairs is mixed. When it is the only one,
                // that holds just for odd w: three such entries in wave 2 become Four, Four,
                // Mixed, while one in wave 3 stays Four.
                const bool mixed = w > 0 && i == plain - 1 && (plain > 1 || w % 2 == 1);
                const bool firstWaveMixed = w == 0 && r.id > 82 && r.id < 88;  // three of variant 01
                classes.push_back(firstWaveMixed || mixed ? Mixed : Four);
            }
            for (int i = 0; i < p; ++i) classes.push_back(Pair);
            // Put in last, so that its place is the final one in the wave and pushes the later
            // entries back. It also brings the number of classes up to e, in step with the roads.
            if (bossWave) classes.insert(classes.begin() + (r.bossPlace - 1), Boss);
            const auto roads = roadsOf(r.roads[w], e);
            const Group* runGroup = nullptr;
            int runLength = 0;
            for (int i = 0; i < e; ++i) {
                const Group* g = nullptr;
                if (classes[i] == Boss) {
                    g = group(r.boss);
                    // The entry after the boss has to start with a new pick.
                    runGroup = nullptr;
                } else {
                    // An elite wave is runs of one group on one road, up to three entries long.
                    const bool goesOn = runs && runGroup && i > 0 && classes[i - 1] == classes[i] && roads[i - 1] == roads[i] && runLength < 3;
                    if (goesOn) {
                        g = runGroup;
                        ++runLength;
                    } else {
                        const bool oldPair = campaign && classes[i] == Pair && (r.id == 3 || (r.id >= 5 && r.id <= 8));
                        // Campaign picks are held to the kinds met so far; an elite list passes no
                        // such set and is held by its group list alone.
                        g = oldPair ? group("G11206") : pick(r, classes[i], ch, campaign ? &allowed : nullptr, rng);
                        if (oldPair)
                            for (const auto& s : g->slots) ch.newKinds.erase(s.id);
                        if (!g) fail(r.id, "no group fits entry " + std::to_string(out.size() + 1));
                        if (w == 0 && r.id > 82 && r.id < 88 && classes[i] == Mixed) {
                            // wave 1 of these stands as variant 01
                            if (const Group* one = group(g->id.substr(0, 4) + "01")) g = one;
                        }
                        runGroup = g;
                        runLength = 1;
                    }
                }
                out.push_back(Entry{w + 1, g->id, roads[i]});
            }
        }
        // A kind left over makes this seed fail, and waveLists() tries the next.
        if (!ch.newKinds.empty()) fail(r.id, "shows not every kind it meets first (" + *ch.newKinds.begin() + ")");
        return out;
    }
};

// A castle list of blocks: per wave a head on road 1 (a0, then b0 once or more) and on each of roads 2
// to 4 a block a, then b once or more. 2071 plays 81's waves from wave 3 on.
std::vector<Entry> castleBlocks(const Recipe& r, int seed, Author& author, const std::map<int, std::vector<Entry>>& lists) {
    std::mt19937 rng(static_cast<unsigned>(r.id * 104729 + seed));
    Author::Choice ch;
    ch.setsLeft = r.sets;
    const int waves = static_cast<int>(r.entries.size());
    int pairsLeft = Author::passPairs(r);
    if (r.id == 2071)
        for (const auto& e : lists.at(81)) {
            WorldId w;
            if (e.wave >= 3 && worldId(e.name, w) && isPairVariant(w.variant)) --pairsLeft;
        }
    std::vector<Entry> out;
    // The pair entries of each wave, filled from the last wave back.
    std::vector<int> target(waves, 0);
    for (int w = waves - 1; w >= 0 && pairsLeft > 0; --w) {
        if (r.id == 2071 && w >= 2) continue;
        // A wave takes pairs for up to half its entries, every other wave one less, and the seed
        // decides which: 14 entries give 7 or 6.
        const int cap = r.entries[w] / 2 - (w + seed) % 2;
        target[w] = std::min(pairsLeft, std::max(cap, 0));
        pairsLeft -= target[w];
    }
    if (pairsLeft) fail(r.id, "its pairs do not fit its waves");
    for (int w = 0; w < waves; ++w) {
        if (r.id == 2071 && w >= 2) {
            for (const auto& e : lists.at(81))
                if (e.wave == w + 1) out.push_back(e);
            continue;
        }
        const int e = r.entries[w];
        const int head = r.id == 2071 ? (w == 0 ? 5 : 3) : 2;
        std::vector<int> blocks(3, (e - head) / 3);
        // The remainder goes to the blocks on the higher roads. 13 entries with a head of 2 leave
        // 11, so roads 2, 3 and 4 get 3, 4 and 4.
        for (int k = 0; k < (e - head) % 3; ++k) ++blocks[2 - k];
        // Entries of a0, b0, a and b; choose which of them are pairs to meet the target.
        const int counts[4] = {1, head - 1, 3, blocks[0] + blocks[1] + blocks[2] - 3};
        int bestMask = -1;
        // Tries all sixteen ways of making some of the four groups pairs and wants the exact sum,
        // with as few pair groups as possible; on a tie the first found stays. With the counts
        // above, a target of 4 gives a0 and a (1 + 3).
        for (int mask = 0; mask < 16; ++mask) {
            int sum = 0;
            for (int k = 0; k < 4; ++k)
                if (mask & (1 << k)) sum += counts[k];
            if (sum == target[w] && (bestMask < 0 || __builtin_popcount(mask) < __builtin_popcount(bestMask))) bestMask = mask;
        }
        if (bestMask < 0) fail(r.id, "wave " + std::to_string(w + 1) + " cannot hold its pairs in blocks");
        const Group* g[4];
        for (int k = 0; k < 4; ++k) {
            // Groups that are no pairs keep a fixed pattern: a0 and a are fours, b0 and b are
            // mixed.
            const auto cls = (bestMask & (1 << k)) ? Author::Pair : (k % 2 ? Author::Mixed : Author::Four);
            g[k] = author.pick(r, cls, ch, nullptr, rng);
            if (!g[k]) fail(r.id, "no group fits a castle block");
        }
        out.push_back(Entry{w + 1, g[0]->id, 1});
        for (int k = 1; k < head; ++k) out.push_back(Entry{w + 1, g[1]->id, 1});
        for (int road = 2; road <= 4; ++road) {
            // The order here, head first and then road by road with a before b, has to add up to
            // the recipe's entries for the wave, since levels and rates are given out by position.
            out.push_back(Entry{w + 1, g[2]->id, road});
            for (int k = 1; k < blocks[road - 2]; ++k) out.push_back(Entry{w + 1, g[3]->id, road});
        }
    }
    return out;
}

}  // namespace

int Recipe::total() const { return std::accumulate(entries.begin(), entries.end(), 0); }

// The boss's number in the whole list, counted from 1: waves of 4, 5 and 6 entries with the boss
// at wave 3, place 2 give 4 + 5 + 2 = 11. Zero means no boss.
int Recipe::bossEntry() const {
    if (boss.empty()) return 0;
    int n = 0;
    for (int w = 1; w < bossWave; ++w) n += entries[w - 1];
    return n + bossPlace;
}

// With waves of 4 and 5 entries, entry 4 is still in wave 1 and entry 5 in wave 2. A number past
// the end gives 0, which matches no wave.
int Recipe::waveOf(int n) const {
    int end = 0;
    for (std::size_t w = 0; w < entries.size(); ++w) {
        end += entries[w];
        if (n <= end) return static_cast<int>(w) + 1;
    }
    return 0;
}

// Thirty tollgates make a world, and the elite ids repeat the count from 2001: 30 is world 1, 31
// is world 2, and 2061 counts as 61 and is world 3. Ids over 20000 get 0, which no world group
// has.
int Recipe::world() const {
    if (id > 20000) return 0;
    const int index = id > 2000 ? id - 2000 : id;
    return (index + 29) / 30;
}

int Recipe::level(int n, int road) const {
    int value = levels.at(n - 1);
    // A fix for the wave and road goes over the entry's own value; if several fit, the last one
    // stands.
    for (const auto& f : roadFixes)
        if (f.level && f.wave == waveOf(n) && f.road == road) value = static_cast<int>(f.value);
    return value;
}

double Recipe::rate(int n, int road) const {
    double value = rates.at(n - 1);
    for (const auto& f : roadFixes)
        if (!f.level && f.wave == waveOf(n) && f.road == road) value = f.value;
    return value;
}

const std::vector<Recipe>& recipes() { return parsed().rows; }

const Recipe* recipe(int id) {
    for (const auto& r : recipes())
        if (r.id == id) return &r;
    return nullptr;
}

const std::map<int, std::set<std::string>>& firstMet() { return parsed().met; }

const std::set<std::string>& eliteGroups(int firstId) {
    // A lasting empty set, so that a reference can be returned for an unknown block too.
    static const std::set<std::string> none;
    const auto it = parsed().elite.find(firstId);
    return it == parsed().elite.end() ? none : it->second;
}

double hitPoints(const Kind& kind, int level, double rate) {
    // The rounding down comes before the rate: 55 hit points with 0.1 a level at level 3 are 71.5,
    // so 71, and a rate of 1.5 makes 106.5.
    return std::floor(kind.hp + kind.hp * kind.hpPerLevel * level) * rate;
}

long long monsters(const std::vector<Entry>& list) {
    long long n = 0;
    for (const auto& e : list)
        if (const auto* g = group(e.name))
            for (const auto& s : g->slots) n += s.number;
    return n;
}

// Uses the level and rate in each entry, so they must be filled in first; a list fresh from
// author() does not have them yet. Unknown groups and kinds without a row add nothing.
double passHitPoints(const std::vector<Entry>& list, const Kinds& kinds) {
    double sum = 0;
    for (const auto& e : list)
        if (const auto* g = group(e.name))
            for (const auto& s : g->slots) {
                const auto k = kinds.find(s.id);
                if (k != kinds.end()) sum += s.number * hitPoints(k->second, e.level, e.rate);
            }
    return sum;
}

// Makes the lists in two passes: first those written out or derived from them, then the authored
// ones in order of id. Each list goes through finish(), which checks it against its recipe, fills
// in levels and rates and stores it.
std::map<int, std::vector<Entry>> waveLists(const Kinds& kinds) {
    const auto told = readTold();
    const auto castles = readCastles();
    std::map<int, std::vector<Entry>> lists;
    Author author{kinds, lists, {}};

    auto toldList = [&](int id) {
        const auto it = told.find(id);
        if (it == told.end()) fail(id, "has no written-out list");
        std::vector<Entry> out;
        for (const auto& t : it->second) out.push_back(Entry{t.wave, t.name, t.path});
        return out;
    };
    auto source = [&](int id) -> const std::vector<Entry>& {
        const auto it = lists.find(id);
        if (it == lists.end()) fail(id, "is needed before it is made");
        // References into a std::map stay valid while other lists are added.
        return it->second;
    };
    // Levels and rates from the recipe; a written-out list's own values must agree with it.
    auto finish = [&](const Recipe& r, std::vector<Entry> list) {
        // The length is checked first, because everything after goes by position, down to the
        // comparison with the written-out entries.
        if (static_cast<int>(list.size()) != r.total())
            fail(r.id, "has " + std::to_string(list.size()) + " entries, its recipe " + std::to_string(r.total()));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            if (list[i].wave != r.waveOf(n)) fail(r.id, "entry " + std::to_string(n) + " stands in the wrong wave");
            list[i].level = r.level(n, list[i].path);
            list[i].rate = r.rate(n, list[i].path);
        }
        if (r.list == "told")
            for (std::size_t i = 0; i < list.size(); ++i) {
                const auto& t = told.at(r.id)[i];
                // Only values that the written-out list names are compared, rates with a small
                // tolerance for decimal fractions.
                if ((t.level && *t.level != list[i].level) || (t.rate && std::abs(*t.rate - list[i].rate) > 1e-9))
                    fail(r.id, "entry " + std::to_string(i + 1) + " differs from its recipe's level or rate");
            }
        // Counted here and not during the tries, so rejected seeds leave no trace in the choice of
        // groups.
        for (const auto& e : list) ++author.named[e.name];
        lists[r.id] = std::move(list);
    };
    auto withBoss = [](const Recipe& r, std::vector<Entry> list) {
        // Only the name changes; the entry keeps its wave and road. The list came in by value, so
        // the source list is not touched.
        if (!r.boss.empty()) list.at(r.bossEntry() - 1).name = r.boss;
        return list;
    };

    // What stands written out, and what follows from it alone, first; the authored lists then prefer
    // the groups those leave unnamed.
    std::vector<const Recipe*> authored;
    for (const auto& r : recipes()) {
        const std::string& l = r.list;
        if (l == "told") finish(r, toldList(r.id));
        else if (l == "castle table") {
            if (r.id == 2060) finish(r, fromCastle(castles.at(2060), 1, true));
            else finish(r, fromCastle(castles.at(r.id), 2, false));
        } else if (l == "2060 blocks whole") {
            auto list = fromCastle(castles.at(2060), 2, false);
            // The boss stands at the head of wave 8 here, and wave 12 opens with the group it displaced there.
            for (auto& e : list)
                if (e.wave == 12 && e.name == "G29907") e.name = "G20706";
            finish(r, withBoss(r, list));
        } else if (l == "2039" || l == "89" || l == "81" || l == "65" || l == "2085" || l == "2035" || l == "20001" || l == "2017") {
            const int from = std::stoi(l);
            // The finished list is used when it is there; otherwise the source must be written
            // out. finish() sets the new tollgate's own levels and rates in either case.
            auto list = lists.count(from) ? source(from) : toldList(from);
            if (l == "2035") list.resize(r.total());
            finish(r, withBoss(r, list));
        } else if (l == "2039 and four more") {
            auto list = toldList(2039);
            // Added at the end, so wave 8 has to be the recipe's last for finish() to accept them.
            for (const char* g : {"G21106", "G21106", "G20102", "G20102"}) list.push_back(Entry{8, g, 1});
            finish(r, list);
        } else if (l == "2085 less one") {
            auto list = toldList(2085);
            // Index 22 is entry 23.
            list.erase(list.begin() + 22);
            finish(r, list);
        } else if (l == "2089 doubled" || l == "2089 reshaped") {
            const auto base = toldList(2089);
            std::vector<Entry> list;
            for (std::size_t i = 0; i < base.size(); ++i) {
                // True for the first entry of each wave; the rules below hang on it.
                const bool head = i == 0 || base[i - 1].wave != base[i].wave;
                const int w = base[i].wave;
                if (l == "2089 doubled") {
                    list.push_back(base[i]);
                    // Only the head stands twice, so each wave grows by one entry.
                    if (head) list.push_back(base[i]);
                } else if (w == 4) {
                    // The whole wave is replaced: its head brings in the three new entries, and
                    // the rest of the old wave is dropped.
                    if (head) list.insert(list.end(), {Entry{4, "G31004", 1}, Entry{4, "G31004", 1}, Entry{4, "G31405", 1}});
                } else if (w == 7) {
                    if (head) list.insert(list.end(), {Entry{7, "G30107", 1}, Entry{7, "G30805", 1}, Entry{7, "G30505", 1}});
                } else {
                    list.push_back(base[i]);
                    // The list's very first entry stands three times in all.
                    if (i == 0) list.insert(list.end(), {base[i], base[i]});
                }
            }
            finish(r, list);
        } else if (l == "authored" || l == "authored, waves 3-12 of 81" || l == "10 waves 2-8" || l == "19 on each road") {
            authored.push_back(&r);
        } else {
            // A list name that is not known stops the run, so a new name in the sheet needs a
            // branch here.
            fail(r.id, "no list is made from \"" + l + "\"");
        }
    }

    // The elite normals of 2061 to 2090 share their pairs of first and last waves: 19 and 67 in all.
    std::map<int, std::pair<int, int>> edgePairs;
    {
        std::vector<const Recipe*> normals;
        int first = 0, last = 0;
        for (const auto& r : recipes())
            if (r.id > 2060 && r.id <= 2090 && r.classification == 0) {
                if (r.list == "authored") normals.push_back(&r);
                else if (lists.count(r.id)) {
                    // Lists already made use up part of the two totals, and only the rest is
                    // shared out.
                    for (const auto& e : lists[r.id]) {
                        WorldId w;
                        if (!worldId(e.name, w) || !isPairVariant(w.variant)) continue;
                        if (e.wave == 1) ++first;
                        if (e.wave == static_cast<int>(r.entries.size())) ++last;
                    }
                }
            }
        int firstLeft = 19 - first, lastLeft = 67 - last;
        std::map<int, int> room;
        for (const auto* r : normals) {
            // A list cannot get more pairs for its two ends than its pass total allows, so
            // elitePairs() is not left with a negative rest.
            room[r->id] = Author::passPairs(*r);
            edgePairs[r->id] = {0, 0};
        }
        for (int round = 0; (firstLeft > 0 || lastLeft > 0) && round < 10; ++round)
            for (const auto* r : normals) {
                auto& [f, l] = edgePairs[r->id];
                // One entry of the last wave besides the boss stays no pair: six entries with a
                // boss leave four for pairs.
                const int lastSlots = r->entries.back() - (r->bossWave == static_cast<int>(r->entries.size()) ? 1 : 0) - 1;
                // Each list gets one pair at a time, so the last waves fill evenly. First waves
                // get one only in every third round and at most two in all.
                if (lastLeft > 0 && room[r->id] > 0 && l < lastSlots) ++l, --lastLeft, --room[r->id];
                if (round % 3 == 0 && firstLeft > 0 && room[r->id] > 0 && f < 2) ++f, --firstLeft, --room[r->id];
            }
        if (firstLeft || lastLeft) throw std::runtime_error("the pairs of first and last waves of 2061 to 2090 do not fit");
    }

    // Difficulty: an authored normal list carries no fewer hit points than the normal list before it in
    // its chain when its levels and rates are, wave by wave, no lower.
    auto previousNormal = [&](int id) -> int {
        // Campaign and elite are separate chains: 2001 has no predecessor and is not measured
        // against 90.
        for (int other = id - 1; other >= (id > 2000 ? 2001 : 1); --other) {
            const auto* r = recipe(other);
            if (r && r->classification == 0) return other;
        }
        return 0;
    };
    auto waveValues = [](const Recipe& r) {
        std::vector<std::pair<int, double>> out;
        int n = 1;
        for (const int e : r.entries) {
            // The first entry stands for its wave. Fixes by road are not counted here.
            out.emplace_back(r.levels[n - 1], r.rates[n - 1]);
            n += e;
        }
        return out;
    };
    auto heavyEnough = [&](const Recipe& r, const std::vector<Entry>& list) {
        if (r.classification != 0) return true;
        const int prev = previousNormal(r.id);
        if (!prev || !lists.count(prev)) return true;
        const auto mine = waveValues(r), theirs = waveValues(*recipe(prev));
        // One lower level or rate in the waves both lists have frees this list from the
        // comparison.
        for (std::size_t w = 0; w < std::min(mine.size(), theirs.size()); ++w)
            if (mine[w].first < theirs[w].first || mine[w].second < theirs[w].second) return true;
        return passHitPoints(list, kinds) >= passHitPoints(lists[prev], kinds);
    };
    auto setsUsed = [](const Recipe& r, const std::vector<Entry>& list) {
        std::set<int> used;
        for (const auto& e : list) {
            WorldId w;
            if (worldId(e.name, w)) used.insert(w.set);
        }
        // Each set the recipe names must appear at least once; a recipe without sets passes.
        for (const int s : r.sets)
            if (!used.count(s)) return false;
        return true;
    };

    for (const auto* rp : authored) {
        const Recipe& r = *rp;
        if (r.list == "10 waves 2-8") {
            std::vector<Entry> list;
            for (auto e : source(10))
                if (e.wave > 1) --e.wave, list.push_back(e);
            finish(r, list);
            continue;
        }
        if (r.list == "19 on each road") {
            std::vector<Entry> list;
            const auto& base = source(19);
            for (int w = 1; w <= 8; ++w)
                for (int road = 1; road <= 2; ++road)
                    for (auto e : base)
                        if (e.wave == w) e.path = road, list.push_back(e);
            finish(r, list);
            continue;
        }
        // Of the seeds that keep every rule the lightest list, so that the next list has room to be
        // heavier; when none does, heavier groups weigh more and more in the choice.
        std::optional<std::vector<Entry>> chosen;
        double chosenWeight = 0;
        std::string why;
        author.heavy = 0;
        // The first 40 seeds are all tried and the lightest good list kept. If none was good, the
        // search goes on to 120 and stops at the first that is.
        for (int seed = 0; seed < 120 && !(chosen && seed >= 40); ++seed) {
            // The weight rises with each further seed, from 5 at seed 40 to 400 at seed 119.
            if (seed >= 40) author.heavy = (seed - 39) * 5.0;
            try {
                std::vector<Entry> list;
                if (r.classification == 5 && r.id > 2060) {
                    list = castleBlocks(r, seed, author, lists);
                } else {
                    std::vector<int> pairs;
                    const bool elite = r.elite();
                    if (elite && r.id > 2060 && r.classification == 0)
                        pairs = author.elitePairs(r, seed, edgePairs[r.id].first, edgePairs[r.id].second);
                    else if (elite) pairs = author.elitePairs(r, seed, -1, -1);
                    else pairs = author.campaignPairs(r, seed);
                    // Runs of one group are made only for elite normal lists.
                    list = author.author(r, seed, pairs, elite && r.classification == 0);
                }
                if (r.pass && monsters(list) != r.pass) {
                    why = "monsters " + std::to_string(monsters(list)) + " against " + std::to_string(r.pass);
                    continue;
                }
                if (!setsUsed(r, list)) {
                    why = "not every named set used";
                    continue;
                }
                // The hit-point checks need levels and rates, so they work on a copy with the
                // values finish() will set later.
                std::vector<Entry> valued = list;
                for (std::size_t i = 0; i < valued.size(); ++i) {
                    valued[i].level = r.level(static_cast<int>(i) + 1, valued[i].path);
                    valued[i].rate = r.rate(static_cast<int>(i) + 1, valued[i].path);
                }
                if (!heavyEnough(r, valued)) {
                    why = "lighter than the normal list before it";
                    continue;
                }
                const double weight = passHitPoints(valued, kinds);
                // Lists are compared by weight only while heavy is 0; a later list is taken only
                // when there is none yet.
                if (!chosen || (author.heavy == 0 && weight < chosenWeight)) chosen = list, chosenWeight = weight;
            } catch (const std::runtime_error& e) {
                // A seed that fails inside the authoring lands here and the search goes on. Only
                // the last reason is kept, for the message when no seed works.
                why = e.what();
            }
        }
        if (!chosen) fail(r.id, "no seed keeps its rules: " + why);
        // Stored before the next tollgate is begun, because that one reads it for the kinds met,
        // the use of groups and the hit points to reach.
        finish(r, *chosen);
    }
    return lists;
}

}  // namespace WaveContent
