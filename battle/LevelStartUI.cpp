// The level-start panel: building it from the tollgate's row and the player's progress, its entry
// checks, the attempt purchase, the tabs and ranking, the team and its sub-screens, and the
// automatic upgrade.
#include "battle/LevelStartUI.hpp"

#include "account/Backpack.hpp"
#include "account/PlayerData.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "battle/GameScene.hpp"
#include "battle/Mission.hpp"
#include "battle/RaidUI.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/HeadData.hpp"
#include "core/ItemIcons.hpp"
#include "core/PurchaseConfirm.hpp"
#include "core/ScriptError.hpp"
#include "core/UIHelper.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/Log.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "account/AnswerValue.hpp"
#include "ui/ChangeCharacterUI.hpp"
#include "ui/FriendInfoUI.hpp"
#include "ui/FriendsAssistUI.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/ItemView.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/WorldMap.hpp"

#include <array>
#include <cmath>
#include <map>

namespace LevelStartUI {
namespace {

// Builds the level-start panel on the world map's mask layer and answers its buttons. show copies
// the tollgate's row into mRow, creates the panel with the callback table from makeOwner and runs
// the fill and refresh helpers; the click handlers later work from the same mRow, mTollgate, mRank
// and mInstance. Sub-screens are reached through links, which load must fill first: the panel is
// hidden, the screen sits on a mask of its own, and its close callback shows the panel again and
// redraws team and power. Server answers come later, when the panel may be gone, so mInstance is
// tested again on those paths.
constexpr unsigned char kMaskOpacity = 110;
constexpr unsigned char kSubScreenOpacity = 60;
constexpr engine::Color3B kRed = {255, 0, 0};
// Between a caption and the number after it.
constexpr float kPowerGap = 8.f;
// Tool ids looked up in PlayerData::toolsNumber. Holding one of any of them is enough for
// holdsOil.
const char* const kOils[] = {"DJ013", "DJ014", "DJ015"};
// The order is the team slot order: makeOwner ties entry i - 1 to slot i, so "Mushroom" opens slot
// 2.
const char* const kChooseButtons[] = {"Onion", "Mushroom", "Broccoli", "Peanut", "Pumpkin"};

// The row of the panel's tollgate, the suggested power's own colour, and the three slots' toast texts.
Global::TollgateScvRecord mRow;
// The value here serves until show reads the colour from the panel's own label.
engine::Color3B mPowerColour = {96, 56, 30};
std::array<std::string, 3> mMissionTexts, mBonusTexts;
// Set once the current panel has its map picture. selectTab builds the picture only while this is
// null, so it has to be cleared whenever the panel is replaced or closed.
engine::NodePtr mMapPreview;
// The panel is created with a raw pointer to this table, so the table is kept alive here.
std::shared_ptr<engine::LayoutCallbackTable> mOwner;

std::string n(int i) { return std::to_string(i); }

// A tollgate without a record counts as having no tries, so the battle and sweep buttons then
// offer the purchase.
int remainingTries()
{
    const auto times = TollgateData::getRemainTimes(mTollgate);
    return times ? times->remain : 0;
}

// Rounded down before it is compared: a power of 1999.8 counts as 1999 and falls short of a
// suggested 2000.
long long teamPower() { return static_cast<long long>(std::floor(PlayerData::battlePower())); }

// One name serves as folder, file and armature, so "eff_ui_readyArrow" is read from
// Eff/UI/eff_ui_readyArrow/eff_ui_readyArrow.ExportJson. The returned pointer owns nothing: the
// parent keeps the armature alive. Without a parent nothing is loaded and the answer is null.
engine::Armature* playArmature(const engine::NodePtr& parent, const std::string& name, int index)
{
    if (!parent)
        return nullptr;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/" + name + "/" + name + ".ExportJson");
    auto armature = engine::Armature::create(name);
    armature->getAnimation().playWithIndex(index);
    parent->addChild(armature);
    return armature.get();
}

// The mask's look while a sub-screen sits on it, and back.
void setMaskOpacity(unsigned char opacity)
{
    if (WorldMap::mMaskLayer)
        WorldMap::mMaskLayer->setOpacity(opacity);
}

void toastAbove(const std::string& outlet, const std::string& text)
{
    if (mInstance)
        CommonFunc::showToast(mInstance->outlet(outlet), text);
}

// The mask is hidden and not removed, because show uses the same layer for the next panel. Without
// a panel this still hides the mask.
void closePanel()
{
    if (mInstance)
        mInstance->node()->removeFromParent();
    mInstance.reset();
    mMapPreview.reset();
    if (WorldMap::mMaskLayer)
        WorldMap::mMaskLayer->setVisible(false);
}

// Hiding keeps the panel's tab and contents, so the close callback of a sub-screen can bring it
// back without building it again.
void showPanel(bool shown)
{
    if (mInstance)
        mInstance->node()->setVisible(shown);
}

// A hero's armature in its three equipment skins, clipped to the slot's frame.
engine::NodePtr clippedHero(const OwnedTowerPtr& tower)
{
    auto stencil = engine::Sprite::createWithSpriteFrameName("NmainRole_HL1.png");
    stencil->setScale(0.95f);
    auto clip = engine::ClippingNode::create(stencil);
    // Parts of the frame image less than half opaque do not let the hero through, so soft edges of
    // the stencil cut it off.
    clip->setAlphaThreshold(0.5f);
    if (auto armature = tower->createArmature(3))
        clip->addChild(armature);
    return clip;
}

bool holdsOil()
{
    for (const char* oil : kOils)
        if (auto it = PlayerData::toolsNumber.find(oil); it != PlayerData::toolsNumber.end() && it->second > 0)
            return true;
    return false;
}

// One reason is enough: the hero can rise with the gold held, a slot has a best item to offer, or
// oil is held and a worn item is below the hero's level. With oil, an item of level 4 on a hero of
// level 5 lights the badge; one of level 5 does not.
bool upgradeBadge(const OwnedTowerPtr& tower)
{
    if (tower->canUpgradeORAdvanced(PlayerData::mGold))
        return true;
    const bool oil = holdsOil();
    for (int slot = 1; slot <= 3; ++slot) {
        if (tower->getBestEquip(slot))
            return true;
        if (const Equip* item = tower->getEquip(slot); oil && item && item->getCurrLevel() < tower->getCurrLevel())
            return true;
    }
    return false;
}

// Each holder is emptied before it is filled, so this can run after every sub-screen without
// stacking heroes. An empty team slot ends with a bare holder and no badge.
void refreshTeam()
{
    if (!mInstance)
        return;
    for (int i = 1; i <= 5; ++i) {
        auto holder = mInstance->outlet("TowerNode" + n(i));
        if (holder)
            holder->removeAllChildren();
        auto tower = PlayerData::getMainTowerBySlot(i);
        setOutletShown(mInstance, "UpgradeT0" + n(i) + "", tower && upgradeBadge(tower));
        if (!tower)
            continue;
        if (holder)
            holder->addChild(clippedHero(tower));
        setOutletShown(mInstance, "T0" + n(i) + "Size", true);
    }
    auto assist = mInstance->outlet("AssistTowerNode");
    if (assist)
        assist->removeAllChildren();
    // An assist player may be set without a tower. Both are needed; otherwise the caption TTF11
    // stays in the empty place.
    const bool hasAssist = PlayerData::mAssistPlayer && PlayerData::mAssistPlayer->tower;
    if (hasAssist && assist)
        assist->addChild(clippedHero(PlayerData::mAssistPlayer->tower));
    setOutletShown(mInstance, "TTF11", !hasAssist);
}

void refreshPower()
{
    if (!mInstance)
        return;
    const long long power = teamPower();
    setOutletText(mInstance, "NowPower", std::to_string(power));
    // The colour is set in both cases so that the label leaves red once the team is strong enough.
    // Equal power is enough.
    if (auto label = mInstance->outlet<engine::Label>("SuggestPower"))
        label->setColor(mRow.ExpectationsCombat > power ? kRed : mPowerColour);
}

void refreshAttempts()
{
    if (!mInstance)
        return;
    const auto times = TollgateData::getRemainTimes(mTollgate);
    const int remain = times ? times->remain : 0;
    setOutletShown(mInstance, "useout", remain <= 0);
    setOutletShown(mInstance, "TimesIcon", remain > 0);
    setOutletShown(mInstance, "LeftNumber", remain > 0);
    setOutletShown(mInstance, "DynamicNumber", remain > 0);
    // This return also covers a tollgate without a record: times is null then, and the lines below
    // read through it.
    if (remain <= 0)
        return;
    setOutletText(mInstance, "LeftNumber", std::to_string(remain) + "/" + std::to_string(times->restrictions));
    // The price depends on how many tries remain, so it has to be asked again after each change.
    // When no price is found the label is left blank.
    const auto cost = TollgateData::getCost(remain, false);
    setOutletText(mInstance, "DynamicNumber", cost ? std::to_string(*cost) : std::string());
}

// The three slots' missions and bonuses, and the stars of the missions won before.
void fillObjectives()
{
    // The row has numbered columns, not lists. These arrays let one index k reach them: k = 0
    // takes Mission1, Bonuses1 and their two properties, and i = 1 names the outlets such as
    // Task1.
    const std::array<const std::string*, 3> missions = {&mRow.Mission1, &mRow.Mission2, &mRow.Mission3};
    const std::array<std::pair<const std::string*, const std::string*>, 3> missionProps = {
        std::pair{&mRow.Mission1Prop1, &mRow.Mission1Prop2}, std::pair{&mRow.Mission2Prop1, &mRow.Mission2Prop2},
        std::pair{&mRow.Mission3Prop1, &mRow.Mission3Prop2}};
    const std::array<const std::string*, 3> bonuses = {&mRow.Bonuses1, &mRow.Bonuses2, &mRow.Bonuses3};
    const std::array<std::pair<const std::string*, const std::string*>, 3> bonusProps = {
        std::pair{&mRow.Bonuses1Prop1, &mRow.Bonuses1Prop2}, std::pair{&mRow.Bonuses2Prop1, &mRow.Bonuses2Prop2},
        std::pair{&mRow.Bonuses3Prop1, &mRow.Bonuses3Prop2}};
    const StarFlags bonusFlags = TollgateData::getBonus();
    const StarFlags missionFlags = TollgateData::getMission();
    auto& frames = engine::SpriteFrameCache::getInstance();
    // Sprites made by frame name look in this cache, so the sheets must be loaded before the loop.
    for (const char* sheet : {"ui/target.plist", "ui/GameBattle.plist"})
        frames.addSpriteFramesWithFile(sheet);
    for (size_t k = 0; k < 3; ++k) {
        const int i = static_cast<int>(k) + 1;
        // An empty mission name is allowed and gives an empty text; a name the table does not know
        // is an error. The panel is closed before the throw because show has already made the mask
        // visible, and the exception skips the rest of show.
        if (!missions[k]->empty() && !Global::MissionCsv.find(*missions[k])) {
            closePanel();
            throw ScriptError("missionCsv is nil:" + *missions[k]);
        }
        mMissionTexts[k] = missions[k]->empty() ? std::string()
                                                : describe(*missions[k], *missionProps[k].first, *missionProps[k].second);
        mBonusTexts[k] = bonuses[k]->empty() ? std::string()
                                             : describe(*bonuses[k], *bonusProps[k].first, *bonusProps[k].second);
        // Without a bonus row the slot still goes on: no picture, a blank amount, and type 0
        // below, which matches none of the icons.
        const auto* bonus = Global::BonusCsv.find(*bonuses[k]);
        if (auto task = mInstance->outlet("Task" + n(i)); task && bonus && !bonus->picture.empty()) {
            task->removeAllChildren();
            auto picture = engine::Sprite::createWithSpriteFrameName(bonus->picture);
            picture->setScale(0.8f);
            // A child is placed from its parent's lower left corner, so half the size centres it:
            // a box of 80 by 60 gives 40, 30.
            const engine::Size box = task->getContentSize();
            picture->setPosition(box.width / 2.f, box.height / 2.f);
            task->addChild(picture);
        }
        setOutletText(mInstance, "TaskLabel" + n(i), mBonusTexts[k]);
        setOutletText(mInstance, "Jiangli" + n(i), bonus ? std::to_string(bonus->Bonuscount) : std::string());
        // A flag of 0 means already won. The tick then replaces the amount, the frame and the
        // gold, diamond or tool icon. The mission flags below read the same way.
        const bool won = bonusFlags[k] == 0;
        setOutletShown(mInstance, "Yes" + n(i), won);
        setOutletShown(mInstance, "landi" + n(i), !won);
        setOutletShown(mInstance, "Jiangli" + n(i), !won);
        const int type = bonus ? bonus->Bonustype : 0;
        setOutletShown(mInstance, "GoldIcon" + n(i), !won && type == 1);
        setOutletShown(mInstance, "DiamondIcon" + n(i), !won && type == 2);
        if (auto tool = mInstance->outlet("NTool" + n(i))) {
            // Emptied even when no tool is due, so an icon from an earlier fill cannot remain.
            tool->removeAllChildren();
            if (!won && type == 4 && bonus) {
                const auto* row = Global::ToolCsv.find(bonus->BonusToolID);
                if (!row) {
                    closePanel();
                    throw ScriptError("showToolIcon id:" + bonus->BonusToolID);
                }
                // The icon's frame comes from the sheet named in the tool's own row, so that sheet
                // is loaded just before the sprite is made.
                frames.addSpriteFramesWithFile(row->photoPath);
                auto icon = engine::Sprite::createWithSpriteFrameName(row->photo);
                icon->setScale(0.5f);
                tool->addChild(icon);
            }
        }
        const bool star = missionFlags[k] == 0;
        setOutletShown(mInstance, "Star" + n(i), star);
        setOutletShown(mInstance, "P3Star" + n(i), star);
        // Each place plays its own movement of the one effect: star 1 plays index 0, star 3 index
        // 2.
        if (star)
            playArmature(mInstance->outlet("EffectNode" + n(i)), "eff_PVP_ThreeStars", i - 1);
    }
}

// Gathers the drops to show first and places them afterwards, since the places used depend on how
// many are left.
void fillDrops()
{
    std::vector<std::string> shown;
    for (const std::string* drop : {&mRow.NormalDrop1, &mRow.NormalDrop2, &mRow.NormalDrop3}) {
        // An id of one character or none counts as no drop. onClickItem uses the same test.
        if (drop->size() <= 1)
            continue;
        // A drop is a hero when its id is a key of the tower table. That the tollgate is cleared
        // is read from the next one being open: for tollgate 5, its hero goes once 6 is unlocked.
        const bool hero = Global::TowerCsv.find(*drop) != nullptr;
        // A hero drop is shown until the tollgate has been cleared.
        if (hero && TollgateData::isUnlock(mTollgate + 1))
            continue;
        shown.push_back(*drop);
    }
    for (int i = 1; i <= 3; ++i)
        if (auto slot = mInstance->outlet("Drop" + n(i)))
            slot->removeAllChildren();
    // A place without a drop is disabled, and its frame hidden: an empty frame reads as a drop to come.
    auto enable = [](int i, bool on) {
        if (auto button = mInstance->outlet<engine::ControlButton>("Item" + n(i)))
            button->setEnabled(on);
        if (auto frame = engine::findNodeByName(mInstance->node(), "dropbg" + n(i)))
            frame->setVisible(on);
    };
    // A single drop goes to the middle place with both sides off. Two drops fill places 1 and 2
    // and leave 3 off.
    if (shown.size() == 1) {
        if (auto slot = mInstance->outlet("Drop2"); slot)
            if (auto icon = Global::showItemIcon(shown.front()))
                slot->addChild(icon);
        enable(1, false);
        enable(2, true);
        enable(3, false);
        return;
    }
    for (int i = 1; i <= 3; ++i) {
        const bool has = static_cast<size_t>(i) <= shown.size();
        enable(i, has);
        if (!has)
            continue;
        if (auto slot = mInstance->outlet("Drop" + n(i)))
            if (auto icon = Global::showItemIcon(shown[static_cast<size_t>(i - 1)]))
                slot->addChild(icon);
    }
}

// Grey is only a look here. onClickSweep asks canSweep again before it opens the raid.
void fillSweep()
{
    const bool can = TollgateData::canSweep();
    if (auto button = mInstance->outlet<engine::ControlButton>("ButtonStartRaid")) {
        // Without three stars the button is grey and a press shows why.
        button->setEnabled(true);
        button->setColor(can ? engine::Color3B{255, 255, 255} : engine::Color3B{128, 128, 128});
    }
    if (auto sprite = mInstance->outlet("StartRaidSprite"))
        sprite->setColor(can ? engine::Color3B{255, 255, 255} : engine::Color3B{128, 128, 128});
}

// Switches what is visible and does not ask for the ranking: fetchRank must have filled tab 3
// beforehand. show also calls this, to put a new panel on tab 1.
void selectTab(int tab)
{
    mTab = tab;
    for (int t = 1; t <= 3; ++t) {
        setOutletShown(mInstance, "P0" + n(t) + "Node", t == tab);
        setOutletShown(mInstance, "P0" + n(t) + "_HL", t == tab);
        setOutletShown(mInstance, "P0" + n(t), t != tab);
    }
    setOutletShown(mInstance, "MapNode", tab == 2);
    if (tab == 1) {
        // Thirty tollgates make a world, rounded up: index 1 gives 30 / 30 = 1, index 30 gives 59
        // / 30 = 1 and index 31 gives 60 / 30 = 2.
        const long long world = (TollgateData::getTollgateIndex(mTollgate) + 29) / 30;
        if (auto big = mInstance->outlet<engine::Sprite>("Big"))
            big->setTexture("level" + std::to_string(world) + "/alphabg/Level" + std::to_string(world) + "_Info.png");
    }
    // The map is captured on the first visit to the tab. Later visits only show MapNode again.
    if (tab == 2 && !mMapPreview) {
        auto area = mInstance->outlet("MapNode");
        if (area) {
            const engine::Size size = area->getContentSize();
            auto clip = engine::ClippingRectangleNode::create({0.f, 0.f, size.width, size.height});
            auto preview = GameScene::getSceneCapture();
            // This scale and the 0.4 below belong together, as half of a map scaled by 0.8 is 0.4
            // of the window. With a window 960 wide and an area of 400, x is 200 - 384 = -184.
            // Changing the scale alone would move the picture off centre.
            preview->setScale(0.8f);
            // The middle of the map in the middle of the area.
            preview->setPosition(size.width / 2.f - Global::winSize.width * 0.4f,
                                 size.height / 2.f - Global::winSize.height * 0.4f);
            clip->addChild(preview);
            area->addChild(clip);
            mMapPreview = clip;
            // A picture of the map: nothing in it takes a touch, the panel's own buttons included.
            std::function<void(engine::Node*)> deafen = [&deafen](engine::Node* node) {
                engine::Director::getInstance().getEventDispatcher().removeEventListenersForTarget(node);
                for (const auto& child : node->getChildren())
                    deafen(child.get());
            };
            // The walk starts at the clip, so listeners outside the picture stay. The lambda
            // refers to itself by reference, which holds because it runs only inside this block.
            deafen(clip.get());
        }
    }
}

// Expects a live panel, which fetchRank has checked. With two entries the third row is hidden. The
// player's own line is filled in any case, even when the ranking is empty.
void showRank()
{
    for (int i = 1; i <= 3; ++i) {
        const bool has = static_cast<size_t>(i) <= mRank.size();
        setOutletShown(mInstance, "RankRow" + n(i), has);
        if (!has)
            continue;
        const RankEntry& entry = mRank[static_cast<size_t>(i - 1)];
        setOutletText(mInstance, "Name" + n(i), entry.dis_name);
        setOutletText(mInstance, "InfinityScore" + n(i), std::to_string(entry.score));
        if (auto head = mInstance->outlet("Head" + n(i))) {
            head->removeAllChildren();
            // An empty address is turned into no address, leaving the icon number to choose the
            // picture.
            head->addChild(HeadData::createSpriteWithUrl(entry.avtar.empty() ? std::nullopt : std::optional(entry.avtar),
                                                         entry.icon));
        }
    }
    setOutletText(mInstance, "Power4", std::to_string(static_cast<long long>(PlayerData::mTowerPower)));
    setOutletText(mInstance, "SelfName", PlayerData::playerName);
    if (auto own = mInstance->outlet("SpriteNode4")) {
        own->removeAllChildren();
        // ownAvatar is a hook that may be unset. The player's line then gets an empty address and
        // no number.
        auto [address, number] = HeadData::ownAvatar ? HeadData::ownAvatar()
                                                      : std::pair<std::string, std::optional<int>>{};
        own->addChild(HeadData::createSpriteWithUrl(address, number));
    }
}

// Turns a JSON number into a whole one: 7 stays 7, 7.9 gives 7 and -7.9 gives -7. Text, null or an
// object gives nothing, so each caller picks its own fallback.
std::optional<long long> wholeOf(const engine::Json& value)
{
    if (value.is_number_integer())
        return value.get<long long>();
    // A fraction is cut toward zero; a number past the range is no number.
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Casting a double outside the range of long long is undefined in C++, so the test comes
        // before the cast. The limit lies just under the largest value, about 9.22e18.
        if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
            return std::nullopt;
        return static_cast<long long>(number);
    }
    return std::nullopt;
}

void fetchRank()
{
    const long long id = mTollgate;
    Server::GetTollgateRank(id, [id](int status, const engine::Json& answer) {
        // The player may have closed the panel or opened another tollgate while the request ran.
        // Without the id test, the ranking of tollgate 5 could be written into the panel of
        // tollgate 6.
        if (!mInstance || mTollgate != id)
            return;
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(answer));
            return;
        }
        // Stays 0 when the answer has no best score or one that is not a number.
        long long best = 0;
        if (answer.contains("tollgate") && answer["tollgate"].is_object() && answer["tollgate"].contains("max_score"))
            best = wholeOf(answer["tollgate"]["max_score"]).value_or(0);
        setOutletText(mInstance, "Number1", std::to_string(best));
        // The list is replaced, not extended: pressing the tab twice before the first answer sends
        // two requests, and the second answer must not add to the first.
        mRank.clear();
        if (answer.contains("tollgate_rank_with_atk") && answer["tollgate_rank_with_atk"].is_array()) {
            for (const auto& row : answer["tollgate_rank_with_atk"]) {
                // The panel has three rows. Rows that are not objects are skipped below and do not
                // count toward the three.
                if (mRank.size() == 3)
                    break;
                if (!row.is_object())
                    continue;
                RankEntry entry;
                if (row.contains("dis_name") && row["dis_name"].is_string())
                    entry.dis_name = row["dis_name"].get<std::string>();
                if (row.contains("uin"))
                    entry.uin = AnswerValue::idText(row["uin"]);
                if (row.contains("score"))
                    entry.score = wholeOf(row["score"]).value_or(0);
                if (row.contains("avtar") && row["avtar"].is_string())
                    entry.avtar = row["avtar"].get<std::string>();
                // The value is checked against the range of int before it is narrowed. One outside
                // it leaves the entry's icon as it was.
                if (row.contains("icon"))
                    if (auto icon = wholeOf(row["icon"]);
                        icon && *icon >= std::numeric_limits<int>::min() && *icon <= std::numeric_limits<int>::max())
                        entry.icon = static_cast<int>(*icon);
                mRank.push_back(std::move(entry));
            }
        }
        // Rows are filled before the tab is shown. The switch happens only here, so a failed
        // request leaves the player on the tab they were on.
        showRank();
        selectTab(3);
    });
}

