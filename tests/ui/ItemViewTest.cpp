// The item detail popups over the shipped tables, reached as the game reaches them: the start-up's
// links behind the item-id dispatch, and the drop-kind routing.
#include "GamePaths.hpp"
#include "ui/ItemView.hpp"

#include "account/Equip.hpp"
#include "account/TollgateData.hpp"
#include "battle/LevelStartUI.hpp"
#include "battle/GameScene.hpp"
#include "core/CommonFunc.hpp"
#include "core/GameLinks.hpp"
#include "account/Lord.hpp"
#include "account/TowerCollection.hpp"
#include "battle/PanelResult.hpp"
#include "engine/Director.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "core/ItemIcons.hpp"
#include "core/LoadingScene.hpp"
#include "core/TipsLayer.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/TableView.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "tests/support/TestScene.hpp"
#include "ui/ShownArea.hpp"
#include "ui/WorldMap.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using Json = nlohmann::json;

// Checks what a player sees after asking for details of an item, hero, skill, reward tier or arena
// opponent, and what the buttons there lead to. SetUp gives a test a fresh scene, freshly loaded
// tables and the start-up's links. A test may reload the tables with some rows changed, opens a
// popup through a call or a button, then reads it back by node name through the small helpers
// below, which look at the newest popup on `scene`. The cell tests further down derive from this
// fixture and send touches at list cells instead. Scene, tables and links are shared static state,
// so order matters: change the tables before opening a popup, and close popups between cases.
class ItemViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = testscene::start(7);
        engine::FileUtils::getInstance().addSearchPath(GAME_ART_ROOT);
        load({});
        // The links are emptied before the install, so the ones the tests go through are those the
        // start-up sets and not leftovers of an earlier test.
        Global::itemViews = {};
        GameLinks::install();
    }
    void TearDown() override
    {
        // These statics hold scene nodes that outlive a test body. They are released before the
        // scene is finished, so the next test does not find a level-start panel, map or battle
        // that seems to be open. The empty progress likewise undoes the cleared tollgates some
        // tests set up.
        LevelStartUI::mInstance.reset();
        WorldMap::mMaskLayer.reset();
        WorldMap::mInstance.reset();
        TollgateData::init(engine::Json::object());
        LoadingScene::mInstance.reset();
        GameScene::mInstance.reset();
        Global::itemViews = {};
        CommonFunc::reset();
        testscene::finish();
    }
    // The shipped tables, with some rows of `table` changed by id.
    void load(const std::map<std::string, std::map<std::string, Json>>& changes)
    {
        // Dropping the loaded tables first makes this a full replacement. A second call therefore
        // does not add to the first: rows changed earlier return to their shipped values unless
        // they are named again, and load({}) restores the shipped tables.
        Data::reset();
        auto shipped = Data::defaultSource();
        // Both captures are copies, so the source does not depend on the caller's temporary map.
        // Tables that are missing or not named in `changes` pass through as they are.
        auto status = Data::load([shipped, changes](std::string_view name) -> std::optional<std::string> {
            auto text = shipped(name);
            const auto it = changes.find(std::string(name));
            if (!text || it == changes.end())
                return text;
            auto doc = Json::parse(*text);
            for (auto& row : doc["rows"]) {
                const auto& id = row["ID"];
                // Some tables have text ids and some have numbers. dump() turns the number 12 into
                // "12", so a change is keyed by text in both cases, while dump() on a text id
                // would add quotes and match nothing. An id that no row has changes nothing and
                // raises no error.
                const auto change = it->second.find(id.is_string() ? id.get<std::string>() : id.dump());
                if (change != it->second.end())
                    for (auto& [k, v] : change->second.items())
                        row[k] = v;
            }
            return doc.dump();
        });
        ASSERT_TRUE(status.ok()) << status.message;
    }
    // The popups on the scene, oldest first.
    std::vector<std::shared_ptr<TipsLayer>> popups() const
    {
        std::vector<std::shared_ptr<TipsLayer>> out;
        // Only direct children of `scene` are looked at. A test that switches to another scene has
        // to point `scene` at it, or its popups are not found.
        for (const auto& child : scene->getChildren())
            if (auto layer = std::dynamic_pointer_cast<TipsLayer>(child))
                out.push_back(layer);
        return out;
    }
    // The layout of the newest popup: its root's name ("" when none is open).
    std::string shownLayout() const
    {
        auto all = popups();
        return all.empty() ? "" : all.back()->getShownNode()->getName();
    }
    engine::NodePtr part(const std::string& name) const
    {
        // Searches the newest popup alone, so with two popups open the lower one cannot be read
        // through this or the helpers built on it. Null means that no popup is open or that it has
        // no such node.
        auto all = popups();
        return all.empty() ? nullptr : engine::findNodeByName(all.back()->getShownNode(), name);
    }
    std::string text(const std::string& name) const
    {
        auto l = std::dynamic_pointer_cast<engine::Label>(part(name));
        // The marker keeps a missing label, or a node that is no label, apart from a label whose
        // text is empty.
        return l ? l->getString() : "<none>";
    }
    bool shown(const std::string& name) const
    {
        auto n = part(name);
        // A missing part counts as not shown. Where a test must tell absent from hidden, it has to
        // check part() as well.
        return n && n->isVisible();
    }
    size_t filled(const std::string& name) const
    {
        auto n = part(name);
        // Counts direct children, which is how the tests see whether an icon was put into a
        // holder. A missing holder gives 0, the same as an empty one.
        return n ? n->getChildren().size() : 0;
    }
    // Presses the newest popup's button of that name (its outlet, or else its callback).
    void press(const std::string& button)
    {
        auto all = popups();
        // These assertions end press() alone and not the calling test, which carries on with the
        // popup as it was.
        ASSERT_FALSE(all.empty());
        ASSERT_TRUE(pressIn(all.back()->getShownNode(), button)) << button;
    }
    static bool pressIn(const engine::NodePtr& root, const std::string& button)
    {
        // The name must belong to a ControlButton; a node of that name but another type gives
        // false, the same as a missing one.
        auto b = std::dynamic_pointer_cast<engine::ControlButton>(engine::findNodeByName(root, button));
        if (!b)
            return false;
        // The event goes straight to the button without passing through the touch dispatcher, so
        // neither its position nor what lies over it plays a part. Tests about touches use
        // dispatched ones instead.
        b->sendEvents(engine::ControlEvent::TouchUpInside);
        return true;
    }
    void closeAll()
    {
        // popups() returns its own list of shared pointers, so taking layers off the scene does
        // not disturb this loop. No close button is pressed, so a callback tied to such a button
        // is not run by it.
        for (auto& p : popups())
            p->removeFromParent();
    }
    engine::ScenePtr scene;
};

