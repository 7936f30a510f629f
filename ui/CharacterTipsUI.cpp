// The oil dialog: the oil table, the count and its preview, the feed request and the bar's run.
#include "ui/CharacterTipsUI.hpp"

#include "account/Backpack.hpp"
#include "account/OwnedTower.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/TowerCollection.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "data/Lookups.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/EquipStats.hpp"
#include "ui/MainUI.hpp"

#include <algorithm>
#include <cmath>

namespace CharacterTipsUI {
namespace {

// Runs a masked dialog that feeds oils to one worn piece and previews the chosen count before it
// is sent. showWeaponOilDialog sets the shared state, builds the layout and draws the oils; plus
// and minus then go through change, which limits the count and redraws the preview. onClickYes
// sends the request, and a successful answer plays an effect whose event starts runBar. When the
// bar has run, afterFeed reads the piece again and lifts mBusy. A set mRoot is what counts as
// open, so closing has to clear it.
constexpr float kRepeat = 0.1f;
constexpr float kBeat = 0.05f;
constexpr int kBarSteps = 30;
constexpr int kMaskZ = 1000;
constexpr float kRaise = 60.f;
const char* const kOrder[] = {"DJ013", "DJ015", "DJ014"};
// The places show the positions so that the selected oil stands in the middle.
constexpr int kPlaces[4][3] = {{0, 0, 0}, {3, 1, 2}, {1, 2, 3}, {2, 3, 1}};

std::shared_ptr<MaskLayer> mMask;
CCBNodePtr mRoot;
engine::LayoutCallbackTable mOwner;
EquipPtr mPiece;
int mSlot = 1;
// A position from 1 to 3, not an index: oil() subtracts 1, while kPlaces has a filler row 0.
int mSelected = 2;
std::array<Oil, 3> mOils{};
long long mCap = 0;
long long mRemaining = 0;
long long mCount = 0;
// Set by a successful answer and lifted by afterFeed or a close; meanwhile the oil, count and
// confirm buttons do nothing.
bool mBusy = false;
bool mGuide = false;
int mStep = 1;
std::shared_ptr<engine::ProgressTimer> mCurrentBar;
std::shared_ptr<engine::ProgressTimer> mPreviewBar;
// Experience the bar still has to run. It is kept outside runBar so that a gain arriving during a
// run is added to the rest.
long long mPending = 0;

OwnedTowerPtr hero() { return PlayerData::getMainTowerBySlot(CharacterMainUI::FocusedTowerSlot); }

using EquipStats::levelOf;
using EquipStats::required;
using EquipStats::setBar;
using EquipStats::totalExp;

void showValues(const std::string& prefix, const Equip& piece, int level) { EquipStats::showValues(mRoot, prefix, piece, level); }

Oil& oil(int position) { return mOils[static_cast<size_t>(position - 1)]; }

void computeOils()
{
    mRemaining = mCap - (mPiece ? mPiece->getCurrExp() : 0);
    for (int p = 1; p <= 3; ++p) {
        Oil& o = oil(p);
        o.id = kOrder[p - 1];
        const auto* row = Global::ToolCsv.find(o.id);
        o.icon = row ? row->photo : std::string();
        o.exp = row ? static_cast<long long>(row->toolEff1) : 0;
        auto held = PlayerData::toolsNumber.find(o.id);
        o.owned = held == PlayerData::toolsNumber.end() ? 0 : std::max(0LL, held->second);
        // Rounded up, as the last oil may count in part: with 250 left and 100 per oil, (250 + 99)
        // / 100 gives 3. An oil without a table row has exp 0, and the test keeps that from
        // dividing by zero.
        o.useful = mRemaining > 0 && o.exp > 0 ? (mRemaining + o.exp - 1) / o.exp : 0;
    }
}

void setButton(const std::string& name, bool enabled)
{
    auto button = mRoot ? mRoot->outlet<engine::ControlButton>(name) : nullptr;
    if (!button)
        return;
    button->setEnabled(enabled);
    button->setColor(enabled ? engine::Color3B{255, 255, 255} : engine::Color3B{96, 96, 96});
    button->setOpacity(enabled ? 255 : 128);
}

void stopRepeat()
{
    if (mRoot)
        mRoot->node()->unschedule("CharacterTipsUI.repeat");
}

// Experience above the cap is dropped: with 250 left and 100 per oil, 3 oils give 250, not 300. A
// piece past the cap gains 0, not less.
long long gainOf(long long n) { return std::min(oil(mSelected).exp * n, std::max(0LL, mRemaining)); }

void preview()
{
    if (!mRoot || !mPiece)
        return;
    const long long gain = gainOf(mCount);
    setOutletText(mRoot, "TTF4", "+" + std::to_string(gain));
    setOutletShown(mRoot, "TipLabel", gain == 0 && mCount != 0);
    const long long total = gain + mPiece->getCurrExp();
    const int level = mPiece->getCurrLevel();
    const int after = levelOf(*mPiece, total);
    showValues("after", *mPiece, after);
    if (after == level) {
        // A level begins at totalExp(level - 1). With a start of 300, 200 required, 350 held and a
        // gain of 50, the current bar stands at 25, the preview bar at 50, and the text reads
        // 100/200.
        const long long start = totalExp(level - 1);
        setBar(mCurrentBar, static_cast<double>(mPiece->getCurrExp() - start) * 100.0 / static_cast<double>(required(level)));
        setBar(mPreviewBar, static_cast<double>(total - start) * 100.0 / static_cast<double>(required(level)));
        setOutletText(mRoot, "BarNumber", std::to_string(total - start) + "/" + std::to_string(required(level)));
        setOutletShown(mRoot, "UpArrow", false);
        setOutletShown(mRoot, "lv2", false);
    } else if (after > 1) {
        const long long start = totalExp(after - 1);
        // The experience held now belongs to a lower level, so the current bar is empty here and
        // the preview bar alone shows the progress into the new level.
        setBar(mCurrentBar, 0);
        setBar(mPreviewBar, static_cast<double>(total - start) * 100.0 / static_cast<double>(required(after)));
        setOutletText(mRoot, "BarNumber", std::to_string(total - start) + "/" + std::to_string(required(after)));
        setOutletShown(mRoot, "UpArrow", true);
        setOutletText(mRoot, "lv2", "LV" + std::to_string(after));
        setOutletShown(mRoot, "lv2", true);
    }
}

// Applies a change of the count; false when the repetition has to stop.
bool change(long long d)
{
    const Oil& o = oil(mSelected);
    long long c = std::max(0LL, mCount + d);
    // With 9 owned, 3 useful and 2 chosen, a step of 2 gives 4 and is cut to 3, so the larger step
    // still lands on an odd limit.
    if (c > o.owned)
        c = o.owned;
    else if (c > o.useful)
        c = o.useful;
    mCount = c;
    setOutletText(mRoot, "CCLabelTTF2", "x" + std::to_string(o.owned - c));
    bool goOn = true;
    if (o.owned == 0 || o.useful == 0) {
        setButton("plusButton", false);
        setButton("minusButton", false);
        goOn = false;
    } else if (c == 0) {
        setButton("plusButton", true);
        setButton("minusButton", false);
        goOn = d > 0;
    } else if (c == o.owned || c == o.useful) {
        setButton("plusButton", false);
        setButton("minusButton", true);
        // A plus run ends at the limit; otherwise repeat would keep firing without moving the
        // count.
        goOn = d < 0;
    } else {
        setButton("plusButton", true);
        setButton("minusButton", true);
    }
    setOutletText(mRoot, "CurExp", std::to_string(c));
    preview();
    return goOn;
}

// The oils either side of the chosen one are named smaller, but no smaller than a player reads.
constexpr float kSideNameScale = 0.875f;

void drawOils()
{
    if (!mRoot)
        return;
    for (int place = 1; place <= 3; ++place) {
        // The selection picks the row: with 1 selected the places show positions 3, 1 and 2, which
        // puts the chosen oil in the middle.
        const Oil& o = oil(kPlaces[mSelected][place - 1]);
        const std::string index = std::to_string(place);
        if (auto holder = mRoot->outlet("EquipIcon" + index)) {
            holder->removeAllChildren();
            if (!o.icon.empty()) {
                auto icon = engine::Sprite::createWithSpriteFrameName(o.icon);
                icon->setScale(place == 2 ? 1.f : 0.7f);
                holder->addChild(icon);
            }
        }
        setOutletText(mRoot, "CCLabelTTF" + index, "x" + std::to_string(o.owned));
        setOutletText(mRoot, "Name" + index, Global::getMessage(o.id + "_Name"));
        if (place != 2) {
            setOutletShown(mRoot, "EquipBox" + index, true);
            if (auto name = mRoot->outlet("Name" + index))
                name->setScale(kSideNameScale);
        }
    }
    // A count belongs to one oil, so a redraw starts again from 0. The call with 0 refreshes the
    // count, the buttons and the preview; its result matters to repeat, not here.
    mCount = 0;
    change(0);
}

void showCurrent()
{
    if (!mRoot || !mPiece)
        return;
    setOutletText(mRoot, "lv1", "LV" + std::to_string(mPiece->getCurrLevel()));
    showValues("TTF", *mPiece, mPiece->getCurrLevel());
    EquipStats::showSlotIcons(mRoot, mSlot);
}

// The bar runs the gain in beats of a thirtieth, then `done`.
void runBar(long long gain, std::function<void()> done)
{
    if (!mRoot || !mPiece)
        return;
    auto holder = mRoot->outlet("BarNode1");
    if (!holder)
        return;
    mPending += gain;
    // Rounded up so that the run takes at most kBarSteps beats that add experience: 100 gives
    // steps of 4 and 25 beats. A gain of 0 goes to `done` on the first beat.
    const long long step = std::max(1LL, (mPending + kBarSteps - 1) / kBarSteps);
    auto exp = std::make_shared<long long>(mPiece->getCurrExp());
    auto level = std::make_shared<int>(mPiece->getCurrLevel());
    const int target = levelOf(*mPiece, mPending + *exp);
    // A copy, since mPiece can be replaced or cleared while the bar runs; the levels are worked
    // out from this one throughout.
    const Equip piece = *mPiece;
    holder->unschedule("CharacterTipsUI.bar");
    // The node keeps this callback, so the callback holds the node weakly; a strong pointer would
    // tie the two in a cycle.
    holder->schedule(
        [step, exp, level, target, piece, done, weak = std::weak_ptr<engine::Node>(holder)](float) {
            // Tested before the beat, so `done` comes one beat after the last experience was drawn
            // and the finished bar is seen.
            if (mPending <= 0) {
                if (auto node = weak.lock())
                    node->unschedule("CharacterTipsUI.bar");
                if (done)
                    done();
                return;
            }
            const long long beat = std::min(step, mPending);
            *exp += beat;
            mPending -= beat;
            setOutletText(mRoot, "TTF4", "+" + std::to_string(mPending));
            const int now = levelOf(piece, *exp);
            if (now == *level) {
                const long long start = totalExp(*level - 1);
                setBar(mCurrentBar, static_cast<double>(*exp - start) * 100.0 / static_cast<double>(required(*level)));
                setOutletText(mRoot, "BarNumber", std::to_string(*exp - start) + "/" + std::to_string(required(*level)));
                setOutletShown(mRoot, "UpArrow", false);
                // While a higher level is still to come, the preview fills the whole bar. On the
                // last level it marks the final total, which stands still because mPending falls
                // by what exp gains.
                setBar(mPreviewBar, now < target ? 100.0 : static_cast<double>(mPending + *exp - start) * 100.0 / static_cast<double>(required(*level)));
            } else if (now > 1) {
                const long long start = totalExp(now - 1);
                setBar(mCurrentBar, static_cast<double>(*exp - start) * 100.0 / static_cast<double>(required(now)));
                setOutletText(mRoot, "BarNumber", std::to_string(*exp - start) + "/" + std::to_string(required(now)));
                setOutletShown(mRoot, "UpArrow", true);
            }
            *level = now;
            setOutletText(mRoot, "lv1", "LV" + std::to_string(*level));
            showValues("TTF", piece, *level);
        },
        "CharacterTipsUI.bar", kBeat);
}

// mPiece has to be fetched again before computeOils, which works from its experience. The cap
// stays as it was set on opening.
void afterFeed()
{
    mBusy = false;
    if (auto owner = hero())
        mPiece = owner->mEquips[static_cast<size_t>(mSlot - 1)];
    computeOils();
    showCurrent();
    drawOils();
}

void bindCallbacks()
{
    for (int place = 1; place <= 3; ++place)
        mOwner.set("onClickEquipButton" + std::to_string(place), std::function<void()>([place] { onClickEquipButton(place); }));
    mOwner.set("onClickPlusButton", engine::LayoutCallback([](engine::Node*, int event) { onClickPlus(event); }));
    mOwner.set("onClickMinusButton", engine::LayoutCallback([](engine::Node*, int event) { onClickMinus(event); }));
    mOwner.set("onClickYes", std::function<void()>([] { onClickYes(); }));
    mOwner.set("onClickCancel", std::function<void()>([] { onClickCancel(); }));
}

// The first step comes at touch-down, the next ones every kRepeat seconds. If the first step
// already meets a limit, nothing is scheduled.
void repeat(long long d)
{
    if (!change(d))
        return;
    mRoot->node()->schedule(
        [d](float) {
            if (!change(d))
                stopRepeat();
        },
        "CharacterTipsUI.repeat", kRepeat);
}

}  // namespace

// The order matters: the oils are computed, then the layout is made, then the bars, and then
// drawOils runs, because its preview fills those bars. If the layout can't be made, mRoot stays
// null and the dialog counts as closed.
void showWeaponOilDialog(const EquipPtr& piece, int slot)
{
    auto owner = hero();
    auto scene = engine::Director::getInstance().getRunningScene();
    if (mRoot || !piece || !owner || !scene)
        return;
    mPiece = piece;
    mSlot = std::clamp(slot, 1, 3);
    mSelected = 2;
    mBusy = false;
    mGuide = false;
    mPending = 0;
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/CommonIcon.plist", "ui/RewardAchievements.plist", "ui/CommonButton.plist", "ui/ItemView.plist", "ui/HeroScreen.plist",
                              "ui/LevelStart.plist", "ui/settlement.plist"})
        frames.addSpriteFramesWithFile(sheet);
    // The cap is the start of the hero's level, so the piece can reach that level but gains
    // nothing inside it: for a hero of level 10 it is totalExp(9).
    mCap = totalExp(owner->getCurrLevel() - 1);
    computeOils();
    bindCallbacks();
    mRoot = CCBNode::create(CCBResource::UI::CHARACTER_TIPS, &mOwner);
    if (!mRoot)
        return;
    mMask = CommonFunc::createMaskLayer();
    // Added to the scene before the position below is converted, as the conversion depends on
    // where the mask stands in the tree.
    scene->addChild(mMask, kMaskZ);
    mRoot->node()->setPosition(mMask->convertToNodeSpace(Global::centerPoint + engine::Vec2{0.f, kRaise}));
    mMask->addChild(mRoot->node());
    std::weak_ptr<engine::Node> weak = mRoot->node();
    // Covers a scene that goes away with the dialog still open. The comparison keeps the exit of
    // an old node from clearing a newer dialog, and the weak pointer keeps the node from owning
    // itself.
    mRoot->node()->setOnExitCallback([weak] {
        if (mRoot && mRoot->node() == weak.lock()) {
            if (auto bars = mRoot->outlet("BarNode1"))
                bars->unschedule("CharacterTipsUI.bar");
            mRoot.reset();
            mMask.reset();
            mCurrentBar.reset();
            mPreviewBar.reset();
        }
    });
    setOutletText(mRoot, "ItemName", Global::getMessage("EquipName_" + piece->getEquipID()));
    setOutletText(mRoot, "TipLabel", Global::getMessage("HintExpMax"));
    setOutletText(mRoot, "YesTitle", Global::getMessage("HintUiCharacter_10"));
    if (auto icon = mRoot->outlet("EqupIcon")) {
        icon->removeAllChildren();
        if (auto picture = Global::showEquipmentIcon(piece->getEquipID()))
            icon->addChild(picture);
    }
    showCurrent();
    auto bars = mRoot->outlet("BarNode1");
    mCurrentBar = EquipStats::addBar(mRoot, bars, 0.92f, 10, nullptr);
    mPreviewBar = EquipStats::addBar(mRoot, bars, 0.90f, 0, "strengthenExperienceBar.png");
    // The middle position is preferred, then 3, then 1; with none owned 1 is taken and change
    // turns both buttons off.
    if (oil(2).owned > 0)
        mSelected = 2;
    else if (oil(3).owned > 0)
        mSelected = 3;
    else
        mSelected = 1;
    drawOils();
    if (GuildHelper::needGuildEquipAddExp() && CharacterMainUI::FocusedTowerSlot == 1) {
        mGuide = true;
        MainUI::showClipOnUI(mRoot->outlet("plusButton"));
    }
}

