// SpriteFrameCache: sheet descriptions, the texture cache, pins and purges.
#include "engine/SpriteFrameCache.hpp"

#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/ResourceMisses.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

std::string resolvePath(const std::string& name)
{
    // A file that isn't found keeps its plain name, so a miss still has a steady key in the
    // texture cache.
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    return full.empty() ? name : full;
}

std::string folderOf(const std::string& path)
{
    // The slash is kept so that a file name can be appended directly: "ui/units.json" gives "ui/",
    // and a bare name gives an empty string.
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path)
{
    auto slash = path.find_last_of('/');
    // A dot counts as an extension only after the last slash: "v1.2/units" becomes
    // "v1.2/units.png", while "ui/units.json" becomes "ui/units.png".
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".png";
    return path.substr(0, dot) + ".png";
}

Renderer* activeRenderer()
{
    Backend* b = Director::getInstance().getBackend();
    return b ? &b->renderer() : nullptr;
}

} // namespace

SpriteFramePtr SpriteFrame::create(std::shared_ptr<Texture> texture, std::string texturePath, Rect rect)
{
    auto f = std::make_shared<SpriteFrame>();
    // An empty rect means the whole image. The size has to be read here, before the texture
    // pointer is moved into the frame.
    if (rect.size.width <= 0.f || rect.size.height <= 0.f) {
        rect = texture ? Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()))
                       : Rect();
    }
    f->texture = std::move(texture);
    f->texturePath = std::move(texturePath);
    f->rect = rect;
    return f;
}

Rect SpriteFrame::uvRect() const
{
    // Avoids a division by zero and gives a frame without a texture the full range.
    if (!texture || texture->width() <= 0 || texture->height() <= 0)
        return Rect(0, 0, 1, 1);
    // Pixels become fractions of the sheet: x = 128 and w = 64 on a texture 512 wide give 0.25 and
    // 0.125.
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return Rect(rect.origin.x / w, rect.origin.y / h, rect.size.width / w, rect.size.height / h);
}

SpriteFrameCache& SpriteFrameCache::getInstance()
{
    static SpriteFrameCache instance;
    return instance;
}

namespace {
template <class T>
bool sameObject(const std::weak_ptr<T>& kept, const std::shared_ptr<T>& now)
{
    // Compares ownership, not addresses. The weak pointer keeps its control block alive, so a new
    // object at a freed address can't pass for the old one. An empty weak pointer matches a null
    // shared one, so an image that was missing and still is counts as unchanged.
    return !kept.owner_before(now) && !now.owner_before(kept);
}
} // namespace

bool SpriteFrameCache::stillLoaded(const std::string& sheetPath)
{
    // The checks run from cheap to dear: the record, the lookup generation, the change counter,
    // and only then the texture and each frame. Any false makes addSpriteFramesWithFile read the
    // sheet again.
    auto it = loaded_.find(sheetPath);
    if (it == loaded_.end())
        return false;
    LoadedSheet& sheet = it->second;
    if (sheet.generation != FileUtils::getInstance().lookupGeneration())
        return false;
    // Every unit of a battle adds the sheets of its kind: nothing changed since the last look, the
    // frames and the texture are the ones it found.
    const std::uint64_t serial = rendererSerial();
    if (sheet.checkedAt == changes_ && sheet.rendererSerial == serial)
        return true;
    // The texture is asked for as a load would: another renderer's is loaded again.
    if (!sameObject(sheet.texture, getTexture(sheet.image)))
        return false;
    // A name may since have been removed, or taken over by another sheet or by addSpriteFrame;
    // either way the sheet has to be loaded again to get its own frames back.
    for (const auto& [name, frame] : sheet.frames) {
        auto f = frames_.find(name);
        if (f == frames_.end() || !sameObject(frame, f->second))
            return false;
    }
    // Stamped after the getTexture call above, which may itself raise the counter. The next call
    // then returns at the quick check.
    sheet.checkedAt = changes_;
    sheet.rendererSerial = serial;
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetPath)
{
    if (stillLoaded(sheetPath))
        return true;
    // The old record goes first, so a load that fails below leaves none and the next call tries
    // again.
    loaded_.erase(sheetPath);
    const std::uint64_t generation = FileUtils::getInstance().lookupGeneration();
    auto text = FileUtils::getInstance().getStringFromFile(sheetPath);
    if (!text) {
        reportMissingResource(ResourceKind::SpriteSheet, sheetPath, "sprite sheet missing: " + sheetPath);
        return false;
    }
    // With exceptions switched off, broken JSON comes back as a discarded value, which the next
    // line tests.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("frames") || !doc["frames"].is_object()) {
        logError("sprite sheet broken (no \"frames\" object): " + sheetPath);
        return false;
    }
    // The image is looked for beside the sheet as it was found, not beside the path asked for, so
    // a sheet found through a search path brings the image of the same folder.
    const std::string sheetFull = resolvePath(sheetPath);
    std::string image;
    if (doc.contains("image") && doc["image"].is_string())
        image = folderOf(sheetFull) + doc["image"].get<std::string>();
    else
        image = withPngExtension(sheetFull);
    // Recorded even when the image then fails to load; sheetTexture and the pin test both find the
    // image through this map.
    sheetImages_[sheetPath] = image;
    // May be null. The frames are registered all the same, and sprites then draw placeholders of
    // the right size.
    std::shared_ptr<Texture> texture = getTexture(image);

    LoadedSheet loaded{generation, image, texture, {}};
    // The frames below may replace names of other sheets, so their quick check must no longer
    // hold.
    ++changes_;
    int bad = 0;
    for (auto& [name, f] : doc["frames"].items()) {
        // Tests for an object first, so an entry of another type is skipped instead of throwing.
        // The capture is written out because C++17 lambdas can't capture a structured binding by
        // name.
        auto num = [&f = f](const char* k) { return f.is_object() && f.contains(k) && f[k].is_number(); };
        if (!num("x") || !num("y") || !num("w") || !num("h") || f["w"].get<float>() <= 0.f
            || f["h"].get<float>() <= 0.f) {
            if (bad++ == 0)
                logError("sprite sheet " + sheetPath + ": frame \"" + name + "\" needs x, y, w, h; skipped");
            continue;
        }
        auto frame = std::make_shared<SpriteFrame>();
        frame->texture = texture;
        frame->texturePath = image;
        frame->rect = Rect(f["x"].get<float>(), f["y"].get<float>(), f["w"].get<float>(), f["h"].get<float>());
        frame->sheet = sheetPath;
        // Has to come before the next line, which moves the frame away.
        loaded.frames.emplace_back(name, frame);
        frames_[name] = std::move(frame);
    }
    // A sheet with broken frames says so at every load.
    if (bad == 0) {
        // The counter was last raised before the loop, so this stamp is current and an immediate
        // second load takes the quick way.
        loaded.checkedAt = changes_;
        loaded.rendererSerial = rendererSerial();
        loaded_[sheetPath] = std::move(loaded);
    }
    return true;
}

