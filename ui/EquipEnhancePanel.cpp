// The enhance panel: the hold, the preview and acceptance of each oil, the glow's level steps and the
// batch sent on release.
#include "ui/EquipEnhancePanel.hpp"

#include "account/Backpack.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "data/Tables.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/EquipCombineView.hpp"
#include "ui/EquipStats.hpp"
#include "ui/MainUI.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace EquipEnhancePanel {
namespace {

// The wait shrinks with each repeat until it meets the floor: 0.25, 0.175, 0.1225, 0.086, 0.06 and
// 0.042 s, then 0.0294 is raised to 0.03 from fed = 6 on.
constexpr float kFirstDelay = 0.25f;
constexpr float kQuicken = 0.7f;
constexpr float kShortestDelay = 0.03f;
constexpr float kGlowSpeed = 1.2f;
// Marks the one repeating action of a hold, so that stopHold ends it without touching other
// actions on the same node.
constexpr int kRepeatTag = 4711;
const engine::Color3B kGlowTint{2, 179, 255};
// The values that flash at each level gained, and their own colours.
constexpr const char* kPulsed[] = {"TTF1", "TTF2", "TTF3"};
// Looked up by pulse, so that a flash starting before the last one has ended does not take a half
// blue tint for the label's own colour.
std::map<std::string, engine::Color3B> mValueColours;

using EquipStats::levelOf;
using EquipStats::required;
using EquipStats::totalExp;

CCBNodePtr mRoot;
EquipPtr mItem;
OwnedTowerPtr mHero;
int mSlot = 1;
std::array<OilSlot, 3> mOils{};
// Experience previewed on top of the model's. It outlives send() and is cleared by a successful
// answer or a rebuild, so oils already sent still count in the preview.
long long mPending = 0;     // P
// Number of oils fed and not sent, all of the kind in mBatchOil; send() zeroes both together.
long long mBatch = 0;       // B
int mBatchOil = 0;          // the oil of the batch (1-3), 0 for none
// The level the preview has reached, which is the target of the glow's steps. Empty when the
// preview has gained no level or the run has ended.
std::optional<int> mShownLevel;  // Q
int mSteps = 0;
// Experience inside mShownLevel, kept so that endSteps can draw the bar that accept holds back
// while the glow plays.
long long mInLevel = 0;     // R
int mFed = 0;               // oils of the running hold after the first
// Starts as a release, so a release that comes before any press is ignored.
int mLastEvent = engine::ControlEvent::TouchUpInside;
std::shared_ptr<engine::ProgressTimer> mBar;
engine::ArmaturePtr mGlow;

// k must be 1 to 3; the range is not checked here.
OilSlot& slot(int k) { return mOils[static_cast<size_t>(k - 1)]; }

void showLevel(int level)
{
    const std::string text = std::to_string(level);
    setOutletText(mRoot, "level", text);
    setOutletText(mRoot, "zblv" + std::to_string(mSlot), text);
}

// With 30 of 120 required, the bar stands at 25 percent and the label reads "30/120".
void showBar(long long within, int level)
{
    EquipStats::setBar(mBar, static_cast<double>(within) * 100.0 / static_cast<double>(required(level)));
    setOutletText(mRoot, "BarNumber", std::to_string(within) + "/" + std::to_string(required(level)));
}

void showCount(int k)
{
    const OilSlot& o = slot(k);
    setOutletText(mRoot, "CCLabelTTF" + std::to_string(k), "x" + std::to_string(o.num));
    if (o.shade)
        o.shade->setVisible(o.num < 1);
}

int levelShown()
{
    // The label comes second because endSteps empties mShownLevel while the label still reads the
    // last level stepped to, which can be ahead of the model until the server answers.
    if (mShownLevel)
        return *mShownLevel;
    auto label = mRoot ? std::dynamic_pointer_cast<engine::Label>(mRoot->outlet("level")) : nullptr;
    const std::string text = label ? label->getString() : std::string();
    return text.empty() ? (mItem ? mItem->getCurrLevel() : 1) : std::atoi(text.c_str());
}

// The preview of one more oil of experience x (0: none); returns the levels it gains over the level
// shown last, or nothing when the oil is refused.
std::optional<int> accept(long long x)
{
    if (!mItem || !mHero)
        return std::nullopt;
    const long long e = mItem->getCurrExp();
    const int l = mItem->getCurrLevel();
    const int h = mHero->getCurrLevel();
    // totalExp(n - 1) is where level n begins, so the preview stops at the start of the hero's own
    // level.
    const long long cap = totalExp(h - 1);
    // mBatch does not yet count this oil, so the test is whether the oils before it already reach
    // the hero's level. With e = 100, two oils in the batch and x = 50 it looks at 200, not 250;
    // the oil that crosses the line is still taken. x = 0 skips the test, so a piece at the hero's
    // level can still be drawn.
    if (x > 0 && (l >= h || levelOf(*mItem, e + mBatch * x) >= h))
        return std::nullopt;
    mPending += x;
    const long long t = std::min(e + mPending, cap);
    const int v = levelOf(*mItem, std::max(0LL, t));
    EquipStats::showValues(mRoot, "after", *mItem, v);
    if (v == l) {
        showBar(std::max(0LL, t - totalExp(l - 1)), l);
        return 0;
    }
    if (v <= 1)
        return 0;
    mInLevel = t - totalExp(v - 1);
    // Must be read before mShownLevel takes the new value, or the gain would come out as 0.
    // Showing 5 with v = 7 gives 2.
    const int last = levelShown();
    mShownLevel = v;
    int gained = 0;
    if (v > last) {
        gained = v - last;
        EquipStats::setBar(mBar, 0);
    }
    // While the glow plays, the steps write the bar's number themselves and endSteps draws the
    // final state.
    if (!glowShowing())
        showBar(mInLevel, v);
    return gained;
}

// A value's flash on each level gained: it swells and glows blue, then reads again in its own
// colour (the layout's dark brown, which a flash back to white left unreadable on the parchment).
void pulse(const std::string& outlet)
{
    auto node = mRoot ? mRoot->outlet(outlet) : nullptr;
    if (!node)
        return;
    const auto own = mValueColours.find(outlet);
    const engine::Color3B colour = own != mValueColours.end() ? own->second : node->getColor();
    // A flash cut short leaves the node part swollen and tinted, so size and colour are put back
    // before the new one starts.
    node->stopAllActions();
    node->setScale(1.f);
    node->setColor(colour);
    // Two separate actions run side by side, so swelling and tint peak together after 0.1 s and
    // are gone after 0.2 s.
    node->runAction(engine::Sequence::create({engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 1.f)}));
    node->runAction(engine::Sequence::create({engine::TintTo::create(0.1f, kGlowTint), engine::TintTo::create(0.1f, colour)}));
}

