// The head-up display.
#include "battle/GameBattleMain.hpp"

#include "Monster/MonsterManager.hpp"
#include "Tower/TowerMng.hpp"
#include "account/TollgateData.hpp"
#include "battle/Condition.hpp"
#include "battle/Control.hpp"
#include "battle/Fever.hpp"
#include "battle/GameScene.hpp"
#include "battle/SerialKill.hpp"
#include "battle/ToolManager.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/BattleGold.hpp"
#include "core/BattleHelpers.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"

#include <algorithm>
#include <string>

namespace GameBattleMain {
namespace {

// Between the score's caption and the score.
constexpr float kScoreGap = 8.f;
int mCounter = 1;
std::map<std::string, int> mNewMonsters;
std::vector<std::string> mMet;
size_t mPage = 0;
int mResist = -1;
std::string mCardMonster;
CCBNodePtr mCard;
std::shared_ptr<engine::LayerColor> mCardOverlay;

void showOutlet(const std::string& name, bool visible)
{
    if (mCCB)
        if (auto node = mCCB->outlet(name))
            node->setVisible(visible);
}

std::shared_ptr<engine::ControlButton> button(const std::string& name)
{
    return mCCB ? mCCB->outlet<engine::ControlButton>(name) : nullptr;
}

bool noNextWaveMode() { return GameScene::IsSpecial() || GameScene::IsInfinite() || GameScene::IsRunLoop(); }

void hideMarkersAndTitles()
{
    for (const auto& name : mWaveNodeName)
        showOutlet(name, false);
    showOutlet("DisableNextwaveTitle", false);
    showOutlet("DisableBossNextwaveTitle", false);
}

void hideWaveEffects()
{
    for (auto& effect : mNextWaveActivate)
        if (effect)
            effect->node()->setVisible(false);
}

// The kind of a monster row: its IsFlight + 1, or 4 for a boss.
int kindOf(const std::string& monsterId, bool bossCounts)
{
    const auto* row = Global::MonsterCsv.find(monsterId);
    if (!row)
        return 1;
    if (bossCounts && row->Type == "Boss")
        return 4;
    const int kind = row->IsFlight + 1;
    return kind >= 1 && kind <= 3 ? kind : 1;
}

void rebuildNewMonsterTable()
{
    mNewMonsters.clear();
    const auto* row = TollgateData::getCurrentCsv();
    if (!row || TollgateData::getCurrentID() != TollgateData::getLastUnlock())
        return;
    std::string id;
    for (char c : row->NewMonster) {
        if (c == ';') {
            if (!id.empty())
                mNewMonsters[id] = 0;
            id.clear();
        } else {
            id.push_back(c);
        }
    }
    if (!id.empty())
        mNewMonsters[id] = 0;
}

// Ids separated and ended by ";".
std::vector<std::string> splitIds(const std::string& text)
{
    std::vector<std::string> ids;
    std::string id;
    for (char c : text) {
        if (c == ';') {
            if (!id.empty())
                ids.push_back(id);
            id.clear();
        } else {
            id.push_back(c);
        }
    }
    if (!id.empty())
        ids.push_back(id);
    return ids;
}

engine::NodePtr cardOutlet(const std::string& name) { return mCard ? mCard->outlet(name) : nullptr; }

void cardShow(const std::string& name, bool visible)
{
    if (auto node = cardOutlet(name))
        node->setVisible(visible);
}

void cardText(const std::string& name, const std::string& text)
{
    if (auto label = mCard ? mCard->outlet<engine::Label>(name) : nullptr)
        label->setString(text);
}

std::vector<std::string> skillsOf(const std::string& monsterId)
{
    const auto* row = Global::MonsterCsv.find(monsterId);
    if (!row || row->Skill.size() <= 1)
        return {};
    return splitIds(row->Skill);
}

void gradeBar(const std::string& holder, float percent)
{
    auto parent = cardOutlet(holder);
    if (!parent)
        return;
    parent->removeAllChildren();
    auto widget = engine::LayoutReader::loadWidget("UI/AtlasBar/AtlasBar.ExportJson");
    if (!widget)
        return;
    widget->setPosition(2 * Global::scaleFactor, 0);
    parent->addChild(widget);
    if (auto bar = std::dynamic_pointer_cast<engine::ProgressTimer>(engine::findNodeByTag(widget, 1)))
        bar->setPercentage(percent);
}

void makeCard()
{
    engine::LayoutCallbackTable owner;
    owner.set("onClickCancel", std::function<void()>([] { Card::onClickCancel(); }));
    owner.set("onClickRedButton", std::function<void()>([] { Card::onClickRedButton(); }));
    owner.set("onClickGreenButton", std::function<void()>([] { Card::onClickGreenButton(); }));
    owner.set("onClickChoose1", std::function<void()>([] { Card::onClickChoose(1); }));
    owner.set("onClickChoose2", std::function<void()>([] { Card::onClickChoose(2); }));
    owner.set("onClickChoose3", std::function<void()>([] { Card::onClickChoose(3); }));
    owner.set("onClickButton7", std::function<void()>([] { Card::onClickButton7(); }));
    owner.set("onClickButton0", std::function<void()>([] { Card::onClickButton0(); }));
    mCard = CCBNode::create(CCBResource::UI::HANDBOOK_DETAIL, &owner);
    setOutletCaptions(mCard, {{"Discover_T", "HintUiMonsterCard_1"},
                              {"TypeBoss", "HintUiOpition_Help_20"},
                              {"TypeFly", "HintUiMonsterCard_2"},
                              {"TypeUnseen", "HintUiMonsterCard_3"},
                              {"TypeLand", "HintUiMonsterCard_4"},
                              {"ResistBoth", "HintUiMonsterCard_5"},
                              {"ResistP", "HintUiMonsterCard_6"},
                              {"ResistM", "HintUiMonsterCard_7"},
                              {"Bar1", "HintUiMonsterCard_8"},
                              {"Bar2", "HintUiMonsterCard_9"},
                              {"GreenText", "HintUiMonsterCard_10"},
                              {"RedText", "HintUiMonsterCard_11"}});
    mCardOverlay = engine::LayerColor::create({0, 0, 0, 128}, 2 * Global::resSize.width, 2 * Global::resSize.height);
    // Only the backdrop is dimmed: the card stays whole over it.
    mCardOverlay->setCascadeOpacityEnabled(false);
    mCardOverlay->setPosition(-Global::resSize.width / 2 - Global::diffX, -Global::resSize.height / 2 - Global::diffY);
    mCard->node()->setPosition(Global::resSize.width / 2 + Global::mapCenterPoint.x,
                               Global::resSize.height / 2 + Global::mapCenterPoint.y);
    mCardOverlay->addChild(mCard->node());
    // The overlay takes every touch while it shows.
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch&) { return true; };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, mCardOverlay.get());
    mCardOverlay->setVisible(false);
    if (UserInterfaceLayer::mInstance)
        UserInterfaceLayer::mInstance->addChild(mCardOverlay, 1000);
}

