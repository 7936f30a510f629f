// The objectives dialog and the time limit over a real battle: continue, restart and exit, the
// titles by mode, the mission and bonus marks, a show during the hiding move, the clock's text,
// its warnings, its loss and the castle's hint bubble.
#include "battle/Condition.hpp"
#include "Monster/Fortresses.hpp"
#include "battle/DieCountDown.hpp"
#include "tests/battle/BattleHudSupport.hpp"
#include "tests/support/DimmedPanel.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "tests/support/TextFit.hpp"

#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/Sprite.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using battletest::BattleHudTest;

class ObjectivesDialog : public BattleHudTest {
protected:
    static std::string text(const std::string& outlet)
    {
        auto label = Condition::getLayout() ? Condition::getLayout()->outlet<engine::Label>(outlet) : nullptr;
        return label ? label->getString() : "<none>";
    }
    static bool visible(const std::string& outlet)
    {
        auto node = Condition::getLayout() ? Condition::getLayout()->outlet(outlet) : nullptr;
        return node && node->isVisible();
    }
};

TEST_F(ObjectivesDialog, TheFirstContinueCountsDownAndLaterOnesResume)
{
    enter(2);
    Condition::onClickContinue();
    EXPECT_TRUE(Condition::isContinued());
    EXPECT_FALSE(GameScene::isStart()) << "the countdown stands before play";
    tick(3.2f);
    ASSERT_TRUE(GameScene::isPlaying());
    GameScene::pause();
    EXPECT_TRUE(Condition::getPanel()->isVisible());
    Condition::onClickContinue();
    EXPECT_TRUE(GameScene::isPlaying()) << "after a pause continue resumes at once";
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
}

TEST_F(ObjectivesDialog, ASecondRestartPressDoesNothing)
{
    enter(2);
    play();
    GameScene::pause();
    Condition::onClickReStart();
    Condition::onClickReStart();
    ASSERT_TRUE(waitFor("enter_tollgate", 2));
    tick(0.5f);
    EXPECT_EQ(game.count("game_end"), 1u);
}

TEST_F(ObjectivesDialog, TitlesByModeAndAnEliteTollgatesNumber)
{
    enter(2031, 40);
    EXPECT_EQ(text("huode1"), Global::getMessage("HintLevel"));
    EXPECT_EQ(text("huode2"), "31");
    EXPECT_TRUE(Condition::isPanelOpen());
    battletest::resetBattleModules();

    enter(20001, 3);
    EXPECT_FALSE(visible("huode1") || visible("huode2"));
    EXPECT_EQ(text("huode3"), "活动关卡");
    EXPECT_FALSE(visible("ConditionNode"));
    EXPECT_FALSE(visible("ReStart") || visible("condi"));
    EXPECT_FALSE(Condition::isPanelOpen());
}

// An activity tollgate is labelled with its area's Chinese name; the English game reads the same
// area's English name, as its activity list does.
TEST_F(ObjectivesDialog, AnActivityTollgatesLabelReadsInThePlayersLanguage)
{
    layoutcheck::KeepLanguage keep;
    const auto* area = Global::LangOtherCsv.find("TollgateName_A");
    ASSERT_TRUE(area);
    const auto saved = Global::TollgateScv;
    auto row = *saved.find(20001);
    row.Information = area->CN;
    Global::TollgateScv.clear();
    for (const auto& entry : saved)
        Global::TollgateScv.insert(entry.key, entry.key == 20001 ? std::make_shared<const Global::TollgateScvRecord>(row) : entry.record);
    for (const std::string language : {"CN", "EN"}) {
        Config::LanguageID = language;
        enter(20001, 3);
        EXPECT_EQ(text("huode3"), language == "CN" ? area->CN : area->EN);
        battletest::resetBattleModules();
    }
    Global::TollgateScv = saved;
}

