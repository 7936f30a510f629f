// artgen SOURCE OUT RSVG [JOBS]: draws the game's pictures from our SVG sources into OUT.
//
// SOURCE (res/art) holds palette.json, templates/*.svg, sheets/**/*.json and fonts.json; see
// res/art/STYLE.md. Each sheet becomes one SVG with every frame packed into it, rasterised by RSVG
// (rsvg-convert) into a PNG, with the frame list the engine's SpriteFrameCache reads beside it. A
// single image is a sheet of one frame without a list. Only sheets whose SVG changed are drawn
// again. Fonts the layouts name become links to the system's fonts, found through fontconfig.
// Armatures that share their bones and movements are rows of a rig (rigs/NAME.json, holes as in
// the SVG templates) in armatures/*.json, written to OUT/armature/ where the game looks for them.
#include <fontconfig/fontconfig.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include <spawn.h>
#include <sys/wait.h>

// Generator::run takes the sources through in a fixed order: palette, sheets, armatures, fonts,
// and last the drawing jobs. A frame's JSON becomes SVG text through layerBody and fill, pack
// gives the frames their places, and sheet writes the SVG and the frame list and queues a command
// in jobs_ if the PNG is out of date. Drawing waits until the sources have been read, so a mistake
// in one of them stops the run before a child process starts. The names seen so far are kept in
// the Generator across files, which is how duplicates are found and why files are taken in sorted
// order. Errors travel as exceptions up to main.
extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Reads the whole file as bytes, with no newline conversion, so writeIfChanged can compare it
// exactly with new text. An empty file gives an empty string.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes only on a change, so what depends on the file's time is not redone.
bool writeIfChanged(const fs::path& p, const std::string& text)
{
    std::error_code ec;
    if (fs::exists(p, ec)) {
        // A file that exists but can't be read counts as changed, so the write below is still
        // tried and reports its own error.
        try {
            if (readFile(p) == text)
                return false;
        } catch (const std::exception&) {
        }
    }
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
    return true;
}

// Runs the drawing jobs, a few at a time; the first failure names its sheet.
void runJobs(const std::vector<std::vector<std::string>>& jobs, int parallel)
{
    // args points into the caller's job list, which outlives the children, so the failure message
    // can name the sheet after the process has ended.
    struct Running {
        pid_t pid;
        const std::vector<std::string>* args;
    };
    std::vector<Running> running;
    std::string failure;
    // Reaps one finished child and frees its slot. A death by signal counts as a failure just as a
    // non-zero exit does. Later failures are dropped, and the remaining jobs still run before the
    // exception is thrown.
    auto waitOne = [&] {
        int status = 0;
        pid_t pid = ::waitpid(-1, &status, 0);
        for (size_t i = 0; i < running.size(); ++i) {
            if (running[i].pid != pid)
                continue;
            // The last argument is the SVG path, because sheet puts it at the end of the command.
            // The message must be built before the erase below, which drops the entry.
            if ((!WIFEXITED(status) || WEXITSTATUS(status) != 0) && failure.empty())
                failure = "rsvg-convert failed on " + running[i].args->back();
            running.erase(running.begin() + static_cast<long>(i));
            return;
        }
    };
    for (const auto& job : jobs) {
        // Blocks until there is a free slot, so parallel must be at least 1: with 0 the condition
        // would hold even with nothing running.
        while (static_cast<int>(running.size()) >= parallel)
            waitOne();
        std::vector<char*> argv;
        // The pointers refer to the strings in job and stay valid through the spawn. The
        // const_cast is there because posix_spawn takes char* const[]; it doesn't change the text.
        for (const auto& a : job)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        // posix_spawn does not search PATH, so the program has to be given as a path. It returns
        // the error number instead of setting errno.
        if (int err = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ); err != 0)
            throw std::runtime_error("cannot start " + job[0] + ": " + std::strerror(err));
        running.push_back({pid, &job});
    }
    while (!running.empty())
        waitOne();
    if (!failure.empty())
        throw std::runtime_error(failure);
}

