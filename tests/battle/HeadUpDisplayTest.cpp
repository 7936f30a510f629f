// The head-up display over a real battle: the next-wave button by unlock and mode, the tool
// buttons' locks, the new-monster notice and card, the kill-streak banner and the upgrade marks.
#include "battle/GameBattleMain.hpp"
#include "battle/Mission.hpp"
#include "core/CommonFunc.hpp"
#include "guide/GuildHelper.hpp"
#include "tests/battle/BattleHudSupport.hpp"
#include "tests/support/DimmedPanel.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using battletest::BattleHudTest;

// Enters a real battle on a chosen tollgate with a chosen last unlocked stage, calls the display's
// functions directly, and then checks the nodes, sounds and module state they leave. Most of that
// state is static, so a test that enters a second battle resets the modules in between, and
// effects that end on a timeline are checked after ticking time forward.
class HeadUpDisplay : public BattleHudTest {};

TEST_F(HeadUpDisplay, TheNextWaveButtonStaysLockedBelowSixteenAndWorksFromThere)
{
    int calls = 0;
    // The tollgate is the same in both passes, so only the unlock progress differs. The counter is
    // shared: it must still be 0 after the pass for 15 and reach 1 in the pass for 16.
    for (long long last : {15LL, 16LL}) {
        enter(2, last);
        play();
        // Counting this guide message is how the test tells a tap that was acted on from one that
        // was ignored.
        GuildHelper::setGuildMessageHandler("GuildMessageClickNext", [&] { ++calls; });
        GameBattleMain::enableNextWave({"M09001", false});
        const auto next = hudButton("NextWave");
        ASSERT_TRUE(next);
        if (last == 15) {
            EXPECT_FALSE(next->isVisible());
            EXPECT_FALSE(next->isEnabled());
            EXPECT_FALSE(shown("FlyDisableNode") || shown("DisableNextwaveTitle") || shown("DisableBossNextwaveTitle"));
            GameBattleMain::onNextClicked();
            EXPECT_EQ(calls, 0) << "a tap on the locked button does nothing";
        } else {
            EXPECT_TRUE(next->isVisible());
            EXPECT_TRUE(next->isEnabled());
            EXPECT_EQ(GameBattleMain::mWaveType, 2) << "a flying first monster makes a flying wave";
            EXPECT_TRUE(GameBattleMain::mNextWaveActivate[1]->node()->isVisible());
            GameBattleMain::onNextClicked();
            EXPECT_EQ(calls, 1);
            GameBattleMain::disableNextWave("M09002", false);
            EXPECT_FALSE(next->isEnabled());
            EXPECT_TRUE(shown("GhostDisableNode")) << "the stealth wave's marker shows while the button is off";
            // With true as the second argument, even the flying M09001 gets neither its flying
            // marker nor the ordinary title.
            GameBattleMain::disableNextWave("M09001", true);
            EXPECT_FALSE(shown("FlyDisableNode") || shown("DisableNextwaveTitle"));
        }
        battletest::resetBattleModules();
    }
}

TEST_F(HeadUpDisplay, CastleTimedAndEscortHideTheButtonsWhilePreparedAndShowNextWaveDisabled)
{
    // Tollgates 4, 3 and 1 are the castle, timed and escort modes. Progress of 20 is past the
    // unlock at 16, so a hidden button here comes from the mode and not from the lock.
    for (long long id : {4LL, 3LL, 1LL}) {
        enter(id, 20);
        auto next = hudButton("NextWave");
        ASSERT_TRUE(next);
        EXPECT_FALSE(next->isVisible()) << id;
        EXPECT_FALSE(shown("StartButton")) << id;
        play();
        EXPECT_TRUE(next->isVisible()) << id;
        EXPECT_FALSE(next->isEnabled()) << id;
        battletest::resetBattleModules();
    }
}

TEST_F(HeadUpDisplay, AToolButtonHiddenAtSevenStillAnswersAndAtSixDoesNothing)
{
    ownTools(3, 3);
    enter(2, 7);
    EXPECT_FALSE(shown("LeftButtonNode"));
    EXPECT_TRUE(shown("Disable1"));
    play();
    GameBattleMain::onSkill1Clicked();
    EXPECT_EQ(ToolManager::tools[0].number, 2) << "the hidden button still used its tool";
    battletest::resetBattleModules();
    // The second half expects the full stock of 3, so the 2 left by the first half must not carry
    // over.
    ToolManager::resetModule();

    enter(2, 6);
    play();
    GameBattleMain::onSkill1Clicked();
    EXPECT_EQ(ToolManager::tools[0].number, 3);
    // The ignored click must stay out of the request as well, or a tool that was not spent would
    // be reported as used.
    EXPECT_EQ(GameData::mReq.data.use_props.size(), 0u);
}

