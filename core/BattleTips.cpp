// The tip bubble the battle's tutorial hints are shown in.
#include "core/BattleHelpers.hpp"

#include "core/Global.hpp"
#include "engine/Label.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

namespace Global {

engine::NodePtr guildTipsInfo(const engine::NodePtr& parent, std::string_view text)
{
    if (!parent)
        return nullptr;
    const float s = scaleFactor;
    auto label = engine::Label::create(text, "font/JYT.TTF", 24.f * s);
    // A long line shrinks to keep the bubble and its margins on the screen.
    if (winSize.width > 0.f)
        label->setMaxWidth(winSize.width - 40.f * s);
    label->setAnchorPoint({0.5f, 0.5f});
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/CommonIcon.plist");
    auto back = engine::Scale9Sprite::createWithSpriteFrameName("tips.png");
    back->setAnchorPoint({0.5f, 0.5f});
    const engine::Size l = label->getContentSize();
    back->setPreferredSize({l.width + 16.f * s, l.height + 6.f * s});
    parent->addChild(label, 1);
    parent->addChild(back, 0);
    return label;
}

}  // namespace Global
