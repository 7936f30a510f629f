// The arena's rank rewards list.
#include "ui/PvpRewardListUI.hpp"

#include "account/Lord.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/HeadData.hpp"
#include "core/ItemIcons.hpp"
#include "data/Lookups.hpp"
#include "data/Tables.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"
#include "ui/PvpMainUI.hpp"

#include <array>

namespace PvpRewardListUI {
namespace {

// Builds the reward table from the Global::PvpRank bands and answers clicks on its icons. show()
// takes down a standing layout and calls build(), which looks up a band for columns 1 to 5 and
// lets fill() draw its three rewards and note them in mDrawn. A click comes back as a column and a
// reward number, is looked up in mDrawn and goes on to showRewardDetail(). The layout and its
// callback table live at file level, so one panel can stand at a time.
const std::string kLayout = "ccbUI/Newrank_reward.ccbi";
constexpr float kIconScale = 0.7f;

CCBNodePtr mLayout;
engine::LayoutCallbackTable mOwner;
// Filled by fill() and read by onClickItem(). It is cleared at the next build() or reset(), not by
// hide().
std::map<std::pair<int, int>, Reward> mDrawn;

// Returns the first band in table order that passes the test, or null. The pointer is borrowed
// from the table entry, so it must not be kept past a reload of the table. The test is a plain
// function pointer, which is why the number goes in as an argument instead of a lambda capture.
const Global::PvpRankRecord* bandWhere(bool (*holds)(const Global::PvpRankRecord&, long long), long long n)
{
    for (const auto& entry : Global::PvpRank)
        if (holds(*entry.record, n))
            return entry.record.get();
    return nullptr;
}

std::array<Reward, 3> rewardsOf(const Global::PvpRankRecord& band)
{
    return {{{band.AttachmentID1, band.ToolsID1, band.AttachmentNum1},
             {band.AttachmentID2, band.ToolsID2, band.AttachmentNum2},
             {band.AttachmentID3, band.ToolsID3, band.AttachmentNum3}}};
}

void back()
{
    Global::playButtonSound();
    MainUI::showUI(PvpMainUI::panel());
}

void bindPanel()
{
    mOwner.set("onClickCancel", [] { back(); });
    mOwner.set("onClickYes", [] { back(); });
    // The endless popup's start button, hidden here.
    mOwner.set("onClickStart", [] {});
    // fill() notes rewards 1 to 3, so a click on reward 4 finds nothing in mDrawn and does
    // nothing.
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 4; ++r)
            mOwner.set("onClickItem" + std::to_string(c) + std::to_string(r), [c, r] { onClickItem(c, r); });
}

void fill(int column, const Global::PvpRankRecord* band)
{
    // Without a band the column keeps what the layout file holds and gets no entries in mDrawn, so
    // its clicks are ignored.
    if (!band)
        return;
    const auto rewards = rewardsOf(*band);
    for (int n = 1; n <= 3; ++n) {
        auto holder = mLayout->outlet("1Drop" + std::to_string(n) + std::to_string(column));
        if (!holder)
            continue;
        holder->removeAllChildren();
        const Reward& reward = rewards[static_cast<size_t>(n - 1)];
        if (auto icon = rewardIcon(reward)) {
            icon->setScale(kIconScale);
            holder->addChild(icon);
        }
        // Noted even when rewardIcon() gave null; the click then ends in showRewardDetail(), which
        // ignores kinds it does not know.
        mDrawn[{column, n}] = reward;
    }
}

void build()
{
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("ui/ItemView.plist");
    bindPanel();
    mDrawn.clear();
    mLayout = CCBNode::create(kLayout, &mOwner);
    auto root = mLayout->node();
    // Between the top bar and the bottom bar.
    root->setPosition(Global::centerPoint + engine::Vec2{0.f, 10.f});
    if (auto tab = MainUI::tabNode())
        tab->addChild(root);
    // The callback holds the node weakly, since a strong pointer stored in the node itself would
    // keep it alive for good. Comparing it with the current layout stops an old panel's late exit
    // from clearing a newer one.
    std::weak_ptr<engine::Node> weak = root;
    root->setOnExitCallback([weak] {
        if (mLayout && mLayout->node() == weak.lock())
            mLayout.reset();
    });
    setOutletText(mLayout, "TTFTip", Global::getMessage("HintUiMainPanel_PvpRewardListUI"));
    setOutletText(mLayout, "PvpYesTitle", Global::getMessage("HintUiPvp_Main_7"));
    setOutletShown(mLayout, "ButtonPvp", true);
    setOutletShown(mLayout, "PVPjiangli", true);
    setOutletShown(mLayout, "ButtonEndless", false);
    setOutletShown(mLayout, "benzhoujiangli", false);
    if (auto head = mLayout->outlet("Sprite6")) {
        head->removeAllChildren();
        head->addChild(HeadData::showIcon());
    }
    const long long rank = PlayerData::getPlayerRankingByMode("pvp");
    setOutletText(mLayout, "mepaihang", rank == 0 ? Global::getMessage("HintList_1") : std::to_string(rank));
    ItemView::RankTiers tiers;
    for (int c = 1; c <= 4; ++c) {
        // Columns 1 to 3 need a band of exactly one rank, such as 2 to 2 for column 2. Column 4
        // takes the band that starts at rank 4, wherever it ends.
        const auto* band = c < 4 ? bandWhere([](const Global::PvpRankRecord& b, long long n) { return b.RankingTag1 == n && b.RankingTag2 == n; }, c)
                                 : bandWhere([](const Global::PvpRankRecord& b, long long n) { return b.RankingTag1 == n; }, c);
        fill(c, band);
        if (band)
            tiers[static_cast<size_t>(c - 1)] = std::pair{band->RankingTag1, band->RankingTag2};
    }
    // Rank 0 means unranked: the text above shows HintList_1 and column 5 stays unfilled.
    fill(5, rank > 0 ? Global::pvpRankBand(rank) : nullptr);
    ItemView::setRankRewardCaptions(mLayout, tiers);
}

}  // namespace