TEST_F(ItemViewTest, TheStartUpRoutesEveryKindOfItemIdToItsPopup)
{
    // The piece's own row names the hero it composes. The expected title is read through that link
    // rather than by cutting "_pi" off the id.
    const std::string pieceHero = Global::TowerPieces.find("T0801_pi")->Compose;
    struct Case {
        const char* id;
        const char* layout;
        const char* nameOutlet;
        std::string name;
    };
    // Expected titles are looked up in the loaded texts while the test runs, so rewording or
    // translating a text does not break the table. `nameOutlet` differs because the hero layout
    // calls its title "Name" and the others "ItemName".
    const Case cases[] = {
        {"1B1S1T1", "VIEW_EQUIP", "ItemName", Global::getMessage("EquipName_1B1S1T1")},
        {"T0101", "VIEW_TOWER", "Name", Global::getMessage("TowerName_" + Global::TowerCsv.find("T0101")->Prototype)},
        {"T0801_pi", "VIEW_TOWER", "Name", Global::getMessage("TowerName_" + Global::TowerCsv.find(pieceHero)->Prototype)},
        {"gold", "VIEW_MATERIAL", "ItemName", Global::getMessage("Gold")},
        {"DJ202", "VIEW_MATERIAL", "ItemName", Global::getMessage("ShopItemName_Freeze_1")},
        {"Diamonds", "VIEW_MATERIAL", "ItemName", Global::getMessage("DiamondInfo")},
        {"PlayerExp", "VIEW_MATERIAL", "ItemName", Global::getMessage("EXPInfo")},
        {"1B1S3T1_pi", "HANDBOOK_CHARACTER_PANEL", "ItemName", Global::getMessage("MaterialName_1B1S3T1_pi")},
    };
    for (const auto& c : cases) {
        Global::showItemDetail(c.id, 250);
        EXPECT_EQ(shownLayout(), c.layout) << c.id;
        EXPECT_EQ(text(c.nameOutlet), c.name) << c.id;
        // Exactly one popup means that one call opened one layer. The closing after it matters as
        // much: a popup left open would be read as the result of the next id if that id opened
        // nothing.
        EXPECT_EQ(popups().size(), 1u) << c.id;
        closeAll();
    }
    // An unknown id, "Gold1" (a drop id, not an item id) and a tool id without a row show nothing.
    for (const char* id : {"nothing", "Gold1", "DJ999"}) {
        Global::showItemDetail(id);
        EXPECT_EQ(shownLayout(), "") << id;
    }
}

TEST_F(ItemViewTest, DropsGoToThePopupOfTheirKind)
{
    const std::pair<const char*, const char*> cases[] = {
        {"T0301", "VIEW_TOWER"},      // a hero
        {"1B1S1T1", "VIEW_EQUIP"},    // equipment
        {"T0201_pi", "VIEW_TOWER"},   // a hero piece: the hero without "_pi"
        {"Gold1", "VIEW_MATERIAL"},   // gold by its drop name
        {"DJ013", "VIEW_MATERIAL"},   // anything else: the item-id dispatch
        {"DJ014*1", ""},              // a tool id without its row
        {"1B1S3T1_pi", "HANDBOOK_CHARACTER_PANEL"},   // a material: where to get it
    };
    for (auto [id, layout] : cases) {
        ItemView::showDropDetail(id);
        EXPECT_EQ(shownLayout(), layout) << id;
        closeAll();
    }
    // The layout alone does not tell which hero opened, so one piece is opened again and its title
    // compared with that of the hero whose id lacks the suffix.
    ItemView::showDropDetail("T0201_pi");
    EXPECT_EQ(text("Name"), Global::getMessage("TowerName_" + Global::TowerCsv.find("T0201")->Prototype));
}

TEST_F(ItemViewTest, TheHeroPopupShowsItsWeaknessesByTheSemicolonRule)
{
    // A class counts when a semicolon closes it. "5" has none and gives 0 icons, "5;" gives 1,
    // "5;6;" gives 2, and in "5;6" the open 6 is dropped, leaving 1.
    const std::pair<const char*, size_t> cases[] = {{"5", 0}, {"5;", 1}, {"5;6;", 2}, {"5;6", 1}};
    for (auto [xiangKe, icons] : cases) {
        load({{"TowerCsv", {{"T0301", {{"XiangKe", xiangKe}}}}}});
        ItemView::showTowerDetail("T0301");
        // The two holders are summed because the rule is about how many icons appear. Which button
        // answers to which class is checked by the presses below.
        EXPECT_EQ(filled("SubNode1") + filled("SubNode2"), icons) << xiangKe;
        // A class's button shows its tip; a button without a class shows none.
        for (size_t n = 1; n <= 2; ++n) {
            // The bubble of the press before may still be on screen. It is removed and forgotten
            // here, so a bubble found after the next press can come from that press alone.
            if (auto toast = CommonFunc::Toast.lock())
                toast->removeFromParent();
            CommonFunc::Toast.reset();
            press("onClickSubButton" + std::to_string(n));
            // With "5;6" there is one icon, so button 1 must raise a tip and button 2 must not.
            EXPECT_EQ(CommonFunc::Toast.lock() != nullptr, n <= icons) << xiangKe << " " << n;
        }
        closeAll();
    }
}

