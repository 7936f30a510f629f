// The side-button columns of the main layout.
#include "ui/MainUIButton.hpp"

#include "account/MonthCard.hpp"
#include "account/ShopCounts.hpp"
#include "account/TollgateData.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/LoadingScene.hpp"
#include "engine/Actions.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Events.hpp"
#include "engine/Layer.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"
#include "ui/NovicePacksUI.hpp"
#include "ui/SecretStoreShopUI.hpp"
#include "ui/ShopGoodsUI.hpp"

#include <optional>

namespace MainUIButton {
namespace {

// Keeps two columns of armature icons at the side of the main layout and turns touches on them
// into actions. Each column is a vector sorted by ptag whose order decides which slot an icon
// gets, so inserting or removing an entry moves the later icons along. init has to run after
// MainUI::UI is set and before the pushes; it clears both columns and hangs one touch listener on
// the strip. A touch is remembered in mPending when it begins, and the action runs once the icon's
// press movement has finished.
constexpr float kRewardDotShift = 29.3f;
// Above the spotlight, which goes onto the same scene at 1001.
constexpr int kBlockerZ = 10000;

// The icon a touch began on, until its press has run (or the touch ended elsewhere).
struct Pending {
    bool second = false;
    // Held by icon, not by index, because a column can shift between touch and release. If the
    // icon is removed meanwhile, the press lapses.
    std::weak_ptr<engine::Armature> effect;
};
std::optional<Pending> mPending;
// The layout the columns were built in.
std::weak_ptr<engine::Node> mLayout;

engine::NodePtr outlet(const std::string& name) { return MainUI::UI ? MainUI::UI->outlet(name) : nullptr; }
engine::NodePtr slot(bool second, size_t position)
{
    // Positions count from 1: slot(false, 1) is Node1 and slot(true, 2) is Node2_2.
    return outlet((second ? "Node2_" : "Node") + std::to_string(position));
}

// True while the columns' layout is the main layout on the stage.
bool onStage()
{
    auto layout = mLayout.lock();
    return layout && MainUI::UI && layout == MainUI::UI->node() && layout->isRunning();
}

std::shared_ptr<engine::Armature> createIcon(const SideButtonDesc& desc)
{
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/" + desc.name + "/" + desc.name + ".ExportJson");
    auto effect = engine::Armature::create(desc.name);
    effect->getAnimation().playWithIndex(0);
    if (desc.exfunc)
        desc.exfunc(effect);
    return effect;
}

size_t insertionPosition(const std::vector<SideButton>& column, int ptag)
{
    size_t p = 0;
    // Equal tags go behind those already there. In a column 1, 2, 4 a new 3 lands at index 2, and
    // so does a second 2.
    while (p < column.size() && column[p].ptag <= ptag)
        ++p;
    return p;
}

// Where an icon sits in its slot: the middle of the slot's box, so the box (what the lessons' hole
// covers) lies round the icon.
engine::Vec2 middleOf(const engine::NodePtr& slotNode)
{
    const auto size = slotNode->getContentSize();
    return {size.width / 2.f, size.height / 2.f};
}

// Changes the parent without cleanup, so the icon's running movement and actions survive. With
// more icons than slots the target is null and the icon stays where it is; a new one then stays
// off the stage.
void moveInto(const std::shared_ptr<engine::Armature>& effect, const engine::NodePtr& target)
{
    if (!effect || !target)
        return;
    if (effect->getParent() != target.get()) {
        effect->removeFromParentAndCleanup(false);
        target->addChild(effect);
    }
    effect->setPosition(middleOf(target));
}

// Every entry from `from` on (0-based) into the slot of its position.
void settle(std::vector<SideButton>& column, bool second, size_t from)
{
    for (size_t j = from; j < column.size(); ++j)
        moveInto(column[j].effect, slot(second, j + 1));
}

void placeRewardDot()
{
    // The dots follow the entry with ptag 4: a slot at x 40 and a scale factor of 1 put both at
    // 69.3. Without such an entry they stay put.
    for (size_t k = 0; k < mButtons.size(); ++k) {
        if (mButtons[k].ptag != 4)
            continue;
        auto at = slot(false, k + 1);
        if (!at)
            return;
        const float x = at->getPositionX() + kRewardDotShift * Global::scaleFactor;
        for (const char* name : {"TipReward", "TipRewardNumber"})
            if (auto dot = outlet(name))
                dot->setPositionX(x);
        return;
    }
}

void removeFrom(std::vector<SideButton>& column, bool second, const std::string& name)
{
    for (size_t i = 0; i < column.size(); ++i) {
        if (column[i].name != name)
            continue;
        if (column[i].effect)
            column[i].effect->removeFromParent();
        // Used as a slot position, j is one place earlier than the entry's own. Removing index 1
        // of four sends index 2 to slot 2 and index 3 to slot 3; the erase then makes indices and
        // slots agree again.
        for (size_t j = i + 1; j < column.size(); ++j)
            moveInto(column[j].effect, slot(second, j));
        column.erase(column.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

// The pointer leads into the column's vector and is good until that column changes, so onEnded
// copies the icon and the action before the movement plays.
SideButton* findPending()
{
    if (!mPending)
        return nullptr;
    auto effect = mPending->effect.lock();
    if (!effect)
        return nullptr;
    for (auto& entry : mPending->second ? mButtonsEx : mButtons)
        if (entry.effect == effect)
            return &entry;
    return nullptr;
}

bool onBegan(engine::Touch& touch)
{
    auto strip = outlet("MainTab");
    if (!strip || !strip->isVisibleOnStage())
        return false;
    // A main-column press stays pending through its press movement, and new touches are refused
    // until then, so a quick second tap cannot start another action. A pending press of the second
    // column does not block; a new one replaces it.
    if (mPending && !mPending->second)
        return false;
    for (bool second : {false, true})
        for (const auto& entry : second ? mButtonsEx : mButtons)
            if (entry.effect && entry.effect->isVisibleOnStage() && touch.isInside(*entry.effect)) {
                mPending = Pending{second, entry.effect};
                return true;
            }
    return false;
}

void onEnded(engine::Touch& touch)
{
    SideButton* entry = findPending();
    if (!entry || !touch.isInside(*entry->effect)) {
        mPending.reset();
        return;
    }
    if (HomeUI::lessonDue(1003))
        MainUI::showClipOnUI(nullptr);
    Global::playButtonSound();
    auto effect = entry->effect;
    auto action = entry->onClick;
    auto finish = [action] {
        mPending.reset();
        if (action)
            action();
    };
    auto& animation = effect->getAnimation();
    animation.setMovementEventCallFunc(
        [finish](engine::Armature& icon, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            // Unhooked before the idle movement starts, or a Complete from that movement would run
            // the action again.
            icon.getAnimation().setMovementEventCallFunc({});
            icon.getAnimation().playWithIndex(0);
            finish();
        });
    if (!animation.playWithIndex(1)) {
        // An icon without a press movement still answers its press.
        animation.setMovementEventCallFunc({});
        finish();
    }
}

// Brings in an icon over about a second: 0.1 s of delay, 0.4 s while later icons slide, 0.5 s of
// fade, then the sound and the spotlight. A transparent mask lies over the scene meanwhile, so
// each way out has to call removeBlocker or the mask would stay.
void pushAnimated(SideButton entry)
{
    auto scene = LoadingScene::mInstance;
    std::weak_ptr<engine::Node> blocker;
    if (scene) {
        auto mask = CommonFunc::createMaskLayer({0, 0, 0, 0});
        scene->addChild(mask, kBlockerZ);
        blocker = mask;
    }
    placeRewardDot();
    auto layout = MainUI::UI ? MainUI::UI->node() : nullptr;
    auto removeBlocker = [blocker] {
        if (auto mask = blocker.lock())
            mask->removeFromParent();
    };
    if (!layout) {
        removeBlocker();
        return;
    }
    layout->runAction(engine::Sequence::create({engine::DelayTime::create(0.1f), engine::CallFunc::create([entry, removeBlocker] {
        // The layout may have left the stage during the delay; the columns are then not touched,
        // but the mask still has to go.
        if (!onStage()) {
            removeBlocker();
            return;
        }
        const size_t p = insertionPosition(mButtons, entry.ptag);
        mButtons.insert(mButtons.begin() + static_cast<std::ptrdiff_t>(p), entry);
        for (size_t j = p + 1; j < mButtons.size(); ++j) {
            auto target = slot(false, j + 1);
            auto above = slot(false, j);
            if (!target || !above || !mButtons[j].effect)
                continue;
            moveInto(mButtons[j].effect, target);
            // Starts the icon where it was, expressed in the new slot's coordinates. With the old
            // slot at y 300, the new one at 200 and a middle of 40, it starts at 140 and slides to
            // 40.
            mButtons[j].effect->setPosition(above->getPosition() - target->getPosition() + middleOf(target));
            mButtons[j].effect->runAction(engine::MoveTo::create(0.4f, middleOf(target)));
        }
        auto holder = slot(false, p + 1);
        auto effect = entry.effect;
        if (!holder || !effect) {
            removeBlocker();
            return;
        }
        moveInto(effect, holder);
        effect->setOpacity(0);
        std::weak_ptr<engine::Node> weakHolder = holder;
        effect->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.4f), engine::FadeIn::create(0.5f), engine::CallFunc::create([weakHolder, removeBlocker] {
                 engine::Audio::getInstance().playEffect("music/sound_Unlock1.mp3", false);
                 if (auto at = weakHolder.lock())
                     MainUI::showClipOnUI(at);
                 removeBlocker();
             })}));
        // The insert may have moved the reward icon: with tags 1 and 4, a new 2 takes it from slot
        // 2 to slot 3.
        placeRewardDot();
    })}));
}

// The picture of the first starter pack still for sale, on both picture bones.
void decorateNoviceIcon(const std::shared_ptr<engine::Armature>& effect)
{
    static const char* const kFrames[] = {"NmainHeroPacks_T.png", "NmainChaozhilibao_T.png", "NmainEnjoyPacks_T.png"};
    // Positions 1 to 3 pick frames 0 to 2; any other value leaves the icon's picture as it is.
    const int position = ShopData::buyPlayerGoods().first;
    if (!effect || position < 1 || position > 3)
        return;
    for (const char* bone : {"Layer2", "Layer4"})
        if (auto b = effect->getBone(bone)) {
            b->addDisplay(kFrames[position - 1], 0);
            b->changeDisplayWithIndex(0);
        }
}

}  // namespace

