// The hub's lessons the way a new player meets them after tollgate 3, against the real local
// server: every step is a tap at the centre of the node the lesson names, which the spotlight's
// hole must cover whole, so a tap anywhere on it passes. The team lesson ends on the pumpkin in the
// roster, the oil lesson on an oil the player holds, beside a compose tab that says why it is locked.
#include "account/Backpack.hpp"
#include "account/PlayerData.hpp"
#include "core/CommonFunc.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "engine/Label.hpp"
#include "guide/GuideSpotlight.hpp"
#include "guide/GuildHelper.hpp"
#include "guide/OnionDialog.hpp"
#include "ui/ChangeCharacterUI.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/EquipCombineView.hpp"
#include "ui/EquipSlotPanel.hpp"
#include "ui/ShopGoodsUI.hpp"
#include "tests/ui/HeroRoadSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

class HubLessonsRoad : public heroroad::HeroRoad {
protected:
    void TearDown() override
    {
        EquipCombineView::reset();
        HeroRoad::TearDown();
    }
    // The menu spotlight over the hub, while it shows a hole.
    static GuideSpotlightPtr spotlight()
    {
        if (auto scene = running())
            for (const auto& child : scene->getChildren())
                if (auto clip = std::dynamic_pointer_cast<GuideSpotlight>(child); clip && clip->isVisible() && !clip->isClipNil())
                    return clip;
        return nullptr;
    }
    // The node's box as drawn on the screen.
    static engine::Rect screenBox(const engine::NodePtr& node)
    {
        const auto size = node->getContentSize();
        std::array<engine::Vec2, 4> corners{node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({size.width, 0}),
                                            node->convertToWorldSpace({0, size.height}),
                                            node->convertToWorldSpace({size.width, size.height})};
        float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
        for (const auto& c : corners) {
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y);
            maxY = std::max(maxY, c.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
    // The lesson's target: the hole lies over the whole node, then a tap at its centre.
    void tapLessonTarget(const engine::NodePtr& node, const std::string& what)
    {
        ASSERT_TRUE(node) << what;
        frames(0.4f);
        ASSERT_NO_FATAL_FAILURE(awaitAnswers());
        auto clip = spotlight();
        ASSERT_TRUE(clip) << "no spotlight for " << what;
        const auto box = screenBox(node);
        const float in = 1.f;
        for (const engine::Vec2 p : {engine::Vec2{box.getMidX(), box.getMidY()}, engine::Vec2{box.getMinX() + in, box.getMinY() + in},
                                     engine::Vec2{box.getMaxX() - in, box.getMinY() + in}, engine::Vec2{box.getMinX() + in, box.getMaxY() - in},
                                     engine::Vec2{box.getMaxX() - in, box.getMaxY() - in}})
            ASSERT_FALSE(clip->claims(p)) << what << ": the hole " << clip->holeRect().getMidX() << "," << clip->holeRect().getMidY()
                                          << " leaves " << p.x << "," << p.y << " of the node dark";
        const engine::Vec2 at{box.getMidX(), box.getMidY()};
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchTouchBegan(1, at);
        frame();
        d.dispatchTouchEnded(1, at);
    }
    // The guide's line, once typed out, tapped away.
    void tapDialog(int line)
    {
        ASSERT_TRUE(waitFor([] {
            auto d = OnionDialog::current();
            return d && d->isVisibleOnStage() && d->typingDone();
        })) << "line " << line;
        EXPECT_EQ(OnionDialog::current()->line(), line);
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchTouchBegan(1, Global::centerPoint);
        d.dispatchTouchEnded(1, Global::centerPoint);
        frames(0.5f);
    }
    static std::string toastText()
    {
        if (auto bubble = CommonFunc::Toast.lock())
            for (const auto& child : bubble->getChildren())
                if (auto label = std::dynamic_pointer_cast<engine::Label>(child))
                    return label->getString();
        return {};
    }
    // A player past tollgate 3 whose five starting heroes make the team, the hub's lessons of
    // `done` behind.
    static localserver::AccountFixture afterTollgateThree(std::initializer_list<int> done)
    {
        localserver::AccountFixture fixture;
        fixture.gold = 3000;
        fixture.exp = 300;
        fixture.loginTimes = 1;
        fixture.loginClaimed = {1};
        pastTollgates(fixture, 3, done);
        return fixture;
    }
    // The bottom bar's hero button, as the lesson's target when the home view points at it.
    void openHeroScreen(bool guided = true)
    {
        if (guided)
            ASSERT_NO_FATAL_FAILURE(tapLessonTarget(MainUI::bottomUI->outlet("CharacterBTN"), "the bottom bar's hero button"));
        else
            ASSERT_NO_FATAL_FAILURE(touch(MainUI::bottomUI->outlet("CharacterBTN")));
        ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &CharacterMainUI::panel() && CharacterMainUI::getPanel(); }));
        frames(0.6f);
    }
};

