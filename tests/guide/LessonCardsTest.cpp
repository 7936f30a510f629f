// The steps and cards the later lessons share, in a running battle: the cards show their one slot
// with its texts and hand the battle back only through their button, the release, the wave-2
// dialog, and the trap drag prompt.
#include "guide/GuildHelper.hpp"
#include "guide/LessonKit.hpp"
#include "guide/OnionDialog.hpp"

#include "Tower/TowerSelect.hpp"
#include "battle/Condition.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "core/GlobalText.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "tests/battle/BattleSceneSupport.hpp"

#include <functional>
#include <string>
#include <vector>

namespace {

// Searches depth first, starting with the root itself, and returns the first match in child order,
// so of two nodes with one name the earlier wins. Visibility is not looked at, which lets the slot
// checks find hidden slots too. A null root gives null.
engine::NodePtr findNamed(const engine::NodePtr& root, const std::string& name)
{
    if (!root)
        return nullptr;
    if (root->getName() == name)
        return root;
    for (const auto& child : root->getChildren())
        if (auto found = findNamed(child, name))
            return found;
    return nullptr;
}

// The card's one button.
engine::NodePtr findButton(const engine::NodePtr& root)
{
    if (!root)
        return nullptr;
    // Matches by type, not by name, and stops at the first control button, so a card with a second
    // button would have only the first one tapped.
    if (std::dynamic_pointer_cast<engine::ControlButton>(root))
        return root;
    for (const auto& child : root->getChildren())
        if (auto found = findButton(child))
            return found;
    return nullptr;
}

std::string labelText(const engine::NodePtr& root, const std::string& name)
{
    // A missing node and a node that isn't a label both end as null here. The marker text then
    // makes the comparison fail with the outlet's name in it, where a null label would crash the
    // run.
    auto label = std::dynamic_pointer_cast<engine::Label>(findNamed(root, name));
    return label ? label->getString() : "<no label " + name + ">";
}

class LessonCardsTest : public battletest::BattleSceneTest {
protected:
    void SetUp() override
    {
        BattleSceneTest::SetUp();
        // A failed ASSERT inside a helper only leaves that helper. The wrapper makes SetUp return
        // as well, so play() never runs on a scene that wasn't entered.
        ASSERT_NO_FATAL_FAILURE(enter(2));
        ASSERT_NO_FATAL_FAILURE(play());
    }

