// The lessons of tollgates 2, 3, 12 and 4: build beside a sealed hero or an obstacle, focus it so
// the tower breaks it, then cast the freed hero's skill by a drag to the right (2) or onto a cell
// (3), or read how obstacles pay and are focused (12, 4).
#include "guide/LessonKit.hpp"

#include "Block/Block.hpp"
#include "Block/BlockMng.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSelect.hpp"
#include "battle/GameScene.hpp"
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

namespace GuildHelper {
namespace {

constexpr const char* kUseSkill = "GuildMessageUseSkill";
constexpr const char* kSkillReady = "showSKillUI";
constexpr const char* kWaveTwo = "showAttackSkillInfoFunc";

// One of the lesson monsters: "M00001" on the cell of path 1 at `point`, with the spawn puff, moved
// `dx` map points aside; `still` ones face left, walk on the spot and wait there.
MonsterPtr lineUp(int point, float dx = 0.f, bool still = false)
{
    auto monster = MonsterManager::spawnMonster("M00001", 1, point, 1, 1, true);
    if (!monster)
        return nullptr;
    if (dx != 0.f)
        monster->setAllPosition(monster->getPosition() + engine::Vec2{dx, 0.f});
    if (!still)
        return monster;
    monster->stopMoving();
    monster->mMoveDirection = Monster::MoveDirection::Left;
    if (monster->mDisplay)
        monster->mDisplay->playAnimation(monster->getMoveAnim(), monster->mMoveDirection);
    return monster;
}

// `n` still monsters side by side on the point, `gap` (x scaleFactor) apart, the middle one
// (i = 2) on the cell's centre.
std::vector<std::weak_ptr<Monster>> lineUpRow(int point, int n, float gap)
{
    std::vector<std::weak_ptr<Monster>> row;
    for (int i = 1; i <= n; ++i)
        if (auto m = lineUp(point, static_cast<float>(i - 2) * gap * Global::scaleFactor, true))
            row.push_back(m);
    return row;
}

// The lined-up monsters walk their path from where they stand. They stand only while the lesson
// waits: one out of every tower's reach would otherwise stand for ever, and the next wave, which
// waits for an empty field, would never come.
void walkOn(std::vector<std::weak_ptr<Monster>>& row)
{
    for (const auto& weak : row)
        if (auto m = weak.lock())
            m->continueMoving();
    row.clear();
}

// The hole over an obstacle: the guide's shape at `world`, stretched, itself never shown.
engine::NodePtr holeShape(const GuideSpotlightPtr& clip, engine::Vec2 world, engine::Vec2 stretch)
{
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/introduction.plist");
    auto shape = engine::Sprite::createWithSpriteFrameName("block_guild_shape.png");
    shape->setScaleX(stretch.x);
    shape->setScaleY(stretch.y);
    shape->setVisible(false);
    clip->addChild(shape, 0);
    shape->setPosition(clip->convertToNodeSpace(world));
    return shape;
}

// Monsters held only: when the battle stands (the lesson began before it ran), `show` true opens
// the objectives dialog, whose continue lets it run; false starts it at once.
void release(bool show)
{
    isShowMonster = true;
    if (!GameScene::isPlaying())
        GameScene::onGuildFinish(show);
}

// What the four lessons share: the spotlight (the guide layer owns it; the lesson goes with it),
// the polled states, the build cell and the obstacle or sealed hero beside it.
class EarlyLesson : public std::enable_shared_from_this<EarlyLesson> {
public:
    EarlyLesson(long long id, int build, int block) : tollgate(id), buildCell(build), blockCell(block) {}

    void start();

private:
    using Step = void (EarlyLesson::*)();
    std::function<void()> later(Step step)
    {
        std::weak_ptr<EarlyLesson> weak = weak_from_this();
        return [weak, step] {
            if (auto self = weak.lock())
                ((*self).*step)();
        };
    }

    void waitTowerSelect();
    void waitTowerChoose();
    void waitAttackBlock();
    void waitBlockDie();
    void onSkillReady();
    void afterSkillLine();
    void waitSkillCast();
    void onSkillCast();
    void onCardButton();
    void checkStrikes();
    void obstacleBroken();
    // The help card of tollgate 12 or 4 on the spotlight, its button going to onCardButton.
    void openCard();
    void removeCard();
    SkillDragHint::Config hintConfig(int to);

