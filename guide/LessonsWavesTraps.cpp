// The lessons of tollgates 16 (the next-wave button, then a fever charge), 19 (the escort, then the
// rock dragged onto the road) and 22 (the bomb dragged in front of the first monsters).
#include "guide/LessonKit.hpp"

#include "Block/DropBlock.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameScene.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/CommonFunc.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/Label.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"
#include "guide/OnionDialog.hpp"

namespace GuildHelper {
namespace {

// Does nothing for a null pointer. The pointer is passed as const, so the member stays set after
// the node is detached.
void removeSpotlight(const GuideSpotlightPtr& clip)
{
    if (clip)
        clip->removeFromParent();
}

// Null without a display layout; callers then skip the part that needs the node.
engine::NodePtr hudOutlet(const std::string& name)
{
    return GameBattleMain::mCCB ? GameBattleMain::mCCB->outlet(name) : nullptr;
}

// A trap on its home cell that nobody has moved yet.
bool trapIdle(int gridId)
{
    // An empty cell or a block of another type gives null, which counts as not idle, just as a
    // state other than 0 does.
    auto trap = std::dynamic_pointer_cast<TrapBlock>(blockOn(gridId));
    return trap && trap->getState() == 0;
}

// Lesson 16 -------------------------------------------------------------------------------------------

class NextWaveLesson : public std::enable_shared_from_this<NextWaveLesson> {
public:
    // The lesson is a chain of messages, each handler setting up the next: the next-wave button
    // appears, is clicked, then five seconds of play, a dialog, the fever charge, and the click on
    // the fever button. The battle is paused at each stop and resumed between them.
    void start()
    {
        clearGuildMessageHandlers();
        setGuildMessageHandler("GuildMessageShowNext", weakly(shared_from_this(), &NextWaveLesson::onShowNext));
    }

private:
    void onShowNext()
    {
        GameScene::GuildPause();
        OnionDialog::diaLogGuild1("ShowNextWave", weakly(shared_from_this(), &NextWaveLesson::pointAtNextWave));
    }
    void pointAtNextWave()
    {
        clip = addLessonSpotlight();
        // The rest of the chain hangs on the spotlight, so without one the pause from onShowNext
        // is given back at once.
        if (!clip) {
            GameScene::GuildResume();
            return;
        }
        // If the marker is missing only the framing is skipped. The click handler is still set, so
        // the lesson can go on.
        if (auto marker = GameBattleMain::mNextWaveActivate[0])
            clip->setClipUI(marker->node(), true);
        setGuildMessageHandler("GuildMessageClickNext", weakly(shared_from_this(), &NextWaveLesson::onClickNext));
    }
    void onClickNext()
    {
        GameScene::GuildResume();
        // Hidden but not removed: it runs the five-second delay below and is shown again with the
        // fever card.
        clip->setVisible(false);
        clip->runAction(engine::Sequence::create({
            engine::DelayTime::create(5.f),
            engine::CallFunc::create(weakly(shared_from_this(), &NextWaveLesson::afterNextWave)),
        }));
    }
    void afterNextWave()
    {
        GameScene::GuildPause();
        // Resuming the battle does not need the lesson, so it is done first and unconditionally.
        // Only waiting for the fever message needs the object, which is therefore held weakly.
        std::weak_ptr<NextWaveLesson> weak = shared_from_this();
        OnionDialog::diaLogGuild1("ClickNextFinish", [weak] {
            GameScene::GuildResume();
            if (auto self = weak.lock())
                setGuildMessageHandler("GuildMessageFeverUp", weakly(self, &NextWaveLesson::onFeverUp));
        });
    }
    void onFeverUp()
    {
        GameScene::GuildPause();
        OnionDialog::diaLogGuild1("feverUp", weakly(shared_from_this(), &NextWaveLesson::showFeverCard));
    }
    void showFeverCard()
    {
        card = loadLessonLayout("ccbUI/Sethelp7", weakly(shared_from_this(), &NextWaveLesson::onCard));
        // The number builds both names: n = 2 puts the message HintGuideVimble02 into the node
        // TTF2.
        for (int n = 1; n <= 3; ++n)
            setOutletText(card, "TTF" + std::to_string(n), Global::getMessage("HintGuideVimble0" + std::to_string(n)));
        addAtScreenCentre(card, clip, 2);
        clip->setClipNil();
        clip->setVisible(true);
    }
    void onCard()
    {
        // The card is reset on the first tap, so further taps end here.
        if (!card)
            return;
        card->node()->removeFromParent();
        card.reset();
        if (auto button = hudOutlet("FeverButton"))
            clip->setClipUI(button, true);
        // The click is listened for only after the card is closed, when the spotlight is on the
        // button. The pause from onFeverUp lasts until then.
        setGuildMessageHandler("GuildMessageFeverClick", weakly(shared_from_this(), &NextWaveLesson::onFeverClick));
    }
    void onFeverClick()
    {
        GameScene::GuildResume();
        removeSpotlight(clip);
    }

