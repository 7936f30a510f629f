// The world map: top bar, mode tabs, the level buttons and their states, the marker, the scroll
// and its lazily loaded background pieces, and the elite tint.
#include "ui/WorldMap.hpp"

#include "account/MonthCard.hpp"
#include "account/PlayerData.hpp"
#include "account/OwnedTower.hpp"
#include "account/ResourceManager.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameScene.hpp"
#include "core/CCBResource.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/HeadData.hpp"
#include "core/ItemIcons.hpp"
#include "core/PurchaseConfirm.hpp"
#include "core/UIHelper.hpp"
#include "core/UITouchLayer.hpp"
#include "data/Tables.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Random.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "ui/HubFrame.hpp"
#include "ui/MainUI.hpp"
#include "ui/WorldMapArrival.hpp"
#include "ui/WorldMapFriends.hpp"
#include "ui/WorldMapOffers.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

namespace WorldMap {
namespace {

// Lower edges of the twelve background pieces in layout units, from the bottom up. loadPieces()
// takes two neighbouring entries as the band of one piece, so the values must stay ascending; the
// steps are 855, except for one of 860.
constexpr std::array<float, 12> kPieceBottom = {0, 855, 1710, 2565, 3420, 4275, 5130, 5985, 6840, 7695, 8555, 9405};
// Both modes hang their buttons on the same holder nodes; these tags tell them apart so that one
// can be hidden when the other is shown.
constexpr int kNormalTag = 1;
constexpr int kHardTag = 2;
// Above the comic layer, which is added to the scene at 2000.
constexpr int kTransitionZ = 2100;
// The action that pulses the playable level button.
constexpr int kPulseTag = 7;
const std::string kStarBeat = "eff_ui_beating";
const std::string kEliteAttention = "eff_ui_switch";

// A hero caged at a tollgate that drops it whole, freed by the arrival after the tollgate's first clear.
struct Cage {
    std::string heroId;
    engine::NodePtr node;
    // Handle of the sound last started by a tap, or -1 when there is none to stop.
    int voice = -1;
};

// Everything that belongs to one showing of the map. show() replaces it whole, and leaving the
// scene or reset() drops it, so callbacks that can fire later test mBuild before they use it.
struct Build {
    std::map<int, std::shared_ptr<CCBNode>> buttons[2];  // by index, per mode (0 normal, 1 elite)
    // Keeps the callback table of each level button alive for as long as the buttons, which were
    // given only a raw pointer to it.
    std::vector<std::shared_ptr<engine::LayoutCallbackTable>> owners;
    // Index of the level that carries the ring and the pulse; 0 means none, which makes the next
    // updateMarker() place them anew.
    int marked = 0;
    // Index of the level waiting to be unlocked by the arrival sequence, or 0. buildButtons()
    // works it out again on every run.
    int pending = 0;
    std::shared_ptr<engine::ScrollView> scroll;
    // Indexed by piece number 1 to 12; slot 0 is unused.
    std::array<bool, 13> pieceLoaded{};
    std::vector<engine::NodePtr> tints;
    std::shared_ptr<CCBNode> tabs;
    engine::LayoutCallbackTable tabOwner;
    engine::LayoutCallbackTable barOwner;
    engine::LayoutCallbackTable wayOwner;
    engine::ArmaturePtr aperture;
    std::shared_ptr<CCBNode> avatar;
    std::function<void()> strengthTick;
    std::map<long long, Cage> cages;  // by tollgate id
    std::vector<CloudToBlow> cloudsToBlow;
    int tintMode = -1;  // the mode the tints were last set for
    // True from the start of a mode switch until its clouds are gone. The tab handlers ignore
    // clicks in that time.
    bool switching = false;
};
std::unique_ptr<Build> mBuild;

int modeSlot() { return TollgateData::isHardMode() ? 1 : 0; }

void playSound(const char* file) { engine::Audio::getInstance().playEffect(file, false); }

void setText(const engine::NodePtr& node, const std::string& text)
{
    if (auto label = std::dynamic_pointer_cast<engine::Label>(node))
        label->setString(text);
}

// The hero a tollgate drops whole: the first of its three drop cells whose drop row is a whole hero.
std::string cagedHeroOf(const Global::TollgateScvRecord& row)
{
    for (const std::string* cell : {&row.NormalDrop1, &row.NormalDrop2, &row.NormalDrop3}) {
        if (cell->size() <= 1)
            continue;
        const auto* drop = Global::TollgateDrop.find(*cell);
        if (drop && drop->IsPieces == 2)
            return Global::TowerCsv.find(drop->ID) ? drop->ID : std::string();
    }
    return {};
}

// Called for each button on every redraw but does its work once per tollgate, because the entry in
// cages stops later calls. The bars therefore keep the state given on the first call, until
// something else changes them. Tollgates without a cage node, a table row or a whole hero in their
// drops are left alone.
void buildCage(long long t, bool bars)
{
    auto& b = *mBuild;
    auto node = mLayerWay->outlet("CageNode" + std::to_string(t));
    const auto* row = Global::TollgateScv.find(t);
    if (!node || b.cages.count(t) || !row)
        return;
    const std::string hero = cagedHeroOf(*row);
    if (hero.empty())
        return;
    const std::string id = std::to_string(t);
    constexpr float kHeroScale = 0.9f;
    auto armature = Global::showTowerIconWithoutFrame(hero, kHeroScale);
    armature->getAnimation().play("Idle");
    engine::Vec2 feet;
    if (auto tower = mLayerWay->outlet("Tower" + id)) {
        // The layout's own content of the tower node is replaced by the hero.
        tower->removeAllChildren();
        const engine::Size box = tower->getContentSize();
        armature->setPosition(box.width / 2.f, box.height);
        tower->addChild(armature);
        feet = tower->getPosition() + engine::Vec2{box.width / 2.f, box.height};
    }
    for (const char* part : {"CageBG", "CageFG"})
        if (auto bar = mLayerWay->outlet(part + id))
            bar->setVisible(bars);
    // A tap on the hero plays one of its voices, cutting off the one before.
    const engine::Size size = armature->getContentSize();
    const engine::Vec2 anchor = armature->getAnchorPoint();
    auto tap = engine::ControlButton::create(nullptr, engine::Sprite::createWithSpriteFrameName("touming.png"));
    // The tap area is half the hero's scaled width and height: a 100 by 200 hero at 0.9 gets 45 by
    // 90.
    const engine::Size half{size.width * kHeroScale / 2.f, size.height * kHeroScale / 2.f};
    tap->setPreferredSize(half);
    tap->setContentSize(half);
    tap->setAnchorPoint({0.5f, 0.5f});
    // Moves from the hero's anchor to the middle of its picture. With an anchor of (0.5, 0) and a
    // size of 100 by 200, the shift is (0, 90).
    tap->setPosition(feet + engine::Vec2{(0.5f - anchor.x) * size.width * kHeroScale, (0.5f - anchor.y) * size.height * kHeroScale});
    tap->addHandler(engine::ControlEvent::TouchUpInside, [t](engine::ControlButton*, int) {
        // The cage is looked up again at each tap, since the map may have been dropped or rebuilt
        // after the button was made.
        if (!mBuild || !mBuild->cages.count(t))
            return;
        auto& cage = mBuild->cages[t];
        auto& audio = engine::Audio::getInstance();
        if (cage.voice >= 0)
            audio.stopEffect(cage.voice);
        const std::string voice = PlayerData::getTowerSoundName(cage.heroId);
        cage.voice = voice.empty() ? -1 : audio.playEffect("music/" + voice, false);
    });
    node->addChild(tap, 5);
    b.cages[t] = Cage{hero, node, -1};
}

// A cage shows only in its own mode.
void setCageVisibility()
{
    for (auto& [t, cage] : mBuild->cages)
        cage.node->setVisible(TollgateData::isVisible(t));
}

// Brings one button in line with the tollgate's state; safe to repeat, since it only sets texts,
// visibility and positions, and the cage is built once.
void drawButton(int index, CCBNode& b)
{
    const long long t = TollgateData::getSimpleTid(index);
    const int s = TollgateData::getStar(t);
    // The bars are up while the tollgate has no star, and also when it is cleared but the next one
    // still waits for its unlocking, so that the arrival has a closed cage to open.
    buildCage(t, s == 0 || TollgateData::isToUnlock(t + 1));
    // A tollgate that is unlocked in the data but still waiting for its arrival is drawn closed,
    // so the arrival can open it in view. Any star makes it open regardless.
    const bool open = s > 0 || (TollgateData::isUnlock(t) && !TollgateData::isToUnlock(t));
    const bool bonus = TollgateData::isBonusComplete(t);
    // Each place shows either its star or its grey one: with 2 stars, Star1, Star2 and GrayStar3
    // are visible.
    for (int n = 1; n <= 3; ++n) {
        if (auto star = b.outlet("Star" + std::to_string(n)))
            star->setVisible(s >= n);
        if (auto grey = b.outlet("GrayStar" + std::to_string(n)))
            grey->setVisible(s < n);
    }
    const std::string label = std::to_string(index);
    if (auto red = b.outlet("NumberRed")) {
        red->setVisible(open);
        setText(red, label);
    }
    if (auto grey = b.outlet("NumberGray")) {
        grey->setVisible(!open);
        setText(grey, label);
    }
    if (auto able = b.outlet("ButtonAble"))
        able->setVisible(open);
    if (auto sx = b.outlet("ButtonAblesx"))
        sx->setVisible(open && bonus);
    if (auto starNode = b.outlet("StarNode"))
        starNode->setPosition(0.f, bonus ? 0.f : -4.f * Global::scaleFactor);
}

void onLevel(int index)
{
    Global::playButtonSound();
    const long long id = TollgateData::getSimpleTid(index);
    if (openLevelStart)
        openLevelStart(id);
    redraw();
}

// Builds the missing buttons of the current mode and redraws all of them, so it serves both the
// first showing and every redraw. Buttons already made are reused, which keeps whatever was
// attached to them, such as friends' avatars.
void buildButtons()
{
    auto& b = *mBuild;
    const int slot = modeSlot();
    const int tag = slot == 0 ? kNormalTag : kHardTag;
    b.pending = 0;
    for (int i = 1; i <= lastShownIndex(); ++i) {
        const long long id = TollgateData::getSimpleTid(i);
        const auto* row = Global::TollgateScv.find(id);
        // A gap in the table ends the row of levels, while a missing holder in the layout below
        // only skips that one level.
        if (!row)
            break;
        auto holder = mLayerWay->outlet("Level" + std::to_string(i));
        if (!holder)
            continue;
        auto& made = b.buttons[slot][i];
        if (!made) {
            auto owner = std::make_shared<engine::LayoutCallbackTable>();
            owner->set("onClickLevel", [i] { onLevel(i); });
            owner->set("onClickLevelsx", [i] { onLevel(i); });
            // The callback table must exist before the button it belongs to, so the friend handler
            // gets an empty slot that is filled once the button is made. The slot is weak, so the
            // button and its table do not keep each other alive.
            auto self = std::make_shared<std::weak_ptr<CCBNode>>();
            owner->set("onClickFriendList", [self] { WorldMapFriends::showList(self->lock()); });
            // The table's value picks one of three layouts and is forced into 1 to 3, so a stray 0
            // uses the first and a 5 the third.
            const int tap = std::clamp(row->TollgateTap, 1, 3);
            made = CCBNode::create(CCBResource::UI::LEVELMAP_BUTTON_TABS[static_cast<size_t>(tap - 1)], owner.get());
            *self = made;
            b.owners.push_back(owner);
            holder->addChild(made->node(), 0, tag);
            // The avatars stand beside the button, on the side towards the middle of the map, clear
            // of its number and of the buttons above and below: the side is set before the friends
            // waiting for this button take their places on it.
            if (auto at = made->outlet("AvatarNode"))
                at->setPositionX(std::abs(at->getPositionX()) * (holder->getPositionX() < -100.f * Global::scaleFactor ? 1.f : -1.f));
            WorldMapFriends::onButtonMade(id, made);
        }
        made->node()->setVisible(true);
        if (auto other = holder->getChildByTag(tag == kNormalTag ? kHardTag : kNormalTag))
            other->setVisible(false);
        drawButton(i, *made);
        // Runs on every level without stopping, so if several were waiting, the highest index
        // would win.
        if (TollgateData::isToUnlock(id))
            b.pending = i;
    }
    // The other mode's buttons stay built but hidden.
    for (auto& [i, made] : b.buttons[1 - slot])
        made->node()->setVisible(false);
}

// Locked worlds stay under clouds; a world the last clear just reached keeps them until the arrival
// blows them away. Both follow the normal tollgate that opens the world, in either mode.
void placeClouds()
{
    if (Config::mShowCloud != 1)
        return;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Wujian/Ui_M_Yun/Ui_M_Yun_Act.ExportJson");
    // Worlds start at 31 and 61; the first world never has clouds. With 60 levels shown, only 31
    // is looked at.
    for (int s = 31; s <= lastShownIndex(); s += 30) {
        // A world just reached counts as unlocked too, so this is asked first. Its clouds are
        // placed all the same and also listed for the arrival to blow away.
        const bool blow = TollgateData::isJustUnlock(s);
        if (!blow && TollgateData::isUnlock(s))
            continue;
        for (int t = 1; t <= 2; ++t)
            for (int i = s; i < s + 30; ++i)
                if (auto at = mLayerWay->outlet("C" + std::to_string(i) + "T" + std::to_string(t))) {
                    auto cloud = engine::Armature::create("Ui_M_Yun_Act");
                    cloud->getAnimation().play("Yun_" + std::to_string(t) + "_Standby");
                    at->addChild(cloud);
                    if (blow)
                        mBuild->cloudsToBlow.push_back({cloud, t});
                }
    }
}

// Position for the player's avatar beside a button, in the coordinates of the level layout that
// holds the avatar. The row's shift is applied inside the button's avatar node, then carried
// through world space. Without that node the result is (0, 0).
engine::Vec2 avatarPoint(const CCBNode& button, const Global::TollgateScvRecord& row)
{
    auto at = button.outlet("AvatarNode");
    if (!at)
        return {};
    const engine::Vec2 p = at->convertToWorldSpace({static_cast<float>(row.ShiftX) * Global::scaleFactor,
                                                    static_cast<float>(row.ShiftY) * Global::scaleFactor});
    return mLayerWay->node()->convertToNodeSpace(p);
}

// Moves the ring, the pulse and the player's avatar to the current tollgate. It needs the buttons
// of the current mode to be built already, and returns early when the index is unchanged, so a
// redraw does not restart the animations.
void updateMarker()
{
    auto& b = *mBuild;
    const auto* c = TollgateData::getCurrentCsv();
    if (!c)
        return;
    int k = static_cast<int>(TollgateData::getTollgateIndex(c->ID));
    // The current tollgate may lie beyond the last world shown; the marker then rests on the last
    // level that is.
    k = std::min(k, lastShownIndex());
    if (k == b.marked)
        return;
    auto it = b.buttons[modeSlot()].find(k);
    // Without a button nothing is changed, marked included, so the next call tries again.
    if (it == b.buttons[modeSlot()].end())
        return;
    if (b.aperture)
        b.aperture->removeFromParent();
    // The playable button pulses; the one marked before stops.
    if (auto before = b.buttons[modeSlot()].find(b.marked); before != b.buttons[modeSlot()].end())
        if (auto able = before->second->outlet("ButtonAble")) {
            able->stopActionByTag(kPulseTag);
            // Stopping the action can catch the button at any size up to 1.08, so the scale is put
            // back by hand.
            able->setScale(1.f);
        }
    if (auto able = it->second->outlet("ButtonAble")) {
        auto pulse = engine::RepeatForever::create(engine::Sequence::create(
            {engine::EaseInOut::create(engine::ScaleTo::create(0.5f, 1.08f), 2.f),
             engine::EaseInOut::create(engine::ScaleTo::create(0.5f, 1.f), 2.f)}));
        pulse->setTag(kPulseTag);
        able->runAction(pulse);
    }
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/eff_ui_aperture/eff_ui_aperture.ExportJson");
    b.aperture = engine::Armature::create("eff_ui_aperture");
    b.aperture->getAnimation().playWithIndex(0);
    if (auto circle = it->second->outlet("ButtonCircleEffect"))
        circle->addChild(b.aperture);
    if (b.avatar)
        b.avatar->node()->setPosition(avatarPoint(*it->second, *c));
    b.marked = k;
}

// d is how far the view has scrolled up from the bottom of the map. The band containing d gives
// piece p, and p to p + 2 are loaded ahead, each once. At scale 1, d = 1000 falls in 855 to 1710,
// so pieces 2, 3 and 4 load. A negative d, from pulling past the bottom, matches no band and loads
// nothing.
void loadPieces(float d)
{
    auto& b = *mBuild;
    // Rounds up to whole worlds of 30 levels: 60 gives 2, and 61 would give 3.
    const int lastWorld = (lastShownIndex() + 29) / 30;
    for (int p = 1; p <= 11; ++p) {
        if (!(kPieceBottom[static_cast<size_t>(p - 1)] * Global::scaleFactor <= d &&
              d < kPieceBottom[static_cast<size_t>(p)] * Global::scaleFactor))
            continue;
        for (int q = p; q <= std::min(p + 2, 12); ++q) {
            // Each world has two pieces: 1 and 2 belong to world 1, 3 and 4 to world 2. Piece 4 is
            // thus "level2/bg/LevelSelect_Level2_Basemap02.png". Pieces of worlds not shown are
            // skipped.
            const int w = (q - 1) / 2 + 1;
            if (b.pieceLoaded[static_cast<size_t>(q)] || w > lastWorld)
                continue;
            b.pieceLoaded[static_cast<size_t>(q)] = true;
            char name[96];
            std::snprintf(name, sizeof name, "level%d/bg/LevelSelect_Level%d_Basemap%02d.png", w, w, q % 2 == 1 ? 1 : 2);
            auto piece = engine::Sprite::create(name);
            piece->setAnchorPoint({0.5f, 0.f});
            float bottom = kPieceBottom[static_cast<size_t>(q - 1)];
            // Only the first piece is set lower than its band, by 570 units before scaling.
            if (q == 1)
                bottom -= 570.f;
            piece->setPosition(Global::winSize.width / 2.f, bottom * Global::scaleFactor);
            auto tint = engine::LayerColor::create({131, 153, 191, 255}, piece->getContentSize().width,
                                                   piece->getContentSize().height);
            tint->setBlendMode(engine::BlendMode::Multiply);
            // A piece may load long after the last mode switch, so its tint takes the current mode
            // here; setTints() only reaches pieces that exist already.
            tint->setVisible(TollgateData::isHardMode());
            piece->addChild(tint);
            b.tints.push_back(tint);
            mMap->addChild(piece, 9);
        }
        break;
    }
}

// Records the mode that the map now shows. switchModes() compares it with the data's mode to
// decide whether a change needs the clouds.
void setTints()
{
    for (auto& t : mBuild->tints)
        t->setVisible(TollgateData::isHardMode());
    mBuild->tintMode = modeSlot();
}

// Centres the marked button vertically as far as the map's ends allow, so updateMarker() has to
// come first.
void scrollToMarked()
{
    auto& b = *mBuild;
    auto it = b.buttons[modeSlot()].find(b.marked);
    if (!b.scroll || it == b.buttons[modeSlot()].end())
        return;
    const float h = Global::winSize.height;
    const float y = it->second->node()->convertToWorldSpace({0, 0}).y;
    // The button's place on screen already includes the current scroll, hence the current offset
    // is added back. On a 960 high screen, unscrolled, a button at y 1500 gives 480 - 1500 =
    // -1020.
    const float offset = h / 2.f - y + b.scroll->getContentOffset().y;
    const float lowest = h - mMap->getContentSize().height;
    // Offsets run from screen height minus map height up to 0. A button at y 200 would ask for 280
    // and gets 0. The inner min keeps the lower bound at 0 or below for a map shorter than the
    // screen, since clamp needs its bounds in order.
    b.scroll->setContentOffset({0.f, std::clamp(offset, std::min(lowest, 0.f), 0.f)});
}

void drawTabs()
{
    auto& tabs = *mBuild->tabs;
    auto normal = tabs.outlet("NormalNode");
    auto hard = tabs.outlet("HardNode");
    auto normalButton = tabs.outlet("NormalButton");
    auto hardButton = tabs.outlet("HardButton");
    // The tabs hang from the right edge: the other mode's tab tucks in only so far that its caption
    // still reads whole.
    auto tuck = [](const engine::NodePtr& node, const engine::NodePtr& button, bool out) {
        if (node && button)
            node->setPositionX(out ? 0.f : 0.2f * button->getContentSize().width);
    };
    // Elite mode opens with the first star on tollgate 10. Until then the elite tab stays visible
    // but tucked in, with the lock in place of the arrow.
    const bool locked = TollgateData::getStar(10) == 0;
    if (auto lock = tabs.outlet("LockPurple"))
        lock->setVisible(locked);
    if (auto arrow = tabs.outlet("ArrowPurple"))
        arrow->setVisible(!locked);
    if (locked) {
        if (hard)
            hard->setVisible(true);
        tuck(hard, hardButton, false);
        tuck(normal, normalButton, true);
        return;
    }
    tuck(normal, normalButton, !TollgateData::isHardMode());
    tuck(hard, hardButton, TollgateData::isHardMode());
}

// The armature of an effect file under Eff/UI, playing nothing yet.
engine::ArmaturePtr uiEffect(const std::string& name)
{
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/" + name + "/" + name + ".ExportJson");
    return engine::Armature::create(name);
}

// The star counter beats: its second movement again each time it ends; a tap plays the first once.
void startStarBeat(const engine::NodePtr& holder)
{
    if (!holder)
        return;
    auto beat = uiEffect(kStarBeat);
    beat->setName(kStarBeat);
    // One handler serves both movements: when the tap's movement 0 ends, the steady movement 1
    // takes over again by the same rule that repeats it.
    beat->getAnimation().setMovementEventCallFunc([](engine::Armature& a, engine::MovementEventType type, const std::string&) {
        if (type == engine::MovementEventType::Complete)
            a.getAnimation().playWithIndex(1, 0);
    });
    beat->getAnimation().playWithIndex(1, 0);
    holder->addChild(beat);
}

// Needs a fresh mBuild and the scene in mInstance. It makes the top bar and the mode tabs, whose
// callback tables live in mBuild, and prepares the strength timer that show() later runs each
// second.
void buildTopBar()
{
    auto& b = *mBuild;
    b.barOwner.set("onSkipClicked", [] { onSkipClicked(); });
    b.barOwner.set("onClickAddDynamicButton", [] {
        playSound("music/Common_S_Exit.mp3");
        Global::showAddDynamicConfirm();
    });
    b.barOwner.set("onClickAddGoldButton", [] { (void)Global::showAddGoldConfirm(); });
    b.barOwner.set("onClickAddDiamondButton", [] {
        if (mUI)
            GameScene::pauseGameAndShowShopUI(mUI->node(), {}, 4);
    });
    b.barOwner.set("onClickChoose8", [] {
        // The countdown is offered only below 100 strength and only once a text for it exists.
        if (mUI && PlayerData::mStrength < 100 && !PlayerData::mLifeCountDownStr.empty())
            CommonFunc::showToast(mUI->outlet("LifeBarNode"), PlayerData::mLifeCountDownStr);
    });
    b.barOwner.set("onClickStar", [] {
        if (!mUI)
            return;
        CommonFunc::showToast(mUI->outlet("starbutton"),
                              Global::getMessage("Hintstar0" + std::to_string(engine::Random::nextInt(1, 3))));
        if (auto holder = mUI->outlet("StarEffect"))
            if (auto beat = std::dynamic_pointer_cast<engine::Armature>(holder->getChildByName(kStarBeat)))
                beat->getAnimation().playWithIndex(0, 0);
    });
    b.barOwner.set("onClickyuekaButton", [] {
        auto [has, left] = PlayerData::getMonthCardRemainTime("MonthCard");
        const std::string text = has ? MainUI::monthCardText(left) : std::string();
        if (mUI && !text.empty())
            CommonFunc::showToast(mUI->outlet("yuekaButton"), text);
    });
    mUI = CCBNode::create(CCBResource::UI::LEVELMAP, &b.barOwner);
    UIHelper::createHeadInfo(mUI, 2);
    if (auto node = mUI->outlet("StarCollectNode"))
        node->setVisible(true);
    setText(mUI->outlet("StarCollectNumber"), std::to_string(TollgateData::getTotalStar()));
    startStarBeat(mUI->outlet("StarEffect"));
    MainUI::startTopStripEffects(*mUI);
    MainUI::followPlayerNumbers(mUI);
    setText(mUI->outlet("SkipCaption"), Global::getMessage("HintUiMain_Back"));
    setOutletCaptions(mUI, {{"yuekaCaption", "HintUiMain_MonthCard"}});
    mInstance->addChild(mUI->node(), 10);

    b.tabOwner.set("onClickNormalButton", [] { onClickNormalButton(); });
    b.tabOwner.set("onClickHardButton", [] { onClickHardButton(); });
    b.tabs = CCBNode::create("ccbUI/levelmap_mode.ccbi", &b.tabOwner);
    setOutletCaptions(b.tabs, {{"NormalCaption", "HintUiWorldMap_1"}, {"HardCaption", "HintUiWorldMap_2"}});
    // The tabs stand at the right edge above the bottom, where no level button ever reaches.
    auto normalButton = b.tabs->outlet("NormalButton");
    // The tabs' origin is one button width in from the right edge; on a 640 wide screen a 150 wide
    // button puts it at x 490. drawTabs() then slides each tab relative to this.
    b.tabs->node()->setPosition(Global::winSize.width - (normalButton ? normalButton->getContentSize().width : 0.f),
                                24.f * Global::scaleFactor);
    mInstance->addChild(b.tabs->node(), 9);
    drawTabs();
    playEliteAttention();

    auto bar = MainUI::createStrengthBar(*mUI);
    b.strengthTick = PlayerData::createStrengthSchedule(mUI->outlet<engine::Label>("NumberLifeBar"), bar,
                                                        mUI->outlet("DynamicCoolDown"));
}

}  // namespace

// Makes only the bare scene with its mask and touch layers; show() fills it and does nothing if
// this was not called first.
engine::ScenePtr create()
{
    mInstance = engine::Scene::create();
    mInstance->setName("WorldMap");
    WorldMapFriends::reset();
    mMaskLayer = CommonFunc::createMaskLayer();
    mInstance->addChild(mMaskLayer, 1000);
    mMaskLayer->setVisible(false);
    mInstance->addChild(UITouchLayer::create(), 1001);
    std::weak_ptr<engine::Scene> weak = mInstance;
    // Clears the globals only if they still belong to this scene. When a new map is created before
    // the old one has left, the old one's exit must not wipe the new state.
    mInstance->setOnExitCallback([weak] {
        if (mInstance == weak.lock()) {
            mInstance.reset();
            mBuild.reset();
            mUI.reset();
            mMap.reset();
            mLayerWay.reset();
            mMaskLayer.reset();
        }
    });
    return mInstance;
}

int lastShownIndex()
{
    int last = 30;
    // Grows a world at a time while the unlock limit is not reached and the next world's resources
    // are present. With a limit of 45 and world 2 present the result is 60, since worlds are shown
    // whole; a missing world 2 leaves 30. It never exceeds 90.
    while (last < Config::UnlockTollgate && ResourceManager::checkWorldResExist(last / 30 + 1))
        last += 30;
    return std::min(last, 90);
}

// The order matters: state and sprite sheets first, then the level layout, the buttons, the
// clouds, the scroll view, the marker, and only then the scroll to it. The optional tollgate id is
// just passed on to the arrival sequence.
void show(std::optional<long long> tollgateId)
{
    if (!mInstance)
        return;
    // Everything below works through mBuild, and the previous showing's callback tables go with
    // the old one.
    mBuild = std::make_unique<Build>();
    auto& b = *mBuild;
    TollgateData::resetSimpleTollgate();
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/Nmain.plist", "ui/MainHub.plist", "ui/LevelMap.plist", "ui/towerAtlas.plist"})
        frames.addSpriteFramesWithFile(sheet);
    buildTopBar();

    mMap = engine::Layer::create();
    for (int n = 1; n <= 3; ++n)
        b.wayOwner.set("onClickTelevision" + std::to_string(n), [n] { onClickTelevision(n); });
    mLayerWay = CCBNode::create(CCBResource::UI::LEVELMAP_BUTTON, &b.wayOwner);
    auto& armatures = engine::ArmatureDataManager::getInstance();
    armatures.addArmatureFileInfo("Wujian/Ui_M_Television/Ui_M_Television_Act.ExportJson");
    for (int n = 1; n <= 3; ++n)
        if (auto tv = mLayerWay->outlet("Television" + std::to_string(n))) {
            auto a = engine::Armature::create("Ui_M_Television_Act");
            a->getAnimation().playWithIndex(0);
            tv->addChild(a, -1);
        }
    b.avatar = CCBNode::create(CCBResource::UI::LEVELMAP_AVATAR);
    // The avatar is made before updateMarker() runs, since that is what gives it its place.
    mLayerWay->node()->addChild(b.avatar->node(), 10);
    if (auto holder = b.avatar->outlet("PlayerAvatar")) {
        auto head = HeadData::showIcon();
        head->setPosition(holder->getContentSize().width / 2.f, holder->getContentSize().height / 2.f);
        holder->addChild(head, 1);
    }
    if (auto border = b.avatar->outlet("Border"))
        border->setColor({99, 255, 255});

    buildButtons();
    setCageVisibility();
    placeClouds();

    // The map ends at the top edge of the last shown world.
    mLayerWay->node()->setPosition(Global::winSize.width / 2.f, 0.f);
    mMap->addChild(mLayerWay->node(), 10);
    const int lastWorld = (lastShownIndex() + 29) / 30;
    // Fallback height of one screen, used when the layout has no cloud band node for the last
    // world.
    float height = Global::winSize.height;
    if (auto top = mLayerWay->outlet("Cloudccb" + std::to_string(lastWorld))) {
        height = top->getPositionY();
        auto band = CCBNode::create(CCBResource::UI::LEVELCLOUD);
        band->node()->setAnchorPoint({0.f, 0.1f});
        top->addChild(band->node());
        armatures.addArmatureFileInfo("Wujian/Ui_M_Yun/Ui_M_Yun_Act.ExportJson");
        // The band's cloud places are numbered without a known end; the first number with neither
        // of its two places ends the loop.
        for (int n = 1;; ++n) {
            bool any = false;
            for (int t = 1; t <= 2; ++t)
                if (auto at = band->outlet("W3C" + std::to_string(n) + "T" + std::to_string(t))) {
                    any = true;
                    auto cloud = engine::Armature::create("Ui_M_Yun_Act");
                    cloud->getAnimation().play("Yun_" + std::to_string(t) + "_Standby");
                    at->addChild(cloud);
                }
            if (!any)
                break;
        }
    }
    // Set before the scroll view is made, because its scroll range and scrollToMarked() both rely
    // on this height.
    mMap->setContentSize({mLayerWay->node()->getContentSize().width, height});
    b.scroll = engine::ScrollView::create(Global::winSize, mMap);
    b.scroll->setDirection(engine::ScrollDirection::Vertical);
    b.scroll->setContainerSize(mMap->getContentSize());
    // The content offset is 0 at the bottom and turns negative on the way up, so its sign is
    // flipped into the distance that loadPieces() expects.
    b.scroll->setScrollHandler([](engine::ScrollView& view) {
        if (mBuild)
            loadPieces(-view.getContentOffset().y);
    });
    mInstance->addChild(b.scroll, 0);
    // This tint covers the whole screen rather than one piece, but it joins the same list, so
    // setTints() switches it with the others.
    auto tint = engine::LayerColor::create({153, 169, 197, 255});
    tint->setBlendMode(engine::BlendMode::Multiply);
    mInstance->addChild(tint, 1);
    b.tints.push_back(tint);
    // Loads the lowest pieces straight away, without waiting for a first scroll event.
    loadPieces(0.f);

    updateMarker();
    scrollToMarked();
    CommonFunc::playMusic("music/Main_BGM.mp3", true);
    // The timer takes its own copy of the function, so it does not reach into mBuild, which may be
    // replaced while the bar still ticks.
    auto tick = b.strengthTick;
    mUI->node()->schedule(
        [tick](float) {
            if (tick)
                tick();
        },
        "WorldMap.energy", 1.f);
    std::weak_ptr<CCBNode> weakBar = mUI;
    CommonFunc::UIRegisterListener(mUI->node(),
                                   {{Global::MSG_TOLLGATE, [] { onTollgateChosen(); }}},
                                   {{"exit", [weakBar] {
                                         // A newer bar may already be in mUI when an old one
                                         // leaves; only the bar's own exit clears it.
                                         if (mUI == weakBar.lock())
                                             mUI.reset();
                                     }}});
    setTints();
    WorldMapOffers::showEnergyPack();
    // The gift offer, when shown, holds the arrival sequence back until it is closed.
    auto arrival = [pending = b.pending, tollgateId] { WorldMapArrival::start(pending, tollgateId); };
    if (!WorldMapOffers::checkGift(arrival))
        arrival();
    WorldMapFriends::request();
}

// Redraws for the current mode and state without rebuilding the scene. The marker depends on the
// buttons and the scroll on the marker, so this order must stay.
void redraw()
{
    if (!mBuild)
        return;
    setTints();
    buildButtons();
    setCageVisibility();
    updateMarker();
    scrollToMarked();
}

// Finds a button in a given mode even while it is hidden; null for a mode other than 0 or 1 or a
// level not built.
std::shared_ptr<CCBNode> button(int index, int mode)
{
    if (!mBuild || mode < 0 || mode > 1)
        return nullptr;
    auto& map = mBuild->buttons[mode];
    auto it = map.find(index);
    return it == map.end() ? nullptr : it->second;
}

// Finds a button in the current mode only, and treats a hidden one as absent.
std::shared_ptr<CCBNode> button(int index)
{
    if (!mBuild)
        return nullptr;
    auto& map = mBuild->buttons[modeSlot()];
    auto it = map.find(index);
    return it == map.end() || !it->second->node()->isVisible() ? nullptr : it->second;
}

int markedIndex() { return mBuild ? mBuild->marked : 0; }
int pendingIndex() { return mBuild ? mBuild->pending : 0; }
std::shared_ptr<engine::ScrollView> scrollView() { return mBuild ? mBuild->scroll : nullptr; }

namespace {

// The mode switch: a user's switch flips the mode; when the mode differs from the one the map was
// drawn for, clouds close over the screen, the map is drawn again under them and they part.
void switchModes(bool byUser)
{
    auto& b = *mBuild;
    b.switching = true;
    auto scene = engine::Director::getInstance().getRunningScene();
    // A change that did not come from the user and leaves the mode as drawn needs no clouds, so
    // the map is redrawn at once.
    if (!(byUser || b.tintMode != modeSlot()) || !scene) {
        redraw();
        b.switching = false;
        return;
    }
    if (byUser)
        TollgateData::switchMode();
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Wujian/Ui_M_Yun2/Ui_M_Yun2_Act.ExportJson");
    auto clouds = engine::Armature::create("Ui_M_Yun2_Act");
    clouds->setPosition(Global::centerPoint);
    scene->addChild(clouds, kTransitionZ);
    std::weak_ptr<engine::Armature> weak = clouds;
    // Movement 2 closes the clouds. When it completes, the map is redrawn out of sight and
    // movement 1 parts them. The end of movement 1 takes the clouds away and allows the next
    // switch.
    clouds->getAnimation().setMovementEventCallFunc(
        [weak](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::Start)
                return;
            if (a.getAnimation().getCurrentMovementIndex() == 2) {
                if (type != engine::MovementEventType::Complete)
                    return;
                redraw();
                a.getAnimation().playWithIndex(1);
                return;
            }
            a.getAnimation().setMovementEventCallFunc({});
            if (auto self = weak.lock())
                self->removeFromParent();
            if (mBuild)
                mBuild->switching = false;
        });
    clouds->getAnimation().playWithIndex(2);
}

// The mode has already flipped when the tabs are drawn, so they move at once while the map itself
// changes later, under the clouds.
void toNormal(bool byUser)
{
    switchModes(byUser);
    drawTabs();
}

void toElite(bool byUser)
{
    if (TollgateData::getStar(10) == 0) {
        Global::showMessageConfirmWithID("HintLocked");
        return;
    }
    switchModes(byUser);
    drawTabs();
}

}  // namespace

