// The bag panel of the main scene: its rows and their order, both tabs, the star filter, the
// selection, selling with its question for blue or better, its other buttons, the icon taps of its
// cells; and the bag reached from the bottom bar, selling against the real local server.
#include "GamePaths.hpp"
#include "ui/DepotBagUI.hpp"

#include "account/Backpack.hpp"
#include "account/Equip.hpp"
#include "core/CCBPool.hpp"
#include "core/GlobalText.hpp"
#include "core/TipsLayer.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"
#include "engine/ResourceMisses.hpp"
#include "engine/TableView.hpp"
#include "server/Fixture.hpp"
#include "tests/battle/LoginRoadSupport.hpp"
#include "tests/server/ServerFixture.hpp"
#include "tests/support/EquipmentRow.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "tests/support/ShotChecks.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "ui/PlaceholderPanel.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Json = nlohmann::json;

// What the bag shows, read through its layout.
struct BagView {
    // Asks the bag for its layout on each call and keeps no pointer, so the helpers below go on
    // working after the panel has been closed and shown again.
    static std::shared_ptr<CCBNode> ui() { return DepotBagUI::layout(); }
    static bool shown(const std::string& outlet)
    {
        // False stands both for a hidden node and for an outlet that does not exist, and also for
        // a bag that is not up. A wrong name therefore shows itself only where true is expected.
        auto node = ui() ? ui()->outlet(outlet) : nullptr;
        return node && node->isVisible();
    }
    static std::string text(const std::string& outlet)
    {
        auto label = ui() ? ui()->outlet<engine::Label>(outlet) : nullptr;
        // The marker keeps a missing label apart from one whose text is empty.
        return label ? label->getString() : "<none>";
    }
    // A button of the bag by its callback (or outlet) name.
    static void press(const std::string& name)
    {
        // A failed assert here ends only this helper. The calling test goes on unless it wraps the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(ui());
        auto button = std::dynamic_pointer_cast<engine::ControlButton>(engine::findNodeByName(ui()->node(), name));
        ASSERT_TRUE(button) << name;
        // Raises the control's event directly, with no screen position involved. Where the place
        // of a tap matters, the tests use tapAt or the touch dispatcher instead.
        button->sendEvents(engine::ControlEvent::TouchUpInside);
    }
    static std::shared_ptr<engine::TableView> table(const std::string& host)
    {
        // Looks only at the direct children of the host. A null result is a valid answer: it is
        // how a test tells that the list does not stand under this host.
        auto node = ui() ? ui()->outlet(host) : nullptr;
        if (!node)
            return nullptr;
        for (const auto& child : node->getChildren())
            if (auto t = std::dynamic_pointer_cast<engine::TableView>(child))
                return t;
        return nullptr;
    }
    static std::vector<std::string> ids(int tab)
    {
        // The uuids come out in the order of the rows, so comparing the result with a vector
        // checks the sorting as well as the content.
        std::vector<std::string> out;
        for (const auto& row : DepotBagUI::rows(tab))
            out.push_back(row->ID);
        return out;
    }
    static std::vector<std::string> selected()
    {
        // Keeps the order in which the rows were selected, which can differ from the order in
        // which they are listed.
        std::vector<std::string> out;
        for (const auto& row : DepotBagUI::selection())
            out.push_back(row->ID);
        return out;
    }
    // Taps the select box of the cell built for the row of tab 1 with that uuid.
    static void tick(const std::string& uuid)
    {
        for (const auto& row : DepotBagUI::rows(1))
            if (row->ID == uuid) {
                // A row can be listed without having a cell, so a test must only tick rows that
                // are in view. This assert tells that case apart from a uuid that is not listed at
                // all, which reaches FAIL below.
                ASSERT_TRUE(row->ccb) << uuid << " has no cell in view";
                auto box = std::dynamic_pointer_cast<engine::ControlButton>(engine::findNodeByName(row->ccb->node(), "SelectBox"));
                ASSERT_TRUE(box && box->isVisibleOnStage()) << "the tick box shows";
                box->sendEvents(engine::ControlEvent::TouchUpInside);
                return;
            }
        FAIL() << uuid << " is not listed";
    }
    static bool ticked(const std::string& uuid)
    {
        // Reads the tick from the cell itself and not from the selection, so a test can catch the
        // two disagreeing. A row that is not listed or has no cell counts as not ticked.
        for (const auto& row : DepotBagUI::rows(1))
            if (row->ID == uuid && row->ccb)
                if (auto tick = row->ccb->outlet("SelectItemYes"))
                    return tick->isVisible();
        return false;
    }
    static engine::Vec2 centre(const engine::NodePtr& node)
    {
        // A position is given in the space of the parent, so the parent has to convert it. The
        // result is the node's middle only if the node is anchored there, as the tapped icons
        // need.
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
};

// Equipment and backpack live in static data that outlives a single test. They are emptied after
// the base fixture is up and again before it goes down, so no test starts with the items of
// another.
class DepotBagUITest : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        hubtest::HubFixture::SetUp();
        EquipData::reset();
        PlayerData::resetBackpack();
    }
    void TearDown() override
    {
        EquipData::reset();
        PlayerData::resetBackpack();
        hubtest::HubFixture::TearDown();
    }
    // Puts an unworn item of that equipment id and total experience into the bag.
    static void add(const std::string& uuid, const std::string& equipId, long long exp = 0)
    {
        // The pair has the shape the server uses for an item: equipment id, then total experience.
        // The level is not given, it follows from the experience.
        auto item = Equip::createWithServerData(uuid, Json::array({equipId, exp}));
        ASSERT_TRUE(item) << equipId;
        // The map is keyed by uuid, so adding the same uuid twice replaces the first item and the
        // bag does not grow.
        EquipData::mEquips[uuid] = item;
    }
    static long long expOfLevel(const std::string& equipId, int level)
    {
        // Builds a throwaway item at the wanted level and reads its total experience. Passing that
        // sum to add() gives an item of exactly this level, without writing the experience table
        // into the test.
        return Equip::createLocalWithLevel(equipId, level)->getExp();
    }
    void openBag()
    {
        // Items have to be put in before this call, as the tests do, because the panel builds its
        // rows when it is shown. A failure to reach the hub ends the helper here, before the bag
        // is touched.
        ASSERT_NO_FATAL_FAILURE(enterHub());
        MainUI::showUI(DepotBagUI::panel());
        // Half a second of frames lets the panel appear and its cells be built; the tests read
        // row->ccb right after this.
        tick(0.5f);
        ASSERT_TRUE(DepotBagUI::getPanel());
        ASSERT_TRUE(DepotBagUI::getPanel()->isVisibleOnStage());
    }
    std::vector<std::shared_ptr<TipsLayer>> popups() const
    {
        std::vector<std::shared_ptr<TipsLayer>> out;
        // Only direct children of the running scene are looked at, so each open popup layer counts
        // once and nothing nested inside a panel is taken for one.
        for (const auto& child : running()->getChildren())
            if (auto layer = std::dynamic_pointer_cast<TipsLayer>(child))
                out.push_back(layer);
        return out;
    }
    void pressDialogButton(const std::string& button)
    {
        auto all = dialogs();
        ASSERT_FALSE(all.empty());
        // The last dialog in the list is the one pressed, so with several open the latest gets the
        // button.
        press(all.back()->getDialog()->outlet(button));
    }
    // The gold fly-ups on the running scene: their amounts.
    std::vector<std::string> flyUps() const
    {
        std::vector<std::string> out;
        // The z order is what marks a fly-up among the children of the scene. A node at that
        // height without a MoneyTTF label is passed over.
        for (const auto& child : running()->getChildren())
            if (child->getLocalZOrder() == 10000)
                if (auto money = std::dynamic_pointer_cast<engine::Label>(engine::findNodeByName(child, "MoneyTTF")))
                    out.push_back(money->getString());
        return out;
    }
};

