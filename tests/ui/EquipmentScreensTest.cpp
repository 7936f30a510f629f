// The hero screen's equipment against a recording game server: the three slot panels, the
// replacement list with its tabs and swap, and the oil dialog's useful counts, steps and preview.
#include "account/Backpack.hpp"
#include "account/Equip.hpp"
#include "account/TowerCollection.hpp"
#include "core/Config.hpp"
#include "core/GlobalText.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "tests/support/DimmedPanel.hpp"
#include "tests/support/EquipmentRow.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "tests/support/ShotChecks.hpp"
#include "tests/support/TextFit.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/CharacterTipsUI.hpp"
#include "ui/EquipStats.hpp"
#include "ui/EquipSlotPanel.hpp"
#include "ui/EquipmentUI.hpp"
#include "ui/MainUI.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

namespace {

class EquipmentScreensTest : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        hubtest::HubFixture::SetUp();
        GuildHelper::mStages["Tollgate1002"] = 1;
        PlayerData::mLevel = 30;
        PlayerData::resetBackpack();
        EquipData::reset();
        wear(9, 70);
        engine::Json bag = engine::Json::array({{{"9101", {"1B1S2T1", 0}}}, {{"9102", {"1B1S3T1", 0}}}, {{"9103", {"2B1S1T1", 0}}}});
        EquipData::update(&bag, nullptr);
        ASSERT_NO_FATAL_FAILURE(enterHub());
    }
    void TearDown() override
    {
        CharacterTipsUI::reset();
        EquipmentUI::reset();
        EquipData::reset();
        PlayerData::resetBackpack();
        hubtest::HubFixture::TearDown();
    }
    // The team of five, the first hero at `level` wearing its weapon at `exp` experience.
    static void wear(int level, long long exp)
    {
        engine::Json team = {{"hero", engine::Json::array()}, {"select", engine::Json::array()}};
        for (int n = 1; n <= 5; ++n) {
            const std::string t = std::to_string(n);
            engine::Json items = engine::Json::array({{{t + "001", {t + "B1S1T1", n == 1 ? exp : 0}}},
                                                      {{t + "002", {t + "B2S1T1", 0}}},
                                                      {{t + "003", {t + "B3S1T1", 0}}}});
            team["hero"].push_back({{"id", 700 + n}, {"no", "T0" + t + "01"}, {"lvl", n == 1 ? level : 3}, {"equipment", items}});
            team["select"].push_back({{"pos", n}, {"id", 700 + n}});
        }
        PlayerData::initTower(team);
    }
    void openHeroScreen()
    {
        press(MainUI::bottomUI->outlet("CharacterBTN"));
        ASSERT_TRUE(runUntil([] { return CharacterMainUI::getPanel() != nullptr; }));
        tick(0.6f);
        ASSERT_TRUE(EquipSlotPanel::panel(1)) << "the panels are built once the screen has popped in";
    }
    // The replacement list of the first slot, opened from the hero screen.
    void openReplacementList()
    {
        ASSERT_NO_FATAL_FAILURE(openHeroScreen());
        press(engine::findNodeByName(EquipSlotPanel::panel(1)->node(), "EquipButton"));
        ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &EquipmentUI::panel() && EquipmentUI::getPanel(); }));
        tick(0.5f);
    }
    // The list's rows on stage.
    static std::vector<engine::NodePtr> shownRows()
    {
        std::vector<engine::NodePtr> out;
        std::function<void(const engine::NodePtr&)> walk = [&](const engine::NodePtr& n) {
            if (n->getName() == "DEPOT_TAB1" && n->isVisibleOnStage()) {
                out.push_back(n);
                return;
            }
            for (const auto& child : n->getChildren())
                walk(child);
        };
        walk(EquipmentUI::layout()->node());
        return out;
    }
    static std::string text(const CCBNodePtr& ccb, const std::string& name)
    {
        auto label = ccb ? ccb->outlet<engine::Label>(name) : nullptr;
        return label ? label->getString() : "<none>";
    }
    size_t sent(const std::string& path) const
    {
        size_t n = 0;
        for (const auto& r : game.received())
            n += r.path == path;
        return n;
    }
};

