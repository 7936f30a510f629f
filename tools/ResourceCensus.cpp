// The resource census: collecting names from sources, and answering them from the built files.
#include "tools/ResourceCensus.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace census {
namespace {

// Takes a census of the resource names a source tree uses and checks which of them exist. Names
// come from string literals in code and from layouts, armatures and data tables, each remembered
// with the files that mention it. A resolver then looks every name up among the files and atlas
// frames of the source and art folders, which splits the names into found and missing. Beside that
// the census lists armatures without skins, frame events that are waited for but not present, and
// colour layers used as button faces. Broken JSON yields no names instead of stopping the census.
constexpr std::array<const char*, 10> kExtensions = {".png", ".jpg", ".plist", ".mp3", ".ogg", ".ExportJson",
                                                     ".ccbi", ".TTF", ".ttf", ".json"};

// The comparison is case sensitive. The length test comes first because the subtraction would wrap
// around for a shorter string.
bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Accepts a string that ends in a known extension and has something before it: "a/b.png" passes,
// ".png" does not. Strings with a space are refused as well, which keeps out ordinary sentences
// that end in a file name.
bool looksLikeResource(const std::string& s, bool allowJson)
{
    // '%' and '<' mark a pattern (a format, or a name a comment spells out), not a name.
    if (s.empty() || s.find_first_of("% <") != std::string::npos || s.front() == '.' || s.front() == '_'
        || s.front() == '/')
        return false;
    for (const char* ext : kExtensions) {
        // Both callers pass false, so a .json path in code or data is not counted as a resource
        // name.
        if (!allowJson && std::string(ext) == ".json")
            continue;
        if (endsWith(s, ext) && s.size() > std::string(ext).size())
            return true;
    }
    return false;
}

// A file that cannot be opened gives an empty string, which the callers then treat as absent or as
// broken JSON.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Table columns that hold picture or sheet names nothing loads: the hero's equipment sheet is
// composed from its Prototype, the corps picture is never shown, the endless table is read by
// no code (the battle's background comes from the map), and the world map draws its worlds from
// its own sheets, not from the tollgate rows' world pictures.
const std::map<std::string, std::set<std::string>>& unreadColumns()
{
    // The outer key is the bare file name of the table, without its folder.
    static const std::map<std::string, std::set<std::string>> columns = {
        {"TowerCsv.json", {"WeaponFile"}},
        {"CorpsEquip.json", {"CorpsImage"}},
        {"InfinityChange.json", {"bg"}},
        {"TollgateScv.json", {"WorldImage"}},
    };
    return columns;
}

// Walks the whole value and tests each string in it; object keys are not tested themselves. The
// skipped keys are handed down, so they are left out at any depth with all that lies below them.
void collectJson(const nlohmann::json& j, std::vector<std::string>& out, const std::set<std::string>& skipKeys = {})
{
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (looksLikeResource(s, false))
            out.push_back(s);
    } else if (j.is_object()) {
        for (const auto& [key, v] : j.items())
            if (!skipKeys.count(key))
                collectJson(v, out, skipKeys);
    } else if (j.is_array()) {
        for (const auto& v : j)
            collectJson(v, out, skipKeys);
    }
}

// A dot before the last slash belongs to a folder: "x/y.mp3" becomes "x/y", but "a.b/c" stays
// whole.
std::string withoutExtension(const std::string& name)
{
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name;
    return name.substr(0, dot);
}

// Either field is enough, in any mix of capitals. The characters go through unsigned char because
// tolower is undefined for negative values.
bool namedAsButton(const nlohmann::json& node)
{
    for (const char* key : {"name", "outlet"}) {
        if (!node.contains(key) || !node[key].is_string())
            continue;
        std::string n = node[key].get<std::string>();
        std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (n.find("button") != std::string::npos || n.find("btn") != std::string::npos)
            return true;
    }
    return false;
}

// Prefers a non-empty outlet, then the name, then the kind, so each step of a reported path has
// some text.
std::string nodeName(const nlohmann::json& node)
{
    for (const char* key : {"outlet", "name"})
        if (node.contains(key) && node[key].is_string() && !node[key].get<std::string>().empty())
            return node[key].get<std::string>();
    return node.value("kind", std::string("node"));
}

