// The tower-skill rows: the key scheme of the 60 bases, the counts and column rules of the whole
// table, the buff, ground-effect and effect ids they name, the frame events of each hero type, and
// (once those tables hold their rows) the ids equipment names and the skill texts.
#include "tools/content/ContentCheck.hpp"

#include "data/Tables.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

using ContentCheck::Checker;
constexpr const char* kTable = "TowerSkillCsv";

// Place of one skill base in the 20 by 3 array of heroSkillBases. Both numbers start at 1 while
// the array indexes start at 0.
struct Base {
    int type = 0;  // hero type 1 .. 20
    int kind = 0;  // SkillType 1 .. 3
};

// Built on the first call and shared by every check afterwards. The base text is the map key, so
// it must be unique among the 60: a repeated one would overwrite the earlier entry and leave the
// map short.
const std::map<std::string, Base>& bases() {
    static const std::map<std::string, Base> all = [] {
        std::map<std::string, Base> m;
        for (int t = 0; t < 20; ++t)
            for (int k = 0; k < 3; ++k) m[ContentCheck::heroSkillBases()[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)]] = Base{t + 1, k + 1};
        return m;
    }();
    return all;
}

// The two bases that have families 10 to 12 beside 0 to 2. They account for the uneven totals: 60
// bases x 3 families x 5 levels = 900 rows, plus 2 x 3 x 5 = 30, makes 930.
bool sixFamilies(const std::string& base) { return base == "sugarcane_basicattack" || base == "PDrumEcstasy"; }

// A row id taken apart. The family keeps its two digits as written, such as 11; the SkillFamily
// column holds that number mod 10.
struct Key {
    std::string base;
    int family = -1;
    int level = 0;
};

// The base, family and level of a key, or nothing unless all three are of the scheme.
bool decompose(const std::string& id, Key& out) {
    // Four digits need at least one base character before them. The check also keeps size() - 4
    // below from wrapping around on a short id.
    if (id.size() < 5) return false;
    // Once the last four characters are known to be digits, neither std::stoi below can throw.
    for (std::size_t i = id.size() - 4; i < id.size(); ++i)
        if (id[i] < '0' || id[i] > '9') return false;
    // The parts are written before they are judged, so after a false return the caller must not
    // use them. "PDrumEcstasy1003" gives base PDrumEcstasy, family 10, level 3, and passes;
    // "PDarts1003" splits just as well but fails, since PDarts has no family 10.
    out.base = id.substr(0, id.size() - 4);
    out.family = std::stoi(id.substr(id.size() - 4, 2));
    out.level = std::stoi(id.substr(id.size() - 2));
    if (!bases().count(out.base) || out.level < 1 || out.level > 5) return false;
    return out.family <= 2 || (sixFamilies(out.base) && out.family >= 10 && out.family <= 12);
}

// Compares the table's decimal columns with a small tolerance, so that rounding in the last bits
// does not count as a difference.
bool same(double a, double b) { return std::fabs(a - b) < 1e-9; }

// Checks the keys in both directions: first that each row's key fits the scheme, then that each
// key the scheme allows has a row. Either pass alone would miss a misspelt key that takes the
// place of a right one.
void keysAndCounts(Checker& c) {
    c.count(kTable, "rows", static_cast<long long>(Global::TowerSkillCsv.size()), 930);
    // Indexing with [] yields 0 for a type or family that never occurred, so the counts below
    // report an absent group instead of failing on the lookup.
    std::map<int, long long> types, families;
    for (const auto& e : Global::TowerSkillCsv) {
        const auto& r = *e.record;
        Key k;
        if (!decompose(e.key, k)) {
            c.fail(kTable, e.key, "SkillID", "not a base of the 60, a family of its base and a level 01 to 05");
            continue;
        }
        if (r.SkillID != e.key) c.fail(kTable, e.key, "SkillID", "differs from the key");
        if (r.SkillType != bases().at(k.base).kind) c.fail(kTable, e.key, "SkillType", "is not its base's kind");
        // Families 10, 11 and 12 carry SkillFamily 0, 1 and 2, the same as the ordinary families.
        if (r.SkillFamily != k.family % 10) c.fail(kTable, e.key, "SkillFamily", "is not the family digits mod 10");
        ++types[r.SkillType];
        ++families[r.SkillFamily];
    }
    // Generates the 930 expected keys. Family 11 at level 3 is printed as "1103", the zero-padded
    // form that decompose reads back.
    for (const auto& [base, b] : bases())
        for (int f : {0, 1, 2, 10, 11, 12}) {
            if (f >= 10 && !sixFamilies(base)) continue;
            for (int level = 1; level <= 5; ++level) {
                char digits[32];
                std::snprintf(digits, sizeof digits, "%02d%02d", f, level);
                if (!Global::TowerSkillCsv.find(base + digits)) c.fail(kTable, base + digits, "", "the key has no row");
            }
        }
    // 20 bases x 3 families x 5 levels = 300 rows a type. Types 1 and 2 each expect 15 more, from
    // one six-family base apiece.
    c.count(kTable, "rows of SkillType 1", types[1], 315);
    c.count(kTable, "rows of SkillType 2", types[2], 315);
    c.count(kTable, "rows of SkillType 3", types[3], 300);
    // Each SkillFamily has 60 x 5 = 300 rows, and 10 more from the two bases whose families 10 to
    // 12 fold onto 0 to 2.
    for (int f = 0; f <= 2; ++f) c.count(kTable, "rows of SkillFamily " + std::to_string(f), families[f], 310);
}