TEST_F(DepotBagUITest, AnEmptyBagCountsNoneOfTwoHundredKeepsSelectAllOffAndItsSecondTabShowsTheNote)
{
    ASSERT_NO_FATAL_FAILURE(openBag());
    EXPECT_EQ(DepotBagUI::currentTab(), 1);
    auto table = BagView::table("Size");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->getNumberOfCells(), 0u);
    EXPECT_EQ(BagView::text("TTFTotal"), "0/200");
    EXPECT_EQ(BagView::text("TTFQuantity"), Global::getMessage("HintUiDepot_bag_1"));
    EXPECT_EQ(BagView::text("TTFAllSellPrice"), Global::getMessage("HintUiDepot_bag_2"));
    // The first pair spells out its type because the loop deduces the element type from it; bare
    // braces alone would not compile.
    for (const auto& [outlet, key] : {std::pair<const char*, const char*>{"TitleCaption", "HintUiMainPanel_DepotBagUI"}, {"T02Caption", "HintUiBag_1"},
                                      {"Name_white", "HintBag_2"}, {"EmptyNote", "HintUiBag_2"}, {"ChooseYesTitle", "HintUiButton_5"}}) {
        // Guards the comparison below: if a key had no text and came back as itself, the label
        // could show the bare key and still compare equal.
        EXPECT_NE(Global::getMessage(key), key);
        EXPECT_EQ(BagView::text(outlet), Global::getMessage(key)) << outlet;
    }
    EXPECT_TRUE(BagView::shown("T01_HL"));
    EXPECT_FALSE(BagView::shown("T02_HL_T"));
    // None of none is selected here, so a plain comparison of selected and listed counts would
    // call the selection full. The tick must stay off all the same.
    BagView::press("onClickAllSelect1");
    EXPECT_FALSE(BagView::shown("AllSelectYes1"));
    EXPECT_TRUE(BagView::shown("AllSelectTitle1"));

    BagView::press("onClickT02Button");
    EXPECT_EQ(DepotBagUI::currentTab(), 2);
    EXPECT_TRUE(BagView::shown("CCNode1"));
    EXPECT_TRUE(BagView::shown("BrownBG2"));
    EXPECT_TRUE(BagView::shown("T02_HL_T"));
    EXPECT_FALSE(BagView::shown("T01_HL"));
    for (const char* tabOne : {"NodeQuanXuan", "NodeButton", "Cilck1", "DownButton", "OptionBG", "Name_now"})
        EXPECT_FALSE(BagView::shown(tabOne)) << tabOne;
    ASSERT_TRUE(BagView::table("Size2"));
    // There is one list for both tabs, so it has to be gone from the first host once the second
    // one holds it.
    EXPECT_FALSE(BagView::table("Size")) << "the list moved to the second host";

    // Something held: the note goes; the next visit starts on tab 1 again.
    PlayerData::towerPiece["T0101_pi"] = 3;
    MainUI::showUI(HomeUI::panel());
    tick(0.5f);
    // The panel must really be gone before it is shown again; otherwise the check for tab 1 would
    // say nothing about a fresh visit.
    EXPECT_FALSE(DepotBagUI::getPanel());
    MainUI::showUI(DepotBagUI::panel());
    tick(0.5f);
    EXPECT_EQ(DepotBagUI::currentTab(), 1);
    BagView::press("onClickT02Button");
    EXPECT_FALSE(BagView::shown("CCNode1"));
}

