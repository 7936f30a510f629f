// The built art: every sheet's frames lie inside its picture without overlapping, and the census
// tells found from missing names the way the game's loaders find them.
#include "GamePaths.hpp"
#include "tools/ResourceCensus.hpp"

#include "account/OwnedTower.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Width and height from the PNG header.
std::pair<int, int> pngSize(const fs::path& p)
{
    const std::string h = readFile(p);
    if (h.size() < 24 || h.compare(1, 3, "PNG") != 0)
        return {0, 0};
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(h[at]) << 24) | (static_cast<unsigned char>(h[at + 1]) << 16)
               | (static_cast<unsigned char>(h[at + 2]) << 8) | static_cast<unsigned char>(h[at + 3]);
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

TEST(BuiltArt, EverySheetsFramesLieInsideItsPictureAndNoTwoOverlap)
{
    int sheets = 0;
    for (const auto& e : fs::recursive_directory_iterator(GAME_ART_ROOT)) {
        if (!e.is_regular_file() || e.path().extension() != ".plist")
            continue;
        ++sheets;
        const auto doc = nlohmann::json::parse(readFile(e.path()));
        const fs::path image = e.path().parent_path() / doc.at("image").get<std::string>();
        const auto [w, h] = pngSize(image);
        ASSERT_GT(w, 0) << image << " is a PNG";
        struct R {
            std::string name;
            int x, y, w, h;
        };
        std::vector<R> rects;
        for (const auto& [name, f] : doc.at("frames").items()) {
            R r{name, f.at("x").get<int>(), f.at("y").get<int>(), f.at("w").get<int>(), f.at("h").get<int>()};
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w && r.y + r.h <= h)
                << e.path() << ": " << name << " lies outside its " << w << " x " << h << " picture";
            for (const auto& o : rects)
                EXPECT_FALSE(r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h)
                    << e.path() << ": " << name << " overlaps " << o.name;
            rects.push_back(r);
        }
    }
    EXPECT_GT(sheets, 5) << "the build drew its sheets into " << GAME_ART_ROOT;
}

TEST(ResourceCensus, NamesInCodeAreWholeResourceLiterals)
{
    const std::string code = R"(
        play("music/Main_BGM.mp3"); sheet("ui/GameBattle.plist"); frame("gold_coin.png");
        auto a = "Eff/UI/eff_death/eff_death.ExportJson"; fmt("tower/T%02d01/icon.plist");
        join(name + "_standby.mp3"); badge("frame_" + colour + "up_bg.png"); ext(".png"); text("not a resource"); quote('"'); path("/equip.plist");
        // An armature of the gauge ("Eff/UI/<name>/<name>.ExportJson").)";
    EXPECT_EQ(census::namesInCode(code),
              (std::vector<std::string>{"music/Main_BGM.mp3", "ui/GameBattle.plist", "gold_coin.png",
                                        "Eff/UI/eff_death/eff_death.ExportJson"}));
    EXPECT_EQ(census::namesInJson(R"({"a": {"frame": "x.png", "n": 3}, "b": ["ccbUI/message.ccbi", "plain"]})"),
              (std::vector<std::string>{"x.png", "ccbUI/message.ccbi"}));
    // A column no code reads names nothing to draw, at any depth of the table.
    EXPECT_EQ(census::namesInTable(R"({"rows": [{"ModelFile": "a.ExportJson", "WeaponFile": "tower/x/equip.plist"},)"
                                   R"( {"Icon": "i.png", "WeaponFile": "tower/y/equip.plist"}]})",
                                   {"WeaponFile"}),
              (std::vector<std::string>{"a.ExportJson", "i.png"}));
}