// Each hero's model stands inside the popup's stage and fills most of it, however large the hero is drawn.
TEST_F(ItemViewTest, TheHeroPopupsModelStandsInsideItsStage)
{
    // Counts the heroes that pass the filter. Without the minimum at the end, a change in the form
    // of the ids could skip them all and the test would pass with nothing checked.
    int checked = 0;
    for (const auto& entry : Global::TowerCsv) {
        // The length is tested first, so the character and substring reads stay inside the id.
        // "T0301" passes; "T0102" fails on its ending and "T0102_1" on its length.
        const auto& hero = *entry.record;
        // Each hero's first form, "T" and its number and "01".
        if (hero.ID.size() != 5 || hero.ID[0] != 'T' || hero.ID.substr(3) != "01")
            continue;
        ItemView::showTowerDetail(hero.ID);
        ASSERT_EQ(shownLayout(), "VIEW_TOWER") << hero.ID;
        auto root = popups().back()->getShownNode();
        auto stage = part("stage");
        auto holder = part("MonsterNode");
        ASSERT_TRUE(stage && holder) << hero.ID;
        ASSERT_EQ(holder->getChildren().size(), 1u) << hero.ID;
        // The model's drawn area is measured relative to the popup's root, the space in which the
        // stage's rectangle is built below. Comparing areas from two different spaces would say
        // nothing.
        const auto area = ShownArea::of(*holder->getChildren().front(), *root);
        ASSERT_TRUE(area) << hero.ID;
        // The stage's position is taken as its lower left corner. This holds while the stage is
        // placed directly in the root's space and anchored at that corner; moving it into another
        // holder in the layout calls for a conversion here.
        const engine::Rect room(stage->getPositionX(), stage->getPositionY(), stage->getContentSize().width,
                                stage->getContentSize().height);
        // One unit of slack on each side absorbs rounding from scaling the model.
        EXPECT_GE(area->getMinX(), room.getMinX() - 1.f) << hero.ID;
        EXPECT_LE(area->getMaxX(), room.getMaxX() + 1.f) << hero.ID;
        EXPECT_GE(area->getMinY(), room.getMinY() - 1.f) << hero.ID;
        EXPECT_LE(area->getMaxY(), room.getMaxY() + 1.f) << hero.ID;
        // The larger of the two ratios counts, because a model keeps its shape and may fill one
        // direction only. In a stage of 100 by 100, a hero drawn 40 by 90 gives 0.9 and passes,
        // while one of 40 by 50 gives 0.5 and fails.
        EXPECT_GE(std::max(area->size.width / room.size.width, area->size.height / room.size.height), 0.6f)
            << hero.ID << " is shrunk to " << area->size.width << " x " << area->size.height;
        ++checked;
        closeAll();
    }
    EXPECT_GE(checked, 10);
}

TEST_F(ItemViewTest, TheHeroPopupShowsTheBaseSkillsAndLeadsToEachSkill)
{
    const auto* hero = Global::TowerCsv.find("T0101");
    ItemView::showTowerDetail("T0101");
    // The two checks are opposites, so one attack icon shows and the other does not: the staff for
    // type 2, the sword for any other type.
    EXPECT_EQ(shown("CCSpriteSword"), hero->AtkType != 2);
    EXPECT_EQ(shown("CCSpriteStaff"), hero->AtkType == 2);
    EXPECT_FALSE(shown("GreenButton"));
    EXPECT_FALSE(shown("RedText"));
    EXPECT_TRUE(shown("Button")) << "the where-to-get button outside a battle";
    // The first skill of a hero is not in its own row. It is reached through the base weapon,
    // whose equipment row names the skill, and the popup opened below must show the name found
    // that way.
    const auto* weapon = Global::EquipCsv.find(hero->BaseWeapon);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(filled("SkillNode1"), 1u);
    press("onClickChoose1");
    ASSERT_EQ(popups().size(), 1u) << "the hero popup closes before the skill popup opens";
    EXPECT_EQ(shownLayout(), "VIEW_SKILL");
    EXPECT_EQ(text("ItemName"), Global::getMessage("TowerSkillName_" + weapon->Skill));
    // The skill leads back to its owner, the first hero of the equipment's class.
    press("onClickPiecesIcon");
    EXPECT_EQ(shownLayout(), "VIEW_TOWER");
    closeAll();

    // In a battle there is no where-to-get button.
    GameScene::mInstance = engine::Scene::create();
    // The battle scene is installed both as the current battle and as the loaded scene, as it
    // would be while a battle runs.
    LoadingScene::mInstance = GameScene::mInstance;
    engine::Director::getInstance().replaceScene(GameScene::mInstance);
    // A tick of no length lets the director take up the new scene without moving any animation on.
    engine::Director::getInstance().tick(0.f);
    // The helpers search the children of `scene`, so it has to follow the change or the popup
    // opened next would not be found.
    scene = GameScene::mInstance;
    ItemView::showTowerDetail("T0101");
    ASSERT_EQ(shownLayout(), "VIEW_TOWER");
    EXPECT_FALSE(shown("Button"));
    EXPECT_FALSE(shown("AccessT"));
}

TEST_F(ItemViewTest, TheEquipmentPopupColoursItsNameByStarAndShowsItsSlotsValues)
{
    // Stars 1 and 5 share a colour, so only 2, 3 and 4 have one of their own. The star count below
    // still tells 1 and 5 apart.
    const std::pair<int, engine::Color3B> colours[] = {
        {1, {237, 237, 237}}, {2, {90, 255, 113}}, {3, {44, 221, 254}}, {4, {238, 117, 253}}, {5, {237, 237, 237}}};
    for (auto [star, colour] : colours) {
        load({{"EquipCsv", {{"1B1S1T1", {{"Star", star}}}}}});
        ItemView::showEquipDetail("1B1S1T1");
        auto name = std::dynamic_pointer_cast<engine::Label>(part("ItemName"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getColor(), colour) << star;
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(shown("Star" + std::to_string(i)), i <= star) << star << " " << i;
        closeAll();
    }
    // The last round left the item at five stars. The shipped row is needed again before its slot
    // and attack are compared.
    load({});
    for (const char* id : {"1B1S1T1", "1B2S1T1", "1B3S1T1"}) {
        // The row is fetched after the reload, since a pointer taken before it would belong to
        // tables that have been dropped.
        const auto* row = Global::EquipCsv.find(id);
        ItemView::showEquipDetail(id);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(shown("Icon2_" + std::to_string(i)), i == row->Slot) << id;
            EXPECT_EQ(shown("Icon3_" + std::to_string(i)), i == row->Slot) << id;
        }
        // The popup describes the equipment as it is at level 1, not a piece the player owns. The
        // expected number comes from a local piece of that level, rounded to the nearest whole
        // number as a player would read it.
        const auto level1 = Equip::createLocalWithLevel(id, 1);
        EXPECT_EQ(text("Attack"), std::to_string(static_cast<long long>(std::llround(level1->getAttack())))) << id;
        EXPECT_EQ(filled("Pieces"), 1u) << "the owner hero's piece";
        press("onClickPiecesIcon");
        EXPECT_EQ(shownLayout(), "VIEW_TOWER") << id;
        // The hero takes the place of the equipment popup; it does not open on top of it.
        EXPECT_EQ(popups().size(), 1u);
        closeAll();
    }
}

