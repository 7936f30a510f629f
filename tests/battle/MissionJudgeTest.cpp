// Star missions and bonuses in a real battle: the judges of each kind with their answers, the
// objective toast in the lowest free of five slots, the stars won before, bonus kinds 4 and 5, and
// the last obstacle that achieves a mission and a bonus.
#include "Block/BlockMng.hpp"
#include "battle/DieCountDown.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/Mission.hpp"
#include "battle/SerialKill.hpp"
#include "battle/TerminalMng.hpp"
#include "core/Config.hpp"
#include "core/GlobalText.hpp"
#include "engine/Clock.hpp"
#include "engine/Label.hpp"
#include "tests/battle/BattleHudSupport.hpp"

#include <gtest/gtest.h>

namespace {

// Calls the mission and bonus judges by hand in a running battle on tollgate 2 and reads back
// flags, progress texts, star flags and toasts. The objectives live in two global lists,
// Mission::missions and Bonus::bonuses, which the setup empties so that a test judges just what it
// puts in. A judge call stands in for the battle event; when it turns an objective to Achieved, a
// toast goes into one of the CleanupNode slots and missionUseCounts notes the slot. The last test
// needs no battle: it loads altered tables and formats a mission's words.
class MissionJudge : public battletest::BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        enter(2, 20);
        play();
        // These resets must follow enter(), which leaves the tollgate's own missions in the list;
        // kept there, they would answer the same judge calls and take toast slots.
        GameBattleMain::missionUseCounts.fill(0);
        Mission::missions.clear();
        Bonus::bonuses.clear();
    }
    // The slots showing a toast.
    static int toasts()
    {
        int n = 0;
        // A slot counts as taken while its node has a child, so a toast still on screen from an
        // earlier step is counted too.
        for (int i = 1; i <= 5; ++i)
            n += !GameBattleMain::mCCB->outlet("CleanupNode" + std::to_string(i))->getChildren().empty();
        return n;
    }
    // Replaces the whole list, so the mission's star is index 0 of judgeMissionStar(). The
    // returned pointer keeps the mission alive when a later call replaces the list again.
    static std::shared_ptr<Mission> only(const std::string& id, const std::string& p1 = "", const std::string& p2 = "")
    {
        Mission::missions = {std::make_shared<Mission>(id, p1, p2)};
        return Mission::missions[0];
    }
};

TEST_F(MissionJudge, EachKindDecidesOnItsOwnEvents)
{
    ASSERT_TRUE(GameScene::terminalMng);
    // A reference to the castle's live HP: the assignment in the loop below is what the judges
    // then read. No damage is dealt.
    auto& hp = GameScene::terminalMng->HP;
    const double runOut = TollgateData::getRunout();
    // Both judgements run on the same mission, so the second starts from the first's flag: TG015
    // with "5" fails at HP 5 and stays Failed at victory, while at HP 6 it holds and is then
    // achieved.
    struct Case {
        const char* id;
        const char* p1;
        double hp;
        int flagAfterHit;      // after an end-point hit at that HP
        int flagAfterVictory;  // then at victory
    };
    const Case cases[] = {
        {"TG008", "", runOut - 1, Mission::Failed, Mission::Failed},     // below runOut fails
        {"TG008", "", runOut, Mission::Holding, Mission::Achieved},      // equal wins
        {"TG015", "5", 5, Mission::Failed, Mission::Failed},             // at exactly P1
        {"TG015", "5", 6, Mission::Holding, Mission::Achieved},
        {"TG002", "", 1, Mission::UnderWay, Mission::Achieved},
        {"TG003", "", 1, Mission::UnderWay, Mission::UnderWay},          // not a castle
        {"TG001", "", 1, Mission::UnderWay, Mission::UnderWay},          // no clock
        {"", "", 1, Mission::UnderWay, Mission::UnderWay},               // the blank kind
        {"TG009", "5", 1, Mission::Holding, Mission::Holding},           // limits hold at victory
    };
    for (const Case& c : cases) {
        auto m = only(c.id, c.p1);
        hp = c.hp;
        Mission::judgeTerminalHpHurt();
        EXPECT_EQ(m->getFlag(), c.flagAfterHit) << c.id << " hp " << c.hp;
        // No time passes between the cases, so earlier toasts still stand and only the difference
        // counts. Three of the nine cases achieve their mission, which keeps within the five
        // slots; beyond them no toast would show.
        const int before = toasts();
        Mission::judgeTollgateComplete();
        EXPECT_EQ(m->getFlag(), c.flagAfterVictory) << c.id << " hp " << c.hp;
        EXPECT_EQ(toasts() - before, c.flagAfterVictory == Mission::Achieved ? 1 : 0) << c.id;
        // A star flag of 0 means won and 1 not won. Holding wins the star as Achieved does, but
        // without a toast: TG009 ends at 0 with none.
        EXPECT_EQ(Mission::judgeMissionStar()[0], c.flagAfterVictory == Mission::Achieved ||
                                                          c.flagAfterVictory == Mission::Holding
                                                      ? 0
                                                      : 1)
            << c.id;
    }
}