// The dialogs as the player sees them, drawn by the software renderer.
class EquipmentDrawn : public EquipmentScreensTest {
protected:
    bool drawn() const override { return true; }
};

TEST_F(EquipmentScreensTest, ThePanelsShowTheWornPiecesAndOneBetterPieceMarkHoweverOftenRefreshed)
{
    ASSERT_NO_FATAL_FAILURE(openHeroScreen());
    auto weapon = EquipSlotPanel::panel(1);
    EXPECT_EQ(text(weapon, "EquipName"), Global::getMessage("EquipName_1B1S1T1"));
    EXPECT_EQ(text(weapon, "lv1"), "LV5");
    EXPECT_EQ(weapon->outlet("addPoint")->getChildrenCount(), 1u) << "a better weapon lies in the bag";
    EXPECT_EQ(EquipSlotPanel::panel(2)->outlet("addPoint")->getChildrenCount(), 0u);
    for (int i = 0; i < 3; ++i)
        EquipSlotPanel::refreshAll();
    EXPECT_EQ(weapon->outlet("addPoint")->getChildrenCount(), 1u);
}

// The English piece names are longer than the Chinese the cells were laid out for: each must still
// read whole inside its cell at a legible size, measured in the fonts a window draws them with.
// A skill name keeps to its box too, though a long word may be cut there.
TEST_F(EquipmentScreensTest, TheEnglishPieceNamesReadWholeInTheirCells)
{
    dimmed::Shots fonts;
    const struct KeepLanguage {
        std::string was = Config::LanguageID;
        ~KeepLanguage() { Config::LanguageID = was; }
    } keep;
    Config::LanguageID = "EN";
    ASSERT_NO_FATAL_FAILURE(openHeroScreen());
    for (int slot = 1; slot <= 3; ++slot) {
        auto panel = EquipSlotPanel::panel(slot);
        ASSERT_TRUE(panel);
        for (const char* outlet : {"EquipName", "SkillName"}) {
            auto label = panel->outlet<engine::Label>(outlet);
            ASSERT_TRUE(label) << outlet;
            std::string shown;
            for (const auto& line : label->getLayout().lines) {
                shown += (shown.empty() ? "" : " ") + line.text;
                EXPECT_LE(line.width, label->getMaxWidth() + 0.5f) << line.text;
            }
            EXPECT_LE(label->getLayout().lines.size() * label->getLayout().lineHeight, label->getDimensions().height + 0.5f)
                << label->getString() << ": its lines fit the box";
            if (std::string(outlet) == "EquipName") {
                EXPECT_EQ(shown, label->getString()) << "slot " << slot << ": no word cut or lost";
                EXPECT_GE(label->getFittedFontSize(), engine::Label::kLegibleFontSize) << label->getString();
            }
        }
    }
}

// A replacement row's words (its skill's name under the skill's icon among them) stay inside the
// row's wooden frame, clear of its border, in either language.
TEST_F(EquipmentScreensTest, EveryWordOfAReplacementRowStaysInsideItsFrame)
{
    dimmed::Shots fonts;
    const layoutcheck::KeepLanguage keep;
    for (const char* language : {"CN", "EN"}) {
        Config::LanguageID = language;
        ASSERT_NO_FATAL_FAILURE(openReplacementList());
        const auto rows = shownRows();
        for (const auto& n : rows) {
            auto frame = engine::findNodeByName(n, "panel");
            ASSERT_TRUE(frame);
            // The frame's wood and its shadow take 10 points at each edge.
            engine::Rect inner = dimmed::worldArea(*frame);
            inner = {inner.getMinX() + 10.f, inner.getMinY() + 10.f, inner.size.width - 20.f, inner.size.height - 20.f};
            EXPECT_EQ(layoutcheck::labelsOutside(*n, inner, 0.f), std::vector<std::string>{}) << language;
        }
        EXPECT_GE(rows.size(), 2u) << language;
        MainUI::showUI(HomeUI::panel());
        tick(0.5f);
    }
}

