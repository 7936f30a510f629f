// The monster groups: world sets and boss groups from tools/sheets/monster_group_sets.md, the
// activity, thief and placeholder groups from the rules below.
#include "tools/WaveContent.hpp"

#include "tools/Sheets.hpp"

#include <cstdio>
#include <regex>
#include <stdexcept>

namespace WaveContent {

namespace {

// The set and variant are padded to two digits, so world 2, set 11, variant 6 gives "G21106".
// worldId() accepts exactly this six-character form, so the padding has to stay.
std::string groupId(int world, int set, int variant) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "G%d%02d%02d", world, set, variant);
    return buffer;
}

Group oneKind(std::string id, std::string kind, int number, int space, int after) {
    Group g;
    g.id = std::move(id);
    g.slots.push_back(Slot{std::move(kind), number, space});
    g.space12 = after;
    return g;
}

// The order of the pushes is the order groups() hands out: world sets, boss groups, then the
// activity, placeholder, thief and test groups.
std::vector<Group> build() {
    std::vector<Group> out;
    // A set's variants; world 2's sets 03, 05, 12 and world 3's set 13 have only 04 and 06.
    for (const auto& row : Sheets::table("monster_group_sets.md")) {
        const int world = std::stoi(row.at(0));
        const int set = std::stoi(row.at(1));
        const std::string a = row.at(2), b = Sheets::text(row.at(3)), e1 = row.at(4), e2 = Sheets::text(row.at(5));
        const bool partial = b.empty();
        // Variants 4 and 6 need only a and e1, so a row without b can still make them; the other
        // five would name an empty kind.
        for (int v = 1; v <= 7; ++v) {
            if (partial && v != 4 && v != 6) continue;
            Group g;
            g.id = groupId(world, set, v);
            auto add = [&g](const std::string& kind, int number) { g.slots.push_back(Slot{kind, number, 100}); };
            // Variants 1 to 5 hold four monsters in all and 6 and 7 hold two. WaveLists.cpp counts
            // on these sums when it turns a monster total into a number of pairs, so a changed
            // number here breaks that arithmetic.
            switch (v) {
                case 1: add(a, 2), add(b, 2); break;
                case 2: add(a, 3), add(b, 1); break;
                case 3: add(a, 1), add(b, 3); break;
                case 4: add(a, 4); break;
                case 5: add(b, 4); break;
                case 6: add(e1, 2); break;
                default: add(e2, 2); break;
            }
            g.space12 = 100;
            g.space23 = g.slots.size() == 2 ? 100 : 0;
            // These flying kinds walk at a quarter of the usual distance in their first slot.
            static const std::set<std::string> close = {"G20504", "G20506", "G20601", "G20602", "G20603", "G20604"};
            if (close.count(g.id)) g.slots[0].space = 25;
            out.push_back(std::move(g));
        }
    }
    const auto lines = Sheets::lines("monster_group_sets.md");
    // The digit after the world is 9, so boss groups take sets 90 to 99 and stay apart from the
    // set rows above.
    static const std::regex boss("(G\\d9\\d\\d\\d) (M\\d+)");
    for (const auto& line : lines) {
        if (line.rfind("Boss groups", 0) != 0) continue;
        // One line can list many bosses; each match becomes a group of a single monster.
        for (auto it = std::sregex_iterator(line.begin(), line.end(), boss); it != std::sregex_iterator(); ++it)
            out.push_back(oneKind((*it)[1], (*it)[2], 1, 100, 100));
    }
    for (int i = 1; i <= 6; ++i) {
        char id[32], kind[32];
        std::snprintf(id, sizeof id, "GA01%02d", i);
        std::snprintf(kind, sizeof kind, "ExA101%02d", i);
        out.push_back(oneKind(id, kind, i == 6 ? 1 : 4, 100, 100));
    }
    // Placeholders no wave names: the kinds the monster table lacks first, then plain ones.
    static const char* const rowless[] = {"M00028", "M00029", "M00030", "M00034", "M00035", "M00036", "M00040", "M00041",
                                          "M00042", "M00046", "M00047", "M00048", "M00402", "M00403", "M00405", "M00406",
                                          "M00408", "M00409", "M00411", "M00412", "M00413", "M00502", "M00503", "M00504",
                                          "M00505", "M00506", "M00508", "M00509", "M00511", "M00512", "M00513", "M00602",
                                          "M00603", "M00605", "M00606", "M00608", "M00609", "M00611", "M00612", "M00613"};
    static const char* const plain[] = {"M00001", "M00019", "M00110", "M00007", "M00013", "M00101"};
    // These run on across all the groups below, so each kind of the first list is used once before
    // the plain kinds start, and those then repeat in a cycle.
    std::size_t next = 0, nextPlain = 0;
    for (int n = 3; n <= 33; ++n) {
        char id[32];
        std::snprintf(id, sizeof id, "G900%02d", n);
        Group g;
        g.id = id;
        // The remainder gives one, two or three kinds: n = 5 makes three. Group 8 would also get
        // three but is held to one.
        const int kinds = n == 8 ? 1 : 1 + n % 3;
        for (int k = 0; k < kinds; ++k) {
            const std::string kind = next < std::size(rowless) ? rowless[next++] : plain[nextPlain++ % std::size(plain)];
            // Odd n + k gives three monsters and even gives one, so neighbouring slots of a group
            // alternate.
            g.slots.push_back(Slot{kind, (n + k) % 2 ? 3 : 1, k == 2 ? 300 : 150});
        }
        g.space12 = 250;
        g.space23 = kinds >= 2 ? 250 : 0;
        g.space34 = kinds == 3 ? 500 : 0;
        // Group 7 has two kinds (1 + 7 % 3). Both are set to 50 first and the last is then
        // overwritten with 500, so the order of the two steps matters.
        if (n == 7) {
            for (auto& s : g.slots) s.space = 50;
            g.slots.back().space = 500;
        }
        if (n == 8) g.slots[0].space = 50;
        out.push_back(std::move(g));
    }
    for (int i = 1; i <= 3; ++i) {
        char id[32], kind[32];
        std::snprintf(id, sizeof id, "G9910%d", i);
        std::snprintf(kind, sizeof kind, "ExM1010%d", i);
        out.push_back(oneKind(id, kind, 1, 100, 100));
    }
    // The test groups: one monster of each kind.
    auto testGroup = [&out](const std::string& id, std::vector<std::string> kinds, int space, int between) {
        Group g;
        g.id = id;
        // The kinds came in by value, so their strings can be moved into the slots.
        for (auto& k : kinds) g.slots.push_back(Slot{std::move(k), 1, space});
        g.space12 = between;
        g.space23 = g.slots.size() >= 2 ? between : 0;
        g.space34 = g.slots.size() == 3 ? between : 0;
        out.push_back(std::move(g));
    };
    static const char* const testKinds[] = {"M00001", "M00019", "M00110", "M00004", "M00007", "M00013", "M00101", "M00104", "M00107"};
    for (int i = 1; i <= 9; ++i) {
        std::vector<std::string> kinds;
        // Groups 1 to 9 cycle through one, two and three kinds, each starting one kind further on.
        // The modulo wraps the end: Gtest09 takes M00107, M00001 and M00019.
        for (int k = 0; k < 1 + (i - 1) % 3; ++k) kinds.emplace_back(testKinds[(i - 1 + k) % std::size(testKinds)]);
        char id[32];
        std::snprintf(id, sizeof id, "Gtest%02d", i);
        testGroup(id, kinds, 150, 50);
    }
    testGroup("Gtest10", {"ExM00001", "ExM00002", "ExM00003"}, 500, 500);
    testGroup("Gtest11", {"ExM00004", "ExM00005"}, 500, 500);
    testGroup("Gtest101", {"M00001", "M00019"}, 150, 50);
    return out;
}

}  // namespace

