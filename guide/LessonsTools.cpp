// The lessons of tollgates 5 (a hero on a buff cell), 7 and 14 (the first use of the time and
// freeze tools is free) and 9 (the castle, then a spring dragged onto the road).
#include "guide/LessonKit.hpp"

#include "Block/DropBlock.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSelect.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/ToolManager.hpp"
#include "core/CommonFunc.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "data/Tables.hpp"
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/Label.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"
#include "guide/OnionDialog.hpp"

namespace GuildHelper {
namespace {

// The pointer itself is not cleared, so the member still refers to the detached node afterwards.
void removeSpotlight(GuideSpotlightPtr& clip)
{
    if (clip)
        clip->removeFromParent();
}

// Gives null while the head-up display has no layout, so callers test the result before using it.
engine::NodePtr hudOutlet(const std::string& name)
{
    return GameBattleMain::mCCB ? GameBattleMain::mCCB->outlet(name) : nullptr;
}

// Lesson 5 -------------------------------------------------------------------------------------------

constexpr int kBuffCell = 66;
// Counted from 1 among the build icons, and used only when the team has at least this many.
constexpr int kBuffCellHero = 4;

// The lesson goes from a dialog to polling for the open menu and the first tower, then after a
// pause of one second to the card. The battle is held from start() until the card is closed.
class BuffCellLesson : public std::enable_shared_from_this<BuffCellLesson> {
public:
    void start()
    {
        clip = holdWithSpotlight();
        if (!clip)
            return;
        // Hidden while the guide speaks. afterDialog shows it again once there is a cell to point
        // at.
        clip->setVisible(false);
        states->setTable({{"WaitTowerSelect", weakly(shared_from_this(), &BuffCellLesson::waitTowerSelect)},
                          {"WaitTowerChoose", weakly(shared_from_this(), &BuffCellLesson::waitTowerChoose)}});
        OnionDialog::diaLogGuild1("skillUser5_1", weakly(shared_from_this(), &BuffCellLesson::afterDialog));
    }

private:
    void afterDialog()
    {
        clip->setVisible(true);
        pointAtCell(clip, kBuffCell, true);
        // The first state is chosen before the machine is started, so the first poll already has a
        // step to run.
        states->set("WaitTowerSelect");
        states->start(clip);
    }
    void waitTowerSelect()
    {
        if (!TowerSelect::isOpened())
            return;
        // A team of fewer than four: the last hero, or the menu would wait for a tap it swallows.
        const int icons = static_cast<int>(TowerSelect::towerIcon.size());
        // Six icons give icon 4, two give icon 2, and an empty list gives 1.
        pointAtBuildIcon(clip, icons >= kBuffCellHero ? kBuffCellHero : std::max(icons, 1));
        states->set("WaitTowerChoose");
    }
    void waitTowerChoose()
    {
        // The test is on the number of towers, so a hero placed on any cell moves the lesson on.
        if (TowerMng::towers.size() < 1)
            return;
        pointAtMarker(clip, true);
        clip->VisibleBg();
        clip->remove();
        // Polling has to stop before the delay begins. The tower stays in the list, so each
        // further poll would queue another card.
        states->clear();
        states->stop();
        // The one-second wait runs as an action on the spotlight, which therefore has to be kept
        // until the card is closed.
        clip->runAction(engine::Sequence::create({
            engine::DelayTime::create(1.f),
            engine::CallFunc::create(weakly(shared_from_this(), &BuffCellLesson::showCard)),
        }));
    }
    void showCard()
    {
        card = makeGroundCellCard(1, 1, weakly(shared_from_this(), &BuffCellLesson::onCard));
        addAtScreenCentre(card, clip);
    }
    // The spotlight goes and the battle is released before the closing dialog is asked for, so
    // that dialog does not depend on anything the lesson still holds.
    void onCard()
    {
        if (card)
            card->node()->removeFromParent();
        card.reset();
        removeSpotlight(clip);
        releaseBattle();
        replaceBySkillInfoDialog("skillUser5_2");
    }