void closeCard()
{
    if (mCardOverlay)
        mCardOverlay->setVisible(false);
    GameScene::gameResume();
    mMet.clear();
}

void digit(const CCBNodePtr& banner, int slot, char c)
{
    auto node = banner->outlet("NumberNode" + std::to_string(slot));
    if (!node)
        return;
    const std::string frame = c == '.' ? "lianshashuzi_dian.png" : std::string("lianshashuzi_") + c + ".png";
    auto sprite = engine::Sprite::createWithSpriteFrameName(frame);
    sprite->setName(frame);
    node->addChild(sprite);
}

}  // namespace

engine::NodePtr create()
{
    mWaveType = 1;
    missionUseCounts.fill(0);
    engine::LayoutCallbackTable owner;
    owner.set("onStartClicked", std::function<void()>([] { onStartClicked(); }));
    owner.set("onNextClicked", std::function<void()>([] { onNextClicked(); }));
    owner.set("onPauseClicked", std::function<void()>([] { onPauseClicked(); }));
    owner.set("onSkill1Clicked", std::function<void()>([] { onSkill1Clicked(); }));
    owner.set("onSkill2Clicked", std::function<void()>([] { onSkill2Clicked(); }));
    owner.set("onClickNewMonster", std::function<void()>([] { onClickNewMonster(); }));
    owner.set("onClickFeverButton", std::function<void()>([] { Fever::clickFeverButton(); }));
    mCCB = CCBNode::create(CCBResource::UI::BATTLEMAIN, &owner);
    setOutletCaptions(mCCB, {{"scoreTitle", "HintUiBattle_1"}});
    // The score follows its caption, as long as the language makes it.
    placeAfterCaption(mCCB, "scoreTitle", "Diamond", kScoreGap);
    mInstance = mCCB->node();
    std::weak_ptr<engine::Node> weak = mInstance;
    mInstance->setOnExitCallback([weak] {
        if (mInstance == weak.lock())
            mInstance.reset();
    });

    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/GameBattle.plist");
    auto holder = mCCB->outlet("NextWaveActivated");
    mActiveBar = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("gameCircle.png"));
    mActiveBar->setType(engine::ProgressTimer::Type::Radial);
    mActiveBar->setMidpoint({0.25f, 0.75f});
    mActiveBar->setPercentage(0);
    mActiveBar->setVisible(false);
    mStartWave = CCBNode::create(CCBResource::UI::STARTWAVE);
    mStartWave->node()->setVisible(false);
    for (size_t i = 0; i < mNextWaveActivate.size(); ++i) {
        mNextWaveActivate[i] = CCBNode::create(CCBResource::UI::NEXTWAVE[i]);
        mNextWaveActivate[i]->node()->setVisible(false);
    }
    if (holder) {
        holder->addChild(mActiveBar);
        holder->addChild(mStartWave->node());
        for (auto& effect : mNextWaveActivate)
            holder->addChild(effect->node());
    }

    Control::create(mInstance);
    minUpgradePrice = 100000000;
    if (GameScene::IsInfinite() || GameScene::IsSpecial())
        if (auto next = button("NextWave"))
            next->setEnabled(false);
    if (GameScene::isCastle() || GameScene::IsRunLoop() || GameScene::IsOnionGirl()) {
        if (auto next = button("NextWave")) {
            next->setEnabled(false);
            next->setVisible(false);
        }
        showOutlet("StartButton", false);
    }

    if (auto badge = mCCB->outlet("NewMonsterEffectNode")) {
        badge->removeAllChildren();
        engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/eff_ui_new/eff_ui_new.ExportJson");
        auto armature = engine::Armature::create("eff_ui_new");
        armature->getAnimation().playWithIndex(0, 1);
        badge->addChild(armature);
    }
    makeCard();
    Fever::create();

    const long long last = TollgateData::getLastUnlock();
    const bool tool1 = !(last < 8 && !GuildHelper::getIsGuildById(7));
    showOutlet("LeftButtonNode", tool1);
    showOutlet("Disable1", !tool1);
    const bool tool2 = !(last < 15 && !GuildHelper::getIsGuildById(14));
    showOutlet("RightButtonNode", tool2);
    showOutlet("Disable2", !tool2);

    if (auto hint = mCCB->outlet("HintNode")) {
        if (GuildHelper::needGuildInenify()) {
            Global::guildTipsInfo(hint, Global::getMessage("HintGuildInfo30"));
            GuildHelper::setTollateId(1008);
        } else if (GuildHelper::needGuildActivity()) {
            Global::guildTipsInfo(hint, Global::getMessage("HintGuildInfo31"));
            GuildHelper::setTollateId(1009);
        }
    }
    return mInstance;
}