// Collects the paths of colour layers that lie below a button at any depth. Being in a button is
// inherited from the ancestors, so a colour layer that is merely named like a button does not
// report itself, but does mark its children.
void collectFaces(const nlohmann::json& node, const std::string& path, bool inButton, std::vector<std::string>& out)
{
    if (!node.is_object())
        return;
    const std::string kind = node.value("kind", std::string("node"));
    const std::string here = path.empty() ? nodeName(node) : path + "/" + nodeName(node);
    if (kind == "colourLayer" && inButton)
        out.push_back(here);
    const bool button = inButton || kind == "button" || namedAsButton(node);
    if (node.contains("children") && node["children"].is_array())
        for (const auto& child : node["children"])
            collectFaces(child, here, button, out);
}

// A row's text in a column, "" where the row has none.
std::string textOf(const nlohmann::json& row, const char* column)
{
    // A value that is not a string, such as a number, also counts as empty.
    return row.contains(column) && row[column].is_string() ? row[column].get<std::string>() : std::string();
}

// The object rows of a table's text, none for a broken one.
std::vector<nlohmann::json> rowsOf(const std::string& text)
{
    // Parsing without exceptions gives a discarded value for bad text, which is not an object and
    // so yields no rows.
    std::vector<nlohmann::json> out;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("rows") && j["rows"].is_array())
        for (auto& row : j["rows"])
            if (row.is_object())
                out.push_back(std::move(row));
    return out;
}

} // namespace

std::vector<std::string> colourFacesInLayout(const std::string& text)
{
    std::vector<std::string> out;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("root"))
        collectFaces(j["root"], "", false, out);
    return out;
}

// Returns only layouts that have at least one face, keyed by their path below the layouts folder.
// A folder that cannot be opened gives an empty result.
std::map<std::string, std::vector<std::string>> colourFaces(const fs::path& sourceRoot)
{
    std::map<std::string, std::vector<std::string>> out;
    const fs::path layouts = sourceRoot / "res/layouts";
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(layouts, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".json")
            continue;
        // The generic form has forward slashes on every platform, which the prefix test below
        // relies on.
        const std::string relative = fs::relative(e.path(), layouts).generic_string();
        // The developer panel is no player's screen.
        if (relative.rfind("UI/GMControlUI/", 0) == 0)
            continue;
        auto faces = colourFacesInLayout(readFile(e.path()));
        if (!faces.empty())
            out[relative] = std::move(faces);
    }
    return out;
}

// A plain scan from quote to quote, not a parser: literals inside comments are collected too.
// Adjacent literals are taken one by one and not joined.
std::vector<std::string> namesInCode(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t at = 0; (at = text.find('"', at)) != std::string::npos;) {
        // A quote inside a character literal or escaped in a string opens nothing.
        if (at > 0 && (text[at - 1] == '\'' || text[at - 1] == '\\')) {
            ++at;
            continue;
        }
        size_t end = at + 1;
        // Stopping at the line end keeps one unpaired quote from swallowing the following lines.
        while (end < text.size() && text[end] != '"' && text[end] != '\n') {
            // An escaped character is stepped over together with its backslash, so \" does not end
            // the literal. This can carry `end` past the text, hence the >= test after the loop.
            if (text[end] == '\\')
                ++end;
            ++end;
        }
        if (end >= text.size())
            break;
        // A literal after a '+' is the tail of a name joined at run time, not a name of its own.
        size_t before = at;
        while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t'))
            --before;
        // In base + "_x.png" the literal is skipped. Only spaces and tabs are crossed on the way
        // back, so a '+' at the end of the previous line is not noticed.
        const bool tail = before > 0 && text[before - 1] == '+';
        if (text[end] == '"' && !tail) {
            std::string s = text.substr(at + 1, end - at - 1);
            if (looksLikeResource(s, false))
                out.push_back(std::move(s));
        }
        // Goes on behind the closing quote, which would otherwise be taken for the opening of the
        // next literal.
        at = end + 1;
    }
    return out;
}

std::vector<std::string> namesInJson(const std::string& text)
{
    std::vector<std::string> out;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_discarded())
        collectJson(j, out);
    return out;
}

