// The drawing of one monster and the shared monster layers.
#include "Monster/MonsterDisplay.hpp"

#include "Monster/Monster.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Monster/MonsterManager.hpp"
#include "account/Formula.hpp"
#include "battle/GameScene.hpp"
#include "battle/SerialKill.hpp"
#include "core/BattleGold.hpp"
#include "core/CCBResource.hpp"
#include "core/Config.hpp"
#include "core/Effects.hpp"
#include "core/FrameWait.hpp"
#include "core/Global.hpp"
#include "core/StringUtil.hpp"
#include "engine/Actions.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <cmath>

namespace {

// The values index `MonsterDisplay::mLayers`, and `MonsterDisplayInit` adds the index to the
// layer's z order. So their order is also the drawing order: shadows lie at the bottom, hp bars on
// top. `hitCssEffect` reaches the body layer by the plain number 2, so a reordering must change it
// there too.
enum LayerIndex { Shadow = 0, BackEffect, Body, FrontEffect, HpBar };

// How long the yellow bar takes to shrink down to the green one after a hit.
constexpr float kYellowSeconds = 0.3f;
// How long the bar stays up after the last `setHp`; each call starts the count again.
constexpr float kHideSeconds = 3.f;
// The tags let one endless action on a node be stopped without touching the others that run on it.
constexpr int kShakeTag = 7301;
constexpr int kMorphShakeTag = 7302;
constexpr int kFlipTag = 7303;

// The bar's clock lives on the bar node, so it dies with the drawing.
class HpBarNode : public engine::Node {
public:
    // It draws nothing of its own; its bars say when they change.
    HpBarNode() { setDrawTracked(true); }
    // Holds a raw pointer to the display, so the display's destructor has to empty it; `update`
    // tests for that.
    std::function<void(float)> tick;
    void update(float dt) override
    {
        if (tick)
            tick(dt);
    }
};

// Returns a reference into the row, or to a static empty string for a direction other than the
// four letters, so the result must not be kept longer than the row.
const std::string& suffixFor(const Global::MonsterCsvRecord& row, const std::string& d)
{
    static const std::string none;
    if (d == "T")
        return row.AnimationT;
    if (d == "B")
        return row.AnimationB;
    if (d == "L")
        return row.AnimationL;
    if (d == "R")
        return row.AnimationR;
    return none;
}

// The factor goes into the body's x scale. An empty or zero column therefore counts as 1, since a
// factor of 0 would squeeze the body to nothing.
int mirrorFor(const Global::MonsterCsvRecord& row, const std::string& d)
{
    int x = 1;
    if (d == "T")
        x = row.AnimationTX;
    else if (d == "B")
        x = row.AnimationBX;
    else if (d == "L")
        x = row.AnimationLX;
    else if (d == "R")
        x = row.AnimationRX;
    return x == 0 ? 1 : x;
}

// Does nothing while the shared layer has not been made; the node then simply has no parent.
void addTo(LayerIndex index, const engine::NodePtr& node, int z = 0)
{
    if (const auto& layer = MonsterDisplay::mLayers[index])
        layer->addChild(node, z);
}

// A layout the game cannot do without; a missing file draws an empty node instead of stopping the
// battle.
CCBNodePtr layoutOrNothing(const std::string& path)
{
    // A failed load becomes a log entry and a null pointer, so each caller has to test the result
    // before using it.
    try {
        return CCBNode::create(path);
    } catch (const std::exception& e) {
        engine::logError(e.what());
        return nullptr;
    }
}

float rotationFor(const Global::MonsterEffectCsvRecord& row, const std::string& d)
{
    if (d == "L")
        return static_cast<float>(row.RotateL);
    if (d == "R")
        return static_cast<float>(row.RotateR);
    if (d == "T")
        return static_cast<float>(row.RotateT);
    if (d == "B")
        return static_cast<float>(row.RotateB);
    return 0.f;
}

// Zero counts as positive, so multiplying by the result never wipes out a scale.
float sign(float v) { return v < 0.f ? -1.f : 1.f; }

}  // namespace

// The row has to be in place before `build`, which reads the model and its file from it. The
// optional scale multiplies the row's own: a row scale of 0.8 with 1.5 given yields 1.2.
std::shared_ptr<MonsterDisplay> MonsterDisplay::create(const std::shared_ptr<Monster>& monster,
                                                       std::shared_ptr<const Global::MonsterCsvRecord> row,
                                                       std::optional<float> scale)
{
    std::shared_ptr<MonsterDisplay> display(new MonsterDisplay());
    display->monster_ = monster;
    display->row_ = std::move(row);
    const float s = static_cast<float>(display->row_->Scale) * scale.value_or(1.f);
    display->build(s);
    return display;
}

// Covers a display that is dropped without `detach`. After `detach` the flag `attached_` is false,
// and the front and back nodes are left to remove themselves once they are empty.
MonsterDisplay::~MonsterDisplay()
{
    // The body and the bar may outlive the drawing (an action holding them): they must not call
    // back into it.
    body_->getAnimation().setFrameEventCallFunc(nullptr);
    body_->getAnimation().setMovementEventCallFunc(nullptr);
    body_->unschedule("missingMovement");
    if (auto bar = std::dynamic_pointer_cast<HpBarNode>(hpBar_))
        bar->tick = nullptr;
    // Must come before the early return: these layouts stand on the shared layer, and `detach`
    // takes away only the one tagged "Target".
    dropStillLayouts();
    if (!attached_)
        return;
    attached_ = false;
    for (const auto& node : {shadow_, engine::NodePtr(body_), hpBar_, morph_, front_, back_, cut_})
        if (node)
            node->removeFromParent();
}