TEST(ResourceCensus, ResolvesNamesAsTheLoadersFindThem)
{
    const fs::path root = fs::temp_directory_path() / ("census_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path art = root / "art";
    for (const auto& dir : {root / "res/armature/Eff/X", root / "res/layouts/ccbUI", root / "res/layouts/UI/Bar", art / "ui", art / "music"})
        fs::create_directories(dir);
    std::ofstream(art / "ui/Sheet.plist") << R"({"frames": {"drawn.png": {"x": 0, "y": 0, "w": 2, "h": 2}}})";
    std::ofstream(art / "ui/Sheet.png") << "png";
    std::ofstream(art / "music/Tune.ogg") << "ogg";
    std::ofstream(root / "res/armature/Eff/X/X.json") << "{}";
    std::ofstream(root / "res/layouts/ccbUI/box.json") << "{}";
    std::ofstream(root / "res/layouts/UI/Bar/Bar.json") << "{}";
    const census::Resolver r(root, art);
    struct Case {
        const char* name;
        bool found;
    };
    for (const Case& c : {Case{"drawn.png", true}, Case{"undrawn.png", false}, Case{"ui/Sheet.plist", true},
                          Case{"ui/Other.plist", false}, Case{"music/Tune.mp3", true}, Case{"music/Other.mp3", false},
                          Case{"Eff/X/X.ExportJson", true}, Case{"Eff/Y/Y.ExportJson", false}, Case{"UI/Bar/Bar.ExportJson", true},
                          Case{"ccbUI/box.ccbi", true}, Case{"ccbUI/none.ccbi", false}})
        EXPECT_EQ(r.exists(c.name), c.found) << c.name;
    fs::remove_all(root);
}

// An armature description with no picture on any bone has its file and still draws a box; one the
// build wrote from a rig counts like a written one, and the frames it names are asked for.
TEST(ResourceCensus, ArmaturesWithoutPicturesAreStandIns)
{
    const fs::path root = fs::temp_directory_path() / ("census_arm_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path art = root / "art";
    for (const auto& dir : {root / "res/armature/Eff", root / "data/tables", art / "armature/Tower/chr_a_sml"})
        fs::create_directories(dir);
    std::ofstream(root / "res/armature/Eff/bare.json") << R"({"name": "bare", "bones": [{"name": "b"}]})";
    std::ofstream(root / "res/armature/Eff/drawn.json")
        << R"({"name": "drawn", "bones": [{"name": "b"}], "skins": {"b": ["drawn_b.png"]}})";
    std::ofstream(art / "armature/Tower/chr_a_sml/a.json")
        << R"({"name": "a", "sheets": ["tower/a.plist"], "skins": {"art": ["a_body.png"]}})";
    const census::Result result = census::run(root, art);
    ASSERT_EQ(result.standIns.size(), 1u);
    EXPECT_EQ(result.standIns[0].name, "res/armature/Eff/bare.json");
    std::set<std::string> missing;
    for (const auto& n : result.missing)
        missing.insert(n.name);
    EXPECT_EQ(missing, (std::set<std::string>{"drawn_b.png", "a_body.png", "tower/a.plist"}));
    fs::remove_all(root);
}

// A hero levelled up or standing by says so in its own voice, "music/" + its model + the ending
// (the battle by the hero row's ModelID, the hub by the type's voice name; they are one name).
TEST(BuiltSound, EveryHeroTypeHasItsThreeVoices)
{
    const census::Resolver built(GAME_SOURCE_ROOT, GAME_ART_ROOT);
    std::vector<std::string> silent;
    for (int type = 1; type <= 20; ++type) {
        const std::string name = PlayerData::towerVoiceName(type);
        ASSERT_FALSE(name.empty()) << type;
        for (const char* ending : {"_levelup_1.mp3", "_levelup_2.mp3", "_standby.mp3"})
            if (!built.exists("music/" + name + ending))
                silent.push_back(name + ending);
    }
    EXPECT_EQ(silent, std::vector<std::string>{});
}

// A battle lays its world's background picture and takes the road tiles its map names from the
// world's road sheet: "MapRoad" + the code, the endless maps' "MapRoad" + the world + the code's
// last digit, and "EXMapRoad" for the codes that start with 0.
TEST(BuiltArt, EveryWorldHasItsBackgroundAndRoadTiles)
{
    for (int world = 1; world <= 3; ++world) {
        const std::string folder = std::string(GAME_ART_ROOT) + "/level" + std::to_string(world);
        const std::string w = std::to_string(world);
        EXPECT_TRUE(fs::is_regular_file(folder + "/bg/Level" + w + "_T_Scene.png")) << world;
        const std::string sheet = readFile(folder + "/road.plist");
        ASSERT_FALSE(sheet.empty()) << "no road sheet of world " << world;
        const auto frames = nlohmann::json::parse(sheet).at("frames");
        std::vector<std::string> missing;
        for (const std::string code : {"1", "2", "3"})
            for (const std::string& name : {"MapRoad" + code, "MapRoad" + w + code})
                if (!frames.contains(name + ".png"))
                    missing.push_back(name);
        for (int ex = 1; ex <= 5; ++ex)
            if (!frames.contains("EXMapRoad" + std::to_string(ex) + ".png"))
                missing.push_back("EXMapRoad" + std::to_string(ex));
        EXPECT_EQ(missing, std::vector<std::string>{}) << world;
    }
}

// A plain obstacle shows its row's picture from its world's sheet ("Level2_..." from level2/obstacle),
// so every picture of the obstacle table must be drawn there.
TEST(BuiltArt, EveryObstaclePictureOfTheTableIsInItsWorldsSheet)
{
    const auto table = nlohmann::json::parse(readFile(std::string(GAME_SOURCE_ROOT) + "/data/tables/BlockCsv.json"));
    std::map<std::string, nlohmann::json> sheets;
    std::vector<std::string> missing;
    int pictures = 0;
    for (const auto& row : table.at("rows")) {
        const std::string model = row.value("ModelID", "");
        if (model.size() < 5 || model.compare(model.size() - 4, 4, ".png") != 0 || model.rfind("Level", 0) != 0)
            continue;
        const std::string world = model.substr(5, model.find('_') - 5);
        auto& frames = sheets[world];
        if (frames.is_null()) {
            const std::string text = readFile(std::string(GAME_ART_ROOT) + "/level" + world + "/obstacle.plist");
            frames = text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text).at("frames");
        }
        ++pictures;
        if (!frames.contains(model))
            missing.push_back(model);
    }
    EXPECT_GT(pictures, 50);
    EXPECT_EQ(missing, std::vector<std::string>{});
}

// A hero loads only its own equip sheet ("tower/" + Prototype + "/equip.plist") before it puts an
// item on its bones, so an item drawn in another hero's sheet shows as nothing.
TEST(BuiltArt, EveryItemPictureIsInItsHerosEquipSheet)
{
    const auto towers = nlohmann::json::parse(readFile(std::string(GAME_SOURCE_ROOT) + "/data/tables/TowerCsv.json"));
    std::map<int, std::string> prototypeOfType;
    for (const auto& row : towers.at("rows"))
        prototypeOfType.emplace(row.at("Type").get<int>(), row.at("Prototype").get<std::string>());
    const auto equips = nlohmann::json::parse(readFile(std::string(GAME_SOURCE_ROOT) + "/data/tables/EquipCsv.json"));
    std::map<std::string, nlohmann::json> sheets;
    std::set<std::string> misplaced, pictures;
    for (const auto& row : equips.at("rows")) {
        const std::string model = row.value("ModelID", "");
        const auto hero = prototypeOfType.find(row.value("Class", 0));
        if (model.empty() || hero == prototypeOfType.end())
            continue;
        auto& frames = sheets[hero->second];
        if (frames.is_null()) {
            const std::string text = readFile(std::string(GAME_ART_ROOT) + "/tower/" + hero->second + "/equip.plist");
            frames = text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text).at("frames");
        }
        pictures.insert(model);
        if (!frames.contains(model))
            misplaced.insert(hero->second + ": " + model);
    }
    EXPECT_GE(pictures.size(), 15u * 18u) << "three slots of six tiers for each hero";
    EXPECT_EQ(misplaced, std::set<std::string>{});
}

