// A dimmed backdrop with its panel, as the player sees it: the running scene drawn by the software
// renderer over the built art, and read back from its screenshot.
#pragma once
#include "GamePaths.hpp"
#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "engine/sdl/SdlImage.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace dimmed {

// Installs the software renderer and the built art for its lifetime: make it before the scene
// loads its pictures, so they are the renderer's own.
class Shots {
public:
    Shots()
    {
        std::string error;
        backend_ = engine::createSdlOffscreenBackend({}, error);
        EXPECT_TRUE(backend_) << error;
        if (backend_)
            engine::Director::getInstance().setBackend(backend_.get());
        engine::FileUtils::getInstance().addSearchPath(GAME_ART_ROOT);
    }
    ~Shots() { engine::Director::getInstance().setBackend(nullptr); }
    Shots(const Shots&) = delete;
    Shots& operator=(const Shots&) = delete;

    // The running scene drawn as it stands now (no time passes).
    engine::ImagePixels shoot()
    {
        if (!backend_)
            return {};
        engine::Director::getInstance().drawScene();
        const std::string path = folder_ / ("shot" + std::to_string(++count_) + ".png");
        EXPECT_TRUE(backend_->saveScreenshot(path));
        return engine::readImagePixels(path).value_or(engine::ImagePixels{});
    }

private:
    ScratchFolder folder_;
    std::unique_ptr<engine::Backend> backend_;
    int count_ = 0;
};

// The pixel under a world point (y up); the picture's rows run from the top.
inline engine::Color4B at(const engine::ImagePixels& img, engine::Vec2 p)
{
    const int x = std::clamp(static_cast<int>(p.x), 0, img.width - 1);
    const int y = std::clamp(img.height - 1 - static_cast<int>(p.y), 0, img.height - 1);
    return img.at(x, y);
}

// `node`'s own area in world points.
inline engine::Rect worldArea(const engine::Node& node)
{
    const engine::Vec2 a = node.convertToWorldSpace({0.f, 0.f});
    const engine::Vec2 b = node.convertToWorldSpace({node.getContentSize().width, node.getContentSize().height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Hides everything on the stage but `keep`, its ancestors and its own children; undone when it goes.
class OnlyThis {
public:
    explicit OnlyThis(engine::Node& keep)
    {
        for (engine::Node* n = &keep; n->getParent(); n = n->getParent())
            for (const auto& sibling : n->getParent()->getChildren())
                if (sibling.get() != n && sibling->isVisible()) {
                    sibling->setVisible(false);
                    hidden_.push_back(sibling);
                }
    }
    ~OnlyThis()
    {
        for (const auto& n : hidden_)
            n->setVisible(true);
    }
    OnlyThis(const OnlyThis&) = delete;
    OnlyThis& operator=(const OnlyThis&) = delete;

private:
    std::vector<engine::NodePtr> hidden_;
};

// Where to look: spots the backdrop alone covers (the brightest one is checked, so the dim has
// something to darken) and spots on the panel.
struct Spots {
    std::vector<engine::Vec2> outside, inside;
};

// Spots around the screen outside `panel`'s area, and across its middle row.
inline Spots spotsAround(const engine::Node& panel, engine::Size screen)
{
    const engine::Rect box = worldArea(panel);
    Spots spots;
    for (const float fx : {0.03f, 0.15f, 0.5f, 0.85f, 0.97f})
        for (const float fy : {0.03f, 0.15f, 0.5f, 0.85f, 0.97f})
            if (const engine::Vec2 p{screen.width * fx, screen.height * fy}; !box.containsPoint(p))
                spots.outside.push_back(p);
    for (const float f : {0.3f, 0.5f, 0.7f})
        spots.inside.push_back({box.getMinX() + box.size.width * f, box.getMidY()});
    return spots;
}

// `layer` darkens the screen at the outside spots by its colour's alpha, and its panel hides what
// is under it: at the inside spots the pixels are the same over the scene as over nothing.
inline void expectDimUnderWholePanel(Shots& shots, engine::LayerColor& layer, const Spots& spots)
{
    const engine::ImagePixels shown = shots.shoot();
    layer.setVisible(false);
    const engine::ImagePixels under = shots.shoot();
    layer.setVisible(true);
    engine::ImagePixels alone;
    {
        OnlyThis only(layer);
        alone = shots.shoot();
    }
    ASSERT_GT(shown.width, 0);
    ASSERT_FALSE(spots.outside.empty()) << "the panel covers the whole screen";
    ASSERT_FALSE(spots.inside.empty());

    auto light = [](engine::Color4B c) { return c.r + c.g + c.b; };
    const engine::Vec2 spot = *std::max_element(spots.outside.begin(), spots.outside.end(), [&](engine::Vec2 a, engine::Vec2 b) {
        return light(at(under, a)) < light(at(under, b));
    });
    const engine::Color4B before = at(under, spot), after = at(shown, spot);
    ASSERT_GT(light(before), 90) << "the scene under the backdrop is dark already at " << spot.x << "," << spot.y;
    const int keep = 255 - layer.getColour().a;
    for (const auto& [was, is] : {std::pair{before.r, after.r}, std::pair{before.g, after.g}, std::pair{before.b, after.b}})
        EXPECT_NEAR(is, was * keep / 255, 3) << "the backdrop dims the scene at " << spot.x << "," << spot.y;

    for (const engine::Vec2 p : spots.inside) {
        const engine::Color4B over = at(shown, p), bare = at(alone, p);
        EXPECT_TRUE(std::abs(over.r - bare.r) <= 1 && std::abs(over.g - bare.g) <= 1 && std::abs(over.b - bare.b) <= 1)
            << "the scene shows through the panel at " << p.x << "," << p.y << ": " << int(over.r) << "," << int(over.g)
            << "," << int(over.b) << " over the scene, " << int(bare.r) << "," << int(bare.g) << "," << int(bare.b)
            << " alone";
    }
}

inline void expectDimUnderWholePanel(Shots& shots, engine::LayerColor& layer, const engine::Node& panel)
{
    expectDimUnderWholePanel(shots, layer, spotsAround(panel, engine::Director::getInstance().getWinSize()));
}

}  // namespace dimmed
