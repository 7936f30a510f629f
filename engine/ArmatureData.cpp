// Reading armature descriptions and keeping them by name.
#include "engine/ArmatureData.hpp"

#include "engine/FileUtils.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/MainThread.hpp"
#include "engine/ResourceMisses.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <unordered_set>

namespace engine {
namespace {

// Turns JSON text into checked armature descriptions, samples a bone's keys at a frame, and keeps
// the descriptions by name along with the files that brought them. Parsing goes from
// parseArmatureFile through parseOne to trackOf, and the first fault throws out of the whole file.
// addArmatureFileInfo catches that, loads the sprite sheets and passes the result to
// addArmatureData, which fills in the indices, counts and display key frames that parsing leaves
// unset. A description has to go through addArmatureData before playback, since ArmatureAnimation
// relies on those display keys. Removal drops the manager's share; holders of a description keep
// theirs.
[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    throw std::runtime_error(where + ": " + what);
}

// A whole number field (frames, indices, z): a number within int's range, or the file is refused.
// Converting a larger one to int would be undefined behaviour.
int wholeOf(const Json& v, const std::string& where, const char* field)
{
    // Unsigned values are compared as unsigned first: one above the signed 64-bit range would turn
    // negative if read as int64 and could slip past the upper bound.
    if (v.is_number_integer()) {
        if (v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                   : v.get<std::int64_t>() >= std::numeric_limits<int>::min()
                                         && v.get<std::int64_t>() <= std::numeric_limits<int>::max())
            return static_cast<int>(v.get<std::int64_t>());
    } else if (v.is_number_float()) {
        // A number written as 12.0 arrives here and gives 12. The bounds are tested on the double,
        // before the cast, because both int limits are exact in a double.
        const double d = v.get<double>();
        if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    fail(where, std::string(field) + " must be a whole number within range");
}

// The fallback covers an absent field only. A field that is present but null or a string goes to
// the strict overload and fails the file.
int wholeOf(const Json& object, const char* field, int fallback, const std::string& where)
{
    auto it = object.find(field);
    return it == object.end() ? fallback : wholeOf(*it, where, field);
}

// A number that stays finite as a float: a larger one would tween into infinities and NaN.
float floatOf(const Json& v, const std::string& where, const char* field)
{
    // A value that is no number becomes NaN, so one finiteness test refuses both it and a number
    // too large for a float, such as 1e39.
    const float f = v.is_number() ? v.get<float>() : NAN;
    if (!std::isfinite(f))
        fail(where, std::string(field) + " must be a number within a float's range");
    return f;
}

float floatOf(const Json& object, const char* field, float fallback, const std::string& where)
{
    auto it = object.find(field);
    return it == object.end() ? fallback : floatOf(*it, where, field);
}

// A lone number serves both axes, so "scale": 2 gives {2, 2}; an array must hold exactly two
// numbers.
Vec2 pairOf(const Json& v, const std::string& where, const char* field)
{
    if (v.is_number()) {
        const float f = floatOf(v, where, field);
        return {f, f};
    }
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        fail(where, std::string(field) + " must be [x, y]");
    return {floatOf(v[0], where, field), floatOf(v[1], where, field)};
}

// An absent tween means linear. Names are matched exactly, so "easein" is refused rather than read
// as linear.
ArmatureTween tweenOf(const Json& key, const std::string& where)
{
    const std::string t = key.value("tween", std::string("linear"));
    if (t == "linear")
        return ArmatureTween::Linear;
    if (t == "ease")
        return ArmatureTween::Ease;
    if (t == "easeIn")
        return ArmatureTween::EaseIn;
    if (t == "easeOut")
        return ArmatureTween::EaseOut;
    if (t == "none")
        return ArmatureTween::None;
    fail(where, "tween is linear, ease, easeIn, easeOut or none, not " + t);
}

// A bone's keys: a list of keys, or the frame-list form {"every": N, "displays": [...]} that shows
// each display in turn for N frames.
ArmatureBoneTrack trackOf(const std::string& bone, const Json& t, const ArmatureMovementData& mv, const std::string& where)
{
    // boneIndex and changesDisplay are not settled here; addArmatureData works them out once the
    // armature's bone list is complete.
    ArmatureBoneTrack track;
    track.bone = bone;
    const std::string tw = where + " bone " + bone;
    if (t.is_object()) {
        // at() throws when the field is missing. That exception derives from std::exception like
        // the one from fail, so it ends in the same log line in addArmatureFileInfo.
        const int every = wholeOf(t.at("every"), tw, "every");
        if (every < 1)
            fail(tw, "every is at least one frame");
        // Wider than int because `every` may be as large as int allows, and the sum is tested only
        // at the next display. With every 4 and duration 10, three displays land on 0, 4 and 8; a
        // fourth would need frame 12 and is refused.
        long long frame = 0;
        for (const auto& d : t.at("displays")) {
            if (frame > mv.duration)
                fail(tw, "the displays run past the end of the movement");
            ArmatureKeyFrame k;
            k.frame = static_cast<int>(frame);
            k.pose.display = wholeOf(d, tw, "display");
            k.tween = ArmatureTween::None;
            track.keys.push_back(k);
            frame += every;
        }
    } else {
        for (const auto& key : t) {
            ArmatureKeyFrame k;
            k.frame = wholeOf(key.at("frame"), tw, "frame");
            if (k.frame < 0 || k.frame > mv.duration)
                fail(tw, "a key lies outside the movement");
            if (auto it = key.find("offset"); it != key.end())
                k.pose.offset = pairOf(*it, tw, "offset");
            if (auto it = key.find("scale"); it != key.end())
                k.pose.scale = pairOf(*it, tw, "scale");
            k.pose.rotation = floatOf(key, "rotation", 0.f, tw);
            k.pose.opacity = floatOf(key, "opacity", 255.f, tw);
            // -2 marks a key that names no display, as distinct from -1, which is none.
            // addArmatureData tests for -2 to tell whether a track touches the display at all.
            k.pose.display = wholeOf(key, "display", -2, tw);
            k.tween = tweenOf(key, tw);
            track.keys.push_back(k);
        }
    }
    if (track.keys.empty())
        fail(tw, "a bone's track needs a key");
    // poseAt and displayAt walk the keys forwards and need them in frame order. The sort is
    // stable, so keys sharing a frame keep their listed order, and once the playhead is past that
    // frame both functions work from the last of them.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const ArmatureKeyFrame& x, const ArmatureKeyFrame& y) { return x.frame < y.frame; });
    return track;
}

// Bones are read before movements because tracks are checked against the bone names. Skins come
// earlier still, so their bone names are checked only after the bone loop.
ArmatureData parseOne(const Json& j)
{
    if (!j.is_object())
        fail("armature", "must be an object");
    ArmatureData a;
    a.name = j.at("name").get<std::string>();
    if (a.name.empty())
        fail("armature", "needs a name");
    const std::string where = "armature " + a.name;
    if (auto it = j.find("size"); it != j.end()) {
        Vec2 s = pairOf(*it, where, "size");
        a.size = {s.x, s.y};
    }
    if (auto it = j.find("anchor"); it != j.end())
        a.anchor = pairOf(*it, where, "anchor");
    if (auto it = j.find("skins"); it != j.end()) {
        if (!it->is_object())
            fail(where, "skins must map bone names to lists of sprite frame names");
        for (const auto& [bone, list] : it->items())
            a.skins[bone] = list.get<std::vector<std::string>>();
    }
    if (auto it = j.find("sheets"); it != j.end())
        a.sheets = it->get<std::vector<std::string>>();
    std::unordered_set<std::string> bones;
    for (const auto& b : j.value("bones", Json::array())) {
        ArmatureBoneData bone;
        bone.name = b.at("name").get<std::string>();
        const std::string bw = where + " bone " + bone.name;
        if (bone.name.empty() || !bones.insert(bone.name).second)
            fail(bw, "bone names must be present and distinct");
        bone.parent = b.value("parent", std::string());
        // The set holds only the names read so far, so a parent listed further down is refused.
        // addArmatureData depends on this order: it looks for a parent among the earlier bones
        // alone.
        if (!bone.parent.empty() && !bones.count(bone.parent))
            fail(bw, "parent \"" + bone.parent + "\" must be listed before its children");
        if (auto it = b.find("offset"); it != b.end())
            bone.offset = pairOf(*it, bw, "offset");
        if (auto it = b.find("scale"); it != b.end())
            bone.scale = pairOf(*it, bw, "scale");
        bone.rotation = floatOf(b, "rotation", 0.f, bw);
        bone.z = wholeOf(b, "z", 0, bw);
        // Index 0 even without skins: a display the game puts there later shows at once.
        bone.display = wholeOf(b, "display", 0, bw);
        if (bone.display < -1)
            fail(bw, "display is an index, or -1 for none");
        a.bones.push_back(std::move(bone));
    }
    for (const auto& [bone, list] : a.skins)
        if (!bones.count(bone))
            fail(where, "skins for a bone it does not have: " + bone);
    std::unordered_set<std::string> movements;
    for (const auto& m : j.value("movements", Json::array())) {
        ArmatureMovementData mv;
        mv.name = m.at("name").get<std::string>();
        const std::string mw = where + " movement " + mv.name;
        // insert reports false for a name already present. A second movement of the same name
        // could not be reached by name, as movementIndex returns the first match.
        if (mv.name.empty() || !movements.insert(mv.name).second)
            fail(mw, "movement names must be present and distinct");
        mv.duration = wholeOf(m.at("duration"), mw, "duration");
        // ArmatureAnimation::step takes one duration off its target for each loop completed. At a
        // duration of 0 the target would never shrink and a looping movement would never leave
        // that step.
        if (mv.duration < 1)
            fail(mw, "the duration is at least one frame");
        // This flag is what play uses when its caller leaves `loop` at -1.
        mv.loop = m.value("loop", false);
        for (const auto& e : m.value("events", Json::array())) {
            ArmatureFrameEventData ev;
            ev.frame = wholeOf(e.at("frame"), mw, "frame");
            ev.name = e.at("name").get<std::string>();
            // Both ends are allowed. An event on the last frame is sent before that lap's complete
            // or loop complete.
            if (ev.frame < 0 || ev.frame > mv.duration)
                fail(mw, "event " + ev.name + " lies outside the movement");
            mv.events.push_back(std::move(ev));
        }
        // Playback keeps a single index to the next event and stops at the first one beyond its
        // reach, so an event out of order would come late. Events on the same frame keep their
        // listed order.
        std::stable_sort(mv.events.begin(), mv.events.end(),
                         [](const ArmatureFrameEventData& x, const ArmatureFrameEventData& y) { return x.frame < y.frame; });
        // The duration must already be read here, since trackOf checks key frames against it.
        if (auto it = m.find("bones"); it != m.end())
            for (const auto& [bone, t] : it->items()) {
                if (!bones.count(bone))
                    fail(mw, "keys for a bone it does not have: " + bone);
                mv.tracks.push_back(trackOf(bone, t, mv, mw));
            }
        a.movements.push_back(std::move(mv));
    }
    return a;
}

} // namespace

// Outside the keys the pose is held: up to the first key it is that key's, from the last key on it
// is the last one's. In between, the earlier key's tween shapes the way to the next.
ArmatureBonePose poseAt(const ArmatureBoneTrack& track, float frame)
{
    const auto& keys = track.keys;
    if (keys.empty())
        return {};
    if (frame <= static_cast<float>(keys.front().frame))
        return keys.front().pose;
    // Stops at the last key at or before the playhead. The test above has already shown that the
    // first key lies before it, so index 0 is a valid start.
    size_t i = 0;
    while (i + 1 < keys.size() && static_cast<float>(keys[i + 1].frame) <= frame)
        ++i;
    if (i + 1 == keys.size())
        return keys.back().pose;
    const ArmatureKeyFrame& a = keys[i];
    const ArmatureKeyFrame& b = keys[i + 1];
    // The next key lies strictly after the playhead and this one at or before it, so the divisor
    // is at least 1 even where keys share a frame. Keys at 10 and 20 with the playhead at 12.5
    // give t = 0.25.
    float t = (frame - static_cast<float>(a.frame)) / static_cast<float>(b.frame - a.frame);
    // From t = 0.25, Ease gives 0.15625, EaseIn 0.0625 and EaseOut 0.4375. None gives 0, which
    // holds the earlier key's pose until the next key is reached.
    switch (a.tween) {
    case ArmatureTween::Linear: break;
    case ArmatureTween::Ease: t = t * t * (3.f - 2.f * t); break;
    case ArmatureTween::EaseIn: t = t * t; break;
    case ArmatureTween::EaseOut: t = 1.f - (1.f - t) * (1.f - t); break;
    case ArmatureTween::None: t = 0.f; break;
    }
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    ArmatureBonePose p;
    p.offset = {mix(a.pose.offset.x, b.pose.offset.x), mix(a.pose.offset.y, b.pose.offset.y)};
    p.rotation = mix(a.pose.rotation, b.pose.rotation);
    p.scale = {mix(a.pose.scale.x, b.pose.scale.x), mix(a.pose.scale.y, b.pose.scale.y)};
    p.opacity = mix(a.pose.opacity, b.pose.opacity);
    // An index has no halfway value, so the display switches at the key itself, whatever the
    // tween.
    p.display = a.pose.display;
    return p;
}

// Agrees with the display poseAt gives between keys, without working out the rest of the pose.
// With display 0 at frame 0 and display 3 at frame 8, frame 7.9 gives 0 and frame 8 gives 3.
// Before the first key it returns the first key's display, and -2 for a track without keys.
int displayAt(const ArmatureBoneTrack& track, float frame)
{
    const auto& keys = track.keys;
    if (keys.empty())
        return -2;
    size_t i = 0;
    while (i + 1 < keys.size() && static_cast<float>(keys[i + 1].frame) <= frame)
        ++i;
    return keys[i].pose.display;
}

// The pointer leads into the movements vector, so it lasts only as long as this description does
// and the vector is left unchanged.
const ArmatureMovementData* ArmatureData::findMovement(std::string_view movement) const
{
    int i = movementIndex(movement);
    return i < 0 ? nullptr : &movements[static_cast<size_t>(i)];
}

// Callers take a negative result as "no such movement"; play logs it and returns false.
int ArmatureData::movementIndex(std::string_view movement) const
{
    for (size_t i = 0; i < movements.size(); ++i)
        if (movements[i].name == movement)
            return static_cast<int>(i);
    return -1;
}

// Accepts either an object with an "armatures" list or a single armature as the whole document.
// One bad armature throws before anything is returned, so a file is taken whole or not at all.
std::vector<ArmatureData> parseArmatureFile(std::string_view text)
{
    const Json j = Json::parse(text);
    std::vector<ArmatureData> out;
    if (j.is_object() && j.contains("armatures")) {
        for (const auto& a : j.at("armatures"))
            out.push_back(parseOne(a));
    } else {
        out.push_back(parseOne(j));
    }
    if (out.empty())
        fail("file", "describes no armature");
    return out;
}

ArmatureDataManager& ArmatureDataManager::getInstance()
{
    static ArmatureDataManager instance;
    return instance;
}

std::vector<std::string> ArmatureDataManager::descriptionCandidates(const std::string& file)
{
    return jsonDescriptionCandidates(file, "armature");
}

void ArmatureDataManager::FileEntry::loadSheets(const std::vector<std::string>& which)
{
    auto& frames = SpriteFrameCache::getInstance();
    // Clearing comes first, so `which` must not refer to missingSheets itself: the list would be
    // empty before the loop. The retry in addArmatureFileInfo passes a copy for this reason.
    missingSheets.clear();
    for (const auto& sheet : which)
        if (!frames.addSpriteFramesWithFile(sheet))
            missingSheets.push_back(sheet);
}

// A file already known is not parsed again; only its sheets may be reloaded. True means the
// descriptions are registered, even if some sheets could not be loaded.
bool ArmatureDataManager::addArmatureFileInfo(const std::string& file)
{
    auto& frames = SpriteFrameCache::getInstance();
    auto& fu = FileUtils::getInstance();
    const uint64_t generation = fu.lookupGeneration();
    if (auto known = files_.find(file); known != files_.end()) {
        FileEntry& entry = known->second;
        // A purge since took frames its armatures draw; their pictures were loaded for another
        // renderer or for none (a battle nobody watched); new search paths may hold a sheet
        // missing then. Either way its armatures would draw stand-ins.
        const uint64_t renderer = SpriteFrameCache::rendererSerial();
        if (entry.framesDropped != frames.framesDropped() || entry.rendererSerial != renderer)
            entry.loadSheets(entry.sheets);
        else if (entry.generation != generation && !entry.missingSheets.empty())
            entry.loadSheets(std::vector<std::string>(entry.missingSheets));
        // Stored even when nothing was reloaded, so the next call compares against the present
        // state. A sheet that is still missing is then left alone until one of these marks
        // changes.
        entry.framesDropped = frames.framesDropped();
        entry.generation = generation;
        entry.rendererSerial = renderer;
        return true;
    }
    // The file was already looked for in vain under this same lookup generation: answer without
    // probing the disk or reporting again. Under a newer generation the search below runs afresh.
    if (auto it = missingFiles_.find(file); it != missingFiles_.end() && it->second == generation)
        return false;
    std::string found;
    // The order of candidates is their priority. The first that exists is the one used, even if it
    // then proves unreadable or malformed.
    for (const auto& candidate : descriptionCandidates(file)) {
        if (!candidate.empty() && fu.isFileExist(candidate)) {
            found = candidate;
            break;
        }
    }
    if (found.empty()) {
        missingFiles_.insert_or_assign(file, generation);
        reportMissingResource(ResourceKind::Armature, file, "armature: no description for " + file);
        return false;
    }
    // Only a failed search is remembered. A file that is found but cannot be read or parsed leaves
    // no mark, so each later call tries it and logs again.
    missingFiles_.erase(file);
    auto text = fu.getStringFromFile(found);
    if (!text) {
        logError("armature: cannot read " + found);
        return false;
    }
    // Nothing is registered until parsing has succeeded, so a refused file leaves both the file
    // table and the armatures as they were.
    std::vector<ArmatureData> parsed;
    try {
        parsed = parseArmatureFile(*text);
    } catch (const std::exception& e) {
        logError("armature: " + found + ": " + e.what());
        return false;
    }
    // The sheet names are gathered before `parsed` is moved into addArmatureData, which also
    // creates this file's entry.
    FileEntry loaded;
    for (const auto& a : parsed)
        loaded.sheets.insert(loaded.sheets.end(), a.sheets.begin(), a.sheets.end());
    loaded.loadSheets(loaded.sheets);
    addArmatureData(std::move(parsed), file);
    // The entry already holds the armature names, so its other fields are set one by one.
    // Assigning `loaded` over it would wipe those names, and removeArmatureFileInfo would then
    // find nothing to erase.
    FileEntry& entry = files_[file];
    entry.sheets = std::move(loaded.sheets);
    entry.missingSheets = std::move(loaded.missingSheets);
    entry.framesDropped = frames.framesDropped();
    entry.generation = generation;
    entry.rendererSerial = SpriteFrameCache::rendererSerial();
    return true;
}

// The reading and parsing happen inside the posted call, on the main thread, and `ready` follows
// there with the result. The path is copied into the closure, so the caller's string need not
// outlive this call.
void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& file, std::function<void(bool)> ready)
{
    postToMainThread([file, ready = std::move(ready)] {
        bool ok = ArmatureDataManager::getInstance().addArmatureFileInfo(file);
        if (ready)
            ready(ok);
    });
}

// Also serves descriptions that were not read from a file. The derived fields are reset before
// being filled, so values already present in the input do not matter.
void ArmatureDataManager::addArmatureData(std::vector<ArmatureData> armatures, const std::string& file)
{
    FileEntry& entry = files_[file];
    for (auto& a : armatures) {
        for (size_t i = 0; i < a.bones.size(); ++i) {
            auto& bone = a.bones[i];
            bone.parentIndex = -1;
            for (size_t j = 0; j < i && !bone.parent.empty(); ++j)
                if (a.bones[j].name == bone.parent) {
                    bone.parentIndex = static_cast<int>(j);
                    break;
                }
        }
        // Armatures build their bones in this order, so a track's bone is known once for all.
        for (auto& mv : a.movements) {
            // Emptied first because the loop below appends; leftover frames would make playback
            // take full steps where no display changes.
            mv.displayKeys.clear();
            for (auto& track : mv.tracks) {
                track.boneIndex = -1;
                for (size_t i = 0; i < a.bones.size(); ++i)
                    if (a.bones[i].name == track.bone)
                        track.boneIndex = static_cast<int>(i);
                track.changesDisplay = std::any_of(track.keys.begin(), track.keys.end(),
                                                   [](const ArmatureKeyFrame& k) { return k.pose.display != -2; });
                // Every key of such a track counts, including those holding -2, because
                // displayAt's answer can change at them too. A track without a known bone adds
                // nothing.
                if (track.boneIndex >= 0 && track.changesDisplay)
                    for (const auto& k : track.keys)
                        mv.displayKeys.push_back(k.frame);
            }
            // settle searches this list by bisection, so it must be sorted, and unique drops only
            // neighbouring equals. Keys at 0, 8, 16 in one track and 0, 8 in another become 0, 8,
            // 16; with the playhead at 3, quiet steps may then run up to 8.
            std::sort(mv.displayKeys.begin(), mv.displayKeys.end());
            mv.displayKeys.erase(std::unique(mv.displayKeys.begin(), mv.displayKeys.end()), mv.displayKeys.end());
        }
        // Copied now because `a` is moved from just below.
        std::string name = a.name;
        // What every armature built from it needs, worked out once: room for each bone's children
        // (its bones and the display it shows) and its displays, found without a look-up by name.
        auto data = std::make_shared<ArmatureData>(std::move(a));
        data->rootBones = 0;
        for (auto& bone : data->bones) {
            bone.childBones = 0;
            const auto skins = data->skins.find(bone.name);
            // Points into the skins of this same object, so it is set only after the move to its
            // final place. A copy of the description would still point at the original's skins.
            bone.skins = skins == data->skins.end() ? nullptr : &skins->second;
        }
        // A body bone with two arms as its children gives rootBones 1 and childBones 2 for the
        // body.
        for (const auto& bone : data->bones) {
            if (bone.parentIndex >= 0)
                ++data->bones[static_cast<size_t>(bone.parentIndex)].childBones;
            else
                ++data->rootBones;
        }
        // A description already registered under this name is replaced for later look-ups only;
        // whoever holds the old pointer keeps the old data.
        armatures_[name] = std::move(data);
        // Registering the same file again must not list a name twice.
        if (std::find(entry.names.begin(), entry.names.end(), name) == entry.names.end())
            entry.names.push_back(std::move(name));
    }
}

bool ArmatureDataManager::isFileLoaded(const std::string& file) const { return files_.count(file) != 0; }

bool ArmatureDataManager::hasArmature(const std::string& name) const { return armatures_.count(name) != 0; }

// Null for an unknown name. Each pointer given out raises the use count that purgeUnused goes by.
ArmatureDataPtr ArmatureDataManager::getArmatureData(const std::string& name) const
{
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second;
}

// Descriptions still held elsewhere live on, but can no longer be found by name. The sprite frames
// of the file's sheets are not touched.
void ArmatureDataManager::removeArmatureFileInfo(const std::string& file)
{
    auto it = files_.find(file);
    if (it == files_.end())
        return;
    for (const auto& name : it->second.names) {
        // Another file may have registered the same name since; it keeps it.
        bool elsewhere = false;
        for (const auto& [f, e] : files_)
            if (f != file && std::find(e.names.begin(), e.names.end(), name) != e.names.end())
                elsewhere = true;
        if (!elsewhere)
            armatures_.erase(name);
    }
    // Erased last, since the loop reads the names out of this entry.
    files_.erase(it);
}

// Lists every sheet the descriptions name, including those that failed to load; empty for an
// unknown file.
std::vector<std::string> ArmatureDataManager::sheetsOf(const std::string& file) const
{
    auto it = files_.find(file);
    return it == files_.end() ? std::vector<std::string>() : it->second.sheets;
}

// Works by whole files: one armature in use keeps all the others from its file. The result counts
// files, not armatures.
size_t ArmatureDataManager::purgeUnused()
{
    std::vector<std::string> unused;
    for (const auto& [file, entry] : files_) {
        bool used = false;
        for (const auto& name : entry.names) {
            auto it = armatures_.find(name);
            // The table's own pointer accounts for one, so a count of 2 means somebody else holds
            // the description.
            if (it != armatures_.end() && it->second.use_count() > 1)
                used = true;
        }
        if (!used)
            unused.push_back(file);
    }
    // Removal erases from files_, which must not happen while the loop above is walking it, so the
    // names were collected first.
    for (const auto& f : unused)
        removeArmatureFileInfo(f);
    return unused.size();
}

// Forgets failed searches as well, so the next request for any file looks on disk again.
// Descriptions held elsewhere stay alive.
void ArmatureDataManager::reset()
{
    files_.clear();
    armatures_.clear();
    missingReported_.clear();
    missingFiles_.clear();
}

} // namespace engine
