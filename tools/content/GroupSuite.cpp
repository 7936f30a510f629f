// The monster groups and the endless rows: slot and spacing rules, the kinds each variant may name,
// the members without monster rows, and the endless money and chest counts.
#include "tools/content/ContentCheck.hpp"

#include "data/Tables.hpp"
#include "tools/WaveContent.hpp"

#include <map>
#include <set>
#include <string>

namespace {

using ContentCheck::Checker;
constexpr const char* kGroups = "MonsterGroupCsv";
constexpr const char* kEndless = "EndlessConfig";

// One slot's three columns, so the rules can loop over slots. The id points into the table's
// record, so a view must not outlive that record.
struct SlotView {
    const std::string* id;
    int number;
    int space;
};

std::array<SlotView, 3> slots(const Global::MonsterGroupCsvRecord& r) {
    return {SlotView{&r.MonsterID1, r.MonsterNumber1, r.MonsterSpace1}, SlotView{&r.MonsterID2, r.MonsterNumber2, r.MonsterSpace2},
            SlotView{&r.MonsterID3, r.MonsterNumber3, r.MonsterSpace3}};
}

std::string typeOf(const std::string& id) {
    const auto* m = Global::MonsterCsv.find(id);
    return m ? m->Type : "";
}

void shapes(Checker& c) {
    // Indexed by the world number itself, so the counts at the end read cells 1 to 3 and cell 0 is
    // spare.
    long long world[4] = {0, 0, 0, 0}, activity = 0;
    // The groups whose MonsterSpace1 must be 25; for them the usual 100 is a failure.
    static const std::set<std::string> close = {"G20504", "G20506", "G20601", "G20602", "G20603", "G20604"};
    for (const auto& e : Global::MonsterGroupCsv) {
        const auto& r = *e.record;
        if (r.ID != e.key) c.fail(kGroups, e.key, "ID", "differs from the key");
        const auto s = slots(r);
        int used = 0;
        for (int k = 0; k < 3; ++k) {
            const bool filled = !s[k].id->empty();
            // used equals k only while every earlier slot was filled. With slots filled, empty,
            // filled, k is 2 and used is 1 at the last slot, so that one is reported.
            if (filled && used != k) c.fail(kGroups, e.key, "MonsterID" + std::to_string(k + 1), "a slot after an empty one");
            if (filled) ++used;
            // The first test ties the id and the number together: an id with number 0 fails, and
            // so does an empty slot with number 2. The others bound the number, so 5 fails even
            // with an id.
            if (filled != (s[k].number > 0) || s[k].number < 0 || s[k].number > 4)
                c.fail(kGroups, e.key, "MonsterNumber" + std::to_string(k + 1), "0 exactly where the slot is empty, else 1 to 4");
            if (!filled && s[k].space != 0) c.fail(kGroups, e.key, "MonsterSpace" + std::to_string(k + 1), "not 0 in an empty slot");
        }
        WaveContent::WorldId w;
        const bool isWorld = WaveContent::worldId(e.key, w);
        const bool isActivity = e.key.rfind("GA01", 0) == 0;
        // Any other group, the blank row included, is held to the slot rules above only.
        if (!isWorld && !isActivity) continue;
        if (isWorld) ++world[w.world];
        else ++activity;
        // Kinds by variant.
        const bool boss = (isWorld && w.set == 99) || e.key == "GA0106";
        for (int k = 0; k < used; ++k) {
            // Boss is decided first, then activity or variant. A world group of set 99 wants
            // "Boss" whatever its variant, GA0103 wants "Normal", and variant 6 of a common set
            // wants "Elite".
            const std::string want = boss ? "Boss" : isActivity || w.variant <= 5 ? "Normal" : "Elite";
            // typeOf gives an empty text for an id without a monster row, which would look like a
            // wrong kind. Such ids are left to members.
            if (Global::MonsterCsv.find(*s[k].id) && typeOf(*s[k].id) != want) c.fail(kGroups, e.key, "MonsterID" + std::to_string(k + 1), "\"" + *s[k].id + "\" is no " + want + " kind");
        }
        if (used == 3) c.fail(kGroups, e.key, "MonsterID3", "world and activity groups use two slots at most");
        if (boss && (used != 1 || r.MonsterNumber1 != 1)) c.fail(kGroups, e.key, "MonsterNumber1", "a boss group is one boss");
        // Spacings: 100, with the close-walking first slots.
        const int first = close.count(e.key) ? 25 : 100;
        if (r.MonsterSpace1 != first) c.fail(kGroups, e.key, "MonsterSpace1", "should be " + std::to_string(first));
        if (used == 2 && r.MonsterSpace2 != 100) c.fail(kGroups, e.key, "MonsterSpace2", "should be 100");
        // With two kinds the three columns must read 100, 100, 0; with one kind they must read
        // 100, 0, 0.
        if (r.MonsterSpace12 != 100 || r.MonsterSpace23 != (used == 2 ? 100 : 0) || r.MonsterSpace34 != 0)
            c.fail(kGroups, e.key, "MonsterSpace12", "100 after kind 1, 100 or 0 after kind 2, 0 after kind 3");
    }
    c.count(kGroups, "rows", static_cast<long long>(Global::MonsterGroupCsv.size()), 325);
    c.count(kGroups, "world-1 groups", world[1], 90);
    c.count(kGroups, "world-2 groups", world[2], 76);
    c.count(kGroups, "world-3 groups", world[3], 106);
    c.count(kGroups, "activity groups", activity, 6);
    // The blank row is compared with a default-built record, so a value filled in by mistake shows
    // up.
    const auto* blank = Global::MonsterGroupCsv.find("");
    if (!blank || !(*blank == Global::MonsterGroupCsvRecord{})) c.fail(kGroups, "", "", "the blank row is missing or not blank");
}

// Kinds without monster rows stand only in groups no wave names, and they are exactly the known ones.
void members(Checker& c, bool wavesReady) {
    // Stays empty when the wave table is not ready, so the test against it further down then
    // reports nothing.
    std::set<std::string> named;
    if (wavesReady)
        for (const auto& [tollgate, entries] : Global::WaveCsv)
            for (const auto& entry : entries) named.insert(entry.record->Name);
    std::set<std::string> rowless;
    for (const auto& e : Global::MonsterGroupCsv)
        for (const auto& s : slots(*e.record)) {
            if (s.id->empty() || Global::MonsterCsv.find(*s.id)) continue;
            // A set, so a kind used by several groups is reported once by the two loops below.
            // Together they demand that this set and rowlessMembers are equal.
            rowless.insert(*s.id);
            if (named.count(e.key)) c.fail(kGroups, e.key, "MonsterID", "a wave names it, but \"" + *s.id + "\" has no monster row");
        }
    for (const auto& id : rowless)
        if (!WaveContent::rowlessMembers().count(id)) c.fail(kGroups, id, "MonsterID", "has no monster row and is not a known placeholder kind");
    for (const auto& id : WaveContent::rowlessMembers())
        if (!rowless.count(id)) c.fail(kGroups, id, "MonsterID", "a placeholder kind no group names, or one that has a row");
    // With no wave names gathered, every world group would count as unnamed, so the rest has to
    // stop here.
    if (!wavesReady) return;
    long long worldUnnamed = 0;
    for (const auto& e : Global::MonsterGroupCsv) {
        WaveContent::WorldId w;
        if (!WaveContent::worldId(e.key, w) || named.count(e.key)) continue;
        ++worldUnnamed;
        if (!WaveContent::unnamedWorldGroups().count(e.key)) c.fail(kGroups, e.key, "", "a world group no wave names");
    }
    for (const auto& id : WaveContent::unnamedWorldGroups())
        if (named.count(id)) c.fail(kGroups, id, "", "a wave names a group kept for no wave");
    // Counts distinct names, so a group used by many waves adds one.
    c.count(kGroups, "groups waves name", static_cast<long long>(named.size()), 250);
    c.count(kGroups, "world groups no wave names", worldUnnamed, 28);
}

void endless(Checker& c) {
    c.count(kEndless, "rows", static_cast<long long>(Global::EndlessConfig.size()), 251);
    std::map<int, long long> money, chest;
    long long place = 0;
    for (const auto& e : Global::EndlessConfig) {
        const auto& r = *e.record;
        ++place;
        // Row order is part of the rule: the 7th row must have key 7 and the 251st key 0. Dropping
        // row 7 puts key 8 in 7th place, so every later row is reported too.
        const long long want = place == 251 ? 0 : place;
        if (e.key != want) c.fail(kEndless, e.key, "WaveID", "rows run 1 to 250, then 0");
        if (r.WaveID != e.key) c.fail(kEndless, e.key, "WaveID", "differs from the key");
        if (e.key == 0) {
            if (r.Prob || r.Money || r.ChestID || r.HPEff) c.fail(kEndless, 0, "", "index 0 is all 0");
            // Index 0 stays out of the tallies, so both the money counts (85 + 82 + 81 + 2) and
            // the chest counts (83 + 3 * 4 + 155) add up to 250.
            continue;
        }
        if (r.Prob != 10000) c.fail(kEndless, e.key, "Prob", "10000 in waves 1 to 250");
        if (r.HPEff != 1) c.fail(kEndless, e.key, "HPEff", "1 in waves 1 to 250");
        if ((r.ChestID == 3005) != (e.key % 3 == 0)) c.fail(kEndless, e.key, "ChestID", "3005 exactly on the boss waves, the multiples of 3");
        ++money[r.Money];
        ++chest[r.ChestID];
    }
    c.count(kEndless, "Money 400", money[400], 85);
    c.count(kEndless, "Money 200", money[200], 82);
    c.count(kEndless, "Money 300", money[300], 81);
    c.count(kEndless, "Money 500", money[500], 2);
    c.count(kEndless, "ChestID 3005", chest[3005], 83);
    for (const int id : {3001, 3002, 3003}) c.count(kEndless, "ChestID " + std::to_string(id), chest[id], 4);
    c.count(kEndless, "ChestID 3004", chest[3004], 155);
}

void run(Checker& c) {
    // Runs before the return below, so the endless rows are checked even when the group tables are
    // not ready.
    if (c.ready("endless rows", {kEndless})) endless(c);
    if (!c.ready("monster groups", {kGroups, "MonsterCsv"})) return;
    shapes(c);
    members(c, c.ready("groups against the waves that name them", {"WaveCsv"}));
}

const ContentCheck::Registered suite{"groups", &run};

}  // namespace