// Makes no checks of its own; onClickBattle has to pass tries, energy and power first. The bonus
// flags are copied before the battle starts, so WorldMap::Bonuses holds them as they stood on
// entry.
void enter()
{
    WorldMap::Bonuses = TollgateData::getBonus();
    closePanel();
    GameScene::normalStart();
}

void purchaseAttempts()
{
    // The id is taken when the question is asked, so the purchase is for the tollgate it was
    // about, whatever panel is open on confirming.
    const long long id = mTollgate;
    Global::showMessageConfirmCancelWithID("HintRaidRefresh_1", [id] {
        Server::BuyTollgateChallengeChance(id, [](int status, const engine::Json& answer) {
            if (status != 0) {
                Global::showMessageConfirmWithID(Server::errorKey(answer));
                return;
            }
            // Applied before refreshAttempts, which reads the tries back from TollgateData.
            if (answer.contains("update_tollgate"))
                TollgateData::update(&answer["update_tollgate"]);
            refreshAttempts();
            Global::showMessageConfirmWithID("HintPurchaseSuccess");
        });
    });
}

// A sub-screen on a fresh transparent mask on the modal layer; `done` runs as it closes.
engine::NodePtr openSubMask()
{
    // One sub-screen mask exists at a time, so one left open is taken off before its pointer is
    // overwritten.
    if (mSubMask)
        mSubMask->removeFromParent();
    auto mask = CommonFunc::createMaskLayer({0, 0, 0, 0});
    // Order 10 puts the mask above the panel, which show adds with the default order.
    if (WorldMap::mMaskLayer)
        WorldMap::mMaskLayer->addChild(mask, 10);
    mSubMask = mask;
    return mask;
}