// Each replacement row, with its own piece and with the tables' longest names, reads inside its
// frame: the name clear of the frame's line, the skill's picture big enough to make out, the
// select button on the row and in the list's view.
TEST_F(EquipmentScreensTest, AReplacementRowReadsInsideItsFrameWithTheLongestNames)
{
    dimmed::Shots fonts;
    const layoutcheck::KeepLanguage keep;
    for (const char* language : {"CN", "EN"}) {
        Config::LanguageID = language;
        ASSERT_NO_FATAL_FAILURE(openReplacementList());
        auto host = EquipmentUI::layout()->outlet("Size");
        ASSERT_TRUE(host);
        const engine::Rect list = dimmed::worldArea(*host);
        const auto rows = shownRows();
        int selectable = 0;
        for (const auto& n : rows) {
            selectable += equiprow::selectControl(n) ? 1 : 0;
            EXPECT_EQ(equiprow::faultsWithLongestNames(n, list), std::vector<std::string>{}) << language;
        }
        EXPECT_GE(rows.size(), 2u) << language;
        EXPECT_GE(selectable, 1) << language << ": a piece not worn offers its select button";
        MainUI::showUI(HomeUI::panel());
        tick(0.5f);
    }
}

// Where a slot panel's words may stand: its cream, inside the dark line of its wooden frame (15
// points in from the sides and the top, 17 from the bottom, where the frame is deeper).
engine::Rect slotCream(const CCBNodePtr& panel)
{
    auto frame = panel ? engine::findNodeByName(panel->node(), "panel") : nullptr;
    if (!frame)
        return {};
    const engine::Rect area = dimmed::worldArea(*frame);
    return {area.getMinX() + 15.f, area.getMinY() + 17.f, area.size.width - 30.f, area.size.height - 32.f};
}

// The smallest caption a player reads on the hero screen at 640 x 960 without leaning in.
constexpr float kReadableSize = 14.f;

// Each slot panel's piece name, level and skill name read at a readable size inside the panel's
// cream, clear of its frame and of each other, in either language.
TEST_F(EquipmentScreensTest, TheSlotCaptionsReadInsideTheirFrames)
{
    dimmed::Shots fonts;
    const layoutcheck::KeepLanguage keep;
    for (const char* language : {"CN", "EN"}) {
        Config::LanguageID = language;
        ASSERT_NO_FATAL_FAILURE(openHeroScreen());
        for (int slot = 1; slot <= 3; ++slot) {
            auto panel = EquipSlotPanel::panel(slot);
            ASSERT_TRUE(panel && panel->node()->isVisibleOnStage()) << slot;
            EXPECT_EQ(layoutcheck::labelsOutside(*panel->node(), slotCream(panel), 0.f), std::vector<std::string>{})
                << language << " slot " << slot;
            EXPECT_EQ(layoutcheck::overlappingLabels(*panel->node()), std::vector<std::string>{}) << language;
            EXPECT_EQ(textfit::overflowingLabels(panel->node()), std::vector<std::string>{}) << language;
            for (const char* outlet : {"EquipName", "lv1", "SkillName"}) {
                auto label = panel->outlet<engine::Label>(outlet);
                ASSERT_TRUE(label && !label->getString().empty()) << outlet;
                EXPECT_GE(label->getFittedFontSize(), kReadableSize) << language << " " << label->getString();
            }
        }
        MainUI::showUI(HomeUI::panel());
        tick(0.5f);
    }
}

