// Armature and bone nodes, and the placeholder an armature draws until it has art.
#include "engine/Armature.hpp"

#include "engine/Log.hpp"
#include "engine/Renderer.hpp"
#include "engine/ResourceMisses.hpp"
#include "engine/Sprite.hpp"

#include <algorithm>
#include <cmath>
#include <span>


namespace engine {
namespace {

constexpr const char* kScheduleKey = "engine.armature";

// A bone shows art when it has a display and it and every bone above it are visible.
bool showsArt(const Armature& armature, const Bone& bone)
{
    if (!bone.isShowingDisplay())
        return false;
    const Node* node = &bone;
    while (node && node != &armature && node->isVisible())
        node = node->getParent();
    return node == &armature;
}

// The opacity a key's tween gives a bone. Keys far apart can tween to NaN, which no cast may take.
uint8_t keyedOpacity(float opacity)
{
    const float o = std::isnan(opacity) ? 0.f : std::clamp(opacity, 0.f, 255.f);
    return static_cast<uint8_t>(o + 0.5f);
}

// The least and most opacity any frame between these keys gives their bone; false when unbounded.
// A tween between equal values gives that value exactly; between others, within theirs but for
// rounding.
bool keyedOpacityRange(std::span<const ArmatureKeyFrame> keys, int& low, int& high)
{
    if (keys.empty()) {
        low = high = keyedOpacity(ArmatureBonePose{}.opacity);
        return true;
    }
    float least = keys.front().pose.opacity, most = least;
    for (const ArmatureKeyFrame& key : keys) {
        const float o = key.pose.opacity;
        // Far apart, keys can tween to NaN.
        if (!(std::fabs(o) <= 1e4f))
            return false;
        least = std::min(least, o);
        most = std::max(most, o);
    }
    low = keyedOpacity(least);
    high = keyedOpacity(most);
    if (least != most) {
        low = std::max(0, low - 1);
        high = std::min(255, high + 1);
    }
    return true;
}

// Whether each display under a bone (none of which has children) is seen alike at every bone
// opacity from `low` to `high`, under a parent of that opacity: nothing at 0 draws, and the
// opacity a display is drawn at only grows with its bone's.
bool seenAlike(const Bone& bone, uint8_t parentOpacity, int low, int high)
{
    const int least = low * parentOpacity / 255, most = high * parentOpacity / 255;
    for (const auto& child : bone.getChildren()) {
        const int own = child->getOpacity();
        if ((own * least / 255 == 0) != (own * most / 255 == 0))
            return false;
    }
    return true;
}

// Asked at every draw: the bone found the last time usually still shows.
bool anyDisplayShown(const Armature& armature, size_t& hint)
{
    const auto& bones = armature.getBones();
    if (hint < bones.size() && showsArt(armature, *bones[hint]))
        return true;
    for (size_t i = 0; i < bones.size(); ++i)
        if (showsArt(armature, *bones[i])) {
            hint = i;
            return true;
        }
    return false;
}

} // namespace

// Bone -------------------------------------------------------------------------------------------

std::shared_ptr<Bone> Bone::create(const std::string& name)
{
    auto b = std::make_shared<Bone>();
    b->setName(name);
    b->setCascadeColorEnabled(true);
    b->setCascadeOpacityEnabled(true);
    b->setDrawTracked(true);
    return b;
}

void Bone::addDisplay(const NodePtr& display, int index)
{
    if (index < 0)
        return;
    const auto i = static_cast<size_t>(index);
    if (displays_.size() <= i)
        displays_.resize(i + 1);
    if (displays_[i] == display)
        return;
    if (displays_[i] && shown_ == index)
        displays_[i]->removeFromParent();
    displays_[i] = display;
    if (display && shown_ == index)
        addChild(display, 0);
}

void Bone::addDisplay(const std::string& spriteFrameName, int index)
{
    addDisplay(Sprite::createWithSpriteFrameName(spriteFrameName), index);
}

void Bone::changeDisplayWithIndex(int index)
{
    // A display the game shows stands only until the movement's next step shows its keys again,
    // so that step is a full one.
    if (armature_)
        armature_->getAnimation().wake();
    show(index);
}

void Bone::show(int index)
{
    if (index == shown_)
        return;
    if (NodePtr old = getDisplay())
        old->removeFromParentAndCleanup(false);
    shown_ = index < -1 ? -1 : index;
    if (NodePtr now = getDisplay())
        addChild(now, 0);
}

NodePtr Bone::getDisplay() const { return getDisplay(shown_); }

NodePtr Bone::getDisplay(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= displays_.size())
        return nullptr;
    return displays_[static_cast<size_t>(index)];
}

