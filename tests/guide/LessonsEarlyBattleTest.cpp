// The lessons of tollgates 2, 3, 12 and 4 reached through the real battle start against the local
// server, a returning player entering each tollgate and doing the lesson's steps by touches at frames
// of 1/60 s.
#include "Block/Block.hpp"
#include "Block/BlockMng.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSelect.hpp"
#include "battle/Condition.hpp"
#include "battle/GameScene.hpp"
#include "battle/GameSceneEntry.hpp"
#include "battle/Grid.hpp"
#include "battle/TerminalMng.hpp"
#include "core/CCBNode.hpp"
#include "core/CommonFunc.hpp"
#include "core/GlobalText.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "guide/GuildHelper.hpp"
#include "guide/LessonKit.hpp"
#include "guide/OnionDialog.hpp"
#include "server/Fixture.hpp"
#include "tests/battle/LoginRoadSupport.hpp"
#include "tests/support/Tollgate1Script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

class EarlyLessons : public battletest::SceneRoadTest {
protected:
    void SetUp() override
    {
        battletest::SceneRoadTest::SetUp();
        GameScene::load();
    }

    // A player who has cleared every tollgate before `id` enters it and waits out the countdown.
    void enter(long long id)
    {
        auto account = std::make_shared<localserver::AccountFixture>();
        account->strength = 100;
        for (long long n = 1; n < id; ++n)
            account->tollgates.push_back({n, 900, {0, 0, 0}, {1, 1, 1}, std::nullopt});
        std::string error;
        ASSERT_TRUE(script.startServer(folder.path() + "/server", error, {}, account)) << error;
        Config::ServerURL = script.loginUrl();
        ASSERT_TRUE(script.enter(GameSceneEntry::firstScene(id, true))) << (dialogs().empty() ? "" : dialogTexts().front());
        ASSERT_EQ(TollgateData::getCurrentID(), id);
        ASSERT_EQ(GuildHelper::TollgateFunc().count(id), 1u);
        // Continue, then the countdown; the lesson may pause the battle on its first frame.
        ASSERT_GE(script.continueAndCountDown(), 0);
    }