// Every piece the tables hold, with its skill, keeps to the same place: the longest names ("Headwear
// of Celebration +1") wrap and shrink but stay whole and readable inside the cream; the few skill
// names that one line holds only smaller ("Merciful Crossing") may go two points below.
TEST_F(EquipmentScreensTest, EveryPieceAndSkillNameFitsASlotPanel)
{
    dimmed::Shots fonts;
    const layoutcheck::KeepLanguage keep;
    ASSERT_NO_FATAL_FAILURE(openHeroScreen());
    auto panel = EquipSlotPanel::panel(1);
    ASSERT_TRUE(panel);
    auto name = panel->outlet<engine::Label>("EquipName");
    auto skillName = panel->outlet<engine::Label>("SkillName");
    ASSERT_TRUE(name && skillName);
    const engine::Rect cream = slotCream(panel);
    for (const char* language : {"CN", "EN"}) {
        Config::LanguageID = language;
        std::set<std::pair<std::string, std::string>> seen;
        for (const auto& entry : Global::EquipCsv) {
            const auto* skill = Global::TowerSkillCsv.find(entry.record->Skill);
            std::pair<std::string, std::string> texts{Global::getMessage("EquipName_" + entry.record->ID),
                                                      skill ? Global::getMessage("TowerSkillName_" + skill->SkillID) : ""};
            if (!seen.insert(texts).second)
                continue;
            name->setString(texts.first);
            skillName->setString(texts.second);
            const auto outside = layoutcheck::labelsOutside(*panel->node(), cream, 0.f);
            const auto cut = textfit::overflowingLabels(panel->node());
            const auto overlaps = layoutcheck::overlappingLabels(*panel->node());
            EXPECT_TRUE(outside.empty() && cut.empty() && overlaps.empty())
                << language << " " << entry.record->ID << ": " << (outside.empty() ? "" : outside.front())
                << (cut.empty() ? "" : " cut " + cut.front()) << (overlaps.empty() ? "" : " " + overlaps.front());
            EXPECT_GE(name->getFittedFontSize(), kReadableSize) << language << " " << texts.first;
            EXPECT_GE(skillName->getFittedFontSize(), kReadableSize - 2.f) << language << " " << texts.second;
        }
        EXPECT_GT(seen.size(), 100u);
    }
}

// With the level-up offered, its button, its price and the price's caption keep below the slot
// panels: the caption stood on the panels' bottom border.
TEST_F(EquipmentScreensTest, TheLevelUpRowKeepsClearOfTheSlotPanels)
{
    dimmed::Shots fonts;
    const layoutcheck::KeepLanguage keep;
    PlayerData::mGold = 100000;
    for (const char* language : {"CN", "EN"}) {
        Config::LanguageID = language;
        ASSERT_NO_FATAL_FAILURE(openHeroScreen());
        CharacterMainUI::refreshTowerInfo(1);
        std::vector<engine::NodePtr> row;
        for (const char* name : {"UpgardeTitle2", "UpgradeGold2", "UPbg2", "Gold2", "UpgradeButton2"}) {
            auto node = CharacterMainUI::outlet(name);
            ASSERT_TRUE(node && node->isVisibleOnStage()) << name << ": the hero can level up";
            row.push_back(node);
        }
        for (int slot = 1; slot <= 3; ++slot) {
            auto frame = engine::findNodeByName(EquipSlotPanel::panel(slot)->node(), "panel");
            ASSERT_TRUE(frame);
            const engine::Rect border = dimmed::worldArea(*frame);
            for (const auto& node : row)
                EXPECT_FALSE(dimmed::worldArea(*node).intersectsRect(border))
                    << language << " " << node->getName() << " reaches slot " << slot << " at y " << dimmed::worldArea(*node).getMaxY()
                    << " over " << border.getMinY();
        }
        auto caption = std::dynamic_pointer_cast<engine::Label>(CharacterMainUI::outlet("UpgardeTitle2"));
        ASSERT_TRUE(caption);
        EXPECT_FALSE(layoutcheck::shownLabels(*caption).empty()) << "the caption reads";
        for (const char* other : {"UpgradeButton2", "UPbg2"})
            EXPECT_FALSE(dimmed::worldArea(*caption).intersectsRect(dimmed::worldArea(*CharacterMainUI::outlet(other))))
                << language << " the caption over " << other;
        MainUI::showUI(HomeUI::panel());
        tick(0.5f);
    }
}