// Makes the nodes and hangs them on the shared layers. The callbacks set here capture a raw
// `self`, so they depend on the destructor taking them off the body and the bar again.
void MonsterDisplay::build(float scale)
{
    // A scale of 0 is read as "not given" and becomes 1.
    scale_ = scale == 0.f ? 1.f : scale;
    if (auto shadow = layoutOrNothing(CCBResource::Effect::SHADOW_MONSTER))
        shadow_ = shadow->node();
    else
        shadow_ = engine::Node::create();
    shadow_->setScale(scale_);
    // The model's file is registered first, because the armature is then looked up by its ID.
    if (!row_->ModelFile.empty())
        engine::ArmatureDataManager::getInstance().addArmatureFileInfo(row_->ModelFile);
    body_ = engine::Armature::create(row_->ModelID);
    body_->setScale(scale_);
    std::weak_ptr<Monster> weakMonster = monster_;
    auto* self = this;
    body_->getAnimation().setFrameEventCallFunc(
        [self](engine::Armature&, const std::string& event, int) { self->onFrameEvent(event); });
    body_->getAnimation().setMovementEventCallFunc(
        [self](engine::Armature&, engine::MovementEventType type, const std::string&) { self->onMovementEvent(type); });

    auto bar = std::make_shared<HpBarNode>();
    hpBar_ = bar;
    if (auto layout = layoutOrNothing(CCBResource::Effect::HPBAR_MONSTER)) {
        hpBar_->addChild(layout->node());
        greenBar_ = layout->outlet("GreenBar");
        yellowBar_ = layout->outlet("YellowBar");
    }
    if (!greenBar_)
        greenBar_ = engine::Node::create();
    if (!yellowBar_)
        yellowBar_ = engine::Node::create();
    hpBar_->setScale(scale_);
    hpBar_->setVisible(false);
    // Moves the yellow bar in a straight line from where it started to the green value. From 0.8
    // towards 0.5, after 0.1 s: 0.2 s remain, t = 1 - 0.2 / 0.3 = 1/3, so yellow stands at 0.7. At
    // zero time left t is 1 and both bars agree exactly.
    bar->tick = [self](float dt) {
        if (self->yellowTime_ > 0.f) {
            self->yellowTime_ = std::max(0.f, self->yellowTime_ - dt);
            const double t = 1.0 - self->yellowTime_ / kYellowSeconds;
            self->yellow_ = self->yellowFrom_ + (self->green_ - self->yellowFrom_) * t;
            self->yellowBar_->setScaleX(static_cast<float>(self->yellow_));
        }
        if (self->hideTime_ > 0.f) {
            self->hideTime_ -= dt;
            if (self->hideTime_ <= 0.f)
                self->hpBar_->setVisible(false);
        }
    };
    front_ = engine::Node::create();
    back_ = engine::Node::create();
    addTo(Shadow, shadow_);
    addTo(BackEffect, back_);
    // The z order 3000 is only a start value; the first `setPosition` replaces it with one worked
    // out from the monster's place.
    addTo(Body, body_, 3000);
    addTo(FrontEffect, front_);
    addTo(HpBar, hpBar_);
    hpBar_->scheduleUpdate();
}

// The height is the unscaled one; callers multiply it by `scale_` themselves.
float MonsterDisplay::bodyHeight() const { return body_->getContentSize().height; }

// Turns named frames of the art into battle events. `playAnimation` also calls it with "onEffect"
// when a movement has no art, so both cases take the same path.
void MonsterDisplay::onFrameEvent(const std::string& event)
{
    auto monster = monster_.lock();
    if (!monster)
        return;
    if (event == "onEffect") {
        if (monster->mFrameCbFunc) {
            // The callback is taken out of the monster before it runs. It fires once, and it may
            // store a new one in `mFrameCbFunc` without that being wiped afterwards.
            auto fn = std::move(monster->mFrameCbFunc);
            monster->mFrameCbFunc = nullptr;
            fn();
        }
    } else if (event == "onStopBegin") {
        // Holds the monster in place between the two frames. `playAnimation` clears the flag as
        // well, since a movement that is cut short never reaches its "onStopEnd" frame.
        monster->mAnimationStopMove = true;
    } else if (event == "onStopEnd") {
        monster->mAnimationStopMove = false;
    } else if (event == "onSound") {
        // The column lists the kind's death sounds; the event plays one of them.
        const auto sounds = string::split(row_->Sound, ';');
        if (!sounds.empty())
            engine::Audio::getInstance().playEffect(
                "music/sound_effect/" +
                sounds[static_cast<size_t>(engine::Random::nextInt(1, static_cast<int>(sounds.size())) - 1)] + ".mp3");
    }
}

// Only `Complete` marks the movement as finished. Other events after `Start` still call `done_`,
// which stays stored, so it can run more than once until another movement or `detach` replaces it.
void MonsterDisplay::onMovementEvent(engine::MovementEventType type)
{
    if (type == engine::MovementEventType::Start)
        return;
    if (type == engine::MovementEventType::Complete)
        finished_ = true;
    // Runs a copy, because the callback may call `playAnimation`, which overwrites `done_` while
    // it would still be executing.
    if (done_) {
        auto fn = done_;
        fn();
    }
}

void MonsterDisplay::setPosition(engine::Vec2 p)
{
    const float s = Global::scaleFactor;
    const float y0 = p.y - 20.f * s;
    shadow_->setPosition(p.x, y0);
    if (morph_)
        morph_->setPosition(p.x, y0 - 5.f * s);
    const float y1 = y0 + static_cast<float>(row_->FlightHeight) - 7.5f * s;
    body_->setPosition(p.x, y1);
    hpBar_->setPosition(p.x, y1 + bodyHeight() * scale_);
    const auto monster = monster_.lock();
    // The lower a monster stands on the screen, the higher its z order, so it covers those behind
    // it: with base 3000, y = 300 gives 2700 and y = 500 gives 2500.
    const int z = (monster ? monster->mZOrderBase : 3000) - static_cast<int>(p.y);
    body_->setLocalZOrder(z);
    if (morph_)
        morph_->setLocalZOrder(z);
    // Read only after the body has moved, because the centre is computed from the body's new
    // position.
    const auto centre = getPosition();
    for (auto& [tag, layout] : layouts_)
        layout->node()->setPosition(centre);
    for (auto& [id, effect] : effects_) {
        // Runs once after a morph starts or ends, and only for effects that follow the body's
        // size. With `morphScale_` 0.5 an effect scaled 1.2 drops to 0.6 on morphing and returns
        // to 1.2 when the morph ends.
        if (rescaleEffects_ && effect.row->Scale == 1) {
            const auto node = effect.fx->armature();
            const float k = morph_ ? morphScale_ : 1.f / morphScale_;
            node->setScaleX(node->getScaleX() * k);
            node->setScaleY(node->getScaleY() * k);
        }
        placeEffect(effect);
    }
    // Cleared after the loop, otherwise the effects would be rescaled again at every move.
    rescaleEffects_ = false;
    for (auto& [name, fx] : fileEffects_)
        fx->setPosition(p);
}

// While a cut is on, the body is a child of the clipping node and its own position is relative to
// that. Adding the clip's position gives the place on the layer, so callers get the same
// coordinates cut or not.
engine::Vec2 MonsterDisplay::placeOf(const engine::Node* node) const
{
    if (cut_ && node->getParent() == cut_.get())
        return cut_->getPosition() + node->getPosition();
    return node->getPosition();
}

// The middle of the body, not its foot: a body at y 512.5 with height 100 and scale 1 gives 562.5.
engine::Vec2 MonsterDisplay::getPosition() const
{
    const auto p = placeOf(body_.get());
    return {p.x, p.y + bodyHeight() * scale_ / 2.f};
}

// The result is in world coordinates, unlike `getPosition`. For an unknown bone the armature's own
// origin is returned.
engine::Vec2 MonsterDisplay::getBonePosition(const std::string& bone) const
{
    if (const auto b = body_->getBone(bone))
        return b->getDisplayWorldPosition();
    return body_->convertToWorldSpaceAR({0.f, 0.f});
}

