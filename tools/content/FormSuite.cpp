// The forms every row keeps, test rows included: list texts end with ";", path texts stay inside the
// game's folders.
#include "tools/content/ContentCheck.hpp"

#include "data/Tables.hpp"

#include <string>

namespace {

using ContentCheck::Checker;

// A bare number is an unlock form of its own; anything holding ";" is a list and must end with one.
void unlockText(Checker& c, long long id, const std::string& text) {
    // The presence of ";" picks the rule: "12;15;" goes to the list check, "12" passes without a
    // report, and "12a" fails. An empty text has no character for find_first_not_of to reject, so
    // it needs its own test.
    if (text.find(';') != std::string::npos) c.listText("TollgateScv", std::to_string(id), "Unlock", text);
    else if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        c.fail("TollgateScv", id, "Unlock", "\"" + text + "\" is neither a list of tollgate ids nor a bare number");
}

void run(Checker& c) {
    for (const auto& e : Global::TollgateScv) {
        const auto& r = *e.record;
        // Ids in this table are numbers, while listText and pathText take the row's key as text,
        // so it is converted once per row; unlockText gets the number itself.
        const std::string key = std::to_string(r.ID);
        unlockText(c, r.ID, r.Unlock);
        c.listText("TollgateScv", key, "NewMonster", r.NewMonster);
        c.listText("TollgateScv", key, "SweepDrop", r.SweepDrop);
        c.listText("TollgateScv", key, "SweepPro", r.SweepPro);
        c.pathText("TollgateScv", key, "MusicID", r.MusicID);
        c.pathText("TollgateScv", key, "BossMusicID", r.BossMusicID);
    }
    for (const auto& e : Global::MonsterCsv) {
        const auto& r = *e.record;
        c.listText("MonsterCsv", r.ID, "Skill", r.Skill);
        c.listText("MonsterCsv", r.ID, "InfType", r.InfType);
        c.listText("MonsterCsv", r.ID, "Sound", r.Sound);
        c.pathText("MonsterCsv", r.ID, "ModelFile", r.ModelFile);
        // Sound is the one column held to two rules, the list rule above and the path rule here,
        // so a changed value has to satisfy both.
        c.pathText("MonsterCsv", r.ID, "Sound", r.Sound);
    }
    for (const auto& e : Global::MonsterSkillCsv) c.listText("MonsterSkillCsv", e.record->ID, "IdleEffect", e.record->IdleEffect);
    for (const auto& e : Global::BlockCsv) {
        const auto& r = *e.record;
        c.listText("BlockCsv", r.ID, "BossId", r.BossId);
        c.pathText("BlockCsv", r.ID, "EffectPath", r.EffectPath);
        c.pathText("BlockCsv", r.ID, "EffectPath1", r.EffectPath1);
        c.pathText("BlockCsv", r.ID, "EffectPath2", r.EffectPath2);
    }
    for (const auto& e : Global::MonsterEffectCsv) {
        const auto& r = *e.record;
        c.pathText("MonsterEffectCsv", r.ID, "Path", r.Path);
        c.pathText("MonsterEffectCsv", r.ID, "Name", r.Name);
        c.pathText("MonsterEffectCsv", r.ID, "Sound", r.Sound);
    }
}

// Nothing here calls run directly. Its address goes into this object, which is built during static
// initialisation, so removing the object drops the suite.
const ContentCheck::Registered suite{"form", &run};

}  // namespace
