// The lessons' help cards and buttons as the layout files ship them: each loads with the outlets the
// lessons fill, its one button reaches the lesson through onClickButton1, a slot's texts sit inside
// the slot (so showing one slot shows only its texts), and every picture is drawn.
#include "core/CCBNode.hpp"
#include "engine/Backend.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/Sprite.hpp"
#include "tests/support/TestScene.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Card {
    const char* path;
    std::vector<std::string> labels;                 // text outlets the lessons set
    std::vector<std::string> nodes;                  // outlets the lessons show or hide
    // Slot outlet -> the text outlets that belong to it.
    std::vector<std::pair<std::string, std::vector<std::string>>> slots;
};

std::vector<std::string> numbered(const std::string& prefix, int from, int to, const std::string& suffix = "")
{
    std::vector<std::string> out;
    for (int n = from; n <= to; ++n)
        out.push_back(prefix + std::to_string(n) + suffix);
    return out;
}

std::vector<Card> cards()
{
    std::vector<Card> out;
    Card obstacle{"ccbUI/Sethelp6.ccbi", {"know"}, {"Button1"}, {}};
    for (int n = 1; n <= 9; ++n) {
        const auto k = std::to_string(n);
        obstacle.slots.push_back({"CCNode" + k, {"CCLabelTTF" + k, "TTF" + k}});
    }
    out.push_back(obstacle);
    Card ground{"ccbUI/Sethelp9.ccbi", {"know"}, {"Button1"}, {}};
    for (int n = 1; n <= 8; ++n)
        ground.slots.push_back({"dige" + std::to_string(n), {"TTF" + std::to_string(n)}});
    out.push_back(ground);
    Card item{"ccbUI/Sethelp11.ccbi", {}, {}, {}};
    for (int n = 1; n <= 6; ++n) {
        const auto k = std::to_string(n);
        item.slots.push_back({"tishi" + k, {"TTF" + k + "1", "TTF" + k + "2"}});
    }
    out.push_back(item);
    out.push_back({"ccbUI/Sethelp1.ccbi", {"T1"}, {"Node1", "Node4"}, {}});
    out.push_back({"ccbUI/Sethelp3.ccbi", {"T4", "T5", "T6"}, {}, {}});
    out.push_back({"ccbUI/Sethelp7.ccbi", numbered("TTF", 1, 3), {}, {}});
    out.push_back({"ccbUI/Sethelp8.ccbi", {}, {"Node1"}, {{"Node2", {"CCLabelTTF3"}}}});
    out.push_back({"ccbUI/Sethelp10.ccbi", {"TTF1"}, {}, {}});
    out.push_back({"ccbUI/Sethelp14.ccbi", {"T2"}, {}, {}});
    out.push_back({"ccbUI/Sethelp_tab3.ccbi", {"CCLabelTTF1"}, {}, {}});
    out.push_back({"ccbUI/Sethelp_button.ccbi", {}, {}, {}});
    return out;
}

// Every node below `root`, depth first.
void walk(const engine::NodePtr& root, const std::function<void(const engine::NodePtr&)>& fn)
{
    fn(root);
    for (const auto& child : root->getChildren())
        walk(child, fn);
}

bool isBelow(const engine::Node* node, const engine::Node* ancestor)
{
    for (auto* p = node ? node->getParent() : nullptr; p; p = p->getParent())
        if (p == ancestor)
            return true;
    return false;
}

class HelpCards : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = testscene::start(1);
        // Pictures load only with a backend that can hold them.
        backend = engine::createNullBackend({});
        engine::Director::getInstance().setBackend(backend.get());
        engine::FileUtils::getInstance().setSearchPaths({"res", GAME_ART_ROOT});
        // The guide's own sheet, which the spotlight and the cards share.
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/introduction.plist");
    }
    void TearDown() override
    {
        testscene::finish();
        engine::Director::getInstance().setBackend(nullptr);
    }

    std::unique_ptr<engine::Backend> backend;
    engine::ScenePtr scene;
};