// Finds where an effect belongs, in the coordinates of the front and back nodes. The size and foot
// come from the morph picture while there is one. An unknown attach type ends up at the foot.
engine::Vec2 MonsterDisplay::attachPoint(const Global::MonsterEffectCsvRecord& row) const
{
    const engine::NodePtr body = morph_ ? morph_ : engine::NodePtr(body_);
    const auto p = placeOf(body.get());
    const float h = (morph_ ? morph_->getContentSize().height * morph_->getScaleY() : bodyHeight() * scale_);
    if (row.AttachType == "Bone") {
        if (const auto bone = body_->getBone(row.AttachBone)) {
            const auto world = bone->getDisplayWorldPosition();
            const auto& holder = row.Zorder == "Front" ? front_ : back_;
            auto local = holder->convertToNodeSpace(world);
            if (morph_) {
                // The picture has no bones, so the hidden armature's bone is used for its height
                // alone. A bone 80 above the foot with `morphScale_` 0.5 lands 40 above the
                // picture's foot, on the picture's x.
                const float above = local.y - body_->getPosition().y;
                local = {p.x, p.y + above * morphScale_};
            }
            return local;
        }
        // The row names a bone that this model lacks, so the effect goes to the middle of the
        // body.
        return {p.x, p.y + h / 2.f};
    }
    if (row.AttachType == "Center")
        return {p.x, p.y + h / 2.f};
    if (row.AttachType == "Top")
        return {p.x, p.y + h};
    if (row.AttachType == "Shadow")
        return shadow_->getPosition();
    return p;
}

// Spreads debuff marks to both sides of the attach point. Slots 0 and 1 stay on the point itself,
// even slots step one way and odd ones the other: slot 2 is one step out, 3 one step on the
// opposite side, 4 two steps. With a grid width of 100 and the default size, slot 4 moves 80.
void MonsterDisplay::placeEffect(Effect& effect)
{
    const auto node = effect.fx->armature();
    auto at = attachPoint(*effect.row);
    if (effect.slot > 1) {
        const float spacing = 0.4f * Global::gridWidth;
        const float steps = std::ceil(static_cast<float>(effect.slot - 1) / 2.f);
        const float side = effect.slot % 2 == 0 ? 1.f : -1.f;
        // A default size of 0 would divide by zero below, so it counts as 1.
        const double base = effect.row->DefaultScaleSize == 0 ? 1.0 : effect.row->DefaultScaleSize;
        at.x += side * steps * spacing * static_cast<float>(node->getScaleX() / base);
    }
    node->setPosition(at);
}

// Takes the absolute x scale before applying the body's sign, so repeated calls do not flip an
// effect back and forth. The rotation gets the same sign, since a mirrored image has to turn the
// other way.
void MonsterDisplay::orientEffects()
{
    const auto monster = monster_.lock();
    const std::string facing = monster ? monster->GetMoveDirection() : direction_;
    const float sx = sign(body_->getScaleX());
    for (auto& [id, effect] : effects_) {
        const auto node = effect.fx->armature();
        node->setScaleX(std::abs(node->getScaleX()) * sx);
        node->setRotation(rotationFor(*effect.row, facing) * sx);
    }
}

// Depends on both `animation_` and `direction_`, so it has to run after either changes. For a walk
// "Move" and a suffix "_S", both "Move" and "Move_S" count as walking.
void MonsterDisplay::refreshWalking()
{
    static const std::string kMove = "Move";
    const auto monster = monster_.lock();
    const std::string& walk = monster ? monster->getMoveAnim() : kMove;
    // Only the walk follows the speed ("Move_2" is not "Move"); a cast or a death keeps its pace.
    walking_ = animation_.size() >= walk.size() && animation_.compare(0, walk.size(), walk) == 0 &&
               (animation_.size() == walk.size() ||
                animation_.compare(walk.size(), std::string::npos, suffixFor(*row_, direction_)) == 0);
}

// Either turns the movement that is playing or starts one from its first frame. An empty name
// means "go on with what runs, or walk if it has ended". A mere turn keeps the frame and the
// stored `done_`; the callback passed in is then not taken over.
void MonsterDisplay::playAnimation(const std::string& name, const std::string& direction, std::function<void()> done)
{
    // Two directions with the same suffix share their art and differ only in the mirroring, so the
    // running movement can go on.
    const bool canTurn = !direction_.empty() && !direction.empty() &&
                         suffixFor(*row_, direction_) == suffixFor(*row_, direction);
    auto turn = [&] {
        // A turn also wakes an animation that was paused.
        body_->getAnimation().resume();
        // A monster turning from a side to up or down keeps facing the side it faced.
        const bool sideToVertical = (direction_ == "L" || direction_ == "R") && (direction == "T" || direction == "B");
        if (direction != direction_ && !sideToVertical)
            body_->setScaleX(static_cast<float>(mirrorFor(*row_, direction)) * scale_);
        direction_ = direction;
        refreshWalking();
        orientEffects();
    };
    std::string movement = name;
    if (movement.empty()) {
        // This holds for whatever movement is running, not only the walk.
        if (!finished_ && canTurn) {
            turn();
            return;
        }
        const auto monster = monster_.lock();
        movement = monster ? monster->getMoveAnim() : std::string("Move");
    }
    const std::string played = direction.empty() ? movement : movement + suffixFor(*row_, direction);
    // Asking again for the movement that already plays must not restart it, or the steps would
    // jump back to the first frame at each call.
    if (played == animation_ && canTurn && !finished_) {
        turn();
        return;
    }
    // Set before `orientEffects`, which reads the body's sign from this scale.
    body_->setScaleX(direction.empty() ? scale_ : static_cast<float>(mirrorFor(*row_, direction)) * scale_);
    if (!direction.empty())
        direction_ = direction;
    orientEffects();
    animation_ = played;
    refreshWalking();
    // The callback and the flag are stored before `play`, so events of the new movement find the
    // new state.
    done_ = std::move(done);
    finished_ = false;
    missingMovement_ = !body_->getAnimation().play(animation_);
    if (const auto monster = monster_.lock())
        monster->mAnimationStopMove = false;
    if (missingMovement_) {
        // No art for this movement: its frame event and its end come on the next frame, so the
        // battle goes on without it (a deleted monster is no longer updated: the body carries it).
        const std::string playedNow = animation_;
        // A weak pointer, because the body carries this timer and may live longer than the
        // display.
        std::weak_ptr<MonsterDisplay> weak = weak_from_this();
        body_->scheduleOnce(
            [weak, playedNow](float) {
                auto self = weak.lock();
                // The name check drops a timer that belongs to a movement since replaced by
                // another.
                if (!self || !self->missingMovement_ || self->animation_ != playedNow ||
                    self->body_->getAnimation().isPaused())
                    return;
                // Reset before the two events: their callbacks may start another movement without
                // art, which sets the flag again for its own timer.
                self->missingMovement_ = false;
                // The effect comes before the end, in the order in which real art would report
                // them.
                self->onFrameEvent("onEffect");
                self->onMovementEvent(engine::MovementEventType::Complete);
            },
            0.f, "missingMovement");
    }
}

// Leaves the art as it is and only marks it ended. The next `playAnimation` then starts a movement
// instead of turning the old one, and `resumeAnimation` goes back to the walk.
void MonsterDisplay::stopAnimation() { finished_ = true; }