std::uint64_t SpriteFrameCache::rendererSerial()
{
    const Renderer* renderer = activeRenderer();
    return renderer ? renderer->serial() : 0;
}

bool SpriteFrameCache::hasFrame(const std::string& name) const { return frames_.count(name) != 0; }

SpriteFramePtr SpriteFrameCache::getSpriteFrame(const std::string& name)
{
    auto it = frames_.find(name);
    if (it == frames_.end())
        return nullptr;
    SpriteFrame& f = *it->second;
    // The texture was let go by releaseUnusedTextures and comes back at the first request. The
    // frame object stays the same, so the sheet's record still matches it.
    if (f.released) {
        f.released = false;
        f.texture = getTexture(f.texturePath);
    }
    return it->second;
}

void SpriteFrameCache::addSpriteFrame(const SpriteFramePtr& frame, const std::string& name)
{
    if (frame) {
        frames_[name] = frame;
        ++changes_;
    }
}

void SpriteFrameCache::removeSpriteFrame(const std::string& name)
{
    // The counters move only when a name was really there, so a vain removal costs no sheet its
    // quick check.
    if (frames_.erase(name)) {
        ++framesDropped_;
        ++changes_;
    }
}

// Only the path is noted, so a sheet can be pinned before it is loaded; pins are consulted when
// something is about to be dropped.
void SpriteFrameCache::pinSheet(const std::string& sheetPath) { pinned_.insert(sheetPath); }

void SpriteFrameCache::unpinSheet(const std::string& sheetPath) { pinned_.erase(sheetPath); }

bool SpriteFrameCache::isPinned(const std::string& sheetPath) const { return pinned_.count(sheetPath) != 0; }

std::shared_ptr<Texture> SpriteFrameCache::getTexture(const std::string& imagePath)
{
    Renderer* r = activeRenderer();
    if (!r)
        return nullptr;
    const std::string full = resolvePath(imagePath);
    auto it = textures_.find(full);
    // A remembered miss is returned as null here. An entry made by another renderer falls through
    // and is overwritten below.
    if (it != textures_.end() && it->second.rendererSerial == r->serial())
        return it->second.texture;
    // A miss is remembered too, so a screen full of missing icons asks the disk once per name;
    // a purge forgets it (a downloaded pack may bring the file).
    auto tex = r->loadTexture(full);
    if (!tex)
        reportMissingResource(ResourceKind::Image, imagePath, "image missing, drawing a placeholder: " + imagePath);
    textures_[full] = CachedTexture{tex, r->serial()};
    ++changes_;
    return tex;
}