// Whatever was placed on the mask leaves the stage with it. A second call finds no mask and does
// nothing.
void closeSubMask()
{
    if (mSubMask)
        mSubMask->removeFromParent();
    mSubMask.reset();
}

// Hides the panel and lowers the mask's opacity, and leaves undoing both to the close callback.
// The slot is passed on twice: to the focus link, if set, and to the hero screen itself.
void openHeroScreen(int slot)
{
    GuildHelper::sendGuildMessage("WaitRemoveMap");
    showPanel(false);
    setMaskOpacity(kSubScreenOpacity);
    auto mask = openSubMask();
    if (UIHelper::links.setFocusedTowerSlot)
        UIHelper::links.setFocusedTowerSlot(slot);
    if (links.showHeroScreen)
        links.showHeroScreen(slot, mask, [] {
            // The mask goes before the panel returns. Team and power are drawn only on request, so
            // they are redrawn here to pick up what changed on the hero screen.
            closeSubMask();
            showPanel(true);
            setMaskOpacity(kMaskOpacity);
            refreshTeam();
            refreshPower();
        });
}

// Callbacks are found by name, so a name changed here no longer meets the one the panel's layout
// uses.
std::shared_ptr<engine::LayoutCallbackTable> makeOwner()
{
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    auto set = [&](const std::string& name, std::function<void()> fn) { owner->set(name, std::move(fn)); };
    set("onClickBattle", [] { onClickBattle(); });
    set("onClickCancel", [] { onClickCancel(); });
    set("onClickSweep", [] { onClickSweep(); });
    set("onClickChangeCharacter", [] { onClickChangeCharacter(); });
    set("onClickassistantButton", [] { onClickAssistant(); });
    set("onClickUpgradeButton", [] { onClickUpgradeButton(); });
    set("onClickControlButton1", [] {
        Global::playButtonSound();
        toastAbove("ControlButton1", Global::getMessage("ChallengeChance_5"));
    });
    set("onClickControlButton", [] {
        Global::playButtonSound();
        toastAbove("ControlButton", Global::getMessage("EnergyCost"));
    });
    // The loop number is captured by value, as the callbacks run long after the loop has ended.
    // For i = 2 the tab callback is onClickP02Button and opens tab 2.
    for (int i = 1; i <= 3; ++i) {
        set("onClickItem" + n(i), [i] { onClickItem(i); });
        set("onPlayerInfo" + n(i), [i] { onPlayerInfo(i); });
        set("onClickP0" + n(i) + "Button", [i] { onClickTab(i); });
        set("onClickTaskButton" + n(i), [i] {
            Global::playButtonSound();
            // The text is read at the press, not when the table is made: fillObjectives writes it
            // later than makeOwner runs.
            toastAbove("Task" + n(i), mBonusTexts[static_cast<size_t>(i - 1)]);
        });
        set("onClickMissionButton" + n(i), [i] {
            Global::playButtonSound();
            toastAbove("EffectNode" + n(i), mMissionTexts[static_cast<size_t>(i - 1)]);
        });
    }
    for (int i = 1; i <= 5; ++i)
        set(std::string("onClickChoose") + kChooseButtons[i - 1] + "Button", [i] { onClickTeamSlot(i); });
    return owner;
}

}  // namespace