TEST_F(HelpCards, EachLoadsWithTheOutletsTheLessonsFill)
{
    for (const auto& card : cards()) {
        SCOPED_TRACE(card.path);
        engine::LayoutCallbackTable owner;
        owner.set("onClickButton1", [] {});
        auto ccb = CCBNode::create(card.path, &owner);
        ASSERT_NE(ccb, nullptr);
        for (const auto& name : card.labels)
            EXPECT_NE(ccb->outlet<engine::Label>(name), nullptr) << name << " is a label";
        for (const auto& name : card.nodes)
            EXPECT_NE(ccb->outlet(name), nullptr) << name;
        for (const auto& [slot, texts] : card.slots) {
            auto node = ccb->outlet(slot);
            ASSERT_NE(node, nullptr) << slot;
            for (const auto& text : texts) {
                auto label = ccb->outlet<engine::Label>(text);
                ASSERT_NE(label, nullptr) << text << " is a label";
                EXPECT_TRUE(isBelow(label.get(), node.get())) << text << " lies inside " << slot;
            }
        }
        // The lessons show one slot at a time: none shows before they choose.
        if (card.slots.size() > 2) {
            for (const auto& [slot, texts] : card.slots)
                EXPECT_FALSE(ccb->outlet(slot)->isVisible()) << slot;
        }
    }
}

TEST_F(HelpCards, TheirOneButtonCallsTheLessonWhenTapped)
{
    for (const auto& card : cards()) {
        SCOPED_TRACE(card.path);
        int clicks = 0;
        engine::LayoutCallbackTable owner;
        owner.set("onClickButton1", [&clicks] { ++clicks; });
        auto ccb = CCBNode::create(card.path, &owner);
        ASSERT_NE(ccb, nullptr);
        const auto& buttons = ccb->layout()->getDocuments().back().buttons;
        if (std::string(card.path) == "ccbUI/Sethelp_tab3.ccbi") {
            // The castle banner only carries text; its button is a layout of its own.
            EXPECT_TRUE(buttons.empty());
            continue;
        }
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(buttons[0].callback, "onClickButton1");
        auto button = buttons[0].button.lock();
        ASSERT_NE(button, nullptr);

        // At the screen centre, as the lessons place the cards; a tap on the button's centre.
        ccb->node()->setPosition(320.f, 480.f);
        scene->addChild(ccb->node(), 1000);
        engine::Director::getInstance().tick(0.f);
        const auto box = button->getBoundingBox();
        const auto centre = button->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
        auto& events = engine::Director::getInstance().getEventDispatcher();
        events.dispatchTouchBegan(1, centre);
        events.dispatchTouchEnded(1, centre);
        EXPECT_EQ(clicks, 1);
        // A tap on the card beside the button does not close it.
        const engine::Vec2 corner{10.f, ccb->node()->getContentSize().height - 10.f};
        if (!box.containsPoint(button->getParent()->convertToNodeSpace(ccb->node()->convertToWorldSpace(corner)))) {
            const auto beside = ccb->node()->convertToWorldSpace(corner);
            events.dispatchTouchBegan(2, beside);
            events.dispatchTouchEnded(2, beside);
            EXPECT_EQ(clicks, 1);
        }
        ccb->node()->removeFromParent();
    }
}

TEST_F(HelpCards, EveryPictureIsDrawn)
{
    for (const auto& card : cards()) {
        SCOPED_TRACE(card.path);
        engine::LayoutCallbackTable owner;
        owner.set("onClickButton1", [] {});
        auto ccb = CCBNode::create(card.path, &owner);
        ASSERT_NE(ccb, nullptr);
        int pictures = 0;
        walk(ccb->node(), [&pictures](const engine::NodePtr& node) {
            if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(node)) {
                ++pictures;
                EXPECT_FALSE(sprite->isPlaceholder()) << sprite->getPlaceholderLabel();
            }
            if (auto slice = std::dynamic_pointer_cast<engine::Scale9Sprite>(node)) {
                ++pictures;
                EXPECT_FALSE(slice->isPlaceholder()) << node->getName();
            }
        });
        EXPECT_GT(pictures, 0);
    }
}

}  // namespace