const MainPanel& panel()
{
    static const MainPanel p{.name = "PvpRewardListUI",
                             .show = [](const engine::Json&) { show(); },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); }};
    return p;
}

void show()
{
    if (mLayout)
        hide();
    build();
}

void hide()
{
    if (!mLayout)
        return;
    // The local pointer keeps the node alive once mLayout is dropped. Dropping mLayout first means
    // the exit callback finds nothing left to clear.
    auto node = mLayout->node();
    mLayout.reset();
    node->removeFromParent();
}

engine::NodePtr getPanel() { return mLayout ? mLayout->node() : nullptr; }
CCBNodePtr layout() { return mLayout; }
const std::map<std::pair<int, int>, Reward>& drawn() { return mDrawn; }

void onClickItem(int column, int reward)
{
    const auto it = mDrawn.find({column, reward});
    if (it == mDrawn.end())
        return;
    showRewardDetail(it->second.kind, it->second.id, it->second.amount);
}

engine::NodePtr rewardIcon(const Reward& reward)
{
    switch (reward.kind) {
    case 1: return Global::showGoldIcon(reward.amount);
    case 2: return Global::showDiamondIcon(reward.amount);
    case 3: return Global::showPowerIcon(reward.amount);
    case 4:
    case 5:
    case 6:
    case 7: return reward.id.empty() ? nullptr : Global::showItemIcon(reward.id);
    case 8: return Global::showSuccessIcon(reward.amount);
    default: return nullptr;
    }
}

void showRewardDetail(long long kind, const std::string& id, long long amount)
{
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 8: (void)ItemView::showResDetail(static_cast<int>(kind), amount); return;
    case 4:
    case 5:
    case 6:
    case 7:
        // The hero popup needs both a piece row with a Compose value and a hero row under that
        // value. If either is missing, the plain item detail opens.
        if (const auto* piece = Global::TowerPieces.find(id); piece && !piece->Compose.empty() && Global::TowerCsv.find(piece->Compose)) {
            (void)ItemView::showTowerDetail(piece->Compose);
            return;
        }
        Global::showItemDetail(id);
        return;
    default: return;
    }
}

void reset()
{
    // The layout goes before the callback table, because it was created with a pointer to mOwner.
    mLayout.reset();
    mDrawn.clear();
    mOwner = engine::LayoutCallbackTable();
}

}  // namespace PvpRewardListUI
