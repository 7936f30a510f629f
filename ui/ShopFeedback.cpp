// What a shop purchase shows at the cell it was made from: the pop label of diamonds, gold, tools
// and packages, the icon flying to the bag, the new-hero reveal, or the success message.
#include "ui/ShopGoodsUI.hpp"

#include "core/CCBNode.hpp"
#include "core/Dialogs.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/ItemIcons.hpp"
#include "core/PurchaseConfirm.hpp"
#include "core/StringUtil.hpp"
#include "data/Tables.hpp"
#include "engine/Director.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"

namespace ShopGoodsUI {
namespace {

// The pop label on the running scene: tag 777, z 777 + 10000; one at a time.
constexpr int kPopTag = 777;
constexpr int kPopZ = 777 + 10000;
const std::string kPopLayout = "ccbUI/RewardShopAll.ccbi";

// One vocabulary for two numbering schemes: the catalogue's BuyType and the server's type give the
// same number different meanings, so code after kindOf must switch on this and not on the raw
// fields.
enum class Bought { Diamonds, Gold, Package, Tool, Equipment, Material, Tower, Piece, Other };

// Tabs 2 and 4 are read by BuyType, other tabs by type: a 1 is diamonds in the former and a tower
// in the latter. Unlisted numbers become Other, as a BuyType of 10 does, and end in the plain
// success message.
Bought kindOf(int tab, const Goods& g)
{
    if (tab == 2 || tab == 4) {
        switch (g.BuyType) {
        case 1: return Bought::Diamonds;
        case 2: return Bought::Gold;
        case 3: return Bought::Package;
        case 4: return Bought::Tool;
        default: return Bought::Other;
        }
    }
    switch (g.type) {
    case 1: return Bought::Tower;
    case 2: return Bought::Piece;
    case 3: return Bought::Gold;
    case 4: return Bought::Equipment;
    case 5: return Bought::Tool;
    case 6: return Bought::Diamonds;
    case 7: return Bought::Material;
    default: return Bought::Other;
    }
}

// Without an amount the label keeps the text it already has.
void showGroup(const CCBNodePtr& pop, const std::string& group, const std::string& label, std::optional<long long> amount)
{
    setOutletShown(pop, group, true);
    if (amount)
        setOutletText(pop, label, std::to_string(*amount));
}

// The package's tools from its "Package_" id: one or two pairs of a letter and a count.
void showPackage(const CCBNodePtr& pop, const std::string& goodsId, float& offset)
{
    // The first table that knows the id decides, in the order ToolCsv, NormalShop, SalesShop; an
    // id found nowhere leaves the string empty and shows no group.
    std::string tools;
    if (const auto* tool = Global::ToolCsv.find(goodsId))
        tools = tool->toolID;
    else if (const auto* normal = Global::NormalShop.find(goodsId))
        tools = normal->ToolsID;
    else if (const auto* sales = Global::SalesShop.find(goodsId))
        tools = sales->ToolsID;
    // The prefix "Package_" is eight characters long, so a string of eight or fewer has no pairs,
    // and a shorter one would make substr throw.
    if (tools.size() <= 8)
        return;
    // "Package_T_3_F_2" gives the pairs T 3 and F 2, so the bomb group shows 3 and the frozen
    // group 2. The loop takes complete pairs only, so an empty last piece from the added
    // underscore does no harm.
    const auto parts = string::split(tools.substr(8) + "_", '_');
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const long long count = string::toWhole(parts[i + 1]).value_or(0);
        if (parts[i] == "T") {
            showGroup(pop, "BoombNode", "BoombTTF", count);
        } else if (parts[i] == "F") {
            showGroup(pop, "FrozenNode", "FrozenTTF", count);
            offset -= 30.f;
        }
    }
}

// DJ003 and DJ202 have groups of their own in the layout; other tools share Node1, which needs
// both the amount and a picture. In ToolCsv the goods id is itself the tool id, while NormalShop
// names the tool in ToolsID.
void showTool(const CCBNodePtr& pop, const std::string& goodsId, long long amount, float& offset)
{
    std::string tool;
    std::string picture;
    if (const auto* row = Global::ToolCsv.find(goodsId)) {
        tool = goodsId;
        picture = row->photo;
    } else if (const auto* normal = Global::NormalShop.find(goodsId)) {
        tool = normal->ToolsID;
        picture = normal->Image;
    }
    if (tool == "DJ003") {
        setOutletShown(pop, "BoombNode", true);
    } else if (tool == "DJ202") {
        setOutletShown(pop, "FrozenNode", true);
        offset -= 30.f;
    } else {
        showGroup(pop, "Node1", "NodeTTF", amount);
        if (auto sprite = pop->outlet<engine::Sprite>("NodeSpriteFrame"); sprite && !picture.empty()) {
            sprite->setSpriteFrame(engine::SpriteFrameCache::getInstance().getSpriteFrame(picture));
            sprite->setScale(0.35f);
        }
    }
}

void popLabel(Bought kind, const std::string& goodsId, long long amount, const engine::NodePtr& cell, float dx = 0.f)
{
    auto scene = engine::Director::getInstance().getRunningScene();
    if (!scene)
        return;
    auto pop = CCBNode::create(kPopLayout);
    // Every group starts hidden, so the switch below has to reveal just what was bought; a kind
    // without a case would leave the label blank.
    for (const char* group : {"GoldNode", "DiamondNode", "BoombNode", "FrozenNode", "DynamicNode", "Node1"})
        setOutletShown(pop, group, false);
    float offset = 0.f;
    switch (kind) {
    case Bought::Diamonds:
        showGroup(pop, "DiamondNode", "DiamondTTF", amount);
        offset += 30.f;
        break;
    case Bought::Gold: showGroup(pop, "GoldNode", "GoldTTF", amount); break;
    case Bought::Package: showPackage(pop, goodsId, offset); break;
    case Bought::Tool: showTool(pop, goodsId, amount, offset); break;
    default: break;
    }
    // The previous label is taken off before the new one gets the same tag, so quick purchases
    // replace each other instead of piling up.
    if (auto old = scene->getChildByTag(kPopTag))
        old->removeFromParent();
    engine::Vec2 at = Global::centerPoint;
    if (cell) {
        const auto size = cell->getContentSize();
        at = cell->convertToWorldSpace({size.width / 2.f, size.height / 2.f});
    }
    // Only the offset is scaled, since the cell's centre is already in world units: for diamonds
    // with a scaleFactor of 2, the label stands 60 units above the centre.
    pop->node()->setPosition(scene->convertToNodeSpace(at + engine::Vec2{dx, offset} * Global::scaleFactor));
    pop->node()->setTag(kPopTag);
    scene->addChild(pop->node(), kPopZ);
}

}  // namespace