    static GuideSpotlightPtr spotlight()
    {
        auto layer = GuildHelper::guideLayer();
        if (!layer)
            return nullptr;
        for (const auto& child : layer->getChildren())
            if (auto clip = std::dynamic_pointer_cast<GuideSpotlight>(child))
                return clip;
        return nullptr;
    }
    static bool dialogShown()
    {
        auto d = OnionDialog::current();
        return d && d->isVisibleOnStage();
    }
    // Waits for line `line` to be typed out and taps it away.
    void tapDialog(int line)
    {
        ASSERT_TRUE(script.runUntil([] { return dialogShown() && OnionDialog::current()->typingDone(); },
                                    std::chrono::seconds(10)))
            << "line " << line;
        EXPECT_EQ(OnionDialog::current()->line(), line);
        script.touch({Global::centerPoint});
        script.run(24);
    }
    static engine::Vec2 holeCentre()
    {
        auto clip = spotlight();
        const auto r = clip ? clip->holeRect() : engine::Rect{};
        return {r.getMidX(), r.getMidY()};
    }
    static bool holeOn(engine::Vec2 p)
    {
        auto clip = spotlight();
        return clip && clip->isVisible() && !clip->isClipNil() && !clip->claims(p);
    }
    void tapCell(int id) { script.tapMap(GridTable[id]->getPosition()); }
    // The player's build: a tap on the cell, then on the build menu's first hero.
    void buildOn(int id)
    {
        tapCell(id);
        ASSERT_TRUE(TowerSelect::isOpened()) << "the tap on " << id << " opens the build menu";
        script.run(2);
        ASSERT_TRUE(script.tapBuildIcon(0));
        ASSERT_TRUE(GuildHelper::towerOn(id)) << "the first hero built on " << id;
    }
    // A drag from the centre of cell `from` to the world point `to`.
    void drag(int from, engine::Vec2 to)
    {
        const auto p = GuildHelper::cellWorldPosition(from);
        std::vector<engine::Vec2> path;
        for (int i = 0; i <= 8; ++i)
            path.push_back({p.x + (to.x - p.x) * i / 8.f, p.y + (to.y - p.y) * i / 8.f});
        script.touch(path);
    }
    // Every node below the spotlight, depth first.
    static void walkSpotlight(const std::function<void(const engine::NodePtr&)>& fn)
    {
        std::function<void(const engine::NodePtr&)> walk = [&](const engine::NodePtr& n) {
            for (const auto& child : n->getChildren()) {
                fn(child);
                walk(child);
            }
        };
        if (auto clip = spotlight())
            walk(clip);
    }
    // Whether the spotlight shows a label with that text.
    static bool shows(const std::string& text)
    {
        bool found = false;
        walkSpotlight([&](const engine::NodePtr& n) {
            if (auto label = std::dynamic_pointer_cast<engine::Label>(n))
                found = found || (label->getString() == text && label->isVisibleOnStage());
        });
        return found;
    }
    // A tap on the help card's button, where it shows.
    bool tapCardButton()
    {
        std::shared_ptr<engine::ControlButton> button;
        walkSpotlight([&](const engine::NodePtr& n) {
            if (auto b = std::dynamic_pointer_cast<engine::ControlButton>(n); b && b->isVisibleOnStage())
                button = b;
        });
        if (!button)
            return false;
        script.touch({button->convertToWorldSpaceAR({})});
        return true;
    }
    static int monsters() { return static_cast<int>(MonsterManager::mAllMonsters.size()); }
    // The toast's text, "" without one.
    static std::string toastText()
    {
        auto bubble = CommonFunc::Toast.lock();
        if (bubble)
            for (const auto& child : bubble->getChildren())
                if (auto label = std::dynamic_pointer_cast<engine::Label>(child))
                    return label->getString();
        return {};
    }
    // The lesson's monsters that stand still facing left.
    static int standing()
    {
        int n = 0;
        for (const auto& [uuid, m] : MonsterManager::mAllMonsters)
            n += m->mMoveDirection == "L" && !m->isMoving();
        return n;
    }
    // After the lesson the battle plays itself out to its report, the monsters never held again.
    void playToTheReport()
    {
        bool heldAfter = false;
        ASSERT_TRUE(script.playOut(900.f, [&] { heldAfter = heldAfter || !GuildHelper::isShowMonster; }))
            << "the battle ends";
        EXPECT_FALSE(heldAfter) << "nothing holds the monsters once the lesson is over";
        ASSERT_TRUE(script.runUntil([] { return PanelResult::mInstance != nullptr; }, std::chrono::seconds(20)))
            << (dialogs().empty() ? "no answer" : dialogTexts().front());
        EXPECT_EQ(GameData::mReq.data.tollgate_id, TollgateData::getCurrentID());
        EXPECT_TRUE(GuildHelper::isShowMonster);
    }

    tollgate1::Script script;
};