    GuideSpotlightPtr clip;
    LessonStatesPtr states = LessonStates::create();
    CCBNodePtr card;
};

// Lessons 7 and 14 -----------------------------------------------------------------------------------

struct ToolLessonKind {
    // Counted from 1, while ToolManager::tools is indexed from 0: slot 2 reads tools[1].
    int slot;                  // 1 the time tool, 2 the freeze tool
    bool dialog;               // the guide's line before the card
    engine::Vec2 flyTo;        // where the card shrinks to, spotlight points
    const char* shownButton;   // the head-up display's tool button node
    // Hidden in the same step that shows shownButton, so the tool appears to unlock as the card
    // lands on it.
    const char* hiddenLock;
    // The node the spotlight frames later, when the free use is offered.
    const char* toolButton;
};

const ToolLessonKind kTimeTool{1, true, {130, 80}, "LeftButtonNode", "Disable1", "Skill_1"};
const ToolLessonKind kFreezeTool{2, false, {240, 80}, "RightButtonNode", "Disable2", "Skill_2"};

// The lesson has two halves with normal play between them. First the card is shown and flies to
// the tool's button, which unlocks it, and the battle is released. Then the showToolsSpeed message
// pauses the battle again and offers one free use, and userToolsSpeed ends it.
class ToolLesson : public std::enable_shared_from_this<ToolLesson> {
public:
    // The kind is copied, so the lesson does not depend on how long the argument lives.
    explicit ToolLesson(const ToolLessonKind& k) : kind(k) {}

    void start()
    {
        clip = holdWithSpotlight();
        if (!clip)
            return;
        clip->setClipNil();
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/introduction.plist");
        card = loadLessonLayout("ccbUI/Sethelp8", weakly(shared_from_this(), &ToolLesson::onCard));
        addAtScreenCentre(card, clip);
        const bool timeTool = kind.slot == 1;
        // Exactly one of the two nodes is shown: Node2 for slot 1 and Node1 for slot 2.
        setOutletShown(card, "Node1", !timeTool);
        setOutletShown(card, "Node2", timeTool);
        if (timeTool)
            setOutletText(card, "CCLabelTTF3", Global::getMessage("HintGuideTime"));
        if (kind.dialog) {
            card->node()->setVisible(false);
            // The dialog's callback holds the card weakly, so it neither keeps the card alive nor
            // touches one that has gone.
            std::weak_ptr<CCBNode> weakCard = card;
            OnionDialog::diaLogTimer([weakCard] {
                if (auto c = weakCard.lock())
                    c->node()->setVisible(true);
            });
        }
    }

private:
    void onCard()
    {
        // The card pointer stays set during the 0.3 second flight, so it cannot stop a second tap
        // by itself. Without the flag, a second tap would queue afterFlight again, and that would
        // run with the card already reset.
        if (flying || !card)
            return;
        flying = true;
        const auto& root = card->node();
        // The card shrinks at once to 30 percent; only the move is spread over time.
        root->setScale(0.3f);
        root->runAction(engine::MoveTo::create(0.3f, kind.flyTo));
        // Timed on the spotlight: the card goes at the end, which its own action must not do.
        clip->runAction(engine::Sequence::create({
            engine::DelayTime::create(0.3f),
            engine::CallFunc::create(weakly(shared_from_this(), &ToolLesson::afterFlight)),
        }));
    }
    void afterFlight()
    {
        // Either node may be missing from the layout, and the unlock then goes on without it.
        if (auto node = hudOutlet(kind.shownButton))
            node->setVisible(true);
        if (auto node = hudOutlet(kind.hiddenLock))
            node->setVisible(false);
        card->node()->removeFromParent();
        card.reset();
        engine::Audio::getInstance().playEffect("music/sound_Unlock1.mp3", false);
        releaseBattle();
        // Hidden but not removed, because onFirstNextWave shows the same spotlight again.
        clip->setVisible(false);
        clearGuildMessageHandlers();
        setGuildMessageHandler("showToolsSpeed", weakly(shared_from_this(), &ToolLesson::onFirstNextWave));
    }
    void onFirstNextWave()
    {
        const auto& tools = ToolManager::tools;
        // Slot 1 gives index 0. If the list is too short for the index, the tool counts as not
        // cooling down and the free use is still offered.
        const auto index = static_cast<size_t>(kind.slot - 1);
        if (index < tools.size() && tools[index].count > 0) {
            // Still cooling down from a use: no free one.
            removeSpotlight(clip);
            return;
        }
        // The permission is opened only for the time the battle is paused on the tool, and
        // onToolUsed closes it again.
        ToolManager::setGuildCanUser(true);
        clip->setVisible(true);
        if (auto button = hudOutlet(kind.toolButton))
            clip->setClipUI(button, true);
        GameScene::GuildPause();
        setGuildMessageHandler("userToolsSpeed", weakly(shared_from_this(), &ToolLesson::onToolUsed));
    }
    void onToolUsed()
    {
        removeSpotlight(clip);
        ToolManager::setGuildCanUser(false);
        GameScene::GuildResume();
    }

