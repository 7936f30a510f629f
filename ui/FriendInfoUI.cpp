#include "ui/FriendInfoUI.hpp"

#include "account/TollgateData.hpp"
#include "core/CCBNode.hpp"
#include "core/HeadData.hpp"
#include "core/TipsLayer.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/SpriteFrameCache.hpp"

namespace FriendInfoUI {

void show(const engine::NodePtr& /*parent*/, engine::Vec2 at, const WorldMapFriends::Friend& record)
{
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/ItemView.plist");
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    auto handle = std::make_shared<std::weak_ptr<TipsLayer>>();
    owner->set("onClickCancel", [handle] {
        if (auto layer = handle->lock())
            layer->removeFromParent();
    });
    auto ccb = CCBNode::create("ccbUI/FRIEND_INFO.ccbi", owner.get());
    if (auto face = ccb->outlet("Head"))
        face->addChild(HeadData::showIcon(record.avtar, record.icon, record.level));
    setOutletText(ccb, "Name", record.disName);
    setOutletText(ccb, "Level", "Lv" + std::to_string(record.level));
    // Over the elite map the friend's elite standing counts.
    const long long furthest = TollgateData::isHardMode() ? record.level2 : record.level1;
    setOutletText(ccb, "Standing", furthest > 0 ? std::to_string(TollgateData::getTollgateIndex(furthest)) : "-");
    setOutletText(ccb, "Stars", std::to_string(record.star));
    ccb->node()->setPosition(at);
    *handle = TipsLayer::create(ccb->node());
}

} // namespace FriendInfoUI