// Asked of every bone of every armature drawn each frame: no shared copy of the display.
bool Bone::isShowingDisplay() const
{
    return shown_ >= 0 && static_cast<size_t>(shown_) < displays_.size() && displays_[static_cast<size_t>(shown_)];
}

void Bone::visit(Renderer& renderer, const DrawState& parent)
{
    // Most bones of a posed armature show nothing at a given frame: they need neither their pose
    // nor a draw state until they do (both are checked afresh then).
    if (getChildrenCount() == 0) {
        if (renderer.keepsOnlyCounts())
            keepEmpty(renderer, parent);
        return;
    }
    Node::visit(renderer, parent);
}

bool Bone::poseKeepsCounts(uint8_t parentOpacity) const
{
    return armature_ && armature_->bonePoseKeepsCounts(*this, parentOpacity);
}

void Bone::bringPoseUpToDate() const
{
    if (armature_)
        armature_->applyPose();
}

Vec2 Bone::getDisplayWorldPosition() const
{
    if (NodePtr d = getDisplay())
        return d->convertToWorldSpaceAR({0.f, 0.f});
    return convertToWorldSpace({0.f, 0.f});
}

// Armature ---------------------------------------------------------------------------------------

std::shared_ptr<Armature> Armature::create(const std::string& name)
{
    auto a = std::make_shared<Armature>(name);
    a->build();
    return a;
}

std::shared_ptr<Armature> Armature::createBare(const std::string& name)
{
    auto a = std::make_shared<Armature>(name);
    a->bare_ = true;
    a->build();
    return a;
}

Armature::Armature(std::string name) : name_(std::move(name)), animation_(*this) {}

Armature::~Armature()
{
    for (const auto& bone : bones_) {
        bone->armature_ = nullptr;
        bone->setPosedOnRead(false);
    }
}

void Armature::build()
{
    setCascadeColorEnabled(true);
    auto& manager = ArmatureDataManager::getInstance();
    data_ = manager.getArmatureData(name_);
    if (!data_) {
        if (manager.firstReportOfMissing(name_))
            reportMissingResource(ResourceKind::Armature, name_, "armature: no registered description of " + name_);
        setContentSize({100.f, 100.f});
        setAnchorPoint({0.5f, 0.5f});
    } else {
        setContentSize(data_->size);
        setAnchorPoint(data_->anchor);
        const Vec2 origin(data_->anchor.x * data_->size.width, data_->anchor.y * data_->size.height);
        bones_.reserve(data_->bones.size());
        restPositions_.reserve(data_->bones.size());
        reserveChildren(static_cast<size_t>(data_->rootBones));
        for (const auto& bd : data_->bones) {
            auto bone = Bone::create(bd.name);
            // Room for the bones on it and the one display it shows (a bare bone shows none): a leaf
            // of a bare armature makes no list.
            const bool shows = bd.skins && !bare_;
            bone->reserveChildren(static_cast<size_t>(bd.childBones) + (shows ? 1 : 0));
            bone->setScale(bd.scale.x, bd.scale.y);
            bone->setRotation(bd.rotation);
            Bone* parent = bd.parentIndex >= 0 ? bones_[static_cast<size_t>(bd.parentIndex)].get() : nullptr;
            bone->setPosition(parent ? bd.offset : origin + bd.offset);
            restPositions_.push_back(bone->getPosition());
            if (shows) {
                bone->displays_.reserve(bd.skins->size());
                for (size_t i = 0; i < bd.skins->size(); ++i)
                    bone->addDisplay((*bd.skins)[i], static_cast<int>(i));
            }
            bone->changeDisplayWithIndex(bd.display);
            if (parent)
                parent->addChild(bone, bd.z);
            else
                addChild(bone, bd.z);
            bone->armature_ = this;
            bone->index_ = bones_.size();
            bone->setPosedOnRead(true);
            bones_.push_back(std::move(bone));
        }
    }
    keyedOpacity_.assign(bones_.size(), {kUnkeyed, kUnkeyed});
    // What it draws reaches it through its bones and displays, which say when they change; the
    // poses to come, which do not, are vouched for bone by bone (poseKeepsCounts).
    setDrawTracked(true);
    startClock();
}