TEST_F(ItemViewTest, TheWeaknessClassPopupListsEachCounteringHeroOnceInTypeOrder)
{
    ItemView::showDamageSort("5");
    ASSERT_EQ(shownLayout(), "VIEWITEM_FEAR");
    EXPECT_FALSE(shown("RightButton"));
    auto size = part("Size");
    ASSERT_NE(size, nullptr);
    std::shared_ptr<engine::TableView> table;
    // The table has no name to search for, so it is found by its type among the children of the
    // area that holds it.
    for (const auto& c : size->getChildren())
        if (auto t = std::dynamic_pointer_cast<engine::TableView>(c))
            table = t;
    ASSERT_NE(table, nullptr);
    // One cell holds up to three heroes side by side, with outlets numbered 1 to 3. Reading cell 0
    // alone therefore covers the whole expected list.
    auto cell = table->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    std::vector<std::string> names;
    for (int j = 1; j <= 3; ++j)
        if (auto l = std::dynamic_pointer_cast<engine::Label>(engine::findNodeByName(cell, "ItemName" + std::to_string(j))))
            names.push_back(l->getString());
    // The order is part of the check. A hero listed twice, or a missing one, changes the collected
    // names and fails the comparison.
    const std::vector<std::string> expected = {Global::getTowerName("T0301"), Global::getTowerName("T0901"),
                                               Global::getTowerName("T1101")};
    EXPECT_EQ(names, expected);
    // A hero of the list opens on top; the class popup stays beneath it.
    ASSERT_TRUE(pressIn(cell, "PiecesIcon2"));
    // Two layers are expected here, unlike the jump from a hero to its skill, which leaves one.
    // The second icon belongs to the second name of the list, T0901.
    ASSERT_EQ(popups().size(), 2u);
    EXPECT_EQ(shownLayout(), "VIEW_TOWER");
    EXPECT_EQ(text("Name"), Global::getMessage("TowerName_" + Global::TowerCsv.find("T0901")->Prototype));
}

TEST_F(ItemViewTest, CancelClosesAndCurrenciesOutsideTheTableShowTheBarePopup)
{
    ItemView::showResDetail(8, 30);
    EXPECT_EQ(text("ItemName"), Global::getMessage("MeritInfo"));
    EXPECT_EQ(filled("ItemIcon"), 1u);
    press("onClickCancel");
    EXPECT_TRUE(popups().empty());
    ItemView::showResDetail(5, 30);
    EXPECT_EQ(shownLayout(), "VIEW_MATERIAL");
    EXPECT_EQ(filled("ItemIcon"), 0u);
    EXPECT_FALSE(shown("StarBG1"));
}

// The rows of the newest popup's source table, built for the first `n` indices.
std::vector<engine::NodePtr> sourceRows(const engine::NodePtr& size, size_t n)
{
    // An index for which the table gives no cell is left out, so fewer than `n` rows may come
    // back. Callers check the size before they use an index.
    std::vector<engine::NodePtr> rows;
    for (const auto& c : size->getChildren())
        if (auto t = std::dynamic_pointer_cast<engine::TableView>(c))
            for (size_t i = 0; i < n; ++i)
                if (auto cell = t->cellAtIndex(i))
                    rows.push_back(cell);
    return rows;
}

// An equipment id that no shipped tollgate drops.
std::string undroppedEquipment()
{
    // The answer depends on the tables loaded at that moment. Call it while the shipped ones are
    // in place, before a test makes some tollgate drop the piece. The id is returned as a copy and
    // stays good after a reload; an empty one means that all equipment is dropped somewhere.
    for (const auto& e : Global::EquipCsv)
        if (!Global::DropTollgateMap.find(e.record->ID))
            return e.record->ID;
    return "";
}

std::string labelIn(const engine::NodePtr& root, const std::string& name)
{
    // Does for any subtree what text() does for the newest popup. Table cells need it, because
    // several of them carry parts with the same names.
    auto l = std::dynamic_pointer_cast<engine::Label>(engine::findNodeByName(root, name));
    return l ? l->getString() : "<none>";
}

bool visibleIn(const engine::NodePtr& root, const std::string& name)
{
    auto n = engine::findNodeByName(root, name);
    return n && n->isVisible();
}

TEST_F(ItemViewTest, TheWhereToGetGuideListsTheDroppingTollgatesInOrderWithTheirMarks)
{
    // Tollgates 45, 12 and the elite 2012 drop the piece.
    const std::string piece = undroppedEquipment();
    ASSERT_FALSE(piece.empty());
    // The piece is put into a different drop column of each tollgate, so a guide that read only
    // the first column would miss two of the three sources.
    load({{"TollgateScv", {{"12", {{"NormalDrop1", piece}}}, {"45", {{"NormalDrop2", piece}}}, {"2012", {{"NormalDrop3", piece}}}}}});
    engine::Json base = engine::Json::array();
    for (int id = 1; id <= 20; ++id)
        base.push_back({{std::to_string(id), {900, 2, {0, 0, 0}, {0, 0, 0}, 3, 3}}});
    // Twenty cleared tollgates make 21 the last one unlocked. That puts 12 behind the player and
    // 45 ahead, which gives the list one open and one locked ordinary row.
    TollgateData::init({{"base_tollgate", base}});
    ItemView::showMaterialGuide(piece);
    ASSERT_EQ(shownLayout(), "HANDBOOK_CHARACTER_PANEL");
    EXPECT_EQ(text("ItemName"), Global::getMessage("EquipName_" + piece));
    auto rows = sourceRows(part("Size2"), 3);
    ASSERT_EQ(rows.size(), 3u);
    // One expected text serves two rows: tollgate 12 and the elite 2012 both have to show the
    // number 12, not the elite's full id.
    char twelve[128];
    std::snprintf(twelve, sizeof twelve, Global::getMessage("HintTollgate").c_str(), 12);
    // Sorted by id, the elite tollgate comes last. The flag tells which of the two marks must be
    // visible, and the loop checks that the other one is hidden.
    const std::pair<long long, bool> order[] = {{12, false}, {45, false}, {2012, true}};
    for (size_t i = 0; i < 3; ++i) {
        const auto [id, elite] = order[i];
        EXPECT_EQ(labelIn(rows[i], "TopTitle"), Global::getMessage("TollgateName_" + Global::TollgateScv.find(id)->MapID)) << id;
        EXPECT_EQ(visibleIn(rows[i], "Elite"), elite) << id;
        EXPECT_EQ(visibleIn(rows[i], "Ordinary"), !elite) << id;
    }
    EXPECT_EQ(labelIn(rows[0], "Below"), twelve);
    EXPECT_EQ(labelIn(rows[2], "Below"), twelve) << "an elite tollgate shows its level number";
    // 12 is open after twenty cleared tollgates; 45 and the elite 2012 are locked.
    EXPECT_FALSE(visibleIn(rows[0], "Unlocked"));
    EXPECT_TRUE(visibleIn(rows[0], "ButtonStartBattle"));
    EXPECT_TRUE(visibleIn(rows[1], "Unlocked"));
    EXPECT_FALSE(visibleIn(rows[1], "ButtonStartBattle"));
    closeAll();

    // An item no tollgate drops lists nothing.
    load({});
    // The shipped tables are back, so the same piece has lost its three sources. The popup still
    // opens, but its list gives no row at index 0.
    ItemView::showMaterialGuide(piece);
    EXPECT_TRUE(sourceRows(part("Size2"), 1).empty());
}

