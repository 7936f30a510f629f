// The icon builders: framed pictures, fragments, stacked icons, hero portraits, resource icons.
#include "core/ItemIcons.hpp"

#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/ScriptError.hpp"
#include "data/Tables.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Log.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Global {
namespace {

const std::string kCharacterSheet = "newui/character.plist";
const std::string kTowerAtlas = "ui/towerAtlas.plist";
const std::string kCommonIcon = "ui/CommonIcon.plist";
const std::string kKillProp = "killprop.plist";
// The battle tools' pictures (frozen, slowing) are drawn with the main HUD.
const std::string kMainSheet = "ui/Nmain.plist";
const std::string kShopSheet = "ui/Nshop.plist";
const std::string kMaterialSheet = "ui/icn_material.plist";

// A frame of a sheet, loading the sheet when the frame is not known yet.
engine::SpritePtr frame(const std::string& sheet, const std::string& name)
{
    auto& cache = engine::SpriteFrameCache::getInstance();
    if (!cache.hasFrame(name))
        cache.addSpriteFramesWithFile(sheet);
    return engine::Sprite::createWithSpriteFrameName(name);
}

engine::SpritePtr frameOf(std::initializer_list<std::string> sheets, const std::string& name)
{
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const auto& sheet : sheets) {
        if (cache.hasFrame(name))
            break;
        cache.addSpriteFramesWithFile(sheet);
    }
    return engine::Sprite::createWithSpriteFrameName(name);
}

std::string equipmentSheet(int equipmentClass)
{
    char path[40];
    std::snprintf(path, sizeof path, "tower/T%02d01/icon.plist", equipmentClass);
    return path;
}

// Adds `piece` centred on the background.
void centre(const engine::NodePtr& bg, const engine::NodePtr& piece)
{
    const engine::Size s = bg->getContentSize();
    piece->setPosition(s.width / 2.f, s.height / 2.f);
    bg->addChild(piece);
}

// The ICON layout with its count, badge, amount and quality outlets.
struct ItemIcon {
    CCBNodePtr ccb;
    void show(const char* outlet, bool on) const
    {
        if (auto n = ccb->outlet(outlet))
            n->setVisible(on);
    }
    void hold(const engine::NodePtr& picture) const
    {
        if (auto holder = ccb->outlet("IconNode"))
            holder->addChild(picture);
    }
    // The count in the icon's corner, on its badge when `badge`; the other count outlet hidden.
    void count(const std::string& value, bool badge) const
    {
        const char* shown = badge ? "Number" : "GoldNumber";
        show("Number", badge);
        show("Tip", badge);
        show("GoldNumber", !badge);
        auto label = ccb->outlet<engine::Label>(shown);
        if (!label)
            return;
        label->setString(value);
        auto tip = badge ? ccb->outlet("Tip") : nullptr;
        // The badge is as wide as its count needs.
        if (const float w = tip ? tip->getContentSize().width : 0.f; w > 0.f)
            tip->setScaleX(std::max(1.f, (label->getContentSize().width + 8.f) / w));
        placeCountInSlot(*label, *ccb->node(), tip.get());
    }
};

// The icon layout draws its quality and count frames from the common icon sheet.
ItemIcon makeItemIcon()
{
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kCommonIcon);
    return {CCBNode::create(CCBResource::UI::ICON)};
}

// Background, the glow from quality 4, picture, highlight and quality frame.
engine::SpritePtr framedPicture(const engine::SpritePtr& picture, int quality, bool fitPicture,
                                const engine::NodePtr& glow = nullptr)
{
    auto bg = frame(kCharacterSheet, "towerframe_bg.png");
    if (fitPicture) {
        const engine::Size b = bg->getContentSize();
        const engine::Size p = picture->getContentSize();
        if (p.width > 0.f && p.height > 0.f)
            picture->setScale(std::min(b.width / p.width, b.height / p.height));
    }
    // The glow shines from behind the item, so the item itself reads clear through it.
    if (glow)
        centre(bg, glow);
    centre(bg, picture);
    centre(bg, frame(kCharacterSheet, "tower_highlight.png"));
    centre(bg, frame(kCharacterSheet, "Equipmentframe_" + qualityColour(quality) + ".png"));
    return bg;
}

// The fragment look: the picture clipped by the fragment mask, with its edge and frame.
engine::SpritePtr fragment(const engine::SpritePtr& picture, const engine::NodePtr& glow)
{
    auto bg = frame(kCharacterSheet, "Fragmentframe_ms_bg.png");
    bg->setName(kFragmentName);
    auto clip = engine::ClippingNode::create(frame(kCharacterSheet, "Fragmentframe_mask.png"));
    clip->setAlphaThreshold(0.f);
    clip->addChild(picture);
    clip->addChild(frame(kCharacterSheet, "tower_highlight.png"));
    if (glow)
        centre(bg, glow);
    centre(bg, clip);
    centre(bg, frame(kCharacterSheet, "Fragmentframe_anbian.png"));
    centre(bg, frame(kCharacterSheet, "Fragmentframe_blue.png"));
    return bg;
}