void reset()
{
    rebuildNewMonsterTable();
    showOutlet("NewMonsterNode", false);
    if (mStartWave)
        mStartWave->node()->setVisible(false);
    hideWaveEffects();
    for (const auto& name : mWaveNodeName)
        showOutlet(name, false);
    if (mCCB)
        if (auto hint = mCCB->outlet("HintNode"))
            hint->removeAllChildren();
    mWaveType = 1;
    missionUseCounts.fill(0);
    if (auto next = button("NextWave"))
        next->setEnabled(false);
    if (mActiveBar)
        mActiveBar->setVisible(false);
}

void startGame()
{
    GameScene::changeStatus(GameScene::GS_Start);
    Global::hideCanSelectGrid();
    if (MonsterManager::mPaused)
        MonsterManager::resume();
    mCounter = 1;
    rebuildNewMonsterTable();
    const bool infinite = GameScene::IsInfinite(), special = GameScene::IsSpecial();
    const bool plain = !(GameScene::IsOnionGirl() || GameScene::isCastle() || GameScene::IsRunLoop() || infinite);
    showOutlet("DisableNextwaveTitle", plain && !isOpenNextWave());
    showOutlet("DisableBossNextwaveTitle", plain && !isOpenNextWave());
    MonsterManager::start();
    showOutlet("StartButton", false);
    if (auto next = button("NextWave")) {
        // Castle, timed and escort tollgates show it again, disabled; only the normal scheduler
        // enables it.
        next->setVisible(!(infinite || special) && !isOpenNextWave());
        if (!plain)
            next->setEnabled(false);
    }
    if (GameScene::WaveDelegate)
        mWavesInfo = GameScene::WaveDelegate->getMonsterWavesInfo();
}