// Safe to call repeatedly: the effect already on the holder, found by its name, stops a second
// one. The effect replays by calling this function again, so it stops by itself after the round in
// which the conditions cease to hold.
void playEliteAttention()
{
    if (!mBuild || !mBuild->tabs)
        return;
    auto holder = mBuild->tabs->outlet("lockEffect");
    auto hard = mBuild->tabs->outlet("HardButton");
    // It calls the player to elite mode from tollgate 10's first star until the first elite clear.
    if (!holder || !hard || TollgateData::getStar(10) == 0 || TollgateData::getLastUnlockHard() >= 2002 ||
        holder->getChildByName(kEliteAttention))
        return;
    const auto size = hard->getContentSize();
    holder->setPositionY(-3.f);
    holder->setContentSize(size);
    auto effect = uiEffect(kEliteAttention);
    effect->setName(kEliteAttention);
    const auto own = effect->getContentSize();
    // Stretches the effect to 1.2 times the button on each axis: a 100 wide button and a 60 wide
    // effect give 2.0. An effect reporting no size keeps its own scale, which avoids dividing by
    // zero.
    if (own.width > 0.f && own.height > 0.f)
        effect->setScale(1.2f * size.width / own.width, 1.2f * size.height / own.height);
    effect->setPosition(size.width / 2.f, size.height / 2.f);
    effect->getAnimation().setMovementEventCallFunc([](engine::Armature& a, engine::MovementEventType type, const std::string&) {
        if (type != engine::MovementEventType::Complete)
            return;
        // It has to leave the holder before the next call, which would otherwise find it by name
        // and return.
        a.removeFromParent();
        playEliteAttention();
    });
    effect->getAnimation().playWithIndex(0, 0);
    holder->addChild(effect, 1000);
}

