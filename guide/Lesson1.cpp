// The lesson of tollgate 1, the escort battle: build a tower, upgrade it from the menu and by a
// slide, focus a sealed hero's block so the tower breaks it, and cast the freed hero's skill by a
// drag upwards; twice more, each time the princess reaches a fortress.
#include "guide/LessonKit.hpp"

#include "Block/BlockMng.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSelect.hpp"
#include "Tower/TowerSell.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameScene.hpp"
#include "battle/TerminalMng.hpp"
#include "battle/TouchLayer.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/BattleGold.hpp"
#include "core/BattleHelpers.hpp"
#include "core/CCBNode.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"
#include "guide/OnionDialog.hpp"

#include <algorithm>
#include <cmath>

namespace GuildHelper {
namespace {

// Runs the lesson as a chain of short steps, each pointing the spotlight or giving a hint and then
// naming what comes next. A step is reached in one of three ways: polled by name through states,
// called back when a dialog or the help card is finished, or run by a guild message. The battle is
// held with GuildPause while the player is taught and let go with GuildResume, so each way out of
// a stage has to reach a resume. Stages 2 and 3 share the same methods, and the text in stage
// picks their cells.
constexpr int kBuildCell = 94;
constexpr int kSealCell = 95;
// A direction, not a cell, as it is at least 1000: 1 degree from straight up, so drags from just
// over -14 to just under 16 degrees are accepted.
constexpr int kSkillTarget = 1001;
constexpr const char* kHelpCard = "ccbUI/Sethelp3";

// A dialog step that continues the current dialog does nothing without one; the lesson must
// still go on then.
void talk(const std::string& step, std::function<void()> next)
{
    // The first step opens the dialog itself, so it is the one step that goes ahead with none on
    // the screen.
    const bool opens = step == "WaitTowerSelect";
    if (!opens && !OnionDialog::current()) {
        next();
        return;
    }
    OnionDialog::diaLogGuild1(step, std::move(next));
}

// The help card's button.
class HelpCardOwner : public engine::LayoutOwner {
public:
    std::function<void()> onClick;
    engine::LayoutCallback resolveCallback(const std::string& name) override
    {
        if (name != "onClickButton1")
            return {};
        return [this](engine::Node*, int) {
            if (onClick) {
                // Called through a copy because the handler sets onClick to null while it runs,
                // which would otherwise destroy the function being executed.
                auto fn = onClick;
                fn();
            }
        };
    }
};

class Lesson1 : public std::enable_shared_from_this<Lesson1> {
public:
    void start();

    GuideSpotlightPtr clip;
    LessonStatesPtr states = LessonStates::create();
    // "secondState" until stage 2's skill, then "threeState".
    std::string stage = "secondState";
    SkillDragHintPtr hint;
    std::vector<engine::NodePtr> slideHint;
    std::shared_ptr<CCBNode> card;
    HelpCardOwner cardOwner;

private:
    using Step = void (Lesson1::*)();
    // These callbacks wait in the message table, the dialog and the states, and may outlast the
    // lesson. Held weakly, a callback left over from an earlier play does nothing once mLesson is
    // replaced.
    std::function<void()> later(Step step)
    {
        std::weak_ptr<Lesson1> weak = weak_from_this();
        return [weak, step] {
            if (auto self = weak.lock())
                ((*self).*step)();
        };
    }
    LessonStates::Table table(std::initializer_list<std::pair<const char*, Step>> rows)
    {
        LessonStates::Table t;
        for (const auto& [name, step] : rows)
            t[name] = later(step);
        return t;
    }

    // Stage 1.
    void afterWelcome();
    void waitTowerSelect();
    void waitTowerChoose();
    void afterUpgradeLine();
    void waitTowerSellOpen();
    void waitTowerUpgrade();
    void onSlide();
    void waitAttackBlock1();
    void waitBlockDieOver1();
    void userSkill();
    void showHelpCard();
    void onHelpCardButton();
    void onFirstSkill();
    void endStageOne();

    // Stages 2 and 3.
    int cellT() const { return stage == "secondState" ? 75 : 54; }
    // T is where the attacking tower stands and B the block it breaks: 75 and 76 in stage 2, 54
    // and 53 in stage 3. Any text in stage other than "secondState" gives the second pair.
    int cellB() const { return stage == "secondState" ? 76 : 53; }
    void nextStage();
    void waitSeleTower();
    void waitTowerChooseLater();
    void waitAttackBlock();
    void waitBlockDieOver();
    void waitTowerUserSkill();
    void onBossAtCell();
    void skillStep();
    void onLaterSkill();
    void endLaterStage();