// The per-frame step of the drawing: it ages the timed effects, keeps attachments on a bouncing
// body and matches the walk's pace to the given ratio.
void MonsterDisplay::updateAnimationSpeedScale(float dt, double ratio)
{
    // Ids are collected first, since `detachCCSEffect` erases from the map that the loop is
    // walking through.
    std::vector<std::string> ended;
    for (auto& [id, effect] : effects_) {
        // Effects that play once have no remaining time and end with their art. While effects are
        // paused, the timed ones do not age.
        if (!effect.remaining || effectsPaused_)
            continue;
        *effect.remaining -= dt;
        if (*effect.remaining <= 0)
            ended.push_back(id);
    }
    for (const auto& id : ended)
        detachCCSEffect(id);
    const auto monster = monster_.lock();
    // A bounce moves the body by an action and not through `setPosition`, so what is attached has
    // to be brought along here.
    if (monster && monster->mIsBouncing > 0) {
        const auto centre = getPosition();
        for (auto& [tag, layout] : layouts_)
            layout->node()->setPosition(centre);
        for (auto& [id, effect] : effects_)
            placeEffect(effect);
    }
    const float target = walking_ ? static_cast<float>(ratio) : 1.f;
    auto& animation = body_->getAnimation();
    // Differences below 0.001 are ignored, which spares setting the speed anew for rounding noise.
    if (std::abs(animation.getSpeedScale() - target) >= 0.001f)
        animation.setSpeedScale(target);
}

// Takes the share of hp left. The green bar jumps to it at once, and the yellow one shows the
// loss. The label, where present, shows the monster's own numbers and not the fraction.
void MonsterDisplay::setHp(double fraction)
{
    if (Global::mHpLabel)
        if (const auto monster = monster_.lock())
            if (auto label = std::dynamic_pointer_cast<engine::Label>(Global::mHpLabel))
                label->setString(std::to_string(static_cast<long long>(std::floor(monster->mHp))) + "/" +
                                 std::to_string(static_cast<long long>(monster->mMaxHp)));
    const double f = std::clamp(fraction, 0.0, 1.0);
    // A full bar is hidden at once; anything below full shows it.
    hpBar_->setVisible(fraction < 1);
    green_ = f;
    greenBar_->setScaleX(static_cast<float>(f));
    // On a loss, yellow starts from the previous fraction: from 0.9 to 0.6 it stands at 0.9 and
    // shrinks to 0.6. A second hit to 0.4 restarts it from 0.6, wherever it had got to.
    if (f < lastFraction_) {
        yellowFrom_ = lastFraction_;
        yellow_ = lastFraction_;
        yellowTime_ = kYellowSeconds;
        hideTime_ = kHideSeconds;
    } else {
        // With hp gained or unchanged there is no loss to show, so yellow joins green immediately.
        yellow_ = f;
        yellowTime_ = 0;
        hideTime_ = kHideSeconds;
    }
    yellowBar_->setScaleX(static_cast<float>(yellow_));
    lastFraction_ = f;
}

void MonsterDisplay::setOpacity(int opacity)
{
    // Clamped before the cast, because a byte would wrap: 300 would turn into 44.
    body_->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0, 255)));
}

// Colours the body as well as the morph picture, so the tint is still there when the morph ends.
// The alpha value is not used.
void MonsterDisplay::changeColor(engine::Color4B color)
{
    body_->setColor({color.r, color.g, color.b});
    if (morph_)
        morph_->setColor({color.r, color.g, color.b});
}

void MonsterDisplay::resetColor()
{
    body_->setColor({255, 255, 255});
    if (morph_)
        morph_->setColor({255, 255, 255});
}

// Four blinks of 0.16 s, 0.64 s in all. Each ends on white, so a tint set through `changeColor` is
// gone from the body afterwards.
void MonsterDisplay::blinkRed()
{
    auto once = engine::Sequence::create({engine::TintTo::create(0.08f, 255, 48, 48),
                                          engine::TintTo::create(0.08f, 255, 255, 255)});
    body_->runAction(engine::Repeat::create(once, 4));
}

void MonsterDisplay::pauseAnimation() { body_->getAnimation().pause(); }

// A buff that forbids animation keeps the monster frozen even though something else asked for the
// resume. If the movement had ended, there is nothing to resume and the walk starts instead.
void MonsterDisplay::resumeAnimation()
{
    const auto monster = monster_.lock();
    if (monster && MonsterBuff::checkForbidAnimation(*monster))
        return;
    if (finished_) {
        if (monster)
            playAnimation(monster->getMoveAnim(), monster->GetMoveDirection());
        return;
    }
    body_->getAnimation().resume();
}

// Hides both holders besides pausing the art. The flag also stops the countdown of timed effects
// and makes `attachCCSEffect` pause the ones that arrive meanwhile.
void MonsterDisplay::pauseEffectAnimation()
{
    effectsPaused_ = true;
    front_->setVisible(false);
    back_->setVisible(false);
    for (auto& [id, effect] : effects_)
        effect.fx->armature()->getAnimation().pause();
}

void MonsterDisplay::resumeEffectAnimation()
{
    effectsPaused_ = false;
    front_->setVisible(true);
    back_->setVisible(true);
    for (auto& [id, effect] : effects_)
        effect.fx->armature()->getAnimation().resume();
}