TEST_F(HubLessonsRoad, TheLimitedShopThenTheTeamLessonEachPassAtTheCentreOfTheirTargetsDownToThePumpkin)
{
    ASSERT_NO_FATAL_FAILURE(startServer(afterTollgateThree({1002, 1003, 1005})));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());
    ASSERT_TRUE(GuildHelper::needGuildBuyLimitGoods());

    // The limited shop: its side icon, then the first goods' buy button.
    ASSERT_NO_FATAL_FAILURE(tapLessonTarget(MainUI::UI->outlet("Node1"), "the limited shop's side icon"));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &ShopGoodsUI::panel() && spotlight(); }));
    const auto target = ShopGoodsUI::guideTarget(ShopGoodsUI::mTabIndex);
    ASSERT_TRUE(target);
    const auto& view = ShopGoodsUI::mRows[ShopGoodsUI::mTabIndex][static_cast<size_t>(target->first)].view;
    ASSERT_TRUE(view && view->ccb);
    ASSERT_NO_FATAL_FAILURE(tapLessonTarget(view->ccb->outlet("BuyButton_" + std::to_string(target->second)), "the goods' buy button"));
    ASSERT_TRUE(waitFor([] { return GuildHelper::getIsGuildById(1014); })) << dialogsSeen();
    ASSERT_NO_FATAL_FAILURE(touch(ShopGoodsUI::layout()->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &HomeUI::panel(); }));

    // The team lesson: the hero button (the home view kept from before the shop points at nothing
    // new), the team button, the guide's line, the pumpkin.
    ASSERT_TRUE(GuildHelper::needGuildChangeCharacter());
    ASSERT_NO_FATAL_FAILURE(openHeroScreen(false));
    ASSERT_NO_FATAL_FAILURE(tapLessonTarget(CharacterMainUI::outlet("ChangeCharacter"), "the hero screen's team button"));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &ChangeCharacterUI::panel() && ChangeCharacterUI::getPanel(); }));
    ASSERT_NO_FATAL_FAILURE(tapDialog(3));
    auto row = ChangeCharacterUI::rowLayout(0);
    ASSERT_TRUE(row);
    ASSERT_NO_FATAL_FAILURE(tapLessonTarget(row->outlet("ChooseTower5"), "the pumpkin in the roster"));
    EXPECT_TRUE(GuildHelper::getIsGuildById(1004)) << "the tap on the pumpkin ends the lesson";
    EXPECT_FALSE(spotlight());
    EXPECT_FALSE(GuildHelper::needGuildChangeCharacter());

    // The way back is free again and saves the team.
    ASSERT_NO_FATAL_FAILURE(touch(ChangeCharacterUI::layout()->outlet("CloseButton")));
    ASSERT_TRUE(waitFor([] { return !ChangeCharacterUI::getPanel(); })) << dialogsSeen();
}

TEST_F(HubLessonsRoad, TheOilLessonPointsAtTheOilThePlayerHoldsAndItsTapFeedsIt)
{
    auto fixture = afterTollgateThree({1002, 1003, 1004, 1005, 1014, 1015});
    fixture.teamLevel = 3;
    fixture.tools = {{"DJ014", 5}};  // only the middle oil
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());
    ASSERT_TRUE(GuildHelper::needGuildEquipAddExp());

    ASSERT_NO_FATAL_FAILURE(openHeroScreen());
    auto panel = EquipSlotPanel::panel(1);
    ASSERT_TRUE(panel);
    ASSERT_NO_FATAL_FAILURE(tapLessonTarget(panel->outlet("Botton1"), "the weapon's enhance button"));
    ASSERT_TRUE(waitFor([] { return EquipCombineView::isOpen(); }));
    const long long exp = EquipCombineView::currentItem()->getExp();
    // Under the lesson the compose tab, locked before tollgate 5, still says why it does not open.
    const std::string locked = string::format(Global::getMessage("HintUnlockEquipUpgrade"), {4LL});
    ASSERT_NO_FATAL_FAILURE(touch(EquipCombineView::layout()->outlet("MainBt1")));
    EXPECT_EQ(toastText(), locked);
    EXPECT_EQ(EquipCombineView::mode(), 2) << "it stays on enhance";
    EXPECT_TRUE(spotlight()) << "the lesson still waits for its oil";
    ASSERT_NO_FATAL_FAILURE(tapLessonTarget(EquipCombineView::layout()->outlet("HQBox3"), "the oil held"));
    ASSERT_TRUE(waitFor([] { return GuildHelper::getIsGuildById(1007); })) << dialogsSeen();
    ASSERT_NO_FATAL_FAILURE(awaitAnswers());
    EXPECT_EQ(PlayerData::toolsNumber.at("DJ014"), 4) << "one oil fed, as the server counts it";
    EXPECT_GT(EquipCombineView::currentItem()->getExp(), exp);
    EXPECT_FALSE(spotlight());

    // After it (and the level-up glow, which holds the dialog) the tab answers the same, once:
    // nothing is left over the dialog.
    ASSERT_TRUE(waitFor([] { return !EquipCombineView::busy(); }));
    ASSERT_NO_FATAL_FAILURE(touch(EquipCombineView::layout()->outlet("MainBt1")));
    EXPECT_EQ(toastText(), locked);
    EXPECT_EQ(EquipCombineView::mode(), 2);
}

}  // namespace