const std::vector<Group>& groups() {
    // Built on the first call and never changed afterwards, so pointers to its elements stay valid
    // for the rest of the run. The index in group() and the wave authoring both hold such
    // pointers.
    static const std::vector<Group> all = build();
    return all;
}

// An unknown id gives a null pointer, which callers use to skip or refuse a name. Were an id in
// the table twice, the later group would win.
const Group* group(const std::string& id) {
    static const std::map<std::string, const Group*> index = [] {
        std::map<std::string, const Group*> m;
        for (const auto& g : groups()) m[g.id] = &g;
        return m;
    }();
    const auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

const std::set<std::string>& unnamedWorldGroups() {
    // Kept by hand. The authoring in WaveLists.cpp passes over these ids when it looks for
    // candidates, so removing one lets authored waves name it.
    static const std::set<std::string> ids = {"G10203", "G10207", "G10402", "G10503", "G10603", "G10606", "G10607",
                                              "G10803", "G10807", "G10903", "G10906", "G11004", "G11006", "G11103",
                                              "G11105", "G11207", "G20205", "G20407", "G20601", "G20602", "G20603",
                                              "G20604", "G20605", "G20606", "G20607", "G29901", "G31505",
                                              // named only by a list of a tollgate without a row, which is not shipped
                                              "G39906"};
    return ids;
}

const std::set<std::string>& rowlessMembers() {
    static const std::set<std::string> ids = [] {
        std::set<std::string> s = {"ExM00001", "ExM00002", "ExM00003", "ExM00004", "ExM00005", "M00318"};
        // Prefix and number join to a full id, "M004" and 2 to "M00402". The forty ids made here
        // are the same as the first placeholder list in build(), so the two have to change
        // together.
        for (const char* base : {"M000", "M004", "M005", "M006"}) {
            static const std::map<std::string, std::vector<int>> numbers = {
                {"M000", {28, 29, 30, 34, 35, 36, 40, 41, 42, 46, 47, 48}},
                {"M004", {2, 3, 5, 6, 8, 9, 11, 12, 13}},
                {"M005", {2, 3, 4, 5, 6, 8, 9, 11, 12, 13}},
                {"M006", {2, 3, 5, 6, 8, 9, 11, 12, 13}}};
            for (const int n : numbers.at(base)) {
                char id[32];
                std::snprintf(id, sizeof id, "%s%02d", base, n);
                s.insert(id);
            }
        }
        return s;
    }();
    return ids;
}

bool worldId(const std::string& id, WorldId& out) {
    // The length is tested first, so the character reads are in range. The digit test below then
    // keeps std::stoi from throwing, and out stays untouched when the answer is false. Ids such as
    // "G90003" or "GA0101" are refused here, while a boss id such as "G29907" passes as set 99.
    if (id.size() != 6 || id[0] != 'G' || id[1] < '1' || id[1] > '3') return false;
    for (std::size_t i = 1; i < 6; ++i)
        if (id[i] < '0' || id[i] > '9') return false;
    out.world = id[1] - '0';
    out.set = std::stoi(id.substr(2, 2));
    out.variant = std::stoi(id.substr(4, 2));
    return true;
}

}  // namespace WaveContent