// Two plain copies behind and before the main fragment, with the count on its badge.
engine::NodePtr stacked(const std::function<engine::SpritePtr()>& makeFragment, long long count)
{
    auto main = makeFragment();
    auto back = makeFragment();
    auto front = makeFragment();
    back->setAnchorPoint({0.4f, 0.4f});
    front->setAnchorPoint({0.6f, 0.6f});
    ItemIcon icon = makeItemIcon();
    icon.hold(back);
    icon.hold(main);
    icon.hold(front);
    icon.count(std::to_string(count), true);
    return icon.ccb->node();
}

// An item the tables lack (a broken answer, or an item newer than this client): logged, and drawn as an
// empty white frame with its key, so the rest of the answer still shows.
engine::SpritePtr unknownItemPicture(const std::string& logLine, std::string_view id)
{
    engine::logError(logLine);
    auto bg = framedPicture(engine::Sprite::create(), 1, false);
    auto name = engine::Label::create(std::string(id), "font/JYT.TTF", 14.f * scaleFactor);
    name->setAnchorPoint({0.5f, 0.5f});
    centre(bg, name);
    return bg;
}

engine::SpritePtr equipmentPiecePicture(std::string_view pieceId)
{
    const std::string equipId(pieceId.substr(0, pieceId.size() >= 3 ? pieceId.size() - 3 : 0));
    const auto* row = EquipCsv.find(equipId);
    if (!row)
        return unknownItemPicture("equip peice invalid:" + std::string(pieceId), pieceId);
    auto glow = row->Star >= 4 ? playEquipPieceEffect() : nullptr;
    return fragment(frame(equipmentSheet(row->Class), row->ItemShow), glow);
}

engine::SpritePtr towerPiecePicture(const TowerPiecesRecord& row)
{
    auto picture = frame(kTowerAtlas, row.ModelID);
    picture->setScale(0.8f);
    return fragment(picture, nullptr);
}

// A resource icon: `plain` alone, or the framed icon for the amount.
struct ResourceLook {
    std::string plain;
    std::string frame;
    std::string picture;
};

// The share of its frame a framed resource's picture fills: our pictures are drawn smaller than
// the frame, each at a size of its own, so they are fitted rather than scaled by a fixed factor.
constexpr float kResourceFill = 0.75f;

engine::NodePtr resourceIcon(std::optional<long long> amount, const ResourceLook& look)
{
    if (!amount)
        return frameOf({kCommonIcon, kKillProp, kMaterialSheet, kShopSheet}, look.plain);
    ItemIcon icon = makeItemIcon();
    auto bg = frame(kMaterialSheet, look.frame);
    auto picture = frameOf({kShopSheet, kMaterialSheet, kCommonIcon}, look.picture);
    const engine::Size b = bg->getContentSize(), p = picture->getContentSize();
    if (p.width > 0.f && p.height > 0.f)
        picture->setScale(kResourceFill * std::min(b.width / p.width, b.height / p.height));
    centre(bg, picture);
    icon.hold(bg);
    icon.show("Quality", false);
    icon.count(std::to_string(*amount), false);
    icon.show("GoldNumber", *amount > 0);
    return icon.ccb->node();
}

// The step of an amount: below 15000, below 25000, below 50000, or more.
int amountStep(long long amount)
{
    if (amount < 15000)
        return 0;
    if (amount < 25000)
        return 1;
    if (amount < 50000)
        return 2;
    return 3;
}

const char* const kFrames[4] = {"icn_frame_01.png", "icn_frame_02.png", "icn_frame_03.png", "icn_frame_04.png"};

} // namespace

namespace {

// How wide one of the node's own points is drawn: its scale and its parents'.
float worldScaleX(const engine::Node& node)
{
    return (node.convertToWorldSpace({1.f, 0.f}) - node.convertToWorldSpace({0.f, 0.f})).length();
}

} // namespace