// A monster row's ModelFile is the whole path of its armature, as the game loads it; the ModelID
// (the armature's name inside the file) is not joined to it.
TEST(ResourceCensus, MonsterBodiesAreTheirModelFiles)
{
    const fs::path root = fs::temp_directory_path() / ("census_mon_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path art = root / "art";
    for (const auto& dir : {root / "data/tables", art})
        fs::create_directories(dir);
    std::ofstream(root / "data/tables/MonsterCsv.json")
        << R"({"rows": [{"ModelFile": "Monster/M_a/M_a_Act.ExportJson", "ModelID": "M_a_Act"},)"
           R"( {"ModelFile": "", "ModelID": "M_b_Act"}]})";
    const census::Result result = census::run(root, art);
    std::set<std::string> asked;
    for (const auto& n : result.missing)
        asked.insert(n.name);
    EXPECT_EQ(asked, (std::set<std::string>{"Monster/M_a/M_a_Act.ExportJson"}));
    fs::remove_all(root);
}

// A monster effect row's armature is its Path and Name joined, as the battle loads it: the census
// asks for it whether drawn or not, and a row without either names nothing.
TEST(ResourceCensus, MonsterEffectsAreTheirPathAndName)
{
    const fs::path root = fs::temp_directory_path() / ("census_eff_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path art = root / "art";
    for (const auto& dir : {root / "data/tables", root / "res/armature/Eff/Monster/Drawn_E_Hit", art})
        fs::create_directories(dir);
    std::ofstream(root / "res/armature/Eff/Monster/Drawn_E_Hit/Drawn_E_Hit.json")
        << R"({"name": "Drawn_E_Hit", "bones": [{"name": "b"}], "skins": {"b": ["drawn.png"]}})";
    std::ofstream(root / "data/tables/MonsterEffectCsv.json")
        << R"({"rows": [{"ID": "Sweep_Cast", "Path": "Eff/Monster/Sweep_E_Cast", "Name": "Sweep_E_Cast"},)"
           R"( {"ID": "Drawn", "Path": "Eff/Monster/Drawn_E_Hit", "Name": "Drawn_E_Hit"},)"
           R"( {"ID": "none", "Path": "", "Name": ""}, {"ID": "bad", "Path": 3, "Name": "x"}]})";
    const census::Result result = census::run(root, art);
    std::set<std::string> missing, found;
    for (const auto& n : result.missing)
        missing.insert(n.name);
    for (const auto& n : result.found)
        found.insert(n.name);
    EXPECT_TRUE(missing.count("Eff/Monster/Sweep_E_Cast/Sweep_E_Cast.ExportJson"));
    EXPECT_TRUE(found.count("Eff/Monster/Drawn_E_Hit/Drawn_E_Hit.ExportJson"));
    EXPECT_FALSE(missing.count("/.ExportJson"));
    fs::remove_all(root);
}

// Sounds the tables name by bare name are asked for as the game plays them: a tollgate's music and
// boss music from music/, a monster's death sounds (a list) from music/sound_effect/, an effect's
// sound when its row names the frame event that plays it, and the obstacles' own sounds, which their
// readers play by the obstacle's id or from a row kept for its sound alone.
TEST(ResourceCensus, TableSoundsAreAskedForAsTheyArePlayed)
{
    const fs::path root = fs::temp_directory_path() / ("census_snd_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path art = root / "art";
    for (const auto& dir : {root / "data/tables", art / "music"})
        fs::create_directories(dir);
    std::ofstream(art / "music/Theme_A.ogg") << "ogg";
    std::ofstream(root / "data/tables/TollgateScv.json")
        << R"({"rows": [{"ID": 1, "MusicID": "Theme_A", "BossMusicID": "Theme_A_Boss"}, {"ID": 2, "MusicID": ""}]})";
    std::ofstream(root / "data/tables/MonsterCsv.json") << R"({"rows": [{"ID": 1, "Sound": "Die01;Die02;"}]})";
    std::ofstream(root / "data/tables/BlockCsv.json") << R"({"rows": [{"ID": "Spring_1ob"}]})";
    std::ofstream(root / "data/tables/MonsterEffectCsv.json")
        << R"({"rows": [{"ID": "a", "Path": "", "Name": "", "SoundEvent": "onSoundCB", "Sound": "Zap_Hit"},)"
           R"( {"ID": "b", "Path": "Eff/b", "Name": "b", "SoundEvent": "", "Sound": "Never_Hit"},)"
           R"( {"ID": "c", "Path": "", "Name": "", "SoundEvent": "onSoundCB", "Sound": "0"},)"
           R"( {"ID": "Spring_1ob", "Path": "Wujian/Spring", "Name": "Spring", "SoundEvent": "", "Sound": "Bounce_Hit"},)"
           R"( {"ID": "rolling", "Path": "", "Name": "", "SoundEvent": "", "Sound": "Rolling"}]})";
    const census::Result result = census::run(root, art);
    std::set<std::string> missing, found;
    for (const auto& n : result.missing)
        missing.insert(n.name);
    for (const auto& n : result.found)
        found.insert(n.name);
    EXPECT_EQ(found, (std::set<std::string>{"music/Theme_A.mp3"}));
    EXPECT_EQ(missing, (std::set<std::string>{"music/Theme_A_Boss.mp3", "music/sound_effect/Die01.mp3",
                                              "music/sound_effect/Die02.mp3", "music/Zap_Hit.mp3", "music/Bounce_Hit.mp3",
                                              "music/Rolling.mp3", "Eff/b/b.ExportJson",
                                              "Wujian/Spring/Spring.ExportJson"}));
    fs::remove_all(root);
}

// The frame events the game waits for on an effect are listed where the effect's drawn first
// movement never sends them: an effect put on a monster with a callback lands at "onEffect" (a
// "Once" row also at "onDie"), one made with handlers waits for the events they name, and a monster
// skill's cast lands with its front effect, else its back one. Undrawn effects are listed as
// missing armatures instead.
TEST(ResourceCensus, FrameEventsWaitedForAreListedWhereTheArtNeverSendsThem)
{
    const fs::path root = fs::temp_directory_path() / ("census_evt_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path art = root / "art";
    for (const auto& dir : {root / "data/tables", root / "Monster", art / "armature/Eff/Up"})
        fs::create_directories(dir);
    auto armature = [&](const fs::path& file, const std::string& name, const std::string& events) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << R"({"name": ")" << name << R"(", "bones": [{"name": "b"}], "skins": {"b": ["x.png"]},)"
                            << R"( "movements": [{"name": "play", "duration": 30, "events": [)" << events << "]}]}";
    };
    const std::string landsAt = R"({"frame": 10, "name": "onEffect"}, {"frame": 30, "name": "onComplete"})";
    const std::string endsOnly = R"({"frame": 30, "name": "onComplete"})";
    armature(root / "res/armature/Eff/Landing/Landing.json", "Landing", landsAt);
    armature(root / "res/armature/Eff/Silent/Silent.json", "Silent", endsOnly);
    armature(art / "armature/Eff/Up/Up.json", "Up", endsOnly);
    armature(root / "res/armature/Eff/Dies/Dies.json", "Dies", R"({"frame": 12, "name": "onDie"})");
    armature(root / "res/armature/Eff/Back/Back.json", "Back", endsOnly);
    std::ofstream(root / "Monster/Death.cpp")
        << "void f() {\n    d->attachCCSEffect(\"landing\", finishing);\n    d->attachCCSEffect(\"silent\", finishing);\n"
           "    d->attachCCSEffect(\"silent2\");\n    d->attachCCSEffect(\"undrawn\", finishing);\n"
           "    Global::createCCSEffect(\"up\", {{\"onEffect\", step}}, end);\n}\n";
    std::ofstream(root / "data/tables/MonsterSkillCsv.json")
        << R"({"rows": [{"ID": "S1", "CasterFrontEffect": "dies", "CasterBackEffect": "back"},)"
           R"( {"ID": "S2", "CasterFrontEffect": "", "CasterBackEffect": "back"},)"
           R"( {"ID": "S3", "CasterFrontEffect": "", "CasterBackEffect": ""}]})";
    std::ofstream(root / "data/tables/MonsterEffectCsv.json")
        << R"({"rows": [{"ID": "landing", "Path": "Eff/Landing", "Name": "Landing", "Type": "Once"},)"
           R"( {"ID": "silent", "Path": "Eff/Silent", "Name": "Silent", "Type": "Once"},)"
           R"( {"ID": "silent2", "Path": "Eff/Silent", "Name": "Silent", "Type": "Once"},)"
           R"( {"ID": "undrawn", "Path": "Eff/None", "Name": "None", "Type": "Once"},)"
           R"( {"ID": "up", "Path": "Eff/Up", "Name": "Up", "Type": "Once"},)"
           R"( {"ID": "dies", "Path": "Eff/Dies", "Name": "Dies", "Type": "Once"},)"
           R"( {"ID": "back", "Path": "Eff/Back", "Name": "Back", "Type": "Once"}]})";
    const census::Result result = census::run(root, art);
    std::map<std::string, std::set<std::string>> events;
    for (const auto& n : result.missingEvents)
        events[n.name] = n.origins;
    EXPECT_EQ(events, (std::map<std::string, std::set<std::string>>{
                          {"back onEffect", {"data/tables/MonsterSkillCsv.json"}},
                          {"silent onEffect", {"Monster/Death.cpp"}},
                          {"up onEffect", {"Monster/Death.cpp"}}}));
    fs::remove_all(root);
}

// Every frame event the code and the monster skills wait for on a drawn effect is sent by its art,
// so no cast lands and no monster dies only at its effect's end.
TEST(ResourceCensus, EveryFrameEventWaitedForOnADrawnEffectIsSent)
{
    const census::Result result = census::run(GAME_SOURCE_ROOT, GAME_ART_ROOT);
    std::vector<std::string> unsent;
    for (const auto& n : result.missingEvents)
        unsent.push_back(n.name);
    EXPECT_EQ(unsent, std::vector<std::string>{});
}

// Every sound and music track the code and the tables name is made by the build.
TEST(BuiltSound, EverySoundTheGameNamesIsMade)
{
    const census::Result result = census::run(GAME_SOURCE_ROOT, GAME_ART_ROOT);
    std::vector<std::string> silent;
    for (const auto& n : result.missing)
        if (n.name.size() > 4 && n.name.compare(n.name.size() - 4, 4, ".mp3") == 0)
            silent.push_back(n.name);
    EXPECT_EQ(silent, std::vector<std::string>{});
}

// An effect plays its row's sound at the row's frame event, so the movement the effect starts with
// must carry that event, or the sound is never heard.
TEST(BuiltSound, EveryDrawnEffectWithASoundReachesItsSoundFrame)
{
    const nlohmann::json table = nlohmann::json::parse(readFile(fs::path(GAME_SOURCE_ROOT) / "data/tables/MonsterEffectCsv.json"));
    std::vector<std::string> mute;
    int checked = 0;
    for (const auto& row : table["rows"]) {
        const std::string event = row.value("SoundEvent", ""), sound = row.value("Sound", "");
        if (event.empty() || sound.size() < 2)
            continue;
        // Drawn by hand under res/, or written from a rig by the build.
        const fs::path inside = fs::path(row.value("Path", "")) / (row.value("Name", "") + ".json");
        fs::path file = fs::path(GAME_SOURCE_ROOT) / "res/armature" / inside;
        if (!fs::is_regular_file(file))
            file = fs::path(GAME_ART_ROOT) / "armature" / inside;
        if (!fs::is_regular_file(file))
            continue;  // not drawn yet: the census lists its armature
        ++checked;
        const nlohmann::json j = nlohmann::json::parse(readFile(file));
        const nlohmann::json* armature = &j;
        if (j.contains("armatures"))
            for (const auto& a : j["armatures"])
                if (a.value("name", "") == row.value("Name", ""))
                    armature = &a;
        bool heard = false;
        if (armature->contains("movements") && !(*armature)["movements"].empty())
            for (const auto& e : (*armature)["movements"][0].value("events", nlohmann::json::array()))
                heard = heard || e.value("name", "") == event;
        if (!heard)
            mute.push_back(row.value("ID", "") + " (" + sound + ")");
    }
    EXPECT_GT(checked, 50);
    EXPECT_EQ(mute, std::vector<std::string>{});
}

// The ice wall rises with "a1", the movement it starts with and holds while it stands, and breaks
// with "a_4", after which it is taken away; both show the drawn wall.
TEST(BuiltArt, TheIceWallRisesAndBreaks)
{
    const nlohmann::json j = nlohmann::json::parse(readFile(
        fs::path(GAME_SOURCE_ROOT) / "res/armature/Eff/Tower/summoner/eff_summoner_IceWall/eff_summoner_IceWall.json"));
    ASSERT_GE(j["movements"].size(), 2u);
    EXPECT_EQ(j["movements"][0]["name"], "a1");
    EXPECT_FALSE(j["movements"][0].value("loop", false)) << "held at its last frame while the wall stands";
    bool breaks = false;
    for (const auto& m : j["movements"])
        breaks = breaks || (m["name"] == "a_4" && !m.value("loop", false));
    EXPECT_TRUE(breaks);
    const census::Resolver built(GAME_SOURCE_ROOT, GAME_ART_ROOT);
    for (const auto& [bone, frames] : j["skins"].items())
        for (const auto& f : frames)
            EXPECT_TRUE(built.exists(f.get<std::string>())) << bone;
}

// Pictures the lessons, the hub and the new-monster card show by name are drawn: the lessons' cell
// frame and hint plate, the mail tab's dot, the sparkle, and every monster skill's icon.
TEST(BuiltArt, TheLessonHubAndMonsterCardPicturesAreDrawn)
{
    const census::Resolver built(GAME_SOURCE_ROOT, GAME_ART_ROOT);
    std::vector<std::string> names = {"guide_grid.png", "guild_caseBlcok_infobg.png", "NmailTabPoint.png",
                                      "eff_ui_sparkle.png"};
    const nlohmann::json skills = nlohmann::json::parse(readFile(fs::path(GAME_SOURCE_ROOT) / "data/tables/MonsterSkillCsv.json"));
    std::set<std::string> icons;
    for (const auto& row : skills["rows"])
        if (!row.value("Icon", "").empty())
            icons.insert(row.value("Icon", ""));
    EXPECT_EQ(icons.size(), 26u);
    names.insert(names.end(), icons.begin(), icons.end());
    std::vector<std::string> undrawn;
    for (const auto& n : names)
        if (!built.exists(n))
            undrawn.push_back(n);
    EXPECT_EQ(undrawn, std::vector<std::string>{});
}

// The monster effects the early tollgates' monsters cast (the sweep, the healing) and the fire death
// are drawn: the census finds their armatures, and no picture they show is missing.
TEST(ResourceCensus, TheEarlyMonsterEffectsAreDrawn)
{
    const census::Result result = census::run(GAME_SOURCE_ROOT, GAME_ART_ROOT);
    std::set<std::string> found;
    for (const auto& n : result.found)
        found.insert(n.name);
    const std::vector<std::string> effects = {"Eff/Monster/Sweep_E_Cast/Sweep_E_Cast", "Eff/Monster/Sweep_E_Hit/Sweep_E_Hit",
                                              "Eff/Monster/Healing_E_Cast/Healing_E_Cast",
                                              "Eff/Monster/Healing_E_Hit/Healing_E_Hit", "Eff/All/eff_Death_Fire/eff_Death_Fire"};
    for (const auto& effect : effects) {
        EXPECT_TRUE(found.count(effect + ".ExportJson")) << effect;
        for (const auto& n : result.missing)
            EXPECT_FALSE(n.origins.count("res/armature/" + effect + ".json")) << effect << " shows " << n.name;
        for (const auto& n : result.standIns)
            EXPECT_NE(n.name, "res/armature/" + effect + ".json");
    }
}

// The level-start panel's world pictures are scenes of their worlds: each is laid from the world
// scene and at least four things of the art kit standing on it, at the panel's 540 x 200.
TEST(BuiltArt, TheLevelStartWorldPicturesShowTheirWorldsThings)
{
    for (int world = 1; world <= 3; ++world) {
        SCOPED_TRACE(world);
        const std::string w = std::to_string(world);
        const nlohmann::json sheet =
            nlohmann::json::parse(readFile(fs::path(GAME_SOURCE_ROOT) / ("res/art/sheets/level" + w + "/alphabg_info.json")));
        ASSERT_EQ(sheet.at("frames").size(), 1u);
        const auto& frame = sheet["frames"][0];
        ASSERT_TRUE(frame.contains("layers")) << "drawn from layers, not one shape of its own";
        int things = 0;
        bool scene = false;
        for (const auto& layer : frame["layers"]) {
            const std::string t = layer.value("template", "");
            scene = scene || t == "worldinfo";
            things += !t.empty() && t != "worldinfo";
        }
        EXPECT_TRUE(scene);
        EXPECT_GE(things, 4);
        EXPECT_EQ(pngSize(fs::path(GAME_ART_ROOT) / ("level" + w + "/alphabg/Level" + w + "_Info.png")), std::make_pair(540, 200));
    }
}

// The world map's background: the pieces of the worlds shown (two a world, placed at their bottoms,
// the first lowered 570 points) cover the map from its foot to the top of the last world shown,
// with no band left bare between them.
TEST(BuiltArt, TheWorldMapPiecesCoverTheMapUpToEachWorldsTop)
{
    const auto layout = nlohmann::json::parse(readFile(std::string(GAME_SOURCE_ROOT) + "/res/layouts/ccbUI/LEVELMAP_BUTTON.json"));
    std::map<int, float> worldTop;
    for (const auto& child : layout.at("root").at("children")) {
        const std::string outlet = child.value("outlet", "");
        if (outlet.rfind("Cloudccb", 0) == 0)
            worldTop[std::stoi(outlet.substr(8))] = child.at("position")[1].get<float>();
    }
    ASSERT_EQ(worldTop.size(), 3u);
    for (int last = 1; last <= 3; ++last) {
        std::vector<std::pair<float, float>> spans;
        for (int q = 1; q <= 2 * last; ++q) {
            const int w = (q - 1) / 2 + 1;
            const std::string name = "level" + std::to_string(w) + "/bg/LevelSelect_Level" + std::to_string(w) + "_Basemap0"
                                     + std::to_string(q % 2 == 1 ? 1 : 2) + ".png";
            const auto [width, height] = pngSize(fs::path(GAME_ART_ROOT) / name);
            ASSERT_EQ(width, 640) << name;
            const float bottom = 855.f * static_cast<float>(q - 1) - (q == 1 ? 570.f : 0.f);
            spans.emplace_back(bottom, bottom + static_cast<float>(height));
        }
        std::sort(spans.begin(), spans.end());
        float covered = 0.f;
        for (const auto& [from, to] : spans) {
            EXPECT_LE(from, covered) << "bare from " << covered << " to " << from << " with " << last << " worlds";
            covered = std::max(covered, to);
        }
        EXPECT_GE(covered, worldTop[last]) << last << " worlds";
    }
}

}  // namespace

TEST(LayoutArt, ColourBoxesInsideButtonsAreFaces)
{
    const std::string layout = R"({"root": {"kind": "node", "name": "panel", "children": [
        {"kind": "colourLayer", "name": "dim"},
        {"kind": "button", "outlet": "OK", "children": [{"kind": "colourLayer", "name": "face"},
                                                      {"kind": "sprite", "frame": "icon.png"}]},
        {"kind": "node", "outlet": "StartButtonGray", "children": [{"kind": "node", "children": [{"kind": "colourLayer"}]}]},
        {"kind": "node", "name": "row", "children": [{"kind": "colourLayer", "name": "rowbg"}]},
        {"kind": "button", "outlet": "Drawn", "backgroundImage": "ui/kit/button_green.png"}]}})";
    EXPECT_EQ(census::colourFacesInLayout(layout),
              (std::vector<std::string>{"panel/OK/face", "panel/StartButtonGray/node/colourLayer"}));
    EXPECT_EQ(census::colourFacesInLayout("not json"), std::vector<std::string>{});
}