// Connects the panel to its sub-screens. The handlers skip a link that is unset, but those that
// hide the panel rely on the link's close callback to show it again, so this has to run before the
// panel is used.
void load()
{
    links.showHeroScreen = [](int slot, const engine::NodePtr& parent, std::function<void()> close) {
        CharacterMainUI::FocusedTowerSlot = slot;
        CharacterMainUI::show(parent, {std::move(close)});
    };
    links.showChangeCharacter = [](const engine::NodePtr& parent, std::function<void()> close) {
        // This screen takes its close callback from a shared variable, so it must be set before
        // show is called.
        ChangeCharacterUI::mCancelCallback = std::move(close);
        ChangeCharacterUI::show(parent);
    };
    // The picker only closes; it never calls the start it is given.
    links.showAssistPicker = [](const engine::NodePtr& parent, std::function<void()> close, std::function<void()>) {
        FriendsAssistUI::show(parent, {std::move(close)});
    };
    links.showFriendInfo = [](const RankEntry& entry, const engine::NodePtr& parent) {
        FriendInfoUI::show(parent, Global::centerPoint, {entry.uin, entry.avtar, entry.icon, std::nullopt, std::nullopt});
    };
    links.showDropDetail = [](const std::string& id) { ItemView::showDropDetail(id); };
    links.levelUpLesson = [](const engine::NodePtr& node) { GuildHelper::TollgateLvUpFunc(node); };
}