TEST_F(DepotBagUITest, EquipmentIsListedBySlotClassStarLevelExperienceAttackAndSortAndTabTwoHoldsWhatIsCounted)
{
    // Inserted in no useful order: the bag's own enumeration is by uuid.
    add("u1", "1B2S1T1");                                   // slot 2
    // From here on each item differs from a neighbour in the expected order by one sort key, so a
    // broken key shows up as two uuids changing places.
    add("u2", "2B1S3T1");                                   // slot 1, class 2
    add("u3", "1B1S1T1");                                   // white
    add("u4", "1B1S3T2");                                   // Sort 7
    add("u5", "1B1S3T1");                                   // Sort 4
    add("u6", "1B1S3T1_1");                                 // more attack
    add("u7", "1B1S3T2", expOfLevel("1B1S3T2", 1) + 8);     // further into level 1
    add("u8", "1B1S3T2", expOfLevel("1B1S3T2", 3));         // level 3
    // The piece with count 0 is there to be left out of the second tab.
    PlayerData::towerPiece = {{"T0101_pi", 3}, {"T0201_pi", 0}};
    // Takes whatever material the table lists first, so the test does not depend on a particular
    // id.
    const std::string material = Global::Material.begin()->record->ID;
    PlayerData::mMaterials = {{material, 2}};
    ASSERT_NO_FATAL_FAILURE(openBag());
    // Slot 1 comes before slot 2 (u1 last), then class 1 before class 2 (u2), then more stars
    // first (u3 is white). Among the rest level 3 leads (u8), then more experience within level 1
    // (u7), then more attack (u6), then the smaller Sort, 4 before 7 (u5, u4). The result is the
    // exact reverse of uuid order, so an unsorted list cannot pass.
    EXPECT_EQ(BagView::ids(1), (std::vector<std::string>{"u8", "u7", "u6", "u5", "u4", "u3", "u2", "u1"}));
    EXPECT_EQ(BagView::text("TTFTotal"), "8/200");
    const auto first = DepotBagUI::rows(1).front();
    ASSERT_TRUE(first->ccb);
    // In the bag a cell shows its select box and not its EquipBagNode, and it starts without a
    // tick.
    EXPECT_TRUE(first->ccb->outlet("SelectNode")->isVisible());
    EXPECT_FALSE(first->ccb->outlet("EquipBagNode")->isVisible());
    EXPECT_FALSE(first->ccb->outlet("SelectItemYes")->isVisible());
    // The level and count labels sit on the icons' light frames: dark, or light with a dark outline.
    const auto readsOnALightFrame = [](const std::shared_ptr<engine::Label>& label) {
        const auto c = label->getColor();
        // The weights add up to 1000, so the brightness runs from 0 to 255 and 128 is its middle.
        // A grey of 100 gives 100 and passes alone; white gives 255 and passes only with an
        // outline.
        return (299 * c.r + 587 * c.g + 114 * c.b) / 1000 < 128 || label->hasOutline();
    };
    auto level = first->ccb->outlet<engine::Label>("lv1");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->getString(), "Lv3");
    EXPECT_TRUE(readsOnALightFrame(level));

    BagView::press("onClickT02Button");
    EXPECT_EQ(BagView::ids(2), (std::vector<std::string>{"T0101_pi", material})) << "pieces first, nothing of count 0";
    std::vector<std::string> counts;
    for (const auto& row : DepotBagUI::rows(2)) {
        ASSERT_TRUE(row->ccb);
        auto count = row->ccb->outlet<engine::Label>("ItemLevel");
        counts.push_back(count->getString());
        EXPECT_TRUE(readsOnALightFrame(count)) << counts.back();
        // The count stands in its item's slot, off the frame line.
        auto slot = row->ccb->outlet("IconSlot");
        ASSERT_TRUE(slot) << counts.back();
        // The helper answers with an empty string when the label stands well, so a failure prints
        // its description of what is wrong.
        EXPECT_EQ(layoutcheck::countOffFrame(*count, *slot), "");
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"x3", "x2"}));
    EXPECT_FALSE(BagView::shown("CCNode1"));
}