TEST_F(ObjectivesDialog, ShowingTwiceNeitherMovesNorTogglesAndAShowDuringTheHideWins)
{
    enter(2);
    auto panel = Condition::getPanel();
    panel->setPosition(10, 10);
    Condition::setVisible(true);
    EXPECT_EQ(panel->getPosition().x, 10.f) << "already showing: not moved";
    EXPECT_TRUE(Condition::isPanelOpen());

    Condition::setVisible(false);
    tick(0.1f);
    EXPECT_LT(panel->getScale(), 1.f);
    Condition::setVisible(true);
    tick(0.5f);
    EXPECT_TRUE(panel->isVisible()) << "a pause during the hiding move shows the dialog";
    EXPECT_EQ(panel->getScale(), 1.f);
    EXPECT_EQ(panel->getPosition(), Global::mapCenterPoint);
}

TEST_F(ObjectivesDialog, MissionMarksFollowTheirFlagsAndACountOfOneIsHidden)
{
    enter(2);
    ASSERT_FALSE(Mission::missions.empty());
    auto mission = Mission::missions[0];
    mission->setFlag(Mission::Achieved);
    Condition::showMissionItemDetail(1, *mission);
    EXPECT_TRUE(visible("Star1"));
    EXPECT_FALSE(visible("Starbg1") || visible("Failure1") || visible("Number1"));
    mission->setFlag(Mission::Failed);
    Condition::showMissionItemDetail(1, *mission);
    EXPECT_TRUE(visible("Failure1"));
    EXPECT_FALSE(visible("Star1") || visible("Starbg1"));
    mission->setFlag(Mission::UnderWay);
    Condition::showMissionItemDetail(1, *mission);
    EXPECT_TRUE(visible("Starbg1"));
    EXPECT_EQ(visible("Number1"), mission->getProgress() != 0);
    for (size_t i = 0; i < Bonus::bonuses.size() && i < 3; ++i) {
        const auto* row = Global::BonusCsv.find(Bonus::bonuses[i]->getKind());
        if (row) {
            EXPECT_EQ(visible("Number" + std::to_string(i + 4)), row->Bonuscount != 1) << row->ID;
        }
        Bonus::bonuses[i]->setFlag(1);
        Condition::showBonusItemDetail(static_cast<int>(i) + 1, *Bonus::bonuses[i]);
        EXPECT_TRUE(visible("Yes" + std::to_string(i + 1)));
    }
}

// What the dialog shows, in world space: its visible backdrops (colour layers and nine-slice panels, but not the dim
// layer behind it nor a button's face) and what they must hold (visible texts, pictures and buttons,
// but not the tap area that covers the whole dialog).
struct DialogLook {
    std::vector<engine::Rect> frames, content;
    float frameArea() const
    {
        float area = 0;
        for (const auto& r : frames)
            area += r.size.width * r.size.height;
        return area;
    }
    // The content that no backdrop holds, by its place.
    std::vector<std::string> floating() const
    {
        std::vector<std::string> out;
        for (const auto& c : content) {
            bool held = false;
            for (const auto& f : frames)
                held = held || (c.getMinX() >= f.getMinX() - 1 && c.getMaxX() <= f.getMaxX() + 1
                                && c.getMinY() >= f.getMinY() - 1 && c.getMaxY() <= f.getMaxY() + 1);
            if (!held)
                out.push_back(std::to_string(int(c.getMidX())) + "," + std::to_string(int(c.getMidY())));
        }
        return out;
    }
};

DialogLook dialogLook()
{
    DialogLook look;
    auto backdrop = Condition::getLayout()->outlet("DialogBlackBG");
    std::function<void(const engine::NodePtr&, bool)> walk = [&](const engine::NodePtr& node, bool inButton) {
        if (!node->isVisible() || node == backdrop)
            return;
        const auto size = node->getContentSize();
        const engine::Vec2 a = node->convertToWorldSpace({0, 0});
        const engine::Vec2 b = node->convertToWorldSpace({size.width, size.height});
        const engine::Rect rect(a, engine::Size(b.x - a.x, b.y - a.y));
        const bool button = std::dynamic_pointer_cast<engine::ControlButton>(node) != nullptr;
        if (button) {
            if (node->getName() != "screen")
                look.content.push_back(rect);
        } else if (!inButton) {
            if (auto label = std::dynamic_pointer_cast<engine::Label>(node)) {
                if (!label->getString().empty())
                    look.content.push_back(rect);
            } else if (std::dynamic_pointer_cast<engine::Sprite>(node)) {
                look.content.push_back(rect);
            } else if (std::dynamic_pointer_cast<engine::LayerColor>(node)
                       || std::dynamic_pointer_cast<engine::Scale9Sprite>(node)) {
                look.frames.push_back(rect);
            }
        }
        for (const auto& child : node->getChildren())
            walk(child, inButton || button);
    };
    for (const auto& child : Condition::getPanel()->getChildren())
        walk(child, false);
    return look;
}