bool isOpen() { return mRoot != nullptr; }
CCBNodePtr layout() { return mRoot; }
const std::array<Oil, 3>& oils() { return mOils; }
int selected() { return mSelected; }
long long count() { return mCount; }
long long cap() { return mCap; }
long long remaining() { return mRemaining; }
bool busy() { return mBusy; }

void onClickEquipButton(int place)
{
    if (!mRoot || mBusy || place == 2)
        return;
    // Place 1 steps back and place 3 forward, wrapping round: with 1 selected, place 1 gives 3,
    // the oil kPlaces shows there.
    mSelected = place == 1 ? (mSelected == 1 ? 3 : mSelected - 1) : (mSelected == 3 ? 1 : mSelected + 1);
    drawOils();
}

void onClickPlus(int controlEvent)
{
    if (!mRoot || mBusy)
        return;
    if (mGuide)
        MainUI::showClipOnUI(mRoot->outlet("MessageYes"));
    if (controlEvent != engine::ControlEvent::TouchDown) {
        stopRepeat();
        return;
    }
    const Oil& o = oil(mSelected);
    // The step is chosen at touch-down and kept for the whole press.
    mStep = mCount + 2 <= o.owned || mCount + 2 <= o.useful ? 2 : 1;
    repeat(mStep);
}