    // The skill-drag hint from the hero on `from` (false when it cannot show); `onCast` runs once,
    // at the hero's first skill strike or, for a cast that struck nothing, once the drag target
    // is used up, so a cast out of the monsters' reach does not leave the battle held.
    bool showSkillHint(int from, Step onCast);
    std::function<void()> castOnce(Step onCast);
    void watchCast(Step onCast);
    // Shared by the two watchers of one cast, the message handler and the polled state, so
    // whichever fires first shuts out the other. showSkillHint clears it for the next cast.
    bool castSeen = false;

    void drawSlideHint(int gridId);
    void removeSlideHint();
    // What the player is to do now, in a tip under the cell the step points at; one at a time.
    void say(const char* key, int gridId);
    void unsay();
    engine::NodePtr caption;
    // The cell whose hero casts in a later stage: B, or T when B's hero is gone.
    int skillCell() const { return towerOn(cellB()) ? cellB() : cellT(); }
    int skillFrom = 0;
};

// The strong pointer that keeps the lesson alive between steps, since its callbacks are weak. A
// finished lesson stays here until tollgate 1 starts again.
std::shared_ptr<Lesson1> mLesson;

void Lesson1::start()
{
    GameScene::GuildPause(true);
    clearGuildMessageHandlers();
    clip = addLessonSpotlight();
    // Without a spotlight no step can run, so the hold taken above is given back before leaving.
    if (!clip) {
        GameScene::GuildResume(true);
        return;
    }
    // Nothing is darkened, but the touch rule holds.
    clip->setMainColor({255, 255, 255});
    // A hidden spotlight claims no touch, so the opening dialog is not cut off by it; afterWelcome
    // shows it again.
    clip->setVisible(false);
    clip->VisibleBg();
    states->setTable(table({
        {"WaitTowerSelect", &Lesson1::waitTowerSelect},
        {"WaitTowerChoose", &Lesson1::waitTowerChoose},
        {"WaitTowerSellOpen", &Lesson1::waitTowerSellOpen},
        {"WaitTowerUpgrade", &Lesson1::waitTowerUpgrade},
        {"WaitAttackBlock1", &Lesson1::waitAttackBlock1},
        {"WaitBlockDieOver", &Lesson1::waitBlockDieOver1},
        {"UserSkill", &Lesson1::userSkill},
    }));
    // Named now but not polled yet: states->start comes in afterWelcome, when the dialog is over.
    states->set("WaitTowerSelect");
    talk("WaitTowerSelect", later(&Lesson1::afterWelcome));
}

void Lesson1::afterWelcome()
{
    clip->setVisible(true);
    states->start(clip);
    pointAtCell(clip, kBuildCell, true);
    say("HintClickGround", kBuildCell);
}

void Lesson1::waitTowerSelect()
{
    // Returning early means "not yet": the state name is unchanged, so the step is asked again.
    // The polled steps below wait in the same way.
    if (!TowerSelect::isOpened())
        return;
    pointAtBuildIcon(clip, 1);
    say("HintChooseTower", kBuildCell);
    states->set("WaitTowerChoose");
}

void Lesson1::waitTowerChoose()
{
    // Any tower on the field ends this step, whichever cell it stands on.
    if (TowerMng::towers.size() < 1)
        return;
    unsay();
    // Without this the step would be polled again during the dialog and open it anew, as the tower
    // stays on the field.
    states->clear();
    clip->setClipNil();
    talk("WaitTowerUpgrade", later(&Lesson1::afterUpgradeLine));
}

void Lesson1::afterUpgradeLine()
{
    for (auto n = TowerMng::towers.first(); n; n = n->mNext) {
        const auto& tower = n->mValue;
        if (!tower)
            continue;
        // The absolute value makes this safe to repeat: both 0.8 and -0.8 become -0.8, so a tower
        // that is mirrored already is not turned back.
        if (tower->towerSprite)
            tower->towerSprite->setScaleX(-std::fabs(tower->towerSprite->getScaleX()));
        tower->setRotationFlag(12);
    }
    pointAtMarker(clip, true);
    // The spotlight shows its frame again when it leaves the no-hole state, so the frame is hidden
    // once more after pointing.
    clip->VisibleBg();
    // Slides are off while the menu is being taught; waitTowerUpgrade turns the two switches round
    // for the slide.
    TouchLayer::setSlideEnabled(false);
    states->set("WaitTowerSellOpen");
}

void Lesson1::waitTowerSellOpen()
{
    if (!TowerSell::isOpened())
        return;
    pointAtUpgradeButton(clip);
    states->set("WaitTowerUpgrade");
}

void Lesson1::waitTowerUpgrade()
{
    // The step goes by the menu having closed; the tower's level is not looked at.
    if (TowerSell::isOpened())
        return;
    pointAtMarker(clip, false);
    drawSlideHint(kBuildCell);
    say("HintGuideSlideUpgrade", kBuildCell);
    // The next step comes by message, so polling ends here. The handler is in place before slides
    // are enabled, because a message sent with no handler waiting is lost.
    states->clear();
    setGuildMessageHandler("GuildMessageSlideUpgrade", later(&Lesson1::onSlide));
    TouchLayer::setUpgradeEnable(false);
    TouchLayer::setSlideEnabled(true);
}

void Lesson1::onSlide()
{
    removeSlideHint();
    TouchLayer::setUpgradeEnable(true);
    setBlockHp(kSealCell, 1);
    pointAtBlock(clip, kSealCell);
    say("HintGuideObstacle02", kSealCell);
    states->set("WaitAttackBlock1");
}

void Lesson1::waitAttackBlock1()
{
    auto block = blockOn(kSealCell);
    if (!block) {
        // Broken some other way: nothing left to point at.
        unsay();
        states->set("WaitBlockDieOver");
        return;
    }
    // Waits until the block in focus is the very one pointed at; focusing another block does not
    // count.
    if (BlockMng::nowBlock != block)
        return;
    unsay();
    // The battle is still held at this point: the resume comes in waitBlockDieOver1, once the
    // block is gone.
    strikeTwice(clip, towerOn(kBuildCell), kSealCell);
    clip->setClipNil();
    states->set("WaitBlockDieOver");
}

void Lesson1::waitBlockDieOver1()
{
    if (blockOn(kSealCell))
        return;
    clip->setClipNil();
    // Hidden, not removed: the states were started on this node and the UserSkill step is still to
    // come, while a hidden spotlight lets the battle have its touches.
    clip->setVisible(false);
    GameScene::GuildResume(true);
    states->set("UserSkill");
}

void Lesson1::userSkill()
{
    if (!GameScene::terminalMng || !GameScene::terminalMng->canMonsterFunc())
        return;
    // Cleared before the slow part, so the pause, the monsters and the dialog below happen once
    // and not at each poll.
    states->clear();
    auto hero = towerOn(kSealCell);
    if (!hero) {
        // The freed hero was sold: no skill to teach here.
        states->stop();
        endStageOne();
        return;
    }
    GameScene::GuildPause(true);
    clip->setVisible(true);
    states->stop();
    hero->increasePower(1000);
    // Set before the dialog and the help card, so from here on a drag in another direction casts
    // nothing. onHelpCardButton puts it back to 0 if no hint can be shown.
    setUserSkillGrid(kSkillTarget);
    clip->runAction(engine::Sequence::create({
        engine::DelayTime::create(1.3f),
        engine::CallFunc::create([] {
            for (int point : {2, 3, 4})
                MonsterManager::spawnMonster("M00001", 1, point, MonsterManager::mHpLevel, 1, true);
        }),
    }));
    talk("UseSkillInfo", later(&Lesson1::showHelpCard));
}

void Lesson1::showHelpCard()
{
    cardOwner.onClick = later(&Lesson1::onHelpCardButton);
    card = CCBNode::create(kHelpCard, &cardOwner);
    setHelpCardCaptions(card);
    const auto& root = card->node();
    root->setAnchorPoint({0.5f, 0.5f});
    root->setPosition(clip->convertToNodeSpace(Global::centerPoint));
    clip->addChild(root, 100);
    const char* keys[] = {"HintGuideSkill01", "HintGuideSkill02", "HintGuideSkill03"};
    // The labels are T4, T5 and T6 for the three texts; one missing from the layout is passed
    // over.
    for (int i = 0; i < 3; ++i)
        if (auto label = card->outlet<engine::Label>("T" + std::to_string(4 + i)))
            label->setString(Global::getMessage(keys[i]));
}

void Lesson1::onHelpCardButton()
{
    // A second tap on the button then finds no handler and does nothing.
    cardOwner.onClick = nullptr;
    if (card) {
        card->node()->removeFromParent();
        // The button's own callback is still running: let the layout go after it.
        auto keep = card;
        clip->runAction(engine::CallFunc::create([keep] {}));
        card.reset();
    }
    if (showSkillHint(kSealCell, &Lesson1::onFirstSkill)) {
        UserInterfaceLayer::forbidTouch(false);
        // Covers a cast that strikes nothing and so sends no skill message; without it the battle
        // would stay held after such a cast.
        watchCast(&Lesson1::onFirstSkill);
        return;
    }
    // The hero cannot cast (gone, or not ready): the battle must not stay held.
    UserInterfaceLayer::forbidTouch(false);
    // Left at 1001, the target would go on refusing casts in other directions after the lesson has
    // given up on this one.
    setUserSkillGrid(0);
    onFirstSkill();
}

bool Lesson1::showSkillHint(int from, Step onCast)
{
    castSeen = false;
    SkillDragHint::Config c;
    c.clip = clip;
    c.fromGridId = from;
    // From cell 95 the hint runs to cell 105. That cell is for the drawing: the cast is judged by
    // the direction in kSkillTarget, so the drag need not end there.
    c.toGridId = from + 10;
    c.dir = 2;
    c.quanScale = 0.8f;
    c.posOffset = {0, 37};
    c.alapteScale = {1, 1.5f};
    c.lineOffset = {-10, 0};
    c.rotationVlaue = 0;
    c.rotationPos = {0, 20};
    c.userFuncCall = [once = castOnce(onCast)] { setGuildMessageHandler("GuildMessageUseSkill", once); };
    hint = SkillDragHint::create(std::move(c));
    hint->canShowSkill();
    // canShowSkill reports nothing here; an empty sprite list is the sign that the hint could not
    // be shown.
    if (hint->sprites.empty())
        return false;
    say("HintGuideSkillUp", from);
    return true;
}

std::function<void()> Lesson1::castOnce(Step onCast)
{
    std::weak_ptr<Lesson1> weak = weak_from_this();
    return [weak, onCast] {
        auto self = weak.lock();
        if (!self || self->castSeen)
            return;
        // Set before the step runs, so a message or poll arriving in the middle of it cannot start
        // it twice.
        self->castSeen = true;
        ((*self).*onCast)();
    };
}

void Lesson1::watchCast(Step onCast)
{
    // A used-up target, 0, is read as a cast. The target must therefore be non-zero before this is
    // called, or the first poll would end the stage with no drag made. The new table also replaces
    // the steps of the stage so far.
    states->setTable({{"WaitSkillCast", [once = castOnce(onCast)] {
                           if (getUserSkillGrid() == 0)
                               once();
                       }}});
    states->set("WaitSkillCast");
    states->start(clip);
}

void Lesson1::onFirstSkill()
{
    unsay();
    states->stop();
    if (hint)
        hint->clear();
    if (auto hero = towerOn(kSealCell))
        hero->increasePower(0);
    endStageOne();
}

// Stage 1 closes here both after the skill and when there is no hero to cast it, so the battle is
// let go in either case. The spotlight is kept, hidden, for the next stage, which waits for its
// message.
void Lesson1::endStageOne()
{
    clip->setVisible(false);
    GameScene::GuildResume(true);
    stage = "secondState";
    setGuildMessageHandler("fristUserSillInTwo", later(&Lesson1::nextStage));
}

// Stages 2 and 3 --------------------------------------------------------------------------------

void Lesson1::nextStage()
{
    // Some names are those of stage 1 but lead to other methods now, so the table has to be
    // replaced before any state is set.
    states->setTable(table({
        {"waitSeleTower", &Lesson1::waitSeleTower},
        {"WaitTowerChoose", &Lesson1::waitTowerChooseLater},
        {"WaitAttackBlock", &Lesson1::waitAttackBlock},
        {"WaitBlockDieOver", &Lesson1::waitBlockDieOver},
        {"WaitTowerUserSkill", &Lesson1::waitTowerUserSkill},
    }));
    const int T = cellT(), B = cellB();
    if (towerOn(T) && blockOn(B)) {
        states->set("WaitTowerChoose");
        clip->setVisible(true);
        states->start(clip);
        GameScene::GuildPause(true);
    } else if (!towerOn(B) && blockOn(B)) {
        // With a block on B and the first test failed, T has no tower here, so one must be built.
        // The switch is on for this alone and waitTowerChooseLater turns it off.
        TowerSelect::setBuildTower(true);
        // A block still in focus from earlier play would end waitAttackBlock with no tap from the
        // player.
        BlockMng::nowBlock.reset();
        pointAtCell(clip, T, true);
        say("HintClickGround", T);
        setBlockHp(B, 1);
        states->set("waitSeleTower");
        clip->setVisible(true);
        states->start(clip);
        GameScene::GuildPause(true);
        // Makes sure the tower can be paid for: 69 gold becomes 219, while 70 is left as it is.
        // The price display is refreshed because the gold was changed directly.
        if (GameBattleMain::getGold() < 70) {
            GameBattleMain::setGold(GameBattleMain::getGold() + 150);
            Global::refreshAffordablePrices(GameBattleMain::getGold());
        }
        readyBuildCooldowns();
    } else if (towerOn(B) || towerOn(T)) {
        // B's hero is free already, or gone with its block (sold) while T has one: to the skill.
        states->set("WaitTowerUserSkill");
        // No pause on this branch: waitTowerUserSkill waits for something that happens in the
        // running battle.
        states->start(clip);
    } else {
        // Nothing to break and no hero to cast: the stage ends at once.
        endLaterStage();
    }
}

void Lesson1::waitSeleTower()
{
    if (!TowerSelect::isOpened())
        return;
    pointAtBuildIcon(clip, 1);
    say("HintChooseTower", cellT());
    states->set("WaitTowerChoose");
}

void Lesson1::waitTowerChooseLater()
{
    // Unlike stage 1, the tower must stand on this very cell, as strikeTwice later takes its
    // attacker from there.
    if (!towerOn(cellT()))
        return;
    TowerSelect::setBuildTower(false);
    unsay();
    if (!blockOn(cellB())) {
        states->set("WaitBlockDieOver");
        return;
    }
    pointAtBlock(clip, cellB());
    say("HintGuideObstacle02", cellB());
    states->set("WaitAttackBlock");
}

void Lesson1::waitAttackBlock()
{
    auto block = blockOn(cellB());
    if (!block) {
        unsay();
        states->set("WaitBlockDieOver");
        return;
    }
    if (BlockMng::nowBlock != block)
        return;
    unsay();
    strikeTwice(clip, towerOn(cellT()), cellB());
    clip->setClipNil();
    states->set("WaitBlockDieOver");
}

void Lesson1::waitBlockDieOver()
{
    // The freed hero stands on B at once; without one (not a seal) the battle goes on all the same.
    if (blockOn(cellB()))
        return;
    clip->setVisible(false);
    GameScene::GuildResume(true);
    states->set("WaitTowerUserSkill");
}

void Lesson1::waitTowerUserSkill()
{
    if (!GameScene::terminalMng || !GameScene::terminalMng->canMonsterFunc())
        return;
    states->clear();
    clip->setClipNil();
    clip->setVisible(false);
    // Stage 2 holds the battle and speaks at once. Stage 3 lets it run on until the boss message
    // arrives, and onBossAtCell takes the hold then.
    if (stage == "secondState") {
        GameScene::GuildPause(true);
        states->stop();
        talk("secondState", later(&Lesson1::skillStep));
    } else {
        states->stop();
        setGuildMessageHandler("bossMonsterUserSkill", later(&Lesson1::onBossAtCell));
    }
}

void Lesson1::onBossAtCell()
{
    GameScene::GuildPause(true);
    talk("threeState", later(&Lesson1::skillStep));
}

void Lesson1::skillStep()
{
    UserInterfaceLayer::forbidTouch(false);
    // Chosen at the last moment, since a hero may have been sold while the battle ran.
    skillFrom = skillCell();
    if (auto hero = towerOn(skillFrom))
        hero->increasePower(10000);
    if (!showSkillHint(skillFrom, &Lesson1::onLaterSkill)) {
        // No hero that can cast here: the stage ends without the skill.
        endLaterStage();
        return;
    }
    // After the hint, so a stage that cannot show one leaves no target behind, and before
    // watchCast, which would take a 0 for a finished cast.
    setUserSkillGrid(kSkillTarget);
    watchCast(&Lesson1::onLaterSkill);
}

void Lesson1::onLaterSkill()
{
    unsay();
    if (hint)
        hint->clear();
    endLaterStage();
}

void Lesson1::endLaterStage()
{
    states->stop();
    clip->setVisible(false);
    GameScene::GuildResume(true);
    // Stage 3 ends the chain: no handler is registered on this path, so no message can bring
    // nextStage back.
    if (stage == "threeState") {
        // The lesson ends here.
        auto keep = shared_from_this();
        clip->removeFromParent();
        return;
    }
    for (int i = 0; i < 2; ++i)
        MonsterManager::spawnMonster("M00013", 2, 1, 1, 1, false);
    // Changed after the test above, so stage 2 passes through here once and stage 3 takes the
    // other way out. From this line on cellT and cellB give 54 and 53.
    stage = "threeState";
    setGuildMessageHandler("fristUserSillInTwo", later(&Lesson1::nextStage));
}

// The slide hint over the tower on `gridId`: an arrow up, a ripple that slides up, the hand.
void Lesson1::drawSlideHint(int gridId)
{
    removeSlideHint();
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("ui/introduction.plist");
    const float s = Global::scaleFactor;
    const engine::Vec2 c = cellWorldPosition(gridId);
    auto add = [this](const engine::NodePtr& node, engine::Vec2 world, int z) {
        clip->addChild(node, z);
        node->setPosition(clip->convertToNodeSpace(world));
        slideHint.push_back(node);
        return node;
    };
    add(engine::Sprite::createWithSpriteFrameName("guide_UpgradeArrow.png"), {c.x, c.y + 65 * s}, 1100);
    const engine::Vec2 from{c.x + 30 * s, c.y - 15 * s};
    auto ripple = add(engine::Sprite::createWithSpriteFrameName("eff_Course_Ripple_2.png"), from, 1101);
    ripple->setScale(0.6f);
    // Each round climbs 65 x scaleFactor in 0.4 seconds, fades, jumps back and reappears. The
    // position for the jump is read now, so the ripple must already be placed; without the jump
    // each round would start higher than the last.
    ripple->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::MoveBy::create(0.4f, {0, 65 * s}),
        engine::FadeOut::create(0.2f),
        engine::Place::create(ripple->getPosition()),
        engine::FadeIn::create(0.f),
    })));
    add(engine::Sprite::createWithSpriteFrameName("guild_huadong.png"), {c.x + 70 * s, c.y - 90 * s}, 1101);
}

