// Quick purchases: the gold dialog's counts and fly-up, the energy offer and its refusals, the
// hero-piece notice, and power recovery.
#include "GamePaths.hpp"
#include "core/PurchaseConfirm.hpp"

#include "account/PlayerData.hpp"
#include "core/CCBNode.hpp"
#include "core/CommonFunc.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/LoadingScene.hpp"
#include "core/TipsLayer.hpp"
#include "data/Data.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <map>

namespace {

using Json = nlohmann::json;

// Opens the purchase dialogs on real layouts with fixed player values, and catches each purchase
// request so that a test can answer it as the server would. PlayerData and the links are static,
// so they are set before every test and put back after it.
class PurchaseConfirmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setResourceRoot(GAME_SOURCE_ROOT);
        CommonFunc::reset();
        LoadingScene::reset();
        Global::reset();
        PlayerData::mLevel = 1;
        // 300 diamonds pay for three gold purchases of 100 each, which is why the dialog shows its
        // "three" in the tests that keep this value.
        PlayerData::mGem = 300;
        PlayerData::mStrength = 50;
        PlayerData::strengthBuyTimes = 1;
        // Texts with their placeholders, so the numbers they carry can be read back.
        Json hints = {{"rows", {
            {{"ID", "HintBuyGold"}, {"CN", "%d钻石购买%d金币"}, {"EN", ""}},
            {{"ID", "HintNotEnoughStamina"}, {"CN", "%d钻石购买%d体力"}, {"EN", ""}},
            {{"ID", "HintDailyBuyEnergy"}, {"CN", "今天还能买%d次"}, {"EN", ""}},
        }}};
        auto shipped = Data::defaultSource();
        // Only the hint table is replaced; every other name goes on to the shipped source. Both
        // captures are copies, so the function does not depend on locals of SetUp().
        auto status = Data::load([text = hints.dump(), shipped](std::string_view name) -> std::optional<std::string> {
            return name == "LangHintCsv" ? std::optional<std::string>(text) : shipped(name);
        });
        ASSERT_TRUE(status.ok()) << status.message;
        // Notes what was asked and keeps the callback. Nothing is answered until a test calls
        // answer, so it can change the player's values in between.
        Global::fastPurchase = [this](int kind, long long value, std::function<void(int, const engine::Json&)> done) {
            asked.emplace_back(kind, value);
            answer = std::move(done);
        };
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
    }
    void TearDown() override
    {
        // The link captures this fixture, so it must be cleared before the fixture is destroyed; a
        // later call would reach a dead object.
        Global::fastPurchase = nullptr;
        Data::reset();
        CommonFunc::reset();
        LoadingScene::reset();
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        PlayerData::mGem = 0;
        PlayerData::mStrength = 0;
        PlayerData::strengthBuyTimes = 1;
    }
    // The dialog opened last sits at the end of MaskLayers, so a notice raised over another dialog
    // is the one returned. Null when none is open.
    static CCBNodePtr topDialog()
    {
        auto last = CommonFunc::MaskLayers.last();
        return last ? last->mValue->getDialog() : nullptr;
    }
    // A missing label gives a readable text, so that a comparison fails with a message instead of
    // the test crashing on a null pointer.
    static std::string text(const CCBNodePtr& d, const char* outlet)
    {
        auto l = d->outlet<engine::Label>(outlet);
        return l ? l->getString() : "<none>";
    }
    static std::shared_ptr<engine::ControlButton> button(const CCBNodePtr& d, const char* outlet)
    {
        return d->outlet<engine::ControlButton>(outlet);
    }
    // Sends the event straight to the button, with no touch position involved. The outlet must
    // exist, as the pointer is used unchecked.
    static void press(const CCBNodePtr& d, const char* outlet)
    {
        button(d, outlet)->sendEvents(engine::ControlEvent::TouchUpInside);
    }
    engine::ScenePtr scene;
    std::vector<std::pair<int, long long>> asked;
    std::function<void(int, const engine::Json&)> answer;
};

} // namespace