TEST_F(HeadUpDisplay, ANewMonsterIsAnnouncedOnceAndOnlyOnTheLastUnlockedTollgate)
{
    enter(5, 5);
    play();
    EXPECT_EQ(GameBattleMain::newMonsterTable().count("M00101"), 1u);
    // Three calls give one sound and one list entry: the repeat of M00101 and the call for M09001
    // both add nothing.
    GameBattleMain::showNewMonsterNot("M00101");
    GameBattleMain::showNewMonsterNot("M00101");
    GameBattleMain::showNewMonsterNot("M09001");
    EXPECT_EQ(played("sound/effectsound/S_NewMonster.mp3"), 1);
    EXPECT_TRUE(shown("NewMonsterNode"));
    EXPECT_EQ(GameBattleMain::Card::metList(), std::vector<std::string>{"M00101"});
    battletest::resetBattleModules();

    enter(5, 9);
    play();
    EXPECT_TRUE(GameBattleMain::newMonsterTable().empty()) << "a replay announces nothing";
}

TEST_F(HeadUpDisplay, TheCardPausesShowsTheMonsterAndClosingEmptiesTheList)
{
    enter(5, 5);
    play();
    GameBattleMain::showNewMonsterNot("M00101");
    // Opening the card pauses the battle and takes the notice down. The red button resumes play
    // and empties the met list, which is why the same click at the end of the test finds nothing
    // to show.
    GameBattleMain::onClickNewMonster();
    EXPECT_TRUE(GameScene::isPause());
    EXPECT_TRUE(GameBattleMain::Card::overlay()->isVisible());
    EXPECT_EQ(GameBattleMain::Card::shownMonster(), "M00101");
    auto card = GameBattleMain::Card::layout();
    EXPECT_FALSE(card->outlet("GreenButton")->isVisible()) << "one monster: no next page";
    EXPECT_FALSE(shown("NewMonsterNode"));
    GameBattleMain::Card::onClickRedButton();
    EXPECT_TRUE(GameScene::isPlaying());
    EXPECT_TRUE(GameBattleMain::Card::metList().empty());
    GameBattleMain::onClickNewMonster();
    EXPECT_FALSE(GameBattleMain::Card::overlay()->isVisible()) << "nothing met since: the card stays shut";
}

// The card as the player sees it: the battle dimmed around it, nothing of the battle through it.
TEST_F(HeadUpDisplay, TheCardDimsTheBattleAroundAWholeCard)
{
    dimmed::Shots shots;
    enter(5, 5);
    play();
    GameBattleMain::showNewMonsterNot("M00101");
    GameBattleMain::onClickNewMonster();
    auto overlay = std::dynamic_pointer_cast<engine::LayerColor>(GameBattleMain::Card::overlay());
    // The cast gives null if the overlay is not a LayerColor, and this check stops the test before
    // the pointer is dereferenced below.
    ASSERT_TRUE(overlay && overlay->isVisible());
    dimmed::expectDimUnderWholePanel(shots, *overlay, *GameBattleMain::Card::layout()->node());
}

TEST_F(HeadUpDisplay, ABossesPawsDoNotStayOnALaterMonstersCardAndNoResistanceSaysNothing)
{
    enter(2, 3);
    auto card = GameBattleMain::Card::layout();
    // Picks the first boss by its Type, so the test does not depend on a particular boss id. The
    // cast on the null return gives both returns the same pointer type, which a lambda without a
    // declared return type needs.
    const auto* boss = [] {
        for (const auto& entry : Global::MonsterCsv)
            if (entry.record->Type == "Boss")
                return entry.record.get();
        return static_cast<const Global::MonsterCsvRecord*>(nullptr);
    }();
    ASSERT_TRUE(boss);
    GameBattleMain::Card::show(boss->ID);
    EXPECT_TRUE(card->outlet("Paw3")->isVisible());
    EXPECT_TRUE(card->outlet("TypeBoss")->isVisible());
    const auto* plain = Global::MonsterCsv.find("M09001");
    ASSERT_TRUE(plain && plain->Type != "Boss" && plain->Type != "Elite");
    // The same card layout is filled a second time, so paws lit for the boss stay lit unless show
    // also hides the ones the new monster lacks.
    GameBattleMain::Card::show("M09001");
    EXPECT_FALSE(card->outlet("Paw2")->isVisible());
    EXPECT_FALSE(card->outlet("Paw3")->isVisible());
    EXPECT_TRUE(card->outlet("TypeFly")->isVisible());
    // Armour types 2 to 4 are the ones with a resistance to name. The check depends on the table's
    // value: a type of 1 or 5 must give code -1 and leave no live toast, while a type of 3 skips
    // this block.
    if (plain->ArmorType < 2 || plain->ArmorType > 4) {
        EXPECT_EQ(GameBattleMain::Card::resistCode(), -1);
        GameBattleMain::Card::onClickButton0();
        EXPECT_TRUE(CommonFunc::Toast.expired()) << "no resistance, no toast";
    }
}