void onClickHardButton()
{
    // Ignored while a switch is running, since a second one would flip the mode again under clouds
    // that are still moving.
    if (!mBuild || TollgateData::isHardMode() || mBuild->switching)
        return;
    toElite(true);
}

void onClickNormalButton()
{
    if (!mBuild || !TollgateData::isHardMode() || mBuild->switching)
        return;
    toNormal(true);
}

// The chosen tollgate has already set the mode, so the switch is told not to flip it; the clouds
// appear only if the map was last drawn for the other mode.
void onTollgateChosen()
{
    if (!mBuild)
        return;
    if (TollgateData::isHardMode())
        toElite(false);
    else
        toNormal(false);
}

bool isSwitchingMode() { return mBuild && mBuild->switching; }

engine::NodePtr cageOf(long long tollgateId)
{
    if (!mBuild)
        return nullptr;
    auto it = mBuild->cages.find(tollgateId);
    return it == mBuild->cages.end() ? nullptr : it->second.node;
}

std::string cagedHero(long long tollgateId)
{
    if (!mBuild)
        return {};
    auto it = mBuild->cages.find(tollgateId);
    return it == mBuild->cages.end() ? std::string() : it->second.heroId;
}

std::vector<CloudToBlow> cloudsToBlow() { return mBuild ? mBuild->cloudsToBlow : std::vector<CloudToBlow>{}; }