TEST_F(ObjectivesDialog, TheObjectivesButtonFoldsThePanelAwayAndLeavesATidyMenu)
{
    enter(2);
    const DialogLook open = dialogLook();
    EXPECT_TRUE(open.floating().empty()) << testing::PrintToString(open.floating());
    EXPECT_TRUE(Condition::getLayout()->outlet("TTF1")->isVisibleOnStage());
    EXPECT_TRUE(Condition::getLayout()->outlet("TTF4")->isVisibleOnStage());

    Condition::onClickRecondi();
    EXPECT_FALSE(Condition::isPanelOpen());
    const DialogLook folded = dialogLook();
    // The title and the buttons stay on a frame of their own; no empty panel is left behind.
    EXPECT_TRUE(folded.floating().empty()) << testing::PrintToString(folded.floating());
    EXPECT_TRUE(visible("huode1") && visible("huode2"));
    for (const char* button : {"Continue", "ReStart", "Exit", "condi"})
        EXPECT_TRUE(Condition::getLayout()->outlet(button)->isVisibleOnStage()) << button;
    EXPECT_FALSE(Condition::getLayout()->outlet("TTF1")->isVisibleOnStage());
    EXPECT_LT(folded.frameArea(), open.frameArea() * 0.5f) << "the frame shrinks to what is left";

    Condition::onClickRecondi();
    EXPECT_TRUE(Condition::getLayout()->outlet("TTF1")->isVisibleOnStage());
    EXPECT_FLOAT_EQ(dialogLook().frameArea(), open.frameArea());
}

// A long line of a mission or a bonus wraps inside its own box, clear of the progress count, the
// star and the reward's icon beside it (the English lines fill the box); the reward's count clears
// the tick.
TEST_F(ObjectivesDialog, EachLinesBoxEndsBeforeWhatStandsBesideIt)
{
    enter(2);
    auto ui = Condition::getLayout();
    ASSERT_TRUE(ui);
    for (int k = 1; k <= 6; ++k)
        ui->outlet<engine::Label>("Number" + std::to_string(k))->setString(k <= 3 ? "0/8000" : "1000");
    struct Row {
        int line;
        std::vector<std::string> beside;
    };
    for (const Row& row : {Row{1, {"Number1", "Star1"}}, Row{2, {"Number2", "Star2"}}, Row{3, {"Number3", "Star3"}},
                           Row{4, {"GoldIcon1", "DiamondIcon1", "Number4"}}, Row{5, {"GoldIcon2", "DiamondIcon2", "Number5"}},
                           Row{6, {"GoldIcon3", "DiamondIcon3", "Number6"}}}) {
        const engine::Rect line = dimmed::worldArea(*ui->outlet("TTF" + std::to_string(row.line)));
        for (const auto& name : row.beside) {
            const engine::Rect other = dimmed::worldArea(*ui->outlet(name));
            EXPECT_LE(line.getMaxX(), other.getMinX()) << "TTF" << row.line << " reaches into " << name;
        }
    }
    // A bonus's reward count ends before the tick that marks it won.
    for (int k = 1; k <= 3; ++k) {
        const engine::Rect count = dimmed::worldArea(*ui->outlet("Number" + std::to_string(k + 3)));
        EXPECT_LE(count.getMaxX(), dimmed::worldArea(*ui->outlet("Yes" + std::to_string(k))).getMinX()) << "bonus " << k;
    }
}

