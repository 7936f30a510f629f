// The monster-skill rows: the keys, which rows play reaches, and the rules those rows keep.
#include "tools/content/ContentCheck.hpp"

#include "core/StringUtil.hpp"
#include "data/Tables.hpp"

#include <set>
#include <string>

namespace {

using ContentCheck::Checker;
using Row = Global::MonsterSkillCsvRecord;
constexpr const char* kTable = "MonsterSkillCsv";

std::set<std::string> reached() {
    // The set starts with one id that no Skill list has to contain. Without it that row could
    // count as unreached and would then have to be blank.
    std::set<std::string> ids{"MS0003"};  // cast by id by the second-form pharaohs
    for (const auto& e : Global::MonsterCsv)
        for (const auto& id : string::split(e.record->Skill, ';')) ids.insert(id);
    return ids;
}

// Builds a record with default values, gives it the same ID and compares the two whole. Any other
// column that differs from its default makes the row not blank, including columns added to the
// record later.
bool blank(const Row& r) {
    Row empty;
    empty.ID = r.ID;
    return r == empty;
}

void rules(Checker& c, const std::set<std::string>& live) {
    long long reachedRows = 0, unreached = 0;
    for (const auto& e : Global::MonsterSkillCsv) {
        const Row& r = *e.record;
        if (r.ID != e.key) c.fail(kTable, e.key, "ID", "differs from the key");
        if (!r.ProjectileEffect.empty()) c.fail(kTable, e.key, "ProjectileEffect", "\"\" in every row");
        if (!r.TargetEffect03.empty()) c.fail(kTable, e.key, "TargetEffect03", "\"\" in every row");
        // Splits the rows in two. An unreached row must be blank and skips all the rules below, so
        // a skill newly given to a monster falls under them at once and also moves the two counts
        // at the end.
        if (!live.count(e.key)) {
            ++unreached;
            if (!blank(r)) c.fail(kTable, e.key, "", "an unreached row holds its id alone");
            continue;
        }
        ++reachedRows;
        // An effect id passes in three ways: it stands for no effect, it has a row, or it is on
        // the list of ids allowed without one.
        auto effect = [&](const char* column, const std::string& id) {
            if (ContentCheck::noEffect(id) || Global::MonsterEffectCsv.find(id) || ContentCheck::allowedDangling("MonsterEffectCsv", id)) return;
            c.fail(kTable, e.key, column, "effect \"" + id + "\" has no row");
        };
        // The effect columns are looked up only when testRows() says no for the effect table.
        // IdleEffect holds a list separated by semicolons, the other four a single id each.
        if (c.testRows("MonsterEffectCsv") == false) {
            for (const auto& id : string::split(r.IdleEffect, ';')) effect("IdleEffect", id);
            effect("CasterFrontEffect", r.CasterFrontEffect);
            effect("CasterBackEffect", r.CasterBackEffect);
            effect("TargetEffect", r.TargetEffect);
            effect("TargetEffect02", r.TargetEffect02);
        }
        // Applies only to rows with a status animation: a Duration of 0 or less fails, and so does
        // the type "Once" with any Duration.
        if (!r.BuffAnimation.empty() && (r.Duration <= 0 || r.DurationType == "Once"))
            c.fail(kTable, e.key, "BuffAnimation", "a status animation needs a Duration above 0 and no \"Once\"");
        if (r.CasterType == "OneCaster" && r.CasterAnimation.empty()) c.fail(kTable, e.key, "CasterAnimation", "\"OneCaster\" needs one");
        if (r.Type == "Summon" || r.Type == "SummonThrow") {
            if (!Global::MonsterCsv.find(r.SummonID)) c.fail(kTable, e.key, "SummonID", "a summon names a monster row");
            // A summon has to take one of three places. "twoSplit" is in the general list of
            // places below but is refused here.
            if (r.SummonPos != "curpos" && r.SummonPos != "round" && r.SummonPos != "guid")
                c.fail(kTable, e.key, "SummonPos", "a summon names a place kind");
        }
        if (r.Type == "Spliter" && r.SummonPos != "twoSplit") c.fail(kTable, e.key, "SummonPos", "the split has \"twoSplit\"");
        if (r.TargetStatus == "NoDebuff" && r.TargetType != "tower" && r.TargetArea != "self")
            c.fail(kTable, e.key, "TargetStatus", "\"NoDebuff\" stands with tower targets or \"self\"");
        // The empty string is in all three lists, so a reached row may leave any of these columns
        // empty unless a rule above asks for a value.
        const std::set<std::string> types = {"Buff", "Debuff", "Summon", "SummonThrow", "Spliter", "Teleport", "Kill", "SnowBowling", "Rebirth", "Eat", ""};
        const std::set<std::string> areas = {"self", "circle", "row", "other", ""};
        const std::set<std::string> places = {"", "curpos", "round", "guid", "twoSplit"};
        if (!types.count(r.Type)) c.fail(kTable, e.key, "Type", "\"" + r.Type + "\" is no skill type");
        if (!areas.count(r.TargetArea)) c.fail(kTable, e.key, "TargetArea", "\"" + r.TargetArea + "\" is no area");
        if (!places.count(r.SummonPos)) c.fail(kTable, e.key, "SummonPos", "\"" + r.SummonPos + "\" is no place");
    }
    c.count(kTable, "rows", static_cast<long long>(Global::MonsterSkillCsv.size()), 71);
    // The 48 reached and 23 unreached rows make up the 71 rows of the table.
    c.count(kTable, "reached rows", reachedRows, 48);
    c.count(kTable, "unreached rows", unreached, 23);
    if (!Global::MonsterSkillCsv.find("")) c.fail(kTable, "", "", "the blank row is missing");
}

void run(Checker& c) {
    // The monster table is needed as well, because its Skill lists decide which rows count as
    // reached.
    if (!c.ready("monster-skill rows", {kTable, "MonsterCsv"})) return;
    rules(c, reached());
}

const ContentCheck::Registered suite{"skill", &run};

}  // namespace