void placeCountInSlot(engine::Label& count, const engine::Node& slot, engine::Node* badge)
{
    // A little more than the frame line, so the count's dark edge stays off it too.
    constexpr float kInset = kSlotFrameLine + 0.02f;
    const engine::Size s = slot.getContentSize();
    const engine::Vec2 a = slot.convertToWorldSpace({0.f, 0.f});
    const engine::Vec2 b = slot.convertToWorldSpace({s.width, s.height});
    const float w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
    const float inset = kInset * std::min(w, h);
    const engine::Vec2 corner(std::max(a.x, b.x) - inset, std::min(a.y, b.y) + inset);
    count.setDimensions({});
    count.setColor({255, 255, 255});
    count.enableOutline({58, 39, 24, 255}, 2.f);
    const float unit = worldScaleX(count);
    if (unit > 0.f)
        count.setMaxWidth((w - 2.f * inset) / unit);
    // The count and its badge share a middle; the wider of them ends at the corner.
    const float countWidth = count.getContentSize().width * unit;
    const float badgeWidth = badge ? badge->getContentSize().width * std::abs(worldScaleX(*badge)) : 0.f;
    const float middle = corner.x - std::max(countWidth, badgeWidth) / 2.f;
    const engine::Vec2 at(middle + countWidth / 2.f, corner.y);
    count.setAnchorPoint({1.f, 0.f});
    const engine::Node* parent = count.getParent();
    count.setPosition(parent ? parent->convertToNodeSpace(at) : at);
    if (badge) {
        const engine::Vec2 centre(middle, corner.y + count.getContentSize().height * unit / 2.f);
        const engine::Node* holder = badge->getParent();
        badge->setPosition(holder ? holder->convertToNodeSpace(centre) : centre);
    }
}

void placeLevelInSlot(engine::Label& level, const engine::Node& slot) { placeCountInSlot(level, slot); }

bool isFragment(const engine::Node& picture) { return picture.getName() == kFragmentName; }

void placeCountBesideFragment(engine::Label& count, const engine::Node& slot, const engine::Node& fragment)
{
    count.setScale(1.f);
    placeCountInSlot(count, slot);
    // The count ends at the slot's corner (its anchor); it shrinks about that corner until its
    // inner corner stands outside the diamond, a dark edge's width away.
    const engine::Size f = fragment.getContentSize();
    const engine::Vec2 middle = fragment.convertToWorldSpace({f.width / 2.f, f.height / 2.f});
    const engine::Vec2 edge = fragment.convertToWorldSpace({f.width, f.height});
    const float rx = (kFragmentReach + 0.01f) * 2.f * std::abs(edge.x - middle.x);
    const float ry = (kFragmentReach + 0.01f) * 2.f * std::abs(edge.y - middle.y);
    if (rx <= 0.f || ry <= 0.f)
        return;
    const engine::Size c = count.getContentSize();
    const engine::Vec2 corner = count.convertToWorldSpace({c.width, 0.f});
    const engine::Vec2 far = count.convertToWorldSpace({0.f, c.height});
    const float w = std::abs(corner.x - far.x), h = std::abs(far.y - corner.y);
    const float room = std::abs(corner.x - middle.x) / rx + std::abs(corner.y - middle.y) / ry - 1.f;
    const float need = w / rx + h / ry;
    if (need > room && need > 0.f)
        count.setScale(std::max(0.f, room) / need);
}

std::string qualityColour(int quality)
{
    static const char* const kColours[5] = {"white", "green", "blue", "purple", "orange"};
    return quality >= 1 && quality <= 5 ? kColours[quality - 1] : "";
}

engine::NodePtr showEquipmentIcon(std::string_view id, std::optional<long long> count)
{
    const auto* row = EquipCsv.find(id);
    if (!row)
        return unknownItemPicture("showEquipmentIcon id:" + std::string(id), id);
    auto glow = row->Star >= 4 ? playEquipEffect(std::nullopt, row->Star == 5) : nullptr;
    auto bg = framedPicture(frame(equipmentSheet(row->Class), row->ItemShow), row->Star, false, glow);
    ItemIcon icon = makeItemIcon();
    icon.hold(bg);
    if (count && *count > 1) {
        icon.count(std::to_string(*count), true);
    } else {
        icon.show("Number", false);
        icon.show("Tip", false);
        icon.show("GoldNumber", false);
    }
    return icon.ccb->node();
}

engine::NodePtr showEquipmentPieceIcon(std::string_view pieceId, std::optional<long long> count, bool stackedLook)
{
    if (stackedLook && count && *count > 1) {
        const std::string id(pieceId);
        return stacked([id] { return equipmentPiecePicture(id); }, *count);
    }
    return equipmentPiecePicture(pieceId);
}