TEST_F(ItemViewTest, AnActivitySourceOpensAtItsStarTotal)
{
    // The first row with an id above 20000 stands for the activity tollgates, so the test does not
    // depend on a particular one being shipped.
    long long activity = 0;
    for (const auto& e : Global::TollgateScv)
        if (e.record->ID > 20000 && activity == 0)
            activity = e.record->ID;
    ASSERT_NE(activity, 0);
    const std::string piece = undroppedEquipment();
    // Here the unlock text is a plain number and is met by the player's stars. With 40 asked for,
    // 39 keeps the row locked and 42 opens it, one case on either side of the limit.
    load({{"TollgateScv", {{std::to_string(activity), {{"NormalDrop1", piece}, {"Unlock", "40"}}}}}});
    for (auto [cleared, open] : {std::pair{13, false}, std::pair{14, true}}) {   // three stars each: 39, then 42
        engine::Json base = engine::Json::array();
        for (int id = 1; id <= cleared; ++id)
            base.push_back({{std::to_string(id), {900, 3, {0, 0, 0}, {0, 0, 0}, 3, 3}}});
        // The progress is set anew in both rounds, so the second total is 14 times 3 and not added
        // to the first.
        TollgateData::init({{"base_tollgate", base}});
        ItemView::showMaterialGuide(piece);
        auto rows = sourceRows(part("Size2"), 1);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(labelIn(rows[0], "Below2"), Global::getMessage("HintFromActivity"));
        EXPECT_EQ(visibleIn(rows[0], "Unlocked"), !open) << TollgateData::getTotalStar();
        EXPECT_FALSE(visibleIn(rows[0], "Nomber"));
        closeAll();
    }
}

TEST_F(ItemViewTest, OnTheWorldMapAGuideJumpOpensTheLevelStartPanelWithoutASceneChange)
{
    const std::string piece = undroppedEquipment();
    load({{"TollgateScv", {{"12", {{"NormalDrop1", piece}}}}}});
    engine::Json base = engine::Json::array();
    for (int id = 1; id <= 20; ++id)
        base.push_back({{std::to_string(id), {900, 2, {0, 0, 0}, {0, 0, 0}, 3, 3}}});
    TollgateData::init({{"base_tollgate", base}});
    // Making the running scene the map's instance is what puts the player on the world map here.
    // The mask layer is added as well, since the map's own building, which would have made it,
    // does not run.
    WorldMap::mInstance = scene;
    LoadingScene::mInstance = scene;
    WorldMap::mMaskLayer = MaskLayer::create();
    scene->addChild(WorldMap::mMaskLayer, 50);
    // Notes whether the jump announces the tollgate. The listener is tied to the scene and has to
    // be in place before the button is pressed.
    bool posted = false;
    engine::Director::getInstance().getEventDispatcher().addCustomEventListener(Global::MSG_TOLLGATE, [&] { posted = true; },
                                                                               scene.get());
    ItemView::showMaterialGuide(piece);
    auto rows = sourceRows(part("Size2"), 1);
    ASSERT_EQ(rows.size(), 1u);
    // The popup is held by its own pointer, so its state can still be read once it has left the
    // scene and popups() no longer returns it.
    auto guide = popups().back();
    ASSERT_TRUE(pressIn(rows[0], "ButtonStartBattle"));
    EXPECT_EQ(TollgateData::getCurrentID(), 12);
    EXPECT_FALSE(guide->isVisible()) << "hidden at once";
    EXPECT_NE(LevelStartUI::mInstance, nullptr) << "the level-start panel of tollgate 12";
    EXPECT_TRUE(posted);
    // The guide is first hidden and then removed within the next frames, so its parent is checked
    // only after a few ticks.
    for (int i = 0; i < 3; ++i)
        engine::Director::getInstance().tick(1.f / 60.f);
    EXPECT_EQ(guide->getParent(), nullptr) << "and gone a moment later";
    // The scene is the one the test started with, which shows that the jump opened the panel in
    // place.
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), scene);
}

} // namespace