std::optional<float> topBarBottom()
{
    auto bar = mCCB ? mCCB->outlet("topBar") : nullptr;
    if (!bar)
        return std::nullopt;
    return bar->convertToWorldSpace({0.f, 0.f}).y;
}

void keepClearOfTheTopBar(engine::Node& node)
{
    const auto barBottom = topBarBottom();
    auto parent = node.getParent();
    if (!barBottom || !parent)
        return;
    const engine::Size size = node.getContentSize();
    const engine::Vec2 low = node.convertToWorldSpace({0.f, 0.f});
    const engine::Vec2 high = node.convertToWorldSpace({size.width, size.height});
    const float right = engine::Director::getInstance().getVisibleSize().width;
    engine::Vec2 shift{0.f, 0.f};
    if (high.x > right)
        shift.x = right - high.x;
    if (low.x + shift.x < 0.f)
        shift.x = -low.x;
    if (high.y > *barBottom)
        shift.y = *barBottom - high.y;
    const engine::Vec2 from = parent->convertToNodeSpace(low), to = parent->convertToNodeSpace(low + shift);
    node.setPosition(node.getPosition() + (to - from));
}

void setMenuBtnEnable(bool enabled)
{
    if (auto stop = button("stop"))
        stop->setEnabled(enabled);
}

bool isMenuBtnEnabled()
{
    auto stop = button("stop");
    return stop && stop->isEnabled();
}

bool isOpenNextWave() { return TollgateData::getLastUnlock() < 16; }

void enableNextWave(const ComingWave& wave)
{
    if (noNextWaveMode())
        return;
    if (mCounter == 1)
        GuildHelper::sendGuildMessage("showToolsSpeed");
    if (isOpenNextWave()) {
        hideMarkersAndTitles();
    } else {
        const int kind = wave.hasBoss ? 4 : kindOf(wave.firstMonsterId, false);
        if (mCounter == 2)
            GuildHelper::sendGuildMessage("GuildMessageShowNext");
        if (auto next = button("NextWave"))
            next->setEnabled(true);
        if (auto& effect = mNextWaveActivate[static_cast<size_t>(kind - 1)]) {
            effect->node()->setVisible(true);
            effect->playAnimation("play");
        }
        for (const auto& name : mWaveNodeName)
            showOutlet(name, false);
        mWaveType = kind;
        if (mActiveBar)
            mActiveBar->setVisible(true);
        showOutlet("DisableNextwaveTitle", true);
        showOutlet("DisableBossNextwaveTitle", true);
    }
    ++mCounter;
}

void disableNextWave(const std::string& monsterId, bool isLast)
{
    if (noNextWaveMode())
        return;
    if (isOpenNextWave()) {
        hideMarkersAndTitles();
        return;
    }
    if (auto next = button("NextWave"))
        next->setEnabled(false);
    if (auto& effect = mNextWaveActivate[static_cast<size_t>(mWaveType - 1)])
        effect->node()->setVisible(false);
    mWaveType = kindOf(monsterId, true);
    const std::string& marker = mWaveNodeName[static_cast<size_t>(mWaveType - 1)];
    if (isLast) {
        showOutlet("DisableNextwaveTitle", false);
        showOutlet("DisableBossNextwaveTitle", false);
        showOutlet(marker, false);
        return;
    }
    showOutlet(marker, true);
    if (mActiveBar)
        mActiveBar->setVisible(false);
}

void setWave(int n, std::optional<int> total)
{
    if (!mInstance || GameScene::IsDieCountDown())
        return;
    if (auto wave = label("Wave"))
        wave->setString(total ? std::to_string(n) + "/" + std::to_string(*total) : std::to_string(n));
    if (n == 2)
        GuildHelper::sendGuildMessage("showAttackSkillInfoFunc");
}

