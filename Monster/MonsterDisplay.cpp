// The drawing of one monster and the shared monster layers.
#include "Monster/MonsterDisplay.hpp"

#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "account/Formula.hpp"
#include "battle/GameScene.hpp"
#include "battle/SerialKill.hpp"
#include "core/BattleGold.hpp"
#include "core/Global.hpp"
#include "core/StringUtil.hpp"
#include "engine/Audio.hpp"
#include "engine/Random.hpp"
#include "engine/Sprite.hpp"

#include <cmath>

namespace {

enum LayerIndex { Shadow = 0, BackEffect, Body, FrontEffect, HpBar };

constexpr float kYellowSeconds = 0.3f;
constexpr float kHideSeconds = 3.f;

// The update that ages the bar lives on the bar node, so it dies with the drawing.
class HpBarNode : public engine::Node {
public:
    std::function<void(float)> tick;
    void update(float dt) override
    {
        if (tick)
            tick(dt);
    }
};

std::string suffixFor(const Global::MonsterCsvRecord& row, const std::string& d)
{
    if (d == "T")
        return row.AnimationT;
    if (d == "B")
        return row.AnimationB;
    if (d == "L")
        return row.AnimationL;
    if (d == "R")
        return row.AnimationR;
    return "";
}

int mirrorFor(const Global::MonsterCsvRecord& row, const std::string& d)
{
    if (d == "T")
        return row.AnimationTX;
    if (d == "B")
        return row.AnimationBX;
    if (d == "L")
        return row.AnimationLX;
    if (d == "R")
        return row.AnimationRX;
    return 1;
}

void addTo(LayerIndex index, const engine::NodePtr& node)
{
    if (const auto& layer = MonsterDisplay::mLayers[index])
        layer->addChild(node);
}

}  // namespace

std::shared_ptr<MonsterDisplay> MonsterDisplay::create(const std::shared_ptr<Monster>& monster,
                                                       std::shared_ptr<const Global::MonsterCsvRecord> row,
                                                       std::optional<float> scale)
{
    std::shared_ptr<MonsterDisplay> display(new MonsterDisplay());
    display->monster_ = monster;
    display->row_ = std::move(row);
    display->build(scale.value_or(static_cast<float>(display->row_->Scale)) * Global::scaleFactor);
    return display;
}

MonsterDisplay::~MonsterDisplay()
{
    if (attached_)
        detach(false);
}

void MonsterDisplay::build(float scale)
{
    scale_ = scale == 0.f ? Global::scaleFactor : scale;
    shadow_ = engine::Sprite::create("battle/monster_shadow.png", {60.f, 20.f});
    shadow_->setScale(scale_);
    body_ = engine::Armature::create(row_->ModelID);
    body_->setScale(scale_);
    auto bar = std::make_shared<HpBarNode>();
    hpBar_ = bar;
    yellowBar_ = engine::Sprite::create("battle/YellowBar.png", {60.f, 6.f});
    greenBar_ = engine::Sprite::create("battle/GreenBar.png", {60.f, 6.f});
    for (const auto& b : {yellowBar_, greenBar_}) {
        b->setAnchorPoint({0.f, 0.5f});
        b->setPosition(-30.f, 0.f);
        hpBar_->addChild(b);
    }
    hpBar_->setVisible(false);
    bar->tick = [this](float dt) {
        if (yellowTime_ > 0.f) {
            yellowTime_ = std::max(0.f, yellowTime_ - dt);
            const double t = 1.0 - yellowTime_ / kYellowSeconds;
            yellow_ = yellowFrom_ + (green_ - yellowFrom_) * t;
            yellowBar_->setScaleX(static_cast<float>(yellow_));
        }
        if (hideTime_ > 0.f) {
            hideTime_ -= dt;
            if (hideTime_ <= 0.f)
                hpBar_->setVisible(false);
        }
    };
    addTo(Shadow, shadow_);
    addTo(Body, body_);
    addTo(HpBar, hpBar_);
    hpBar_->scheduleUpdate();
}

void MonsterDisplay::setPosition(engine::Vec2 point)
{
    const float s = Global::scaleFactor;
    shadow_->setPosition(point.x, point.y - 20.f * s);
    const float lift = static_cast<float>(row_->FlightHeight) * s - 7.5f * s;
    body_->setPosition(point.x, point.y + lift);
    hpBar_->setPosition(point.x, point.y + lift + 80.f * scale_);
    body_->setLocalZOrder(3000 - static_cast<int>(point.y));
}