    GuideSpotlightPtr clip;
    CCBNodePtr card;
};

// Lesson 19 -------------------------------------------------------------------------------------------

constexpr int kRockCell = 103;

// The battle is held for the escort's card, then released until the showBlockRockView message. If
// the rock is still at home, the battle is paused again for the obstacle card and the drag prompt,
// and the drop ends the lesson.
class EscortLesson : public std::enable_shared_from_this<EscortLesson> {
public:
    void start()
    {
        clip = holdWithSpotlight();
        if (!clip)
            return;
        clip->setClipNil();
        card = loadLessonLayout("ccbUI/Sethelp10", weakly(shared_from_this(), &EscortLesson::onCard));
        setOutletText(card, "TTF1", Global::getMessage("HintGuildInfo29"));
        addAtScreenCentre(card, clip);
        addHint();
    }

private:
    // The escort's line stays over the battle.
    static void addHint()
    {
        // Without the node in the layout the line is left out and the lesson goes on.
        auto hint = hudOutlet("HintNode");
        if (!hint)
            return;
        const float s = Global::scaleFactor;
        auto label = engine::Label::create(Global::getMessage("HintGuildInfo9"), "font/JYT.TTF", 24.f * s);
        label->setAnchorPoint({0.5f, 0.5f});
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/CommonIcon.plist");
        auto back = engine::Scale9Sprite::createWithSpriteFrameName("tips.png");
        back->setAnchorPoint({0.5f, 0.5f});
        const auto size = label->getContentSize();
        // The plate follows the text: a 200 by 24 label at scale 1 gets 216 by 30. It lies at
        // depth 0, behind the label at 1.
        back->setPreferredSize({size.width + 16.f * s, size.height + 6.f * s});
        hint->addChild(label, 1);
        hint->addChild(back, 0);
    }
    void onCard()
    {
        if (!card)
            return;
        card->node()->removeFromParent();
        card.reset();
        clip->setVisible(false);
        clearGuildMessageHandlers();
        // The handler is set before the battle is released, so a message sent as soon as play
        // restarts is not missed.
        setGuildMessageHandler("showBlockRockView", weakly(shared_from_this(), &EscortLesson::onMonstersOut));
        releaseBattle();
    }
    void onMonstersOut()
    {
        // The player has already placed the rock.
        if (!trapIdle(kRockCell))
            return;
        // Paused only after the rock is known to be idle, so the early return above has no pause
        // to give back.
        GameScene::GuildPause();
        // The card's callback holds the lesson weakly, so an open card does not keep the object
        // alive.
        std::weak_ptr<EscortLesson> weak = shared_from_this();
        showObstacleCard(2, 3, [weak] {
            if (auto self = weak.lock())
                self->showPrompt();
        });
    }
    void showPrompt()
    {
        DropBlock::setTouched(false);
        UserInterfaceLayer::forbidTouch(false);
        clip->setVisible(true);
        const float s = Global::scaleFactor;
        const auto from = cellWorldPosition(kRockCell);
        // The goal is a quarter of a grid width below the road cell's point: 60 becomes 40 when
        // the grid width is 80.
        const auto goal = cellWorldPosition(lessonTrapCell(2)) - engine::Vec2{0, Global::gridWidth / 4};
        showTrapDragPrompt(clip, kRockCell, {from.x, from.y + 50 * s}, {1, 4}, goal);
        // Clearing first leaves the drop as the only message that can move the lesson on.
        clearGuildMessageHandlers();
        setGuildMessageHandler("GuildMessageDropBlock", weakly(shared_from_this(), &EscortLesson::onDrop));
    }
    // Gives back the pause from onMonstersOut and the setTouched(false) from showPrompt.
    void onDrop()
    {
        removeSpotlight(clip);
        GameScene::GuildResume();
        DropBlock::setTouched(true);
    }

    GuideSpotlightPtr clip;
    CCBNodePtr card;
};

// Lesson 22 -------------------------------------------------------------------------------------------

constexpr int kBombCell = 74;

// The card is shown over a held battle, which then runs until the showDropBlockUI message. That
// either starts the drag prompt or, if the bomb has already been moved, goes straight to the
// closing dialog, so both ways end with skillUser22_1.
class BombLesson : public std::enable_shared_from_this<BombLesson> {
public:
    void start()
    {
        clip = holdWithSpotlight();
        if (!clip)
            return;
        clip->setClipNil();
        card = makeObstacleCard(1, 2, weakly(shared_from_this(), &BombLesson::onCard));
        addAtScreenCentre(card, clip);
    }

private:
    void onCard()
    {
        if (!card)
            return;
        card->node()->removeFromParent();
        card.reset();
        // Kept hidden for onMonsterNear, which either shows it again or removes it.
        clip->setVisible(false);
        releaseBattle();
        clearGuildMessageHandlers();
        setGuildMessageHandler("showDropBlockUI", weakly(shared_from_this(), &BombLesson::onMonsterNear));
    }
    void onMonsterNear()
    {
        // The battle has not been paused at this point, so this way out needs no resume.
        if (!trapIdle(kBombCell)) {
            removeSpotlight(clip);
            addSkillInfoDialog("skillUser22_1");
            return;
        }
        GameScene::GuildPause();
        DropBlock::setTouched(false);
        clip->setVisible(true);
        const auto from = cellWorldPosition(kBombCell);
        // The hole is stretched sideways, {4, 1}, and its point moved 30 to the right at scale 1:
        // a cell at x 100 gives 130. The rock's prompt is stretched upright instead.
        showTrapDragPrompt(clip, kBombCell, {from.x + 30 * Global::scaleFactor, from.y}, {4, 1},
                           cellWorldPosition(lessonTrapCell(3)));
        setGuildMessageHandler("GuildMessageDropBlock", weakly(shared_from_this(), &BombLesson::onDrop));
    }
    void onDrop()
    {
        removeSpotlight(clip);
        DropBlock::setTouched(true);
        // Resumed before the bomb lands, so it goes off at once.
        GameScene::GuildResume();
        addSkillInfoDialog("skillUser22_1");
    }

    GuideSpotlightPtr clip;
    CCBNodePtr card;
};

}  // namespace

// Each call assigns by tollgate number, so an earlier entry for 16, 19 or 22 would be replaced.
void addWaveAndTrapLessons(LessonTable& table)
{
    table[16] = lesson<NextWaveLesson>();
    table[19] = lesson<EscortLesson>();
    table[22] = lesson<BombLesson>();
}

}  // namespace GuildHelper
