// The treasure hunt's result screen.
#include "ui/TreasureRewardUI.hpp"

#include "core/Behavior.hpp"
#include "core/CCBResource.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "data/Tables.hpp"
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Events.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Random.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/Sprite.hpp"
#include "guide/GuildHelper.hpp"
#include "host/Host.hpp"
#include "ui/HomeUI.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"

#include <algorithm>

namespace TreasureRewardUI {
namespace {

// Plays a treasure draw's result: a dimmed backdrop takes the touches, a chest opens on it, and
// the drops then fly out one by one to their places on a sheet that stays hidden until the last is
// out. show builds the backdrop and chest, the end of the "open" movement builds the sheet, and a
// repeating tick hands out the drops. All steps share mState, and delayed callbacks compare their
// backdrop with the current one, so those of a closed result do nothing.
constexpr float kTick = 0.2f;
constexpr const char* kReveal = "TreasureRewardUI.reveal";
// Where the result layouts stand on the panel area, and their size: the result's own panel there.
constexpr engine::Vec2 kSheetCentre{320.f, 470.f};
constexpr engine::Size kSheetSize{600.f, 740.f};

// The state of the one result on show. `next` is the index of the drop to hand out next,
// `presenting` holds the ticks back while a hero is shown, and `finished` lets a touch close the
// screen. `owner` lives here because the sheet is given a pointer to it.
struct State {
    std::shared_ptr<engine::LayerColor> back;
    engine::NodePtr chest;
    engine::Json entries = engine::Json::array();
    int draws = 1;
    int next = 0;
    bool presenting = false;
    bool finished = false;
    std::function<void()> again;
    engine::LayoutCallbackTable owner;
};
State mState;

// Gives the world position of the node's anchor point: a node 100 wide with anchor 0.5 is measured
// at 50. Without a node the screen's centre point stands in.
engine::Vec2 worldCentreOf(const engine::NodePtr& node)
{
    if (!node)
        return Global::centerPoint;
    const auto size = node->getContentSize();
    return node->convertToWorldSpace({size.width * node->getAnchorPoint().x, size.height * node->getAnchorPoint().y});
}

// The sheet and the backdrop are separate branches under the tab, so positions pass between them
// through world space.
engine::Vec2 onBack(engine::Vec2 world) { return mState.back ? mState.back->convertToNodeSpace(world) : world; }

std::string idOf(const engine::Json& entry)
{
    const auto it = entry.find("drop_id");
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// A missing or non-integer count reads as 1, which also means no badge.
long long countOf(const engine::Json& entry)
{
    const auto it = entry.find("count");
    return it != entry.end() && it->is_number_integer() ? it->get<long long>() : 1;
}

// Sends one drop from the chest's place to its slot; index 0 goes to "itemNode1". A drop without
// an icon is skipped, and the reveal carries on because `next` has already moved past it.
void flyOut(int index)
{
    const auto& entry = mState.entries[static_cast<size_t>(index)];
    auto icon = Global::showItemIcon(idOf(entry), countOf(entry));
    if (!icon || !mState.back || !ccb)
        return;
    auto holder = engine::Node::create();
    holder->setPosition(onBack(worldCentreOf(ccb->outlet("BoxNode"))));
    holder->addChild(icon);
    if (auto badge = badgeFor(countOf(entry), icon->getContentSize()))
        holder->addChild(badge, 1);
    mState.back->addChild(holder, 1000);
    const auto target = onBack(worldCentreOf(ccb->outlet("itemNode" + std::to_string(index + 1))));
    holder->runAction(engine::MoveTo::create(kTick, target));
    if (const auto* sound = Global::AudioCsv.find("TreasureItem"))
        engine::Audio::getInstance().playEffect(sound->Path, false);
}

// Shows the sheet, stops the ticks and opens the way for closing by touch.
void finishReveal()
{
    if (ccb)
        ccb->node()->setVisible(true);
    if (mState.back)
        mState.back->unschedule(kReveal);
    mState.finished = true;
}

// Runs every 0.2 s and hands out at most one drop. With one draw the first tick sends the drop and
// the second finishes, by which time the 0.2 s flight has had its time.
void tick()
{
    if (mState.presenting || mState.finished)
        return;
    // Fewer entries than draws end the reveal early: 10 draws with 7 entries finish on the tick
    // after the seventh drop.
    const int limit = std::min<int>(mState.draws, static_cast<int>(mState.entries.size()));
    if (mState.next >= limit) {
        finishReveal();
        return;
    }
    const int index = mState.next++;
    const std::string id = idOf(mState.entries[static_cast<size_t>(index)]);
    if (Global::TowerCsv.find(id)) {
        // Set before the presentation starts, so that its callback can clear the flag whenever it
        // runs.
        mState.presenting = true;
        std::weak_ptr<engine::LayerColor> alive = mState.back;
        ItemView::showGetTowerEffect(id, [index, alive] {
            // The result may have been closed, or replaced by another, while the hero was shown;
            // its index would then point into the wrong entries.
            if (alive.expired() || alive.lock() != mState.back)
                return;
            mState.presenting = false;
            flyOut(index);
        });
        return;
    }
    flyOut(index);
}

// Fills the table of button actions; it must run before the sheet is created with that table.
void bindSheet()
{
    auto& owner = mState.owner;
    for (int i = 1; i <= mState.draws; ++i)
        owner.set("onClickActiveButton" + std::to_string(i), [i] {
            Global::playButtonSound();
            // A slot without an entry does nothing, such as button 8 when 7 drops came.
            if (static_cast<size_t>(i) > mState.entries.size())
                return;
            const auto& entry = mState.entries[static_cast<size_t>(i - 1)];
            std::string id = idOf(entry);
            // A piece opens the hero it makes.
            if (const auto* piece = Global::TowerPieces.find(id))
                id = piece->Compose;
            Global::showItemDetail(id, countOf(entry));
        });
    owner.set("onClickShare", [] {
        Global::playButtonSound();
        Host::get().PlatformShare(Global::getMessage("ShareTitleTreasure"), Global::getMessage("ShareTemplate_T002"), [](bool) {});
        Behavior::logEvent(mState.draws == 1 ? "ShareSingleLottery" : "ShareTenLottery");
    });
    owner.set("onClickBuyButton", [] {
        Global::playButtonSound();
        // Called through a copy: the action may open a new result, which replaces mState and the
        // stored function with it.
        if (auto again = mState.again)
            again();
    });
    owner.set("onClickCancel", [] {
        Global::playButtonSound();
        close();
    });
    owner.set("onClickBoxNode2Button", [] { Global::playButtonSound(); });
}

// Cost type 4 puts the tool's icon where the diamond picture stood, type 3 hides the picture and
// writes the currency text before the number, and other types keep the picture.
void putPrice(const Global::TreasureRecord& row)
{
    auto picture = ccb->outlet("DiamondPicture");
    std::string price = std::to_string(row.CostCount);
    if (row.CostType == 4) {
        if (const auto* tool = Global::ToolCsv.find(row.CostID); tool && picture && picture->getParent()) {
            auto icon = Global::sheetPicture({"ui/CommonIcon.plist", "ui/Nmain.plist"}, tool->photo);
            icon->setScale(0.42f);
            icon->setPosition(picture->getPosition());
            picture->getParent()->addChild(icon);
        }
        if (picture)
            picture->setVisible(false);
    } else if (row.CostType == 3) {
        if (picture)
            picture->setVisible(false);
        price = Config::CurrencyType + std::to_string(row.CostCount);
    }
    setOutletText(ccb, "number", price);
}

}  // namespace

// Counts from 2 to 99 get a badge, others null. Its position is measured from the icon's centre,
// 22 scaled points in from the bottom right corner: a 100 by 100 icon at scale 1 gives (28, -28).
engine::NodePtr badgeFor(long long count, engine::Size icon)
{
    if (count < 2 || count > 99)
        return nullptr;
    auto badge = Global::sheetPicture({"ui/MainHub.plist"}, "NmailTabPoint.png");
    auto label = engine::Label::create(std::to_string(count), "font/JYT.TTF", 24.f * Global::scaleFactor);
    const auto size = badge->getContentSize();
    label->setPosition(size.width / 2.f, size.height / 2.f);
    badge->addChild(label);
    badge->setPosition(icon.width / 2.f - 22.f * Global::scaleFactor, -icon.height / 2.f + 22.f * Global::scaleFactor);
    return badge;
}

// Draw counts other than 1 and 10 are refused before anything changes, so a result already open
// stays.
void show(int draws, int pay, const engine::Json& drops, std::function<void()> again)
{
    if (draws != 1 && draws != 10)
        return;
    if (ccb || mState.back)
        close();
    auto tab = MainUI::tabNode();
    if (!tab)
        return;
    // Starts the index, flags and button table afresh; close leaves some of them as they were.
    mState = State{};
    mState.draws = draws;
    mState.again = std::move(again);
    mState.entries = drops.is_array() ? drops : engine::Json::array();
    // Ten draws come out in a random order (Fisher-Yates on the game's generator).
    if (draws == 10)
        for (int i = static_cast<int>(mState.entries.size()) - 1; i > 0; --i)
            std::swap(mState.entries[static_cast<size_t>(i)], mState.entries[static_cast<size_t>(engine::Random::nextInt(0, i))]);
    // The price row's key joins `pay` with 1 for a single draw or 2 for ten: pay 3 with ten draws
    // gives "Lottery_32".
    const std::string rowId = "Lottery_" + std::to_string(pay) + (draws == 1 ? "1" : "2");
    const std::string armature = draws == 1 ? "eff_box_settlement" : "eff_box_settlement02";
    auto back = engine::LayerColor::create({0, 0, 0, 191}, Global::realSize.width, Global::realSize.height);
    // Only the backdrop is dimmed: the chest and the drops stay whole over it.
    back->setCascadeOpacityEnabled(false);
    // The tab's own origin may lie elsewhere, so the layer is placed at the world origin to start
    // at the screen's corner.
    back->setPosition(tab->convertToNodeSpace({0.f, 0.f}));
    auto listener = engine::EventListenerTouchOneByOne::create();
    // Touches end at the backdrop, before the reveal is finished too, when they close nothing.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch&) { return true; };
    listener->onTouchEnded = [draws](engine::Touch&) {
        if (!mState.finished)
            return;
        Behavior::logEvent(draws == 1 ? "CloseSingleLottery" : "CloseTenLottery");
        close();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, back.get());
    tab->addChild(back);
    mState.back = back;
    // The result stands on a panel of its own, under the chest and the items: the hunt's panel
    // must not show through the dim behind them.
    auto panel = engine::Scale9Sprite::create("ui/kit/panel.png", {34.f, 34.f, 50.f, 50.f});
    panel->setPreferredSize({kSheetSize.width * Global::scaleFactor, kSheetSize.height * Global::scaleFactor});
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(back->convertToNodeSpace(tab->convertToWorldSpace(kSheetCentre * Global::scaleFactor)));
    back->addChild(panel, 1);

    auto holder = engine::Node::create();
    // The middle of the panel area.
    holder->setPosition(back->convertToNodeSpace(Global::centerPoint));
    // Inside the backdrop the panel has order 1, the chest 999 and the drops 1000, so drops fly
    // over the chest.
    back->addChild(holder, 999);
    mState.chest = holder;
    auto chest = Global::createUIEffect(armature, false);
    if (!chest)
        return;
    chest->setScale(3.f);
    holder->addChild(chest);
    chest->getAnimation().play("open", 0);
    engine::Audio::getInstance().playEffect("music/openchest.mp3", false);
    std::weak_ptr<engine::LayerColor> alive = back;
    chest->getAnimation().setMovementEventCallFunc([alive, rowId](engine::Armature& a, engine::MovementEventType type, const std::string& movement) {
        // Only the first end of "open" builds the sheet: "circulate" has another name, and an
        // existing `ccb` bars a second build.
        if (type != engine::MovementEventType::Complete || movement != "open" || mState.finished || alive.lock() != mState.back || ccb)
            return;
        bindSheet();
        ccb = CCBNode::create(mState.draws == 1 ? CCBResource::UI::TreasureReward1 : CCBResource::UI::TreasureReward10, &mState.owner);
        std::weak_ptr<engine::Node> sheet = ccb->node();
        // Clears `ccb` when the sheet leaves the scene by some way other than close. The
        // comparison keeps an old sheet's exit from clearing a newer one, and the weak pointer
        // keeps the node from owning itself.
        ccb->node()->setOnExitCallback([sheet] {
            if (ccb && ccb->node() == sheet.lock())
                ccb.reset();
        });
        if (const auto* row = Global::Treasure.find(rowId))
            putPrice(*row);
        setOutletText(ccb, "Label", Global::getMessage("TreasureHunt_2"));
        setOutletText(ccb, "ShareTitle", Global::getMessage("HintUiTreasure_4"));
        setOutletText(ccb, "BuyTitle", Global::getMessage("HintUiTreasure_3"));
        // Hidden until the reveal ends, yet its outlets already give the chest and drops their
        // targets.
        ccb->node()->setVisible(false);
        if (auto tabNode = MainUI::tabNode())
            tabNode->addChild(ccb->node(), 1);
        if (!Config::AllowShare) {
            setOutletShown(ccb, "ShareNode", false);
            if (auto buy = ccb->outlet("BuyNode"))
                buy->setPosition(0.f, 0.f);
        }
        a.getAnimation().play("circulate");
        const auto target = onBack(worldCentreOf(ccb->outlet("BoxNode")));
        // The ticks start only once the chest has reached its place, since drops set out from
        // there.
        mState.chest->runAction(engine::Sequence::create(
            {engine::MoveTo::create(1.f, target), engine::CallFunc::create([alive] {
                 if (auto b = alive.lock(); b && b == mState.back)
                     b->schedule([](float) { tick(); }, kReveal, kTick);
             })}));
    });
}

void close()
{
    // Taken out of `ccb` before removal, so the exit callback finds it empty while the local
    // pointer keeps the sheet alive.
    auto sheet = std::move(ccb);
    ccb.reset();
    if (sheet)
        sheet->node()->removeFromParent();
    auto back = std::move(mState.back);
    mState.back.reset();
    if (back) {
        back->unschedule(kReveal);
        back->removeFromParent();
    }
    mState.chest.reset();
    // The entries and the revealed count are kept, so they can still be read after closing, until
    // the next show or reset.
    mState.finished = false;
    mState.presenting = false;
    // While the guide asks for it, closing leads to the home panel and its CharacterBTN.
    if (GuildHelper::needGuildChangeCharacter()) {
        MainUI::showUI(HomeUI::panel());
        if (MainUI::bottomUI)
            MainUI::showClipOnUI(MainUI::bottomUI->outlet("CharacterBTN"));
    }
}

engine::NodePtr back() { return mState.back; }
const engine::Json& entries() { return mState.entries; }
// Counts drops handed out, including a hero still being presented whose icon has not flown yet.
int revealed() { return mState.next; }
bool finished() { return mState.finished; }

// Unlike close, this skips the guide step and also drops the entries, the repeat action and the
// button table.
void reset()
{
    auto sheet = std::move(ccb);
    ccb.reset();
    if (sheet)
        sheet->node()->removeFromParent();
    if (mState.back)
        mState.back->removeFromParent();
    mState = State{};
}

}  // namespace TreasureRewardUI