TEST_F(DepotBagUITest, TheStarFilterListsOneQualityAndSelectAllTicksEveryRowUntilAnotherFilterIsChosen)
{
    for (int i = 1; i <= 4; ++i)
        add("b" + std::to_string(i), "1B1S3T1");
    add("w1", "1B1S1T1");
    add("w2", "1B2S1T1");
    ASSERT_NO_FATAL_FAILURE(openBag());
    EXPECT_EQ(BagView::text("TTFTotal"), "6/200");
    EXPECT_FALSE(BagView::shown("beixuan"));
    BagView::press("Cilck1");
    EXPECT_TRUE(BagView::shown("beixuan"));
    EXPECT_TRUE(BagView::shown("Name_blue"));
    BagView::press("Cilck4");
    EXPECT_FALSE(BagView::shown("beixuan")) << "a choice closes the menu";
    // The filter value is the button number less one: Cilck4 gives 3, Cilck2 gives 1 for the white
    // items. Cilck6 is the exception and gives 0, which lists everything; Cilck1 only opens the
    // menu.
    EXPECT_EQ(DepotBagUI::starFilter(), 3);
    EXPECT_EQ(BagView::text("Name_now"), Global::getMessage("HintBag_4"));
    // The four blue items are equal in every sort key, so they stand in the order of their uuids.
    EXPECT_EQ(BagView::ids(1), (std::vector<std::string>{"b1", "b2", "b3", "b4"}));

    BagView::press("onClickAllSelect1");
    EXPECT_TRUE(BagView::shown("AllSelectYes1"));
    EXPECT_FALSE(BagView::shown("AllSelectTitle1"));
    EXPECT_EQ(BagView::text("TTFTotal"), "6/200") << "the bag's fullness, not the rows the filter lists";
    EXPECT_EQ(BagView::text("Quantity"), "4");
    // Four items at a sell price of 100 each; with b2 taken off further down the sum falls to 300.
    EXPECT_EQ(BagView::text("AllSellPrice"), "400");
    EXPECT_TRUE(BagView::ticked("b3"));

    // The same filter again changes nothing but the menu.
    BagView::press("Cilck1");
    BagView::press("Cilck4");
    EXPECT_FALSE(BagView::shown("beixuan"));
    EXPECT_EQ(BagView::selected().size(), 4u);
    EXPECT_TRUE(BagView::shown("AllSelectYes1"));

    // One row off: the tick goes; select all again takes it back.
    BagView::tick("b2");
    EXPECT_FALSE(BagView::shown("AllSelectYes1"));
    EXPECT_FALSE(BagView::ticked("b2"));
    EXPECT_EQ(BagView::text("AllSellPrice"), "300");
    BagView::press("onClickAllSelect1");
    // Select all adds only the rows that are not selected yet and does not start over. With b1, b3
    // and b4 still in, b2 is appended at the end.
    EXPECT_EQ(BagView::selected(), (std::vector<std::string>{"b1", "b3", "b4", "b2"})) << "in the order selected";
    // Select all on a full selection clears it.
    BagView::press("onClickAllSelect1");
    EXPECT_TRUE(BagView::selected().empty());
    EXPECT_FALSE(BagView::ticked("b1"));

    BagView::tick("b1");
    BagView::press("Cilck1");
    BagView::press("Cilck6");
    // Going from filter 3 to 0 is a real change, unlike choosing Cilck4 twice above, so the
    // selected b1 is dropped.
    EXPECT_EQ(DepotBagUI::starFilter(), 0);
    EXPECT_TRUE(BagView::selected().empty()) << "a new filter rebuilds the rows";
    EXPECT_EQ(BagView::text("TTFTotal"), "6/200");
    EXPECT_EQ(BagView::text("Name_now"), Global::getMessage("HintBag_1"));

    // Every show starts unfiltered.
    BagView::press("Cilck1");
    BagView::press("Cilck2");
    EXPECT_EQ(BagView::ids(1), (std::vector<std::string>{"w1", "w2"}));
    MainUI::showUI(HomeUI::panel());
    tick(0.5f);
    MainUI::showUI(DepotBagUI::panel());
    tick(0.5f);
    EXPECT_EQ(DepotBagUI::starFilter(), 0);
    EXPECT_EQ(BagView::ids(1).size(), 6u);
}

TEST_F(DepotBagUITest, ASwitchOfTabsClearsTheSelectionAndItsTicks)
{
    add("u1", "1B1S1T1");
    add("u2", "1B1S2T1");
    ASSERT_NO_FATAL_FAILURE(openBag());
    BagView::tick("u2");
    BagView::tick("u1");
    EXPECT_EQ(BagView::selected(), (std::vector<std::string>{"u2", "u1"}));
    EXPECT_TRUE(BagView::ticked("u1"));
    // Select all was not pressed here: its tick also comes on when single ticks reach the number
    // of listed rows.
    EXPECT_TRUE(BagView::shown("AllSelectYes1")) << "both of two";
    BagView::press("onClickT01Button");
    EXPECT_EQ(BagView::selected().size(), 2u) << "the current tab again does nothing";

    BagView::press("onClickT02Button");
    EXPECT_TRUE(BagView::selected().empty());
    // The count and the price belong to the selection, so they have to go back to zero together
    // with it.
    EXPECT_EQ(DepotBagUI::selectedTotal(), 0);
    EXPECT_EQ(BagView::text("Quantity"), "0");
    BagView::press("onClickT01Button");
    // The selection was already empty on the second tab; this checks the cells, which could still
    // show the old ticks when the first tab comes back.
    EXPECT_FALSE(BagView::ticked("u1"));
    EXPECT_FALSE(BagView::ticked("u2"));
    BagView::tick("u1");
    BagView::press("Disselect");
    EXPECT_TRUE(BagView::selected().empty());
    EXPECT_FALSE(BagView::ticked("u1"));
}