TEST_F(HeadUpDisplay, TheStreakMultiplierIsDrawnDigitByDigit)
{
    enter(2, 3);
    // Shows the banner and returns the frame names in slot order. An empty result means that no
    // banner hangs under tag 110, which is how a refused text is recognised.
    auto digitsOf = [](const std::string& text) {
        GameBattleMain::showSerialKillBonus(text);
        std::vector<std::string> frames;
        auto banner = GameBattleMain::mCCB->outlet("BonusNode")->getChildByTag(110);
        if (!banner)
            return frames;
        for (int i = 1; i <= 4; ++i)
            if (auto slot = engine::findNodeByName(banner, "NumberNode" + std::to_string(i)); slot)
                for (const auto& child : slot->getChildren())
                    frames.push_back(child->getName());
        return frames;
    };
    EXPECT_EQ(digitsOf("2.5"), (std::vector<std::string>{"lianshashuzi_2.png", "lianshashuzi_dian.png", "lianshashuzi_5.png"}));
    EXPECT_TRUE(SerialKill::showBonusFlag);
    EXPECT_EQ(digitsOf("12.5"), (std::vector<std::string>{"lianshashuzi_1.png", "lianshashuzi_2.png", "lianshashuzi_dian.png",
                                                          "lianshashuzi_5.png"}));
    EXPECT_EQ(GameBattleMain::mCCB->outlet("BonusNode")->getChildren().size(), 1u) << "a new banner replaces the old";
    // The "12.5" banner is still attached. Left there, it would be found under tag 110 and the
    // refused five-character text would seem to have been drawn.
    GameBattleMain::mCCB->outlet("BonusNode")->removeAllChildren();
    EXPECT_TRUE(digitsOf("12.25").empty());
    EXPECT_TRUE(logged("12.25")) << "a multiplier over four characters is a content error";
    tick(2.f);
}

// The streak multiplier's banner, at the largest its pop-in draws it, and a mission's toast shown
// at the same time stand apart: the digits were drawn over the toast's words.
TEST_F(HeadUpDisplay, TheStreakMultiplierStandsClearOfTheMissionToasts)
{
    enter(2, 3);
    GameBattleMain::showSerialKillBonus("12.5");
    auto banner = GameBattleMain::mCCB->outlet("BonusNode")->getChildByTag(110);
    ASSERT_TRUE(banner);
    banner->setScale(1.2f);
    std::vector<engine::Rect> drawn;
    // A std::function is used because the lambda calls itself through the captured name. Nodes
    // without width or height cover no area and are passed over, but their children are still
    // visited.
    std::function<void(const engine::NodePtr&)> walk = [&](const engine::NodePtr& node) {
        if (node->getContentSize().width > 0.f && node->getContentSize().height > 0.f)
            drawn.push_back(dimmed::worldArea(*node));
        for (const auto& child : node->getChildren())
            walk(child);
    };
    walk(banner);
    ASSERT_FALSE(drawn.empty());
    // No time passes between the toasts, so earlier ones keep their places and each new one goes
    // to the next holder: the first to CleanupNode1, the fifth to CleanupNode5. All five positions
    // are thus compared with the banner.
    for (int slot = 1; slot <= 5; ++slot) {
        showObjectiveToast("Score 50 points in all", "");
        auto holder = GameBattleMain::mCCB->outlet("CleanupNode" + std::to_string(slot));
        ASSERT_TRUE(holder && !holder->getChildren().empty()) << slot;
        const engine::Rect toast = dimmed::worldArea(*holder->getChildren().front());
        for (const auto& r : drawn)
            EXPECT_FALSE(r.intersectsRect(toast)) << "toast " << slot << " under the banner at y " << r.getMinY() << ".." << r.getMaxY();
    }
    tick(3.5f);
}

