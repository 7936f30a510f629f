// The resource census: every resource name the code, the layouts, the armature descriptions and the
// data tables name, and which of them no file answers after the build.
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace census {

struct Name {
    std::string name;
    std::set<std::string> origins;   // source files (relative to the source root) that name it
};

struct Result {
    std::vector<Name> found;
    std::vector<Name> missing;
    // Armature descriptions of ours whose bones show no picture: they have a file and still draw a
    // labelled box.
    std::vector<Name> standIns;
    // Frame events the game waits for on a drawn effect that its first movement never sends, as
    // "EFFECT EVENT" (the effect's id in the effect table), with who waits.
    std::vector<Name> missingEvents;
};

// A frame event waited for on an effect of the effect table. An effect put on a monster with a
// callback lands at "onEffect", or at "onDie" for a "Once" row; one made with handlers waits for
// the events its handlers name.
struct Wait {
    std::string effect;
    std::string event;
    bool onMonster = false;
    bool operator<(const Wait& o) const { return std::tie(effect, event, onMonster) < std::tie(o.effect, o.event, o.onMonster); }
};
// Waits in a text of C++ source on effects named by a literal: `attachCCSEffect("ID", callback)`
// and `createCCSEffect("ID", {{"EVENT", ...`.
std::vector<Wait> waitsInCode(const std::string& text);
// Waits in the monster skill table: a cast lands when its front effect (else its back effect) says.
std::vector<Wait> waitsInSkillTable(const std::string& text);

// Names in a text of C++ source: string literals ending in a resource extension; pieces of names
// put together at run time (with a format, or starting with the extension) are left out.
std::vector<std::string> namesInCode(const std::string& text);
// Names in a JSON document: every string value ending in a resource extension, at any depth.
std::vector<std::string> namesInJson(const std::string& text);
// Names in a data table, leaving out the columns no code reads.
std::vector<std::string> namesInTable(const std::string& text, const std::set<std::string>& unreadColumns);
// A drop table's names: a row's ModelID only where the row is a material, the one kind shown by it.
std::vector<std::string> namesInDropTable(const std::string& text, const std::set<std::string>& unreadColumns);
// The sounds a table column names by bare name (";" between several), as "FOLDER" + name + ".mp3".
std::vector<std::string> soundsInTable(const std::string& text, const std::string& column, const std::string& folder);
// The effect table's sounds that are heard, as "music/" + Sound + ".mp3": a row's at its frame event
// (a row without the event never plays it through the effect), and the obstacles' own, which their
// readers play by the obstacle's id (`obstacleIds`) or from a row kept for its sound alone (no
// armature).
std::vector<std::string> effectSounds(const std::string& text, const std::set<std::string>& obstacleIds);

// Whether a file of the build answers `name`: a frame of a generated frame list, a file under the
// art folder or res/ (with their armature and plist folders), a sound's OGG in place of its
// ".mp3", an armature or layout description of our own for the game's ".ExportJson" and ".ccbi".
class Resolver {
public:
    Resolver(std::filesystem::path sourceRoot, std::filesystem::path artRoot);
    bool exists(const std::string& name) const;
    size_t frameCount() const { return frames_.size(); }

private:
    bool fileExists(const std::string& relative) const;
    std::vector<std::filesystem::path> roots_;
    std::set<std::string> frames_;
};

// The plain colour boxes a layout file shows as button faces: a colour layer inside a button, or
// inside a node named as one ("StartButtonGray"), each named by the path of node names to it. A
// dimming mask or a flat fill elsewhere is no face.
std::vector<std::string> colourFacesInLayout(const std::string& text);
// The layout files under res/layouts (relative to it) with such boxes, the developer panel aside.
std::map<std::string, std::vector<std::string>> colourFaces(const std::filesystem::path& sourceRoot);

// Scans the source tree's game folders, res/layouts, res/armature and data/tables.
Result run(const std::filesystem::path& sourceRoot, const std::filesystem::path& artRoot);

} // namespace census