void Lesson1::say(const char* key, int gridId)
{
    unsay();
    if (!clip)
        return;
    const float s = Global::scaleFactor;
    const engine::Vec2 c = cellWorldPosition(gridId);
    caption = engine::Node::create();
    caption->setName("lessonCaption");
    clip->addChild(caption, 1102);
    auto label = Global::guildTipsInfo(caption, Global::getMessage(key));
    // Under the cell, clear of the step's own marks, and whole on the screen.
    const float half = label ? label->getContentSize().width / 2.f + 12.f * s : 0.f;
    // Keeps the whole text on the screen. With scale 1, diffX 0, a width of 960 and a label 200
    // wide, half is 112 and x stays within 112 to 848, so a cell at 40 puts the tip at 112.
    const float left = Global::diffX + half, right = Global::diffX + Global::winSize.width - half;
    // A label wider than the screen makes left exceed right, for which std::clamp is undefined, so
    // the tip is centred instead.
    const float x = left < right ? std::clamp(c.x, left, right) : Global::centerPoint.x;
    caption->setPosition(clip->convertToNodeSpace({x, c.y - 170.f * s}));
}

void Lesson1::unsay()
{
    if (caption)
        caption->removeFromParent();
    caption.reset();
}

void Lesson1::removeSlideHint()
{
    for (const auto& node : slideHint)
        if (node)
            node->removeFromParent();
    slideHint.clear();
}

}  // namespace

void addLesson1(LessonTable& table)
{
    table[1] = [] {
        // Each play gets a fresh lesson, and dropping the old one silences its waiting callbacks.
        // start is a separate call because weak_from_this is still empty inside a constructor.
        mLesson = std::make_shared<Lesson1>();
        mLesson->start();
    };
}

}  // namespace GuildHelper