TEST_F(DepotBagUITest, SellingAsksFirstOnlyForBlueOrBetterAndSendsTheSelectionInItsOrder)
{
    // The question depends on the best item of the selection, so the middle case puts a single
    // blue one behind a white one.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> items;  // uuid, equipment id, in selection order
        bool asks;
    } cases[] = {
        {"white and green", {{"g", "1B1S2T1"}, {"w", "1B1S1T1"}}, false},
        {"one blue among whites", {{"w", "1B1S1T1"}, {"b", "1B1S3T1"}}, true},
        {"purple", {{"p", "1B1S4T1"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty bag, or the item left over from the previous case would
        // be listed again.
        EquipData::reset();
        long long price = 0;
        Json list = Json::array(), del = Json::array();
        for (const auto& [uuid, id] : c.items) {
            add(uuid, id);
            price += Global::EquipCsv.find(id)->SellPrice;
            // Each entry is an object of its own inside an array. One object for all would sort
            // its keys, and the selection w, b of the second case would come out as b, w.
            list.push_back({{uuid, 1}});
            del.push_back(uuid);
        }
        // This item is not ticked. It shows that the sale takes nothing but the selection, and it
        // gives the wait below a definite end: one row left.
        add("kept", "1B3S1T1");
        const long long gold = PlayerData::mGold;
        // The answer carries the new total of gold, not the gain, and names the sold items by uuid
        // so that they leave the bag.
        answers["sell_material"] = linktest::signedAnswer(
            {{"player", {{"gold", gold + price}}}, {"update_backpack", {{"equipment", {{"add", Json::array()}, {"del", del}}}}}});
        ASSERT_NO_FATAL_FAILURE(openBag());
        for (const auto& item : c.items)
            BagView::tick(item.first);
        // The server's record of requests runs on through all cases, so only the growth of the
        // count says something about this one.
        const size_t before = game.count("sell_material");
        BagView::press("ChooseYes");
        if (c.asks) {
            ASSERT_EQ(dialogTexts(), std::vector<std::string>{Global::getMessage("SellInfo")});
            pressDialogButton("CancelButton");
            // Gives a request that was sent in spite of Cancel the time to arrive; checking at
            // once could miss it.
            tick(0.2f);
            EXPECT_EQ(game.count("sell_material"), before);
            EXPECT_EQ(BagView::selected().size(), c.items.size()) << "Cancel keeps the selection";
            BagView::press("ChooseYes");
            pressDialogButton("ConfirmButton");
        } else {
            EXPECT_TRUE(dialogs().empty());
        }
        // The request alone is not enough to wait for, as it arrives before its answer is applied.
        // The bag shrinking to one row shows that the answer has been worked in.
        ASSERT_TRUE(runUntil([&] { return game.count("sell_material") == before + 1 && BagView::ids(1).size() == 1; }));
        std::string sent;
        // Runs through the whole record and keeps the last match, which is the request of this
        // case.
        for (const auto& r : game.received())
            if (r.path == "sell_material")
                sent = r.field("data");
        // With exceptions turned off, broken or empty text parses to a discarded value, which
        // equals nothing, so the test fails here and does not throw.
        EXPECT_EQ(Json::parse(sent, nullptr, false), (Json{{"1", list}}));
        EXPECT_EQ(BagView::ids(1), std::vector<std::string>{"kept"});
        EXPECT_TRUE(BagView::selected().empty());
        EXPECT_EQ(PlayerData::mGold, gold + price);
        // Exactly one fly-up is expected, so one still standing from an earlier case would fail
        // this. That is why they are removed before the next round.
        EXPECT_EQ(flyUps(), std::vector<std::string>{std::to_string(price)});
        for (const auto& child : running()->getChildren())
            if (child->getLocalZOrder() == 10000)
                child->removeFromParent();
    }

    // Nothing selected: nothing is sent.
    const size_t before = game.count("sell_material");
    // The last sale emptied the selection, while "kept" is still listed, so the button is pressed
    // with a bag that has something to sell.
    BagView::press("ChooseYes");
    tick(0.2f);
    EXPECT_EQ(game.count("sell_material"), before);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(DepotBagUITest, ARefusedOrGoldlessSaleShowsNoFlyUpAndTheSelectionIsGone)
{
    add("w", "1B1S1T1");
    answers["sell_material"] = linktest::failedAnswer("HintInsufficientMaterial");
    ASSERT_NO_FATAL_FAILURE(openBag());
    BagView::tick("w");
    BagView::press("ChooseYes");
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{Global::getMessage("HintInsufficientMaterial")});
    // A refused sale leaves the item in the bag; only the selection and its tick are lost.
    EXPECT_EQ(BagView::ids(1), std::vector<std::string>{"w"});
    EXPECT_TRUE(BagView::selected().empty());
    EXPECT_FALSE(BagView::ticked("w"));
    EXPECT_TRUE(flyUps().empty());
    // Closes the message first, so that the second sale runs without a dialog left over from the
    // refusal.
    pressDialogButton("MessageYes");

    // The total sent back equals the gold the player already has, so the gain is 0. The answer
    // also says nothing about equipment.
    answers["sell_material"] = linktest::signedAnswer({{"player", {{"gold", PlayerData::mGold}}}});
    BagView::tick("w");
    BagView::press("ChooseYes");
    ASSERT_TRUE(runUntil([&] { return BagView::selected().empty(); }));
    EXPECT_TRUE(flyUps().empty()) << "no gold came";
}

TEST_F(DepotBagUITest, AnIconTapOpensItsPopupOnlyInsideTheListAndAPieceOpensItsHero)
{
    // Five rows leave a second cell inside the list after the first has been pushed out of it.
    for (const char* piece : {"T0101_pi", "T0201_pi", "T0301_pi", "T0401_pi", "T0501_pi"})
        PlayerData::towerPiece[piece] = 2;
    ASSERT_NO_FATAL_FAILURE(openBag());
    BagView::press("onClickT02Button");
    auto host = DepotBagUI::layout()->outlet("Size2");
    const auto size = host->getContentSize();
    // ptInView takes world coordinates, so the corners of the host are converted once and used for
    // each point below.
    const auto low = host->convertToWorldSpace({0.f, 0.f});
    const auto high = host->convertToWorldSpace({size.width, size.height});
    EXPECT_TRUE(DepotBagUI::ptInView((low.x + high.x) / 2.f, (low.y + high.y) / 2.f));
    EXPECT_FALSE(DepotBagUI::ptInView(low.x, (low.y + high.y) / 2.f)) << "the edge is outside";
    EXPECT_FALSE(DepotBagUI::ptInView((low.x + high.x) / 2.f, high.y + 1.f));

    // The first cell pushed up until its icon is just above the list's top edge (below the tabs).
    auto table = BagView::table("Size2");
    ASSERT_TRUE(table);
    const auto first = DepotBagUI::rows(2).front();
    ASSERT_TRUE(first->ccb && first->ccb->node()->isRunning());
    // Works the position out anew on each call, because the icon moves when the list is scrolled.
    auto firstIcon = [&] { return BagView::centre(first->ccb->outlet("ItemIcon")->getChildren().front()); };
    // Adds the distance from the icon to the top edge plus 5. With the edge at 600 and the icon at
    // 540 the list moves by 65 and the icon ends at 605, just outside.
    table->setContentOffset(table->getContentOffset() + engine::Vec2{0.f, high.y - firstIcon().y + 5.f});
    // The cell must still be on stage after the scroll. Had the table taken it away, the tap would
    // hit nothing and the check for no popup would pass for the wrong reason.
    ASSERT_TRUE(first->ccb && first->ccb->node()->isRunning());
    const auto hidden = firstIcon();
    ASSERT_GT(hidden.y, high.y);
    tapAt(hidden);
    EXPECT_TRUE(popups().empty()) << "scrolled out of the list";

    // Only now is the second cell fetched and its icon measured, so the point belongs to the
    // scrolled list.
    const auto second = DepotBagUI::rows(2)[1];
    ASSERT_TRUE(second->ccb);
    const auto icon = BagView::centre(second->ccb->outlet("ItemIcon")->getChildren().front());
    ASSERT_TRUE(DepotBagUI::ptInView(icon.x, icon.y));
    tapAt(icon);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups().front()->getShownNode()->getName(), "VIEW_TOWER");
}

// The frame's pictures keep off the list: nothing of the panel is drawn over the rows.
TEST_F(DepotBagUITest, NoPictureOfTheFrameStandsOnTheList)
{
    for (int i = 1; i <= 6; ++i)
        add("e" + std::to_string(i), "1B1S1T1");
    ASSERT_NO_FATAL_FAILURE(openBag());
    for (const char* host : {"Size", "Size2"}) {
        if (std::string(host) == "Size2")
            BagView::press("onClickT02Button");
        tick(0.1f);
        auto list = BagView::ui()->outlet(host);
        const auto area = dimmed::worldArea(*list);
        std::vector<std::string> over;
        // A std::function and not auto, because the lambda calls itself by name.
        std::function<void(const engine::NodePtr&)> walk = [&](const engine::NodePtr& n) {
            // Returning here skips the whole branch: nothing below a hidden node is drawn, and the
            // pictures inside the list are its own rows.
            if (!n->isVisible() || n == list)
                return;
            if (std::dynamic_pointer_cast<engine::Sprite>(n)) {
                const auto box = dimmed::worldArea(*n);
                // The overlap must have some width, so a picture that only touches the side of the
                // list is not reported.
                if (box.intersection(area).size.width > 0.f)
                    over.push_back(n->getName());
            }
            for (const auto& child : n->getChildren())
                walk(child);
        };
        walk(BagView::ui()->node());
        EXPECT_EQ(over, std::vector<std::string>{}) << host;
    }
}

// An equipment's level stands inside its icon's frame; a piece's count stands inside the slot and
// off the piece's diamond, long counts too, while a stone's keeps the slot's corner at full size.
TEST_F(DepotBagUITest, LevelsAndCountsStandInsideTheFramesClearOfAPiecesDiamond)
{
    dimmed::Shots fonts;
    add("e1", "1B1S3T1", expOfLevel("1B1S3T1", 3));
    add("e2", "1B1S1T1", expOfLevel("1B1S1T1", 60));
    PlayerData::towerPiece = {{"T0101_pi", 6}, {"T0201_pi", 123}};
    PlayerData::mMaterials = {{"1B1S3T1_pi", 12}, {"Material_03_01", 345}};
    ASSERT_NO_FATAL_FAILURE(openBag());
    // Answers null for a missing holder as well as for an empty one, so the asserts in the loops
    // report it and nothing is read from an empty child list.
    const auto iconIn = [](const CCBNodePtr& cell) -> engine::NodePtr {
        auto holder = cell->outlet("ItemIcon");
        return holder && !holder->getChildren().empty() ? holder->getChildren().front() : nullptr;
    };
    std::vector<std::string> levels;
    for (const auto& row : DepotBagUI::rows(1)) {
        ASSERT_TRUE(row->ccb);
        auto level = row->ccb->outlet<engine::Label>("lv1");
        auto icon = iconIn(row->ccb);
        ASSERT_TRUE(level && icon && level->isVisible());
        levels.push_back(level->getString());
        EXPECT_EQ(layoutcheck::countOffFrame(*level, *icon), "") << levels.back();
        EXPECT_TRUE(level->hasOutline()) << levels.back();
    }
    // Stars are compared before the level, so the blue item at level 3 stands above the white one
    // at level 60.
    EXPECT_EQ(levels, (std::vector<std::string>{"Lv3", "Lv60"}));

    BagView::press("onClickT02Button");
    tick(0.1f);
    int diamonds = 0;
    for (const auto& row : DepotBagUI::rows(2)) {
        ASSERT_TRUE(row->ccb);
        auto count = row->ccb->outlet<engine::Label>("ItemLevel");
        auto slot = row->ccb->outlet("IconSlot");
        auto icon = iconIn(row->ccb);
        ASSERT_TRUE(count && slot && icon);
        EXPECT_EQ(layoutcheck::countOffFrame(*count, *slot), "") << count->getString();
        if (row->ID == "Material_03_01") {
            // Checks that a stone's count is not shrunk even at three digits, and leaves before
            // the diamond checks, which hold only for pieces.
            EXPECT_FLOAT_EQ(count->getScale(), 1.f) << "a square picture leaves the corner free";
            continue;
        }
        // The diamond's corners stand 46 of its picture's 100 points from the middle.
        EXPECT_EQ(layoutcheck::offDiamond(*count, *icon, 0.46f), "") << row->ID;
        // Shrunk only so far that it still reads.
        EXPECT_GE(dimmed::worldArea(*count).size.height, 14.f) << count->getString();
        ++diamonds;
    }
    // Two tower pieces and the equipment piece, which is kept among the materials. The count
    // proves that the checks in the loop ran for all three.
    EXPECT_EQ(diamonds, 3);
}

// In English a long piece name keeps clear of the row's kind label, and the quality menu's words
// stay on their buttons, outlined so the coloured ones read on grey.
TEST_F(DepotBagUITest, InEnglishTheRowsAndTheQualityMenuKeepTheirWordsApart)
{
    // The language is static and shared with the tests that follow, so this stands before the
    // first change to it.
    const layoutcheck::KeepLanguage keep;
    Config::LanguageID = "EN";
    dimmed::Shots fonts;
    add("e1", "1B1S3T1");
    PlayerData::towerPiece = {{"T0101_pi", 6}};
    ASSERT_NO_FATAL_FAILURE(openBag());
    BagView::press("Cilck1");
    for (int i = 2; i <= 6; ++i) {
        const char* names[] = {"Name_white", "Name_green", "Name_blue", "Name_purple", "Name_all"};
        auto button = BagView::ui()->outlet("Cilck" + std::to_string(i));
        // The names follow the buttons from Cilck2 on, hence i - 2: Cilck2 carries Name_white and
        // Cilck6 carries Name_all.
        auto label = BagView::ui()->outlet<engine::Label>(names[i - 2]);
        ASSERT_TRUE(button && label && label->isVisibleOnStage()) << names[i - 2];
        EXPECT_TRUE(label->hasOutline()) << names[i - 2];
        EXPECT_EQ(layoutcheck::labelsOutside(*label, dimmed::worldArea(*button), 0.f), std::vector<std::string>{});
    }
    BagView::press("onClickT02Button");
    tick(0.1f);
    const auto rows = DepotBagUI::rows(2);
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(rows.front()->ccb);
    EXPECT_EQ(layoutcheck::overlappingLabels(*rows.front()->ccb->node()), std::vector<std::string>{});
}

// The bag's equipment rows read inside their frames in either language, with their own pieces and
// with the tables' longest names, their tick boxes on the rows and in the list's view.
TEST_F(DepotBagUITest, AnEquipmentRowReadsInsideItsFrameWithTheLongestNames)
{
    const layoutcheck::KeepLanguage keep;
    dimmed::Shots fonts;
    for (const char* id : {"1B1S3T1", "2B1S1T1", "3B1S2T1"})
        add(std::string("e-") + id, id);
    // Set outright before the bag opens, so the first round does not depend on the language the
    // program started with.
    Config::LanguageID = "CN";
    ASSERT_NO_FATAL_FAILURE(openBag());
    for (const char* language : {"CN", "EN"}) {
        // The first round finds the bag already open in its language. For the second one the panel
        // is left and shown again, so that its texts are made anew in English.
        if (Config::LanguageID != language) {
            Config::LanguageID = language;
            MainUI::showUI(HomeUI::panel());
            tick(0.5f);
            MainUI::showUI(DepotBagUI::panel());
            tick(0.5f);
        }
        // Fetched inside the loop, because showing the panel again builds new rows and cells.
        const auto rows = DepotBagUI::rows(1);
        ASSERT_EQ(rows.size(), 3u);
        const engine::Rect list = dimmed::worldArea(*BagView::ui()->outlet("Size"));
        for (const auto& row : rows) {
            ASSERT_TRUE(row->ccb) << row->ID;
            ASSERT_TRUE(equiprow::selectControl(row->ccb->node())) << row->ID;
            EXPECT_EQ(equiprow::faultsWithLongestNames(row->ccb->node(), list), std::vector<std::string>{})
                << language << " " << row->ID;
        }
    }
}

// The second tab's well is the parchment of the panel's other wells, not a plain grey slab.
TEST_F(DepotBagUITest, TheMaterialsTabStandsOnAParchmentWell)
{
    dimmed::Shots shots;
    PlayerData::mMaterials = {{Global::Material.begin()->record->ID, 3}};
    ASSERT_NO_FATAL_FAILURE(openBag());
    BagView::press("onClickT02Button");
    tick(0.5f);
    auto well = BagView::ui()->outlet("BrownBG2");
    ASSERT_TRUE(well && well->isVisible());
    auto list = BagView::ui()->outlet("Size2");
    // The list is hidden for the picture only, so the measured colour is that of the well and not
    // of a cell standing on it.
    list->setVisible(false);
    const auto shown = shots.shoot();
    list->setVisible(true);
    const auto area = dimmed::worldArea(*well);
    // A square of 200 by 200 around the middle of the well, away from its borders; averaging it
    // evens out the grain of the picture.
    const auto mean = shot::mean(shown, {area.getMidX() - 100.f, area.getMidY() - 100.f, 200.f, 200.f});
    // Grey has equal channels, so 180, 180, 180 gives a difference of 0 and fails, while a warm
    // 210, 190, 160 gives 50 and passes.
    EXPECT_GT(int(mean.r) - int(mean.b), 25) << "a grey well: " << int(mean.r) << "," << int(mean.g) << "," << int(mean.b);
    // Asks for an average above 170 per channel: 210, 190 and 160 add up to 560, which is over
    // 510.
    EXPECT_GT(int(mean.r) + mean.g + mean.b, 3 * 170) << "a light well, as the cells' counts are dark";
}

TEST_F(DepotBagUITest, TheOtherButtonsLeadHomeToTheTreasureHuntAndToTheWorldMap)
{
    ASSERT_NO_FATAL_FAILURE(openBag());
    BagView::press("onClickCancel");
    // Closing the bag is waited for, not read at once; mShowUI holds the address of the panel that
    // is shown.
    ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &HomeUI::panel(); }));
    EXPECT_FALSE(DepotBagUI::getPanel());

    MainUI::showUI(DepotBagUI::panel());
    tick(0.5f);
    BagView::press("onClickBattle");
    EXPECT_EQ(MainUI::mCurrentPanel, "TreasureUI");
    EXPECT_FALSE(DepotBagUI::getPanel());

    MainUI::showUI(DepotBagUI::panel());
    tick(0.5f);
    BagView::press("onClickUpgradeButton");
    EXPECT_FALSE(DepotBagUI::getPanel());
    // The world map is a scene of its own and not a panel of the main scene, so no shown panel is
    // left behind.
    EXPECT_FALSE(MainUI::mShowUI);
    // All three conditions are needed: the map exists, it is the scene that runs, and its layout
    // is there.
    ASSERT_TRUE(runUntil([] { return WorldMap::mInstance && running() == WorldMap::mInstance && WorldMap::mUI; }));
}