std::vector<std::string> namesInTable(const std::string& text, const std::set<std::string>& unreadColumns)
{
    std::vector<std::string> out;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_discarded())
        collectJson(j, out, unreadColumns);
    return out;
}

// A drop row shows its own picture only as a material; heroes, their pieces and equipment are drawn
// from their own tables' rows, so their ModelID is never loaded.
std::vector<std::string> namesInDropTable(const std::string& text, const std::set<std::string>& unreadColumns)
{
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded())
        return {};
    // The picture is erased from the parsed copy before the names are collected. A row whose
    // IsPieces is 0, absent or not a number keeps its ModelID in the census.
    if (j.contains("rows") && j["rows"].is_array())
        for (auto& row : j["rows"])
            if (row.is_object() && row.contains("IsPieces") && row["IsPieces"].is_number() && row["IsPieces"] != 0)
                row.erase("ModelID");
    std::vector<std::string> out;
    collectJson(j, out, unreadColumns);
    return out;
}

// Turns a column of bare sound names into file names. With the folder "music/sound_effect/", the
// cell "MonsterDeath_S_Dog01;MonsterDeath_S_Dog02;" gives two names, the first being
// "music/sound_effect/MonsterDeath_S_Dog01.mp3".
std::vector<std::string> soundsInTable(const std::string& text, const std::string& column, const std::string& folder)
{
    std::vector<std::string> out;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("rows") || !j["rows"].is_array())
        return out;
    for (const auto& row : j["rows"]) {
        if (!row.is_object() || !row.contains(column) || !row[column].is_string())
            continue;
        std::stringstream parts(row[column].get<std::string>());
        // Parts of one character are dropped along with empty ones, so a cell holding just "0"
        // names no sound.
        for (std::string part; std::getline(parts, part, ';');)
            if (part.size() > 1)
                out.push_back(folder + part + ".mp3");
    }
    return out;
}

std::vector<std::string> effectSounds(const std::string& text, const std::set<std::string>& obstacleIds)
{
    std::vector<std::string> out;
    for (const auto& row : rowsOf(text)) {
        const std::string sound = textOf(row, "Sound");
        // A row without path and name has no armature to show, so its sound is all it has and is
        // counted without a SoundEvent.
        const bool soundOnly = textOf(row, "Path").empty() && textOf(row, "Name").empty();
        if (sound.size() > 1 && (!textOf(row, "SoundEvent").empty() || obstacleIds.count(textOf(row, "ID")) || soundOnly))
            out.push_back("music/" + sound + ".mp3");
    }
    return out;
}