// The layouts drawn with the widget kit keep it: a colour box as a button's face is allowed only in
// the files res/art/faces-to-draw.txt lists, and a listed file without one must leave the list.
TEST(LayoutArt, OnlyTheListedLayoutsStillShowColourBoxesAsButtonFaces)
{
    std::set<std::string> listed;
    std::ifstream in(fs::path(GAME_SOURCE_ROOT) / "res/art/faces-to-draw.txt");
    ASSERT_TRUE(in.good());
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            listed.insert(line);
    std::vector<std::string> unlisted;
    std::set<std::string> found;
    for (const auto& [file, faces] : census::colourFaces(GAME_SOURCE_ROOT)) {
        found.insert(file);
        if (!listed.count(file))
            for (const auto& face : faces)
                unlisted.push_back(file + ": " + face);
    }
    EXPECT_EQ(unlisted, std::vector<std::string>{});
    for (const auto& file : listed)
        EXPECT_TRUE(found.count(file)) << file << " shows no colour box as a face now: strike it from res/art/faces-to-draw.txt";
    // The files drawn with the kit are not listed.
    for (const char* drawn : {"ccbUI/login_3.json", "ccbUI/CREATEUSER.json", "ccbUI/Content.json"})
        EXPECT_FALSE(listed.count(drawn)) << drawn;
}