void show(long long tollgateId)
{
    if (!WorldMap::mMaskLayer)
        return;
    // The old panel and any sub-screen leave the stage here, so the pointers to them are dropped
    // right after.
    WorldMap::mMaskLayer->removeAllChildren();
    mInstance.reset();
    mSubMask.reset();
    mMapPreview.reset();
    // An empty ranking is what makes onClickTab ask the server. Left over from the last tollgate,
    // it would be shown for this one.
    mRank.clear();
    WorldMap::mMaskLayer->setVisible(true);
    WorldMap::mMaskLayer->setOpacity(kMaskOpacity);
    TollgateData::setTollgate(tollgateId);
    const auto* row = Global::TollgateScv.find(tollgateId);
    if (!row) {
        engine::logError("LevelStartUI: tollgate " + std::to_string(tollgateId) + " has no row");
        // The mask was made visible above. Without this, an id with no row would leave the map
        // dimmed with no panel on it.
        WorldMap::mMaskLayer->setVisible(false);
        return;
    }
    // The row and the id must be in place before the helpers below run, because they read these
    // variables and take no arguments.
    mRow = *row;
    mTollgate = tollgateId;
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/LevelStart.plist", "ui/CommonIcon.plist", "ui/Nmain.plist"})
        frames.addSpriteFramesWithFile(sheet);

    mOwner = makeOwner();
    mInstance = CCBNode::create(CCBResource::UI::LEVELSTART, mOwner.get());
    // The panel forgets its node when the node leaves the stage.
    std::weak_ptr<CCBNode> weak = mInstance;
    // A weak pointer is used because the panel owns the node that holds this callback. The
    // comparison with mInstance keeps an old panel's late exit from clearing a newer one, and the
    // parent test keeps the panel when only a layer above it has left the stage.
    mInstance->node()->setOnExitCallback([weak] {
        if (auto self = weak.lock(); self && self == mInstance && !self->node()->getParent())
            mInstance.reset();
    });
    // The change button appears only with a full team of five.
    setOutletShown(mInstance, "ChangeCharacter", PlayerData::getMainTowerTeam().size() == 5);
    setOutletText(mInstance, "TTF1", Global::getMessage("HintUiActivity_1"));
    setOutletText(mInstance, "TTF2", Global::getMessage("HintUiActivity_2"));
    // The powers follow their captions, as long as the language makes them.
    placeAfterCaption(mInstance, "TTF1", "SuggestPower", kPowerGap);
    placeAfterCaption(mInstance, "TTF2", "NowPower", kPowerGap);
    setOutletText(mInstance, "Title1", Global::getMessage("HintUiLevelStart_4"));
    setOutletText(mInstance, "useout", Global::getMessage("HintUiLevelStart_3"));
    setOutletCaptions(mInstance, {{"P01Caption", "HintUiLevelPanel_1"},
                                  {"P02Caption", "HintUiLevelPanel_2"},
                                  {"P03Caption", "HintUiLevelPanel_3"},
                                  {"bestCaption", "HintUiLevelPanel_4"},
                                  {"dropCaption", "HintUiLevelPanel_5"},
                                  {"TTF11", "HintUiLevelPanel_6"},
                                  {"ChangeCaption", "HintUiLevelPanel_7"},
                                  {"UpgradeCaption", "HintUiCharacter_5"},
                                  {"StartRaidSprite", "HintUiRaid_1"},
                                  {"BattleCaption", "HintUiLevelPanel_8"}});
    // Read before refreshPower can paint the label red; otherwise red could be taken for its own
    // colour and would stay.
    if (auto label = mInstance->outlet<engine::Label>("SuggestPower"))
        mPowerColour = label->getColor();
    selectTab(1);
    fillObjectives();

    // With three slots open, buttons 1 to 3 take presses, while 4 and 5 are off and show their
    // Disable outlet.
    const int open = PlayerData::getUnlockedSlots();
    for (int i = 1; i <= 5; ++i) {
        if (auto button = mInstance->outlet<engine::ControlButton>("T0" + n(i) + "Button"))
            button->setEnabled(i <= open);
        setOutletShown(mInstance, "T0" + n(i) + "Disable", i > open);
    }
    playArmature(mInstance->outlet("NodeArrow"), "eff_ui_readyArrow", 0);
    fillSweep();
    setOutletText(mInstance, "Level", std::to_string(TollgateData::getTollgateIndex(tollgateId)));
    setOutletText(mInstance, "SuggestPower", std::to_string(mRow.ExpectationsCombat));
    refreshPower();
    fillDrops();

    setOutletText(mInstance, "DynamicNumber", std::to_string(mRow.CostStrength));
    if (const auto times = TollgateData::getRemainTimes(tollgateId))
        setOutletText(mInstance, "LeftNumber", std::to_string(times->remain) + "/" + std::to_string(times->restrictions));
    // Comes after the plain values above and has the last word: with tries left it writes the
    // price for that number of tries, and with none it hides both labels.
    refreshAttempts();
    mInstance->node()->setPosition(Global::centerPoint);
    WorldMap::mMaskLayer->addChild(mInstance->node());
    refreshTeam();
    // Runs last because the lesson is handed the node of slot 1, which is on the stage and holds
    // its hero only by now.
    if (GuildHelper::needLevelUp() && links.levelUpLesson)
        links.levelUpLesson(mInstance->outlet("TowerNode1"));
}

