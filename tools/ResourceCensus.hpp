// The resource census: every resource name the code, the layouts, the armature descriptions and the
// data tables name, and which of them no file answers after the build.
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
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
};

// Names in a text of C++ source: string literals ending in a resource extension; pieces of names
// put together at run time (with a format, or starting with the extension) are left out.
std::vector<std::string> namesInCode(const std::string& text);
// Names in a JSON document: every string value ending in a resource extension, at any depth.
std::vector<std::string> namesInJson(const std::string& text);
// Names in a data table, leaving out the columns no code reads.
std::vector<std::string> namesInTable(const std::string& text, const std::set<std::string>& unreadColumns);
// A drop table's names: a row's ModelID only where the row is a material, the one kind shown by it.
std::vector<std::string> namesInDropTable(const std::string& text, const std::set<std::string>& unreadColumns);
// The sounds a table column names by bare name (";" between several), as "FOLDER" + name + ".mp3";
// with `onlyWith`, only rows whose column of that name is not empty.
std::vector<std::string> soundsInTable(const std::string& text, const std::string& column, const std::string& folder,
                                       const char* onlyWith = nullptr);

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
