// The home carousel: the wheel of four figures, its drag and snap, the locks, the entries and the
// tutorial's checks when it is built.
#include "ui/HomeUI.hpp"

#include "account/AnswerValue.hpp"
#include "account/Equip.hpp"
#include "account/Lord.hpp"
#include "account/ShopCounts.hpp"
#include "account/ServerRequests.hpp"
#include "account/TollgateData.hpp"
#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/ItemIcons.hpp"
#include "core/GlobalText.hpp"
#include "core/LoadingScene.hpp"
#include "core/PurchaseConfirm.hpp"
#include "core/StringUtil.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"
#include "ui/MainUIButton.hpp"
#include "ui/PvpMainUI.hpp"
#include "ui/RankUI.hpp"
#include "ui/WorldMap.hpp"

#include <array>
#include <cmath>

namespace HomeUI {
namespace {

// One page of the wheel. The armature name must end in "_Act", because fileOf cuts those four
// characters to get the folder, and unlock is the tollgate that getLastUnlock must reach before
// the page opens.
struct PageInfo {
    const char* armature;
    long long unlock;
};
// Indexed by page - 1, so the order here is the order around the wheel, and the switch in enter
// and kRankKind in layOut must follow it.
constexpr std::array<PageInfo, 4> kPages = {{{"Ui_M_chuangguan_01_Act", 1},
                                             {"Ui_M_geren_01_Act", 16},
                                             {"Ui_M_huodong_01_Act", 21},
                                             {"Ui_M_wujin_01_Act", 26}}};
// The hub's lessons and the screen each ends in. A lesson into a screen the game lacks would hold
// its spotlight over the hub at every start and end in a page that can record nothing, so it never
// starts: the hero screen's own lessons end in the team selection, the compose dialog and the oil
// dialog.
struct HubLesson {
    int step;
    bool (*due)();
    const char* screen;
};
// lessonDue stops at the first row with the step it is asked for, so a step needs exactly one row.
// A step without a row is never due.
constexpr HubLesson kLessons[] = {
    {1003, GuildHelper::needGuildTreasure, "TreasureUI"},
    {1004, GuildHelper::needGuildChangeCharacter, "ChangeCharacterUI"},
    {1006, GuildHelper::needGuildEquipCompose, "CharacterMainUI"},
    {1007, GuildHelper::needGuildEquipAddExp, "CharacterMainUI"},
    {1008, GuildHelper::needGuildInenify, "HomeUI"},
    {1009, GuildHelper::needGuildActivity, "ActivityStageUI"},
    {1010, [] { return GuildHelper::needGuildPvp(1010); }, "PvpLegionManagerUI"},
    {1011, [] { return GuildHelper::needGuildPvp(1011); }, "PvpMainUI"},
    {1012, GuildHelper::needGuildBuyPvpGoods, "ShopGoodsUI"},
    {1013, GuildHelper::needGuildGameScene, "HomeUI"},
    {1014, GuildHelper::needGuildBuyLimitGoods, "ShopGoodsUI"},
    {1015, GuildHelper::needGuildCanAdvance, "CharacterMainUI"},
};
constexpr float kSide = 0.6f;
// Compared after multiplying by Global::scaleFactor: at a factor of 2 the finger must move more
// than 60 before a press becomes a drag.
constexpr float kDragStart = 30.f;

// The state of one built wheel. mCarousel owns it, and the callbacks stored in its own nodes hold
// only weak pointers, so dropping mCarousel can release it.
struct Carousel {
    std::shared_ptr<CCBNode> layout;
    std::shared_ptr<engine::Layer> touchLayer;
    std::array<engine::ArmaturePtr, 4> figures;
    // State 2 is set in the middle of a drag, once a page has turned. The rest of that touch is
    // then ignored, so one touch turns at most one page.
    int drag = 0;      // 0 idle, 1 dragging, 2 snapped
    float startX = 0;
    int touched = 0;   // the page touched, 0 none
    // Cleared when an unlock presentation finishes and not set again for this carousel. It stops
    // drags, and it also skips the full-bag question on a tap, so the tap goes straight to enter.
    bool dragOn = true;
    // False from a tap on the centre figure until its "dianji" animation completes, so a second
    // touch cannot start while the entry is pending.
    bool takingTouches = true;
    // Resting points of the three visible figures, in touchLayer's coordinates. L and R are the
    // distances from the centre to the left and right points, and follow uses them as the length
    // of a full turn.
    engine::Vec2 left, centre, right;
    float L = 0, R = 0;
    // The arena figure's reward dot and its label.
    engine::NodePtr rewardDot;
    std::shared_ptr<engine::Label> rewardLabel;
};

// Kept in 1..4: layOut indexes kRankKind with it directly, so every step around the wheel goes
// through wrap before it is stored here.
int mCurrent = 1;
// The page last entered, not the one last turned to. build starts from it, so a return home shows
// the mode the player came from.
int mRemembered = 1;
std::shared_ptr<Carousel> mCarousel;
std::weak_ptr<engine::Node> mUnlockMask;

// Takes any whole number, so callers may pass mCurrent - 2 or mCurrent + 2 without wrapping.
// mCarousel must exist.
engine::Armature& fig(int page) { return *mCarousel->figures[static_cast<size_t>(wrap(page) - 1)]; }

// For example "Ui_M_geren_01_Act" gives "Wujian/Ui_M_geren_01/Ui_M_geren_01_Act.ExportJson".
std::string fileOf(const std::string& armature)
{
    const std::string base = armature.substr(0, armature.size() - 4);  // without "_Act"
    return "Wujian/" + base + "/" + armature + ".ExportJson";
}

// Puts the wheel at rest around mCurrent, whatever a drag left behind. All four figures are first
// reset and hidden, then the centre and its two neighbours are shown, so the fourth stays hidden.
// With animated, the centre plays "jihuo02" once before it settles into "daiji".
void layOut(bool animated)
{
    auto& c = *mCarousel;
    for (auto& f : c.figures) {
        f->setVisible(false);
        f->setScale(1.f);
        f->setLocalZOrder(0);
        f->getAnimation().play("daiji02");
        // A handler left from this figure's earlier turn in the centre must not fire now that it
        // may stand at the side.
        f->getAnimation().setMovementEventCallFunc({});
    }
    auto& centre = fig(mCurrent);
    centre.setPosition(c.centre);
    centre.setLocalZOrder(1);
    centre.setVisible(true);
    if (animated) {
        centre.getAnimation().play("jihuo02");
        centre.getAnimation().setMovementEventCallFunc([](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::Complete)
                a.getAnimation().play("daiji");
        });
    } else {
        centre.getAnimation().play("daiji");
    }
    for (auto [page, at] : {std::pair{mCurrent - 1, c.left}, std::pair{mCurrent + 1, c.right}}) {
        auto& side = fig(page);
        side.setPosition(at);
        side.setScale(kSide);
        side.setVisible(true);
    }
    // The wall ranks what the page in front plays: page 3 is the activity stages, page 4 endless.
    constexpr int kRankKind[] = {1, 2, 4, 3};
    RankUI::setShowIndex(kRankKind[mCurrent - 1]);
    RankUI::update(true);
}

// The wheel follows a drag of d (right when d > 0).
void follow(float d)
{
    auto& c = *mCarousel;
    const float C = Global::centerPoint.x;
    auto place = [&](int page, float scale, float x) {
        // The height depends on the scale alone: at scale 1 a figure stands exactly at the
        // centre's height, and it moves away from it in proportion as it shrinks.
        auto& f = fig(page);
        f.setScale(scale);
        f.setPosition(x, c.centre.y - (1.f - scale) * (c.centre.y - c.left.y) / kSide);
    };
    if (d > 0) {
        // Past a full slot the turn is committed at once, without waiting for the release. drag
        // becomes 2 so that onMoved and onEnded leave the new layout alone.
        if (d > c.R) {
            c.drag = 2;
            mCurrent = wrap(mCurrent - 1);
            layOut(true);
            return;
        }
        // All four figures are placed, each sliding by d while its scale runs toward that of the
        // next slot. With L and R both 200 and d = 100, the current figure is at C + 100 and its
        // left neighbour at C - 100, both at scale 0.8, while the outer two are at C + 300 and C -
        // 300 at scale 0.3.
        place(mCurrent - 2, kSide * d / c.L, C - 2 * c.L + d);
        place(mCurrent - 1, kSide + 0.4f * d / c.L, C - c.L + d);
        place(mCurrent, 1.f - 0.4f * d / c.R, C + d);
        place(mCurrent + 1, kSide - kSide * d / c.R, C + c.R + d);
        return;
    }
    // The mirror case, with e as the distance to the left. A drag brought back to exactly 0 also
    // lands here and puts the three visible figures at their resting scales.
    const float e = -d;
    if (e > c.L) {
        c.drag = 2;
        mCurrent = wrap(mCurrent + 1);
        layOut(true);
        return;
    }
    place(mCurrent + 2, kSide * e / c.R, C + 2 * c.R - e);
    place(mCurrent + 1, kSide + 0.4f * e / c.R, C + c.R - e);
    place(mCurrent, 1.f - 0.4f * e / c.L, C - e);
    place(mCurrent - 1, kSide - kSide * e / c.L, C - c.L - e);
}

// Opens the mode of a page, which must already be in 1..4. A locked page only names the tollgate
// that opens it and leaves mRemembered unchanged.
void enter(int page)
{
    if (isLocked(page)) {
        Global::showMessageConfirm(string::format(Global::getMessage("UnlockTollgate"), {kPages[page - 1].unlock}));
        return;
    }
    mRemembered = page;
    Global::playButtonSound();
    switch (page) {
    case 1: {
        // Used as the highest world number to fetch: a result of 2 starts downloads for worlds 1
        // and 2, and 0 starts none.
        const int worlds = TollgateData::needDownloadNewWorld();
        for (int w = 1; w <= worlds; ++w)
            LoadingScene::downLoad(w);
        MainUI::hide();
        LoadingScene::start(WorldMap::create(), [] { WorldMap::show(); });
        break;
    }
    case 2:
        MainUI::showUI("PvpMainUI");
        break;
    case 3:
        MainUI::showUI("ActivityStageUI");
        break;
    default:
        // The endless page asks the server first, and its reward view opens only from a successful
        // answer. A missing rank keeps the stored one, and a missing config is passed on as an
        // empty array.
        Server::GetEndlessReward([](int status, const engine::Json& data) {
            // A failed request carries no rank: keep the one we have and open nothing.
            if (status != 0) {
                // On failure a text answer is itself taken as the message ID; any other kind falls
                // back to the general system error.
                Global::showMessageConfirmWithID(data.is_string() ? data.get<std::string>() : "HintSystemError");
                return;
            }
            if (const auto* rank = AnswerValue::member(data, "rank"))
                PlayerData::mPlayerRanking["endless"] = AnswerValue::whole(*rank, 0);
            const auto* config = AnswerValue::member(data, "config");
            ItemView::showWorldRandReward(config ? *config : engine::Json::array());
        });
        break;
    }
}

// Returning false leaves the touch to other listeners. Returning true claims it, and as the
// listener swallows touches, those behind the wheel do not get it.
bool onBegan(engine::Touch& touch)
{
    auto c = mCarousel;
    if (!c || !c->takingTouches || !c->layout->node()->isVisibleOnStage())
        return false;
    auto size = c->layout->outlet("Size");
    if (!size || !touch.isInside(*size))
        return false;
    c->startX = touch.getLocation().x;
    c->drag = 0;
    c->touched = 0;
    // Tested from left to right with the last hit kept, so where boxes overlap the centre wins
    // over the left figure and the right one wins over both. The hidden fourth figure is not
    // tested.
    for (int page : {mCurrent - 1, mCurrent, mCurrent + 1}) {
        auto& f = fig(page);
        // The figures are children of touchLayer, so their bounding boxes are in its coordinates
        // and the point must be converted to match.
        const engine::Vec2 p = c->touchLayer->convertToNodeSpace(touch.getLocation());
        const engine::Rect box = f.getBoundingBox();
        if (p.x >= box.getMinX() && p.x <= box.getMaxX() && p.y >= box.getMinY() && p.y <= box.getMaxY())
            c->touched = wrap(page);
    }
    if (c->touched == mCurrent)
        fig(mCurrent).getAnimation().play("jihuo");
    return true;
}

// Turns a press into a drag once it passes the threshold, then passes follow the whole distance
// from where the touch began, including the part before the threshold.
void onMoved(engine::Touch& touch)
{
    auto c = mCarousel;
    if (!c || !c->dragOn || c->drag == 2)
        return;
    const float d = touch.getLocation().x - c->startX;
    if (c->drag == 0) {
        if (std::fabs(d) <= kDragStart * Global::scaleFactor)
            return;
        c->drag = 1;
        // A drag cancels the press. Without this, onEnded would still see a touched figure and
        // enter or select it on release.
        if (c->touched) {
            fig(c->touched).getAnimation().play("daiji");
            c->touched = 0;
        }
        // On a wheel of four, two steps left and two steps right reach the same figure: from page
        // 1 both give page 3. A drag that changes direction therefore needs no other figure
        // revealed.
        fig(d > 0 ? mCurrent - 2 : mCurrent + 2).setVisible(true);
        fig(mCurrent).getAnimation().play("daiji02");
    }
    follow(d);
}

// A touch ends in one of three ways: a tap on the centre enters its page, a tap on a side figure
// brings it to the centre, and an unfinished drag turns or springs back. The release point is not
// checked against the figure, since touched is cleared as soon as a drag starts.
void onEnded(engine::Touch& touch)
{
    auto c = mCarousel;
    if (!c)
        return;
    if (c->touched && c->touched == mCurrent) {
        c->takingTouches = false;
        const int page = mCurrent;
        auto& f = fig(page);
        f.getAnimation().play("dianji");
        // Weak because the figure stores this handler and the carousel owns the figure; a strong
        // pointer would make them keep each other alive.
        std::weak_ptr<Carousel> weak = c;
        f.getAnimation().setMovementEventCallFunc([weak, page](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            // Cleared before "daiji" plays, so the end of that animation cannot run the entry a
            // second time.
            a.getAnimation().setMovementEventCallFunc({});
            a.getAnimation().play("daiji");
            auto carousel = weak.lock();
            if (!carousel)
                return;
            carousel->touched = 0;
            carousel->takingTouches = true;
            // When this check reports true the player is asked about the bag instead, and the page
            // is not entered. Confirming leads to the bag screen.
            if (carousel->dragOn && EquipData::EquipsMaxClearNotif()) {
                Global::showMessageConfirmCancel(
                    string::format(Global::getMessage("HintToLimitBackpackCapacity"), {EquipData::mLimitNumData[1]}),
                    [] { MainUI::showUI("DepotBagUI"); });
                return;
            }
            enter(page);
        });
        return;
    }
    if (c->touched) {
        Global::playButtonSound();
        mCurrent = c->touched;
        c->touched = 0;
        layOut(true);
        return;
    }
    // Released partway: the page turns only past half the distance. With R at 200, a drag of 101
    // to the right turns to the previous page and one of exactly 100 springs back. layOut runs
    // either way to bring the figures back to rest.
    if (c->drag == 1) {
        const float d = touch.getLocation().x - c->startX;
        if (d > 0 && d > c->R / 2.f)
            mCurrent = wrap(mCurrent - 1);
        else if (d < 0 && -d > c->L / 2.f)
            mCurrent = wrap(mCurrent + 1);
        Global::playButtonSound();
        c->drag = 0;
        layOut(true);
    }
}

// Shows the dot and its label only when is_reward_ready equals 1 and the arena page is unlocked. A
// missing flag counts as 0, so flag is known to be non-null where the label reads it.
void refreshRewardDot()
{
    auto c = mCarousel;
    if (!c || !c->rewardDot || !c->rewardLabel)
        return;
    const engine::Json* flag = AnswerValue::member(PlayerData::mPvpPlayerData, "is_reward_ready");
    const double value = flag ? AnswerValue::number(*flag, 0) : 0;
    const bool shown = value == 1 && !isLocked(2);
    c->rewardDot->setVisible(shown);
    c->rewardLabel->setVisible(shown);
    if (shown)
        c->rewardLabel->setString(flag->is_string() ? flag->get<std::string>() : std::to_string(static_cast<long long>(value)));
}

// The dot sits at the centre of the arena figure's "paopao" bone, its label a little right of it.
void addRewardDot(Carousel& c)
{
    auto& f = *c.figures[1];
    auto dot = Global::sheetPicture({"ui/MainHub.plist", "ui/Mail.plist"}, "NmailTabPoint.png");
    const float s = Global::scaleFactor;
    // The figure's own centre, used when it has no "paopao" bone.
    engine::Vec2 at{f.getContentSize().width / 2.f, f.getContentSize().height / 2.f};
    if (auto bone = f.getBone("paopao"))
        at = f.convertToNodeSpace(bone->getDisplayWorldPosition());
    dot->setAnchorPoint({0.f, 0.f});
    dot->setPosition(at);
    // Added to the figure rather than to the layer, so the dot moves, shrinks and hides with it as
    // the wheel turns.
    f.addChild(dot, 100);
    auto label = engine::Label::create("", "font/JYT.TTF", 24.f * s, {24.f * s * 4.f, 0.f}, engine::TextHAlign::Center,
                                       engine::TextVAlign::Bottom);
    label->setAnchorPoint({0.f, 0.f});
    label->setPosition(at.x + 13.5f * s, at.y);
    f.addChild(label, 101);
    // Stored before the refresh, which finds both through mCarousel and returns early if either is
    // unset. For the same reason build assigns mCarousel before it calls this.
    c.rewardDot = dot;
    c.rewardLabel = label;
    refreshRewardDot();
    engine::Director::getInstance().getEventDispatcher().addCustomEventListener(Global::MSG_PVP_NOTICE, [] { refreshRewardDot(); },
                                                                                c.touchLayer.get(), 1);
}

// Plays the unlocking of page mCurrent, which the caller sets first. A mask goes up, the lock
// animation runs, the figure plays "jihuo02", and then the mask comes down and the spotlight falls
// on the figure. Each stage starts from the callback of the one before.
void unlockPresentation()
{
    auto mask = CommonFunc::createMaskLayer({0, 0, 0, 0});
    if (LoadingScene::mInstance)
        LoadingScene::mInstance->addChild(mask, 1000);
    // Only remembered weakly: lessonHolds counts the mask while it has a parent, so removing it
    // from the scene is enough to end the hold.
    mUnlockMask = mask;
    std::weak_ptr<Carousel> weak = mCarousel;
    std::weak_ptr<engine::Node> weakMask = mask;
    layOut(true);
    auto& centre = fig(mCurrent);
    // layOut(true) has just started the activation animation. It is replaced and its handler
    // dropped, so that the figure stays inactive until the lock's callback plays it.
    centre.getAnimation().play("daiji02");
    centre.getAnimation().setMovementEventCallFunc({});
    mask->runAction(engine::Sequence::create({engine::DelayTime::create(0.5f), engine::CallFunc::create([] {
                                                  engine::Audio::getInstance().playEffect("music/Unlocked.mp3", false);
                                              })}));
    auto lock = Global::createLockAramate(mCarousel->figures[static_cast<size_t>(mCurrent - 1)], 1, [weak, weakMask] {
        auto c = weak.lock();
        // fig reads mCarousel, so the callback must stop here if the carousel has gone in the
        // meantime.
        if (!c)
            return;
        auto& f = fig(mCurrent);
        f.getAnimation().play("jihuo02");
        f.getAnimation().setMovementEventCallFunc([weak, weakMask](engine::Armature& a, engine::MovementEventType type,
                                                                   const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            a.getAnimation().setMovementEventCallFunc({});
            if (auto m = weakMask.lock())
                m->removeFromParent();
            // Stops the wheel from being dragged away from the page the spotlight points at.
            if (auto carousel = weak.lock())
                carousel->dragOn = false;
            a.getAnimation().play("daiji");
            MainUI::showClipOnUI(a.shared_from_this());
        });
    });
    lock->setScale(1.4f);
    const auto size = mCarousel->figures[static_cast<size_t>(mCurrent - 1)]->getContentSize();
    lock->setPosition(size.width / 2.f, size.height / 2.f);
}

// Starts at most one lesson per build, the first due in this order, so the order of the branches
// is their priority. The branches that present a mode set mCurrent before unlockPresentation lays
// the wheel out around it, and mRemembered is left as it was.
void guideChecks()
{
    auto mainOutlet = [](const char* name) { return MainUI::UI ? MainUI::UI->outlet(name) : nullptr; };
    if (lessonDue(1014)) {
        MainUI::showClipOnUI(mainOutlet("Node1"));
    } else if (lessonDue(1004) || lessonDue(1006) || lessonDue(1007) || lessonDue(1015)) {
        MainUI::showClipOnUI(MainUI::bottomUI ? MainUI::bottomUI->outlet("CharacterBTN") : nullptr);
    } else if (lessonDue(1008)) {
        mCurrent = 4;
        unlockPresentation();
    } else if (lessonDue(1010) || lessonDue(1011) || lessonDue(1012)) {
        mCurrent = 2;
        unlockPresentation();
    } else if (lessonDue(1009)) {
        mCurrent = 3;
        unlockPresentation();
    } else if (lessonDue(1003)) {
        const std::string name = "eff_ui_Interface_Geocaching";
        // The carousel is built at every return home; the column keeps one treasure icon.
        for (const auto& entry : MainUIButton::mButtons)
            if (entry.name == name)
                return;
        SideButtonDesc treasure{name, 2, [] {
                                    MainUI::IsUpdateCdTimer = false;
                                    MainUI::showUI("TreasureUI");
                                }};
        // The spotlight belongs only to this branch; in the other the icon is pushed with the
        // extra flag and nothing is pointed at.
        if (ShopData::finishBuyPacks() || Config::HideNovice) {
            MainUIButton::pushButton(treasure);
            MainUI::showClipOnUI(mainOutlet("Node2"));
        } else {
            MainUIButton::pushButton(treasure, true);
        }
    }
}

// Builds the wheel in an order that matters: mCarousel is set first because the helpers reach it
// through that global, the figures come before the layout, and the lessons come last because they
// may change the page and need finished figures.
void build()
{
    mCurrent = mRemembered;
    auto c = std::make_shared<Carousel>();
    mCarousel = c;
    c->layout = CCBNode::create(CCBResource::UI::MAIN_TAB1);
    auto root = c->layout->node();
    if (auto tab = MainUI::tabNode()) {
        tab->addChild(root, 0, 10);
        // Lowers the wheel by a quarter of the main layout's height, for example by 240 when that
        // is 960.
        root->setPositionY(root->getPositionY() - MainUI::UI->node()->getContentSize().height / 4.f);
    }
    std::weak_ptr<Carousel> weak = c;
    // An old wheel may leave the stage after a new one has replaced it, so the global is cleared
    // only if it still refers to this one.
    root->setOnExitCallback([weak] {
        if (mCarousel == weak.lock())
            mCarousel.reset();
    });
    c->touchLayer = engine::Layer::create();
    root->addChild(c->touchLayer);
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = onBegan;
    listener->onTouchMoved = onMoved;
    listener->onTouchEnded = onEnded;
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, c->touchLayer.get());