// The reveal of a hero: new ones close at once, heroes of an owned prototype show the pieces note,
// and nothing but the reveal's buttons closes it.
TEST_F(ItemViewTest, TheNewHeroRevealClosesOnlyByItsButtonsAndNotesPiecesForAnOwnedPrototype)
{
    const auto* row = Global::TowerCsv.find("T0102_1");
    ASSERT_NE(row, nullptr);
    // The later steps rest on this link: owning T0101 counts as owning the prototype of T0102_1.
    // If the row changed, the note would not be due and the test would fail for another reason.
    ASSERT_EQ(row->Prototype, "T0101");
    // One counter runs through the three reveals. It must read 1, 2 and 3 after they close, so a
    // callback that is skipped or run twice shows at the next check.
    int closed = 0;
    // Touches come after the pop-in, as a player's would.
    auto touchOutside = [] {
        // Forty ticks of a sixtieth make two thirds of a second, time for the opening animation to
        // end before the touch in the corner.
        for (int i = 0; i < 40; ++i)
            engine::Director::getInstance().tick(1.f / 60.f);
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchTouchBegan(1, {2.f, 2.f});
        d.dispatchTouchEnded(1, {2.f, 2.f});
    };

    // The reward panel's link: the start-up points it at the reveal.
    PanelResult::links.showGetTowerEffect("T0102_1", [&closed] { ++closed; });
    ASSERT_EQ(shownLayout(), "buy_item_tab4");
    EXPECT_EQ(text("Label"), Global::getMessage("TowerName_T0102_1"));
    EXPECT_EQ(filled("NodeCharactor"), 1u);
    EXPECT_EQ(filled("NodeTitle"), 1u);
    touchOutside();
    EXPECT_EQ(popups().size(), 1u) << "a touch outside never closes the reveal";
    press("onClickShare");
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(closed, 1);

    PlayerData::initTower(engine::Json::parse(R"({"hero": [{"id": 501, "no": "T0101", "lvl": 3}], "select": []})"));
    // An update without heroes leaves T0102_1 out of the latest delivery. With T0101 owned, the
    // reveal then has to count it as a repeat and show the pieces.
    PlayerData::updateTower(nullptr, nullptr);
    ItemView::showGetTowerEffect("T0102_1", [&closed] { ++closed; });
    press("onClickShare");
    // The same button now behaves differently: the layer stays, and the callback has to wait until
    // the note is answered.
    ASSERT_EQ(popups().size(), 1u);
    // The note takes the reveal's place on the same dim layer.
    const auto layer = popups().back();
    // The search starts at the layer itself, because the content it first showed has been
    // exchanged for the note.
    ASSERT_TRUE(engine::findNodeByName(layer, "Buy_item_message"));
    EXPECT_FALSE(engine::findNodeByName(layer, "buy_item_tab4"));
    EXPECT_EQ(labelIn(layer, "Label"), "*" + std::to_string(row->RegetTowerPieces));
    EXPECT_EQ(labelIn(layer, "MessageText"), Global::getMessage("HintTowerPiece"));
    EXPECT_EQ(engine::findNodeByName(layer, "IconNode")->getChildren().size(), 1u);
    touchOutside();
    EXPECT_EQ(closed, 1) << "the note closes only by Yes";
    ASSERT_TRUE(pressIn(layer, "MessageYes"));
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(closed, 2);

    // The latest update delivered it: a new hero after all.
    const auto update = engine::Json::parse(R"([{"id": 502, "no": "T0102_1", "lvl": 1}])");
    // T0101 is still owned, yet the hero arrived with this update and so counts as new. The reveal
    // closes at once and no note follows.
    PlayerData::updateTower(&update, nullptr);
    ItemView::showGetTowerEffect("T0102_1", [&closed] { ++closed; });
    press("onClickShare");
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(closed, 3);
    // The player's heroes are static and this fixture's TearDown does not clear them, so the test
    // removes what it added.
    PlayerData::towers.clear();
}

// The endless rewards: tiers by ID, the player's own tier the last row enclosing the rank, rows
// read by position whatever form their numbers take.
TEST_F(ItemViewTest, TheEndlessRankRewardsShowTiersByIdAndTheOwnTierOfTheRank)
{
    // Builds one server row, read by position. The rank range stands at 2 and 3, and three rewards
    // follow from position 5 as kind, item and count. Rewards two and three are the same in all
    // rows built here: 100 of kind 1 and 5 of kind 2. The ids and ranks are Json so that a row can
    // carry text in place of a number.
    auto row = [](Json id, Json from, Json to, int kind1, const char* item1) {
        return Json::array({id, 3, from, to, "m", kind1, item1, 7, 1, "", 100, 2, "", 5});
    };
    // The rows arrive out of order on purpose, and row 5 has its ranks as text. For rank 25, rows
    // 5 (11 to 50) and 7 (20 to 30) both fit. The row with id "x" would fit too with 1 to 1000,
    // but it drops out for want of a number.
    const Json config = Json::array({
        row(3, 3, 3, 3, "DJ002"), row(1, 1, 1, 1, ""), row(2, 2, 2, 2, ""),
        row(5, "11", "50", 3, "DJ002"), row(4, 4, 10, 3, ""),
        Json::array({6, 3, 1, 100}),          // short: skipped
        row("x", 1, 1000, 1, ""),             // no ID: skipped
        row(7, 20, 30, 3, "DJ002"),           // also encloses 25, and comes last
    });
    PlayerData::mPlayerRanking["endless"] = 25;
    ItemView::showWorldRandReward(config);
    ASSERT_EQ(shownLayout(), "Newrank_reward");
    EXPECT_EQ(text("mepaihang"), "25");
    EXPECT_FALSE(shown("ButtonPvp"));
    EXPECT_TRUE(shown("ButtonEndless"));
    // Each tier is named by its ranks, the fourth by its band.
    EXPECT_EQ(text("Tier1"), string::format(Global::getMessage("HintUiRankReward_1"), {1LL}));
    // A tier of a single rank is named by that rank, a wider one by both ends: row 4 gives 4 and
    // 10.
    EXPECT_EQ(text("Tier4"), string::format(Global::getMessage("HintUiRankReward_2"), {4LL, 10LL}));
    EXPECT_EQ(text("Tier5"), Global::getMessage("HintUiRankReward_3"));
    EXPECT_EQ(text("benzhoujiangli"), Global::getMessage("HintUiRankReward_5"));
    EXPECT_EQ(text("StartCaption"), Global::getMessage("HintUiRankReward_6"));
    // Tier t shows the t-th row by ID: 1 gold, 2 diamonds, 3 the item, 4 an empty item.
    EXPECT_EQ(filled("1Drop11"), 1u);
    EXPECT_EQ(filled("1Drop12"), 1u);
    EXPECT_EQ(filled("1Drop13"), 1u);
    EXPECT_EQ(filled("1Drop14"), 0u) << "an item reward without an id shows nothing";
    EXPECT_FALSE(shown("ItemLevel14"));
    EXPECT_EQ(text("ItemLevel11"), "x7");
    // The two digits are the reward's line and then its tier. "21" is the second reward of tier 1
    // and shows 100, while "35" below is the third reward of tier 5 and shows 5.
    EXPECT_EQ(text("ItemLevel21"), "x100");
    // Column 5 is row 7's (the last enclosing 25), not row 5's.
    EXPECT_EQ(filled("1Drop15"), 1u);
    EXPECT_EQ(text("ItemLevel35"), "x5");
    // Each count stands inside its slot, off the frame line.
    for (const char* place : {"11", "21", "31", "12", "22", "32", "13", "15", "35"}) {
        auto count = std::dynamic_pointer_cast<engine::Label>(part(std::string("ItemLevel") + place));
        auto slot = part(std::string("Slot") + place);
        ASSERT_TRUE(count && slot && count->isVisible()) << place;
        // The check answers with a description of what is wrong, so an empty text means that the
        // count sits well.
        EXPECT_EQ(layoutcheck::countOffFrame(*count, *slot), "") << place;
    }

    // A remembered reward opens its detail; an empty cell opens nothing.
    press("onClickItem14");
    EXPECT_EQ(popups().size(), 1u);
    // The detail opens above the rewards, which stay open beneath it; hence two popups.
    press("onClickItem13");
    EXPECT_EQ(popups().size(), 2u);
    EXPECT_EQ(shownLayout(), "VIEW_MATERIAL");
    closeAll();

    // Rank 0 lies below the start of every range, so the player has no tier of their own and the
    // rank line shows a text instead of a number.
    PlayerData::mPlayerRanking["endless"] = 0;
    ItemView::showWorldRandReward(config);
    EXPECT_EQ(text("mepaihang"), Global::getMessage("HintList_1"));
    EXPECT_EQ(filled("1Drop15"), 0u) << "no tier holds rank 0";
    press("onClickCancel");
    EXPECT_TRUE(popups().empty());
    // The ranking is static player data, so it is emptied for the tests that follow.
    PlayerData::mPlayerRanking.clear();
}