void setBoxNum(int n)
{
    if (auto box = label("Box"))
        box->setString(std::to_string(n));
}

void showBossWarning()
{
    if (mInstance) {
        auto warning = CCBNode::create(CCBResource::UI::BOSSWARNING);
        auto node = warning->node();
        const float sx = Global::realSize.width / (640.f * Global::scaleFactor);
        const float sy = Global::realSize.height / (960.f * Global::scaleFactor);
        node->setScale(sx, sy);
        if (auto anchor = mCCB->outlet("AttachMenu"))
            node->setPosition(mInstance->convertToNodeSpace(anchor->convertToWorldSpaceAR({})));
        std::weak_ptr<engine::Node> weak = node;
        warning->playAnimation("Default Timeline", [weak] {
            if (auto n = weak.lock())
                n->removeFromParent();
        });
        mInstance->addChild(node, 100);
    }
    engine::Audio::getInstance().playEffect("sound/jingbao.mp3", false);
    if (!GameScene::IsInfinite())
        if (const auto* row = TollgateData::getCurrentCsv(); row && !row->BossMusicID.empty())
            CommonFunc::playMusic("music/" + row->BossMusicID + ".mp3", true);
    mBossWarning = true;
}

void showNewMonsterNot(const std::string& monsterId)
{
    auto it = mNewMonsters.find(monsterId);
    if (it == mNewMonsters.end() || it->second != 0)
        return;
    if (const auto* sound = Global::AudioCsv.find("S_NewMonster"))
        engine::Audio::getInstance().playEffect(sound->Path, false);
    showOutlet("NewMonsterNode", true);
    it->second = 1;
    mMet.push_back(monsterId);
}

void showSerialKillBonus(const std::string& multiplier)
{
    if (multiplier.empty() || multiplier.size() > 4) {
        engine::logError("GameBattleMain: a kill-streak multiplier of \"" + multiplier + "\" cannot be drawn");
        return;
    }
    if (!mCCB)
        return;
    auto holder = mCCB->outlet("BonusNode");
    if (holder)
        holder->removeChildByTag(110);
    SerialKill::showBonusFlag = true;
    for (int i = 1; i <= 4; ++i)
        if (auto slot = mCCB->outlet("ChainNode" + std::to_string(i)))
            slot->removeAllChildren();
    showOutlet("KillTitle", false);
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/killnumber.plist");
    auto banner = CCBNode::create(CCBResource::UI::SERIALKILL);
    for (size_t i = 0; i < multiplier.size(); ++i)
        digit(banner, static_cast<int>(i) + 1, multiplier[i]);
    auto node = banner->node();
    node->setTag(110);
    std::weak_ptr<engine::Node> weak = node;
    banner->playAnimation("Default Timeline", [weak] {
        if (auto n = weak.lock())
            n->removeFromParent();
        SerialKill::showBonusFlag = false;
        showOutlet("KillTitle", true);
        SerialKill::showKillNumber();
    });
    if (holder)
        holder->addChild(node);
}

void startTicker(engine::NodePtr& holder, const std::string& key, float interval, std::function<void()> tick)
{
    auto node = engine::Node::create();
    std::weak_ptr<engine::Node> weak = node;
    node->setOnExitCallback([&holder, weak] {
        if (holder == weak.lock())
            holder.reset();
    });
    node->schedule([tick = std::move(tick)](float) { tick(); }, key, interval);
    holder = node;
    if (mInstance)
        mInstance->addChild(node);
}

void drawKillNumber(int count)
{
    if (!mCCB)
        return;
    for (int i = 1; i <= 4; ++i)
        if (auto slot = mCCB->outlet("ChainNode" + std::to_string(i)))
            slot->removeAllChildren();
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/killnumber.plist");
    const std::string digits = std::to_string(std::clamp(count, 0, 9999));
    const int first = count >= 100 ? 1 : 2;
    for (size_t i = 0; i < digits.size(); ++i)
        if (auto slot = mCCB->outlet("ChainNode" + std::to_string(first + static_cast<int>(i)))) {
            const std::string frame = std::string("lianshashuzi_") + digits[i] + ".png";
            auto sprite = engine::Sprite::createWithSpriteFrameName(frame);
            sprite->setName(frame);
            slot->addChild(sprite);
        }
}