    for (size_t i = 0; i < kPages.size(); ++i) {
        const std::string name = kPages[i].armature;
        // The armature's data must be registered before create can find it by name.
        engine::ArmatureDataManager::getInstance().addArmatureFileInfo(fileOf(name));
        auto f = engine::Armature::create(name);
        c->touchLayer->addChild(f);
        f->getAnimation().play("daiji");
        f->setVisible(false);
        // Stored before addRewardDot runs, since that reads the arena figure back from this array.
        c->figures[i] = f;
        if (i == 1)
            addRewardDot(*c);
        if (isLocked(static_cast<int>(i) + 1)) {
            auto lock = Global::createLockAramate(f, 0);
            lock->setScale(1.4f);
            lock->setPosition(f->getContentSize().width / 2.f, f->getContentSize().height / 2.f);
            // Greys the bones that show a sprite and skips other kinds of display. This is decided
            // once, when the wheel is built.
            for (const auto& bone : f->getBones())
                if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(bone->getDisplay()))
                    sprite->setGrey(true);
        }
    }
    // The origin of a layout node in touchLayer's coordinates, or (0, 0) when the layout has no
    // such outlet.
    auto at = [&](const char* name) {
        auto n = c->layout->outlet(name);
        return n ? c->touchLayer->convertToNodeSpace(n->convertToWorldSpace({0, 0})) : engine::Vec2{};
    };
    c->centre = at("Node2");
    c->left = at("Node1");
    c->right = at("Node3");
    c->L = std::fabs(c->centre.x - c->left.x);
    c->R = std::fabs(c->centre.x - c->right.x);
    layOut(false);
    guideChecks();
}

}  // namespace