void init()
{
    mButtons.clear();
    mButtonsEx.clear();
    mPending.reset();
    mLayout.reset();
    auto strip = outlet("MainTab");
    if (!strip)
        return;
    mLayout = MainUI::UI->node();
    // Stays hidden until setCurrent is given the home panel.
    strip->setVisible(false);
    auto layer = engine::Layer::create();
    strip->addChild(layer);
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = onBegan;
    listener->onTouchMoved = [](engine::Touch&) {};
    listener->onTouchEnded = onEnded;
    listener->onTouchCancelled = [](engine::Touch&) { mPending.reset(); };
    // Bound to the layer, so the listener goes away with the layout it serves.
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());
}

void pushButton(const SideButtonDesc& desc, bool animated)
{
    SideButton entry{desc.ptag, desc.name, desc.func, createIcon(desc), desc.exfunc};
    if (animated) {
        pushAnimated(std::move(entry));
        return;
    }
    const size_t p = insertionPosition(mButtons, desc.ptag);
    mButtons.insert(mButtons.begin() + static_cast<std::ptrdiff_t>(p), std::move(entry));
    settle(mButtons, false, p);
    placeRewardDot();
}

void removeButton(const std::string& name) { removeFrom(mButtons, false, name); }

void pushButtonEx(const SideButtonDesc& desc)
{
    // createIcon has already applied exfunc; the entry itself does not keep it.
    SideButton entry{desc.ptag, desc.name, desc.func, createIcon(desc), {}};
    const size_t p = insertionPosition(mButtonsEx, desc.ptag);
    mButtonsEx.insert(mButtonsEx.begin() + static_cast<std::ptrdiff_t>(p), std::move(entry));
    settle(mButtonsEx, true, p);
}