// The checks run in a fixed order, tries, energy, then power, and the first that fails ends the
// press. The cancel callback runs only when the question about low power is declined, not when
// tries or energy fall short.
void onClickBattle(std::function<void()> cancel)
{
    if (!mInstance)
        return;
    Global::playButtonSound();
    const int remain = remainingTries();
    if (remain <= 0) {
        purchaseAttempts();
        return;
    }
    // Energy equal to the cost is enough; a cost no row prices is left to the server.
    if (const auto cost = TollgateData::getCost(remain, false); cost && *cost > PlayerData::mStrength) {
        Global::showAddDynamicConfirm();
        return;
    }
    // Weakness only asks, it does not forbid. With 2000 suggested, a team of 2000 enters at once
    // and one of 1999 is asked first.
    if (mRow.ExpectationsCombat > teamPower()) {
        Global::showMessageConfirmCancelWithID("HintTollgateChallenge", [] { enter(); }, [cancel] {
            if (cancel)
                cancel();
        });
        return;
    }
    enter();
}

void onClickCancel()
{
    if (!mInstance)
        return;
    Global::playButtonSound();
    // When the player came here by a jump, cancelling leads back to the hero screen and the panel
    // is hidden, not closed. The source is copied out before UIHelper::init is called, and a jump
    // without a slot opens slot 1.
    const auto [tab, slot, equip] = UIHelper::jumpSource();
    (void)equip;
    if (tab) {
        UIHelper::init();
        openHeroScreen(slot.value_or(1));
        return;
    }
    closePanel();
    // The assist choice is dropped on a real cancel only. enter closes the panel without touching
    // it, so the choice is still set when the battle starts.
    PlayerData::mAssistPlayer.reset();
}