void endSteps()
{
    // Empty when a rebuild came during the run; the rebuild has then drawn the bar from the model
    // already.
    if (mShownLevel)
        showBar(mInLevel, *mShownLevel);
    if (mGlow)
        mGlow->setVisible(false);
    mShownLevel.reset();
    mSteps = 0;
    EquipCombineView::setBusy(false);
}

// Shows one gained level and restarts the glow, whose completion calls back here until no step is
// left.
void step()
{
    if (!mRoot || !mItem || mSteps <= 0) {
        endSteps();
        return;
    }
    --mSteps;
    // Counts up to the target. From 5 to 7, mSteps is 2: the first step shows 7 - 1 = 6, the
    // second 7 - 0 = 7. An oil that raises the target during the run raises mSteps equally, so the
    // sequence neither skips nor repeats a level. After a rebuild the piece's own level is the
    // target.
    const int shown = mShownLevel.value_or(mItem->getCurrLevel()) - mSteps;
    showLevel(shown);
    EquipStats::showValues(mRoot, "TTF", *mItem, shown);
    setOutletText(mRoot, "BarNumber", "0/" + std::to_string(required(shown)));
    for (const char* name : kPulsed)
        pulse(name);
    if (mGlow)
        mGlow->getAnimation().playWithIndex(0);
}

void feed(int k)
{
    OilSlot& o = slot(k);
    if (o.num < 1)
        return;
    // Asked before the count and the batch change, so a refused oil costs nothing and accept sees
    // only the oils before this one.
    const auto gained = accept(o.addExp);
    if (!gained) {
        auto scene = engine::Director::getInstance().getRunningScene();
        CommonFunc::showToast(scene, Global::getMessage("HintEquipmentFullGrade"), 0.f, (40.f - 250.f) * Global::scaleFactor);
        return;
    }
    --o.num;
    showCount(k);
    ++mBatch;
    mBatchOil = k;
    if (*gained > 0) {
        mSteps += *gained;
        // Only the first gain starts the run. Levels gained while the glow is showing are just
        // added to mSteps, and its completion handler plays them.
        if (!glowShowing() && mGlow) {
            mGlow->setVisible(true);
            EquipCombineView::setBusy(true);
            mGlow->getAnimation().setSpeedScale(kGlowSpeed);
            step();
        }
    }
}