// Attaches an effect by its table row. A free one (`Follow` 0) is placed once, is not tracked and
// may appear several times. The others are tracked by id, one of each, and end with their art
// ("Once") or after their duration. Returns null when the id or its art cannot be used.
engine::NodePtr MonsterDisplay::attachCCSEffect(const std::string& id, std::function<void()> onEffect)
{
    // Ids shorter than two characters mean "no effect" and are passed over without a log entry.
    if (id.size() < 2)
        return nullptr;
    const auto row = Global::MonsterEffectCsv.share(id);
    if (!row) {
        engine::logError("effectID:" + id);
        return nullptr;
    }
    std::weak_ptr<MonsterDisplay> weak = weak_from_this();
    const bool free = row->Follow == 0;
    const bool once = row->Type == "Once";
    // Attaching again replaces the running one, which restarts its duration and frees its slot
    // before a new one is picked.
    if (!free)
        detachCCSEffect(id);
    // Shared by the frame events and the end of the movement, so a tracked effect runs its
    // callback at most once, whichever comes first.
    auto fired = std::make_shared<bool>(false);
    auto runOnEffect = [weak, onEffect, free, fired](const Global::MonsterEffectCsvRecord&) {
        if (!onEffect)
            return;
        // A free effect reports even when the display is already gone, and each time its frame
        // comes.
        if (free) {
            onEffect();
            return;
        }
        auto self = weak.lock();
        if (!self || !self->attached_ || *fired)
            return;
        *fired = true;
        onEffect();
    };
    Global::FrameHandlers handlers{{"onEffect", runOnEffect}};
    if (once)
        handlers["onDie"] = runOnEffect;
    // The handlers are built before the effect exists, so they share this box, which is filled
    // after creation. It holds a weak pointer so that the effect does not keep itself alive
    // through its own handler.
    auto holder = std::make_shared<std::weak_ptr<Global::EffectArmature>>();
    // Nobody keeps a free effect's wrapper, only its node stands on the display: the end goes by the node.
    auto freeNode = std::make_shared<std::weak_ptr<engine::Node>>();
    if (free) {
        handlers["onComplete"] = [freeNode](const Global::MonsterEffectCsvRecord&) {
            if (auto node = freeNode->lock(); node && node->getParent())
                node->removeFromParent();
        };
    }
    auto onMovement = [weak, id, free, holder, fired, runOnEffect, hasWaiter = static_cast<bool>(onEffect),
                       row](engine::Armature&, engine::MovementEventType type, const std::string&) {
        if (free || type == engine::MovementEventType::Start)
            return;
        auto self = weak.lock();
        if (!self)
            return;
        const auto it = self->effects_.find(id);
        // Comparing the wrapper makes sure that the late end of a replaced effect does not remove
        // the newer one under the same id.
        if (it == self->effects_.end() || !it->second.once || it->second.fx != holder->lock())
            return;
        // Art that ends without its "onEffect" frame must not leave its waiter hanging.
        if (hasWaiter && !*fired) {
            Global::reportMissingFrameEvent(id + " onEffect");
            runOnEffect(*row);
        }
        self->detachCCSEffect(id);
        // `clearEffects` gives up while a one-time effect is playing. On a detached display this
        // is the second try, made when such an effect has ended.
        if (!self->attached_)
            self->clearEffects();
    };
    auto fx = Global::createCCSEffect(id, handlers, onMovement);
    if (!fx)
        return nullptr;
    *holder = fx;
    const auto node = fx->armature();
    *freeNode = node;
    const float base = static_cast<float>(row->DefaultScaleSize == 0 ? 1.0 : row->DefaultScaleSize);
    // Only rows with `Scale` 1 grow with the monster: a base of 0.8 on a monster scaled 1.5 gives
    // 1.2, and a morph with factor 0.5 halves that to 0.6.
    float scale = row->Scale == 1 ? base * scale_ : base;
    if (morph_ && row->Scale == 1)
        scale *= morphScale_;
    node->setScaleY(scale);
    // Only x takes the body's sign, so the effect is mirrored with the body but never turned
    // upside down.
    node->setScaleX(scale * sign(body_->getScaleX()));
    const auto monster = monster_.lock();
    node->setRotation(rotationFor(*row, monster ? monster->GetMoveDirection() : direction_) * sign(body_->getScaleX()));
    // A free effect goes when its art's frame event says so; without art it has no movement and
    // would stay for good, one more on the monster at every hit. The caller still gets the node.
    if (free && node->getAnimation().getMovementCount() == 0)
        return node;
    (row->Zorder == "Front" ? front_ : back_)->addChild(node);
    Effect effect{fx, row, std::nullopt, once, 0, false};
    if (!free) {
        if (!once)
            effect.remaining = row->Duration;
        // Takes the first slot that is free: with 1 and 3 in use, the new mark gets 2. If none is
        // free it shares slot 1 without marking it.
        if (row->DebuffSort == 1) {
            effect.slot = 1;
            for (size_t k = 0; k < slots_.size(); ++k)
                if (!slots_[k]) {
                    slots_[k] = true;
                    effect.slot = static_cast<int>(k) + 1;
                    break;
                }
        }
    }
    // Comes after the slot and the scale are set, because the sideways step depends on both.
    placeEffect(effect);
    if (!free)
        effects_[id] = effect;
    if (effectsPaused_)
        node->getAnimation().pause();
    return node;
}

void MonsterDisplay::detachCCSEffect(const std::string& id)
{
    const auto it = effects_.find(id);
    if (it == effects_.end())
        return;
    // The copy keeps the effect alive once its map entry is erased.
    auto effect = it->second;
    effects_.erase(it);
    if (effect.slot > 0) {
        // Only the slot it took is freed: a mark put on slot 1 over a full row took none.
        bool sharesSlot = false;
        // The effect is already out of the map here, so it does not count itself as another user
        // of the slot.
        for (const auto& [other, e] : effects_)
            sharesSlot = sharesSlot || e.slot == effect.slot;
        if (!sharesSlot)
            slots_[static_cast<size_t>(effect.slot - 1)] = false;
    }
    const auto node = effect.fx->armature();
    // Cuts the callbacks before the node goes, so that no later event of this art comes back to
    // the display.
    node->getAnimation().setFrameEventCallFunc(nullptr);
    node->getAnimation().setMovementEventCallFunc(nullptr);
    node->removeFromParent();
}

// Knows tracked effects only; a free one gives null here even while it is visible.
engine::NodePtr MonsterDisplay::getCCSEffect(const std::string& id) const
{
    const auto it = effects_.find(id);
    return it == effects_.end() ? nullptr : engine::NodePtr(it->second.fx->armature());
}

// Returns 0 both for an effect that is not attached and for one that uses no slot.
int MonsterDisplay::getEffectSlot(const std::string& id) const
{
    const auto it = effects_.find(id);
    return it == effects_.end() ? 0 : it->second.slot;
}

// Leaves everything in place while a one-time effect is still playing, so a final effect can
// finish. The handler of that effect calls this again on a detached display.
void MonsterDisplay::clearEffects()
{
    for (const auto& [id, effect] : effects_)
        if (effect.once)
            return;
    std::vector<std::string> ids;
    for (const auto& [id, effect] : effects_)
        ids.push_back(id);
    for (const auto& id : ids)
        detachCCSEffect(id);
}

// Plays an effect straight from an art file, one per name: a second request while the first still
// plays is ignored.
void MonsterDisplay::attachCCSEffectEx(const std::string& file, const std::string& name, float scale)
{
    if (fileEffects_.count(name))
        return;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(file);
    auto fx = engine::Armature::create(name);
    fx->setScale(scale);
    if (const auto monster = monster_.lock())
        fx->setPosition(monster->getPosition());
    std::weak_ptr<MonsterDisplay> weak = weak_from_this();
    fx->getAnimation().setMovementEventCallFunc([weak, name](engine::Armature& a, engine::MovementEventType type,
                                                             const std::string&) {
        if (type == engine::MovementEventType::Start)
            return;
        // Removing the node may release its last owner, while the armature's own callback is still
        // running; this reference holds it until the return.
        auto keep = a.shared_from_this();
        a.removeFromParent();
        if (auto self = weak.lock())
            self->fileEffects_.erase(name);
    });
    front_->addChild(fx);
    fileEffects_[name] = fx;
    // Without a movement no end event would come to clean up, so the node is taken away right
    // here.
    if (!fx->getAnimation().playWithIndex(0)) {
        fx->removeFromParent();
        fileEffects_.erase(name);
    }
}

// Shows a layout on the top shared layer, over the monster's centre. The tag is its key, so a new
// layout replaces the one with the same tag.
void MonsterDisplay::attachCCBEffect(const std::string& layout, const std::string& tag, std::optional<double> number)
{
    detachCCBEffect(tag);
    auto ccb = layoutOrNothing(layout);
    if (!ccb)
        return;
    // The figure is cut to a whole number, so 152.9 is shown as 152.
    if (number && tag == "HitResult")
        if (auto label = ccb->outlet<engine::Label>("CriticalTTF"))
            label->setString(std::to_string(static_cast<long long>(*number)));
    ccb->node()->setPosition(getPosition());
    addTo(HpBar, ccb->node());
    layouts_[tag] = ccb;
    std::weak_ptr<MonsterDisplay> weak = weak_from_this();
    // The shared layer holds the root: it goes at the timeline's end even when the monster (and
    // with it the layout object) went first.
    std::weak_ptr<engine::Node> weakRoot = ccb->node();
    ccb->playAnimation("Default Timeline", [weak, weakRoot, tag] {
        auto root = weakRoot.lock();
        if (!root)
            return;
        if (auto self = weak.lock()) {
            const auto it = self->layouts_.find(tag);
            // The tag may by now belong to a newer layout; the entry is erased only if it is still
            // this one.
            if (it != self->layouts_.end() && it->second->node() == root)
                self->layouts_.erase(it);
        }
        root->removeFromParent();
    });
}

