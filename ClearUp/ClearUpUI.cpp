// The match-3 score layer.
#include "ClearUp/ClearUpUI.hpp"

#include "ClearUp/ClearUpMng.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"

#include <string>

namespace ClearUpUI {
namespace {

// Builds the layer with the score line, the Retry button and an empty tip line, and keeps the
// score and its label in step. create() places everything from the board size, so
// ClearUpMng::load() has to run first. The layer holds its children while parts only watches them,
// so once they are gone the accessors return null and showScore() does nothing. Retry hands over
// to ClearUpMng::ReStart().
const std::string kFont = "font/JYT.TTF";
constexpr float kFontSize = 60.f;
const std::string kButtonPicture = "plist/alphabg/cake_img.png";
constexpr engine::Size kButtonSize{240.f, 96.f};

struct Parts {
    std::weak_ptr<engine::Label> score;
    std::weak_ptr<engine::Label> tip;
    std::weak_ptr<engine::ControlButton> retry;
};
Parts parts;

void showScore()
{
    if (auto label = parts.score.lock())
        label->setString(std::to_string(score));
}

}  // namespace

std::shared_ptr<engine::Layer> create()
{
    score = 0;
    auto layer = engine::Layer::create();
    // In board-layer points: the score line above the board, the button and the tip line below.
    const float middle = ClearUpMng::boardWidth / 2.f;
    auto caption = engine::Label::create("Score:", kFont, kFontSize);
    caption->setAnchorPoint({0.5f, 0.5f});
    caption->setPosition(middle, ClearUpMng::boardHeight + 90.f);
    layer->addChild(caption);
    auto value = engine::Label::create("0", kFont, kFontSize);
    value->setAnchorPoint({0.f, 0.5f});
    // The value is anchored at its left edge, 16 points after the caption, so a longer number
    // grows to the right and not over the caption.
    value->setPosition(middle + caption->getContentSize().width / 2.f + 16.f, caption->getPositionY());
    layer->addChild(value);

    auto retry = engine::ControlButton::create("Retry", "", kFontSize, engine::Sprite::create(kButtonPicture, kButtonSize));
    retry->setBackground(engine::Sprite::create(kButtonPicture, kButtonSize), engine::ControlState::Highlighted);
    retry->setPosition(middle, -70.f);
    retry->addHandler(engine::ControlEvent::TouchUpInside, [](engine::ControlButton*, int) { ClearUpMng::ReStart(); });
    layer->addChild(retry);

    auto tip = engine::Label::create("", kFont, kFontSize);
    tip->setAnchorPoint({0.5f, 0.5f});
    tip->setPosition(middle, -140.f);
    layer->addChild(tip);

    parts = {value, tip, retry};
    return layer;
}

// A step of 3 tiles gives 30 and one of 5 gives 30 + 2 x 30 = 90. Two tiles come to 0 by the
// formula itself; the test keeps 1 tile from giving -30.
int scoreFor(int n) { return n < 2 ? 0 : 30 + (n - 3) * 30; }

void addScore(int n)
{
    score += scoreFor(n);
    showScore();
}

void reStart()
{
    score = 0;
    showScore();
    if (auto tip = parts.tip.lock())
        tip->setString("");
}

std::shared_ptr<engine::Label> scoreLabel() { return parts.score.lock(); }
std::shared_ptr<engine::Label> tipLabel() { return parts.tip.lock(); }
std::shared_ptr<engine::ControlButton> retryButton() { return parts.retry.lock(); }

void reset()
{
    score = 0;
    parts = {};
}

}  // namespace ClearUpUI