engine::NodePtr avatar() { return mBuild && mBuild->avatar ? mBuild->avatar->node() : nullptr; }

// The zero vector stands for "no such place": the button is missing or hidden, or the tollgate has
// no row.
engine::Vec2 avatarPointOf(int index)
{
    auto b = button(index);
    const auto* row = Global::TollgateScv.find(TollgateData::getSimpleTid(index));
    return b && row ? avatarPoint(*b, *row) : engine::Vec2{};
}

// Setting marked to 0 matters as much as removing the ring: without it updateMarker() would see
// the same index and not draw the ring again.
void clearAperture()
{
    if (!mBuild)
        return;
    if (mBuild->aperture)
        mBuild->aperture->removeFromParent();
    mBuild->aperture.reset();
    mBuild->marked = 0;
}

std::shared_ptr<CCBNode> modeTabs() { return mBuild ? mBuild->tabs : nullptr; }

void onClickTelevision(int world)
{
    auto scene = engine::Director::getInstance().getRunningScene();
    if (!scene || world < 1 || world > 3)
        return;
    auto layer = engine::LayerColor::create({0, 0, 0, 255});
    const std::string name = "Level" + std::to_string(world) + "_Comic_Act";
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Wujian/Level" + std::to_string(world) + "_Comic/" + name +
                                                                   ".ExportJson");
    auto comic = engine::Armature::create(name);
    comic->setPosition(Global::winSize.width / 2.f, Global::winSize.height / 2.f);
    comic->setScale(world == 3 ? 1.f : 2.f);
    comic->getAnimation().playWithIndex(0);
    layer->addChild(comic);
    // The comic takes every touch; one that ends on it closes it.
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch&) { return true; };
    // The listener holds the layer weakly, so it does not keep a closed comic alive.
    std::weak_ptr<engine::LayerColor> weak = layer;
    listener->onTouchEnded = [weak](engine::Touch& touch) {
        auto l = weak.lock();
        if (l && l->getBoundingBox().containsPoint(l->getParent()->convertToNodeSpace(touch.location)))
            l->removeFromParent();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());
    scene->addChild(layer, 2000);
}

void onSkipClicked()
{
    playSound("music/Common_S_Exit.mp3");
    UIHelper::showMainUI();
}

// The helpers that work on the map are reset before the state and nodes they use are dropped.
void reset()
{
    WorldMapArrival::reset();
    WorldMapOffers::reset();
    mBuild.reset();
    mInstance.reset();
    mMaskLayer.reset();
    mUI.reset();
    mMap.reset();
    mLayerWay.reset();
    Bonuses = {1, 1, 1};
}

}  // namespace WorldMap