// The remainder of a negative number is negative in C++, so 4 is added before the second
// remainder: page 0 gives 4, page -1 gives 3 and page 5 gives 1.
int wrap(int page) { return ((page - 1) % 4 + 4) % 4 + 1; }

bool lessonDue(int step)
{
    for (const auto& lesson : kLessons)
        if (lesson.step == step)
            return lesson.due() && MainUI::hasScreen(lesson.screen);
    return false;
}

bool lessonHolds()
{
    // A mask that still exists but has been taken off the stage does not count.
    auto mask = mUnlockMask.lock();
    return (mask && mask->getParent()) || MainUI::clipShown();
}

// With an unlock value of 16, a last unlocked tollgate of 15 keeps the page locked and 16 opens
// it. Pages outside 1..4 are wrapped first.
bool isLocked(int page) { return TollgateData::getLastUnlock() < kPages[static_cast<size_t>(wrap(page) - 1)].unlock; }

const MainPanel& panel()
{
    static const MainPanel p{.name = "HomeUI",
                             .show = [](const engine::Json&) { show(); },
                             .hide = [] { hide(); }};
    return p;
}

// Reuses the wheel when it still hangs under the current tab node, keeping its page and skipping
// the lesson checks, which run only in build. Otherwise a new one is built.
void show()
{
    if (!isFirstBagEquipsClearNotif) {
        Global::BagEquipsClearNotif();
        isFirstBagEquipsClearNotif = true;
    }
    // The arena fetches its data again the next time it opens.
    PvpMainUI::mUpdateFlag = true;
    // A carousel of an earlier main scene (its scene may not have left the stage yet) is not ours.
    if (mCarousel && mCarousel->layout->node()->getParent() != MainUI::tabNode().get())
        mCarousel.reset();
    RankUI::setVisible(true);
    RankUI::openView();
    if (mCarousel) {
        mCarousel->layout->node()->setVisible(true);
        return;
    }
    build();
}

// The wheel is only hidden, not destroyed, so the next show can bring it back as it was.
void hide()
{
    if (mCarousel)
        mCarousel->layout->node()->setVisible(false);
    RankUI::closeView();
    RankUI::setVisible(false);
}

// Changes the numbers only. A wheel already built is not laid out again here.
void initIndex() { mCurrent = mRemembered = 1; }

int currentPage() { return mCurrent; }

engine::NodePtr carouselNode() { return mCarousel ? mCarousel->layout->node() : nullptr; }

engine::NodePtr figure(int page) { return mCarousel ? mCarousel->figures[static_cast<size_t>(wrap(page) - 1)] : nullptr; }

void reset()
{
    mCarousel.reset();
    mUnlockMask.reset();
    mCurrent = mRemembered = 1;
    isFirstBagEquipsClearNotif = false;
}

}  // namespace HomeUI