TEST_F(MissionJudge, CountingKindsFollowTheirEvents)
{
    // Kind 9 "5" allows five builds and fails at the sixth.
    auto limit = only("TG009", "5");
    // The limit counts builds of whatever hero: five of T0101 use it up, and the sixth, of T0201,
    // breaks it. Reaching the limit still holds.
    for (int i = 1; i <= 5; ++i)
        Mission::judgeTowerUseComplete("T0101");
    EXPECT_EQ(limit->getFlag(), Mission::Holding);
    EXPECT_EQ(limit->getShowPercent(), "5/5");
    Mission::judgeTowerUseComplete("T0201");
    EXPECT_EQ(limit->getFlag(), Mission::Failed);

    // Kind 5 counts spent fever charges, kind 19 the streak count.
    auto fever = only("TG005", "2");
    Mission::judgeFeverUseComplete();
    EXPECT_EQ(fever->getShowPercent(), "1/2");
    Mission::judgeFeverUseComplete();
    EXPECT_EQ(fever->getFlag(), Mission::Achieved);
    // The fever mission has left the list by now, so the kills are judged for the streak mission
    // alone.
    auto streak = only("TG019", "3");
    for (int i = 0; i < 3; ++i)
        SerialKill::killMonsterJudge();
    EXPECT_EQ(streak->getFlag(), Mission::Achieved);
    EXPECT_EQ(streak->getShowPercent(), "3/3");
}

TEST_F(MissionJudge, KindTwentyNeedsItsKillsWithinTheWindowOfTheWallClock)
{
    // "5" s and "3" kills: the first three kills are only stored; the fourth achieves it when two
    // stored ones lie within 5 s before it.
    struct Case {
        double gaps[4];  // seconds before each kill
        int flag;
    };
    // Case two kills at 0, 1, 2 and 6 s: those at 1 and 2 lie within 5 s of the last, the one at
    // exactly 5 s included. Case three kills at 0, 0, 1 and 6 s, where only the one at 1 s is near
    // enough.
    for (const Case& c : {Case{{0, 0, 0, 0}, Mission::Achieved}, Case{{0, 1, 1, 4}, Mission::Achieved},
                          Case{{0, 0, 1, 5}, Mission::UnderWay}, Case{{0, 0, 0, 6}, Mission::UnderWay}}) {
        auto window = only("TG020", "5", "3");
        for (int i = 0; i < 4; ++i) {
            advanceClock(c.gaps[i]);
            SerialKill::killMonsterJudge();
            if (i < 3) {
                EXPECT_EQ(window->getFlag(), Mission::UnderWay) << "kill " << i + 1;
            }
        }
        EXPECT_EQ(window->getFlag(), c.flag) << c.gaps[1] << " " << c.gaps[2] << " " << c.gaps[3];
        // Moves the next case's kills well past the 5 s window, so that this case's kills can't
        // count for them.
        advanceClock(20);
    }
}