// The arena card: who the player is and the five lords; the fight button goes through the link
// the start-up sets, unless the caller says there is no fight.
TEST_F(ItemViewTest, TheArenaCardShowsThePlayersFormationAndFightsOnlyWhenAsked)
{
    // Three lords for five places: one with equipment, one without, and one whose id has no row.
    // The last shows that an unknown lord leaves its place empty and does not stop the card from
    // opening.
    const Json record = Json::parse(R"({"uin": "812", "rank": 7, "dis_name": "Bob", "avtar": "", "icon": 3,
        "pvp_atk": 4321, "formation": [
          {"lord_no": "T0101", "lord_equip": [{"u1": ["1B1S1T1", 0]}], "corps_pvp_atk": 900, "corps_level": 4,
           "corps_soldier_count": 12},
          {"lord_no": "T0201", "lord_equip": [], "corps_pvp_atk": 800, "corps_level": 2, "corps_soldier_count": 6},
          {"lord_no": "no such lord"}]})");
    // Checked before the link is replaced below; afterwards it would say nothing about the
    // start-up.
    ASSERT_TRUE(ItemView::links.startPvpBattle) << "set by the start-up";
    std::vector<std::pair<std::string, long long>> fights;
    // A recorder takes the link's place, so pressing the button notes who would be fought and
    // starts no battle.
    ItemView::links.startPvpBattle = [&fights](const std::string& uin, long long rank) { fights.emplace_back(uin, rank); };

    ItemView::showPvpPlayerInfo(record, false);
    ASSERT_EQ(shownLayout(), "PVP_INFO");
    EXPECT_FALSE(shown("infoButton"));
    EXPECT_FALSE(shown("infoButtonT"));
    closeAll();

    ItemView::showPvpPlayerInfo(record);
    EXPECT_TRUE(shown("infoButton"));
    EXPECT_EQ(text("infoButtonT"), Global::getMessage("HintUiPvp_Tools_2"));
    EXPECT_EQ(text("rankTitle"), Global::getMessage("HintUiPvp_Main_1"));
    EXPECT_EQ(text("name"), "Bob");
    EXPECT_EQ(text("zhandouli"), "4321");
    EXPECT_EQ(text("Number1"), "7");
    EXPECT_EQ(filled("SpriteNode1"), 1u);
    EXPECT_EQ(filled("CCNode1"), 1u);
    EXPECT_EQ(filled("CCNode2"), 1u);
    EXPECT_EQ(filled("CCNode3"), 0u) << "a lord without a row is passed by";
    auto tab = part("CCNode1")->getChildren().front();
    EXPECT_EQ(labelIn(tab, "lv1"), "LV4");
    // The record has a single soldier count, and the card shows it on both sides of the slash.
    EXPECT_EQ(labelIn(tab, "power2"), "12/12");
    EXPECT_EQ(labelIn(tab, "Number"), "900");
    press("infoButton");
    // One entry is expected, with the id as text and the rank as a number, just as the record
    // gives them. The earlier card without a fight must have added nothing.
    EXPECT_EQ(fights, (std::vector<std::pair<std::string, long long>>{{"812", 7}}));
    EXPECT_EQ(popups().size(), 1u) << "the card stays open while the fight starts";
}

// The list cells ---------------------------------------------------------------------------------

