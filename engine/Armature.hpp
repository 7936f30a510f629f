// An armature node: bones with replaceable displays, movements played by its ArmatureAnimation,
// and a labelled placeholder box while no bone shows any art.
#pragma once
#include "engine/ArmatureAnimation.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Node.hpp"
#include "engine/Sprite.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Armature;

// A bone is a node under its parent bone (or the armature) at its offset. It shows at most one of its
// displays, by index; the others wait, paused, until shown.
class Bone : public Node {
public:
    [[nodiscard]] static std::shared_ptr<Bone> create(const std::string& name);
    Bone() = default;

    const std::string& getBoneName() const { return getName(); }
    // Puts `display` (a sprite, a label, a particle system, another armature ... any node) at
    // `index`, replacing what was there; the bone shows it at once only if it shows that index.
    void addDisplay(const NodePtr& display, int index);
    // Shows a sprite of the named frame at `index` (a missing frame draws its placeholder box).
    void addDisplay(const std::string& spriteFrameName, int index);
    // Shows the display at `index`; -1 shows nothing.
    void changeDisplayWithIndex(int index);
    int getDisplayIndex() const { return shown_; }
    size_t getDisplayCount() const { return displays_.size(); }
    // The display shown now, or null.
    NodePtr getDisplay() const;
    NodePtr getDisplay(int index) const;
    // The bone's parent bone, or null for a bone on the armature.
    Bone* getParentBone() const { return dynamic_cast<Bone*>(getParent()); }
    // Where the shown display's anchor point is, in world space; the bone's own origin when it
    // shows nothing.
    Vec2 getDisplayWorldPosition() const;
    bool isShowingDisplay() const;

    // A bone draws nothing of its own: one with no display shown and no bone under it is passed by.
    void visit(Renderer& renderer, const DrawState& parent) override;

protected:
    void bringPoseUpToDate() const override;
    bool poseKeepsCounts(uint8_t parentOpacity) const override;

private:
    friend class Armature;
    // What changeDisplayWithIndex does, for the armature's own keys (which need no wake-up).
    void show(int index);
    std::vector<NodePtr> displays_;
    int shown_ = -1;
    Armature* armature_ = nullptr;   // the armature that poses it; cleared when that one goes
    size_t index_ = 0;               // in the armature's bones
};
using BonePtr = std::shared_ptr<Bone>;

class Armature : public Node {
public:
    // An armature of a registered description (ArmatureDataManager). A name no registered file
    // describes gives an armature with no bones and no movements, logged, which draws its box
    // labelled with the name, so a missing description shows without stopping the game.
    [[nodiscard]] static std::shared_ptr<Armature> create(const std::string& name);
    // The same armature with its bones bare of the pictures they show, for one nobody sees: its
    // movements, events and bone places are those of the dressed one.
    [[nodiscard]] static std::shared_ptr<Armature> createBare(const std::string& name);
    explicit Armature(std::string name);
    ~Armature() override;

    const std::string& getArmatureName() const { return name_; }
    bool hasData() const { return data_ != nullptr; }
    const ArmatureData* getArmatureData() const { return data_.get(); }
    ArmatureAnimation& getAnimation() { return animation_; }
    const ArmatureAnimation& getAnimation() const { return animation_; }

    // Null when the armature has no such bone.
    BonePtr getBone(const std::string& name) const;
    const std::vector<BonePtr>& getBones() const { return bones_; }
    // World position of a bone's display (Bone::getDisplayWorldPosition); the armature's own
    // anchor point in world space when there is no such bone.
    Vec2 getBoneWorldPosition(const std::string& bone) const;

    void onEnter() override;
    // After each step of the animation: the displays the movement's keys show at the frame
    // reached change at once (the game sees and changes displays between steps), and the bones'
    // position, rotation, scale and opacity in that pose follow when they are next read or drawn.
    // A headless fight reads few of them.
    void markPose();
    // Puts the bones the movement of the last step moves into their pose at the frame it reached,
    // and the bones the movement before moved back into their rest pose, if that is still to do.
    void applyPose();
    // Whether the poses still to come in the movement posed last leave what the bone's subtree
    // counts as it is, under a parent of that opacity. Only its opacity can change that (nothing
    // at 0 draws); its displays change through its children, which say so themselves.
    bool bonePoseKeepsCounts(const Bone& bone, uint8_t parentOpacity) const;

protected:
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    void build();
    void startClock();

    std::string name_;
    bool bare_ = false;
    ArmatureDataPtr data_;
    std::vector<BonePtr> bones_;
    std::vector<Vec2> restPositions_;                  // by bone, as bones_
    // The movement whose keys the bones' displays show, and the one whose keys their transforms
    // show; the movement the last step reached, for the transforms still to pose (its frame and
    // whether any pose is due are on the animation's clock).
    const ArmatureMovementData* shown_ = nullptr;
    const ArmatureMovementData* posed_ = nullptr;
    const ArmatureMovementData* poseMovement_ = nullptr;
    // By bone, for the movement posed last: the least and most opacity its keys give the bone
    // (equal for a bone keyed at one opacity throughout); kUnkeyed for a bone it does not key,
    // kUnbounded for one whose keys may tween to anything.
    struct OpacityRange {
        int16_t low;
        int16_t high;
    };
    static constexpr int16_t kUnkeyed = -1;
    static constexpr int16_t kUnbounded = -2;
    std::vector<OpacityRange> keyedOpacity_;
    // Bones kept while they fade, each as long as the frame each step reaches poses it at an
    // opacity at which every display under it is seen as it was when counted. While there is one,
    // the clock takes full steps, so that each step looks at the frame it reaches.
    struct FadeHold {
        size_t bone;
        const ArmatureBoneTrack* track;
        uint8_t counted;        // the bone's opacity when its subtree was counted
        uint8_t parentOpacity;  // under a parent of this opacity
    };
    mutable std::vector<FadeHold> fadeHolds_;
    // The bone that showed art at the last draw, looked at first.
    size_t shownHint_ = 0;
    ArmatureAnimation animation_;
    PlaceholderMemo placeholder_;
};
using ArmaturePtr = std::shared_ptr<Armature>;

} // namespace engine