// The bag the player's way: a returning player on the real local server opens it from the
// bottom bar, sells two items (one blue, so after the question) and opens a hero from a piece.
class DepotBagRoad : public battletest::LoginRoadTest {};

TEST_F(DepotBagRoad, TheBottomBarOpensTheBagWhoseSaleTheLocalServerPays)
{
    auto rules = servertest::testRules();
    // The server pays by these rules. The sum of both prices, 110, is what the gold must grow by
    // further down.
    rules.equipSellPrice = {{"1B1S1T1", 10}, {"1B1S3T1", 100}};
    localserver::AccountFixture fixture;
    fixture.strength = 100;
    for (int id = 1; id <= 3; ++id)
        fixture.tollgates.push_back({id, 900, {0, 0, 0}, {1, 1, 1}, std::nullopt});
    fixture.equipment = {"1B1S1T1", "1B1S3T1"};
    fixture.pieces = {{"T0101_pi", 4}};
    // The shop's lessons and the treasure and team lessons that tollgate 4 brings are behind this
    // player: they would lead into their screens instead.
    fixture.guideSteps = {"Tollgate1003", "Tollgate1004", "Tollgate1012", "Tollgate1014"};
    linktest::LocalServerRun local(rules, std::make_shared<const localserver::AccountFixture>(fixture));
    ASSERT_TRUE(local.started());
    // The panels find their pictures in the game's art folder, which the check for missing
    // resources at the end relies on.
    engine::FileUtils::getInstance().addSearchPath(GAME_ART_ROOT);
    // The bag lists items of every star: the shipped equipment table, not the battles' own.
    writeTable("EquipCsv", *Data::defaultSource()("EquipCsv"));
    GameLinks::install();
    GameScene::load();
    ASSERT_NO_FATAL_FAILURE(startNewGuest(local.loginUrl()));
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    // Twenty seconds leave room for the login and the loading of the hub. If it does not come up,
    // the failure prints the text of the first open dialog, which is often the reason.
    ASSERT_TRUE(runUntil([] {
        return MainUI::mInstance && engine::Director::getInstance().getRunningScene() == MainUI::mInstance && MainUI::bottomUI &&
               MainUI::mShowUI;
    }, std::chrono::seconds(20))) << (dialogs().empty() ? "" : dialogTexts().front());
    // The piece is tapped through this dispatcher later on, so input has to be enabled before the
    // test goes on.
    ASSERT_TRUE(runUntil([&] { return dispatcher.isInputEnabled(); }));
    ASSERT_EQ(EquipData::getUnEquipedEquips().size(), 2u) << "the login brought the bag";

    // Forgets what was missed during login and loading, so the check at the end speaks only of the
    // bag and the popup it opens.
    engine::clearMissingResources();
    auto bag = std::dynamic_pointer_cast<engine::ControlButton>(MainUI::bottomUI->outlet("BagBTN"));
    ASSERT_TRUE(bag && bag->isEnabled());
    bag->sendEvents(engine::ControlEvent::TouchUpInside);
    tick(0.5f);
    ASSERT_EQ(MainUI::mShowUI, &DepotBagUI::panel());
    ASSERT_TRUE(DepotBagUI::getPanel() && DepotBagUI::getPanel()->isVisibleOnStage());
    ASSERT_EQ(DepotBagUI::rows(1).size(), 2u);
    const long long gold = PlayerData::mGold;
    // Selects both items. The blue one among them is enough to bring the question for the whole
    // sale.
    BagView::press("onClickAllSelect1");
    BagView::press("ChooseYes");
    ASSERT_EQ(dialogTexts(), std::vector<std::string>{Global::getMessage("SellInfo")});
    press(dialogs().back()->getDialog()->outlet("ConfirmButton"));
    // The rows go only after the server has answered, so the gold is compared after this wait.
    ASSERT_TRUE(runUntil([] { return DepotBagUI::rows(1).empty(); }));
    EXPECT_EQ(PlayerData::mGold, gold + 110);
    EXPECT_TRUE(EquipData::getUnEquipedEquips().empty());
    EXPECT_EQ(BagView::text("TTFTotal"), "0/200");
    EXPECT_TRUE(dialogs().empty());

    BagView::press("onClickT02Button");
    // Four pieces of one kind make one row with a count, not four rows.
    ASSERT_EQ(DepotBagUI::rows(2).size(), 1u);
    const auto piece = DepotBagUI::rows(2).front();
    ASSERT_TRUE(piece->ccb);
    const auto at = BagView::centre(piece->ccb->outlet("ItemIcon")->getChildren().front());
    // Began and ended carry the same touch id and the same point, which makes them one tap. Unlike
    // sendEvents, this goes through the dispatcher and so needs the icon to be where it is drawn.
    dispatcher.dispatchTouchBegan(1, at);
    dispatcher.dispatchTouchEnded(1, at);
    bool hero = false;
    for (const auto& child : engine::Director::getInstance().getRunningScene()->getChildren())
        if (auto layer = std::dynamic_pointer_cast<TipsLayer>(child))
            hero = hero || layer->getShownNode()->getName() == "VIEW_TOWER";
    EXPECT_TRUE(hero) << "the piece's hero popup";

    std::vector<std::string> missing;
    // Kind and name are gathered as text, so a failed comparison lists each missing resource.
    for (const auto& m : engine::missingResources())
        missing.push_back(std::string(engine::resourceKindName(m.kind)) + " " + m.name);
    EXPECT_EQ(missing, std::vector<std::string>{}) << "the bag needs nothing that is not there";
}

}  // namespace