// Every mission and bonus line of the shipped tollgates, in both languages, as the player reads
// it: with the real font and the built art (a reward icon is drawn at its picture's size, not at
// the stand-in's), each line keeps a gap to the marks, counts and icons of its row, whichever of
// them the fight shows, keeps its lines in its row and stays inside the panel's frame.
TEST_F(ObjectivesDialog, EveryTollgatesLinesStayClearOfTheirMarksAndInsideThePanel)
{
    layoutcheck::KeepLanguage keep;
    dimmed::Shots shots;
    const auto status = Global::load(1.f, Data::defaultSource());
    ASSERT_TRUE(status.ok()) << status.message;
    enter(2);
    constexpr float kGap = 6.f;
    std::vector<long long> ids;
    for (const auto& entry : Global::TollgateScv)
        ids.push_back(entry.key);
    for (const std::string language : {"CN", "EN"}) {
        Config::LanguageID = language;
        // Each fault once, with the first tollgate that shows it.
        std::map<std::string, long long> faults;
        int walked = 0, wrapped = 0;
        for (const long long id : ids) {
            TollgateData::setTollgate(id);
            // Endless and activity tollgates show no objectives; a row without missions (the
            // table's placeholder rows) is never entered.
            if (GameScene::IsInfinite() || GameScene::IsSpecial() || TollgateData::getCurrentCsv()->Mission1.empty())
                continue;
            Mission::create();
            Condition::reset();
            auto ui = Condition::getLayout();
            ASSERT_TRUE(ui);
            ++walked;
            auto panel = ui->outlet("ConditionNode")->getChildByName("panel");
            ASSERT_TRUE(panel);
            const engine::Rect frame = dimmed::worldArea(*panel);
            const engine::Rect inside{frame.getMinX() + 16.f, frame.getMinY() + 16.f, frame.size.width - 32.f,
                                      frame.size.height - 32.f};
            for (int n = 1; n <= 6; ++n) {
                const std::string k = std::to_string(n <= 3 ? n : n - 3), count = "Number" + std::to_string(n);
                auto line = ui->outlet<engine::Label>("TTF" + std::to_string(n));
                ASSERT_TRUE(line);
                ASSERT_FALSE(line->getString().empty()) << language << " tollgate " << id << " line " << n;
                wrapped += line->getLineCount() > 1;
                const std::vector<std::string> beside = n <= 3 ? std::vector<std::string>{count, "Star" + k, "Starbg" + k, "Failure" + k}
                                                               : std::vector<std::string>{count, "GoldIcon" + k, "DiamondIcon" + k, "Yes" + k};
                std::vector<std::pair<std::string, engine::Rect>> marks;
                for (const auto& name : beside)
                    marks.emplace_back(name, dimmed::worldArea(*ui->outlet(name)));
                for (const auto& picture : ui->outlet("TargetNode" + std::to_string(n))->getChildren())
                    marks.emplace_back("its picture", dimmed::worldArea(*picture));
                if (auto diamond = ui->outlet("DiamondIcon" + k); n > 3 && diamond)
                    for (const auto& child : diamond->getParent()->getChildren())
                        if (child->getName() == "ToolIcon" && child->getPosition() == diamond->getPosition())
                            marks.emplace_back("ToolIcon", dimmed::worldArea(*child));
                const std::string words = "\"" + line->getString() + "\"";
                const engine::Rect ink = layoutcheck::inkArea(*line);
                for (const auto& [name, area] : marks)
                    if (layoutcheck::meet(ink, area, kGap))
                        faults.emplace(words + " runs into " + name, id);
                if (!textfit::overflowingLabels(line).empty())
                    faults.emplace(words + " has more lines than its row holds", id);
                if (ink.getMinX() < inside.getMinX() || ink.getMaxX() > inside.getMaxX() ||
                    ink.getMinY() < inside.getMinY() || ink.getMaxY() > inside.getMaxY())
                    faults.emplace(words + " leaves the panel", id);
                // A bonus's reward count stands clear of its icon and of the tick.
                if (auto reward = ui->outlet<engine::Label>(count); n > 3 && reward->isVisible())
                    for (const auto& [name, area] : marks)
                        if (name != count && layoutcheck::meet(layoutcheck::inkArea(*reward), area, 0.f))
                            faults.emplace(count + " \"" + reward->getString() + "\" runs into " + name, id);
            }
        }
        layoutcheck::expectTollgateLinesRead(language, walked, wrapped, faults);
    }
}

