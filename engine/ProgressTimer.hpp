// A progress display over a sprite: a bar that grows along an axis, or a radial sweep.
#pragma once
#include "engine/Sprite.hpp"

#include <vector>

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { Bar, Radial };

    // Shows `sprite` (not added as a child; the timer draws it). A sprite standing in for missing
    // art shows its placeholder colour, cut the same way.
    [[nodiscard]] static std::shared_ptr<ProgressTimer> create(const SpritePtr& sprite);
    ProgressTimer();

    void setSprite(const SpritePtr& sprite);
    const SpritePtr& getSprite() const { return sprite_; }
    void setType(Type t);
    Type getType() const { return type_; }
    // 0 shows nothing, 100 the whole sprite; values outside are clamped.
    void setPercentage(float percent);
    float getPercentage() const { return percent_; }

    // Bar: the point (0..1 of the sprite) the bar grows from, and how much each axis takes part
    // (1 follows the percentage, 0 stays whole). From the left: midpoint (0, y), rate (1, 0).
    // From the top: midpoint (x, 1), rate (0, 1).
    // Radial: the midpoint is the centre of the sweep, which turns clockwise from twelve o'clock.
    void setMidpoint(Vec2 m);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r);
    Vec2 getBarChangeRate() const { return rate_; }

protected:
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    // Whether any of the sprite shows at this percentage: all that the headless renderer counts of
    // the timer's own draw besides its opacity.
    bool showsAny() const;
    // The bar's span on each axis, 0..1 of the sprite.
    Vec2 barSpan() const;
    // A change to the shown part: counted afresh only when it starts or stops showing anything.
    template <class Change>
    void changeShown(Change&& change)
    {
        const bool before = showsAny();
        change();
        if (showsAny() != before)
            dropKeptDraw();
    }
    // The shown part as triangles, three points each, in 0..1 of the sprite; empty at 0 percent.
    std::vector<Vec2> unitTriangles() const;

    SpritePtr sprite_;
    Type type_ = Type::Bar;
    float percent_ = 0.f;
    Vec2 midpoint_{0.f, 0.f};
    Vec2 rate_{1.f, 0.f};
};

} // namespace engine