// Shows the label alone, without the bag flight or messages of showPurchaseFeedback. Catalogue
// goods carry ID and BuyNumber, server goods id and count.
void showPopLabel(int tab, const Goods& goods, const engine::NodePtr& cell, float dx)
{
    const bool catalogue = tab == 2 || tab == 4;
    popLabel(kindOf(tab, goods), catalogue ? goods.ID : goods.id, catalogue ? goods.BuyNumber : goods.count, cell, dx);
}

void showPurchaseFeedback(int tab, const Goods& goods, const engine::NodePtr& cell)
{
    const bool catalogue = tab == 2 || tab == 4;
    const std::string id = catalogue ? goods.ID : goods.id;
    const long long amount = catalogue ? goods.BuyNumber : goods.count;
    const Bought kind = kindOf(tab, goods);
    // The flight to the bag is used only while the main UI is the running scene.
    const bool inHub = MainUI::mInstance && engine::Director::getInstance().getRunningScene() == MainUI::mInstance;
    switch (kind) {
    case Bought::Diamonds:
    case Bought::Gold:
    case Bought::Package:
    case Bought::Tool: popLabel(kind, id, amount, cell); break;
    case Bought::Equipment:
    case Bought::Material:
    case Bought::Piece:
        // Without the hub or a cell to start from, pieces get their own dialog, and equipment and
        // materials fall back to the success message.
        if (inHub && cell) {
            auto icon = kind == Bought::Equipment  ? Global::showEquipmentIcon(id, amount)
                        : kind == Bought::Material ? Global::showMaterialIcon(id, amount, true)
                                                   : Global::showTowerPieceIcon(id, amount);
            Global::showBagCollectEffect(cell, icon);
        } else if (kind == Bought::Piece) {
            Global::showBuyTowerPrice(id, amount);
        } else {
            Global::showMessageConfirmWithID("HintPurchaseSuccess");
        }
        break;
    case Bought::Tower: ItemView::showGetTowerEffect(id); break;
    case Bought::Other: Global::showMessageConfirmWithID("HintPurchaseSuccess"); break;
    }
}

}  // namespace ShopGoodsUI
