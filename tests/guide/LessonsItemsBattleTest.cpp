// The lessons of the kill items, the mine cart and the cards alone, played by touches through the
// real battle scene against the local server: a card lesson to the battle-end report, the
// protection potion after a streak of three, the supply box dragged onto the new hero, and the
// cart lesson that waits for the cart to move however long the player takes.
#include "Block/BlockMng.hpp"
#include "Block/ItemBlock.hpp"
#include "Block/KillBonusItemFactor.hpp"
#include "Block/MoveBlock.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSelect.hpp"
#include "battle/TouchLayer.hpp"
#include "core/GlobalText.hpp"
#include "engine/Label.hpp"
#include "tests/guide/LessonRoadSupport.hpp"

namespace {

using lessonroad::LessonRoad;

// A null node or a node of another type gives the marker text, because the cast yields null for
// both. A wrong outlet then fails as a readable text mismatch instead of a null access.
std::string textOf(const engine::NodePtr& node)
{
    auto label = std::dynamic_pointer_cast<engine::Label>(node);
    return label ? label->getString() : "<not a label>";
}

// Every label text below `root`.
void texts(const engine::NodePtr& root, std::vector<std::string>& out)
{
    // A null root ends the walk at once, so a caller may pass the result of a lookup that found
    // nothing.
    if (!root)
        return;
    // Visibility is read from the label itself. A hidden label is left out but its children are
    // still visited, and a visible label below a hidden parent is still collected.
    if (auto label = std::dynamic_pointer_cast<engine::Label>(root); label && label->isVisible())
        out.push_back(label->getString());
    for (const auto& child : root->getChildren())
        texts(child, out);
}
// Gathers the texts below the root and looks for one equal to the message in full, so a label that
// merely contains the message does not count. The key is passed, not the displayed text.
bool showsText(const engine::NodePtr& root, const std::string& key)
{
    std::vector<std::string> all;
    texts(root, all);
    return std::find(all.begin(), all.end(), Global::getMessage(key)) != all.end();
}

// One row of the card test. Slots are named by prefix and a number counted from 1: with "dige", 8
// and 2 the test looks at dige1 to dige8 and expects dige2 alone to be visible.
struct CardCase {
    long long tollgate;
    const char* card;
    const char* slotPrefix;
    int slots, slot;
    std::vector<std::pair<std::string, std::string>> texts;  // outlet, message key
    bool waitsForWave2;                                      // a dialog waits for wave 2
    bool toTheReport;
};

// A suite of its own lets the parameterised cases share the LessonRoad fixture while the plain
// tests below keep using LessonRoad directly.
class CardLessonRoad : public LessonRoad, public ::testing::WithParamInterface<CardCase> {};

TEST_P(CardLessonRoad, TheCardHoldsTheMonstersUntilItsButton)
{
    const auto& c = GetParam();
    // A fatal assertion inside a helper returns from that helper alone. The wrapper makes the test
    // stop here too, rather than go on without a lesson.
    ASSERT_NO_FATAL_FAILURE(enterWithLesson(c.tollgate));
    EXPECT_FALSE(GuildHelper::isShowMonster) << "held at the start";
    auto guide = GuildHelper::guideLayer();
    auto card = findNamed(guide, c.card);
    ASSERT_TRUE(card);
    // The hidden slots are checked along with the shown one, so a card that opens with two slots
    // visible fails. The streamed number tells which slot was wrong.
    for (int n = 1; n <= c.slots; ++n)
        EXPECT_EQ(findNamed(card, c.slotPrefix + std::to_string(n))->isVisible(), n == c.slot) << n;
    for (const auto& [outlet, key] : c.texts)
        EXPECT_EQ(textOf(findNamed(card, outlet)), Global::getMessage(key)) << outlet;

    // Beside the card, the map takes no tap.
    script.tapMap(GameSceneEntry::cellsBesidePathOne().front()->getPosition());
    // The tapped cell lies beside the path, where a tap could open the build menu, so a closed
    // menu shows that the card kept the touch.
    EXPECT_FALSE(TowerSelect::isOpened());
    script.run(120);
    EXPECT_TRUE(MonsterManager::mAllMonsters.empty()) << "no monster while the card shows";

    ASSERT_NO_FATAL_FAILURE(tapCardButton(c.card));
    // The guide layer fetched before the tap is searched again: the card must have left it, not
    // just have closed its button.
    EXPECT_FALSE(findNamed(guide, c.card));
    EXPECT_TRUE(GuildHelper::isShowMonster);
    EXPECT_TRUE(GameScene::isPlaying());
    // Compared as an equality, so the check works both ways: tollgates 26 and 18 must have the
    // handler registered, and tollgate 72 must not.
    EXPECT_EQ(GuildHelper::hasGuildMessageHandler("showAttackSkillInfoFunc"), c.waitsForWave2)
        << "the line that waits for wave 2";
    if (c.toTheReport) {
        // Comes last because it plays the battle to its end, after which the lesson's state could
        // no longer be checked.
        ASSERT_NO_FATAL_FAILURE(playToTheReport());
    }
}

// The name generator turns the tollgate into the test's name, such as Tollgate26. Names within a
// suite must be unique, so a second row for the same tollgate would need another naming scheme.
INSTANTIATE_TEST_SUITE_P(
    Cards, CardLessonRoad,
    ::testing::Values(CardCase{26, "Sethelp9", "dige", 8, 2, {{"TTF2", "HintGirdInfo02"}}, true, true},
                      CardCase{72, "Sethelp9", "dige", 8, 8, {{"TTF8", "HintGirdInfo08"}}, false, false},
                      CardCase{18, "Sethelp11", "tishi", 6, 3,
                               {{"TTF31", "HintGuildInfo20"}, {"TTF32", "HintGuildInfo21"}}, true, false}),
    [](const auto& info) { return "Tollgate" + std::to_string(info.param.tollgate); });

// The steps depend on each other: the card's button opens the spotlight, the hero on the cart
// brings the lever's line, and the moving lever brings the continue button. The same spotlight
// node is searched throughout.
TEST_F(LessonRoad, Tollgate39WaitsForTheCartToMoveBeforeItsContinueButton)
{
    ASSERT_NO_FATAL_FAILURE(enterWithLesson(39));
    EXPECT_FALSE(GuildHelper::isShowMonster);
    auto guide = GuildHelper::guideLayer();
    auto card = findNamed(guide, "Sethelp6");
    ASSERT_TRUE(card);
    EXPECT_TRUE(findNamed(card, "CCNode7")->isVisible());
    EXPECT_EQ(textOf(findNamed(card, "CCLabelTTF7")), Global::getMessage("HintGuildObstacleTitle_4"));
    ASSERT_NO_FATAL_FAILURE(tapCardButton("Sethelp6"));

    auto clip = spotlight();
    ASSERT_TRUE(clip);
    ASSERT_FALSE(BlockMng::towerPosAll.empty());
    // The first entry's cell is taken as the cart's. The emptiness check above must stay before
    // it, since front() on an empty container is undefined.
    const auto cartCell = BlockMng::towerPosAll.front().grid;
    ASSERT_TRUE(cartCell);
    // A point the spotlight does not claim lies in its hole, so the touch passes through to the
    // map.
    EXPECT_FALSE(clip->claims(GuildHelper::cellWorldPosition(cartCell->getID()))) << "the hole on the cart";
    EXPECT_TRUE(showsText(clip, "HintGuildInfo11"));

    tapCell(cartCell->getID());
    ASSERT_TRUE(TowerSelect::isOpened()) << "the cart's cell takes a hero";
    script.run(2);
    EXPECT_FALSE(showsText(clip, "HintGuildInfo11")) << "the label hides at the menu";
    // Icons are counted from 0, so 3 is the fourth hero.
    ASSERT_TRUE(script.tapBuildIcon(3));
    ASSERT_TRUE(cartCell->getTower()) << "the fourth hero on the cart";
    script.run(2);
    EXPECT_TRUE(showsText(clip, "HintGuildInfo12"));
    // The cast gives null when cell 36 holds another kind of block, so the assertion checks both
    // that a block is there and that it is a lever.
    auto lever = std::dynamic_pointer_cast<LeverBlock>(GuildHelper::blockOn(36));
    ASSERT_TRUE(lever) << "the lever on 36";

    // However long the player takes, the lesson waits for the cart.
    script.run(600);
    EXPECT_FALSE(findNamed(clip, "Sethelp_button")) << "no continue before the cart moves";
    EXPECT_TRUE(showsText(clip, "HintGuildInfo12"));
    // This tap is the sole input after the long wait, so the movement and the continue button that
    // follow can be put down to it.
    tapCell(36);
    ASSERT_TRUE(frameUntil([&] { return lever->isMoving(); }, 1));
    ASSERT_TRUE(frameUntil([&] { return findNamed(clip, "Sethelp_button") != nullptr; }, 1))
        << "the continue button once the cart moves";
    EXPECT_TRUE(showsText(clip, "HintGuildInfo13"));
    // With the cart moving, the hole is expected on cell 54. The tolerance of 1 allows for
    // rounding in the coordinates.
    const auto at54 = GuildHelper::cellWorldPosition(54);
    EXPECT_NEAR(holeCentre().x, at54.x, 1);
    EXPECT_NEAR(holeCentre().y, at54.y, 1);
    EXPECT_FALSE(GuildHelper::isShowMonster);
    tapNode(findButton(findNamed(clip, "Sethelp_button")));
    EXPECT_FALSE(spotlight());
    EXPECT_TRUE(GuildHelper::isShowMonster) << "released";
    EXPECT_TRUE(GameScene::isPlaying());
}

// The box is tried on empty ground first and on the hero second. The order matters, because the
// successful drop ends the lesson and removes the spotlight.
TEST_F(LessonRoad, Tollgate38PinsTheSupplyBoxAboveTheNewHeroUntilItIsDroppedOnIt)
{
    ASSERT_NO_FATAL_FAILURE(enterWithLesson(38));
    EXPECT_FALSE(GuildHelper::isShowMonster);
    auto card = findNamed(GuildHelper::guideLayer(), "Sethelp11");
    ASSERT_TRUE(card);
    EXPECT_TRUE(findNamed(card, "tishi5")->isVisible());
    EXPECT_EQ(textOf(findNamed(card, "TTF51")), Global::getMessage("HintGuildInfo22"));
    ASSERT_NO_FATAL_FAILURE(tapCardButton("Sethelp11"));
    EXPECT_NEAR(holeCentre().x, GuildHelper::cellWorldPosition(56).x, 1);
    tapCell(56);
    ASSERT_TRUE(TowerSelect::isOpened());
    script.run(2);
    ASSERT_TRUE(script.tapBuildIcon(0));
    auto hero = GuildHelper::towerOn(56);
    ASSERT_TRUE(hero);
    // Read before the box is used, because the final check compares against this level rather than
    // a fixed number.
    const int level = hero->getLevel();

    // The box comes down above the hero and the hole waits on it.
    std::shared_ptr<DragToTowerItem> box;
    ASSERT_TRUE(frameUntil(
        [&] {
            // Walks the linked list of items through mNext and keeps the one that casts to
            // DragToTowerItem. The loop does not stop at a match, so with several the last would
            // be kept.
            for (auto n = KillBonusItemFactor::itemList.first(); n; n = n->mNext)
                if (auto b = std::dynamic_pointer_cast<DragToTowerItem>(n->mValue))
                    box = b;
            return box != nullptr;
        },
        1));
    EXPECT_FALSE(TouchLayer::isSlideEnabled());
    // Gives the box time to reach its resting place before its position is measured.
    script.run(60 * 4);
    const auto at56 = GuildHelper::cellWorldPosition(56);
    // The expected resting place is one grid width above the centre of cell 56, the hero's cell.
    const engine::Vec2 q{at56.x, at56.y + Global::gridWidth};
    // The sprite's position is relative to its parent, while drags and cell positions use world
    // coordinates. Being a lambda, it reads the position anew at each call, which is needed
    // because the box moves between the steps.
    auto boxAt = [&] { return box->sprite->getParent()->convertToWorldSpace(box->sprite->getPosition()); };
    EXPECT_NEAR(boxAt().x, q.x, 1);
    EXPECT_NEAR(boxAt().y, q.y, 1);
    EXPECT_NEAR(holeCentre().y, q.y, 1);
    EXPECT_TRUE(GuildHelper::hasGuildMessageHandler("DropSeleTowerFinish"));

    // Dropped on the empty ground, it comes back above the hero.
    drag(boxAt(), {q.x, q.y + 3 * Global::gridWidth});
    script.run(120);
    EXPECT_NEAR(boxAt().x, q.x, 2);
    EXPECT_NEAR(boxAt().y, q.y, 2);
    // The failed drop must use nothing up: the box still exists and the monsters are still held,
    // so the player can try again.
    EXPECT_FALSE(box->isGone());
    EXPECT_FALSE(GuildHelper::isShowMonster);

    drag(boxAt(), at56);
    script.run(10);
    // Asks for a higher level, not for a particular gain.
    EXPECT_GT(hero->getLevel(), level) << "the box raised the hero";
    EXPECT_FALSE(spotlight());
    EXPECT_TRUE(GuildHelper::isShowMonster) << "released";
    EXPECT_TRUE(TouchLayer::isSlideEnabled());
    EXPECT_TRUE(KillBonusItemFactor::touched);
    EXPECT_FALSE(box->IsTPos);
}

TEST_F(LessonRoad, Tollgate8TeachesThePotionAtTheFirstStreakOfThreeOnly)
{
    ASSERT_NO_FATAL_FAILURE(enterWithLesson(8));
    EXPECT_TRUE(GuildHelper::isShowMonster) << "nothing held at the start";
    EXPECT_TRUE(GuildHelper::hasGuildMessageHandler("GuildShowKnowInfo"));

    // Three quick kills make the streak.
    auto killOne = [] {
        // Iterates over a copy of the map, so a kill that removes the monster from the live map
        // cannot invalidate the iterator. It hits the first living monster and reports false if
        // there is none.
        for (const auto& [id, monster] : std::map(MonsterManager::mAllMonsters))
            if (monster && monster->isAlive()) {
                // Ten times the maximum health, so that one hit kills.
                monster->beAttackByHurt({nullptr, "ZD"}, 3, monster->mMaxHp * 10);
                return true;
            }
        return false;
    };
    // Waits until three monsters are present before the first kill, so the streak is not broken by
    // waiting for the next one to appear.
    ASSERT_TRUE(frameUntil([] { return MonsterManager::mAllMonsters.size() >= 3; }, 120));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(killOne());
        // A short run lets the game react to the kill, yet keeps the kills close enough together
        // to count as one streak.
        script.run(2);
        EXPECT_FALSE(dialogShown()) << "not before the third kill";
    }
    ASSERT_TRUE(killOne());
    script.run(2);
    EXPECT_TRUE(GameScene::isPause());
    // The two lines must be tapped in this order, and the spotlight with its card is looked up
    // after both.
    ASSERT_NO_FATAL_FAILURE(tapDialog(13));
    ASSERT_NO_FATAL_FAILURE(tapDialog(14));
    auto clip = spotlight();
    ASSERT_TRUE(clip);
    auto card = findNamed(clip, "Sethelp11");
    ASSERT_TRUE(card);
    EXPECT_TRUE(findNamed(card, "tishi2")->isVisible());
    EXPECT_EQ(textOf(findNamed(card, "TTF21")), Global::getMessage("HintGuildInfo18"));
    ASSERT_NO_FATAL_FAILURE(tapCardButton("Sethelp11"));