size_t SpriteFrameCache::textureBytes() const
{
    size_t bytes = 0;
    // Counts four bytes per pixel, so 1024 by 512 makes 2097152; remembered misses add nothing.
    for (const auto& [path, cached] : textures_)
        if (cached.texture)
            bytes += static_cast<size_t>(cached.texture->width()) * static_cast<size_t>(cached.texture->height()) * 4;
    return bytes;
}

bool SpriteFrameCache::hasTexture(const std::string& imagePath) const
{
    auto it = textures_.find(resolvePath(imagePath));
    return it != textures_.end() && it->second.texture;
}

std::shared_ptr<Texture> SpriteFrameCache::sheetTexture(const std::string& sheetPath)
{
    // Null for a sheet whose description was never read; otherwise this may load the image again.
    auto it = sheetImages_.find(sheetPath);
    return it == sheetImages_.end() ? nullptr : getTexture(it->second);
}

bool SpriteFrameCache::pinnedFrame(const SpriteFrame& f) const { return !f.sheet.empty() && pinned_.count(f.sheet); }

bool SpriteFrameCache::pinnedTexture(const std::string& fullPath) const
{
    // The image is known only through sheetImages_, so a pinned sheet that was never read protects
    // no texture.
    for (const auto& sheet : pinned_) {
        auto it = sheetImages_.find(sheet);
        if (it != sheetImages_.end() && it->second == fullPath)
            return true;
    }
    return false;
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    // A frame registered under several names is held once per name by the cache itself.
    std::unordered_map<const SpriteFrame*, long> ownRefs;
    // Counted before anything is erased. A frame under two names with no other holder has a use
    // count of 2 against 2 and goes; a sprite holding it makes 3, and both names stay. Erasing the
    // first name only lowers the use count, so the second follows.
    for (const auto& [name, f] : frames_)
        ++ownRefs[f.get()];
    bool dropped = false;
    for (auto it = frames_.begin(); it != frames_.end();) {
        const SpriteFramePtr& f = it->second;
        if (f.use_count() <= ownRefs[f.get()] && !pinnedFrame(*f)) {
            it = frames_.erase(it);
            dropped = true;
        } else
            ++it;
    }
    if (dropped) {
        ++framesDropped_;
        ++changes_;
    }
}

void SpriteFrameCache::removeUnusedTextures()
{
    for (auto it = textures_.begin(); it != textures_.end();) {
        const auto& t = it->second.texture;
        // A use count of 1 is the cache's own reference. Remembered misses go as well, so their
        // files are looked for again.
        if ((!t || t.use_count() == 1) && !pinnedTexture(it->first)) {
            it = textures_.erase(it);
            ++changes_;
        } else
            ++it;
    }
}

void SpriteFrameCache::releaseUnusedTextures()
{
    // A frame held by anything but the cache's own names is in use. Most frames after a scene are
    // held by their one name alone: only the shared ones are counted, name by name.
    std::vector<const SpriteFrame*> shared;
    for (const auto& [name, f] : frames_)
        if (f.use_count() > 1)
            shared.push_back(f.get());
    // Sorting brings equal pointers together, so the length of a frame's run is the number of its
    // names. A frame missing from the list has a run of 0, raised to 1 for its single name.
    std::sort(shared.begin(), shared.end());
    const auto ownRefs = [&shared](const SpriteFrame* f) -> long {
        const auto [from, to] = std::equal_range(shared.begin(), shared.end(), f);
        return std::max<long>(1, to - from);
    };
    for (const auto& [name, f] : frames_) {
        // Frames without a sheet keep their texture. A frame under two names is released at the
        // first and skipped at the second, its texture being gone already.
        if (f->sheet.empty() || !f->texture || (f.use_count() > 1 && f.use_count() > ownRefs(f.get()))
            || pinnedFrame(*f))
            continue;
        // Must happen before the loop below: each frame's reference keeps its texture's count
        // above 1. A single frame still in use therefore keeps the whole sheet image loaded.
        f->texture.reset();
        f->released = true;
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        const auto& t = it->second.texture;
        // Unlike removeUnusedTextures, this leaves remembered misses in place, so missing files
        // are not asked for again.
        if (t && t.use_count() == 1 && !pinnedTexture(it->first)) {
            it = textures_.erase(it);
            ++changes_;
        } else
            ++it;
    }
}

void SpriteFrameCache::purge()
{
    // Frames go first, since those still registered hold their textures and would make them look
    // used.
    removeUnusedSpriteFrames();
    removeUnusedTextures();
}

void SpriteFrameCache::reset()
{
    frames_.clear();
    textures_.clear();
    // The counter is raised, never set back, so no earlier stamp can match by chance. Frames and
    // textures held elsewhere outlive the reset.
    ++changes_;
    pinned_.clear();
    sheetImages_.clear();
    loaded_.clear();
    ++framesDropped_;
}

} // namespace engine