TEST_F(PurchaseConfirmTest, TheMultiPurchaseCountIsWhatTheDiamondsPayAndAtLeastTwo)
{
    // One purchase per full hundred diamonds, held between 2 and 10: 199 gives 1 and is raised to
    // 2, 999 gives 9, and 5000 gives 50 and is cut to 10.
    const std::pair<long long, int> cases[] = {{0, 2}, {150, 2}, {199, 2}, {200, 2}, {999, 9}, {1000, 10}, {5000, 10}};
    for (auto [diamonds, count] : cases)
        EXPECT_EQ(Global::multiPurchaseCount(diamonds), count) << diamonds;
}

// Short of diamonds, each button still reads its number and says the diamonds are short, sending
// nothing; the shown digit is always one of the layout's.
TEST_F(PurchaseConfirmTest, BuyingWithTooFewDiamondsSaysSoAndSendsNothing)
{
    // ConfirmButton buys once, for 100, and CancelButton buys several despite its name. So 50 is
    // short for one purchase and 150 is short for two.
    struct Case {
        long long diamonds;
        const char* button;
        const char* digit;
    } cases[] = {{50, "ConfirmButton", "two"}, {150, "CancelButton", "two"}, {250, "CancelButton", "two"}};
    for (const Case& c : cases) {
        PlayerData::mGem = c.diamonds;
        auto mask = Global::showAddGoldConfirm();
        auto d = mask->getDialog();
        EXPECT_TRUE(d->outlet(c.digit)->isVisible()) << c.diamonds;
        EXPECT_FALSE(d->outlet("Ten_1")->isVisible()) << "never ten purchases for " << c.diamonds;
        EXPECT_TRUE(button(d, "CancelButton")->isEnabled()) << c.diamonds;
        // Taken after the dialog has opened, so the one extra layer expected below can only be the
        // notice.
        const size_t before = CommonFunc::MaskLayers.size();
        // 250 covers two purchases when the dialog opens, so only a fresh look at mGem during the
        // press can find that 50 are missing.
        if (c.diamonds == 250)
            PlayerData::mGem = 150;  // spent elsewhere while the dialog stood open
        press(d, c.button);
        EXPECT_TRUE(asked.empty()) << c.diamonds;
        ASSERT_EQ(CommonFunc::MaskLayers.size(), before + 1) << c.diamonds;
        EXPECT_EQ(text(topDialog(), "MessageText1"), "HintInsufficientDiamond");
        // Both layers are closed, the notice first because it is the last in the list, so that the
        // next case starts without leftovers.
        CommonFunc::MaskLayers.last()->mValue->removeFromParent();
        mask->removeFromParent();
    }
}

TEST_F(PurchaseConfirmTest, EnergyIsPricedByTheDaysPurchaseNumber)
{
    EXPECT_EQ(Global::energyPrice(1), 70);
    EXPECT_EQ(Global::energyPrice(8), 180);
    EXPECT_EQ(Global::energyPrice(12), 70) << "no row: the first row's price";
}