// A drop row's picture is asked for only where it is a material: heroes, pieces and equipment show
// their own tables' pictures.
TEST(ResourceCensus, DropRowsNameTheirPictureOnlyAsMaterials)
{
    const std::string table = R"({"rows": [{"ID": "Chest", "IsPieces": 0, "ModelID": "chest.png"},)"
                              R"( {"ID": "1B3S1T1", "IsPieces": 3, "ModelID": "icn_hat.png"},)"
                              R"( {"ID": "T0101", "IsPieces": 2, "ModelID": "hero.png"},)"
                              R"( {"ID": "Odd", "IsPieces": "x", "ModelID": "odd.png"}]})";
    EXPECT_EQ(census::namesInDropTable(table, {}), (std::vector<std::string>{"chest.png", "odd.png"}));
    EXPECT_EQ(census::namesInDropTable("{broken", {}), std::vector<std::string>{});
}

// The census over the real game: the activity page's sheet, the shop's starter-pack picture and the
// drop chest are drawn, and the tollgate rows' world pictures and the undropped items' icons, which
// no screen shows, are not asked for.
TEST(ResourceCensus, TheActivityShopAndDropPicturesAreDrawn)
{
    const census::Result result = census::run(GAME_SOURCE_ROOT, GAME_ART_ROOT);
    std::set<std::string> missing;
    for (const auto& n : result.missing)
        missing.insert(n.name);
    for (const char* name : {"ui/towersell.plist", "NmainNovicePacks.png", "icn_TollgateDropbox.png", "World1.png",
                             "World2.png", "World3.png", "icn_hat_Banana_01_01.png", "icn_wpn_Strawberry_04_02.png",
                             "icn_shd_Sugarcane_03_01.png"})
        EXPECT_FALSE(missing.count(name)) << name;
    const census::Resolver built(GAME_SOURCE_ROOT, GAME_ART_ROOT);
    for (const char* name : {"ui/CommonButton.plist", "common_btn_green.png", "NmainNovicePacks.png", "icn_TollgateDropbox.png"})
        EXPECT_TRUE(built.exists(name)) << name;
}