    // Began and ended go through the director's dispatcher with the same touch id and point, so
    // the listeners themselves decide who takes the tap. The 0.2 s tick afterwards gives delayed
    // reactions time to run.
    void tap(engine::Vec2 at)
    {
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchTouchBegan(1, at);
        d.dispatchTouchEnded(1, at);
        tick(0.2f);
    }
    static engine::Vec2 centreOf(const engine::NodePtr& node)
    {
        // The bounding box is in the parent's coordinates, so the parent does the conversion. The
        // node must still be attached: take the centre before a tap that may remove it.
        const auto box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    }
    // A free build cell away from the screen centre, where the cards lie.
    static GridPtr freeCellAtTheEdge()
    {
        // Takes the first empty build cell in rows 2, 3 or from 10 upwards. Row 3 passes, rows 1
        // and 4 don't.
        for (const auto& cell : GridTable)
            if (cell->getGridType() == Grid::TYPE_Build && !cell->getTower() && !cell->getBlock() &&
                (cell->gridY <= 3 || cell->gridY >= 10) && cell->gridY > 1)
                return cell;
        return nullptr;
    }
};

TEST_F(LessonCardsTest, ACardShowsItsOneSlotAndOnlyItsButtonHandsTheBattleBack)
{
    struct Case {
        const char* name;
        // The argument is what should run after the card. The ground and item rows ignore it, so
        // their count of follow-ups stays 0.
        std::function<engine::NodePtr(std::function<void()>)> show;
        std::string slotPrefix;
        // Slots are numbered from 1 to slots, and slot is the one that must be visible.
        int slots, slot;
        std::vector<std::pair<std::string, std::string>> texts;  // outlet, message key
        bool holds;               // the monsters held until the button
        bool waitsForWave2;       // the skill-info dialog replaces every handler after it
    };
    // Slot and text number are independent for obstacles: (3, 1) shows CCNode3 with the texts
    // ending in _1. Item outlets join the slot and a line number, so slot 6 uses TTF61 and TTF62.
    const std::vector<Case> cases = {
        {"obstacle spring", [](auto then) { return GuildHelper::showObstacleCard(3, 1, then); }, "CCNode", 9, 3,
         {{"CCLabelTTF3", "HintGuildObstacleTitle_1"}, {"TTF3", "HintGuildObstacleDesc_1"}, {"know", "HintUiButton_4"}}, false, false},
        {"obstacle cart", [](auto then) { return GuildHelper::showObstacleCard(7, 4, then); }, "CCNode", 9, 7,
         {{"CCLabelTTF7", "HintGuildObstacleTitle_4"}, {"TTF7", "HintGuildObstacleDesc_4"}}, false, false},
        {"ground 72", [](auto) { return GuildHelper::showGroundCellCard(72, 8, 8); }, "dige", 8, 8,
         {{"TTF8", "HintGirdInfo08"}, {"know", "HintUiButton_4"}}, true, false},
        {"ground 26", [](auto) { return GuildHelper::showGroundCellCard(26, 2, 2); }, "dige", 8, 2,
         {{"TTF2", "HintGirdInfo02"}}, true, true},
        {"item 18", [](auto) { return GuildHelper::showItemCard(18, 3, "HintGuildInfo20", "HintGuildInfo21"); },
         "tishi", 6, 3, {{"TTF31", "HintGuildInfo20"}, {"TTF32", "HintGuildInfo21"}}, true, true},
        {"item 48", [](auto) { return GuildHelper::showItemCard(48, 6, "HintGuildInfo27", "HintGuildInfo28"); },
         "tishi", 6, 6, {{"TTF61", "HintGuildInfo27"}, {"TTF62", "HintGuildInfo28"}}, true, false},
    };
    const auto cell = freeCellAtTheEdge();
    ASSERT_TRUE(cell);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int waiting = 0, after = 0;
        // A probe set before the card is shown. Whether it still answers after the button tells if
        // the card kept or replaced the handlers.
        GuildHelper::setGuildMessageHandler("GuildMessageDropBlock", [&] { ++waiting; });
        auto layer = c.show([&] { ++after; });
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->getParent(), GuildHelper::guideLayer().get());
        EXPECT_EQ(layer->getLocalZOrder(), 1000);
        EXPECT_EQ(GuildHelper::isShowMonster, !c.holds);
        for (int n = 1; n <= c.slots; ++n) {
            auto slot = findNamed(layer, c.slotPrefix + std::to_string(n));
            ASSERT_TRUE(slot) << n;
            EXPECT_EQ(slot->isVisible(), n == c.slot) << c.slotPrefix << n;
        }
        for (const auto& [outlet, key] : c.texts) {
            // Guards the next check: if a key without a row came back as itself on both sides, the
            // label comparison alone would pass.
            EXPECT_NE(Global::getMessage(key), key) << key << " has a row";
            EXPECT_EQ(labelText(layer, outlet), Global::getMessage(key)) << outlet;
        }
        auto button = findButton(layer);
        ASSERT_TRUE(button && button->isVisible());

        // A tap on the map beside the card reaches nothing.
        tap(GuildHelper::cellWorldPosition(cell->getID()));
        // The tapped cell is free to build on, so a touch that got past the card would open the
        // build menu.
        EXPECT_FALSE(TowerSelect::isOpened()) << "the card's layer takes every touch";
        EXPECT_TRUE(layer->getParent());

        tap(centreOf(button));
        // The local pointer keeps the removed layer alive, so its missing parent can still be
        // asked for.
        EXPECT_FALSE(layer->getParent()) << "the button takes the card away";
        EXPECT_TRUE(GuildHelper::isShowMonster);
        EXPECT_TRUE(GameScene::isPlaying());
        EXPECT_EQ(after, c.holds ? 0 : 1) << "the obstacle card runs what follows it";
        EXPECT_EQ(GuildHelper::hasGuildMessageHandler("showAttackSkillInfoFunc"), c.waitsForWave2);
        EXPECT_EQ(GuildHelper::hasGuildMessageHandler("GuildMessageDropBlock"), !c.waitsForWave2)
            << "the wave-2 dialog replaces the handlers";
        GuildHelper::sendGuildMessage("GuildMessageDropBlock");
        EXPECT_EQ(waiting, c.waitsForWave2 ? 0 : 1);
        // All cases share one battle. A wave-2 handler left by item 18 would fail item 48, and a
        // surviving probe would hold a reference to this round's counter.
        GuildHelper::clearGuildMessageHandlers();
        if (OnionDialog::current())
            OnionDialog::removeCurrent();
    }
}

TEST_F(LessonCardsTest, AReleaseOfAStoppedBattleShowsTheObjectivesWhoseContinueResumesIt)
{
    // While it plays, the release only lets the monsters go.
    GuildHelper::isShowMonster = false;
    GuildHelper::releaseBattle();
    EXPECT_TRUE(GuildHelper::isShowMonster);
    EXPECT_FALSE(Condition::isShowing());

    // The pause also holds the monsters, as the next line checks, so the release has both states
    // to undo. It frees the monsters at once, but play waits for Continue.
    ASSERT_TRUE(GameScene::GuildPause());
    ASSERT_FALSE(GuildHelper::isShowMonster);
    GuildHelper::releaseBattle();
    EXPECT_TRUE(GuildHelper::isShowMonster);
    EXPECT_TRUE(Condition::isShowing()) << "the objectives dialog";
    EXPECT_FALSE(GameScene::isPlaying());
    Condition::onClickContinue();
    // Long enough for the countdown after Continue to finish.
    tick(3.2f);
    EXPECT_TRUE(GameScene::isPlaying());
}