void onClickSweep()
{
    if (!mInstance)
        return;
    Global::playButtonSound();
    // Tries come before stars, so with none left the purchase is offered even where a sweep is not
    // yet allowed.
    if (remainingTries() <= 0) {
        purchaseAttempts();
        return;
    }
    if (!TollgateData::canSweep()) {
        toastAbove("ButtonStartRaid", Global::getMessage("HintCannotSweep"));
        return;
    }
    RaidUI::show(
        mRow, [](long long) { refreshAttempts(); }, [] {
            refreshAttempts();
            refreshTeam();
        });
}

void onClickTab(int tab)
{
    if (!mInstance || tab < 1 || tab > 3 || tab == mTab)
        return;
    Global::playButtonSound();
    // With no ranking held the tab does not change yet: fetchRank switches to it once the answer
    // is in. A ranking that came back empty is asked for again on the next press.
    if (tab == 3 && mRank.empty()) {
        fetchRank();
        return;
    }
    selectTab(tab);
}

void onClickItem(int slot)
{
    if (!mInstance || slot < 1 || slot > 3)
        return;
    Global::playButtonSound();
    const std::array<const std::string*, 3> drops = {&mRow.NormalDrop1, &mRow.NormalDrop2, &mRow.NormalDrop3};
    // Without a second drop, every place answers with the first, which suits fillDrops putting a
    // lone drop in the middle: pressing place 2 gives NormalDrop1.
    const std::string& id = mRow.NormalDrop2.empty() ? mRow.NormalDrop1 : *drops[static_cast<size_t>(slot - 1)];
    if (id.size() <= 1)
        return;
    if (links.showDropDetail)
        links.showDropDetail(id);
}

