// The effect registry: its counts by family and column, and every effect id the other tables name.
#include "tools/content/ContentCheck.hpp"

#include "core/StringUtil.hpp"
#include "data/Tables.hpp"

#include <map>
#include <set>
#include <string>

namespace {

using ContentCheck::Checker;
// Verifies the effect registry from both sides: its own rows against fixed totals and path rules,
// and the effect ids of other tables against its keys. The registered run stops at once if the
// registry is not ready, then counts, follows references and finally tests the allow-list. The
// last two belong together: an id on the list is excused when it is referenced, and must then
// really be absent.
constexpr const char* kTable = "MonsterEffectCsv";

// Reduces a path to its counting family. "Eff/All/x" is cut at the first slash from index 4, just
// past "Eff/", giving "Eff/All"; with no such slash the whole path stays. Empty paths join Wujian,
// so the 30 obstacle rows include the 7 sound-only ones.
std::string folderOf(const std::string& path) {
    if (path.rfind("Eff/Tower/", 0) == 0) return "Eff/Tower";
    if (path.rfind("Wujian", 0) == 0 || path.empty()) return "Wujian";
    return path.substr(0, path.find('/', 4));
}

void counts(Checker& c) {
    std::map<std::string, long long> type, attach, zorder, folders;
    // Keyed by exact double value, which is sound for the whole numbers looked up below; a
    // duration of 2.5 would get an entry of its own.
    std::map<double, long long> duration;
    std::set<std::string> sounds;
    long long unitSize = 0, nameIsKey = 0, noName = 0, withSound = 0, withEvent = 0;
    for (const auto& e : Global::MonsterEffectCsv) {
        const auto& r = *e.record;
        if (r.ID != e.key) c.fail(kTable, e.key, "ID", "differs from the key");
        ++type[r.Type];
        ++attach[r.AttachType];
        ++zorder[r.Zorder];
        ++duration[r.Duration];
        ++folders[folderOf(r.Path)];
        if (r.DefaultScaleSize == 1) ++unitSize;
        if (r.Name == e.key) ++nameIsKey;
        if (r.Name.empty()) ++noName;
        if (!r.Sound.empty()) {
            ++withSound;
            sounds.insert(r.Sound);
        }
        // The rule runs one way: 118 rows have a Sound but only 101 have a SoundEvent, so a Sound
        // without an event is allowed.
        if (!r.SoundEvent.empty()) {
            ++withEvent;
            if (r.Sound.empty()) c.fail(kTable, e.key, "Sound", "a row with a SoundEvent has a Sound");
        }
        if (r.Isloop != 0) c.fail(kTable, e.key, "Isloop", "0 in every row");
        // The file is Name inside Path; only the sound-only rows have neither.
        if (r.Name.empty() != r.Path.empty()) c.fail(kTable, e.key, "Path", "Path and Name are empty together or not at all");
        else if (!r.Name.empty() && folderOf(r.Path) != "Wujian") {
            // Path cannot be empty here, because the first branch caught a mismatch with Name, so
            // back() is valid. One trailing slash is dropped: "Eff/All/eff_x/" then ends with the
            // Name "eff_x".
            std::string path = r.Path;
            if (path.back() == '/') path.pop_back();
            // The length test must come first, or the subtraction would wrap around and substr
            // would throw.
            if (path.size() < r.Name.size() || path.substr(path.size() - r.Name.size()) != r.Name)
                c.fail(kTable, e.key, "Path", "the folder does not end with the armature's Name");
        }
    }
    c.count(kTable, "rows", static_cast<long long>(Global::MonsterEffectCsv.size()), 296);
    // The five family counts add up to 296, as do those of Type, AttachType, Zorder and Duration.
    // A new value in any of these columns therefore shows as a wrong count even though it has no
    // line of its own; adding a row means raising the total and one count in each group.
    c.count(kTable, "hero-tower rows", folders["Eff/Tower"], 143);
    c.count(kTable, "Eff/All rows", folders["Eff/All"], 54);
    c.count(kTable, "Eff/Monster rows", folders["Eff/Monster"], 44);
    c.count(kTable, "Eff/UI rows", folders["Eff/UI"], 25);
    c.count(kTable, "obstacle rows", folders["Wujian"], 30);
    c.count(kTable, "Type Once", type["Once"], 247);
    c.count(kTable, "Type Loop", type["Loop"], 47);
    c.count(kTable, "Type \"\"", type[""], 2);
    const std::pair<const char*, long long> attaches[] = {{"Center", 258}, {"Bottom", 19}, {"Top", 13}, {"Bone", 3}, {"", 3}};
    for (const auto& [name, n] : attaches) c.count(kTable, std::string("AttachType \"") + name + "\"", attach[name], n);
    c.count(kTable, "Zorder Front", zorder["Front"], 289);
    c.count(kTable, "Zorder Back", zorder["Back"], 4);
    c.count(kTable, "Zorder \"\"", zorder[""], 3);
    const std::pair<double, long long> durations[] = {{0, 262}, {100, 30}, {3, 3}, {2, 1}};
    for (const auto& [d, n] : durations) c.count(kTable, "Duration " + string::fromNumber(d), duration[d], n);
    c.count(kTable, "DefaultScaleSize 1", unitSize, 209);
    c.count(kTable, "Name equal to the key", nameIsKey, 193);
    c.count(kTable, "Name \"\"", noName, 7);
    c.count(kTable, "rows with a Sound", withSound, 118);
    c.count(kTable, "distinct sounds", static_cast<long long>(sounds.size()), 66);
    c.count(kTable, "rows with a SoundEvent", withEvent, 101);
    // The equipment's normal-attack effects sit in their hero's folder under their own name.
    for (const char* model : {"swordsman", "summoner", "boxer", "gunner", "mage", "potato", "blueberry", "tomato", "pear", "cherry", "apple",
                              "eggplant", "greens", "chestnut", "peach"}) {
        // For "mage" the id is eff_mage_BasicAttack and the path
        // Eff/Tower/mage/eff_mage_BasicAttack. The comparison is exact, so a trailing slash fails
        // here although the general path rule accepts it.
        const std::string id = std::string("eff_") + model + "_BasicAttack";
        const auto* r = Global::MonsterEffectCsv.find(id);
        if (!r) c.fail(kTable, id, "", "equipment effect row missing");
        else if (r->Name != id || r->Path != std::string("Eff/Tower/") + model + "/" + id) c.fail(kTable, id, "Path", "not in its hero's folder");
    }
    // The second branch of the peach's weapons strikes with its own effect, beside the first.
    const std::string second = "eff_peach_BasicAttack02";
    // The missing row is reported in the first branch, so the else branch can use the pointer.
    if (const auto* r = Global::MonsterEffectCsv.find(second); !r) c.fail(kTable, second, "", "equipment effect row missing");
    else if (r->Name != second || r->Path != "Eff/Tower/peach/" + second) c.fail(kTable, second, "Path", "not in its hero's folder");
}

// Every effect id a reachable row names has a row.
void references(Checker& c) {
    // An id passes if it means no effect, has a row, or is on the allow-list. The list is asked
    // under the registry's name, the table that lacks the id, while a failure is reported against
    // the table and column that name it.
    auto effect = [&](const char* table, const std::string& key, const char* column, const std::string& id) {
        if (ContentCheck::noEffect(id) || Global::MonsterEffectCsv.find(id) || ContentCheck::allowedDangling(kTable, id)) return;
        c.fail(table, key, column, "effect \"" + id + "\" has no row");
    };
    for (const auto& e : Global::RoadGridConfig) {
        const std::string& key = e.key;
        effect("RoadGridConfig", key, "RoadEffect", e.record->RoadEffect);
        effect("RoadGridConfig", key, "TowerEffect", e.record->TowerEffect);
        effect("RoadGridConfig", key, "WordEffect", e.record->WordEffect);
    }
    for (const auto& e : Global::KillPropCsv) {
        const auto& r = *e.record;
        // Only the first element spells out std::pair, which fixes the list's type; the bare
        // braces convert to it. Pointers avoid copying the strings.
        for (const auto& [column, id] : {std::pair{"UseEffect", &r.UseEffect}, {"ClickEffect", &r.ClickEffect}, {"LineEffect", &r.LineEffect},
                                         {"CreateEffect", &r.CreateEffect}})
            effect("KillPropCsv", e.key, column, *id);
    }
    // The keys here are numbers, so they are turned into text for the report.
    for (const auto& e : Global::globalCsv) {
        const std::string key = std::to_string(e.key);
        effect("globalCsv", key, "TowerEffect", e.record->TowerEffect);
        effect("globalCsv", key, "ShinyEffect", e.record->ShinyEffect);
        effect("globalCsv", key, "HitEffect", e.record->HitEffect);
    }
    for (const auto& e : Global::ToolCsv) effect("ToolCsv", e.key, "debuffEff", e.record->debuffEff);
    for (const auto& e : Global::BlockInteraction) {
        effect("BlockInteraction", e.key, "Animation", e.record->Animation);
        effect("BlockInteraction", e.key, "HitedAnimation", e.record->HitedAnimation);
    }
    // The ground effects and tower statuses the tower skills start show effects of the registry too.
    if (c.ready("the effect ids after-skills and tower buffs name", {"AfterSkill", "TowerBuff"})) {
        for (const auto& e : Global::AfterSkill) {
            effect("AfterSkill", e.key, "effectName", e.record->effectName);
            effect("AfterSkill", e.key, "MonsterHitedEffect", e.record->MonsterHitedEffect);
            effect("AfterSkill", e.key, "BulletEffect", e.record->BulletEffect);
        }
        for (const auto& e : Global::TowerBuff) {
            effect("TowerBuff", e.key, "SustainEffect", e.record->SustainEffect);
            effect("TowerBuff", e.key, "TriggerEffect", e.record->TriggerEffect);
        }
    }
}

// The allow-list stays exact: each id on it is one the registry lacks.
void allowList(Checker& c) {
    // A stale entry would go on excusing its id if the row were later removed, so adding a row for
    // a listed id means deleting the entry. The table name in the entry selects where to look.
    for (const auto& [table, id] : ContentCheck::danglingAllowList()) {
        const bool present = (table == "MonsterEffectCsv" && Global::MonsterEffectCsv.find(id)) ||
                             (table == "MonsterCsv" && Global::MonsterCsv.find(id)) || (table == "BlockCsv" && Global::BlockCsv.find(id));
        if (present) c.fail(table, id, "", "is on the allow-list of dangling ids but has a row");
    }
}

void run(Checker& c) {
    if (!c.ready("effect registry counts and references", {kTable})) return;
    counts(c);
    references(c);
    // Only the allow-list looks into the monster and block tables, so their absence does not hold
    // back the registry checks.
    if (c.ready("the allow-list of dangling ids", {"MonsterCsv", "BlockCsv"})) allowList(c);
}

const ContentCheck::Registered suite{"effect", &run};

}  // namespace