// Buff lists and ground effects: the lists' form and sizes, and the ids named against their tables.
void lists(Checker& c) {
    std::map<std::size_t, long long> sizes;
    std::set<std::string> buffs, grounds;
    long long groundRows = 0, groundTriggers = 0, groundActives = 0;
    for (const auto& e : Global::TowerSkillCsv) {
        const auto& r = *e.record;
        c.listText(kTable, e.key, "TowerBuff", r.TowerBuff);
        const auto ids = ContentCheck::items(r.TowerBuff);
        // Tallies rows by the length of their list. The four sizes expected below add up to the
        // whole table, 420 + 350 + 140 + 20 = 930, so a list of four ids or more would leave one
        // of them short.
        ++sizes[ids.size()];
        buffs.insert(ids.begin(), ids.end());
        if (!r.AfterSkill.empty()) {
            grounds.insert(r.AfterSkill);
            ++groundRows;
            // The comparisons add 0 or 1. The expected 35 triggers and 80 actives make up all 115
            // rows, which leaves none for SkillType 1.
            groundTriggers += r.SkillType == 2;
            groundActives += r.SkillType == 3;
        }
    }
    c.count(kTable, "rows without a buff list", sizes[0], 420);
    c.count(kTable, "lists of one id", sizes[1], 350);
    c.count(kTable, "lists of two ids", sizes[2], 140);
    c.count(kTable, "lists of three ids", sizes[3], 20);
    // The lists hold 350 + 2 x 140 + 3 x 20 = 690 ids, of which 641 are to differ, so some buffs
    // are named more than once.
    c.count(kTable, "distinct buff ids named", static_cast<long long>(buffs.size()), 641);
    // Looks from the other side, at TowerBuff rows that no list mentions. A new buff row that no
    // skill uses changes this count.
    long long unnamed = 0;
    for (const auto& e : Global::TowerBuff) unnamed += !buffs.count(e.key);
    c.count("TowerBuff", "rows no tower skill names", unnamed, 56);
    c.count(kTable, "rows naming a ground effect", groundRows, 115);
    c.count(kTable, "trigger rows naming a ground effect", groundTriggers, 35);
    c.count(kTable, "active rows naming a ground effect", groundActives, 80);
    c.count(kTable, "distinct ground effects named", static_cast<long long>(grounds.size()), 65);
}