TEST_F(LessonCardsTest, TheWave2DialogPausesTheBattleUntilItsLastTap)
{
    int other = 0;
    GuildHelper::setGuildMessageHandler("GuildMessageDropBlock", [&] { ++other; });
    GuildHelper::addSkillInfoDialog("skillUser5_2");
    EXPECT_TRUE(GuildHelper::hasGuildMessageHandler("GuildMessageDropBlock")) << "added beside the others";

    GuildHelper::sendGuildMessage("showAttackSkillInfoFunc");
    EXPECT_TRUE(GameScene::isPause());
    auto dialog = OnionDialog::current();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->line(), 23);
    // The line must be fully typed before the tap that is meant to close it.
    ASSERT_TRUE(runUntil([&] { return dialog->typingDone(); }));
    tap(Global::centerPoint);
    // With the 0.2 s inside tap, this gives the dialog 0.6 s to act.
    tick(0.4f);
    EXPECT_TRUE(GameScene::isPlaying()) << "resumed on the last tap";
    EXPECT_TRUE(GuildHelper::isShowMonster);
    EXPECT_FALSE(OnionDialog::current()) << "the dialog goes";

    // Unlike the add above, this drops the handler set at the start and leaves its own.
    GuildHelper::replaceBySkillInfoDialog("skillUser22_1");
    EXPECT_FALSE(GuildHelper::hasGuildMessageHandler("GuildMessageDropBlock"));
    EXPECT_TRUE(GuildHelper::hasGuildMessageHandler("showAttackSkillInfoFunc"));
}

TEST_F(LessonCardsTest, TheTrapPromptOpensAStretchedHoleAndARippleToTheGoal)
{
    const int trapCell = 94;
    const auto c = GuildHelper::cellWorldPosition(trapCell);
    const float s = Global::scaleFactor;
    const engine::Vec2 holePoint{c.x, c.y + 50 * s};
    // Adding 10 to an id gives the cell above, and the goal lies a quarter of a grid width below
    // that cell's centre.
    const engine::Vec2 goal = GuildHelper::cellWorldPosition(104) - engine::Vec2{0, Global::gridWidth / 4};
    auto clip = GuildHelper::addLessonSpotlight();
    ASSERT_TRUE(clip);
    // Hidden first, so that the visibility check proves the prompt itself shows the spotlight.
    clip->setVisible(false);
    const auto prompt = GuildHelper::showTrapDragPrompt(clip, trapCell, holePoint, {1, 4}, goal);
    ASSERT_TRUE(prompt.grid && prompt.ripple);
    EXPECT_TRUE(clip->isVisible());

    const auto hole = clip->holeRect();
    EXPECT_NEAR(hole.getMidX(), holePoint.x, 0.5f);
    EXPECT_NEAR(hole.getMidY(), holePoint.y, 0.5f);
    // The hole has a minimum height. At scale 1, a grid 10 high gives 40, so 75 is used; one 60
    // high gives 240.
    EXPECT_NEAR(hole.size.height, std::max(75 * s, prompt.grid->getContentSize().height * 4), 0.5f)
        << "four grid heights";
    // The cell's centre is 50 * s below the hole's, while the minimum height reaches only 37.5 * s
    // down. The stretch is what brings the cell inside.
    EXPECT_FALSE(clip->claims(c)) << "the trap's cell lies in the hole";
    auto finger = GuildHelper::currentFinger();
    EXPECT_TRUE(!finger || !finger->isVisible()) << "no finger";

    // Reads the ripple's position anew on each call, converted from the spotlight's space to world
    // space.
    auto world = [&] { return clip->convertToWorldSpace(prompt.ripple->getPosition()); };
    EXPECT_NEAR(world().x, c.x, 0.5f);
    EXPECT_NEAR(world().y, c.y, 0.5f);
    tick(1.3f);
    EXPECT_NEAR(world().y, goal.y, 1.f) << "at the goal after 1.3 s";
    tick(0.3f);
    // At 1.6 s the ripple should be 0.1 s into its second 1.3 s run, about 8% of the way, so 0.2 s
    // pass between arriving and setting off again.
    EXPECT_NEAR(world().y, c.y + (goal.y - c.y) * 0.1f / 1.3f, 1.5f) << "back at the trap, going again";

}

}  // namespace