void MonsterDisplay::playAnimation(const std::string& name, const std::string& direction, int loop)
{
    const bool canTurn = !direction_.empty() && !direction.empty() &&
                         suffixFor(*row_, direction_) == suffixFor(*row_, direction);
    auto turn = [&] {
        // A monster turning from a side to up or down keeps facing the side it faced.
        const bool sideToVertical = (direction_ == "L" || direction_ == "R") && (direction == "T" || direction == "B");
        if (direction != direction_ && !sideToVertical)
            body_->setScaleX(static_cast<float>(mirrorFor(*row_, direction)) * scale_);
        direction_ = direction;
    };
    std::string movement = name;
    const bool finished = animation_.empty() || body_->getAnimation().isComplete();
    if (movement.empty()) {
        if (!finished && canTurn) {
            turn();
            return;
        }
        const auto monster = monster_.lock();
        movement = monster ? monster->mMoveAnim : std::string("Move");
    }
    const std::string played = direction.empty() ? movement : movement + suffixFor(*row_, direction);
    if (played == animation_ && canTurn) {
        turn();
        return;
    }
    body_->setScaleX(direction.empty() ? scale_ : static_cast<float>(mirrorFor(*row_, direction)) * scale_);
    if (!direction.empty())
        direction_ = direction;
    animation_ = played;
    body_->getAnimation().play(animation_, loop);
    if (const auto monster = monster_.lock())
        monster->mAnimationStopMove = false;
}

void MonsterDisplay::updateAnimationSpeedScale(float /*dt*/, double ratio)
{
    // Only the walk follows the speed; a cast or a death plays at its own pace.
    const auto monster = monster_.lock();
    const std::string& walk = monster ? monster->mMoveAnim : std::string("Move");
    if (animation_.compare(0, walk.size(), walk) == 0)
        body_->getAnimation().setSpeedScale(static_cast<float>(ratio));
    else
        body_->getAnimation().setSpeedScale(1.f);
}

void MonsterDisplay::setHpPercent(double percent)
{
    percent = std::clamp(percent, 0.0, 1.0);
    yellowFrom_ = yellow_;
    green_ = percent;
    greenBar_->setScaleX(static_cast<float>(green_));
    yellowTime_ = kYellowSeconds;
    hideTime_ = kYellowSeconds + kHideSeconds;
    hpBar_->setVisible(true);
}

void MonsterDisplay::changeColor(engine::Color4B color)
{
    body_->setColor({color.r, color.g, color.b});
}

void MonsterDisplay::resetColor() { body_->setColor({255, 255, 255}); }

void MonsterDisplay::pauseAnimation() { body_->getAnimation().pause(); }

void MonsterDisplay::resumeAnimation()
{
    auto& animation = body_->getAnimation();
    if (animation.isComplete()) {
        const auto monster = monster_.lock();
        if (monster)
            playAnimation(monster->mMoveAnim, monster->GetMoveDirection());
        return;
    }
    animation.resume();
}

void MonsterDisplay::detach(bool pay)
{
    if (!attached_)
        return;
    attached_ = false;
    const auto monster = monster_.lock();
    if (pay && monster) {
        const engine::Vec2 at = monster->getPosition();
        if (!monster->mSoundFlag) {
            const auto sounds = string::split(row_->Sound, ';');
            if (!sounds.empty()) {
                const auto& name = sounds[static_cast<size_t>(engine::Random::nextInt(1, static_cast<int>(sounds.size())) - 1)];
                engine::Audio::getInstance().playEffect("music/sound_effect/" + name + ".mp3");
            }
        }
        if (monster->mSavingPot)
            monster->mGetMoney *= 2;
        if (monster->isGiveMoney)
            Global::dieGetMoney(static_cast<long long>(monster->mGetMoney), at);
        const double score = static_cast<double>(Formula::CalcScore4OneMonster(
                                 row_->HP, monster->mSpeedLv, monster->mPDefenceLv, monster->mMDefenceLv,
                                 monster->mIsFlight == 1, monster->mArmorType, monster->mKillTowerPower)) *
                             SerialKill::bonues;
        GameScene::increaseCurrScore(static_cast<long long>(std::floor(score)));
        if (MonsterManager::allDead())
            GameScene::gameover(true, at);
    }
    for (const auto& node : {shadow_, engine::NodePtr(body_), hpBar_})
        if (node)
            node->removeFromParent();
}

engine::Vec2 MonsterDisplay::getCentre() const
{
    const auto p = body_->getPosition();
    return {p.x, p.y + 40.f * scale_};
}

float MonsterDisplay::getBodyScaleX() const { return body_->getScaleX(); }

float MonsterDisplay::getSpeedScale() const { return body_->getAnimation().getSpeedScale(); }

bool MonsterDisplay::isHpBarVisible() const { return hpBar_->isVisible(); }

void MonsterDisplayInit(const engine::NodePtr& layer)
{
    for (size_t i = 0; i < MonsterDisplay::mLayers.size(); ++i) {
        auto shared = engine::Layer::create();
        if (layer)
            layer->addChild(shared, Global::UNDER_ZORDER_MONSTER_SHADOW + static_cast<int>(i));
        MonsterDisplay::mLayers[i] = shared;
    }
}

void MonsterDisplayClear()
{
    for (auto& shared : MonsterDisplay::mLayers)
        if (shared)
            shared->removeAllChildren();
}