// The batch goes as the oil it was fed of, whichever button's event ends it.
void send()
{
    if (mBatch == 0 || mBatchOil == 0 || !mItem || !mHero || !mItem->getUUID())
        return;
    // Id and count are copied and the batch emptied before the request goes out, so a further
    // release cannot send the same oils again and oils fed meanwhile form a new batch.
    const std::string id = slot(mBatchOil).val;
    const long long n = mBatch;
    mBatch = 0;
    mBatchOil = 0;
    Server::UpgradeQuipment(mHero->getID(), *mItem->getUUID(), {{id, n}}, [](int status, const engine::Json& answer) {
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(answer));
        } else {
            if (const auto* sound = Global::AudioCsv.find("WeaponOil"); sound && !sound->Path.empty())
                engine::Audio::getInstance().playEffect(sound->Path, false);
            // Left standing when the request fails; the refresh below then clears it through
            // rebuild if the dialog is open.
            mPending = 0;
        }
        // The rebuild shows what the answer left in the model: a refused batch's oils come back.
        if (EquipCombineView::isOpen())
            EquipCombineView::refresh();
    });
}

void stopHold()
{
    if (auto holder = mRoot ? mRoot->outlet("HQItem2") : nullptr)
        holder->stopActionByTag(kRepeatTag);
}

// Each run feeds one oil and schedules the next with a shorter wait. The result of feed is not
// looked at, so an empty or refused oil does not end the chain; stopHold does.
void scheduleNext(int k)
{
    auto holder = mRoot ? mRoot->outlet("HQItem2") : nullptr;
    if (!holder)
        return;
    auto next = engine::Sequence::create({engine::DelayTime::create(holdDelay(mFed)), engine::CallFunc::create([k] {
                                              ++mFed;
                                              feed(k);
                                              scheduleNext(k);
                                          })});
    next->setTag(kRepeatTag);
    holder->runAction(next);
}

}  // namespace

float holdDelay(int fed)
{
    // A negative count is taken as 0, as 0.7 to a negative power would make the wait longer than
    // the first one.
    return std::max(kShortestDelay, kFirstDelay * static_cast<float>(std::pow(kQuicken, std::max(0, fed))));
}

void prepareGlow(const CCBNodePtr& root)
{
    // Dropped first, so that a layout without BarNode2 leaves no glow of an earlier layout behind.
    mGlow.reset();
    auto holder = root ? root->outlet("BarNode2") : nullptr;
    if (!holder)
        return;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/eff_ui_oil_faguang/eff_ui_oil_faguang.ExportJson");
    mGlow = engine::Armature::create("eff_ui_oil_faguang");
    if (!mGlow)
        return;
    mGlow->setScaleX(0.92f);
    mGlow->setVisible(false);
    mGlow->getAnimation().setMovementEventCallFunc([](engine::Armature&, engine::MovementEventType type, const std::string&) {
        if (type != engine::MovementEventType::Complete)
            return;
        // Levels still to show play the glow again; the last one ends the run.
        if (mSteps > 0)
            step();
        else
            endSteps();
    });
    holder->addChild(mGlow);
}