void MonsterDisplay::dropStillLayouts()
{
    // One whose timeline still runs removes itself when it ends.
    for (const auto& [tag, ccb] : layouts_)
        if (!ccb->mAnimationManager()->isRunning())
            ccb->node()->removeFromParent();
    // Lets go of the layout objects only; roots whose timeline runs are held by the shared layer.
    layouts_.clear();
}

void MonsterDisplay::detachCCBEffect(const std::string& tag)
{
    const auto it = layouts_.find(tag);
    if (it == layouts_.end())
        return;
    auto ccb = it->second;
    layouts_.erase(it);
    ccb->node()->removeFromParent();
}

// Removes the old mark in every case, so at most one is shown. Kinds other than 1 and 2 therefore
// act like `off`.
void MonsterDisplay::pStunHit(bool off, int kind)
{
    if (stun_) {
        stun_->removeFromParent();
        stun_.reset();
    }
    if (off || (kind != 1 && kind != 2))
        return;
    const std::string file = kind == 1 ? "Eff/Monster/Stun_E_Hit/Stun_E_Hit.ExportJson"
                                       : "Eff/Tower/celery/eff_celery_A_Inscription/eff_celery_A_Inscription.ExportJson";
    const std::string name = kind == 1 ? "Stun_E_Hit" : "eff_celery_A_Inscription";
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(file);
    auto mark = engine::Armature::create(name);
    mark->setScale(2.3f);
    const auto monster = monster_.lock();
    // As a child of the body the mark moves, scales and hides with it, so its position below is in
    // the body's own coordinates.
    body_->addChild(mark, (monster ? monster->mZOrderBase : 3000) + 1000);
    mark->setPosition(0.f, mark->getContentSize().height + 120.f);
    (void)mark->getAnimation().playWithIndex(0);
    stun_ = mark;
}

// Swaps the body for a picture and back. A call that asks for the present state changes nothing.
void MonsterDisplay::setMorph(bool on, const std::string& effect)
{
    const float s = Global::scaleFactor;
    if (on && !morph_) {
        // The body is hidden but stays on the layer: its bones still give attach points, and its
        // animation still reports events.
        body_->setVisible(false);
        if (effect.size() >= 2 && !Global::MonsterEffectCsv.find(effect))
            engine::logError("effectID:" + effect);  // the plain morph picture stands in
        else if (!effect.empty())
            if (auto fx = Global::createCCSEffect(effect))
                morph_ = fx->armature();
        if (!morph_) {
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/polymorph.plist");
            morph_ = engine::Sprite::createWithSpriteFrameName("polymorph.png");
        }
        // The anchor is at the bottom centre, so the picture's position is its foot, as
        // `attachPoint` expects.
        morph_->setAnchorPoint({0.5f, 0.f});
        addTo(Body, morph_);
        const auto shadow = shadow_->getPosition();
        morph_->setPosition(shadow.x, shadow.y - 5.f * s);
        auto wobble = engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveBy::create(0.08f, {-2.5f * s, 0.f}), engine::MoveBy::create(0.08f, {2.5f * s, 0.f})}));
        wobble->setTag(kMorphShakeTag);
        morph_->runAction(wobble);
        const auto pic = morph_->getContentSize();
        const auto arm = body_->getContentSize();
        // The smaller ratio makes the picture's measure fit inside the body's: a picture of 60 by
        // 50 for a body of 100 by 100 gives 0.5. If a size is zero, the earlier value stays.
        if (arm.width > 0 && arm.height > 0 && pic.width > 0 && pic.height > 0)
            morphScale_ = std::min(pic.width / arm.width, pic.height / arm.height);
        // For `scale_` 1 and `morphScale_` 0.5 this is 0.5 * 1 / 0.5 = 1. The picture never gets
        // smaller than 0.8.
        morph_->setScale(std::max(0.8f, 0.5f * scale_ / morphScale_));
    } else if (!on && morph_) {
        // Attached while `morph_` is still set, so the puff is placed and sized for the picture
        // that is about to vanish.
        attachCCSEffect("Shape_Hit");
        morph_->removeFromParent();
        morph_.reset();
        body_->setVisible(true);
    } else {
        return;
    }
    rescaleEffects_ = true;
    const auto shadow = shadow_->getPosition();
    // `setPosition` puts the shadow 20 units, scaled, below its argument, so adding them back
    // recovers the ground point: a shadow at 480 gives 500. The call itself moves and rescales the
    // effects for the new shape.
    setPosition({shadow.x, shadow.y + 20.f * s});
}

// Puts the visible body under an inverted clipping node for a while, so that the stencil's shape
// is missing from it. The result tells whether the bone named by the effect row was found. With no
// parent, no stencil or a cut already on, it calls `done` at once and returns false.
bool MonsterDisplay::cutBody(const DeathCut& cut, std::function<void()> done)
{
    const engine::NodePtr body = morph_ ? morph_ : engine::NodePtr(body_);
    engine::Node* parent = body->getParent();
    if (!parent || !cut.stencil || cut_) {
        if (done)
            done();
        return false;
    }
    const float h = body->getContentSize().height * body->getScaleY();
    const auto row = Global::MonsterEffectCsv.share(cut.effectId);
    const std::string type = row ? row->AttachType : "";
    bool found = true;
    // The default place is a fifth of the body's height above the foot; the attach type of the row
    // may replace it.
    engine::Vec2 at{0.f, 0.2f * h};
    if (type == "Bone") {
        const auto bone = body_->getBone(row->AttachBone);
        if (bone && body_->getParent()) {
            // The bone's offset from the armature's foot, on the morph picture's scale while morphed.
            const auto local = body_->getParent()->convertToNodeSpace(bone->getDisplayWorldPosition());
            at = (local - body_->getPosition()) * (morph_ ? morphScale_ : 1.f);
        } else {
            found = false;
            // Without the bone, the caller's own share of the height decides the place.
            at = {0.f, cut.missingBone * h};
        }
    } else if (type == "Center") {
        at = {0.f, 0.5f * h};
    } else if (type == "Top") {
        at = {0.f, 0.7f * h};
    }
    const auto monster = monster_.lock();
    const bool left = monster && monster->GetMoveDirection() == "L";
    // Both nodes get the same place and mirroring, so the overlay stays aligned with the hole.
    for (const auto& node : {cut.stencil, cut.overlay}) {
        if (!node)
            continue;
        node->setPosition(at);
        if (left)
            node->setScaleX(-node->getScaleX());
    }
    auto clip = engine::ClippingNode::create(cut.stencil);
    // Inverted: the body is drawn where the stencil is not.
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(body->getPosition());
    // Position and z order are read before the body leaves its parent, so the clip takes over
    // exactly its place among the monsters.
    const int z = body->getLocalZOrder();
    // No cleanup, so the body's running actions and timers survive the change of parent.
    body->removeFromParentAndCleanup(false);
    parent->addChild(clip, z);
    // The clip now carries the position, so the body sits at the clip's origin. `placeOf` adds the
    // two up again.
    body->setPosition(0.f, 0.f);
    clip->addChild(body, 0);
    if (cut.overlay)
        clip->addChild(cut.overlay, 1);
    cut_ = clip;
    std::weak_ptr<MonsterDisplay> weak = weak_from_this();
    std::weak_ptr<engine::Node> weakClip = clip;
    clip->runAction(engine::Sequence::create(
        {engine::DelayTime::create(cut.seconds), engine::CallFunc::create([weak, weakClip, done] {
             // Ends only the cut this timer was started for. `done` runs in any case, even if the
             // display has gone.
             if (auto self = weak.lock(); self && self->cut_ && self->cut_ == weakClip.lock())
                 self->uncut();
             if (done)
                 done();
         })}));
    return found;
}

