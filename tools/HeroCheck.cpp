// The cross-table checks of the hero, tower-buff, ground-effect, corps, task and achievement tables.
#include "tools/HeroCheck.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include "core/StringUtil.hpp"
#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "tools/HeroTables.hpp"

namespace HeroCheck {

namespace {

using TableRules::towerId;

// The two overloads let the size macro in `full` treat flat and nested tables alike; a nested
// table is counted by its entries, not by its groups.
template <class R, Data::KeyKind K>
std::size_t sizeOf(const Data::Table<R, K>& table) {
    return table.size();
}
template <class R>
std::size_t sizeOf(const Data::NestedTable<R>& table) {
    return table.entryCount();
}

// Pads the number to five digits: 7 gives "TB00007".
std::string buffId(int n) {
    char id[32];
    std::snprintf(id, sizeof id, "TB%05d", n);
    return id;
}

// The four ranges leave out 15 + 5 + 10 + 15 = 45 numbers, so 742 - 45 = 697 rows remain, the
// count `buffs` expects. Change the ranges and that count together.
bool isBuffGap(int n) { return (n >= 136 && n <= 150) || (n >= 186 && n <= 190) || (n >= 476 && n <= 485) || (n >= 686 && n <= 700); }

// A table that holds fewer entries than its full size still ships only its test rows.
bool full(std::string_view table) {
    // A name that is not in the table list ends in false, so a misspelt name passed to `ready`
    // keeps its check waiting.
    for (const auto& info : Data::tableInfo()) {
        if (info.name != table) continue;
        bool enough = false;
#define HERO_CHECK_SIZE(Name, Record, Form, Key1, Key2, Entries) \
    if (table == #Name) enough = sizeOf(Global::Name) >= info.entries;
        // Expands to one comparison for every table in the list, since the name is known only at
        // run time and each table has its own type.
        DATA_TABLE_LIST(HERO_CHECK_SIZE)
#undef HERO_CHECK_SIZE
        return enough;
    }
    return false;
}

// The items of a list text as the game splits it: each followed by ";".
std::vector<std::string> listItems(const std::string& text) { return string::split(text, ';'); }

// Checks the hero rows against the rules of their ids, then their starting equipment, then their
// fates in both directions: from hero to fate and from fate back to hero.
void heroes(Findings& out) {
    const auto& table = Global::TowerCsv;
    if (table.size() != 150) out.fail("TowerCsv", "", "keys", std::to_string(table.size()) + " rows, not 150");
    std::set<int> sorts;
    for (const auto& e : table) {
        const auto& r = *e.record;
        // With 150 rows, no repeats and the range 1 to 150, every number is used exactly once. The
        // insert stands first so that an out-of-range number is recorded too.
        if (!sorts.insert(r.Sort).second || r.Sort < 1 || r.Sort > 150) out.fail("TowerCsv", e.key, "Sort", "not one of 1 to 150 without repeats");
        if (r.ID != e.key) out.fail("TowerCsv", e.key, "ID", "differs from the key");
    }
    for (int t = 1; t <= 15; ++t) {
        const std::string prototype = towerId(t, 1);
        for (int s = 1; s <= 10; ++s) {
            const std::string id = towerId(t, s);
            const auto* r = table.find(id);
            if (!r) {
                // A missing hero is reported once here; the later loops over the chain pass over
                // it silently.
                out.fail("TowerCsv", id, "ID", "missing from the chain of type " + std::to_string(t));
                continue;
            }
            if (r->Type != t || r->TypeLevel != s || r->Prototype != prototype) out.fail("TowerCsv", id, "Type/TypeLevel/Prototype", "do not follow the id");
            // Type 3 at place 4 must have (3 - 1) x 10 + 4 = 24.
            if (r->Sort != (t - 1) * 10 + s) out.fail("TowerCsv", id, "Sort", "not (Type - 1) x 10 + TypeLevel");
            // Place 10 ends the chain and must name nothing.
            if (r->UpgradeTower != (s < 10 ? towerId(t, s + 1) : "")) out.fail("TowerCsv", id, "UpgradeTower", "does not name the next place");
            if (r->UpgradeMaterial != prototype + "_pi") out.fail("TowerCsv", id, "UpgradeMaterial", "not the Prototype's piece");
            // AtkType 1 must leave the magic pair at 0, any other value the physical pair.
            if ((r->AtkType == 1 ? r->MAttack + r->MAttackPer : r->PAttack + r->PAttackPer) != 0)
                out.fail("TowerCsv", id, "PAttack/MAttack", "the pair of the other attack class is not 0");
            const std::string type = std::to_string(t);
            if (r->BaseWeapon != type + "B1S1T1" || r->BaseOffWeapon != type + "B2S1T1" || r->BaseHat != type + "B3S1T1")
                out.fail("TowerCsv", id, "BaseWeapon/BaseOffWeapon/BaseHat", "not the type's S1T1 items");
            // The piece must lead back to the hero: it composes the first hero of the type, and
            // its model is the icon of this row.
            const auto* piece = Global::TowerPieces.find(r->UpgradeMaterial);
            if (!piece || piece->Compose != prototype || piece->ModelID != r->IconTower)
                out.fail("TowerCsv", id, "UpgradeMaterial", "no TowerPieces row composing the Prototype with its icon");
        }
    }

    // Starting equipment and its skills.
    if (out.ready("TowerCsv base equipment and their skills", {"EquipCsv", "TowerSkillCsv"})) {
        for (const auto& e : table) {
            const auto& r = *e.record;
            const std::string* items[] = {&r.BaseWeapon, &r.BaseOffWeapon, &r.BaseHat};
            for (int slot = 1; slot <= 3; ++slot) {
                // The position in `items` fixes the slot: weapon 1, off-weapon 2, hat 3.
                const auto* item = Global::EquipCsv.find(*items[slot - 1]);
                if (!item || item->Class != r.Type || item->Slot != slot) {
                    out.fail("TowerCsv", e.key, "BaseWeapon/BaseOffWeapon/BaseHat", *items[slot - 1] + " is no item of its class and slot");
                    continue;
                }
                const auto* skill = Global::TowerSkillCsv.find(item->Skill);
                // The length is tested first, since size() - 4 would wrap on a shorter id and make
                // substr throw. The skill's type must equal the item's slot.
                if (item->Skill.size() < 4 || item->Skill.substr(item->Skill.size() - 4) != "0001" || !skill || skill->SkillType != slot)
                    out.fail("EquipCsv", item->ID, "Skill", "not a family 00 level 01 skill of slot " + std::to_string(slot));
            }
        }
    }

    // Fates: collection fates first, then the type's two set fates, then "".
    std::set<std::string> named;
    for (int t = 1; t <= 15; ++t) {
        const std::string prototype = towerId(t, 1);
        for (int s = 1; s <= 10; ++s) {
            const std::string id = towerId(t, s);
            const auto* r = table.find(id);
            if (!r) continue;
            const std::string slots[] = {r->Fate1, r->Fate2, r->Fate3, r->Fate4, r->Fate5};
            // The stage only moves forward along the slots. Fates of types 1, 1, 2, 2 and then ""
            // pass; with 1, 2, 1, 2 the third is out of order.
            int stage = 1;  // 1 collection fates, 2 set fates, 3 empty slots
            int sets = 0;
            for (const std::string& fate : slots) {
                if (fate.empty()) {
                    stage = 3;
                    continue;
                }
                named.insert(fate);
                const auto* row = Global::fateCsv.find(fate);
                if (!row) {
                    out.fail("TowerCsv", id, "Fate", fate + " has no fate row");
                    continue;
                }
                if (row->Type == 2) {
                    // The max keeps stage 3 after an empty slot, so a set fate behind a gap is
                    // still reported.
                    stage = std::max(stage, 2);
                    ++sets;
                    if (row->Tower1 != prototype) out.fail("TowerCsv", id, "Fate", fate + " is another type's set fate");
                }
                if ((row->Type == 1 && stage != 1) || stage == 3) out.fail("TowerCsv", id, "Fate", fate + " out of order");
            }
            // Two set fates and an empty Fate5 leave room for at most two collection fates.
            if (sets != 2) out.fail("TowerCsv", id, "Fate", "names " + std::to_string(sets) + " set fates, not 2");
            if (!r->Fate5.empty()) out.fail("TowerCsv", id, "Fate5", "not \"\"");
        }
    }
    // The reverse direction: every fate must be named by some hero, and each hero listed in a
    // collection fate must name that fate in one of its slots.
    for (const auto& e : Global::fateCsv) {
        if (!named.count(e.key)) out.fail("fateCsv", e.key, "ID", "named by no hero row");
        // Set fates stop here, as their Tower1 was already compared with the type's first hero.
        if (e.record->Type != 1) continue;
        for (const std::string* tower : {&e.record->Tower1, &e.record->Tower2, &e.record->Tower3, &e.record->Tower4, &e.record->Tower5}) {
            if (tower->empty()) continue;
            const auto* hero = table.find(*tower);
            if (!hero) continue;  // reported with the other tower ids
            const std::string slots[] = {hero->Fate1, hero->Fate2, hero->Fate3, hero->Fate4, hero->Fate5};
            if (std::find(std::begin(slots), std::end(slots), e.key) == std::end(slots))
                out.fail("TowerCsv", *tower, "Fate", "does not name its collection fate " + e.key);
        }
    }
}

// Checks the buff ids and their gaps, the number of rows per kind, the order inside each block of
// five levels, and the links from buffs and tower skills to other tables.
void buffs(Findings& out) {
    const auto& table = Global::TowerBuff;
    if (table.size() != 697) out.fail("TowerBuff", "", "keys", std::to_string(table.size()) + " rows, not 697");
    for (int n = 1; n <= 742; ++n) {
        const bool present = table.find(buffId(n)) != nullptr;
        // One comparison finds both errors: a row at a gap number, and no row at any other number.
        if (present == isBuffGap(n)) out.fail("TowerBuff", buffId(n), "ID", present ? "a gap id has a row" : "missing");
    }
    // Rows per Type and Flag.
    const std::map<std::pair<int, int>, int> counts = {
        {{1, 1}, 40},  {{1, 2}, 15},  {{1, 3}, 30},  {{1, 4}, 30},  {{1, 6}, 10},  {{1, 7}, 35},  {{1, 8}, 5},   {{1, 9}, 15},
        {{2, 2}, 110}, {{2, 3}, 11},  {{2, 4}, 20},  {{2, 5}, 10},  {{2, 6}, 10},  {{2, 7}, 16},  {{2, 8}, 30},  {{2, 9}, 40},
        {{2, 10}, 15}, {{2, 11}, 10}, {{2, 12}, 5},  {{2, 13}, 5},  {{2, 14}, 10}, {{2, 15}, 5},  {{2, 16}, 5},  {{2, 17}, 5},
        {{2, 18}, 5},  {{2, 19}, 10}, {{2, 20}, 15}, {{2, 21}, 5},  {{2, 22}, 5},  {{3, 3}, 50},  {{3, 5}, 25},  {{3, 6}, 5},
        {{3, 7}, 15},  {{3, 8}, 35},  {{3, 9}, 10},  {{3, 10}, 15}, {{3, 11}, 15}};
    // The expected counts add up to 180 for Type 1, 347 for Type 2 and 170 for Type 3, 697 in all.
    // A row moved from one pair to another therefore shows up as two wrong counts.
    std::map<std::pair<int, int>, int> seen;
    std::set<std::string> sustain;
    std::set<std::string> trigger;
    for (const auto& e : table) {
        const auto& r = *e.record;
        seen[{r.Type, r.Flag}] += 1;
        if (!r.SustainEffect.empty()) sustain.insert(r.SustainEffect);
        if (!r.TriggerEffect.empty()) trigger.insert(r.TriggerEffect);
        // Relies on keys of two letters followed by digits; stoi throws on a key with no number
        // there.
        const int n = std::stoi(e.key.substr(2));
        // Type 3 buffs have Target 1 except 211 to 215; the other types have Target 2 except 722
        // and 738 to 742.
        const bool self = r.Type == 3 ? !(n >= 211 && n <= 215) : (n == 722 || (n >= 738 && n <= 742));
        if (r.Target != (self ? 1 : 2)) out.fail("TowerBuff", e.key, "Target", "breaks the Target rule of its Type");
        // Only these two blocks of five may have Superposition 1.
        const bool stacks = (n >= 51 && n <= 55) || (n >= 606 && n <= 610);
        if (r.Superposition != (stacks ? 1 : 0)) out.fail("TowerBuff", e.key, "Superposition", "breaks the stacking rule");
        if (r.SkillName.empty()) out.fail("TowerBuff", e.key, "SkillName", "empty");
    }
    for (const auto& [typeFlag, count] : counts)
        if (seen[typeFlag] != count)
            out.fail("TowerBuff", "", "Type/Flag", std::to_string(typeFlag.first) + "/" + std::to_string(typeFlag.second) + " has " +
                                                       std::to_string(seen[typeFlag]) + " rows, not " + std::to_string(count));
    // The loop before this one reads `seen` with [], which adds a 0 for a pair without rows; pairs
    // at 0 are therefore harmless, and only unexpected pairs with rows are reported.
    for (const auto& [typeFlag, count] : seen)
        if (!counts.count(typeFlag) && count > 0)
            out.fail("TowerBuff", "", "Type/Flag", std::to_string(typeFlag.first) + "/" + std::to_string(typeFlag.second) + " should have no rows");
    // Within a block of five the size of each value keeps rising, but in two blocks.
    const int blockStarts[] = {707, 712, 717, 723, 728, 733, 738};
    std::vector<int> starts;
    // Each gap begins at a block start and covers whole blocks, so testing the first number is
    // enough. This gives 132 starts; with the 7 listed ones and the two single rows, 139 x 5 + 2 =
    // 697.
    for (int first = 1; first <= 701; first += 5)
        if (!isBuffGap(first)) starts.push_back(first);
    starts.insert(starts.end(), std::begin(blockStarts), std::end(blockStarts));
    int nonzeroPercent = 0;
    for (int first : starts) {
        const auto* head = table.find(buffId(first));
        if (!head) continue;
        // Counted before the two exempt blocks are skipped, so they take part in the total of 9.
        if (head->Percent != 0) ++nonzeroPercent;
        // These two blocks are exempt from the whole comparison, from the equal type and effects
        // as well as from the rising values.
        if (first == 11 || first == 611) continue;
        // Compares neighbours, four pairs a block: for the block at 1 these are 1 and 2 up to 4
        // and 5. A pair with a missing row is passed over, as its absence is already reported.
        for (int level = 1; level < 5; ++level) {
            const auto* a = table.find(buffId(first + level - 1));
            const auto* b = table.find(buffId(first + level));
            if (!a || !b) continue;
            // Number is compared by size without its sign, so -10 followed by -15 counts as
            // rising. Equal values pass. Time and Percent are compared as they are.
            if (std::abs(b->Number) < std::abs(a->Number) || b->Time < a->Time || b->Percent < a->Percent)
                out.fail("TowerBuff", buffId(first + level), "Number/Time/Percent", "falls from the level before");
            if (a->Type != b->Type || a->Flag != b->Flag || a->SustainEffect != b->SustainEffect || a->TriggerEffect != b->TriggerEffect)
                out.fail("TowerBuff", buffId(first + level), "Type/Flag/effects", "differ within the block");
        }
    }
    if (nonzeroPercent != 9) out.fail("TowerBuff", "", "Percent", std::to_string(nonzeroPercent) + " blocks with a chance, not 9");
    if (sustain.size() != 27) out.fail("TowerBuff", "", "SustainEffect", std::to_string(sustain.size()) + " distinct effects, not 27");
    if (trigger.size() != 2) out.fail("TowerBuff", "", "TriggerEffect", std::to_string(trigger.size()) + " distinct effects, not 2");
    if (out.ready("TowerBuff and AfterSkill effect ids in the effect registry", {"MonsterEffectCsv"})) {
        for (const auto& e : table)
            for (const std::string* effect : {&e.record->SustainEffect, &e.record->TriggerEffect})
                if (!effect->empty() && !Global::MonsterEffectCsv.find(*effect)) out.fail("TowerBuff", e.key, "SustainEffect/TriggerEffect", *effect + " is no effect row");
    }
    if (out.ready("the buff and ground-effect ids tower skills name", {"TowerSkillCsv"})) {
        for (const auto& e : Global::TowerSkillCsv) {
            // A skill may name several buffs in one text, but only one ground effect, which is why
            // the next test looks its text up whole.
            for (const std::string& id : listItems(e.record->TowerBuff))
                if (!table.find(id)) out.fail("TowerSkillCsv", e.key, "TowerBuff", id + " has no tower-buff row");
            if (!e.record->AfterSkill.empty() && !Global::AfterSkill.find(e.record->AfterSkill))
                out.fail("TowerSkillCsv", e.key, "AfterSkill", e.record->AfterSkill + " has no ground-effect row");
        }
    }
}

// Checks the ground effects and their links to buffs, effects and map blocks. The links from tower
// skills to this table are checked in `buffs`.
void groundEffects(Findings& out) {
    const auto& table = Global::AfterSkill;
    if (table.size() != 67) out.fail("AfterSkill", "", "keys", std::to_string(table.size()) + " rows, not 67");
    const auto* blank = table.find("");
    // The row with the empty key must equal a default record in every column, so a value put into
    // it by mistake is found.
    if (!blank || !(*blank == Global::AfterSkillRecord{})) out.fail("AfterSkill", "", "*", "the blank row is missing or not all 0 and \"\"");
    for (const auto& e : table) {
        if (e.record->id != e.key) out.fail("AfterSkill", e.key, "id", "differs from the key");
        // rfind with position 0 tests whether the key begins with this text; such rows must name a
        // buff, while for the others it may stay empty.
        if (e.key.rfind("SlashCloud11", 0) == 0 && e.record->TowerBuff.empty()) out.fail("AfterSkill", e.key, "TowerBuff", "names no buff");
        if (!e.record->TowerBuff.empty() && !Global::TowerBuff.find(e.record->TowerBuff))
            out.fail("AfterSkill", e.key, "TowerBuff", e.record->TowerBuff + " has no tower-buff row");
    }
    // Asks `full` and not `ready`, so a wait adds no line here; the effect check in `buffs`
    // already announces the ground-effect ids under its own name.
    if (full("MonsterEffectCsv")) {
        for (const auto& e : table)
            for (const std::string* effect : {&e.record->effectName, &e.record->MonsterHitedEffect, &e.record->BulletEffect})
                if (!effect->empty() && !Global::MonsterEffectCsv.find(*effect)) out.fail("AfterSkill", e.key, "effects", *effect + " is no effect row");
    }
    if (out.ready("OSyrup named by Level3_Bog alone", {"BlockCsv"})) {
        std::vector<std::string> naming;
        for (const auto& e : Global::BlockCsv) {
            const std::string& named = e.record->AfterSkill;
            // OSyrup is collected instead of looked up. For the other blocks both "" and "0" mean
            // no ground effect.
            if (named == "OSyrup") naming.push_back(e.key);
            else if (!named.empty() && named != "0" && !table.find(named)) out.fail("BlockCsv", e.key, "AfterSkill", named + " has no ground-effect row");
        }
        // Compares the whole list, so it fails when no block names OSyrup, when another one does,
        // and when several do.
        if (naming != std::vector<std::string>{"Level3_Bog"}) out.fail("AfterSkill", "OSyrup", "id", "not named by Level3_Bog alone");
    }
}

// The 225 rows are 15 types of 15 steps. Each is compared with its hero row and with the step
// before it.
void corps(Findings& out) {
    const auto& table = Global::Corps;
    if (table.size() != 225) out.fail("Corps", "", "keys", std::to_string(table.size()) + " rows, not 225");
    for (int t = 1; t <= 15; ++t) {
        // Starts empty for each type, so the first step is compared with nothing and the last step
        // of one type does not run into the next type.
        const Global::CorpsRecord* before = nullptr;
        for (int step = 1; step <= 15; ++step) {
            const std::string id = TableRules::corpsId(t, step);
            const auto* r = table.find(id);
            // A missing step leaves `before` at the last row found, so the next row is compared
            // across the hole.
            if (!r) {
                out.fail("Corps", id, "ID", "missing");
                continue;
            }
            if (r->ID != id || r->Type != t) out.fail("Corps", id, "ID/Type", "do not follow the key");
            // Steps 1 to 10 share their id with a hero row. Steps 11 to 15 have no hero of their
            // own and are compared with the first hero of the type, for the attack class only.
            const auto* hero = Global::TowerCsv.find(step <= 10 ? id : towerId(t, 1));
            if (hero && r->AtkType != hero->AtkType) out.fail("Corps", id, "AtkType", "differs from the hero row's");
            if (step <= 10 && hero && r->BroNumber != hero->BroNumber) out.fail("Corps", id, "BroNumber", "differs from the hero row's");
            // The same rule as for hero rows: the pair that does not belong to the attack class
            // must be 0.
            if ((r->AtkType == 1 ? r->MAttack + r->MAttackPer : r->PAttack + r->PAttackPer) != 0)
                out.fail("Corps", id, "PAttack/MAttack", "the pair of the other attack class is not 0");
            if (before) {
                // This list and `was` must name the same columns in the same order, because they
                // are compared by position; add a new column to both.
                const double now[] = {r->PAttack, r->PAttackPer, r->MAttack, r->MAttackPer, r->Hit, r->HitPer, r->Crit, r->CritPer, r->Hp,
                                      r->HPPer, r->PDefence, r->PDefencePer, r->MDefence, r->MDefencePer, r->BaseCP, r->CP,
                                      static_cast<double>(r->BroNumber)};
                const double was[] = {before->PAttack, before->PAttackPer, before->MAttack, before->MAttackPer, before->Hit, before->HitPer,
                                      before->Crit, before->CritPer, before->Hp, before->HPPer, before->PDefence, before->PDefencePer,
                                      before->MDefence, before->MDefencePer, before->BaseCP, before->CP, static_cast<double>(before->BroNumber)};
                // Equal values pass, and each falling column gives a finding of its own, so one
                // bad row can be reported several times.
                for (std::size_t k = 0; k < std::size(now); ++k)
                    if (now[k] < was[k]) out.fail("Corps", id, "stats", "a column falls from the step before");
            }
            before = r;
        }
    }
}

// Checks the rewards and conditions of tasks and achievements first, then whether their Chinese
// texts exist. The text checks wait until their tables are complete.
void tasksAndAchievements(Findings& out) {
    if (Global::TaskCsv.size() != 88) out.fail("TaskCsv", "", "keys", std::to_string(Global::TaskCsv.size()) + " rows, not 88");
    for (const auto& e : Global::TaskCsv) {
        const auto& r = *e.record;
        const std::string key = std::to_string(e.key);
        // The reward type decides where the item is looked up: 10 in the shop packages, 6 in the
        // hero pieces. Any other type must leave the item empty.
        if (r.RewardType == 10 && !Global::ShopPackageCsv.find(r.RewardItemID)) out.fail("TaskCsv", key, "RewardItemID", r.RewardItemID + " is no package");
        if (r.RewardType == 6 && !Global::TowerPieces.find(r.RewardItemID)) out.fail("TaskCsv", key, "RewardItemID", r.RewardItemID + " is no hero piece");
        if (r.RewardType != 6 && r.RewardType != 10 && !r.RewardItemID.empty()) out.fail("TaskCsv", key, "RewardItemID", "names an item for a reward without one");
        if (r.Condition1 < 1) out.fail("TaskCsv", key, "Condition1", "below 1");
        // The number alone separates the two systems: tasks from 301 on are daily.
        if (r.TaskSystem != (e.key >= 301 ? 3 : 1)) out.fail("TaskCsv", key, "TaskSystem", "not 3 on daily tasks and 1 on the others");
    }
    // These packages are looked up by name whether or not a task row grants one.
    for (int n = 1; n <= 4; ++n)
        if (!Global::ShopPackageCsv.find("TaskPakage_" + std::to_string(n))) out.fail("ShopPackageCsv", "TaskPakage_" + std::to_string(n), "PackageID", "missing");

    std::set<std::string> achievementIds;
    std::size_t tiers = 0;
    for (const auto& [group, levels] : Global::AchievementCsv) {
        for (const auto& e : levels) {
            ++tiers;
            // A set, so levels that share an id ask for their texts once; both directions of the
            // text check below use it.
            achievementIds.insert(e.record->AchievementID);
            if (e.record->RewardType != 2 || e.record->RewardNumber != 10)
                out.fail("AchievementCsv", e.record->AchievementID, "RewardType/RewardNumber", "not 10 diamonds");
        }
        if (levels.size() != 3) out.fail("AchievementCsv", std::to_string(group), "Level", "a group without its three levels");
    }
    // 37 groups of three levels make 111. The total is tested as well as each group, because a
    // missing group would not show up in the loop.
    if (Global::AchievementCsv.size() != 37 || tiers != 111)
        out.fail("AchievementCsv", "", "GroupID/Level", std::to_string(Global::AchievementCsv.size()) + " groups and " + std::to_string(tiers) + " tiers, not 37 and 111");

    // Texts of tasks and achievements.

    auto chinese = [](const Global::LangCsvRecord* row) { return row && !row->CN.empty(); };
    if (out.ready("the task texts", {"LangTaskCsv"})) {
        for (const auto& e : Global::TaskCsv) {
            const std::string id = std::to_string(e.key);
            if (!chinese(Global::LangTaskCsv.find("TaskDescription_" + id))) out.fail("LangTaskCsv", "TaskDescription_" + id, "CN", "missing");
            // Only tasks up to 162 must have a name; every task must have a description.
            if (e.key <= 162 && !chinese(Global::LangTaskCsv.find("TaskName_" + id))) out.fail("LangTaskCsv", "TaskName_" + id, "CN", "missing");
        }
    }
    if (out.ready("the achievement texts", {"LangAchievementCsv"})) {
        for (const std::string& id : achievementIds)
            for (const char* prefix : {"AchivementName_", "AchivementDescription_"})
                if (!chinese(Global::LangAchievementCsv.find(prefix + id))) out.fail("LangAchievementCsv", prefix + id, "CN", "missing");
        // The reverse direction: a text with one of the two prefixes must belong to an existing
        // achievement. Rows with other keys, such as a blank one, are ignored.
        for (const auto& e : Global::LangAchievementCsv) {
            for (const std::string prefix : {"AchivementName_", "AchivementDescription_"})
                if (e.key.rfind(prefix, 0) == 0 && !achievementIds.count(e.key.substr(prefix.size())))
                    out.fail("LangAchievementCsv", e.key, "ID", "names no achievement");
        }
    }
}

// Every tower id a table names, in any text or list text, has a hero row.
template <class R>
void scanRecord(const char* table, const std::string& key, const R& record, Findings& out, const std::set<std::string>& allowed,
                std::set<std::string>& seenAllowed) {
    // Static, so each record type compiles the pattern once and not for every row. regex_match
    // needs the whole item to fit: "T1604_1" is an id, a sentence that merely contains one is not.
    static const std::regex heroId("T[0-9]{4}(_[0-9])?");
    // Visits the columns by name, so a text column added to a record is covered without a change
    // here.
    R::visit(record, [&](std::string_view field, const auto& member) {
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, std::string>) {
            // The added ";" closes the last item, so a column holding a single id is split like a
            // list. An empty item does not fit the pattern and is skipped.
            std::vector<std::string> items = listItems(member + ";");
            for (const std::string& item : items) {
                if (!std::regex_match(item, heroId) || Global::TowerCsv.find(item)) continue;
                // The allowance is for one table and one id together, so the same id in another
                // table still fails.
                if (allowed.count(std::string(table) + " " + item)) {
                    seenAllowed.insert(std::string(table) + " names " + item);
                    continue;
                }
                out.fail(table, key, std::string(field), item + " has no hero row");
            }
        }
    });
}

template <class T>
std::string keyText(const T& key) {
    // The choice has to be made at compile time, since std::to_string does not accept a string and
    // the other branch would not compile.
    if constexpr (std::is_same_v<T, std::string>) return key;
    else return std::to_string(key);
}

template <class R, Data::KeyKind K>
void scanTable(const char* name, const Data::Table<R, K>& table, Findings& out, const std::set<std::string>& allowed, std::set<std::string>& seen) {
    for (const auto& e : table) scanRecord(name, keyText(e.key), *e.record, out, allowed, seen);
}

template <class R>
void scanTable(const char* name, const Data::NestedTable<R>& table, Findings& out, const std::set<std::string>& allowed, std::set<std::string>& seen) {
    // Names the row by both keys, so group 3, key 2 is reported as "3/2".
    for (const auto& [group, inner] : table)
        for (const auto& e : inner) scanRecord(name, std::to_string(group) + "/" + std::to_string(e.key), *e.record, out, allowed, seen);
}

void towerIds(Findings& out) {
    // Heroes of types 16 to 20 have no rows: the drop table grants two of them (no tollgate names
    // those drops), and the piece table composes one of each type from its pieces.
    const std::set<std::string> allowed = {"TollgateDrop T1604_1", "TollgateDrop T1904_1", "TowerPieces T1601", "TowerPieces T1701",
                                           "TowerPieces T1801",    "TowerPieces T1901",    "TowerPieces T2001"};
    // A set, so an allowed id that a table names in several rows is listed once. An allowance no
    // table uses leaves no entry.
    std::set<std::string> seen;
    const std::set<std::string_view> skipped = {"TowerCsv", "Corps"};  // the hero rows themselves; corps steps 05 have none
#define HERO_CHECK_SCAN(Name, Record, Form, Key1, Key2, Entries) \
    if (!skipped.count(#Name)) scanTable(#Name, Global::Name, out, allowed, seen);
    // Scans every table in the list but the two skipped ones, so a new table is covered as soon as
    // it joins the list.
    DATA_TABLE_LIST(HERO_CHECK_SCAN)
#undef HERO_CHECK_SCAN
    for (const std::string& what : seen) out.allowed.push_back(what + ", a hero without a row");
}

}  // namespace

// A `whenReady` set by the caller decides alone. Otherwise the check runs only when all its tables
// are full; if not, one line naming the tables still waited for goes to `pending`, and false tells
// the caller to skip the check.
bool Findings::ready(std::string_view check, std::initializer_list<std::string_view> tables) {
    if (whenReady) return whenReady(check, tables);
    std::string waiting;
    for (std::string_view table : tables)
        if (!full(table)) waiting += (waiting.empty() ? "" : ", ") + std::string(table);
    if (waiting.empty()) return true;
    pending.push_back(std::string(check) + ": " + waiting + " still test rows");
    return false;
}

// No check reads the results of another, so the order only sets the order of the findings. All run
// even when an earlier one fails. Some pass over ids without a hero row because `towerIds` reports
// them, so none can be left out alone.
void run(Findings& findings) {
    heroes(findings);
    buffs(findings);
    groundEffects(findings);
    corps(findings);
    tasksAndAchievements(findings);
    towerIds(findings);
}

}  // namespace HeroCheck
