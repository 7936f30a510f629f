// The obstacle rows: families, sizes, the plain values by size and world, the acting rows, and the
// effect and unit ids they name.
#include "tools/content/ContentCheck.hpp"

#include "core/StringUtil.hpp"
#include "data/Tables.hpp"

#include <map>
#include <regex>
#include <string>

namespace {

using ContentCheck::Checker;
// Checks the obstacle table in three passes, run in order by one registered suite. The first sorts
// each row into plain, ice or acting by its id and interaction kind, and tests the values that
// follow from that family. The second compares a few acting rows with fixed numbers, and the third
// tests that the effect ids named by the rows can be found. The passes share only the Checker,
// where their faults gather.
constexpr const char* kTable = "BlockCsv";

void families(Checker& c) {
    // The whole id must match. The groups are the world, the width and the height in cells:
    // "Level2_2x1ob3" is world 2, two cells wide and one high.
    static const std::regex plain("Level(\\d+)_(\\d)x(\\d)ob\\d+");
    static const std::regex ice("Level\\d_Tower");
    std::map<int, long long> kinds, worlds;
    long long plainRows = 0, iceRows = 0;
    for (const auto& e : Global::BlockCsv) {
        const auto& r = *e.record;
        const std::string& id = e.key;
        if (id.empty()) continue;
        std::smatch m;
        // A row of kind 0 whose id lacks the plain form is not plain; it falls through to the last
        // branch and is counted there under kind 0.
        if (r.IsInteractionOrNot == 0 && std::regex_match(id, m, plain)) {
            ++plainRows;
            const int world = std::stoi(m[1]);
            ++worlds[world];
            // The number of cells covered selects most of the values below. "Level2_2x1ob3" has n
            // = 2, so it must be 160 by 80 with 80 gold, drop 20, 450 hit points per level and,
            // from its world, 100 hit points and no reply.
            const int n = std::stoi(m[2]) * std::stoi(m[3]);
            // The wanted values are whole numbers, so an exact comparison of doubles is enough.
            auto expect = [&](const char* column, double got, double want) {
                if (got != want) c.fail(kTable, id, column, string::fromNumber(got) + ", the size and world give " + string::fromNumber(want));
            };
            expect("Width", r.Width, 80 * std::stoi(m[2]));
            expect("Height", r.Height, 80 * std::stoi(m[3]));
            expect("GetGold", r.GetGold, n == 1 ? 30 : n == 2 ? 80 : 150);
            expect("Drop", r.Drop, n == 1 ? 10 : n == 2 ? 20 : 35);
            expect("HPperLevel", r.HPperLevel, n == 1 ? 250 : n == 2 ? 450 : 900);
            // Only world 20000 scales its base hit points by size; in the other worlds all sizes
            // share one value.
            expect("HP", r.HP, world == 20000 ? (n == 1 ? 200 : n == 2 ? 900 : 1600) : world == 1 ? 50 : world == 2 ? 100 : 200);
            expect("HpReply", r.HpReply, world == 3 ? (n == 1 ? 10 : n == 2 ? 15 : 20) : 0);
            if (r.AfterSkill != "0") c.fail(kTable, id, "AfterSkill", "plain rows hold \"0\"");
            if (!r.EffectPath.empty()) c.fail(kTable, id, "EffectPath", "plain rows draw a sprite frame");
        } else if (std::regex_match(id, ice)) {
            ++iceRows;
            if (r.ModelID != "Freeze_Hit") c.fail(kTable, id, "ModelID", "the ice is \"Freeze_Hit\"");
        } else {
            ++kinds[r.IsInteractionOrNot];
            // Armature rows: "Wujian/" and the model without "_Act"; the two special rocks lack the closing "/".
            std::string folder = r.ModelID;
            // A ModelID "X_Act" asks for the EffectPath "Wujian/X/". A ModelID without that ending
            // is used whole.
            if (folder.size() > 4 && folder.substr(folder.size() - 4) == "_Act") folder.resize(folder.size() - 4);
            const bool open = id == "Level1_Rock_1Aob" || id == "Level2_Rock_2Aob";
            if (r.EffectPath != "Wujian/" + folder + (open ? "" : "/"))
                c.fail(kTable, id, "EffectPath", "\"" + r.EffectPath + "\" is not the folder of its ModelID");
        }
        // This applies to all three families. The grid count is tested only once both sizes are
        // valid: 160 by 80 must give 2 * 1 = 2.
        if ((r.Width != 80 && r.Width != 160) || (r.Height != 80 && r.Height != 160))
            c.fail(kTable, id, "Width", "sizes are 80 or 160");
        else if (r.GridNumber != static_cast<int>(r.Width / 80) * static_cast<int>(r.Height / 80))
            c.fail(kTable, id, "GridNumber", "is not (Width/80)(Height/80)");
    }
    // The totals fit together: 82 plain, 6 ice and 35 acting rows, with the blank row, make 124. A
    // new obstacle changes this total as well as that of its family, and its kind or world.
    c.count(kTable, "rows", static_cast<long long>(Global::BlockCsv.size()), 124);
    if (!Global::BlockCsv.find("")) c.fail(kTable, "", "", "the blank row is missing");
    c.count(kTable, "plain rows", plainRows, 82);
    c.count(kTable, "ice rows", iceRows, 6);
    // A kind without rows reads as zero from the map and so fails its count instead of being
    // passed over.
    const std::pair<int, long long> want[] = {{1, 7}, {2, 6}, {3, 2}, {4, 3}, {5, 9}, {6, 3}, {7, 5}};
    for (const auto& [kind, n] : want) c.count(kTable, "rows of kind " + std::to_string(kind), kinds[kind], n);
    const std::pair<int, long long> byWorld[] = {{1, 25}, {2, 22}, {3, 28}, {20000, 7}};
    for (const auto& [world, n] : byWorld) c.count(kTable, "plain rows of world " + std::to_string(world), worlds[world], n);
    for (int w = 1; w <= 3; ++w)
        for (const char* form : {"_Fortress_4ob", "_Fortress_1ob"})
            if (!Global::BlockCsv.find("Ex_Level" + std::to_string(w) + form))
                c.fail(kTable, "Ex_Level" + std::to_string(w) + form, "", "fortress row missing");
    // The count of six alone would still hold if one ice row were replaced by, say,
    // "Level7_Tower", so each id is looked up by name.
    for (int w = 1; w <= 6; ++w)
        if (!Global::BlockCsv.find("Level" + std::to_string(w) + "_Tower")) c.fail(kTable, "Level" + std::to_string(w) + "_Tower", "", "ice row missing");
}

// A few acting rows whose numbers stand apart from their family's.
void acting(Checker& c) {
    struct Want {
        const char* id;
        double hp, perLevel, damage;
    };
    const Want rows[] = {{"Level1_Rock_1ob", 700, 0, 50}, {"Level2_Rock_1ob", 700, 0, 150}, {"Level3_Rock_1ob", 700, 0, 100},
                         {"Level2_Rock_2Aob", 500, 700, 80}, {"Level3_Spring_1ob", 500, 500, 160}, {"Level3_Bog", 900, 1800, 150}};
    for (const auto& w : rows) {
        const auto* r = Global::BlockCsv.find(w.id);
        if (!r) {
            c.fail(kTable, w.id, "", "row missing");
            continue;
        }
        if (r->HP != w.hp || r->HPperLevel != w.perLevel) c.fail(kTable, w.id, "HP", "hit points against its row");
        if (r->Damage != w.damage) c.fail(kTable, w.id, "Damage", string::fromNumber(r->Damage) + ", should be " + string::fromNumber(w.damage));
    }
    // The unit is looked up in BlockInteraction, not among the monsters. If the hive's own row is
    // absent, this check is passed over.
    const auto* hive = Global::BlockCsv.find("Level1_2x2ob5");
    if (hive && (hive->FriendlyArmy != "M00103" || !Global::BlockInteraction.find(hive->FriendlyArmy)))
        c.fail(kTable, "Level1_2x2ob5", "FriendlyArmy", "the beehive summons the BlockInteraction unit \"M00103\"");
}

void effects(Checker& c) {
    // An id passes when it names no effect, when it has a row, or when the allow list permits it
    // to dangle.
    auto effect = [&](const std::string& key, const char* column, const std::string& id) {
        if (ContentCheck::noEffect(id) || Global::MonsterEffectCsv.find(id) || ContentCheck::allowedDangling("MonsterEffectCsv", id)) return;
        c.fail(kTable, key, column, "effect \"" + id + "\" has no row");
    };
    for (const auto& e : Global::BlockCsv) {
        const auto& r = *e.record;
        effect(e.key, "Animation2", r.Animation2);
        effect(e.key, "HitEffect", r.HitEffect);
        effect(e.key, "Animation1", r.Animation1);
        // For the ice the ModelID serves as an effect id too, so it needs an effect row like the
        // columns above.
        if (r.ModelID == "Freeze_Hit") effect(e.key, "ModelID", r.ModelID);
        // Levers and traps play the sound of the effect row under their own id.
        if (r.IsInteractionOrNot >= 4 && r.IsInteractionOrNot <= 7) effect(e.key, "ID", e.key);
    }
    // This id is written out here because the loop tests only ids taken from the rows.
    effect("Level1_Handle_1ob1", "rail sound", "Level1_rail_1ob1");
}

void run(Checker& c) {
    if (!c.ready("obstacle families, sizes and values", {kTable})) return;
    families(c);
    acting(c);
    // Asked separately, so that test rows in the effect table leave only this pass pending and the
    // other two still run.
    if (c.ready("obstacle effect ids", {"MonsterEffectCsv"})) effects(c);
}

const ContentCheck::Registered suite{"block", &run};

}  // namespace