TEST_F(MissionJudge, ToastsTakeTheLowestFreeSlotAndASixthShowsNone)
{
    Mission::missions.clear();
    for (int i = 0; i < 6; ++i)
        Mission::missions.push_back(std::make_shared<Mission>("TG018", "10", ""));
    // One score change reaches the target of all six missions, so they compete for the slots
    // within a single call.
    GameScene::increaseCurrScore(10);
    EXPECT_EQ(toasts(), 5);
    EXPECT_EQ(GameBattleMain::missionUseCounts, (std::array<int, 5>{1, 1, 1, 1, 1}));
    for (const auto& m : Mission::missions)
        EXPECT_EQ(m->getFlag(), Mission::Achieved) << "the judgement stands without a toast";
    auto first = GameBattleMain::mCCB->outlet("CleanupNode1")->getChildren().front();
    auto label = std::dynamic_pointer_cast<engine::Label>(engine::findNodeByName(first, "Label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), Mission::missions[0]->getMissionWords());
    // A toast gives its slot back when it goes: after 3.1 s the nodes are empty and the use counts
    // are back at 0.
    tick(3.1f);
    EXPECT_EQ(toasts(), 0);
    EXPECT_EQ(GameBattleMain::missionUseCounts, (std::array<int, 5>{}));
}

TEST_F(MissionJudge, StarsWonBeforeHoldFromTheStartWithoutAToast)
{
    Mission::missions = {std::make_shared<Mission>("TG008", "", ""), std::make_shared<Mission>("TG018", "99999", ""),
                         std::make_shared<Mission>("TG002", "", "")};
    // The argument uses the star flags' sense, 0 for won: here only the first mission was won
    // before, and it starts as Achieved.
    Mission::initMission({0, 1, 1});
    EXPECT_EQ(Mission::missions[0]->getFlag(), Mission::Achieved);
    EXPECT_EQ(toasts(), 0);
    GameScene::terminalMng->HP = 0;
    Mission::judgeTerminalHpHurt();
    EXPECT_EQ(Mission::missions[0]->getFlag(), Mission::Achieved) << "never judged again";
    Mission::judgeTollgateComplete();
    // The first mission keeps its earlier win, the second is far from its 99999 points, and the
    // third is achieved by the victory itself, which makes two stars.
    EXPECT_EQ(Mission::judgeMissionStar(), (StarFlags{0, 1, 0}));
    EXPECT_EQ(Mission::getMissionStar(), 2);
    EXPECT_FALSE(Mission::isAllComplete());
    // A lost battle clears the count, even for the star won before.
    Mission::failClear();
    EXPECT_EQ(Mission::getMissionStar(), 0);
}

TEST_F(MissionJudge, BonusKindsFourAndFive)
{
    // Kind 5 "T0401" / "1": the first build holds at 1/1, the second fails; other heroes answer 0.
    Bonus::bonuses = {std::make_shared<Bonus>("Bonus5", "T0401", "1"), std::make_shared<Bonus>("Bonus4", "", "")};
    // The reference stays valid because this test never replaces the bonus list, only the mission
    // list.
    auto& limit = *Bonus::bonuses[0];
    EXPECT_EQ(limit.getFlag(), Mission::Holding);
    EXPECT_EQ(limit.getShowPercent(), "0/1");
    Bonus::judgeTowerUseComplete("T0101");
    EXPECT_EQ(limit.getShowPercent(), "0/1");
    Bonus::judgeTowerUseComplete("T0401");
    EXPECT_EQ(limit.getFlag(), Mission::Holding);
    EXPECT_EQ(limit.getShowPercent(), "1/1");
    Bonus::judgeTowerUseComplete("T0401");
    EXPECT_EQ(limit.getFlag(), Mission::Failed);

    // Kind 4 at victory: all three missions achieved or holding, earlier wins included.
    for (const bool allCount : {false, true}) {
        Bonus::bonuses[1]->setFlag(Mission::UnderWay);
        // The third, never achieved here (not a castle), was won in an earlier victory or not.
        Mission::missions = {std::make_shared<Mission>("TG002", "", ""), std::make_shared<Mission>("TG009", "5", ""),
                             std::make_shared<Mission>("TG003", "", "")};
        // Only the third flag changes: 1 leaves that mission UnderWay and the bonus with it, 0
        // counts it as won and completes the three.
        Mission::initMission({1, 1, allCount ? 0 : 1});
        // No bonus judge is called here: the mission judge at victory passes on to kind 4, once
        // the missions have their flags.
        Mission::judgeTollgateComplete();
        EXPECT_EQ(Bonus::bonuses[1]->getFlag(), allCount ? Mission::Achieved : Mission::UnderWay) << allCount;
    }
    // The broken limit gives 1 and the achieved kind 4 gives 0; the third place has no bonus and
    // reads as not won.
    EXPECT_EQ(Bonus::judgeBonusStar(), (StarFlags{1, 0, 1}));
}

TEST_F(MissionJudge, TheLastObstacleAchievesTheMissionThenTheBonus)
{
    Mission::missions = {std::make_shared<Mission>("TG004", "", "")};
    Bonus::bonuses = {std::make_shared<Bonus>("Bonus2", "", "")};
    // The order of these two calls decides the slots: the mission's toast takes slot 1, the
    // bonus's slot 2.
    Mission::judgeBlockCleanUpComplete();
    Bonus::judgeBlockCleanUpComplete();
    EXPECT_EQ(Mission::missions[0]->getFlag(), Mission::Achieved);
    EXPECT_EQ(Bonus::bonuses[0]->getFlag(), Mission::Achieved);
    EXPECT_TRUE(BlockMng::mClearAllBlock);
    EXPECT_EQ(toasts(), 2);
    auto second = GameBattleMain::mCCB->outlet("CleanupNode2")->getChildren().front();
    auto label = std::dynamic_pointer_cast<engine::Label>(engine::findNodeByName(second, "Label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), Bonus::bonuses[0]->getBonusWords()) << "the bonus second";
}

TEST(MissionWords, AHeroNameFillsAPlaceMarkedForANumber)
{
    // The English text of kind 10 puts "%d" where the hero's name goes.
    const auto base = battletest::sceneTables();
    // Wraps the usual table source: two language tables get one row more, the others pass through
    // unchanged. The source is captured by value, so the lambda doesn't depend on the local.
    auto status = Global::load(1.f, [base](std::string_view name) -> std::optional<std::string> {
        auto text = base(name);
        if (name != "LangOtherCsv" && name != "LangTowerCsv")
            return text;
        // A language table the source doesn't have starts as an empty row list, so the row can be
        // added either way.
        auto doc = text ? nlohmann::json::parse(*text) : nlohmann::json{{"rows", nlohmann::json::array()}};
        if (name == "LangOtherCsv")
            doc["rows"].push_back({{"ID", "TG010_Describe"}, {"CN", "%s %d"}, {"EN", "%d Not more than %d"}});
        else
            doc["rows"].push_back({{"ID", "TowerName_T0101"}, {"CN", "x"}, {"EN", "Onion"}});
        return doc.dump();
    });
    ASSERT_TRUE(status.ok()) << status.message;
    // The language is global to the program, so it is put back before the test ends.
    const std::string language = Config::LanguageID;
    Config::LanguageID = "EN";
    // P1 is looked up as TowerName_T0101 and its text takes the first place although that is
    // marked "%d"; P2 fills the second.
    EXPECT_EQ(Mission("TG010", "T0101", "5").getMissionWords(), "Onion Not more than 5");
    EXPECT_EQ(Mission("TG010", "T0101", "").getMissionWords(), "Onion Not more than %d") << "a missing one stays marked";
    Config::LanguageID = language;
    Data::reset();
}

}  // namespace
