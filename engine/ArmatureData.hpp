// Armature descriptions (res/armature/, see its README.md) and the cache of loaded ones.
#pragma once
#include "engine/Types.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// Movements count time in frames at this rate, whatever the game's frame rate.
constexpr float kArmatureFramesPerSecond = 60.f;

struct ArmatureBoneData {
    std::string name;
    std::string parent;   // empty for a bone on the armature itself
    Vec2 offset;          // from the parent bone, or from the armature's anchor point
    float rotation = 0.f;
    Vec2 scale{1.f, 1.f};
    int z = 0;
    int display = 0;      // index of the display shown at first; -1 for none
    // Filled in when the description is registered: the first bone before it with its parent's
    // name (-1 for none: the bone then stands on the armature itself), the number of bones under
    // it, and its displays in the description's `skins` (null for none).
    int parentIndex = -1;
    int childBones = 0;
    const std::vector<std::string>* skins = nullptr;
};

struct ArmatureFrameEventData {
    int frame = 0;
    std::string name;
};

// How a key moves on to the next one.
enum class ArmatureTween { Linear, Ease, EaseIn, EaseOut, None };

// A bone's pose at a frame, against its rest pose: the offset and rotation are added to it, the
// scale multiplies it, opacity and the display shown stand as given (-2 for the bone's own display).
struct ArmatureBonePose {
    Vec2 offset;
    float rotation = 0.f;
    Vec2 scale{1.f, 1.f};
    float opacity = 255.f;
    int display = -2;
    bool operator==(const ArmatureBonePose&) const = default;
};

struct ArmatureKeyFrame {
    int frame = 0;
    ArmatureBonePose pose;
    ArmatureTween tween = ArmatureTween::Linear;
};

// One bone's keys within a movement, sorted by frame.
struct ArmatureBoneTrack {
    std::string bone;
    std::vector<ArmatureKeyFrame> keys;
    // Filled in when the description is registered: the bone's index in the armature's bones
    // (-1 for none), and whether any key changes the display.
    int boneIndex = -1;
    bool changesDisplay = false;
};

// The pose at `frame` (fractions between keys tween; the display steps): the first key's pose
// before it, the last key's after it.
ArmatureBonePose poseAt(const ArmatureBoneTrack& track, float frame);
// poseAt(track, frame).display, without the tween.
int displayAt(const ArmatureBoneTrack& track, float frame);

struct ArmatureMovementData {
    std::string name;
    int duration = 1;     // frames at 60 fps
    bool loop = false;
    std::vector<ArmatureFrameEventData> events;   // sorted by frame
    std::vector<ArmatureBoneTrack> tracks{};      // bones this movement moves
    // Filled in when the description is registered: every frame a key of a track that changes
    // a bone's display stands at, sorted, once each (between two of them no display changes).
    std::vector<int> displayKeys{};
};

struct ArmatureData {
    std::string name;
    Size size{100.f, 100.f};      // the placeholder box and content size
    Vec2 anchor{0.5f, 0.5f};
    std::vector<ArmatureBoneData> bones;          // parents before children
    std::vector<ArmatureMovementData> movements;
    // Per bone, the displays it can show by index: sprite frame names.
    std::unordered_map<std::string, std::vector<std::string>> skins;
    // The sprite sheets (frame lists) its skins come from, loaded when the file is registered.
    std::vector<std::string> sheets;
    // Filled in when the description is registered: the bones that stand on the armature itself.
    int rootBones = 0;

    const ArmatureMovementData* findMovement(std::string_view movement) const;
    int movementIndex(std::string_view movement) const;
};
using ArmatureDataPtr = std::shared_ptr<const ArmatureData>;

// Parses a description file holding one armature, or several under "armatures". Throws
// std::runtime_error (or a JSON error) naming what is wrong.
std::vector<ArmatureData> parseArmatureFile(std::string_view text);

// Armatures by name, registered file by file. Main thread only.
class ArmatureDataManager {
public:
    static ArmatureDataManager& getInstance();

    // Reads and registers a description. `file` is the name the game uses
    // ("Eff/UI/eff_death/eff_death.ExportJson"); see descriptionCandidates. Registering a file
    // again does nothing. False, with a log line, when it is missing or broken. A missing file is
    // looked for again only once the file look-ups change (a download, new search paths), and
    // logged the first time only.
    bool addArmatureFileInfo(const std::string& file);
    // The same, at the start of the next Director tick; `ready` then gets the outcome.
    void addArmatureFileInfoAsync(const std::string& file, std::function<void(bool)> ready);
    bool isFileLoaded(const std::string& file) const;
    // The sprite sheets a registered file's armatures draw from; empty for an unknown file.
    std::vector<std::string> sheetsOf(const std::string& file) const;
    bool hasArmature(const std::string& name) const;
    // Null when no registered file describes it.
    ArmatureDataPtr getArmatureData(const std::string& name) const;
    // Registers descriptions made by code (tests, tools) under a file name of the caller's choosing.
    void addArmatureData(std::vector<ArmatureData> armatures, const std::string& file);
    // Forgets a file and its armatures; armatures made from them keep their data.
    void removeArmatureFileInfo(const std::string& file);
    // Forgets every file none of whose armatures is in use by a live Armature. Returns the count.
    size_t purgeUnused();
    // Forgets everything (between test cases).
    void reset();
    // True the first time it is asked about a name: an armature without a description is logged
    // once, not at every effect made from it.
    bool firstReportOfMissing(const std::string& name) { return missingReported_.insert(name).second; }

    // Where a file name is looked for, in order, through the search paths: "armature/" + the name
    // with ".json" in place of its extension, the same under "res/", then the name itself.
    static std::vector<std::string> descriptionCandidates(const std::string& file);

private:
    ArmatureDataManager() = default;
    struct FileEntry {
        std::vector<std::string> names;
        // The sprite sheets its armatures draw from, those not found, and the frame cache's drop
        // count, the search paths' generation and the renderer when they were loaded.
        std::vector<std::string> sheets;
        std::vector<std::string> missingSheets;
        std::uint64_t framesDropped = 0;
        std::uint64_t generation = 0;
        std::uint64_t rendererSerial = 0;
        // Adds these sheets to the frame cache; what is not found becomes `missingSheets`.
        void loadSheets(const std::vector<std::string>& which);
    };
    std::unordered_map<std::string, FileEntry> files_;
    std::unordered_map<std::string, ArmatureDataPtr> armatures_;
    std::unordered_set<std::string> missingReported_;
    // Files found missing, with the file look-up generation they were looked for in.
    std::unordered_map<std::string, uint64_t> missingFiles_;
};

} // namespace engine