TEST_F(EquipmentScreensTest, TheListOpensOnTheWornSlotBestStarFirstAndASwapAsksTheServerForThatPiece)
{
    ASSERT_NO_FATAL_FAILURE(openHeroScreen());
    press(engine::findNodeByName(EquipSlotPanel::panel(1)->node(), "EquipButton"));
    ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &EquipmentUI::panel() && EquipmentUI::getPanel(); }));
    EXPECT_EQ(EquipmentUI::currentTab(), 1);
    std::vector<std::string> ids;
    for (const auto& row : EquipmentUI::rows())
        ids.push_back(row.equip->getEquipID() + (row.worn ? " worn" : ""));
    EXPECT_EQ(ids, (std::vector<std::string>{"1B1S3T1", "1B1S2T1", "1B1S1T1 worn"})) << "the other class's weapon is not listed";
    // Tab 3 lists the off hand, tab 2 the head.
    EquipmentUI::onClickTab(3);
    ASSERT_EQ(EquipmentUI::rows().size(), 1u);
    EXPECT_EQ(EquipmentUI::rows()[0].equip->getSlot(), 2);
    EquipmentUI::onClickTab(2);
    EXPECT_EQ(EquipmentUI::rows()[0].equip->getSlot(), 3);
    EquipmentUI::onClickTab(1);
    // The worn piece picked: nothing asked of the server.
    EquipmentUI::pick("1001");
    tick(0.2f);
    EXPECT_EQ(sent("replace_equipment"), 0u);
    // The best piece, first in the list, from its own select button as a finger taps it.
    tick(0.6f);
    std::vector<engine::NodePtr> selects;
    std::function<void(const engine::NodePtr&)> walk = [&](const engine::NodePtr& node) {
        if (node->getName() == "onClickSelectEquipButton" && node->isVisibleOnStage())
            selects.push_back(node);
        for (const auto& child : node->getChildren())
            walk(child);
    };
    walk(EquipmentUI::getPanel());
    ASSERT_EQ(selects.size(), 2u) << "one select button on each bag piece's row";
    const auto top = *std::max_element(selects.begin(), selects.end(), [](const auto& a, const auto& b) {
        return worldOf(a).y < worldOf(b).y;
    });
    EXPECT_TRUE(EquipmentUI::ptInView(worldOf(top).x, worldOf(top).y)) << "the button lies inside the list";
    tapAt(worldOf(top));
    ASSERT_TRUE(runUntil([this] { return sent("replace_equipment") == 1; }));
    for (const auto& r : game.received())
        if (r.path == "replace_equipment") {
            EXPECT_EQ(r.field("id"), "701");
            EXPECT_EQ(r.field("src"), "1001");
            EXPECT_EQ(r.field("dest"), "9102");
        }
    // The way back: the hero screen on the slot the list was opened from.
    CharacterMainUI::FocusedTowerSlot = 1;
    EquipmentUI::onClickCancel();
    ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &CharacterMainUI::panel() && CharacterMainUI::getPanel(); }));
}