class ItemCellsTest : public ItemViewTest {
protected:
    // The first equipment row of a slot that carries a skill.
    static std::string equipOfSlot(int slot)
    {
        // The skill is required because the cells show a skill icon beside the item's, and the
        // tests count and tap that icon. With no such row the id is empty, and the tests have to
        // notice that themselves.
        for (const auto& e : Global::EquipCsv)
            if (e.record->Slot == slot && Global::TowerSkillCsv.find(e.record->Skill))
                return e.record->ID;
        return "";
    }
    static EquipPtr piece(int slot, const std::string& uuid)
    {
        // Builds the piece from the form the server sends. The uuid is the caller's, so a test can
        // tell which piece a callback reports.
        return Equip::createWithServerData(uuid, Json::array({equipOfSlot(slot), 0}));
    }
    // Puts the cell on the scene, as a list would.
    CCBNodePtr shownCell(const CCBNodePtr& cell)
    {
        // All cells go to the same point, so a cell has to leave the scene before the next one is
        // tapped, or the two would overlap.
        cell->node()->setPosition({320.f, 480.f});
        scene->addChild(cell->node());
        return cell;
    }
    static engine::Vec2 centreOf(const engine::NodePtr& node)
    {
        // A node's position is given in its parent's space, so the parent converts it. This is the
        // centre only for nodes anchored at their middle, as the tapped icons are taken to be.
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    static void tap(engine::Vec2 from, engine::Vec2 to)
    {
        auto& d = engine::Director::getInstance().getEventDispatcher();
        // A full touch through the dispatcher: it begins at `from`, then moves to and ends at
        // `to`. With two equal points it is a plain tap; with different ones it is a slide from
        // one place to another.
        d.dispatchTouchBegan(1, from);
        d.dispatchTouchMoved(1, to);
        d.dispatchTouchEnded(1, to);
    }
    static bool visible(const CCBNodePtr& cell, const std::string& outlet)
    {
        auto n = cell->outlet(outlet);
        return n && n->isVisible();
    }
    static std::string label(const CCBNodePtr& cell, const std::string& outlet)
    {
        auto l = cell->outlet<engine::Label>(outlet);
        return l ? l->getString() : "<none>";
    }
};

TEST_F(ItemCellsTest, AReusedEquipmentCellShowsOnlyItsNewSlotsValuesAndSelectsByUuid)
{
    const auto first = piece(1, "u-1");
    const auto second = piece(2, "u-2");
    ASSERT_TRUE(first && second);
    std::vector<std::string> selected;
    auto cell = shownCell(ItemView::createEquipGridNew(first, {}, false, [&](const std::string& u) { selected.push_back(u); }));
    // Slot 1 shows speed and toughness, which slot 2 must not. They are checked as visible first,
    // so that finding them hidden after the reuse proves that the cell was cleaned up.
    EXPECT_TRUE(visible(cell, "Speed"));
    EXPECT_TRUE(visible(cell, "Toughness"));
    EXPECT_TRUE(visible(cell, "EquipBagNode"));
    EXPECT_FALSE(visible(cell, "EquipNode"));
    const int id = cell->CCBUUID;
    // Taking the cell off the scene makes its node free for the pool. If it stayed, the next call
    // would have to hand out a different node and the reuse would go untested.
    cell->node()->removeFromParent();

    auto again = shownCell(ItemView::createEquipGridNew(second, {}, true, [&](const std::string& u) { selected.push_back(u); }));
    // The checks below have value only if this is the same node, so the test stops here if it is
    // not.
    ASSERT_EQ(again->CCBUUID, id) << "the pool hands the same node out again";
    struct Shown {
        const char* outlet;
        bool visible;
    } stats[] = {{"Crit", true}, {"Physicaldefense", true}, {"Speed", false}, {"Toughness", false},
                 {"Attack", false}, {"Magicdefense", false}, {"EquipNode", true}, {"EquipBagNode", false},
                 {"ItemLevel", false}, {"SelectNode", false}, {"ItemName_2", false}};
    for (const auto& s : stats)
        EXPECT_EQ(visible(again, s.outlet), s.visible) << s.outlet;
    EXPECT_EQ(label(again, "ItemName_1"), Global::getMessage("EquipName_" + second->getEquipID()));
    EXPECT_EQ(label(again, "lv1"), "Lv" + std::to_string(second->getCurrLevel()));
    EXPECT_EQ(label(again, "SellPrice"), std::to_string(second->getCsv().SellPrice));
    // Icons left over from the first piece would raise this count above two.
    EXPECT_EQ(again->outlet("ItemIcon")->getChildren().size(), 2u) << "the new icon and its tap layer only";
    EXPECT_EQ(again->outlet("Ability")->getChildren().size(), 1u);
    ASSERT_TRUE(pressIn(again->node(), "onClickSelectEquipButton"));
    // The button must report the second piece alone. A handler kept from the first use would add
    // another entry to the list.
    EXPECT_EQ(selected, (std::vector<std::string>{"u-2"}));
}

TEST_F(ItemCellsTest, AnIconTapOpensItsPopupOnlyInsideTheViewAndOnlyWhenItEndsOnTheSameIcon)
{
    // The cell's view check reads this variable by reference, so the test can move the cell in and
    // out of the list's view without building it again.
    bool inView = false;
    auto cell = shownCell(ItemView::createEquipGridNew(piece(3, "u-3"), [&](float, float) { return inView; }, false, {}));
    const auto equipIcon = centreOf(cell->outlet("ItemIcon")->getChildren().front());
    const auto skillIcon = centreOf(cell->outlet("Ability")->getChildren().front());

    tap(equipIcon, equipIcon);
    EXPECT_TRUE(popups().empty()) << "out of the list's view";
    inView = true;
    // The view check now passes, so it is the change of icon that has to stop this touch.
    tap(equipIcon, skillIcon);
    EXPECT_TRUE(popups().empty()) << "began on one icon, ended on another";
    tap(equipIcon, equipIcon);
    EXPECT_EQ(shownLayout(), "VIEW_EQUIP");
    closeAll();
    tap(skillIcon, skillIcon);
    EXPECT_EQ(shownLayout(), "VIEW_SKILL");
}

TEST_F(ItemCellsTest, PieceAndMaterialCellsHideTheirOwnSelectButtonAndOpenTheItemsPopup)
{
    // Any material will do, so the first row is taken. The names and texts expected below are
    // built from its id.
    const std::string material = Global::Material.begin()->record->ID;
    struct Case {
        CCBNodePtr cell;
        // An empty `popup` means that the layout is not compared; the test then asks only that a
        // single popup opens.
        std::string name, describe, popup;
    } cases[] = {
        {ItemView::createTowerPiece("T0101_pi", {}, {}), Global::getMessage("TowerName_T0101_pi"),
         Global::getMessage("TowerDescription_T0101_pi"), "VIEW_TOWER"},
        {ItemView::createMaterialItem(material, {}, {}), Global::getMessage("MaterialName_" + material),
         Global::getMessage("MaterialDescribe_" + material), ""},
    };
    for (auto& c : cases) {
        shownCell(c.cell);
        EXPECT_FALSE(visible(c.cell, "SelectEquipButton"));
        EXPECT_FALSE(visible(c.cell, "ItemLayer"));
        EXPECT_TRUE(visible(c.cell, "EquipBagButton"));
        EXPECT_EQ(label(c.cell, "ItemName_1"), c.name);
        EXPECT_EQ(label(c.cell, "MaterialDescribe"), c.describe);
        // These cells were made without a view check, and the tap must still open the popup: no
        // check counts as being in view.
        const auto icon = centreOf(c.cell->outlet("ItemIcon")->getChildren().front());
        tap(icon, icon);
        EXPECT_EQ(popups().size(), 1u) << c.name;
        if (!c.popup.empty()) {
            EXPECT_EQ(shownLayout(), c.popup);
        }
        closeAll();
        // The next cell is placed at the same point, so this one has to go first or it could take
        // the tap.
        c.cell->node()->removeFromParent();
    }
}
