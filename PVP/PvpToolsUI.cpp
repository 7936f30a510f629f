// The arena's tools panel.
#include "PVP/PvpToolsUI.hpp"

#include "account/Backpack.hpp"
#include "account/Lord.hpp"
#include "account/AnswerValue.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "data/Tables.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TableView.hpp"
#include "ui/MainUI.hpp"
#include "ui/TableCells.hpp"

#include <array>

namespace PvpToolsUI {
namespace {

// Builds the arena tools panel from two CCB layouts and keeps it in namespace-level state, so one
// panel is tracked at a time. show() builds it through create() when none stands under the current
// tab node, then reloads the list; hide() takes it off the stage and forgets it. The table makes
// no rows itself: create() builds them first and the table's callbacks hand them out. The texts
// are filled during create(), not by a later show() of a standing panel.
constexpr float kCellWidth = 300.f;
constexpr float kCellHeight = 130.f;
// The arena's tools add nothing to the power yet.
constexpr long long kToolsBonus = 0;

// goods is looked up in the shop table for the picture and texts, tool in the player's data for
// the count owned.
struct ToolRow {
    const char* goods;
    const char* tool;
};
// mRows must have at least as many entries as this table: create() writes mRows[i] for each index
// here, so a third tool needs both sizes raised.
constexpr std::array<ToolRow, 2> kRows{{{"Time_1", "DJ003"}, {"Freeze_1", "DJ202"}}};

CCBNodePtr mLayout;
std::array<CCBNodePtr, 2> mRows;
std::shared_ptr<engine::TableView> mTable;
// Handed to CCBNode::create by address, so both callback tables live at namespace scope; forget()
// leaves them bound.
engine::LayoutCallbackTable mOwner;
engine::LayoutCallbackTable mRowOwner;

float scale() { return Global::scaleFactor; }

CCBNodePtr buildRow(const ToolRow& tool)
{
    auto ccb = CCBNode::create(CCBResource::UI::PVPSHOP_TAB, &mRowOwner);
    const auto* goods = Global::NormalShop.find(tool.goods);
    // Without a shop entry the row keeps the layout's own picture and texts, yet still gets its
    // count.
    if (goods) {
        if (auto holder = ccb->outlet("ItemIcon")) {
            auto icon = engine::Sprite::createWithSpriteFrameName(goods->Image);
            icon->setScale(0.8f);
            holder->addChild(icon);
        }
        setOutletText(ccb, "Name", Global::getMessage("ShopItemName_" + goods->ID));
        setOutletText(ccb, "Text", Global::getMessage("ShopItemDescription_" + goods->ID));
    }
    const long long owned = PlayerData::getToolNumber(tool.tool);
    setOutletText(ccb, "itemnumber", std::to_string(owned));
    setOutletShown(ccb, "itemnumber", owned >= 1);
    setOutletShown(ccb, "TipEvo", owned >= 1);
    return ccb;
}

long long pvpValue(const char* key) { return AnswerValue::whole(PlayerData::mPvpPlayerData, key, 0); }

// Only drops the references. It does not take the node off the stage, which is why hide() does
// that first.
void forget()
{
    mLayout.reset();
    mRows = {};
    mTable.reset();
}

void makeTable()
{
    engine::TableViewDataSource source;
    source.numberOfCells = [](engine::TableView&) { return mRows.size(); };
    source.cellSize = [](engine::TableView&, size_t) { return engine::Size{kCellWidth * scale(), kCellHeight * scale()}; };
    source.cellAtIndex = [](engine::TableView& table, size_t i) {
        return TableCells::holding(table, i < mRows.size() ? mRows[i] : nullptr, {5.f, 0.f});
    };
    auto area = mLayout->outlet("Layer");
    // Made even when the layout has no Layer outlet, then with an empty size, because show()
    // reloads mTable without checking it.
    mTable = engine::TableView::create(std::move(source), area ? area->getContentSize() : engine::Size{});
    mTable->setVerticalFillOrder(engine::TableFillOrder::TopDown);
    if (area)
        area->addChild(mTable);
}

void bind()
{
    mRowOwner.set("onClickSendPhysical", [] {});
    mOwner.set("onClickBack", [] {
        Global::playButtonSound();
        MainUI::showUI("PvpMainUI");
    });
    mOwner.set("onClickBuyButton", [] {
        Global::playButtonSound();
        if (links.startBattle)
            links.startBattle();
    });
    mOwner.set("onClickTip1", [] {
        if (mLayout)
            CommonFunc::showToast(mLayout->outlet("BuddleSupplyNode"), Global::getMessage("Hintpvp02"));
    });
    mOwner.set("onClickTip2", [] {
        if (mLayout)
            CommonFunc::showToast(mLayout->outlet("Tip2"),
                                  string::format(Global::getMessage("Hintpvp01"), {pvpValue("pvp_atk"), kToolsBonus}));
    });
}

void create()
{
    // Loaded ahead of buildRow(), which makes its icons by frame name.
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("ui/Nshop.plist");
    bind();
    for (size_t i = 0; i < kRows.size(); ++i)
        mRows[i] = buildRow(kRows[i]);
    mLayout = CCBNode::create(CCBResource::UI::PVPSHOP, &mOwner);
    setOutletText(mLayout, "Title", Global::getMessage("HintUiPvp_Tools_1"));
    setOutletText(mLayout, "ServiceTitle", Global::getMessage("HintUiPvp_Shop_2"));
    setOutletText(mLayout, "PowerTitle", Global::getMessage("PlyerpowerRate"));
    setOutletText(mLayout, "BuyTitle", Global::getMessage("HintUiPvp_Tools_2"));
    if (auto tab = MainUI::tabNode())
        tab->addChild(mLayout->node(), 1);
    // Leaving the stage forgets the panel, its list and its rows.
    std::weak_ptr<CCBNode> weak = mLayout;
    // The panel's own node holds this callback, so it captures the panel weakly; a strong capture
    // would keep the panel alive through itself. Comparing with mLayout stops an old panel's late
    // exit from wiping a newer one.
    mLayout->node()->setOnExitCallback([weak] {
        auto self = weak.lock();
        if (self && self == mLayout && !self->node()->isRunning())
            forget();
    });
    makeTable();
    setOutletText(mLayout, "ServiceText", std::to_string(pvpValue("merit_point")));
    setOutletText(mLayout, "CharacterBattleText", std::to_string(pvpValue("pvp_atk")));
}

}  // namespace

const MainPanel& panel()
{
    static const MainPanel p{.name = "PvpToolsUI",
                             .show = [](const engine::Json&) { show(); },
                             .hide = [] { hide(); },
                             .getPanel = [] { return layout() ? layout()->node() : nullptr; }};
    return p;
}

void show()
{
    if (!mLayout || mLayout->node()->getParent() != MainUI::tabNode().get()) {
        forget();
        create();
    }
    mTable->reloadData();
}

void hide()
{
    if (mLayout)
        mLayout->node()->removeFromParent();
    forget();
}

CCBNodePtr layout() { return mLayout; }
// Counts from 1: row(1) is mRows[0], row(2) is mRows[1], and 0 or 3 gives null.
CCBNodePtr row(int n) { return n >= 1 && n <= static_cast<int>(mRows.size()) ? mRows[static_cast<size_t>(n - 1)] : nullptr; }

void reset()
{
    hide();
    links = {};
}

}  // namespace PvpToolsUI