// Finds the effects whose frame events the code waits for. It sees calls that write the effect's
// name as a literal; a name held in a variable does not match.
std::vector<Wait> waitsInCode(const std::string& text)
{
    // The event is not part of this call's text, so each match is recorded as waiting for onEffect
    // on a monster.
    static const std::regex attach(R"re(attachCCSEffect\(\s*"([^"]+)"\s*,)re");
    // Here the event is the first string inside the double braces: createCCSEffect("E1", {{"onHit"
    // gives effect E1 and event onHit. Further entries of the list are not captured.
    static const std::regex create(R"re(createCCSEffect\(\s*"([^"]+)"\s*,\s*\{\s*\{\s*"([^"]+)")re");
    std::vector<Wait> out;
    for (std::sregex_iterator it(text.begin(), text.end(), attach), end; it != end; ++it)
        out.push_back({(*it)[1].str(), "onEffect", true});
    for (std::sregex_iterator it(text.begin(), text.end(), create), end; it != end; ++it)
        out.push_back({(*it)[1].str(), (*it)[2].str(), false});
    return out;
}

// Gives at most one wait per skill row. The front effect carries the event when it is set, and the
// back effect stands in when the front one is empty or a single character.
std::vector<Wait> waitsInSkillTable(const std::string& text)
{
    std::vector<Wait> out;
    for (const auto& row : rowsOf(text)) {
        const std::string front = textOf(row, "CasterFrontEffect"), back = textOf(row, "CasterBackEffect");
        const std::string carrier = front.size() > 1 ? front : back;
        if (carrier.size() > 1)
            out.push_back({carrier, "onEffect", true});
    }
    return out;
}

// Prepares the folders to search, five under the source's res folder and the same five under the
// art root, and the set of all atlas frame names. Both are filled once here, so files added later
// are found by fileExists, but new frames are not.
Resolver::Resolver(fs::path sourceRoot, fs::path artRoot)
{
    for (const fs::path& base : {sourceRoot / "res", artRoot})
        for (const char* sub : {"", "armature", "armature-sd", "plist", "plist-sd"})
            roots_.push_back(base / sub);
    // With the source root itself in the list, names that already begin with "res/" resolve as
    // well.
    roots_.push_back(sourceRoot);
    std::error_code ec;
    // Without an art folder the resolver still works on plain files; it just knows no frames.
    if (!fs::is_directory(artRoot, ec))
        return;
    for (const auto& e : fs::recursive_directory_iterator(artRoot, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".plist")
            continue;
        // The atlas sheets are read as JSON despite their extension; one in another format adds no
        // frames.
        nlohmann::json j = nlohmann::json::parse(readFile(e.path()), nullptr, false);
        if (j.is_object() && j.contains("frames") && j["frames"].is_object())
            for (const auto& [name, rect] : j["frames"].items())
                frames_.insert(name);
    }
}

bool Resolver::fileExists(const std::string& relative) const
{
    // The error code keeps an unreadable path from throwing; it simply counts as not found.
    std::error_code ec;
    for (const auto& r : roots_)
        if (fs::is_regular_file(r / relative, ec))
            return true;
    return false;
}

// Tries the name as a frame and as a file first, then the form the build gives it. An .mp3 may
// exist as .ogg, and "Monster/X/X_Act.ExportJson" is answered by "armature/Monster/X/X_Act.json"
// or the same path under "layouts".
bool Resolver::exists(const std::string& name) const
{
    if (frames_.count(name) || fileExists(name))
        return true;
    if (endsWith(name, ".mp3"))
        return fileExists(withoutExtension(name) + ".ogg");
    // An ".ExportJson" is an armature, or a widget layout (LayoutReader::loadWidget).
    if (endsWith(name, ".ExportJson"))
        return fileExists("armature/" + withoutExtension(name) + ".json")
               || fileExists("layouts/" + withoutExtension(name) + ".json");
    if (endsWith(name, ".ccbi"))
        return fileExists("layouts/" + withoutExtension(name) + ".json");
    return false;
}

// First gathers all names and waits with their origins, then checks the waited events, and
// resolves the names last. Each name is resolved once, however many files mention it.
Result run(const fs::path& sourceRoot, const fs::path& artRoot)
{
    std::map<std::string, std::set<std::string>> names;
    auto add = [&](const std::vector<std::string>& found, const fs::path& file) {
        for (const auto& n : found)
            names[n].insert(fs::relative(file, sourceRoot).string());
    };
    // Keyed by the whole wait, so the same effect and event waited for on a monster and elsewhere
    // stay two entries until the reports are merged at the end.
    std::map<Wait, std::set<std::string>> waits;
    auto addWaits = [&](const std::vector<Wait>& found, const fs::path& file) {
        for (const auto& w : found)
            waits[w].insert(fs::relative(file, sourceRoot).string());
    };
    // Shared by the directory walks below: a folder that cannot be opened is passed over and the
    // census goes on with the rest.
    std::error_code ec;
    for (const char* folder : {"core", "account", "battle", "Monster", "Tower", "Block", "guide", "ui", "PVP", "ClearUp"}) {
        for (const auto& e : fs::recursive_directory_iterator(sourceRoot / folder, ec)) {
            const auto ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".hpp")) {
                const std::string text = readFile(e.path());
                add(namesInCode(text), e.path());
                addWaits(waitsInCode(text), e.path());
            }
        }
    }
    for (const char* folder : {"res/layouts", "res/armature"}) {
        for (const auto& e : fs::recursive_directory_iterator(sourceRoot / folder, ec))
            if (e.is_regular_file() && e.path().extension() == ".json")
                add(namesInJson(readFile(e.path())), e.path());
    }
    for (const auto& e : fs::recursive_directory_iterator(sourceRoot / "data/tables", ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".json")
            continue;
        const auto unread = unreadColumns().find(e.path().filename().string());
        // A table without an entry gets an empty set, so all its columns are collected.
        const std::set<std::string> skip = unread == unreadColumns().end() ? std::set<std::string>{} : unread->second;
        if (e.path().filename() == "TollgateDrop.json")
            add(namesInDropTable(readFile(e.path()), skip), e.path());
        else
            add(namesInTable(readFile(e.path()), skip), e.path());
    }
    // Armatures name their own skins' frames without an extension rule of their own; those the
    // build writes from rigs count as much as the written ones.
    std::vector<fs::path> armatureFiles;
    std::vector<Name> standIns;
    for (const fs::path& folder : {sourceRoot / "res/armature", artRoot / "armature"})
        for (const auto& e : fs::recursive_directory_iterator(folder, ec))
            if (e.is_regular_file() && e.path().extension() == ".json")
                armatureFiles.push_back(e.path());
    for (const auto& file : armatureFiles) {
        const std::string text = readFile(file);
        // The armatures under res were already collected by the layout and armature walk above;
        // this adds the same scan for those in the art folder.
        if (file.string().rfind(artRoot.string(), 0) == 0)
            add(namesInJson(text), file);
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded())
            continue;
        // A file holds either a list of armatures or a single one at its top; both are brought
        // into one list for the steps below.
        std::vector<nlohmann::json> armatures;
        if (j.contains("armatures"))
            for (const auto& a : j["armatures"])
                armatures.push_back(a);
        else
            armatures.push_back(j);
        // One armature with a non-empty skins object is enough for the file to count as drawn.
        bool drawn = false;
        for (const auto& a : armatures)
            drawn = drawn || (a.is_object() && a.contains("skins") && a["skins"].is_object() && !a["skins"].empty());
        if (!drawn)
            standIns.push_back({fs::relative(file, sourceRoot).string(), {}});
        for (const auto& a : armatures) {
            if (!a.is_object() || !a.contains("skins"))
                continue;
            std::vector<std::string> frames;
            // Skin entries are added whatever they look like, since a frame name need not end in a
            // known extension.
            for (const auto& [bone, list] : a["skins"].items())
                for (const auto& f : list)
                    if (f.is_string())
                        frames.push_back(f.get<std::string>());
            add(frames, file);
        }
    }
    // A monster's body is the file its row's ModelFile names, as the game loads it.
    if (auto text = readFile(sourceRoot / "data/tables/MonsterCsv.json"); !text.empty()) {
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        std::vector<std::string> models;
        if (j.is_object() && j.contains("rows"))
            for (const auto& row : j["rows"])
                if (row.contains("ModelFile") && row["ModelFile"].is_string()
                    && !row["ModelFile"].get<std::string>().empty())
                    models.push_back(row["ModelFile"].get<std::string>());
        add(models, sourceRoot / "data/tables/MonsterCsv.json");
    }

    // A monster effect row names its armature by folder and name, joined as the game loads it.
    if (auto text = readFile(sourceRoot / "data/tables/MonsterEffectCsv.json"); !text.empty()) {
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        std::vector<std::string> effects;
        if (j.is_object() && j.contains("rows") && j["rows"].is_array())
            for (const auto& row : j["rows"]) {
                if (!row.is_object() || !row.contains("Path") || !row.contains("Name") || !row["Path"].is_string()
                    || !row["Name"].is_string())
                    continue;
                const std::string path = row["Path"].get<std::string>();
                const std::string name = row["Name"].get<std::string>();
                if (!path.empty() && !name.empty())
                    effects.push_back(path + "/" + name + ".ExportJson");
            }
        add(effects, sourceRoot / "data/tables/MonsterEffectCsv.json");
    }

    // Sounds and music named without folder or extension, joined as the game plays them: the
    // tollgate's music and boss music, a monster's death sounds (one of a list, by chance) and the
    // effects' sounds that are heard.
    struct SoundColumn {
        const char* table;
        const char* column;
        const char* folder;
    };
    for (const SoundColumn& c : {SoundColumn{"TollgateScv.json", "MusicID", "music/"},
                                 SoundColumn{"TollgateScv.json", "BossMusicID", "music/"},
                                 SoundColumn{"MonsterCsv.json", "Sound", "music/sound_effect/"}}) {
        // An absent table reads as empty text and adds no sounds.
        const fs::path file = sourceRoot / "data/tables" / c.table;
        add(soundsInTable(readFile(file), c.column, c.folder), file);
    }
    const fs::path effectTable = sourceRoot / "data/tables/MonsterEffectCsv.json";
    // Effect rows by their ID, to lead from a waited effect to its armature. If an ID occurs
    // twice, the later row stays.
    std::map<std::string, nlohmann::json> effectRows;
    for (auto& row : rowsOf(readFile(effectTable))) {
        const std::string id = textOf(row, "ID");
        effectRows[id] = std::move(row);
    }
    {
        std::set<std::string> obstacleIds;
        for (const auto& row : rowsOf(readFile(sourceRoot / "data/tables/BlockCsv.json")))
            obstacleIds.insert(textOf(row, "ID"));
        add(effectSounds(readFile(effectTable), obstacleIds), effectTable);
    }

    // The frame events waited for on drawn effects.
    const fs::path skillTable = sourceRoot / "data/tables/MonsterSkillCsv.json";
    addWaits(waitsInSkillTable(readFile(skillTable)), skillTable);
    std::vector<Name> missingEvents;
    for (const auto& [wait, origins] : waits) {
        // A wait for an effect the table does not list is passed over, as there is no armature to
        // look into.
        const auto found = effectRows.find(wait.effect);
        if (found == effectRows.end())
            continue;
        const nlohmann::json& row = found->second;
        const std::string name = textOf(row, "Name");
        const fs::path inside = fs::path(textOf(row, "Path")) / (name + ".json");
        // The written armature goes before the one in the art folder, so the events are read from
        // it when both exist.
        fs::path file = sourceRoot / "res/armature" / inside;
        if (!fs::is_regular_file(file, ec))
            file = artRoot / "armature" / inside;
        // Not drawn yet: the census lists its armature as missing.
        if (!fs::is_regular_file(file, ec))
            continue;
        const nlohmann::json j = nlohmann::json::parse(readFile(file), nullptr, false);
        if (!j.is_object())
            continue;
        // In a file with several armatures the one named like the effect is examined. If none has
        // that name, the top level of the file is used.
        const nlohmann::json* armature = &j;
        if (j.contains("armatures") && j["armatures"].is_array())
            for (const auto& a : j["armatures"])
                if (a.is_object() && a.value("name", std::string()) == name)
                    armature = &a;
        // Only the events of the first movement count; one that appears in a later movement is
        // still reported as missing.
        std::set<std::string> events;
        if (armature->contains("movements") && (*armature)["movements"].is_array() && !(*armature)["movements"].empty())
            if (const auto& first = (*armature)["movements"][0]; first.is_object() && first.contains("events")
                                                                  && first["events"].is_array())
                for (const auto& e : first["events"])
                    if (e.is_object())
                        events.insert(e.value("name", std::string()));
        // An effect of type Once on a monster is also satisfied by an onDie event in place of the
        // one waited for.
        const bool dieLands = wait.onMonster && textOf(row, "Type") == "Once" && events.count("onDie");
        if (!events.count(wait.event) && !dieLands)
            missingEvents.push_back({wait.effect + " " + wait.event, origins});
    }

    Resolver resolver(sourceRoot, artRoot);
    Result result;
    // The origins are moved out, so `names` must not be read after this loop. Both lists come out
    // sorted by name because the map is.
    for (auto& [name, origins] : names)
        (resolver.exists(name) ? result.found : result.missing).push_back({name, std::move(origins)});
    // These come from directory walks, whose order is not fixed; sorting keeps the result the same
    // from run to run.
    std::sort(standIns.begin(), standIns.end(), [](const Name& a, const Name& b) { return a.name < b.name; });
    result.standIns = std::move(standIns);
    // One entry a waited event, whoever waits for it.
    std::map<std::string, std::set<std::string>> byEvent;
    for (auto& n : missingEvents)
        byEvent[n.name].insert(n.origins.begin(), n.origins.end());
    for (auto& [name, origins] : byEvent)
        result.missingEvents.push_back({name, std::move(origins)});
    return result;
}

} // namespace census