// Tollgate 2 holds the whole battle: the build on 92, the sealed hero on 93 broken free, then its
// skill, which only a drag to the right casts.
TEST_F(EarlyLessons, TwoTeachesTheSkillDraggedToTheRight)
{
    ASSERT_NO_FATAL_FAILURE(enter(2));
    // The map's own towers stand already: the wait for the build must not take them for it.
    ASSERT_GT(TowerMng::towers.size(), 0u);
    EXPECT_TRUE(GameScene::isPause()) << "towers too";
    EXPECT_FALSE(GuildHelper::isShowMonster);
    EXPECT_TRUE(holeOn(GuildHelper::cellWorldPosition(92)));
    tapCell(91);
    EXPECT_FALSE(TowerSelect::isOpened()) << "a tap beside the hole is swallowed";
    ASSERT_NO_FATAL_FAILURE(buildOn(92));
    script.run(2);

    auto seal = GuildHelper::blockOn(93);
    ASSERT_TRUE(seal);
    EXPECT_EQ(seal->getHp(), 4);
    EXPECT_TRUE(holeOn(GuildHelper::cellWorldPosition(93)));
    tapCell(93);
    EXPECT_TRUE(spotlight()->isClipNil()) << "the player focused the sealed hero";
    EXPECT_LT(seal->getHp(), 4) << "the tower on 92 strikes it while the battle is paused";
    ASSERT_TRUE(script.runUntil([] { return !GuildHelper::blockOn(93); }, std::chrono::seconds(20)));
    auto hero = GuildHelper::towerOn(93);
    ASSERT_TRUE(hero) << "the freed hero stands on 93";
    EXPECT_EQ(GuildHelper::getUserSkillGrid(), 1090);
    EXPECT_TRUE(GameScene::isPause());

    const int before = monsters();
    script.run(90);
    EXPECT_EQ(monsters(), before + 4) << "four monsters line up 1.3 s later";
    ASSERT_NO_FATAL_FAILURE(tapDialog(18));
    ASSERT_TRUE(spotlight() && spotlight()->isVisible()) << "the drag hint shows";
    EXPECT_TRUE(holeOn(GuildHelper::cellWorldPosition(93)));

    // Upwards is refused: the battle stays held and the hint waits.
    drag(93, GuildHelper::cellWorldPosition(103));
    script.run(10);
    EXPECT_TRUE(GameScene::isPause());
    EXPECT_EQ(GuildHelper::getUserSkillGrid(), 1090);
    ASSERT_TRUE(spotlight());

    drag(93, GuildHelper::cellWorldPosition(97));
    script.run(10);
    EXPECT_TRUE(GameScene::isPlaying()) << "the cast lets the battle go on";
    EXPECT_TRUE(GuildHelper::isShowMonster);
    EXPECT_EQ(GuildHelper::getUserSkillGrid(), 0);
    EXPECT_FALSE(spotlight()) << "the lesson is over";
    ASSERT_NO_FATAL_FAILURE(playToTheReport());
}