// Gives the body back to the layer with the clip's position and z order, then drops the clip. It
// may be called with no cut on.
void MonsterDisplay::uncut()
{
    // The member is emptied first, so `placeOf` and any further call already see the display as
    // uncut.
    const auto clip = std::move(cut_);
    cut_.reset();
    if (!clip)
        return;
    const engine::NodePtr body = morph_ ? morph_ : engine::NodePtr(body_);
    engine::Node* parent = clip->getParent();
    if (body->getParent() == clip.get()) {
        body->removeFromParentAndCleanup(false);
        body->setPosition(clip->getPosition());
        if (parent)
            parent->addChild(body, clip->getLocalZOrder());
    }
    clip->removeFromParent();
}

// Computed from `scale_` and not from the current scale, so squashing twice does not halve twice.
void MonsterDisplay::squash(bool on) { body_->setScaleY(on ? scale_ * 0.5f : scale_); }

// The shaking has no end of its own: the caller has to run the returned function, which stops it
// and puts the body back where it stood at the start. The weak pointer lets that function be
// called after the body has gone.
std::function<void()> MonsterDisplay::shake()
{
    const float s = Global::scaleFactor;
    const auto start = body_->getPosition();
    auto action = engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveBy::create(0.08f, {-2.5f * s, 0.f}), engine::MoveBy::create(0.08f, {2.5f * s, 0.f})}));
    action->setTag(kShakeTag);
    body_->runAction(action);
    std::weak_ptr<engine::Armature> weak = body_;
    return [weak, start] {
        if (auto body = weak.lock()) {
            body->stopActionByTag(kShakeTag);
            body->setPosition(start);
        }
    };
}

// A short nudge there and back, 0.06 s in all; the two offsets cancel out.
void MonsterDisplay::moveBy(engine::Vec2 offset)
{
    body_->runAction(engine::Sequence::create(
        {engine::MoveBy::create(0.03f, offset), engine::MoveBy::create(0.03f, {-offset.x, -offset.y})}));
}

// Throws the body up and lets it fall, flipping it every 0.15 s. The speed is fixed, so the time
// grows with the height: 100 units at a scale factor of 1 take 0.2 s up and 0.2 s down. Attached
// effects follow through `updateAnimationSpeedScale`.
void MonsterDisplay::bounce(float height, std::function<void()> done)
{
    const float t = height / (50.f * Global::scaleFactor) * 0.1f;
    // Kept because the flipping can stop on either side; the landing restores this facing.
    const float startX = body_->getScaleX();
    std::weak_ptr<engine::Armature> weakBody = body_;
    auto flip = engine::RepeatForever::create(engine::Sequence::create(
        {engine::CallFunc::create([weakBody] {
             if (auto b = weakBody.lock())
                 b->setScaleX(-b->getScaleX());
         }),
         engine::DelayTime::create(0.15f)}));
    flip->setTag(kFlipTag);
    body_->runAction(flip);
    // Makes a new action for each node, since a running action belongs to a single node.
    auto upDown = [t, height] {
        return engine::Sequence::create({engine::MoveBy::create(t, {0.f, height}), engine::MoveBy::create(t, {0.f, -height})});
    };
    for (const auto& node : {morph_, hpBar_})
        if (node)
            node->runAction(upDown());
    body_->runAction(engine::Sequence::create({engine::MoveBy::create(t, {0.f, height}),
                                               engine::MoveBy::create(t, {0.f, -height}),
                                               engine::CallFunc::create([weakBody, startX, done] {
                                                   if (auto b = weakBody.lock()) {
                                                       b->stopActionByTag(kFlipTag);
                                                       b->setScaleX(startX);
                                                   }
                                                   if (done)
                                                       done();
                                               })}));
}

// Lifts the monster, holds it and lets it down at the same speed as a bounce. With `upsideDown` it
// flips when the hold is over, falls that way and is righted on landing.
void MonsterDisplay::moveup(float holdSeconds, float height, bool upsideDown, std::function<void()> done)
{
    const float t = height / (50.f * Global::scaleFactor) * 0.1f;
    const float sy = scale_;
    auto motion = [&](const engine::NodePtr& node, std::function<void()> end) {
        std::weak_ptr<engine::Node> weak = node;
        std::vector<engine::ActionPtr> steps{engine::MoveBy::create(t, {0.f, height}), engine::DelayTime::create(holdSeconds)};
        if (upsideDown)
            steps.push_back(engine::CallFunc::create([weak, sy] {
                if (auto n = weak.lock())
                    n->setScaleY(-sy);
            }));
        steps.push_back(engine::MoveBy::create(t, {0.f, -height}));
        steps.push_back(engine::CallFunc::create([weak, sy, upsideDown, end] {
            if (auto n = weak.lock(); n && upsideDown)
                n->setScaleY(sy);
            if (end)
                end();
        }));
        node->runAction(engine::Sequence::create(steps));
    };
    if (morph_)
        motion(morph_, {});
    // The hp bar must not be flipped. The `motion` lambda sees `upsideDown` by reference, so
    // switching it off for this one call and back on is enough.
    const bool flipBar = upsideDown;
    upsideDown = false;
    motion(hpBar_, {});
    upsideDown = flipBar;
    // Only the body's motion carries `done`, so it runs once although up to three nodes move.
    motion(body_, std::move(done));
}

// The direction multiplies the sideways part: 1 flies right, -1 left. The curve ends 450 units
// aside and 350 up, scaled, after two full turns in one second. The body is not removed here.
void MonsterDisplay::killFly(std::function<void()> done, int direction)
{
    const float s = Global::scaleFactor;
    const float d = static_cast<float>(direction);
    engine::BezierConfig curve{{0.f, 150.f * s}, {300.f * d * s, 300.f * s}, {450.f * d * s, 350.f * s}};
    body_->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::BezierBy::create(1.f, curve), engine::RotateBy::create(1.f, 720.f)}),
         engine::CallFunc::create([done] {
             if (done)
                 done();
         })}));
}