// The one-key run with a better weapon in the bag: the weapon's flash plays its whole course over
// the panel refresh that follows the answer, and takes itself away at its end.
TEST_F(EquipmentScreensTest, TheOneKeyFlashOnTheSlotThatGotABetterPiecePlaysItsCourse)
{
    ASSERT_NO_FATAL_FAILURE(openHeroScreen());
    const auto flashes = [](int slot) {
        auto icon = EquipSlotPanel::panel(slot)->outlet("EqupIcon");
        int n = 0;
        for (const auto& child : icon->getChildren())
            if (auto armature = std::dynamic_pointer_cast<engine::Armature>(child))
                n += armature->getArmatureName() == "eff_ui_Upgrade_righticon";
        return n;
    };
    press(CharacterMainUI::outlet("OneKeyButton"));
    ASSERT_TRUE(runUntil([this] { return sent("auto_one_character") == 1; }));
    ASSERT_TRUE(runUntil([&] { return flashes(1) == 1; })) << "the weapon's slot flashes";
    EXPECT_EQ(flashes(2) + flashes(3), 0) << "no better piece there";
    tick(0.2f);
    EXPECT_EQ(flashes(1), 1) << "the refresh after the answer leaves the flash";
    EXPECT_EQ(EquipSlotPanel::panel(1)->outlet("EqupIcon")->getChildrenCount(), 2u) << "the piece's icon and the flash";
    tick(2.f);
    EXPECT_EQ(flashes(1), 0) << "gone at its end";
    EXPECT_EQ(EquipSlotPanel::panel(1)->outlet("EqupIcon")->getChildrenCount(), 1u);
}

TEST_F(EquipmentScreensTest, AnOilDialogOneHundredFiftyShortCountsUsefulOilsAndShowsTheGainItCanTake)
{
    PlayerData::toolsNumber = {{"DJ013", 5}, {"DJ014", 1}, {"DJ015", 1}};
    ASSERT_NO_FATAL_FAILURE(openHeroScreen());
    press(engine::findNodeByName(EquipSlotPanel::panel(1)->node(), "synthetic"));
    ASSERT_TRUE(runUntil([] { return CharacterTipsUI::isOpen(); }));
    EXPECT_EQ(CharacterTipsUI::remaining(), 150);
    const auto& oils = CharacterTipsUI::oils();
    EXPECT_EQ(oils[0].id, "DJ013");
    EXPECT_EQ(oils[1].id, "DJ015");
    EXPECT_EQ(oils[2].id, "DJ014");
    EXPECT_EQ(oils[0].useful, 2);
    EXPECT_EQ(oils[1].useful, 1);
    EXPECT_EQ(oils[2].useful, 1);
    EXPECT_EQ(CharacterTipsUI::selected(), 2) << "the large oil in the middle";
    CharacterTipsUI::onClickPlus(engine::ControlEvent::TouchDown);
    CharacterTipsUI::onClickPlus(engine::ControlEvent::TouchUpInside);
    EXPECT_EQ(CharacterTipsUI::count(), 1);
    EXPECT_EQ(text(CharacterTipsUI::layout(), "TTF4"), "+150") << "not the oil's 500";
    CharacterTipsUI::onClickYes();
    ASSERT_TRUE(runUntil([this] { return sent("upgrade_equipment") == 1; }));
    for (const auto& r : game.received())
        if (r.path == "upgrade_equipment") {
            EXPECT_EQ(engine::Json::parse(r.field("cost")), engine::Json::parse(R"({"DJ015": 1})"));
            EXPECT_EQ(r.field("id"), "1001");
            EXPECT_EQ(r.field("tower_id"), "701");
        }
}

// The oil dialog names its three oils, the two either side of the chosen one smaller, yet all at a
// size the player reads, clear of each other, in either language.
TEST_F(EquipmentScreensTest, TheOilDialogNamesEveryOilReadably)
{
    dimmed::Shots fonts;
    const layoutcheck::KeepLanguage keep;
    PlayerData::toolsNumber = {{"DJ013", 5}, {"DJ014", 1}, {"DJ015", 1}};
    for (const char* language : {"CN", "EN"}) {
        Config::LanguageID = language;
        ASSERT_NO_FATAL_FAILURE(openHeroScreen());
        press(engine::findNodeByName(EquipSlotPanel::panel(1)->node(), "synthetic"));
        ASSERT_TRUE(runUntil([] { return CharacterTipsUI::isOpen(); }));
        tick(0.5f);
        for (const char* outlet : {"Name1", "Name2", "Name3"}) {
            auto name = CharacterTipsUI::layout()->outlet<engine::Label>(outlet);
            ASSERT_TRUE(name && name->isVisibleOnStage() && !name->getString().empty()) << outlet;
            EXPECT_GE(name->getFittedFontSize() * name->getScaleX(), kReadableSize) << language << " " << name->getString();
        }
        EXPECT_EQ(layoutcheck::overlappingLabels(*CharacterTipsUI::layout()->node()), std::vector<std::string>{}) << language;
        CharacterTipsUI::reset();
        MainUI::showUI(HomeUI::panel());
        tick(0.5f);
    }
}