// Tollgate 3 holds only the monsters while the player builds and breaks; the battle pauses when the
// freed hero's skill is ready, and only a drag that ends on cell 75 casts it.
TEST_F(EarlyLessons, ThreeHoldsTheMonstersAndWantsTheDragToEndOnItsCell)
{
    ASSERT_NO_FATAL_FAILURE(enter(3));
    EXPECT_TRUE(GameScene::isPlaying()) << "the battle clock runs";
    EXPECT_FALSE(GuildHelper::isShowMonster);
    const int start = monsters();
    script.run(120);
    EXPECT_EQ(monsters(), start) << "no wave comes while the monsters are held";
    EXPECT_TRUE(holeOn(GuildHelper::cellWorldPosition(64)));
    ASSERT_NO_FATAL_FAILURE(buildOn(64));
    script.run(2);
    EXPECT_EQ(GuildHelper::blockOn(65)->getHp(), 4);
    tapCell(65);
    ASSERT_TRUE(script.runUntil([] { return GuildHelper::towerOn(65) != nullptr; }, std::chrono::seconds(20)));

    // The skill-ready sign pauses the battle with towers running and lines up five monsters.
    ASSERT_TRUE(script.runUntil([] { return GameScene::isPause(); }, std::chrono::seconds(60)));
    EXPECT_EQ(GuildHelper::getUserSkillGrid(), 75);
    EXPECT_EQ(standing(), 5);
    ASSERT_NO_FATAL_FAILURE(tapDialog(19));

    // The hint shows where it aims: its ripple and its target marker end on cell 75.
    const auto sprite = [&](const char* name) {
        engine::NodePtr found;
        walkSpotlight([&](const engine::NodePtr& n) {
            if (n->getName() == name)
                found = n;
        });
        return found;
    };
    auto marker = sprite("SkillDragTarget");
    auto ripple = sprite("SkillDragRipple");
    ASSERT_TRUE(marker && ripple);
    // Over one loop of their moves (1.3 s, then a 0.2 s fade) each comes to rest on the cell.
    const auto target = GuildHelper::cellWorldPosition(75);
    std::map<std::string, float> closest{{"target marker", 1e9f}, {"ripple", 1e9f}};
    for (int frame = 0; frame < 100; ++frame) {
        for (const auto& [what, node] : {std::pair{"target marker", marker}, std::pair{"ripple", ripple}}) {
            const auto at = node->getParent()->convertToWorldSpace(node->getPosition());
            closest[what] = std::min(closest[what], at.distance(target));
        }
        script.run(1);
    }
    for (const auto& [what, distance] : closest)
        EXPECT_LT(distance, 3.f) << what << " ends on cell 75";

    // The natural drags, towards the lined-up monsters and beside the cell, are refused and say why;
    // the battle stays paused. One onto 75 casts.
    std::vector<engine::Vec2> refused{GuildHelper::cellWorldPosition(74), GuildHelper::cellWorldPosition(76)};
    for (const auto& [uuid, m] : MonsterManager::mAllMonsters)
        if (!m->isMoving() && refused.size() < 3)
            refused.push_back(GameScene::mLayerUnderMain->convertToWorldSpace(m->getPosition()));
    ASSERT_EQ(refused.size(), 3u);
    for (const auto& to : refused) {
        drag(65, to);
        EXPECT_EQ(toastText(), Global::getMessage("HintGuideSkillCell")) << "a drag to " << to.x << "," << to.y;
        script.run(10);
        EXPECT_TRUE(GameScene::isPause());
        EXPECT_EQ(GuildHelper::getUserSkillGrid(), 75);
    }
    EXPECT_FALSE(Global::getMessage("HintGuideSkillCell").empty());
    drag(65, GuildHelper::cellWorldPosition(75));
    script.run(10);
    EXPECT_TRUE(GameScene::isPlaying());
    EXPECT_TRUE(GuildHelper::isShowMonster);
    EXPECT_FALSE(spotlight()->isVisible());
    EXPECT_EQ(standing(), 0) << "the row walks on with the battle";
    ASSERT_NO_FATAL_FAILURE(playToTheReport());
}

