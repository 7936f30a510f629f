// Every stretched picture of every layout keeps its fixed edges inside the picture: insets that
// pass the picture's size make the stretch take a row or column of the frame itself, so a thin
// edge is drawn as a heavy band across the whole field.
#include "GamePaths.hpp"
#include "engine/Json.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "tests/support/DrawnCheck.hpp"
#include "tests/support/LayoutFiles.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Found {
    int checked = 0;
    std::vector<std::string> faults;
};

// The picture fields a layout node may stretch, as the layout reader takes them: a frame of a
// loaded sheet, else an image file.
constexpr std::pair<const char*, const char*> kPictures[] = {{"frame", "image"},
                                                             {"background", "backgroundImage"},
                                                             {"backgroundHighlighted", "backgroundHighlightedImage"},
                                                             {"backgroundDisabled", "backgroundDisabledImage"}};

void checkInsets(const engine::Json& node, const std::string& file, Found& out)
{
    if (node.is_array()) {
        for (const auto& child : node)
            checkInsets(child, file, out);
        return;
    }
    if (!node.is_object())
        return;
    if (const auto insets = node.find("capInsets"); insets != node.end() && insets->is_array() && insets->size() == 4) {
        const float x = (*insets)[0].get<float>(), y = (*insets)[1].get<float>();
        const float w = (*insets)[2].get<float>(), h = (*insets)[3].get<float>();
        const engine::Rect rect(x, y, w, h);
        for (const auto& [frameKey, imageKey] : kPictures) {
            std::shared_ptr<engine::Scale9Sprite> picture;
            std::string name;
            if (node.contains(frameKey)) {
                name = node[frameKey].get<std::string>();
                picture = engine::Scale9Sprite::createWithSpriteFrameName(name, rect);
            } else if (node.contains(imageKey)) {
                name = node[imageKey].get<std::string>();
                picture = engine::Scale9Sprite::create(name, rect);
            } else {
                continue;
            }
            const std::string where = file + " " + node.value("name", node.value("outlet", std::string("node"))) + " (" + name + ")";
            if (!picture || !picture->getSpriteFrame() || !picture->getSpriteFrame()->texture) {
                out.faults.push_back(where + ": the picture is not built");
                continue;
            }
            ++out.checked;
            const engine::Size size = picture->getOriginalSize();
            if (x < 0.f || y < 0.f || x + w > size.width || y + h > size.height)
                out.faults.push_back(where + ": insets " + std::to_string(int(x)) + "," + std::to_string(int(y)) + "," +
                                     std::to_string(int(w)) + "," + std::to_string(int(h)) + " pass its " +
                                     std::to_string(int(size.width)) + " x " + std::to_string(int(size.height)));
        }
    }
    for (const auto& [key, value] : node.items())
        if (value.is_object() || value.is_array())
            checkInsets(value, file, out);
}

TEST(NineSliceLayouts, NoStretchedPictureHasInsetsPastItsSize)
{
    const drawn::Check art;
    // Every sheet the build made, so that a frame of any of them is known by its name.
    for (const auto& entry : fs::recursive_directory_iterator(GAME_ART_ROOT))
        if (entry.path().extension() == ".plist")
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
                fs::relative(entry.path(), GAME_ART_ROOT).generic_string());
    Found found;
    layoutfiles::forEach([&](const std::string& relative, const engine::Json& layout) {
        // The engine's demo pages show their labelled stand-ins on purpose.
        if (!relative.starts_with("demo/"))
            checkInsets(layout, relative, found);
    });
    EXPECT_GT(found.checked, 500) << "the layouts' stretched pictures were not all found";
    EXPECT_EQ(found.faults, std::vector<std::string>{});
}

}  // namespace