void correctMinUpgradePrice(long long price)
{
    if (price < minUpgradePrice)
        minUpgradePrice = price;
}

void judgeCanUpgrade(bool skipWhenPoor)
{
    const long long gold = getGold();
    if (skipWhenPoor && gold < minUpgradePrice)
        return;
    for (auto n = TowerMng::towers.first(); n; n = n->mNext) {
        const auto& tower = n->mValue;
        if (!tower)
            continue;
        if (tower->getUpgradePrice() <= gold)
            tower->showCanUpgrade();
        else
            tower->hideCanUpgrade();
    }
}

void onStartClicked() {}

void onNextClicked()
{
    if (isOpenNextWave())
        return;
    Global::playButtonSound();
    if (GameScene::WaveDelegate)
        GameScene::WaveDelegate->setNextWave();
    GuildHelper::sendGuildMessage("GuildMessageClickNext");
}

void onPauseClicked()
{
    Global::playButtonSound();
    GameScene::pause();
}

void onSkill1Clicked() { ToolManager::onPress(1); }
void onSkill2Clicked() { ToolManager::onPress(2); }

void onClickNewMonster()
{
    if (mMet.empty())
        return;
    if (GameScene::isPlaying()) {
        Global::playButtonSound();
        GameScene::gamePause();
        Condition::setVisible(false);
    }
    if (mCardOverlay)
        mCardOverlay->setVisible(true);
    cardShow("GreenButton", true);
    cardShow("GreenText", true);
    cardShow("Discover_T", true);
    cardShow("RedButton", true);
    cardShow("RedText", true);
    mPage = 0;
    Card::show(mMet.front());
    if (mMet.size() == 1) {
        cardShow("GreenButton", false);
        cardShow("GreenText", false);
    }
    showOutlet("NewMonsterNode", false);
}