TEST_F(PurchaseConfirmTest, AtLevelOneGoldCostsAHundredDiamondsForFifteenThousand)
{
    auto mask = Global::showAddGoldConfirm();
    auto d = mask->getDialog();
    EXPECT_EQ(text(d, "MessageText1"), "100钻石购买15000金币");
    EXPECT_TRUE(d->outlet("three")->isVisible());
    EXPECT_TRUE(d->outlet("buyNode")->isVisible());
    EXPECT_TRUE(d->outlet("Cancel")->isVisible());
    press(d, "CancelButton");
    // The request carries kind 2 for gold and the number of purchases, 3, not the amount of gold
    // or its price. The energy offer uses kind 1 with 0.
    ASSERT_EQ(asked, (std::vector<std::pair<int, long long>>{{2, 3}}));
    // Must be set before the answer is given, because the dialog works out its several-purchase
    // count anew from the diamonds that are left.
    PlayerData::mGem = 0;   // the answer took the diamonds
    answer(0, Json::object());
    auto centre = d->outlet("CenterNode");
    ASSERT_EQ(centre->getChildrenCount(), 1u);
    auto flyUp = centre->getChildren().front();
    EXPECT_EQ(flyUp->getLocalZOrder(), 20000);
    // Three purchases of 15000 gold each.
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Label>(engine::findNodeByName(flyUp, "MoneyTTF"))->getString(), "45000");
    EXPECT_FALSE(button(d, "ConfirmButton")->isEnabled()) << "until the fly-up ends";
    // Two seconds outlast the fly-up, which then removes itself and enables the buttons again.
    // Until then they are locked against another purchase.
    for (int i = 0; i < 20; ++i)
        engine::Director::getInstance().tick(0.1f);
    EXPECT_EQ(centre->getChildrenCount(), 0u);
    EXPECT_TRUE(button(d, "ConfirmButton")->isEnabled());
    EXPECT_TRUE(button(d, "CancelButton")->isEnabled());
    EXPECT_TRUE(d->outlet("two")->isVisible()) << "no diamonds left: the smallest several still reads its number";
    EXPECT_TRUE(mask->getParent()) << "the dialog stays for more purchases";
    // This outlet closes the dialog; CancelButton, pressed above, was the one that bought.
    press(d, "Cancel");
    EXPECT_FALSE(mask->getParent());
}

TEST_F(PurchaseConfirmTest, AFailedPurchaseShowsTheErrorAndKeepsTheDialog)
{
    auto mask = Global::showAddGoldConfirm();
    press(mask->getDialog(), "ConfirmButton");
    // A non-zero result carries a hint key as a plain JSON string. The new layer lies on top of
    // the gold dialog, which makes two.
    answer(-1, Json("HintNotEnoughGem"));
    EXPECT_TRUE(mask->getParent());
    EXPECT_EQ(CommonFunc::MaskLayers.size(), 2u);
    EXPECT_EQ(text(topDialog(), "MessageText1"), "HintNotEnoughGem");
}

TEST_F(PurchaseConfirmTest, TheEnergyOfferCountsThePurchasesLeft)
{
    Global::showAddDynamicConfirm();
    auto d = topDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(text(d, "MessageText1"), "70钻石购买100体力");
    press(d, "ConfirmButton");
    ASSERT_EQ(asked, (std::vector<std::pair<int, long long>>{{1, 0}}));
    // The server sends how many purchases were made, while strengthBuyTimes holds the number of
    // the next one: 1 becomes 2, and of the eight allowed seven remain.
    answer(0, Json{{"strength_buy_times", 1}});
    EXPECT_EQ(PlayerData::strengthBuyTimes, 2);
    EXPECT_EQ(text(topDialog(), "MessageText1"), "今天还能买7次");
}

// The server's count of purchases made may be anything a JSON number can hold.
TEST_F(PurchaseConfirmTest, TheNextPurchaseNumberStaysInRangeWhateverCountTheServerSends)
{
    // The next number is the count plus one, kept between 1 and the largest int: 2.9 is cut to 2
    // and gives 3, and -5 gives 1. The largest counts would overflow if one were added first, and
    // 1e300 fits no integer type, so the range has to be checked before converting.
    const struct {
        Json count;
        int next;
    } cases[] = {
        {Json(3), 4},
        {Json(2.9), 3},
        {Json(-5), 1},
        {Json(std::numeric_limits<long long>::max()), std::numeric_limits<int>::max()},
        {Json(std::numeric_limits<unsigned long long>::max()), std::numeric_limits<int>::max()},
        {Json(1e300), std::numeric_limits<int>::max()},
        {Json(-1e300), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count.dump());
        // The case before may have left a number past the eighth purchase, for which no offer
        // opens and no request would be sent.
        PlayerData::strengthBuyTimes = 1;
        asked.clear();
        Global::showAddDynamicConfirm();
        press(topDialog(), "ConfirmButton");
        ASSERT_EQ(asked.size(), 1u);
        answer(0, Json{{"strength_buy_times", c.count}});
        EXPECT_EQ(PlayerData::strengthBuyTimes, c.next);
        // The number of layers is read once at the start, so the loop is bounded even if a removal
        // failed to shorten the list; the check after it would then report that.
        for (auto n = CommonFunc::MaskLayers.size(); n > 0; --n)
            CommonFunc::MaskLayers.last()->mValue->removeFromParent();
        ASSERT_EQ(CommonFunc::MaskLayers.size(), 0u);
    }
}