    // The potion is carried to cell 74 and the hole waits over it.
    ItemBlockPtr potion;
    // Finds the potion by its table ID and skips entries without a value. The pointer is kept to
    // follow the item while it is carried.
    for (auto n = KillBonusItemFactor::itemList.first(); n; n = n->mNext)
        if (n->mValue && n->mValue->csvData.ID == "DragProtect001")
            potion = n->mValue;
    ASSERT_TRUE(potion);
    script.run(60 * 3);
    const auto at74 = GuildHelper::cellWorldPosition(74);
    // Measured once, after the potion has had time to arrive, and then used again as the point to
    // touch.
    const auto potionAt = potion->sprite->getParent()->convertToWorldSpace(potion->sprite->getPosition());
    EXPECT_NEAR(potionAt.x, at74.x, 1);
    EXPECT_NEAR(potionAt.y, at74.y, 1);
    EXPECT_TRUE(showsText(clip, "HintGuildInfo14"));
    EXPECT_TRUE(showsText(clip, "HintGuildInfo15"));
    EXPECT_FALSE(KillBonusItemFactor::touched) << "items take touches while paused";
    script.touch({potionAt});
    script.run(10);
    EXPECT_FALSE(spotlight());
    EXPECT_TRUE(GameScene::isPlaying());
    EXPECT_TRUE(KillBonusItemFactor::touched);

    // A later streak: no lesson again.
    for (int i = 0; i < 3 && frameUntil([] { return !MonsterManager::mAllMonsters.empty(); }, 60); ++i) {
        // The loop condition waits for a monster before each kill and ends the loop early if none
        // appears in time, so the result of the kill is not needed here.
        killOne();
        script.run(2);
    }
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(GameScene::isPlaying());
}

}  // namespace