// The sets hold bases, not full keys, so an exception applies to every family and level of its
// base. Some columns follow a strict rule for each row; those without one are only tallied and
// compared with a fixed total at the end.
void columnRules(Checker& c) {
    const std::set<std::string> fever10 = {"AIceNova", "AKamiKaze", "ARainOfFire", "AShapeV", "AShotGun", "ATeleport", "AThrowAxe", "AThunderSlash"};
    const std::set<std::string> seven = {"PChainBullet", "PDarts", "PPenetratingIce", "PThrowFire", "PTripleShoot", "PWarCry"};
    const std::set<std::string> snaps = {"AIceNova", "ALongyinghuashen", "AThump"};
    long long feverIsCd = 0, reach = 0, unfinished = 0, offHand = 0;
    std::map<int, long long> shapes;
    std::set<std::string> icons;
    for (const auto& e : Global::TowerSkillCsv) {
        const auto& r = *e.record;
        Key k;
        // keysAndCounts has already reported such a key, and without a base the rules below cannot
        // be chosen.
        if (!decompose(e.key, k)) continue;
        icons.insert(r.SkillFile);
        // Both spellings are accepted in a row, but the number of rows without the closing
        // semicolon is pinned, so changing one row's spelling still shows up.
        unfinished += r.AttributeSupport == "1;2;3";
        if (r.AttributeSupport != "1;2;3" && r.AttributeSupport != "1;2;3;") c.fail(kTable, e.key, "AttributeSupport", "\"1;2;3;\" or \"1;2;3\"");
        offHand += r.WeaponEffBound == "OffHand";
        if (r.BlindRage != (k.base == "greens_basicattack" ? 1 : 0)) c.fail(kTable, e.key, "BlindRage", "1 only in greens_basicattack, else 0");
        if (r.SkillAdsorption != (snaps.count(k.base) ? 1 : 2)) c.fail(kTable, e.key, "SkillAdsorption", "1 only in AIceNova, ALongyinghuashen and AThump, else 2");
        // The first half ties cost 100 to type 3 in both directions. The second is needed for the
        // other types: a type 1 row costing 50 passes the first half, as it is neither type 3 nor
        // 100.
        if ((r.SkillType == 3) != (r.CostNumber == 100) || (r.SkillType != 3 && r.CostNumber != 0))
            c.fail(kTable, e.key, "CostNumber", "100 in every active row, 0 elsewhere");
        switch (r.SkillType) {
        case 1:
            // Counted rather than required: 269 of the 315 normal rows are expected to match,
            // while trigger rows must all do so.
            feverIsCd += same(r.VimbleEnergy, r.CD);
            if (r.TriggerTimes != 0) c.fail(kTable, e.key, "TriggerTimes", "0 outside the triggers");
            break;
        case 2: {
            if (!same(r.VimbleEnergy, r.CD)) c.fail(kTable, e.key, "VimbleEnergy", "equals CD in every trigger row");
            const int want = k.base == "PTrueEye" ? 100 : seven.count(k.base) ? 7 : 6;
            if (r.TriggerTimes != want) c.fail(kTable, e.key, "TriggerTimes", std::to_string(want) + " for this base");
            break;
        }
        case 3:
            if (!same(r.VimbleEnergy, fever10.count(k.base) ? 10 : 0)) c.fail(kTable, e.key, "VimbleEnergy", "10 in the eight fever actives, else 0");
            if (r.TriggerTimes != 0) c.fail(kTable, e.key, "TriggerTimes", "0 outside the triggers");
            reach += r.SkillRange == 1;
            ++shapes[r.TargateRange];
            break;
        default: break;
        }
    }
    c.count(kTable, "normal rows whose VimbleEnergy equals CD", feverIsCd, 269);
    c.count(kTable, "active rows with SkillRange 1", reach, 239);
    // The three shapes cover all the actives: 255 + 15 + 30 = 300.
    c.count(kTable, "active rows with TargateRange 1", shapes[1], 255);
    c.count(kTable, "active rows with TargateRange 2", shapes[2], 15);
    c.count(kTable, "active rows with TargateRange 3", shapes[3], 30);
    c.count(kTable, "distinct SkillFile icons", static_cast<long long>(icons.size()), 63);
    c.count(kTable, "rows whose AttributeSupport lacks its closing \";\"", unfinished, 300);
    c.count(kTable, "rows with WeaponEffBound \"OffHand\"", offHand, 285);
}

// How many distinct effect ids each effect column names, in how many rows; and, once the registry
// holds its rows, that each is one of them.
void effects(Checker& c) {
    // One effect column with its expected totals. The member pointer lets a single loop read seven
    // different fields.
    struct Use {
        const char* column;
        std::string Global::TowerSkillCsvRecord::*field;
        long long ids, rows;
    };
    const std::array<Use, 7> uses = {{{"AttackEffect", &Global::TowerSkillCsvRecord::AttackEffect, 20, 280},
                                      {"BulletEffect", &Global::TowerSkillCsvRecord::BulletEffect, 36, 450},
                                      {"MonsterHitedEffect", &Global::TowerSkillCsvRecord::MonsterHitedEffect, 22, 615},
                                      {"SkillEffectChange", &Global::TowerSkillCsvRecord::SkillEffectChange, 9, 65},
                                      {"MonsterStatusChangeEffect", &Global::TowerSkillCsvRecord::MonsterStatusChangeEffect, 9, 50},
                                      {"SpecialHitedEffect", &Global::TowerSkillCsvRecord::SpecialHitedEffect, 1, 15},
                                      {"WeaponEffName", &Global::TowerSkillCsvRecord::WeaponEffName, 19, 300}}};
    // When this is false only the lookup of each id is skipped; the distinct ids and naming rows
    // are still counted.
    const bool registry = c.ready("the effect ids tower skills name", {"MonsterEffectCsv"});
    for (const Use& u : uses) {
        std::set<std::string> ids;
        long long rows = 0;
        for (const auto& e : Global::TowerSkillCsv) {
            const std::string& id = (*e.record).*u.field;
            if (id.empty()) continue;
            ids.insert(id);
            ++rows;
            if (registry && !Global::MonsterEffectCsv.find(id) && !ContentCheck::allowedDangling("MonsterEffectCsv", id))
                c.fail(kTable, e.key, u.column, "effect \"" + id + "\" has no row");
        }
        c.count(kTable, std::string("distinct ") + u.column + " ids", static_cast<long long>(ids.size()), u.ids);
        c.count(kTable, std::string("rows naming a ") + u.column, rows, u.rows);
    }
}