class TimeLimit : public BattleHudTest {};

TEST_F(TimeLimit, ThreeHundredSecondsWarnOnTheLastFiveAndLoseAtZero)
{
    enter(3);
    EXPECT_EQ(GameBattleMain::label("Wave")->getString(), "5:00");
    EXPECT_TRUE(shown("gameClock"));
    EXPECT_FALSE(shown("gameWave"));
    play();
    tick(1.f);
    EXPECT_EQ(GameBattleMain::label("Wave")->getString(), "4:59");
    DieCountDown::count = 7;
    tick(1.f);
    EXPECT_EQ(played("music/Countdown_S_Hint01.mp3"), 0) << "6 seconds left: no warning";
    for (int left = 5; left >= 1; --left) {
        tick(1.f);
        EXPECT_EQ(played("music/Countdown_S_Hint01.mp3"), 6 - left) << left;
    }
    EXPECT_FALSE(GameScene::isOver());
    tick(1.f);
    EXPECT_TRUE(GameScene::isOver());
    EXPECT_EQ(played("music/Countdown_S_Hint01.mp3"), 5) << "none at 0";
    EXPECT_EQ(GameBattleMain::label("Wave")->getString(), "0:00");
}

TEST_F(TimeLimit, TheCastleBubbleComesAtNineFiftySevenAndEveryTwentySecondsButNeverInATimedTollgate)
{
    // The clock readings at which the battle's own bubble comes up over the last fortress.
    auto shownAt = [this](float seconds) {
        std::vector<std::string> shown;
        bool was = false;
        for (float t = 0; t < seconds; t += 0.1f) {
            tick(0.1f);
            const auto& bubble = CastleBlock::deleate;
            const bool now = bubble && bubble->node() && bubble->node()->node()->isVisibleOnStage();
            if (now && !was)
                shown.push_back(DieCountDown::clockText(DieCountDown::count));
            was = now;
        }
        return shown;
    };
    // Tollgate 4's own monsters would take the fortresses down within the minute watched here; the
    // bubble's times want a castle that stands, so its list is left out.
    const auto status = Global::load(1.f, [base = battletest::sceneTables()](std::string_view name) -> std::optional<std::string> {
        auto text = base(name);
        if (!text || name != "WaveCsv")
            return text;
        auto doc = nlohmann::json::parse(*text);
        auto& tollgates = doc["tollgates"];
        for (auto it = tollgates.begin(); it != tollgates.end(); ++it)
            if ((*it)["ID"] == 4) {
                tollgates.erase(it);
                break;
            }
        return doc.dump();
    });
    ASSERT_TRUE(status.ok()) << status.message;
    enter(4, 20);
    ASSERT_TRUE(CastleBlock::deleate && CastleBlock::deleate->target()) << "the castle's bubble, over its last fortress";
    EXPECT_EQ(CastleBlock::deleate->target(), CastleBlock::list.back());
    EXPECT_EQ(GameBattleMain::label("Wave")->getString(), "10:00");
    play();
    EXPECT_EQ(shownAt(61.f), (std::vector<std::string>{"9:57", "9:40", "9:20", "9:00"}));
    battletest::resetBattleModules();

    enter(3);
    play();
    EXPECT_TRUE(shownAt(41.f).empty());
    EXPECT_EQ(CastleBlock::deleate, nullptr) << "a timed tollgate has no bubble";
}

TEST_F(TimeLimit, AddedTimePopsTheClockAndRaisesTheCount)
{
    enter(3);
    play();
    const int before = DieCountDown::count;
    DieCountDown::addCountDown(15, {100, 100});
    EXPECT_EQ(DieCountDown::count, before + 15);
    EXPECT_EQ(GameBattleMain::label("Wave")->getString(), DieCountDown::clockText(before + 15));
    GameScene::gameover(false);
    DieCountDown::addCountDown(15, {100, 100});
    EXPECT_EQ(DieCountDown::count, before + 15) << "after the battle nothing is added";
}

}  // namespace