// Tollgate 12: a card after the build, then the obstacle on 64 with 20 hit points, which every tower
// in reach strikes every 1.5 s once it is focused; its end lets the monsters go, and wave 2 brings
// the last line.
TEST_F(EarlyLessons, TwelveStrikesTheFocusedObstacleUntilItBreaks)
{
    ASSERT_NO_FATAL_FAILURE(enter(12));
    EXPECT_FALSE(GuildHelper::isShowMonster);
    ASSERT_NO_FATAL_FAILURE(buildOn(53));
    script.run(2);
    EXPECT_TRUE(shows(Global::getMessage("HintGuideObstacle01")));
    EXPECT_TRUE(spotlight()->isClipNil());
    ASSERT_TRUE(tapCardButton());
    script.run(2);
    EXPECT_FALSE(shows(Global::getMessage("HintGuideObstacle01"))) << "the card goes";
    auto chest = GuildHelper::blockOn(64);
    ASSERT_TRUE(chest);
    EXPECT_EQ(chest->getHp(), 20);
    EXPECT_TRUE(holeOn(GuildHelper::cellWorldPosition(64)));

    // Nothing focused: nothing strikes.
    script.run(200);
    EXPECT_EQ(chest->getHp(), 20);
    std::set<int> before;
    for (const auto& [uuid, m] : MonsterManager::mAllMonsters)
        before.insert(uuid);
    tapCell(64);
    EXPECT_LT(chest->getHp(), 20) << "focused, the check strikes at once";
    // Broken, the next check lets the monsters go and lines up six more.
    const double focused = script.seconds();
    ASSERT_TRUE(script.runUntil([] { return !spotlight(); }, std::chrono::seconds(60)));
    EXPECT_FALSE(BlockMng::blockExist(chest));
    EXPECT_LE(script.seconds() - focused, 1.6);
    int lined = 0;
    for (const auto& [uuid, m] : MonsterManager::mAllMonsters)
        lined += !before.count(uuid) && m->ID == "M00001" && m->mCurPoint >= 12;
    EXPECT_EQ(lined, 6) << "three on point 12, three on point 13";
    EXPECT_EQ(standing(), 0) << "they walk on with the battle";
    EXPECT_TRUE(GuildHelper::isShowMonster);
    EXPECT_TRUE(GameScene::isPlaying());

    // Wave 2's label: the battle pauses for the last line, whose tap resumes it. One tower does
    // not hold wave 1, so the end points are kept full until then.
    for (int i = 0; i < 60 * 300 && !dialogShown() && !GameScene::isOver(); ++i) {
        GameScene::terminalMng->HP = GameScene::terminalMng->maxHp;
        script.frame();
    }
    ASSERT_TRUE(dialogShown()) << "wave 2 came";
    EXPECT_TRUE(GameScene::isPause());
    ASSERT_NO_FATAL_FAILURE(tapDialog(24));
    EXPECT_TRUE(GameScene::isPlaying());
    EXPECT_FALSE(OnionDialog::current());
    ASSERT_NO_FATAL_FAILURE(playToTheReport());
}

// Tollgate 4: the dialog first, the card after the build, and the monsters go on the frame after the
// focus, while the two strikes 1.8 s apart still come.
TEST_F(EarlyLessons, FourLetsTheMonstersGoTheFrameAfterTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(enter(4));
    EXPECT_FALSE(GuildHelper::isShowMonster);
    EXPECT_FALSE(spotlight()->isVisible()) << "the dialog comes first";
    ASSERT_NO_FATAL_FAILURE(tapDialog(22));
    EXPECT_FALSE(OnionDialog::current()) << "its tap removes it";
    EXPECT_TRUE(holeOn(GuildHelper::cellWorldPosition(75)));
    ASSERT_NO_FATAL_FAILURE(buildOn(75));
    script.run(2);
    EXPECT_TRUE(shows(Global::getMessage("HintGuideObstacle02")));
    ASSERT_TRUE(tapCardButton());
    script.run(2);
    auto block = GuildHelper::blockOn(76);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->getHp(), 4);
    EXPECT_TRUE(holeOn(GuildHelper::cellWorldPosition(76) + engine::Vec2{0.f, 37.f}));

    // Hit points no two strikes take, to see the release come before the block breaks.
    block->setHp(100000);
    tapCell(76);
    ASSERT_EQ(BlockMng::nowBlock, block);
    EXPECT_TRUE(BlockMng::blockExist(block));
    EXPECT_LT(block->getHp(), 100000) << "the first strike";
    EXPECT_TRUE(GuildHelper::isShowMonster) << "released the frame after the focus";
    auto clip = spotlight();
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->getChildren().empty()) << "the overlay is gone";
    GridPtr free;
    for (const auto& cell : tollgate1::Script::cellsBesidePathOne())
        if (!free && cell->getID() != 75)
            free = cell;
    ASSERT_TRUE(free);
    script.tapMap(free->getPosition());
    EXPECT_TRUE(TowerSelect::isOpened()) << "a tap anywhere reaches the map again";
    // The strike routine still runs on the spotlight node until its second strike.
    EXPECT_EQ(clip->getNumberOfRunningActions(), 1u);
    script.run(115);
    EXPECT_EQ(clip->getNumberOfRunningActions(), 0u);
    ASSERT_NO_FATAL_FAILURE(playToTheReport());
}

}  // namespace