void removeButtonEx(const std::string& name) { removeFrom(mButtonsEx, true, name); }

void hideNoviceIcon()
{
    // The pack popup also opens over other scenes: the columns of a layout off the stage are left
    // alone, and the next build makes them anew.
    if (!onStage())
        return;
    for (size_t i = 0; i < mButtons.size(); ++i) {
        if (mButtons[i].name != kNoviceIcon)
            continue;
        if (ShopData::finishBuyPacks()) {
            if (mButtons[i].effect)
                mButtons[i].effect->removeFromParent();
            // The gap closes by moving the next slot, with its icon inside, onto this one's place.
            // With the pack in slot 3 and the reward in slot 4, slot 4 takes slot 3's position,
            // and placeRewardDot reads the new x from it.
            auto here = slot(false, i + 1);
            auto below = slot(false, i + 2);
            if (here && below)
                below->setPosition(here->getPosition());
            placeRewardDot();
            mButtons.erase(mButtons.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (mButtons[i].exfunc) {
            // A pack is still for sale, so the decorator runs again to put up its picture.
            mButtons[i].exfunc(mButtons[i].effect);
        }
        return;
    }
}

void pushMainButtons()
{
    // Tags fix the order, not the slot: when the treasure and pack icons are both left out, the
    // reward icon sits in slot 2.
    pushButton({"eff_ui_Interface_Shop", 1, [] {
                    MainUI::showUI(ShopGoodsUI::panel());
                    ShopGoodsUI::setTabIndex(2);
                    if (HomeUI::lessonDue(1014))
                        MainUI::showClipNilUI();
                }});
    // While its lesson is due the carousel adds the treasure button itself.
    if (TollgateData::getLastUnlock() >= 4 && !HomeUI::lessonDue(1003))
        pushButton({"eff_ui_Interface_Geocaching", 2, [] { MainUI::showUI("TreasureUI"); }});
    if (!Config::HideNovice && !ShopData::finishBuyPacks())
        pushButton({kNoviceIcon, 3, [] { NovicePacksUI::show(); }, decorateNoviceIcon});
    pushButton({kRewardIcon, 4, [] { MainUI::showUI("RewardUI"); }});
}

void showLimitGift()
{
    auto offer = PlayerData::getLimitTimerGoods("LimitPackage");
    if (!offer || !MainUI::UI)
        return;
    if (offer->IsStar())
        pushButtonEx({kLimitGiftIcon, 1, [] { SecretStoreShopUI::show(); }});
    // Scheduled even when no icon was pushed. The offer is looked up afresh each second; once it
    // is gone or stopped, the icon is removed if present and the schedule ends itself.
    MainUI::UI->node()->schedule(
        [](float) {
            auto running = PlayerData::getLimitTimerGoods("LimitPackage");
            if (running && !running->IsStop())
                return;
            removeButtonEx(kLimitGiftIcon);
            if (MainUI::UI)
                MainUI::UI->node()->unschedule("MainUIButton.limitGift");
        },
        "MainUIButton.limitGift", 1.f);
}

void reset()
{
    mButtons.clear();
    mButtonsEx.clear();
    mPending.reset();
    mLayout.reset();
}

}  // namespace MainUIButton
