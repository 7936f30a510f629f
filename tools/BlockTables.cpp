// The obstacle rows: plain obstacles by world and size, the ice, the fortresses and the acting
// obstacles of the sheets.
#include "tools/ContentTables.hpp"

#include "tools/Sheets.hpp"

#include <regex>
#include <stdexcept>
#include <string>

namespace ContentTables {

namespace {

// Every row starts from this full set of columns, numbers at 0 and texts empty, so a branch below
// sets just what differs. The JSON type keeps insertion order and a later assignment replaces a
// value in place, so this sequence is also the column order of the written table.
Json blank(const std::string& id) {
    Json r = Json::object();
    r["ID"] = id;
    r["IsInteractionOrNot"] = 0;
    for (const char* n : {"Width", "Height", "GridNumber", "HP", "HPperLevel", "GetGold", "Drop"}) r[n] = 0;
    for (const char* t : {"ModelID", "EffectPath", "IdleAct", "CoolingAct", "TriggerIdle", "MoveAct", "PlayerHitAct", "PlayerSkillAct"})
        r[t] = "";
    for (const char* n : {"CoolingTime", "ActivationTime", "AttackRange", "Damage", "DamageGrid"}) r[n] = 0;
    for (const char* t : {"Animation1", "HitEffect", "Animation2", "FriendlyArmy", "AfterSkill"}) r[t] = "";
    r["HpReply"] = 0;
    r["BossAttackTimes"] = 0;
    for (const char* t : {"BossHitAct", "Animation", "BossId", "EffectPath1", "EffectPath2"}) r[t] = "";
    return r;
}

// Takes columns before rows and counts 80 units to a cell: cells(r, 2, 1) gives Width 160, Height
// 80 and GridNumber 2.
void cells(Json& r, int columns, int rows) {
    r["Width"] = 80 * columns;
    r["Height"] = 80 * rows;
    r["GridNumber"] = columns * rows;
}

// An armature row: its folder is "Wujian/" and the model without "_Act".
void armature(Json& r, const std::string& model, bool closingSlash = true) {
    r["ModelID"] = model;
    std::string folder = model;
    // The length test keeps the subtraction from wrapping on a short name and leaves at least one
    // character after the cut. "Ex_Level2_Trigger_2ob1_Act" gives the folder
    // "Wujian/Ex_Level2_Trigger_2ob1/", while ModelID and Animation keep the whole name.
    if (folder.size() > 4 && folder.substr(folder.size() - 4) == "_Act") folder.resize(folder.size() - 4);
    r["EffectPath"] = "Wujian/" + folder + (closingSlash ? "/" : "");
    r["Animation"] = model;
    // Overwrites AfterSkill, and Animation just above, so a row that needs another value in either
    // must set it after calling armature.
    r["AfterSkill"] = "0";
}

std::string id(const std::string& cell) { return Sheets::text(cell); }

}  // namespace

// Rows are appended in a fixed order: plain, interactive, fortresses, triggers, levers, traps,
// ice. IsInteractionOrNot tells the groups apart: 1 for interactive, 2 for fortresses, 3 for
// triggers, 4 for levers, 5 to 7 for traps; plain obstacles and ice keep the 0 from blank.
Json BlockCsv() {
    Json rows = Json::array();
    // A row of bare defaults opens the table, so the first obstacle stands at index 1.
    rows.push_back(blank(""));

    // Plain obstacles: "`Level1_1x1ob1` "Level1_Box_1ob1.png"" pairs, the size in the id.
    static const std::regex plain("`(Level(\\d+)_(\\d)x(\\d)ob\\d+)` \"([^\"]+)\"");
    // One line may hold several pairs; the iterator walks them all, and text that does not fit the
    // pattern is passed over without an error.
    for (const auto& line : Sheets::lines("block_plain.txt"))
        for (auto it = std::sregex_iterator(line.begin(), line.end(), plain); it != std::sregex_iterator(); ++it) {
            const int world = std::stoi((*it)[2]);
            const int w = std::stoi((*it)[3]), h = std::stoi((*it)[4]);
            // Price and growth depend on the cell count, not the shape. "Level20000_1x2ob3" has
            // world 20000 and n = 2, which gives HP 900, HPperLevel 450, GetGold 80 and Drop 20.
            // Any n other than 1 or 2 takes the last, largest value.
            const int n = w * h;
            Json r = blank((*it)[1]);
            cells(r, w, h);
            // Only world 20000 scales its base HP by size; the other worlds have one value for all
            // sizes: 50 in world 1, 100 in world 2 and 200 in the rest.
            r["HP"] = world == 20000 ? (n == 1 ? 200 : n == 2 ? 900 : 1600) : world == 1 ? 50 : world == 2 ? 100 : 200;
            r["HPperLevel"] = n == 1 ? 250 : n == 2 ? 450 : 900;
            r["GetGold"] = n == 1 ? 30 : n == 2 ? 80 : 150;
            r["Drop"] = n == 1 ? 10 : n == 2 ? 20 : 35;
            r["ModelID"] = (*it)[5];
            r["HpReply"] = world == 3 ? (n == 1 ? 10 : n == 2 ? 15 : 20) : 0;
            // Set by hand because these rows show a picture and do not go through armature, which
            // would also fill EffectPath and Animation.
            r["AfterSkill"] = "0";
            rows.push_back(std::move(r));
        }

    for (const auto& c : Sheets::table("block_interactive.md")) {
        const std::string key = id(c.at(0));
        Json r = blank(key);
        r["IsInteractionOrNot"] = 1;
        // The cell has to match this text exactly, multiplication sign and spaces included;
        // anything else counts as one cell.
        const bool big = c.at(1) == "2 × 2";
        cells(r, big ? 2 : 1, big ? 2 : 1);
        // std::stoi throws on a cell that does not start with a number, so a misplaced column
        // stops the run instead of writing a zero.
        r["HP"] = std::stoi(c.at(2));
        r["HPperLevel"] = std::stoi(c.at(3));
        r["GetGold"] = std::stoi(c.at(4));
        r["CoolingTime"] = std::stoi(c.at(5));
        r["ActivationTime"] = std::stoi(c.at(6));
        r["BossAttackTimes"] = std::stoi(c.at(7));
        r["HpReply"] = std::stoi(c.at(8));
        r["Damage"] = std::stoi(c.at(9));
        armature(r, Sheets::text(c.at(10)));
        // rfind with position 0 tests for a prefix, so every key starting with "Chest" takes the
        // two chest acts and no hit or cooling act.
        if (key.rfind("Chest", 0) == 0) {
            r["IdleAct"] = "Idle";
            r["TriggerIdle"] = "Activation";
        } else {
            r["IdleAct"] = "jihuo";
            r["PlayerHitAct"] = "wanjiajizhong";
            r["CoolingAct"] = "lengque";
        }
        // These three keys add to or replace the common values, so the block has to follow both
        // armature and the act defaults. Level3_Bog, for one, replaces the "0" that armature put
        // in AfterSkill.
        if (key == "Level1_2x2ob5") {
            r["PlayerSkillAct"] = "wanjiajineng";
            r["BossHitAct"] = "bossjizhong";
            r["HitEffect"] = "Arrow_Hit";
            r["FriendlyArmy"] = "M00103";
            r["BossId"] = "M00113;M00114;";
        } else if (key == "Level2_Sphinx01_4ob3") {
            r["PlayerSkillAct"] = "wanjiajineng";
            r["TriggerIdle"] = "jinengdaiji";
            r["HitEffect"] = "Ray_Hit";
            r["AttackRange"] = 500;
            r["BossId"] = "M00217;M00219;";
            r["Animation1"] = "Level2_Sphinx_Eff_Skill";
            r["EffectPath1"] = "Wujian/Level2_Sphinx_Eff_Skill";
        } else if (key == "Level3_Bog") {
            r["TriggerIdle"] = "jihuo";
            r["BossHitAct"] = "bossjizhong0";
            r["PlayerSkillAct"] = "dabao";
            r["AfterSkill"] = "OSyrup";
            r["BossId"] = "M00314;M00318;";
        }
        rows.push_back(std::move(r));
    }

    for (const auto& c : Sheets::table("block_fortresses.md")) {
        const std::string key = id(c.at(0));
        Json r = blank(key);
        r["IsInteractionOrNot"] = 2;
        const bool big = c.at(1) == "2 × 2";
        cells(r, big ? 2 : 1, big ? 2 : 1);
        r["HP"] = std::stoi(c.at(2));
        r["HPperLevel"] = std::stoi(c.at(3));
        // The model comes from the key and not from a sheet column; armature strips "_Act" again,
        // so the folder bears the plain key.
        armature(r, key + "_Act");
        r["IdleAct"] = "Idle";
        r["TriggerIdle"] = "Spawn";
        r["CoolingAct"] = "lengque";
        r["PlayerHitAct"] = "Blow";
        rows.push_back(std::move(r));
    }

    // These two rows have no sheet: all their values stand here, and the worlds differ only in
    // their key, model and acts.
    for (const char* world : {"2", "4"}) {
        const std::string key = std::string("Level") + world + "_Trigger_2ob1";
        Json r = blank(key);
        r["IsInteractionOrNot"] = 3;
        cells(r, 2, 1);
        r["HP"] = 500;
        r["HPperLevel"] = 500;
        r["GetGold"] = 30;
        r["CoolingTime"] = 60000;
        r["ActivationTime"] = 5000;
        armature(r, "Ex_" + key + "_Act");
        r["IdleAct"] = "Idel";
        // The std::string makes this a comparison of text; two const char* would compare
        // addresses. World 2 has "Cast" as its trigger act, while world 4 has "Cast02" there and
        // "Cast" as MoveAct.
        r["TriggerIdle"] = std::string(world) == "2" ? "Cast" : "Cast02";
        if (std::string(world) == "4") r["MoveAct"] = "Cast";
        rows.push_back(std::move(r));
    }

    for (const auto& c : Sheets::table("block_levers.md")) {
        Json r = blank(id(c.at(0)));
        r["IsInteractionOrNot"] = 4;
        cells(r, 1, 1);
        r["HP"] = 500;
        r["HPperLevel"] = 500;
        r["GetGold"] = 30;
        r["ActivationTime"] = 5000;
        armature(r, Sheets::text(c.at(1)));
        r["IdleAct"] = Sheets::text(c.at(2));
        r["CoolingAct"] = Sheets::text(c.at(3));
        r["CoolingTime"] = std::stoi(c.at(4));
        // One cell holds two acts parted by a comma: the first becomes TriggerIdle, the second
        // MoveAct.
        const auto acts = Sheets::split(c.at(6), ',');
        r["TriggerIdle"] = Sheets::text(acts.at(0));
        r["MoveAct"] = Sheets::text(acts.at(1));
        rows.push_back(std::move(r));
    }

    for (const auto& c : Sheets::table("block_traps.md")) {
        const std::string key = id(c.at(0));
        Json r = blank(key);
        const bool bomb = key.find("Bomb") != std::string::npos;
        const bool spring = key.find("Spring") != std::string::npos;
        // The kind is read from the key: "Bomb" gives 5, "Spring" 6, and whatever has neither word
        // gives 7.
        r["IsInteractionOrNot"] = bomb ? 5 : spring ? 6 : 7;
        cells(r, 1, 1);
        const bool worldRock = key == "Level1_Rock_1ob" || key == "Level2_Rock_1ob" || key == "Level3_Rock_1ob";
        r["HP"] = worldRock ? 700 : 500;
        // The three world rocks have 700 HP and no growth. Level2_Rock_2Aob is the reverse case:
        // 500 HP at the start and 700 for each level.
        r["HPperLevel"] = worldRock ? 0 : key == "Level2_Rock_2Aob" ? 700 : 500;
        r["GetGold"] = 30;
        r["ActivationTime"] = 5000;
        const bool worldBomb = key == "Level1_Bomb_1ob" || key == "Level2_Bomb_1ob" || key == "Level3_Bomb_1ob";
        const bool long_ = worldBomb || worldRock || key == "Level2_Bomb_xianrenzhang1ob" || key == "Level3_Bomb_tangguo1ob";
        // Spring is tested first. Level1_Bomb_dasuan1ob is in none of the long lists and so cools
        // for 120000, while Level1_Bomb_1ob cools for 180000.
        r["CoolingTime"] = spring ? 90000 : long_ ? 180000 : 120000;
        r["Damage"] = std::stoi(c.at(1));
        r["DamageGrid"] = std::stoi(c.at(2));
        const bool openFolder = key == "Level1_Rock_1Aob" || key == "Level2_Rock_2Aob";
        armature(r, Sheets::text(c.at(3)), !openFolder);
        // The cell lists three acts parted by "/", in the order idle, trigger, cooling.
        const auto acts = Sheets::split(c.at(4), '/');
        r["IdleAct"] = Sheets::text(acts.at(0));
        r["TriggerIdle"] = Sheets::text(acts.at(1));
        r["CoolingAct"] = Sheets::text(acts.at(2));
        r["Animation2"] = Sheets::text(c.at(5));
        if (bomb) {
            // Needs IdleAct to be set already. The part after the last underscore is replaced:
            // "A_Idle" gives "A_Click". Without an underscore the whole name is kept and "_Click"
            // is added.
            const std::string idle = r["IdleAct"];
            r["MoveAct"] = idle.substr(0, idle.rfind('_')) + "_Click";
        }
        if (key == "Level2_Rock_2Aob") r["MoveAct"] = "BasicAttack";
        if (key == "Level1_Rock_1Aob") r["AfterSkill"] = "";
        if (key == "Level1_Bomb_dasuan1ob" || key == "Level2_Bomb_xianrenzhang1ob" || key == "Level3_Bomb_tangguo1ob")
            r["Animation"] = "Ex_Level1_Bomb_1ob_Act";
        // Only Animation is redirected to the first world's spring; ModelID and EffectPath stay
        // those of the row's own model.
        if (key == "Level2_Spring_1ob" || key == "Level3_Spring_1ob") r["Animation"] = "Ex_Level1_Spring_1ob_Act";
        rows.push_back(std::move(r));
    }

    for (const auto& c : Sheets::table("block_ice.md")) {
        Json r = blank(id(c.at(0)));
        cells(r, 1, 1);
        r["HP"] = std::stoi(c.at(1));
        r["HPperLevel"] = std::stoi(c.at(2));
        // All ice rows share this one model and skip armature, so their Animation and EffectPath
        // keep the defaults.
        r["ModelID"] = "Freeze_Hit";
        rows.push_back(std::move(r));
    }
    Json doc = Json::object();
    doc["_note"] = "Written by tools/tablegen from tools/sheets/block_*.";
    doc["rows"] = std::move(rows);
    return doc;
}

}  // namespace ContentTables