    ToolLessonKind kind;
    GuideSpotlightPtr clip;
    CCBNodePtr card;
    // Set by the first tap and never cleared, since one lesson object shows its card once.
    bool flying = false;
};

// Lesson 9 -------------------------------------------------------------------------------------------

constexpr int kSpringCell = 94;
// Key of the castle's row in BlockCsv, from which the model, the effect path and the idle action
// are read.
constexpr const char* kCastle = "Ex_Level1_Fortress_4ob";

// An intro mask with a banner, the castle and a button comes first, over a paused battle. Continue
// swaps it for the hint line and the drag prompt. The drop opens the obstacle card, whose callback
// resumes the battle and lets the hint fade.
class CastleLesson : public std::enable_shared_from_this<CastleLesson> {
public:
    void start()
    {
        DropBlock::setTouched(false);
        clip = addLessonSpotlight();
        if (!clip)
            return;
        clip->setVisible(false);
        GameScene::GuildPause();

        const float s = Global::scaleFactor;
        // Black at alpha 128 of 255 darkens the battle by about half. Banner, castle and button
        // are its children, so removing the mask removes them too.
        intro = MaskLayer::create({0, 0, 0, 128});
        guideLayer()->addChild(intro, 1000);
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/introduction.plist");

        banner = loadLessonLayout("ccbUI/Sethelp_tab3");
        setOutletText(banner, "CCLabelTTF1", Global::getMessage("HintCGuide"));
        intro->addChild(banner->node(), 1);
        // Measured down from the top edge: with a height of 1280 and a scale of 1 the banner sits
        // at y 780. The button below is measured up from the bottom edge instead.
        banner->node()->setPosition(intro->convertToNodeSpace({Global::centerPoint.x, Global::realSize.height - 500 * s}));

        addCastleFigure();

        button = loadLessonLayout("ccbUI/Sethelp_button", weakly(shared_from_this(), &CastleLesson::onContinue));
        intro->addChild(button->node(), 1);
        button->node()->setPosition(intro->convertToNodeSpace({Global::centerPoint.x, 400 * s}));
    }

private:
    void addCastleFigure()
    {
        auto row = Global::BlockCsv.share(kCastle);
        // The figure stands at the first point of path 1. If the table row or the path is missing,
        // or the path is empty, the intro is shown without it.
        const auto path = GameMap::mPathArray.find(1);
        if (!row || path == GameMap::mPathArray.end() || path->second.empty())
            return;
        // The model's data has to be loaded before the armature is created, because create() finds
        // it by its ModelID.
        engine::ArmatureDataManager::getInstance().addArmatureFileInfo(
            Global::concatPath(row->EffectPath, row->ModelID + ".ExportJson"));
        auto castle = engine::Armature::create(row->ModelID);
        castle->getAnimation().play(row->IdleAct);
        const auto c = cellWorldPosition(path->second.front());
        intro->addChild(castle, 1);
        // Shifted half a cell to the left and half a cell up from the path's first point.
        castle->setPosition(intro->convertToNodeSpace({c.x - Global::gridWidth / 2, c.y + Global::gridHeight / 2}));
    }
    void onContinue()
    {
        // The pointer stays set after the mask is removed, so the parent test is what makes a
        // second tap harmless.
        if (!intro || !intro->getParent())
            return;
        intro->removeFromParent();
        addHint();
        const float s = Global::scaleFactor;
        const auto from = cellWorldPosition(kSpringCell);
        // The finger aims a quarter of a grid width below the road cell's point, which is 20 when
        // the grid width is 80.
        const auto goal = cellWorldPosition(lessonTrapCell(1)) - engine::Vec2{0, Global::gridWidth / 4};
        showTrapDragPrompt(clip, kSpringCell, {from.x, from.y + 50 * s}, {1, 4}, goal);
        // Cleared first and set second, so only the drop can move the lesson on from here.
        clearGuildMessageHandlers();
        setGuildMessageHandler("GuildMessageDropBlock", weakly(shared_from_this(), &CastleLesson::onDrop));
    }
    // The castle's line stays over the battle while the lesson runs; once the fight is handed back it
    // fades after a few seconds, so it covers the top row only while the player reads it.
    void addHint()
    {
        // Without the node no hint is made. hintParts then stays empty, and the loop in onDrop has
        // nothing to fade.
        auto hint = hudOutlet("HintNode");
        if (!hint)
            return;
        const float s = Global::scaleFactor;
        auto label = engine::Label::create(Global::getMessage("HintCGuide"), "font/JYT.TTF", 24.f * s);
        label->setAnchorPoint({0.5f, 0.5f});
        auto& frames = engine::SpriteFrameCache::getInstance();
        frames.addSpriteFramesWithFile("ui/CommonIcon.plist");
        frames.addSpriteFramesWithFile("ui/introduction.plist");
        auto back = engine::Scale9Sprite::createWithSpriteFrameName("guild_caseBlcok_infobg.png");
        back->setAnchorPoint({0.5f, 0.5f});
        // The plate is sized from the text: a 200 by 24 label at scale 1 gets a plate of 256 by
        // 30.
        const auto size = label->getContentSize();
        back->setPreferredSize({size.width + 56.f * s, size.height + 6.f * s});
        hint->addChild(label, 1);
        hint->addChild(back, 0);
        // The hint node owns both parts. The lesson keeps only weak references, so it does not
        // hold them if the display is taken down.
        hintParts = {label, back};
    }
    void onDrop()
    {
        removeSpotlight(clip);
        // The callback captures a copy of the weak list and not the lesson, so resuming the battle
        // and fading the hint work even if the lesson object is gone.
        showObstacleCard(3, 1, [parts = hintParts] {
            GameScene::GuildResume();
            DropBlock::setTouched(true);
            for (const auto& weak : parts)
                if (auto part = weak.lock())
                    part->runAction(engine::Sequence::create({engine::DelayTime::create(kHintSeconds),
                                                              engine::FadeOut::create(0.5f), engine::RemoveSelf::create()}));
        });
    }

    static constexpr float kHintSeconds = 3.f;

    GuideSpotlightPtr clip;
    std::shared_ptr<MaskLayer> intro;
    CCBNodePtr banner, button;
    // Filled in addHint and read when the obstacle card closes.
    std::vector<std::weak_ptr<engine::Node>> hintParts;
};

}  // namespace

// Tollgates 7 and 14 share one class and differ only in the ToolLessonKind they pass.
void addToolLessons(LessonTable& table)
{
    table[5] = lesson<BuffCellLesson>();
    table[7] = lesson<ToolLesson>(kTimeTool);
    table[9] = lesson<CastleLesson>();
    table[14] = lesson<ToolLesson>(kFreezeTool);
}

}  // namespace GuildHelper