// The arrows between a value and what the oil makes of it stand for gains: they point up.
TEST_F(EquipmentDrawn, TheOilDialogsArrowsBesideTheGainsPointUp)
{
    PlayerData::toolsNumber = {{"DJ013", 5}};
    ASSERT_NO_FATAL_FAILURE(openHeroScreen());
    press(engine::findNodeByName(EquipSlotPanel::panel(1)->node(), "synthetic"));
    ASSERT_TRUE(runUntil([] { return CharacterTipsUI::isOpen(); }));
    for (const char* name : {"arrow1", "arrow2", "arrow3"}) {
        auto arrow = engine::findNodeByName(CharacterTipsUI::layout()->node(), name);
        ASSERT_TRUE(arrow) << name;
        const float widest = shot::widestRowDown(*shots, *arrow);
        EXPECT_GE(widest, 0.f) << name << " draws nothing";
        EXPECT_LT(widest, 0.5f) << name << ": its head is below its middle";
    }
}

TEST_F(EquipmentScreensTest, HoldingPlusWithThreeOwnedStepsTwoThenThreeAndStops)
{
    // The weapon far below its hero: 1000 experience to go, ten small oils of use, three held.
    int level = 2;
    while (Global::EquipExp.find(level - 1) && Global::EquipExp.find(level - 1)->TotalExp < 1070)
        ++level;
    wear(level, Global::EquipExp.find(level - 1)->TotalExp - 1000);
    PlayerData::mLevel = level + 1;
    PlayerData::toolsNumber = {{"DJ013", 3}};
    ASSERT_NO_FATAL_FAILURE(openHeroScreen());
    CharacterTipsUI::showWeaponOilDialog(PlayerData::getMainTowerBySlot(1)->mEquips[0], 1);
    ASSERT_TRUE(CharacterTipsUI::isOpen());
    EXPECT_EQ(CharacterTipsUI::selected(), 1) << "without the large and middle oils, the small one";
    EXPECT_EQ(CharacterTipsUI::oils()[0].useful, 10);
    CharacterTipsUI::onClickPlus(engine::ControlEvent::TouchDown);
    EXPECT_EQ(CharacterTipsUI::count(), 2);
    tick(0.12f);
    EXPECT_EQ(CharacterTipsUI::count(), 3);
    tick(0.5f);
    EXPECT_EQ(CharacterTipsUI::count(), 3) << "the repetition stopped";
    auto plus = CharacterTipsUI::layout()->outlet<engine::ControlButton>("plusButton");
    EXPECT_FALSE(plus->isEnabled());
    EXPECT_EQ(text(CharacterTipsUI::layout(), "CCLabelTTF2"), "x0");
    CharacterTipsUI::onClickPlus(engine::ControlEvent::TouchUpInside);
}

// Past the curve's last row a piece stands at its last level, never at 0.
TEST_F(EquipmentScreensTest, AnExperiencePastTheLastRowIsTheLastLevel)
{
    auto piece = Equip::createLocal("1B1S1T1", 0);
    ASSERT_TRUE(piece);
    EXPECT_EQ(EquipStats::levelOf(*piece, 100'000'000), std::min(90, piece->getMaxLevel()));
    EXPECT_EQ(EquipStats::levelOf(*piece, 0), 1);
    EXPECT_EQ(EquipStats::levelOf(*piece, 70), 5);
}

}  // namespace