void Armature::startClock()
{
    // The clock runs on the armature itself: it stops with it, off stage and on the Director's pause.
    scheduleClock(animation_.clock(), kScheduleKey);
}

void Armature::onEnter()
{
    // Leaving the stage for good drops the armature's schedules; a pooled effect comes back.
    if (!isScheduled(kScheduleKey))
        startClock();
    Node::onEnter();
}

void Armature::markPose()
{
    const ArmatureMovementData* mv = animation_.current();
    const float frame = animation_.getCurrentFrame();
    if (data_) {
        if (mv != shown_ && shown_) {
            // Back to their own display what the movement before changed.
            for (const auto& track : shown_->tracks)
                if (track.boneIndex >= 0 && track.changesDisplay)
                    bones_[static_cast<size_t>(track.boneIndex)]->show(
                        data_->bones[static_cast<size_t>(track.boneIndex)].display);
        }
        shown_ = mv;
        if (mv)
            for (const auto& track : mv->tracks)
                if (track.boneIndex >= 0 && track.changesDisplay)
                    if (const int d = displayAt(track, frame); d != -2)
                        bones_[static_cast<size_t>(track.boneIndex)]->show(d);
    }
    if (!fadeHolds_.empty()) {
        bool holding = false;
        std::erase_if(fadeHolds_, [&](const FadeHold& h) {
            if (mv == posed_) {
                // The opacity the pose at this frame gives the bone, as applyPose gives it.
                const int o = keyedOpacity(poseAt(*h.track, frame).opacity);
                if (seenAlike(*bones_[h.bone], h.parentOpacity, std::min<int>(o, h.counted), std::max<int>(o, h.counted))) {
                    holding = true;
                    return false;
                }
            }
            bones_[h.bone]->dropKeptDraw();
            return true;
        });
        if (holding)
            animation_.wake();
    }
    if (mv != posed_) {
        // The next pose puts other bones back to rest and keys others: a renderer that keeps its
        // counts walks the bones again (and so poses them) instead of counting them as they were.
        for (const auto& bone : bones_)
            bone->dropKeptDraw();
    }
    poseMovement_ = mv;
    ArmatureClock& clock = animation_.clock();
    clock.poseFrame = frame;
    clock.poseDue = true;
}