// The display takes the first frame event that matches, so no two of one hero's skills share a name.
void frameEvents(Checker& c) {
    for (int t = 0; t < 20; ++t) {
        // Kept apart by kind because families and levels of one skill may share an event name;
        // only a name found under two kinds of the same hero is a clash.
        std::array<std::map<std::string, std::string>, 3> names;  // per kind: event name -> a row naming it
        for (int k = 0; k < 3; ++k) {
            const std::string base = ContentCheck::heroSkillBases()[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)];
            for (const auto& e : Global::TowerSkillCsv) {
                Key key;
                if (!decompose(e.key, key) || key.base != base) continue;
                const auto& r = *e.record;
                if (r.FrameEvent1.empty()) c.fail(kTable, e.key, "FrameEvent1", "every skill names its first event");
                if (!r.FrameEvent2.empty() && r.FrameEvent2 == r.FrameEvent1) c.fail(kTable, e.key, "FrameEvent2", "repeats FrameEvent1");
                // emplace keeps the first row found for a name, so a clash is reported once for
                // each pair of kinds and not for every row involved.
                for (const std::string* n : {&r.FrameEvent1, &r.FrameEvent2})
                    if (!n->empty()) names[static_cast<std::size_t>(k)].emplace(*n, e.key);
            }
        }
        // Visits the pairs (0,1), (0,2) and (1,2), so no clash is reported a second time with its
        // rows swapped.
        for (std::size_t a = 0; a < 3; ++a)
            for (std::size_t b = a + 1; b < 3; ++b)
                for (const auto& [name, row] : names[a])
                    if (const auto other = names[b].find(name); other != names[b].end())
                        c.fail(kTable, row, "FrameEvent1/FrameEvent2", "\"" + name + "\" is named by " + other->second + " of the same hero too");
    }
}

// Equipment reaches rows only by their ids: 270 of them, slot = SkillType, none of level 05, of
// types 16 to 20 or of families 10 to 12.
void equipment(Checker& c) {
    if (!c.ready("the tower skills equipment names", {"EquipCsv"})) return;
    std::set<std::string> named;
    for (const auto& e : Global::EquipCsv) {
        const auto& item = *e.record;
        // Added before the lookup, so an id without a row also counts towards the distinct total.
        named.insert(item.Skill);
        const auto* row = Global::TowerSkillCsv.find(item.Skill);
        Key k;
        if (!row || !decompose(item.Skill, k)) {
            c.fail("EquipCsv", e.key, "Skill", "\"" + item.Skill + "\" has no tower-skill row");
            continue;
        }
        if (row->SkillType != item.Slot) c.fail("EquipCsv", e.key, "Skill", "names a row of SkillType " + std::to_string(row->SkillType) + " from slot " + std::to_string(item.Slot));
        // at() cannot throw here, because decompose has accepted the base. The rule admits 15
        // types x 3 slots x 3 families x 4 levels = 540 keys, of which the items are expected to
        // name 270.
        if (k.level == 5 || k.family >= 10 || bases().at(k.base).type > 15)
            c.fail("EquipCsv", e.key, "Skill", "names " + item.Skill + ", which no item reaches");
    }
    c.count("EquipCsv", "distinct tower skills named", static_cast<long long>(named.size()), 270);
}

// Families 00 to 02 have a name and a description; families 10 to 12 none.
void texts(Checker& c) {
    if (!c.ready("the tower-skill texts", {"LangTowerCsv"})) return;
    for (const auto& e : Global::TowerSkillCsv) {
        Key k;
        if (!decompose(e.key, k)) continue;
        for (const char* prefix : {"TowerSkillName_", "TowerSkillDescription_"}) {
            // Looked up for every family, since a text present for families 10 to 12 is as much a
            // finding as one missing for 0 to 2.
            const bool has = Global::LangTowerCsv.find(prefix + e.key) != nullptr;
            if (k.family <= 2 && !has) c.fail("LangTowerCsv", prefix + e.key, "", "the tower skill's text is missing");
            if (k.family >= 10 && has) c.fail("LangTowerCsv", prefix + e.key, "", "families 10 to 12 have no texts");
        }
    }
}

// An unready skill table ends the suite here, before the fixed counts could all fail.
// keysAndCounts reports the malformed keys that the later checks pass over silently, so it has to
// stay in the sequence.
void run(Checker& c) {
    if (!c.ready("tower-skill rows", {kTable})) return;
    keysAndCounts(c);
    lists(c);
    columnRules(c);
    effects(c);
    frameEvents(c);
    equipment(c);
    texts(c);
}

const ContentCheck::Registered suite{"towerskills", &run};

}  // namespace