// Takes the drawing off the battle, at most once, and with `pay` hands out the gold and score of
// the kill.
void MonsterDisplay::detach(bool pay)
{
    if (!attached_)
        return;
    attached_ = false;
    // The removals and battle calls below may release the last outside owner, so the display holds
    // itself until the end.
    const auto self = shared_from_this();
    // Done first, so that the body hangs on the layer again and the clip is gone before the nodes
    // are removed.
    uncut();
    body_->getAnimation().setFrameEventCallFunc(nullptr);
    body_->getAnimation().setMovementEventCallFunc(nullptr);
    done_ = nullptr;
    const auto monster = monster_.lock();
    const engine::Vec2 at = monster ? monster->getPosition() : body_->getPosition();
    for (const auto& node : {shadow_, engine::NodePtr(body_), morph_, hpBar_})
        if (node)
            node->removeFromParent();
    for (auto& [name, fx] : fileEffects_)
        fx->removeFromParent();
    fileEffects_.clear();
    if (pay && monster) {
        if (!monster->mSoundFlag) {
            const auto sounds = string::split(row_->Sound, ';');
            if (!sounds.empty()) {
                const auto& name =
                    sounds[static_cast<size_t>(engine::Random::nextInt(1, static_cast<int>(sounds.size())) - 1)];
                engine::Audio::getInstance().playEffect("music/sound_effect/" + name + ".mp3");
            }
        }
        // The doubled sum is written back to the monster, before the payment below reads it.
        if (monster->mSavingPot)
            monster->mGetMoney *= 2;
        if (monster->isGiveMoney) {
            Global::dieGetMoney(static_cast<long long>(monster->mGetMoney), at);
            // Goes on the front node, which therefore must not be checked for emptiness until
            // later.
            if (!monster->ignoreDieEff)
                front_->addChild(Global::createDieEff(at));
        }
        const double score = static_cast<double>(Formula::CalcScore4OneMonster(
                                 row_->HP, monster->mSpeedLv, monster->mPDefenceLv, monster->mMDefenceLv,
                                 monster->mIsFlight == 1, monster->mArmorType, monster->mKillTowerPower)) *
                             SerialKill::bonues;
        // The score is rounded down after the kill bonus is applied: 100 points with a bonus of
        // 1.255 count as 125.
        const auto points = static_cast<long long>(std::floor(score));
        GameScene::increaseCurrScore(points);
        if (Config::mDebugMode == 1 && GameScene::mLayerTopMain)
            if (auto money = layoutOrNothing(CCBResource::Effect::MONEY)) {
                if (auto label = money->outlet<engine::Label>("MoneyTTF"))
                    label->setString(std::to_string(points));
                money->node()->setPosition(Global::realSize.width / 2.f, Global::realSize.height / 2.f);
                GameScene::mLayerTopMain->addChild(money->node());
                std::weak_ptr<engine::Node> node = money->node();
                money->playAnimation("Default Timeline", [node] {
                    if (auto n = node.lock())
                        n->removeFromParent();
                });
            }
        // Asked after payment and score, so the last monster's share is already counted when the
        // game ends.
        if (MonsterManager::allDead())
            GameScene::gameover(true, at);
    }
    detachCCBEffect("Target");
    clearEffects();
    // The front and back stay while what plays on them (a kill effect, the death puff) plays
    // out; then they go, or every monster of the battle would leave two nodes behind.
    for (const auto& holder : {front_, back_}) {
        // With nothing playing on it, the node can go at once; otherwise a timer on the node looks
        // each frame whether it has emptied.
        if (holder->getChildren().empty()) {
            holder->removeFromParent();
            continue;
        }
        std::weak_ptr<engine::Node> weak = holder;
        holder->schedule(
            [weak](float) {
                if (auto node = weak.lock(); node && node->getChildren().empty() && node->getParent())
                    node->removeFromParent();
            },
            "emptied", 0.f);
    }
}

float MonsterDisplay::getBodyScaleX() const { return body_->getScaleX(); }

float MonsterDisplay::getSpeedScale() const { return body_->getAnimation().getSpeedScale(); }

bool MonsterDisplay::isHpBarVisible() const { return hpBar_->isVisible(); }

// Makes the five shared layers anew and must run before monsters are created if their nodes are to
// be shown. Without a parent the layers still exist but hang nowhere.
void MonsterDisplayInit(const engine::NodePtr& layer)
{
    for (size_t i = 0; i < MonsterDisplay::mLayers.size(); ++i) {
        auto shared = engine::Layer::create();
        if (layer)
            layer->addChild(shared, Global::UNDER_ZORDER_MONSTER_SHADOW + static_cast<int>(i));
        MonsterDisplay::mLayers[i] = shared;
    }
}

// Empties the layers but keeps them, so that the next monsters can use them without another init.
void MonsterDisplayClear()
{
    for (auto& shared : MonsterDisplay::mLayers)
        if (shared)
            shared->removeAllChildren();
}

// Hides the body until the strike's effect frame reveals it. If the effect cannot be attached,
// that frame would never come, so the body is shown again at once.
void MonsterDisplay::lightningStroke()
{
    std::weak_ptr<MonsterDisplay> weak = weak_from_this();
    auto reveal = [weak] {
        // A morph keeps the body hidden under its own picture.
        if (auto self = weak.lock(); self && !self->morph_)
            self->body_->setVisible(true);
    };
    body_->setVisible(false);
    if (!attachCCSEffect("eff_Onions_strike_effects", reveal))
        reveal();
}

// Plays a hit effect on the shared body layer instead of the monster's own nodes, so it outlasts
// the monster. With options, `CallFunc` follows after half a second even if the effect could not
// be made.
void MonsterDisplay::hitCssEffect(const std::string& id, std::optional<HitEffectOptions> options)
{
    const auto& layer = mLayers[2];
    const auto monster = monster_.lock();
    engine::ArmaturePtr node;
    if (layer && Global::hasEffect(id)) {
        auto fx = Global::createCCSEffect(id, {}, [](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            // Keeps the armature alive while its own callback removes it from its parent.
            auto keep = a.shared_from_this();
            if (a.getParent())
                a.removeFromParent();
        });
        if (fx && (node = fx->armature())) {
            const auto at = monster ? monster->getPosition() : body_->getPosition();
            node->setPosition(options ? at + engine::Vec2{options->x, options->y} : at);
            node->setScale(options ? options->scale : 0.7f);
            // The extra 1000 lifts the effect over the bodies, whose z order is the same base less
            // their y.
            layer->addChild(node, (monster ? monster->mZOrderBase : 3000) + 1000);
        }
    }
    if (!options)
        return;
    std::weak_ptr<engine::Node> weakNode = node;
    // Removes the effect after the delay if its art has not done so already, and only then calls
    // back.
    auto then = [weakNode, done = options->CallFunc] {
        if (auto n = weakNode.lock(); n && n->getParent())
            n->removeFromParent();
        if (done)
            done();
    };
    // Timed on the shared layer: the monster's own nodes may go with it in `CallFunc`.
    if (layer)
        layer->runAction(engine::Sequence::create({engine::DelayTime::create(0.5f), engine::CallFunc::create(then)}));
    else
        then();
}