void rebuild(const CCBNodePtr& root, const EquipPtr& item, const OwnedTowerPtr& hero, int equipSlot)
{
    mRoot = root;
    mItem = item;
    mHero = hero;
    // The slot becomes part of an outlet name, "zblv1" to "zblv3".
    mSlot = std::clamp(equipSlot, 1, 3);
    if (!mRoot || !mItem)
        return;
    mValueColours.clear();
    for (const char* name : kPulsed)
        if (auto value = mRoot->outlet(name))
            mValueColours[name] = value->getColor();
    if (auto icon = mRoot->outlet("HQDrop1")) {
        icon->removeAllChildren();
        if (auto picture = Global::showEquipmentIcon(mItem->getEquipID()))
            icon->addChild(picture);
    }
    for (const char* name : {"CCNode2", "CCLabelTTF4", "CCLabelTTF5", "CCLabelTTF6"})
        setOutletShown(mRoot, name, false);
    if (auto holder = mRoot->outlet("BarNode1")) {
        holder->removeAllChildren();
        mBar = EquipStats::addBar(mRoot, holder, 0.9f, 0, "strengthenExperienceBar.png");
    }
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/CommonIcon.plist");
    for (int k = 1; k <= 3; ++k) {
        OilSlot& o = slot(k);
        o.pos = k;
        o.val = EquipStats::kOilIds[static_cast<size_t>(k - 1)];
        const auto* row = Global::ToolCsv.find(o.val);
        o.addExp = row ? static_cast<long long>(row->toolEff1) : 0;
        o.photo = row ? row->photo : std::string();
        auto held = PlayerData::toolsNumber.find(o.val);
        // Oils missing from the bag and negative counts both show as 0.
        o.num = held == PlayerData::toolsNumber.end() ? 0 : std::max(0LL, held->second);
        o.shade.reset();
        if (auto box = mRoot->outlet("HQDrop" + std::to_string(k + 1))) {
            box->removeAllChildren();
            if (!o.photo.empty()) {
                box->addChild(engine::Sprite::createWithSpriteFrameName(o.photo));
                auto grey = engine::Sprite::createWithSpriteFrameName(o.photo);
                grey->setGrey(true);
                // Lies above the coloured icon; showCount below decides whether it is seen, so it
                // has to run after the shade is made.
                box->addChild(grey, 1);
                o.shade = grey;
            }
        }
        showCount(k);
        setOutletText(mRoot, "QHEXP_" + std::to_string(k), "+" + std::to_string(o.addExp));
    }
    mPending = 0;
    mShownLevel.reset();
    setOutletText(mRoot, "BarNumber", "0");
    // Written before accept(0), which may read this label through levelShown to tell how many
    // levels are gained.
    showLevel(mItem->getCurrLevel());
    (void)accept(0);
    EquipStats::showValues(mRoot, "TTF", *mItem, mItem->getCurrLevel());
}

void onClickTool(int k, int controlEvent)
{
    if (k < 1 || k > 3 || !mRoot)
        return;
    // One memory serves all three buttons, so the same event twice in a row counts once, whichever
    // button sends it.
    if (controlEvent == mLastEvent)
        return;
    mLastEvent = controlEvent;
    const bool down = controlEvent == engine::ControlEvent::TouchDown;
    // One kind a batch: another oil pressed while one is pending sends that one first.
    if (down && mBatch > 0 && mBatchOil != 0 && mBatchOil != k)
        send();
    if (GuildHelper::needGuildEquipAddExp()) {
        // The lesson is learnt by a feed: an oil the player holds none of teaches nothing.
        if (!down || slot(k).num < 1)
            return;
        // In the lesson a press feeds a single oil and sends it at once. No repeat is scheduled,
        // so the release finds nothing to send.
        feed(k);
        send();
        MainUI::showClipOnUI(nullptr);
        GuildHelper::setTollateId(1007);
        return;
    }
    if (down) {
        // Ends a chain still running, so two never feed at once; mFed back at 0 gives the new hold
        // its slow start. The first oil goes in without any wait.
        stopHold();
        mFed = 0;
        feed(k);
        scheduleNext(k);
        return;
    }
    // Any event other than a press ends the hold, not only a release inside the button.
    stopHold();
    send();
}

const std::array<OilSlot, 3>& oils() { return mOils; }

// Goes by the counts as feed has lowered them: with 0, 3 and 1 left the answer is 2.
int firstHeldOil()
{
    for (int k = 1; k <= 3; ++k)
        if (slot(k).num > 0)
            return k;
    return 0;
}
long long pending() { return mPending; }
long long batch() { return mBatch; }
int batchOil() { return mBatchOil; }
int stepsLeft() { return mSteps; }
// The glow's visibility doubles as the flag that a run of level steps is under way.
bool glowShowing() { return mGlow && mGlow->isVisible(); }

void reset()
{
    // Comes first because the node carrying the repeat is found through mRoot. Oils fed but not
    // sent are forgotten; feed lowers only the shown counts, not the bag.
    stopHold();
    mRoot.reset();
    mValueColours.clear();
    mItem.reset();
    mHero.reset();
    mOils = {};
    mPending = 0;
    mBatch = 0;
    mBatchOil = 0;
    mShownLevel.reset();
    mSteps = 0;
    mInLevel = 0;
    mFed = 0;
    mLastEvent = engine::ControlEvent::TouchUpInside;
    mBar.reset();
    mGlow.reset();
}

}  // namespace EquipEnhancePanel