void onClickMinus(int controlEvent)
{
    if (!mRoot || mBusy)
        return;
    if (controlEvent != engine::ControlEvent::TouchDown) {
        stopRepeat();
        return;
    }
    repeat(-1);
}

void onClickYes()
{
    auto owner = hero();
    if (!mRoot || mBusy || mCount == 0 || !owner || !mPiece || !mPiece->getUUID())
        return;
    Global::playButtonSound();
    // Taken before the count goes back to 0 below; the gain travels with the callback, so the bar
    // runs what was sent.
    const long long n = mCount;
    const long long gain = gainOf(n);
    const std::string id = oil(mSelected).id;
    Server::UpgradeQuipment(owner->getID(), *mPiece->getUUID(), {{id, n}}, [gain](int status, const engine::Json& answer) {
        if (status != 0) {
            // mBusy is still false here, so after a refusal the dialog can be used at once, with a
            // new count to choose.
            Global::showMessageConfirmWithID(Server::errorKey(answer));
            return;
        }
        if (!mRoot)
            return;
        mBusy = true;
        if (const auto* sound = Global::AudioCsv.find("WeaponOil"); sound && !sound->Path.empty())
            engine::Audio::getInstance().playEffect(sound->Path, false);
        CharacterMainUI::refreshTowerInfo(CharacterMainUI::FocusedTowerSlot);
        if (mGuide) {
            MainUI::showClipOnUI(nullptr);
            GuildHelper::setTollateId(1007);
            mGuide = false;
        }
        auto made = Global::createCCSEffect(
            "eff_ui_experience_props",
            {{"onEffect", [gain](const Global::MonsterEffectCsvRecord&) { runBar(gain, [] { afterFeed(); }); }}},
            [](engine::Armature& a, engine::MovementEventType type, const std::string&) {
                if (type == engine::MovementEventType::Start)
                    return;
                a.removeFromParent();
                // The piece the dialog holds now: the fed one once the bar has run, else the old one.
                auto owner = hero();
                if (mPiece && owner && mPiece->getCurrLevel() >= owner->getCurrLevel())
                    onClickCancel();
            });
        if (made && made->armature())
            if (auto centre = mRoot->outlet("centerPoint")) {
                made->armature()->setScale(2.f);
                centre->addChild(made->armature());
            }
    });
    // With the check for 0 above, this keeps a second press from sending the same count again.
    mCount = 0;
    setOutletText(mRoot, "CurExp", "0");
}

void onClickCancel()
{
    if (!mMask)
        return;
    // A local copy, because removing the mask can run the exit callback, which clears mMask while
    // it is still in use.
    auto mask = mMask;
    if (mRoot)
        if (auto bars = mRoot->outlet("BarNode1"))
            bars->unschedule("CharacterTipsUI.bar");
    mask->removeFromParent();
    mRoot.reset();
    mMask.reset();
    mCurrentBar.reset();
    mPreviewBar.reset();
    // A close during a feeding unschedules the bar, so afterFeed won't come to lift this.
    mBusy = false;
}

// Closing leaves the piece, the oils and the guide flag behind; they are cleared here even when no
// dialog was open.
void reset()
{
    onClickCancel();
    mPiece.reset();
    mOils = {};
    mCount = 0;
    mPending = 0;
    mGuide = false;
}

}  // namespace CharacterTipsUI