void Armature::applyPose()
{
    ArmatureClock& clock = animation_.clock();
    if (!clock.poseDue)
        return;
    clock.poseDue = false;
    const float poseFrame = clock.poseFrame;
    const ArmatureMovementData* mv = poseMovement_;
    if (mv != posed_) {
        // Back to rest what the movement before moved.
        if (posed_ && data_) {
            for (const auto& track : posed_->tracks) {
                const int i = track.boneIndex;
                if (i < 0)
                    continue;
                const ArmatureBoneData& rest = data_->bones[static_cast<size_t>(i)];
                Bone& bone = *bones_[static_cast<size_t>(i)];
                bone.setPosition(restPositions_[static_cast<size_t>(i)]);
                bone.setRotation(rest.rotation);
                bone.setScale(rest.scale.x, rest.scale.y);
                bone.setOpacity(255);
            }
        }
        posed_ = mv;
        std::fill(keyedOpacity_.begin(), keyedOpacity_.end(), OpacityRange{kUnkeyed, kUnkeyed});
        if (mv && data_)
            for (const auto& track : mv->tracks)
                if (track.boneIndex >= 0) {
                    OpacityRange& range = keyedOpacity_[static_cast<size_t>(track.boneIndex)];
                    int low = 0, high = 0;
                    if (range.low == kUnbounded || !keyedOpacityRange(track.keys, low, high)) {
                        range = {kUnbounded, kUnbounded};
                    } else if (range.low == kUnkeyed) {
                        range = {static_cast<int16_t>(low), static_cast<int16_t>(high)};
                    } else {
                        // A bone keyed twice: either track's poses.
                        range = {std::min(range.low, static_cast<int16_t>(low)),
                                 std::max(range.high, static_cast<int16_t>(high))};
                    }
                }
    }
    if (!mv || mv->tracks.empty() || !data_)
        return;
    for (const auto& track : mv->tracks) {
        const int i = track.boneIndex;
        if (i < 0)
            continue;
        const ArmatureBoneData& rest = data_->bones[static_cast<size_t>(i)];
        const ArmatureBonePose p = poseAt(track, poseFrame);
        Bone& bone = *bones_[static_cast<size_t>(i)];
        bone.setPosition(restPositions_[static_cast<size_t>(i)] + p.offset);
        bone.setRotation(rest.rotation + p.rotation);
        bone.setScale(rest.scale.x * p.scale.x, rest.scale.y * p.scale.y);
        bone.setOpacity(keyedOpacity(p.opacity));
    }
}

bool Armature::bonePoseKeepsCounts(const Bone& bone, uint8_t parentOpacity) const
{
    const OpacityRange range = keyedOpacity_[bone.index_];
    if (range.low == kUnkeyed)
        return true;
    if (range.low == kUnbounded)
        return false;
    const int now = bone.getOpacity();
    if (range.low == now && range.high == now)
        return true;
    // The bone fades between keys (or the game set it apart from them): its subtree counts the same
    // if each display under it, drawn at the fade's ends, is seen at both or at neither. A display
    // with children of its own would need them looked at too, so such a bone is walked.
    for (const auto& child : bone.getChildren())
        if (child->getChildrenCount() != 0)
            return false;
    if (seenAlike(bone, parentOpacity, std::min<int>(range.low, now), std::max<int>(range.high, now)))
        return true;
    // Over the whole movement a display under it shows or hides, but maybe not for a while yet: held,
    // and the fade looked at as each step poses it.
    const ArmatureBoneTrack* track = nullptr;
    for (const auto& t : posed_->tracks) {
        if (t.boneIndex != static_cast<int>(bone.index_))
            continue;
        if (track)
            return false;
        track = &t;
    }
    if (!track)
        return false;
    std::erase_if(fadeHolds_, [&](const FadeHold& h) { return h.bone == bone.index_; });
    fadeHolds_.push_back({bone.index_, track, static_cast<uint8_t>(now), parentOpacity});
    // The step after this draw is a full one, to look at the frame it reaches.
    animation_.clock().quiet = false;
    return true;
}

BonePtr Armature::getBone(const std::string& name) const
{
    for (const auto& b : bones_)
        if (b->getName() == name)
            return b;
    return nullptr;
}

Vec2 Armature::getBoneWorldPosition(const std::string& bone) const
{
    if (BonePtr b = getBone(bone))
        return b->getDisplayWorldPosition();
    const Size s = getContentSize();
    return convertToWorldSpace({getAnchorPoint().x * s.width, getAnchorPoint().y * s.height});
}

void Armature::draw(Renderer& renderer, const DrawState& state)
{
    if (anyDisplayShown(*this, shownHint_))
        return;
    const std::string movement = animation_.getCurrentMovementID();
    if (movement.empty()) {
        drawPlaceholder(renderer, state, getContentSize(), name_, false, &placeholder_);
        return;
    }
    // Drawing runs on one thread: one buffer, so no new label string per armature per frame.
    static std::string label;
    label.assign(name_).append("\n").append(movement);
    drawPlaceholder(renderer, state, getContentSize(), label, false, &placeholder_);
}

} // namespace engine
