// Named frames of sprite sheets and the textures behind them, with pinning and purging.
#pragma once
#include "engine/Renderer.hpp"
#include "engine/Types.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {

// A rectangle of an image, drawn by sprites. Sizes are in points (one image pixel each).
struct SpriteFrame {
    std::shared_ptr<Texture> texture;   // null when the image could not be loaded
    std::string texturePath;            // as found on disk, or as asked for when missing
    Rect rect;                          // in image pixels, origin at the image's top-left corner
    std::string sheet;                  // the sheet it came from; empty for frames added by code
    bool released = false;              // its picture was let go unused; the next look-up loads it again

    // A frame of the whole texture (or of `rect` when its size is above 0).
    [[nodiscard]] static std::shared_ptr<SpriteFrame> create(std::shared_ptr<Texture> texture, std::string texturePath,
                                                             Rect rect = {});
    Size getOriginalSize() const { return rect.size; }
    // The frame's rectangle in texture coordinates 0..1; the whole texture without one.
    Rect uvRect() const;
};
using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

// Sheet description: a JSON file next to its image, e.g. res/ui/main.json beside res/ui/main.png:
//
//   {
//     "image": "main.png",
//     "frames": {
//       "btn_start.png": { "x": 0,   "y": 0, "w": 180, "h": 64 },
//       "icn_gold.png":  { "x": 180, "y": 0, "w": 40,  "h": 40 }
//     }
//   }
//
// "image" is relative to the description's folder and may be left out: then it is the
// description's own name with ".png". x and y are the frame's top-left corner in image pixels.
// Frame names are global: a later sheet's frame of the same name replaces the earlier one.
//
// Textures belong to the renderer that was running when they were loaded; a texture cached for
// another renderer is loaded again.
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Loads the sheet's frames (found through the search paths). False, with a log line, when the
    // description is missing or broken; a missing image still registers the frames, which then
    // draw as placeholders of their size. Loading a sheet again adds back frames purged since;
    // while all its frames are still in place and the file look-ups have not changed, it reads
    // nothing (a battle adds the sheets of every unit it makes).
    bool addSpriteFramesWithFile(const std::string& sheetPath);
    bool hasFrame(const std::string& name) const;
    // Null when there is no such frame. A frame whose picture was released loads it again here.
    SpriteFramePtr getSpriteFrame(const std::string& name);
    // Registers a frame under a name of the caller's choosing (e.g. a downloaded avatar).
    void addSpriteFrame(const SpriteFramePtr& frame, const std::string& name);
    void removeSpriteFrame(const std::string& name);

    // A pinned sheet keeps its frames and textures through purges, used or not.
    void pinSheet(const std::string& sheetPath);
    void unpinSheet(const std::string& sheetPath);
    bool isPinned(const std::string& sheetPath) const;

    // The image's texture, loaded once per renderer; null when the file is missing or unreadable,
    // or when no backend runs.
    std::shared_ptr<Texture> getTexture(const std::string& imagePath);
    bool hasTexture(const std::string& imagePath) const;
    // The picture of a sheet loaded before (loaded again when it was released); null when the
    // sheet was never loaded or its image is missing.
    std::shared_ptr<Texture> sheetTexture(const std::string& sheetPath);

    // Drops frames no sprite holds (except those of pinned sheets).
    void removeUnusedSpriteFrames();
    // Drops textures no frame or sprite holds (except those of pinned sheets).
    void removeUnusedTextures();
    // Both, frames first so the textures they held become free.
    void purge();
    // Lets go of the pictures nothing shows (a scene left): the frames of sheets stay known and
    // load their picture again when next asked for, so nothing a later screen names goes missing.
    // Pinned sheets, frames added by code and remembered misses stay as they are.
    void releaseUnusedTextures();

    size_t frameCount() const { return frames_.size(); }
    size_t textureCount() const { return textures_.size(); }
    // What the loaded pictures take as 32-bit pixels, in bytes.
    size_t textureBytes() const;
    // Forgets everything (between test cases, or after the backend changes).
    void reset();
    // Counts the times frames were dropped (a removal, a purge, a reset): a holder of sheets
    // loads them again when it changed since it loaded them.
    [[nodiscard]] std::uint64_t framesDropped() const { return framesDropped_; }
    // The serial of the renderer pictures load for now (0 while no backend runs): a holder of
    // sheets loads them again under another, as a sheet added again is.
    [[nodiscard]] static std::uint64_t rendererSerial();

private:
    SpriteFrameCache() = default;
    bool pinnedFrame(const SpriteFrame& f) const;
    bool pinnedTexture(const std::string& fullPath) const;

    struct CachedTexture {
        std::shared_ptr<Texture> texture;
        uint64_t rendererSerial = 0;
    };
    std::unordered_map<std::string, SpriteFramePtr> frames_;
    std::unordered_map<std::string, CachedTexture> textures_;   // by full path
    std::unordered_set<std::string> pinned_;                     // sheet paths as given
    std::unordered_map<std::string, std::string> sheetImages_;   // sheet path -> its image's full path
    // What the last load of a sheet registered, held weakly so purges still see unused frames.
    struct LoadedSheet {
        std::uint64_t generation = 0;
        std::string image;
        std::weak_ptr<Texture> texture;
        std::vector<std::pair<std::string, std::weak_ptr<SpriteFrame>>> frames;
        // Found whole when the frames and textures had changed `changes` times, under the
        // renderer of that serial (0: none): it is so still while neither has changed since.
        std::uint64_t checkedAt = 0;
        std::uint64_t rendererSerial = 0;
    };
    bool stillLoaded(const std::string& sheetPath);
    std::unordered_map<std::string, LoadedSheet> loaded_;
    std::uint64_t framesDropped_ = 0;
    // Counts every change to the frames and textures held: what was checked against them holds
    // while it stays the same.
    std::uint64_t changes_ = 0;
};

} // namespace engine