namespace Card {

void show(const std::string& monsterId)
{
    mCardMonster = monsterId;
    const auto* row = Global::MonsterCsv.find(monsterId);
    for (const char* name : {"TypeBoss", "TypeFly", "TypeUnseen", "TypeLand", "ResistBoth", "ResistP", "ResistM", "Bar1",
                             "Bar2", "Paw2", "Paw3"})
        cardShow(name, false);
    cardText("Name", Global::getMessage("MonsterName_" + monsterId));
    if (!row)
        return;
    if (auto picture = cardOutlet("PictureNode")) {
        picture->removeAllChildren();
        engine::ArmatureDataManager::getInstance().addArmatureFileInfo(row->ModelFile);
        auto armature = engine::Armature::create(row->ModelID);
        armature->setScale(1.8f);
        armature->setPosition(0, -100 * Global::scaleFactor);
        armature->getAnimation().play("Daiji");
        armature->getAnimation().gotoAndPlay(0);
        armature->getAnimation().stop();
        picture->addChild(armature);
    }
    // A boss's extra paws are hidden first, so a later monster does not keep them.
    if (row->Type == "Elite") {
        cardShow("Paw2", true);
    } else if (row->Type == "Boss") {
        cardShow("Paw2", true);
        cardShow("Paw3", true);
        cardShow("TypeBoss", true);
    }
    cardShow(row->IsFlight == 1 ? "TypeFly" : row->IsFlight == 2 ? "TypeUnseen" : "TypeLand", true);
    const double hp = row->HP;
    const float hpGrade = hp <= 0 ? 0.f : hp < 200 ? 20.f : hp <= 300 ? 40.f : hp <= 600 ? 60.f : hp <= 1500 ? 80.f : 100.f;
    const int speed = row->MoveSpeedLevel;
    const float speedGrade = speed <= 0 ? 0.f : speed < 4 ? 20.f : speed < 6 ? 40.f : speed < 8 ? 60.f : speed < 10 ? 80.f : 100.f;
    gradeBar("BarBG1", hpGrade);
    gradeBar("BarBG2", speedGrade);
    switch (row->ArmorType) {
    case 2:
        mResist = 1;
        cardShow("ResistP", true);
        break;
    case 3:
        mResist = 2;
        cardShow("ResistM", true);
        break;
    case 4:
        mResist = 0;
        cardShow("ResistBoth", true);
        break;
    default:
        mResist = -1;
        break;
    }
    cardText("SkillNameTTF", Global::getMessage("MonsterDescription_" + monsterId));
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/Monsterskills.plist");
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/Monsterskills_Activity.plist");
    for (int i = 1; i <= 3; ++i)
        if (auto node = cardOutlet("SkillNode" + std::to_string(i)))
            node->removeAllChildren();
    const auto skills = skillsOf(monsterId);
    for (size_t i = 0; i < skills.size() && i < 3; ++i) {
        auto node = cardOutlet("SkillNode" + std::to_string(i + 1));
        const auto* skill = Global::MonsterSkillCsv.find(skills[i]);
        if (node && skill && !skill->Icon.empty()) {
            auto icon = engine::Sprite::createWithSpriteFrameName(skill->Icon);
            icon->setScale(0.4f);
            node->addChild(icon);
        }
    }
    if (row->BeiKe > 0)
        if (auto icon4 = cardOutlet("Icon4")) {
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/icn_attribute.plist");
            icon4->removeAllChildren();
            auto sprite = engine::Sprite::createWithSpriteFrameName("damage_sort_" + std::to_string(row->BeiKe) + ".png");
            sprite->setScale(0.6f);
            icon4->addChild(sprite);
        }
}

void onClickCancel() { closeCard(); }
void onClickRedButton() { closeCard(); }

void onClickGreenButton()
{
    if (mMet.empty())
        return;
    if (mPage + 1 < mMet.size()) {
        ++mPage;
        show(mMet[mPage]);
    }
    if (mPage + 1 >= mMet.size()) {
        cardShow("GreenButton", false);
        cardShow("GreenText", false);
    }
}

void onClickChoose(int i)
{
    const auto skills = skillsOf(mCardMonster);
    if (i < 1 || static_cast<size_t>(i) > skills.size())
        return;
    CommonFunc::showToast(cardOutlet("SkillNode" + std::to_string(i)),
                          Global::getMessage("MonsterSkillDescription_" + skills[static_cast<size_t>(i - 1)]));
}

void onClickButton7()
{
    const auto* row = Global::MonsterCsv.find(mCardMonster);
    if (row && row->BeiKe > 0)
        CommonFunc::showToast(cardOutlet("NodeIcon4"), Global::getMessage("HintDamageSort_" + std::to_string(row->BeiKe)));
}

void onClickButton0()
{
    // A monster without a resistance shows no resistance mark, so its button says nothing.
    if (mResist == -1)
        return;
    const char* key = mResist == 1 ? "HintPResist" : mResist == 2 ? "HintMResist" : "HintBothResist";
    CommonFunc::showToast(cardOutlet("Button0"), Global::getMessage(key));
}

CCBNodePtr layout() { return mCard; }
engine::NodePtr overlay() { return mCardOverlay; }
std::string shownMonster() { return mCardMonster; }
int resistCode() { return mResist; }
const std::vector<std::string>& metList() { return mMet; }

}  // namespace Card

const std::map<std::string, int>& newMonsterTable() { return mNewMonsters; }
int nextWaveCounter() { return mCounter; }

std::shared_ptr<engine::Label> label(const std::string& outlet)
{
    return mCCB && mInstance ? mCCB->outlet<engine::Label>(outlet) : nullptr;
}

long long getGold()
{
    auto gold = label("Gold");
    if (!gold)
        return 0;
    try {
        return std::stoll(gold->getString());
    } catch (const std::exception&) {
        return 0;
    }
}

void setGold(long long gold)
{
    if (auto label_ = label("Gold"))
        label_->setString(std::to_string(gold));
}

void setScore(long long score)
{
    if (auto diamond = label("Diamond"))
        diamond->setString(std::to_string(score));
}

void clear()
{
    mInstance.reset();
    mCCB.reset();
    mActiveBar.reset();
    mStartWave.reset();
    for (auto& effect : mNextWaveActivate)
        effect.reset();
    mCard.reset();
    mCardOverlay.reset();
    mBossWarning = false;
    mWaveType = 1;
    missionUseCounts.fill(0);
    minUpgradePrice = 100000000;
    mWavesInfo = {};
    mCounter = 1;
    mNewMonsters.clear();
    mMet.clear();
    mPage = 0;
    mResist = -1;
    mCardMonster.clear();
}

}  // namespace GameBattleMain