    const long long tollgate;
    const int buildCell;
    const int blockCell;
    GuideSpotlightPtr clip;
    LessonStatesPtr states = LessonStates::create();
    SkillDragHintPtr hint;
    CCBNodePtr card;
    // Tollgate 12's obstacle, kept from the moment the hole goes over it.
    std::weak_ptr<Block> obstacle;
    // The cast ends the step once: its first strike's message or the target used up.
    bool castSeen = false;
    // The monsters lined up to stand while the lesson waits.
    std::vector<std::weak_ptr<Monster>> standing;
};

std::shared_ptr<EarlyLesson> mLesson;

void EarlyLesson::start()
{
    clip = addLessonSpotlight();
    if (!clip)
        return;
    // The lesson lives while its spotlight does; leaving the battle ends it.
    std::weak_ptr<EarlyLesson> weak = weak_from_this();
    clip->setOnExitCallback([weak] {
        if (auto self = weak.lock(); self && mLesson == self)
            mLesson.reset();
    });
    states->setTable({
        {"WaitTowerSelect", later(&EarlyLesson::waitTowerSelect)},
        {"WaitTowerChoose", later(&EarlyLesson::waitTowerChoose)},
        {"WaitAttackBlock", later(&EarlyLesson::waitAttackBlock)},
        {"WaitBlockDie", later(&EarlyLesson::waitBlockDie)},
    });
    switch (tollgate) {
    case 2:
        GameScene::GuildPause(false);
        pointAtCell(clip, buildCell);
        states->set("WaitTowerSelect");
        states->start(clip);
        break;
    case 3:
        isShowMonster = false;
        clip->setClipNil();
        states->set("WaitTowerSelect");
        pointAtCell(clip, buildCell);
        states->start(clip);
        break;
    case 12:
        isShowMonster = false;
        pointAtCell(clip, buildCell);
        states->set("WaitTowerSelect");
        states->start(clip);
        break;
    case 4:
        isShowMonster = false;
        clip->setClipNil();
        clip->setVisible(false);
        states->set("WaitTowerSelect");
        OnionDialog::diaLogGuild1("skillUser4_1", [weak] {
            auto self = weak.lock();
            if (!self || !self->clip)
                return;
            self->clip->setVisible(true);
            pointAtCell(self->clip, self->buildCell);
            self->states->start(self->clip);
        });
        break;
    default:
        break;
    }
}

void EarlyLesson::waitTowerSelect()
{
    if (!TowerSelect::isOpened())
        return;
    pointAtBuildIcon(clip, 1);
    states->set("WaitTowerChoose");
}

void EarlyLesson::waitTowerChoose()
{
    // The player's tower on the build cell: the towers some maps start with would end the wait
    // before the build, and the hole would leave the menu's icon before it is tapped.
    if (!towerOn(buildCell))
        return;
    if (tollgate == 2 || tollgate == 3) {
        setBlockHp(blockCell, 4);
        pointAtBlock(clip, blockCell);
        states->set("WaitAttackBlock");
        return;
    }
    states->clear();
    openCard();
    clip->setClipNil();
}

void EarlyLesson::openCard()
{
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/introduction.plist");
    engine::LayoutCallbackTable owner;
    owner.set("onClickButton1", later(&EarlyLesson::onCardButton));
    card = CCBNode::create(tollgate == 12 ? "ccbUI/Sethelp14.ccbi" : "ccbUI/Sethelp1.ccbi", &owner);
    if (!card)
        return;
    setHelpCardCaptions(card);
    if (tollgate == 12) {
        setOutletText(card, "T2", Global::getMessage("HintGuideObstacle01"));
    } else {
        setOutletShown(card, "Node1", true);
        setOutletShown(card, "Node4", false);
        setOutletText(card, "T1", Global::getMessage("HintGuideObstacle02"));
    }
    card->node()->setPosition(clip->convertToNodeSpace(Global::centerPoint));
    clip->addChild(card->node(), 100);
}

void EarlyLesson::removeCard()
{
    if (!card)
        return;
    if (card->node()->getParent())
        card->node()->removeFromParent();
    // The card's button is still in its callback: the layout goes after it.
    clip->runAction(engine::CallFunc::create([keep = card] {}));
    card.reset();
}

void EarlyLesson::onCardButton()
{
    // A second tap on a card that is going away does nothing.
    if (!card)
        return;
    removeCard();
    const float s = Global::scaleFactor;
    const engine::Vec2 c = cellWorldPosition(blockCell);
    if (tollgate == 12) {
        clip->setClipUI(holeShape(clip, {c.x + 30 * s, c.y + 30 * s}, {4.f, 1.5f}), true);
        setBlockHp(blockCell, 20);
        obstacle = blockOn(blockCell);
    } else {
        setBlockHp(blockCell, 4);
        clip->setClipUI(holeShape(clip, {c.x, c.y + 37 * s}, {1.f, 1.5f}), true);
    }
    states->set("WaitAttackBlock");
}

void EarlyLesson::waitAttackBlock()
{
    if (!BlockMng::nowBlock)
        return;
    if (tollgate == 12) {
        states->clear();
        clip->runAction(engine::RepeatForever::create(engine::Sequence::create({
            engine::CallFunc::create(later(&EarlyLesson::checkStrikes)),
            engine::DelayTime::create(1.5f),
        })));
        return;
    }
    strikeTwice(clip, towerOn(buildCell), blockCell);
    clip->setClipNil();
    states->set("WaitBlockDie");
}

void EarlyLesson::waitBlockDie()
{
    if (tollgate == 4) {
        // The frame after the focus: the monsters go while the two strikes still run.
        states->stop();
        states->clear();
        clip->removeAllChildren();
        release(true);
        return;
    }
    if (blockOn(blockCell))
        return;
    states->clear();
    states->stop();
    clip->setVisible(false);
    if (tollgate == 2) {
        if (auto hero = towerOn(blockCell))
            hero->increasePower(10000);
        setUserSkillGrid(1090);
        hint = SkillDragHint::create(hintConfig(97));
        clip->runAction(engine::Sequence::create({
            engine::DelayTime::create(1.3f),
            engine::CallFunc::create([] {
                for (int point = 1; point <= 4; ++point)
                    lineUp(point);
            }),
        }));
        OnionDialog::diaLogGuild1("skillUser2_1", later(&EarlyLesson::afterSkillLine));
        clearGuildMessageHandlers();
        return;
    }
    // Tollgate 3: the battle runs again until the freed hero's skill is ready.
    release(false);
    hint = SkillDragHint::create(hintConfig(75));
    clearGuildMessageHandlers();
    setGuildMessageHandler(kSkillReady, later(&EarlyLesson::onSkillReady));
    setUserSkillGrid(75);
    if (auto hero = towerOn(blockCell))
        hero->increasePower(1000);
}

SkillDragHint::Config EarlyLesson::hintConfig(int to)
{
    SkillDragHint::Config config;
    config.clip = clip;
    config.fromGridId = blockCell;
    config.toGridId = to;
    config.quanScale = 0.8f;
    config.userFuncCall = [weak = std::weak_ptr<EarlyLesson>(shared_from_this())] {
        if (auto self = weak.lock())
            setGuildMessageHandler(kUseSkill, self->later(&EarlyLesson::onSkillCast));
    };
    if (to == 97) {
        config.dir = 1;
        config.posOffset = {150.f, 0.f};
        config.alapteScale = {10.f, 0.8f};
        config.lineOffset = {20.f, 0.f};
        config.rotationVlaue = 90.f;
        config.rotationPos = {95.f, 0.f};
    } else {
        config.dir = 2;
        config.posOffset = {0.f, 37.f};
        config.alapteScale = {1.f, 1.5f};
        config.lineOffset = {-10.f, 0.f};
        config.rotationVlaue = 0.f;
        config.rotationPos = {0.f, 20.f};
    }
    return config;
}

void EarlyLesson::onSkillReady()
{
    GameScene::GuildPause(true);
    standing = lineUpRow(11, 5, 13.f);
    OnionDialog::diaLogGuild1("skillUser3_1", later(&EarlyLesson::afterSkillLine));
}

void EarlyLesson::afterSkillLine()
{
    if (hint)
        hint->canShowSkill();
    if (!hint || hint->sprites.empty()) {
        // The hero cannot cast (gone, or not ready): the battle must not stay paused.
        setUserSkillGrid(0);
        onSkillCast();
        return;
    }
    // A cast that strikes nothing sends no message but uses the drag target up: it ends the step
    // all the same.
    castSeen = false;
    states->setTable({{"WaitSkillCast", later(&EarlyLesson::waitSkillCast)}});
    states->set("WaitSkillCast");
    states->start(clip);
}

void EarlyLesson::waitSkillCast()
{
    if (getUserSkillGrid() == 0)
        onSkillCast();
}

void EarlyLesson::onSkillCast()
{
    if (castSeen)
        return;
    castSeen = true;
    if (hint)
        hint->clear();
    hint.reset();
    states->clear();
    states->stop();
    if (tollgate == 2) {
        GameScene::GuildResume(false);
        if (clip && clip->getParent())
            clip->removeFromParent();
        return;
    }
    clip->setVisible(false);
    GameScene::GuildResume(true);
    walkOn(standing);
}

void EarlyLesson::checkStrikes()
{
    auto block = obstacle.lock();
    if (!block || !BlockMng::blockExist(block)) {
        obstacleBroken();
        return;
    }
    if (!BlockMng::nowBlock)
        return;
    for (auto n = TowerMng::towers.first(); n; n = n->mNext)
        if (const auto& tower = n->mValue;
            tower && BlockMng::judgeClickBlockDis(tower->getPosition(), tower->getRange(), tower->getBlindRange()))
            tower->attackBlock();
}

void EarlyLesson::obstacleBroken()
{
    standing = lineUpRow(12, 3, 20.f);
    for (auto& m : lineUpRow(13, 3, 20.f))
        standing.push_back(m);
    clip->stopAllActions();
    states->stop();
    auto self = shared_from_this();
    if (clip->getParent())
        clip->removeFromParent();
    release(true);
    // The battle runs again from here: the row goes with it.
    walkOn(standing);
    clearGuildMessageHandlers();
    setGuildMessageHandler(kWaveTwo, [] {
        GameScene::GuildPause(false);
        OnionDialog::diaLogGuild1("skillUser12_1", [] { GameScene::GuildResume(false); });
    });
}

}  // namespace

void addEarlyLessons(LessonTable& table)
{
    struct Cells {
        long long tollgate;
        int build, block;
    };
    for (const Cells& c : {Cells{2, 92, 93}, Cells{3, 64, 65}, Cells{12, 53, 64}, Cells{4, 75, 76}})
        table[c.tollgate] = [c] {
            mLesson = std::make_shared<EarlyLesson>(c.tollgate, c.build, c.block);
            mLesson->start();
        };
}

}  // namespace GuildHelper