TEST_F(HeadUpDisplay, TheStreakCountIsDrawnAgainWhenAMultiplierBannerEnds)
{
    enter(2, 3);
    // Reads the four digit slots from left to right, with an empty string for a slot that holds no
    // digit.
    auto slots = [] {
        std::vector<std::string> out;
        for (int i = 1; i <= 4; ++i) {
            const auto& children = GameBattleMain::mCCB->outlet("ChainNode" + std::to_string(i))->getChildren();
            out.push_back(children.empty() ? "" : children.front()->getName());
        }
        return out;
    };
    // One- and two-digit counts start in the second slot, longer ones in the first: 42 fills slots
    // 2 and 3, 305 fills slots 1 to 3, and 1024 fills all four.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {7, {"", "lianshashuzi_7.png", "", ""}},
        {42, {"", "lianshashuzi_4.png", "lianshashuzi_2.png", ""}},
        {305, {"lianshashuzi_3.png", "lianshashuzi_0.png", "lianshashuzi_5.png", ""}},
        {1024, {"lianshashuzi_1.png", "lianshashuzi_0.png", "lianshashuzi_2.png", "lianshashuzi_4.png"}},
    };
    for (const auto& [count, expected] : cases) {
        // The count is written directly and no kill is played out, so the digits seen after the
        // tick can only come from the redraw at the banner's end, which reads this value.
        SerialKill::mKillCount = count;
        GameBattleMain::showSerialKillBonus("2");
        EXPECT_EQ(slots(), std::vector<std::string>(4, "")) << "the banner empties the slots";
        tick(2.f);
        EXPECT_FALSE(SerialKill::showBonusFlag);
        EXPECT_EQ(slots(), expected) << count;
    }
    // A count of 0 must leave the slots empty and not draw a single 0.
    SerialKill::mKillCount = 0;
    GameBattleMain::showSerialKillBonus("2");
    tick(2.f);
    EXPECT_EQ(slots(), std::vector<std::string>(4, "")) << "no streak, nothing drawn";
}

TEST_F(HeadUpDisplay, GoldAboveTheCheapestPriceMarksExactlyTheCoveredTowers)
{
    enter(2, 3);
    std::vector<GridPtr> cells;
    // Table entries can be null, hence the check before the kind is read. Three free build cells
    // are needed, one for each tower.
    for (const auto& grid : GridTable)
        if (grid && grid->getGridType() == Grid::TYPE_Build && cells.size() < 3)
            cells.push_back(grid);
    ASSERT_EQ(cells.size(), 3u);
    auto one = TowerMng::createTower("T0101", {}, cells[0], 1, false);
    auto two = TowerMng::createTower("T0101", {}, cells[1], 2, false);
    auto three = TowerMng::createTower("T0101", {}, cells[2], 3, false);
    ASSERT_TRUE(one && two && three);
    const long long cheap = one->getUpgradePrice(), dear = two->getUpgradePrice();
    // The prices must differ, or gold equal to the lower one would cover the second tower too and
    // the check that it is unmarked would fail.
    ASSERT_LT(cheap, dear);
    // The mark is the child with tag 101 on the tower's effect sprite; a tower without that sprite
    // counts as unmarked.
    auto marked = [](const TowerPtr& t) { return t->effectSprite && t->effectSprite->getChildByTag(101) != nullptr; };
    // Gold exactly equal to a price is enough: at cheap the first tower is marked and the second
    // is not, and at dear both are.
    GameBattleMain::setGold(cheap);
    GameBattleMain::judgeCanUpgrade(true);
    EXPECT_TRUE(marked(one));
    EXPECT_FALSE(marked(two));
    EXPECT_FALSE(marked(three));
    GameBattleMain::setGold(dear);
    GameBattleMain::judgeCanUpgrade(true);
    EXPECT_TRUE(marked(one) && marked(two));
    EXPECT_FALSE(marked(three));
    // The marks from the previous step outlive this drop in gold, since the call with true changes
    // nothing below the minimum. Only the later call with false takes them off.
    GameBattleMain::setGold(GameBattleMain::minUpgradePrice - 1);
    GameBattleMain::judgeCanUpgrade(true);
    EXPECT_TRUE(marked(two)) << "below the cheapest price the marks are left alone";
    GameBattleMain::judgeCanUpgrade(false);
    EXPECT_FALSE(marked(one) || marked(two));
}

TEST_F(HeadUpDisplay, TheBossWarningSetsTheFlagAndPlaysItsSound)
{
    enter(2, 3);
    play();
    GameBattleMain::showBossWarning();
    EXPECT_TRUE(GameBattleMain::mBossWarning);
    EXPECT_EQ(played("sound/jingbao.mp3"), 1);
    tick(2.1f);
    int warnings = 0;
    // Each comparison adds 0 or 1, so the sum is the number of warning nodes still attached to the
    // battle after 2.1 seconds.
    for (const auto& child : GameBattleMain::mInstance->getChildren())
        warnings += child->getName() == "eff_jingbao";
    EXPECT_EQ(warnings, 0) << "the warning removes itself when its timeline ends";
}

}  // namespace