TEST_F(PurchaseConfirmTest, NoEnergyIsOfferedPastTheEighthPurchaseOrAt800)
{
    PlayerData::strengthBuyTimes = 9;
    Global::showAddDynamicConfirm();
    EXPECT_EQ(text(topDialog(), "MessageText1"), "HintNoPuchaseChance");
    CommonFunc::MaskLayers.last()->mValue->removeFromParent();
    // Back to an allowed purchase number, so the full energy of 800 is the only reason left for
    // refusing.
    PlayerData::strengthBuyTimes = 1;
    PlayerData::mStrength = 800;
    Global::showAddDynamicConfirm();
    EXPECT_EQ(text(topDialog(), "MessageText1"), "HintEnough");
    EXPECT_TRUE(asked.empty());
}

TEST_F(PurchaseConfirmTest, TheHeroPieceNoticeShowsThePieceAndItsCount)
{
    auto layer = Global::showBuyTowerPrice("T0101_pi", 3);
    ASSERT_TRUE(layer);
    auto popup = layer->getShownNode();
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Label>(engine::findNodeByName(popup, "Label"))->getString(), "*3");
    EXPECT_EQ(engine::findNodeByName(popup, "IconNode")->getChildrenCount(), 1u);
    // The notice opens at a tenth of its size and has grown to full size after the 0.6 s of ticks
    // below.
    EXPECT_FLOAT_EQ(popup->getScale(), 0.1f);
    for (int i = 0; i < 6; ++i)
        engine::Director::getInstance().tick(0.1f);
    EXPECT_FLOAT_EQ(popup->getScale(), 1.f);
    std::dynamic_pointer_cast<engine::ControlButton>(engine::findNodeByName(popup, "MessageYes"))
        ->sendEvents(engine::ControlEvent::TouchUpInside);
    EXPECT_FALSE(layer->getParent());
}

namespace {

// Has just the two members that recoverPower() calls on a unit and derives from no game class, so
// the function can be tested without a battle. It records the layer, with -1 for none yet, and the
// total power.
struct FakeUnit {
    engine::NodePtr node = engine::Node::create();
    double power = 0;
    int layer = -1;
    void addChild(const engine::NodePtr& child, int effectLayer)
    {
        layer = effectLayer;
        node->addChild(child);
    }
    void increasePower(double amount) { power += amount; }
};

} // namespace

TEST_F(PurchaseConfirmTest, PowerRecoveryNeedsAnEffectAndAPositiveAmount)
{
    auto table = Json::parse(*Data::defaultSource()("MonsterEffectCsv"));
    // The id comes from the first row of the shipped table, so the test names no particular effect
    // and survives changes to the data.
    const std::string effectId = table["rows"][0]["ID"];
    FakeUnit unit;
    // Each of the three calls lacks one thing: a known effect, an amount above zero, any amount at
    // all. None may add power or leave an effect node behind.
    Global::recoverPower(unit, "x", 5.0);
    Global::recoverPower(unit, effectId, 0.0);
    Global::recoverPower(unit, effectId, std::nullopt);
    EXPECT_EQ(unit.power, 0);
    EXPECT_EQ(unit.node->getChildrenCount(), 0u);
    Global::recoverPower(unit, effectId, 5.0);
    EXPECT_EQ(unit.power, 5);
    EXPECT_EQ(unit.layer, 2);
    EXPECT_EQ(unit.node->getChildrenCount(), 1u);
}