// Resolves a fontconfig pattern to a font file. Fontconfig answers with the nearest font it has
// when the wanted one is absent, so the family of the match is compared with the one asked for,
// and a substitute is refused.
std::string fontFileFor(const std::string& pattern)
{
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat)
        throw std::runtime_error("bad font pattern " + pattern);
    // Both substitutions have to come before FcFontMatch: they apply the configured rules and fill
    // in the properties the pattern leaves open.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string file, family;
    if (match) {
        FcChar8* f = nullptr;
        // The string returned belongs to match, so it is copied before the pattern is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch)
            file = reinterpret_cast<const char*>(f);
        if (FcPatternGetString(match, FC_FAMILY, 0, &f) == FcResultMatch)
            family = reinterpret_cast<const char*>(f);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    // The family is what stands before the first colon: "Some Sans:bold" gives "Some Sans".
    // Without a colon find returns npos and the whole pattern is taken.
    const std::string wanted = pattern.substr(0, pattern.find(':'));
    if (file.empty() || family != wanted)
        throw std::runtime_error("no font \"" + wanted + "\" on this system (scripts/setup.sh installs it)");
    return file;
}

// Width and height of a frame in sheet pixels.
struct Size {
    int w = 0, h = 0;
};
// A frame's rectangle in the sheet, with x and y counted from the top left corner.
struct Placed {
    int x = 0, y = 0, w = 0, h = 0;
};

// Puts {{name}} values and {{@colour}} palette colours into a template.
std::string fill(const std::string& text, const std::map<std::string, std::string>& params,
                 const std::map<std::string, std::string>& palette, const std::string& where)
{
    std::string out;
    // Start of the text not yet copied. In "a{{x}}b" the hole opens at 1 and closes at 4, the key
    // is the one character at 3, and at moves on to 6, where "b" follows.
    size_t at = 0;
    for (;;) {
        size_t open = text.find("{{", at);
        if (open == std::string::npos) {
            out.append(text, at);
            return out;
        }
        size_t close = text.find("}}", open);
        if (close == std::string::npos)
            throw std::runtime_error(where + ": unclosed {{");
        out.append(text, at, open - at);
        const std::string key = text.substr(open + 2, close - open - 2);
        // A key that starts with @ is looked up in the palette alone, so a parameter can't shadow
        // a colour. An unknown key is an error in both cases, which keeps misspelt holes out of
        // the output.
        if (!key.empty() && key[0] == '@') {
            auto it = palette.find(key.substr(1));
            if (it == palette.end())
                throw std::runtime_error(where + ": no palette colour " + key.substr(1));
            out += it->second;
        } else {
            auto it = params.find(key);
            if (it == params.end())
                throw std::runtime_error(where + ": no value for {{" + key + "}}");
            // A value may name palette colours itself.
            out += fill(it->second, {}, palette, where);
        }
        at = close + 2;
    }
}

// Rows of frames, tallest first, in a power-of-two wide sheet; `padding` keeps neighbours from
// bleeding into each other when sprites are scaled.
std::vector<Placed> shelves(const std::vector<Size>& sizes, int padding, int width, int& height);

std::vector<Placed> pack(const std::vector<Size>& sizes, int padding, int& width, int& height)
{
    // The area is summed in long, as the products of a large sheet may not fit an int. The padding
    // is counted in so that the first guess at the width is near the final one.
    long area = 0;
    int widest = 0;
    for (const auto& s : sizes) {
        area += static_cast<long>(s.w + padding) * (s.h + padding);
        widest = std::max(widest, s.w + padding);
    }
    // Starts at 64 and doubles until the widest frame fits and a square of that side would hold
    // the total area. Two frames of 100 by 100 with padding 2 need 20808: 128 squared is 16384,
    // too little, so the width becomes 256.
    width = 64;
    while (width < widest || static_cast<long>(width) * width < area)
        width *= 2;
    for (;;) {
        std::vector<Placed> placed = shelves(sizes, padding, width, height);
        // No sheet much taller than wide: a wider one packs shorter rows.
        if (height <= width * 2)
            return placed;
        // One frame of 10 by 1000 starts at width 128 and gets height 1004, more than 256. Width
        // 256 fails too, and 512 is accepted because 1004 is below 1024. The loop ends because
        // widening leads at last to a single row, whose height no longer grows.
        width *= 2;
    }
}