void onClickTeamSlot(int slot)
{
    if (!mInstance || slot < 1 || slot > 5)
        return;
    Global::playButtonSound();
    openHeroScreen(slot);
}

void onClickChangeCharacter()
{
    if (!mInstance)
        return;
    Global::playButtonSound();
    showPanel(false);
    auto mask = openSubMask();
    if (links.showChangeCharacter)
        links.showChangeCharacter(mask, [] {
            closeSubMask();
            showPanel(true);
            refreshTeam();
            refreshPower();
        });
}

void onClickAssistant()
{
    if (!mInstance)
        return;
    Global::playButtonSound();
    showPanel(false);
    setMaskOpacity(kSubScreenOpacity);
    auto mask = openSubMask();
    // Kept in a variable because it is used twice: the picker calls it on closing, and the start
    // callback hands it to onClickBattle as cancel, so declining the power question would bring
    // the panel back.
    auto close = [] {
        closeSubMask();
        showPanel(true);
        setMaskOpacity(kMaskOpacity);
        refreshTeam();
        refreshPower();
    };
    if (links.showAssistPicker)
        links.showAssistPicker(mask, close, [close] { onClickBattle(close); });
}

// Works in two requests: "fee" asks what the upgrade would cost, and "normal" carries it out after
// the player has confirmed.
void onClickUpgradeButton()
{
    if (!mInstance)
        return;
    Global::playButtonSound();
    // A copy of the tools as held at the press. The answer gives what would be left, so the
    // amounts used can only be found against this.
    const auto held = PlayerData::toolsNumber;
    Server::CharacterAutoUpgrade("fee", [held](int status, const engine::Json& answer) {
        if (!mInstance)
            return;
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(answer));
            return;
        }
        std::map<std::string, long long> spent;
        double worth = 0;
        if (answer.contains("backpack") && answer["backpack"].is_object() && answer["backpack"].contains("property") &&
            answer["backpack"]["property"].is_array()) {
            for (const auto& entry : answer["backpack"]["property"]) {
                if (!entry.is_object())
                    continue;
                for (const auto& [tool, after] : entry.items()) {
                    const auto left = wholeOf(after);
                    if (!left)
                        continue;
                    const auto it = held.find(tool);
                    // Holding 10 with 7 left means 3 used; at a toolEff1 of 100 that adds 300 to
                    // worth. A tool not in the copy counts as 0 held.
                    const long long used = (it == held.end() ? 0 : it->second) - *left;
                    spent[tool] = used;
                    // A tool without a row is still listed as spent but adds nothing to worth.
                    if (const auto* row = Global::ToolCsv.find(tool))
                        worth += static_cast<double>(used) * row->toolEff1;
                }
            }
        }
        const long long gold = answer.contains("cost_gold") ? wholeOf(answer["cost_gold"]).value_or(0) : 0;
        // No gold and no tool value to pay means there is nothing to upgrade, so the player gets a
        // toast and no question.
        if (gold <= 0 && worth <= 0) {
            toastAbove("UpgradeButton", Global::getMessage("HintCharacterFullLevel1"));
            return;
        }
        Global::showUpgradeConfirmBox(Global::getMessage("HintCharacterUpgradeConfirm1"), gold, spent, [] {
            // The panel may close before this answer arrives. No test is needed here, as both
            // refresh helpers return when there is no panel.
            Server::CharacterAutoUpgrade("normal", [](int status, const engine::Json& answer) {
                if (status != 0) {
                    Global::showMessageConfirmWithID(Server::errorKey(answer));
                    return;
                }
                // The transport has applied the heroes and the team.
                refreshTeam();
                refreshPower();
            });
        });
    });
}

// The limit is the number of entries held, not the three rows: with two entries, position 3 is
// ignored and cannot index past the list.
void onPlayerInfo(int position)
{
    if (!mInstance || position < 1 || static_cast<size_t>(position) > mRank.size())
        return;
    Global::playButtonSound();
    if (links.showFriendInfo)
        links.showFriendInfo(mRank[static_cast<size_t>(position - 1)], WorldMap::mMaskLayer);
}

void reset()
{
    // Only forgets the state; unlike closePanel it neither takes the node off its parent nor hides
    // the mask. The panel goes before the callback table, since it was created with a raw pointer
    // to that table.
    mInstance.reset();
    mOwner.reset();
    mTollgate = 0;
    mTab = 1;
    mRank.clear();
    mSubMask.reset();
    mMapPreview.reset();
    mMissionTexts = {};
    mBonusTexts = {};
}

}  // namespace LevelStartUI