engine::NodePtr showTowerIcon(std::string_view heroId)
{
    const auto* row = TowerCsv.find(heroId);
    gameAssert(row != nullptr, "showTowerIcon id:" + std::string(heroId));
    auto bg = frame(kCharacterSheet, "towerframe_bg.png");
    // The whole background's rectangle clips the portrait.
    auto clip = engine::ClippingNode::create(frame(kCharacterSheet, "towerframe_bg.png"));
    clip->addChild(frame(kTowerAtlas, row->IconTower));
    clip->addChild(frame(kCharacterSheet, "tower_highlight.png"));
    centre(bg, clip);
    const std::string colour = qualityColour(row->Level);
    centre(bg, frame(kCharacterSheet, "towerframe_" + colour + ".png"));
    if (row->Level >= 4)
        centre(bg, playEquipEffect());
    if (colour != "white" && row->HostLevel > 0) {
        const engine::Size s = bg->getContentSize();
        const engine::Vec2 at(0.9f * s.width, 0.9f * s.height);
        auto badge = frame(kCharacterSheet, "towerframe_" + colour + "up_bg.png");
        badge->setPosition(at);
        bg->addChild(badge);
        auto plus = engine::Label::create("+" + std::to_string(row->HostLevel), "font/JYT.TTF", 18.f * scaleFactor);
        plus->setAnchorPoint({0.5f, 0.5f});
        plus->setPosition(at);
        bg->addChild(plus);
    }
    return bg;
}

engine::NodePtr showTowerPieceIcon(std::string_view pieceId, std::optional<long long> count)
{
    const auto* row = TowerPieces.find(pieceId);
    gameAssert(row != nullptr, "showTowerPieceIcon id:" + std::string(pieceId));
    if (count && *count > 1) {
        const TowerPiecesRecord copy = *row;
        return stacked([copy] { return towerPiecePicture(copy); }, *count);
    }
    return towerPiecePicture(*row);
}

engine::NodePtr showToolIcon(std::string_view id, std::optional<long long> count)
{
    const auto* row = ToolCsv.find(id);
    gameAssert(row != nullptr, "showToolIcon id:" + std::string(id));
    auto bg = framedPicture(frameOf({kCommonIcon, kKillProp, kMainSheet}, row->photo), row->toolStars, false);
    if (count && *count > 0) {
        auto label = engine::Label::create("x" + std::to_string(*count), "font/JYT.TTF", 20.f * scaleFactor);
        label->setName("Number");
        bg->addChild(label);
        placeCountInSlot(*label, *bg);
    }
    return bg;
}

engine::NodePtr showMaterialIconByModel(const std::string& frameName, int quality)
{
    auto glow = quality >= 4 ? playEquipEffect() : nullptr;
    return framedPicture(frameOf({kMaterialSheet, kShopSheet, kCharacterSheet}, frameName), quality, true, glow);
}

engine::NodePtr showMaterialIcon(std::string_view id, std::optional<long long> count, bool stackedLook)
{
    const auto* row = Material.find(id);
    if (!row)
        return unknownItemPicture("showMaterialIcon id:" + std::string(id), id);
    if (row->Type == 1)
        return showEquipmentPieceIcon(id, count, stackedLook);
    return showMaterialIconByModel(row->ModelID, row->Star);
}

engine::NodePtr showGoldIcon(std::optional<long long> amount, bool shopArt)
{
    static const char* const kPictures[4] = {"shopIconGold_M.png", "shopIconGold_L.png", "shopIconGold_XXL.png",
                                             "shopIconGold_XXXL.png"};
    if (amount && shopArt)
        return frame(kShopSheet, kPictures[amountStep(*amount)]);
    const int step = amount ? amountStep(*amount) : 0;
    return resourceIcon(amount, {"shopGold.png", kFrames[step], kPictures[step]});
}

engine::NodePtr showDiamondIcon(std::optional<long long> amount, bool shopArt)
{
    static const char* const kPictures[4] = {"shopIconDiamond_M.png", "shopIconDiamond_N.png", "shopIconDiamond_L.png",
                                             "shopIconDiamond_XL.png"};
    if (amount && shopArt)
        return frame(kShopSheet, kPictures[amountStep(*amount)]);
    const int step = amount ? amountStep(*amount) : 0;
    return resourceIcon(amount, {"shopDiamond.png", kFrames[step], kPictures[step]});
}

engine::NodePtr showPlayExp(std::optional<long long> amount)
{
    return resourceIcon(amount, {"zhuangbeiexp.png", kFrames[0], "zhuangbeiexp.png"});
}

engine::NodePtr sheetPicture(std::initializer_list<std::string> sheets, const std::string& name) { return frameOf(sheets, name); }

engine::NodePtr showPowerIcon(std::optional<long long> amount)
{
    return resourceIcon(amount, {"shopDynamic.png", kFrames[0], "shopDynamic.png"});
}

engine::NodePtr showGameBoxIcon(std::optional<long long> amount)
{
    return resourceIcon(amount, {"gameBox.png", kFrames[0], "gameBox.png"});
}

engine::NodePtr showSuccessIcon(std::optional<long long> amount)
{
    return resourceIcon(amount, {"service.png", kFrames[0], "service.png"});
}

}  // namespace Global