std::vector<Placed> shelves(const std::vector<Size>& sizes, int padding, int width, int& height)
{
    // Tallest first, in rows.
    std::vector<size_t> order(sizes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The stable sort keeps frames of equal height in source order, so the same input gives the
    // same layout and the SVG is not taken for changed.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a].h > sizes[b].h; });
    std::vector<Placed> placed(sizes.size());
    int x = padding, y = padding, rowHeight = 0;
    for (size_t i : order) {
        const Size s = sizes[i];
        // At width 128 with padding 2, three frames of 60 by 30 go to x 2 and 64; the third would
        // start at 126 and end past the edge, so it opens a row at y 2 + 30 + 2 = 34. The height
        // is then 34 + 30 + 2 = 66.
        if (x + s.w + padding > width) {
            x = padding;
            y += rowHeight + padding;
            rowHeight = 0;
        }
        placed[i] = {x, y, s.w, s.h};
        x += s.w + padding;
        // With the tallest first, the first frame of a row sets its height; the next row is placed
        // below that.
        rowHeight = std::max(rowHeight, s.h);
    }
    height = y + rowHeight + padding;
    return placed;
}

// One picture ready to be placed: size is its room in the sheet, viewW and viewH the coordinate
// range its body is drawn in, and body the filled SVG markup.
struct Frame {
    std::string name;
    Size size;
    double viewW = 0, viewH = 0;
    std::string body;
};

// Lays a row over the defaults. Params are joined key by key, so a row can change one and keep the
// others; other keys are replaced whole. Defaults {a:1, b:2} with a row's {b:3} give {a:1, b:3}.
json merged(const json& defaults, const json& row)
{
    json out = defaults;
    for (auto& [k, v] : row.items()) {
        if (k == "params" && out.contains("params") && out["params"].is_object() && v.is_object())
            out["params"].update(v);
        else
            out[k] = v;
    }
    return out;
}

class Generator {
public:
    Generator(fs::path source, fs::path out) : source_(std::move(source)), out_(std::move(out)) {}

    void loadPalette()
    {
        json p = json::parse(readFile(source_ / "palette.json"));
        for (auto& [k, v] : p.at("colours").items())
            palette_[k] = v.get<std::string>();
    }

    std::string templateText(const std::string& name)
    {
        auto it = templates_.find(name);
        if (it != templates_.end())
            return it->second;
        // The file is read before the map entry is made, so a failed read leaves no empty template
        // in the cache.
        return templates_[name] = readFile(source_ / "templates" / (name + ".svg"));
    }

    // Turns one layer into markup: gathers its params, fills a template or the inline svg, and
    // wraps the result in a group if there is a transform. If both sources are given, the template
    // wins.
    std::string layerBody(const json& layer, const std::string& where, const std::string& id)
    {
        std::map<std::string, std::string> params;
        // Set first, so a layer's own "id" param overrides it. A template puts {{id}} before its
        // element ids, which must not clash once many frames share one SVG document.
        params["id"] = id;
        if (auto it = layer.find("params"); it != layer.end())
            for (auto& [k, v] : it->items())
                params[k] = v.is_string() ? v.get<std::string>() : v.dump();
        std::string body;
        if (layer.contains("template"))
            body = fill(templateText(layer["template"].get<std::string>()), params, palette_,
                        where + " (template " + layer["template"].get<std::string>() + ")");
        else if (layer.contains("svg"))
            body = fill(layer["svg"].get<std::string>(), params, palette_, where);
        else
            throw std::runtime_error(where + ": a layer needs a template or svg");
        if (layer.contains("transform"))
            body = "<g transform=\"" + layer["transform"].get<std::string>() + "\">" + body + "</g>";
        return body;
    }

    Frame frameOf(const json& f, const std::string& where)
    {
        Frame fr;
        fr.name = f.at("name").get<std::string>();
        const std::string w = where + " frame " + fr.name;
        auto size = f.at("size");
        fr.size = {size.at(0).get<int>(), size.at(1).get<int>()};
        if (fr.size.w <= 0 || fr.size.h <= 0)
            throw std::runtime_error(w + ": size must be above 0");
        // Without a view, one drawing unit is one pixel. With size [32, 32] and view [64, 64] the
        // drawing is shown at half scale.
        fr.viewW = fr.size.w;
        fr.viewH = fr.size.h;
        if (auto v = f.find("view"); v != f.end()) {
            fr.viewW = v->at(0).get<double>();
            fr.viewH = v->at(1).get<double>();
        }
        // The serial runs on through the whole run. The closing underscore keeps prefixes apart,
        // as in f1_ and f11_; layers add their own number, giving f3_0_ and f3_1_.
        const std::string id = "f" + std::to_string(++frameSerial_) + "_";
        if (auto layers = f.find("layers"); layers != f.end()) {
            int n = 0;
            // Layers are joined in list order, and SVG paints later elements over earlier ones, so
            // the last layer is on top.
            for (const auto& l : *layers)
                fr.body += layerBody(l, w, id + std::to_string(n++) + "_");
        } else {
            // A frame without layers is its own single layer: template, svg, params and transform
            // are read from the frame itself.
            fr.body = layerBody(f, w, id);
        }
        return fr;
    }

    // A file holds one sheet, or several small ones of one kind as {"sheets": [...]}.
    void sheets(const fs::path& file)
    {
        const std::string where = fs::relative(file, source_).string();
        json j = json::parse(readFile(file));
        if (!j.contains("sheets")) {
            sheet(j, where);
            return;
        }
        for (const auto& one : j["sheets"])
            sheet(one, where);
    }

    // Collects the frames, registers their names, lays them out, then writes the SVG and its list.
    // The name checks come before the writing, so a sheet that clashes leaves its output files
    // untouched.
    void sheet(const json& j, const std::string& where)
    {
        std::vector<Frame> frames;
        for (const auto& f : j.value("frames", json::array()))
            frames.push_back(frameOf(f, where));
        for (const auto& t : j.value("tables", json::array()))
            for (const auto& row : t.at("rows"))
                frames.push_back(frameOf(merged(t.value("defaults", json::object()), row), where));
        // A sheet the game loads before any of its pictures is drawn says so with an empty list.
        if (frames.empty() && !(j.contains("frames") && j["frames"].is_array()))
            throw std::runtime_error(where + ": no frames");

        const bool single = j.contains("image");
        const std::string base = single ? j["image"].get<std::string>() : j.at("sheet").get<std::string>();
        std::string stem = base;
        if (single) {
            if (frames.size() != 1)
                throw std::runtime_error(where + ": an image has one frame");
            // Drops the extension, so that "ui/logo.png" gives the stem "ui/logo" for both the SVG
            // and the PNG.
            stem = base.substr(0, base.rfind('.'));
        }
        // A sheet the game loads in place of another (a world's road tiles) may draw that sheet's
        // names again, and only those.
        const std::string replaced = j.value("replaces", "");
        // Files are handled in sorted path order, so the replaced sheet must come from an earlier
        // path or stand earlier in the same file.
        if (!replaced.empty() && !sheetNames_.count(replaced))
            throw std::runtime_error(where + ": replaces " + replaced + ", which is not drawn before it");
        for (const auto& f : frames) {
            // An image is registered under its file name and a sheet's frames under their frame
            // names, all in the same set, so the two kinds can't share a name either.
            const std::string& name = single ? base : f.name;
            if (!names_.insert(name).second && (replaced.empty() || !sheetNames_[replaced].count(name)))
                throw std::runtime_error(where + ": " + name + " is drawn twice");
            sheetNames_[base].insert(name);
        }

        std::vector<Size> sizes;
        for (const auto& f : frames)
            sizes.push_back(f.size);
        // An empty sheet keeps this 1 by 1 size, so it still gets a picture and a list without
        // entries. It must not reach pack, which needs frames.
        int width = 1, height = 1;
        if (single)
            width = frames[0].size.w, height = frames[0].size.h;
        std::vector<Placed> at;
        if (single)
            at = {{0, 0, width, height}};
        else if (!frames.empty())
            at = pack(sizes, 2, width, height);

        std::ostringstream svg;
        svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
            << "\" viewBox=\"0 0 " << width << ' ' << height << "\">\n";
        json list = json::object();
        for (size_t i = 0; i < frames.size(); ++i) {
            const Frame& f = frames[i];
            // Each frame is a nested svg with its own coordinates. overflow="hidden" cuts off what
            // is drawn outside it, so it can't spill over a neighbour, and
            // preserveAspectRatio="none" stretches the view to fill the frame exactly.
            svg << "<svg x=\"" << at[i].x << "\" y=\"" << at[i].y << "\" width=\"" << f.size.w << "\" height=\""
                << f.size.h << "\" viewBox=\"0 0 " << f.viewW << ' ' << f.viewH
                << "\" preserveAspectRatio=\"none\" overflow=\"hidden\">" << f.body << "</svg>\n";
            list[f.name] = {{"x", at[i].x}, {"y", at[i].y}, {"w", f.size.w}, {"h", f.size.h}};
        }
        svg << "</svg>\n";

        const fs::path svgPath = out_ / "svg" / (stem + ".svg");
        const fs::path pngPath = out_ / (stem + ".png");
        std::error_code ec;
        const bool changed = writeIfChanged(svgPath, svg.str());
        // The time check catches SVGs written by a run that stopped before drawing: their text is
        // unchanged now, but the PNG is missing or older.
        if (changed || !fs::exists(pngPath, ec) || fs::last_write_time(pngPath, ec) < fs::last_write_time(svgPath, ec)) {
            fs::create_directories(pngPath.parent_path());
            // runJobs relies on this order: the program comes first and the SVG path last.
            jobs_.push_back({rsvg_, "--format=png", "-o", pngPath.string(), svgPath.string()});
        }
        if (!single) {
            // The image is named without its folder, since the list lies beside the PNG. The
            // content is JSON although the extension is plist.
            json doc = {{"image", fs::path(stem).filename().string() + ".png"}, {"frames", list}};
            writeIfChanged(out_ / (stem + ".plist"), doc.dump(1) + "\n");
        }
    }

    // A rig's movement with "names" stands for one movement of each name, and one with "suffixes"
    // for one per suffix (the attack in each direction the battle asks for), named with it.
    static void expandMovements(json& armature)
    {
        if (!armature.contains("movements"))
            return;
        json out = json::array();
        for (const auto& m : armature["movements"]) {
            // A movement with "names" needs no "name"; otherwise its single name becomes a list of
            // one, so the loops below serve both forms. Names ["hit"] with suffixes ["_up",
            // "_down"] give hit_up and hit_down.
            const json names = m.contains("names") ? m["names"] : json::array({m.at("name")});
            const json suffixes = m.value("suffixes", json::array({""}));
            for (const auto& name : names)
                for (const auto& suffix : suffixes) {
                    json copy = m;
                    // The two lists are removed so that the written movement holds just its final
                    // name.
                    copy.erase("names");
                    copy.erase("suffixes");
                    copy["name"] = name.get<std::string>() + suffix.get<std::string>();
                    out.push_back(std::move(copy));
                }
        }
        armature["movements"] = std::move(out);
    }

    void armatures()
    {
        std::vector<fs::path> files;
        std::error_code ec;
        // With the error code a missing armatures folder gives an empty loop and not an exception,
        // so the folder is optional. The sheets folder in run is required.
        for (const auto& e : fs::recursive_directory_iterator(source_ / "armatures", ec))
            if (e.is_regular_file() && e.path().extension() == ".json")
                files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            const std::string where = fs::relative(file, source_).string();
            json j = json::parse(readFile(file));
            const std::string rig = j.at("rig").get<std::string>();
            // The rig is kept as text and filled anew for each row. It can only be parsed after
            // that, since a hole may stand where JSON wants a value.
            const std::string text = readFile(source_ / "rigs" / (rig + ".json"));
            for (const auto& row : j.at("rows")) {
                const std::string name = row.at("file").get<std::string>();
                const std::string w = where + " armature " + name;
                std::map<std::string, std::string> params;
                const json values = merged(j.value("defaults", json::object()), row).value("params", json::object());
                for (auto& [k, v] : values.items())
                    params[k] = v.is_string() ? v.get<std::string>() : v.dump();
                // Outside of strings, JSON can't hold "{{", because an object opens with a key or
                // closes, so the rig's own braces are not mistaken for holes. Parsing without
                // exceptions lets the error below name the armature and the rig.
                json armature = json::parse(fill(text, params, palette_, w + " (rig " + rig + ")"), nullptr, false);
                if (armature.is_discarded())
                    throw std::runtime_error(w + ": the filled rig " + rig + " is no JSON");
                expandMovements(armature);
                if (!armatureFiles_.insert(name).second)
                    throw std::runtime_error(w + " is written twice");
                writeIfChanged(out_ / "armature" / (name + ".json"), armature.dump(1) + "\n");
            }
        }
    }

    void fonts()
    {
        const fs::path file = source_ / "fonts.json";
        json j = json::parse(readFile(file));
        for (auto& [name, pattern] : j.items()) {
            const fs::path link = out_ / name;
            const fs::path target = fontFileFor(pattern.get<std::string>());
            std::error_code ec;
            // A link that already points to the right file is left alone. is_symlink looks at the
            // link itself, so one whose target is gone is also found and replaced.
            if (fs::is_symlink(link, ec) && fs::read_symlink(link, ec) == target)
                continue;
            fs::create_directories(link.parent_path());
            // create_symlink fails if the path exists, so an old link or file has to go first.
            fs::remove(link, ec);
            fs::create_symlink(target, link);
        }
    }

    void run(const std::string& rsvg, int parallel)
    {
        rsvg_ = rsvg;
        loadPalette();
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(source_ / "sheets"))
            if (e.is_regular_file() && e.path().extension() == ".json")
                files.push_back(e.path());
        // Directory iteration has no fixed order. Sorting makes "replaces" dependable and gives
        // frames the same serial numbers from run to run; otherwise the ids in the SVGs would
        // change and cause needless redrawing.
        std::sort(files.begin(), files.end());
        for (const auto& f : files)
            sheets(f);
        armatures();
        fonts();
        // Frees fontconfig's data. It has to follow fonts, the last step that uses the library.
        FcFini();
        runJobs(jobs_, parallel);
        std::cout << "artgen: " << files.size() << " sheet files, " << names_.size() << " pictures, " << jobs_.size()
                  << " drawn now, " << armatureFiles_.size() << " armatures\n";
    }

private:
    fs::path source_, out_;
    std::string rsvg_;
    std::map<std::string, std::string> palette_;
    std::map<std::string, std::string> templates_;
    // Names of all pictures registered in this run, across sheets and single images.
    std::set<std::string> names_;
    std::map<std::string, std::set<std::string>> sheetNames_;   // by sheet, the names it draws
    std::set<std::string> armatureFiles_;
    // Full command lines for the PNGs to draw, filled by sheet and run at the end.
    std::vector<std::vector<std::string>> jobs_;
    int frameSerial_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "usage: artgen SOURCE OUT RSVG [JOBS]\n";
        return 2;
    }
    try {
        Generator g(argv[1], argv[2]);
        // atoi gives 0 for text that is no number, and max raises that to the one job runJobs
        // needs. Without the argument three run at a time.
        g.run(argv[3], argc > 4 ? std::max(1, std::atoi(argv[4])) : 3);
    } catch (const std::exception& e) {
        std::cerr << "artgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
