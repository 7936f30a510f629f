// Reward fly-ups: which layout and picture each reward kind gets, and where it rises.
#include "ui/RewardFlyUp.hpp"

#include "core/Global.hpp"
#include "core/ItemIcons.hpp"
#include "data/Tables.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"

#include <cstdio>

namespace RewardFlyUp {
namespace {

// Builds the rising label of a reward and plays it on the running scene. The reward kind picks a
// layout, create writes the amount into it, and putPicture hangs a picture in TowerNode for the
// kinds that have one. forReward and forSignIn read some numbers differently, so a caller must use
// the form that fits its table: kind 6 is the bare item layout in the first and a TowerPieces
// picture in the second. The two play functions pick the point on the anchor and leave the placing
// to play.
const std::string kCommonIcon = "ui/CommonIcon.plist";
const std::string kShop = "ui/Nshop.plist";
const std::string kMain = "ui/Nmain.plist";

// The class is padded to two digits: class 3 gives "tower/T0301/icon.plist".
std::string equipSheet(int equipClass)
{
    char path[40];
    std::snprintf(path, sizeof path, "tower/T%02d01/icon.plist", equipClass);
    return path;
}

void putPicture(const std::shared_ptr<CCBNode>& fly, engine::NodePtr picture, float scale, bool clearFirst = false)
{
    auto holder = fly->outlet("TowerNode");
    if (!holder)
        return;
    // Clearing comes before the null test, so the layout's own content goes even when no picture
    // was found.
    if (clearFirst)
        holder->removeAllChildren();
    if (!picture)
        return;
    picture->setScale(scale);
    holder->addChild(picture);
}

// The equipment row an equipment piece material names: its id without the "_pi" ending.
engine::NodePtr equipmentPicture(const std::string& equipId)
{
    const auto* row = Global::EquipCsv.find(equipId);
    if (!row)
        return nullptr;
    return Global::sheetPicture({equipSheet(row->Class)}, row->ItemShow);
}

}  // namespace

std::shared_ptr<CCBNode> create(const std::string& layout, const std::string& amount, bool removeWhenDone)
{
    // The callback table is needed before the node exists, so the callback gets an empty box that
    // is filled after the layout is built. The reference is weak so that the callback does not
    // keep its own node alive.
    auto self = std::make_shared<std::weak_ptr<engine::Node>>();
    engine::LayoutCallbackTable owner;
    owner.set("onComplete", std::function<void()>([self, removeWhenDone] {
        if (!removeWhenDone)
            return;
        if (auto node = self->lock(); node && node->getParent())
            node->removeFromParent();
    }));
    auto fly = CCBNode::create(layout, &owner);
    *self = fly->node();
    if (auto money = fly->outlet<engine::Label>("MoneyTTF"))
        money->setString(amount);
    return fly;
}

// Kind 0 gives null, while a kind without a case falls back to the energy layout. An id missing
// from ToolCsv still gives a label, with the item layout's own content in TowerNode.
std::shared_ptr<CCBNode> forReward(int kind, long long amount, const std::string& itemId)
{
    const std::string text = std::to_string(amount);
    switch (kind) {
    case 0:
        return nullptr;
    case 1:
        return create(Gold, text, true);
    case 2:
        return create(Diamond, text, true);
    case 4: {
        auto fly = create(Tower, text, true);
        if (const auto* tool = Global::ToolCsv.find(itemId))
            putPicture(fly, Global::sheetPicture({kCommonIcon, kMain}, tool->photo), 3.f);
        return fly;
    }
    case 6:
        // The item layout with only its own content.
        return create(Tower, text, true);
    case 10: {
        auto fly = create(Tower, text, true);
        putPicture(fly, Global::sheetPicture({kCommonIcon, kMain}, "gameBox.png"), 3.f, true);
        return fly;
    }
    default:
        return create(Dynamic, text, true);
    }
}

// Unlike forReward, a kind without a case gives null here, and energy has its own case, 5. A
// failed table lookup passes a null picture on, so the amount still rises.
std::shared_ptr<CCBNode> forSignIn(int kind, long long amount, const std::string& itemId)
{
    const std::string text = std::to_string(amount);
    auto item = [&](engine::NodePtr picture, float scale) {
        auto fly = create(Tower, text, true);
        putPicture(fly, std::move(picture), scale);
        return fly;
    };
    switch (kind) {
    case 1:
        return create(Gold, text, true);
    case 2:
        return create(Diamond, text, true);
    case 3: {
        const auto* hero = Global::TowerCsv.find(itemId);
        return item(hero ? Global::sheetPicture({"newui/character.plist", "ui/towerAtlas.plist"}, hero->IconTower) : nullptr, 3.f);
    }
    case 4: {
        const auto* tool = Global::ToolCsv.find(itemId);
        return item(tool ? Global::sheetPicture({kCommonIcon, kMain}, tool->photo) : nullptr, 3.f);
    }
    case 5:
        return create(Dynamic, text, true);
    case 6: {
        const auto* piece = Global::TowerPieces.find(itemId);
        return item(piece ? Global::sheetPicture({"ui/towerAtlas.plist", "newui/character.plist"}, piece->ModelID) : nullptr, 3.f);
    }
    case 7:
        return item(equipmentPicture(itemId), 1.f);
    case 8:
        return item(Global::showSuccessIcon(), 3.f);
    case 9: {
        const auto* material = Global::Material.find(itemId);
        if (!material)
            return item(nullptr, 3.f);
        // A type 1 material borrows the picture of its equipment: "x1_pi" loses its last three
        // characters and "x1" is looked up. The length test keeps the subtraction from wrapping
        // below zero.
        if (material->Type == 1 && itemId.size() > 3)
            return item(equipmentPicture(itemId.substr(0, itemId.size() - 3)), 3.f);
        return item(Global::sheetPicture({"ui/icn_material.plist"}, material->ModelID), 3.f);
    }
    default:
        return nullptr;
    }
}

namespace {

void play(const std::shared_ptr<CCBNode>& fly, const engine::NodePtr& anchor, engine::Vec2 local, float screenDx)
{
    auto scene = engine::Director::getInstance().getRunningScene();
    if (!fly || !scene || !anchor)
        return;
    // Just the shop's label is removed. Fly-ups sharing Tag stay side by side, which lets one
    // claim play several.
    scene->removeChildByTag(ShopLabelTag);
    scene->addChild(fly->node(), ZOrder, Tag);
    const engine::Vec2 at = scene->convertToNodeSpace(anchor->convertToWorldSpace(local));
    // screenDx is added after the conversion, so the anchor's scale does not shrink it, unlike an
    // offset inside local.
    fly->node()->setPosition(at.x + screenDx, at.y);
}

}  // namespace

void playRewardFlyUp(int kind, long long amount, const engine::NodePtr& anchor, float dx, float dy, const std::string& itemId)
{
    // Tested here as well as in play, because the anchor's height is read before play is called.
    if (!anchor)
        return;
    play(forReward(kind, amount, itemId), anchor, {dx, anchor->getContentSize().height + dy}, 0.f);
}

void playSignInFlyUp(int kind, long long amount, const engine::NodePtr& anchor, float dx, float dy, const std::string& itemId)
{
    if (!anchor)
        return;
    play(forSignIn(kind, amount, itemId), anchor, {0.f, anchor->getContentSize().height + dy}, dx);
}

}  // namespace RewardFlyUp
