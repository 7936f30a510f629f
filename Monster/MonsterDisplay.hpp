// The drawing of one monster: shadow, body armature and hit-point bar on the five shared monster
// layers, its facing by direction, registry effects with five status slots, hit texts and the
// focus mark, the polymorph look, the motions, and the payout when it leaves with a reward.
#pragma once
#include "core/CCBNode.hpp"
#include "core/Effects.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/Layer.hpp"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class Monster;

class MonsterDisplay : public std::enable_shared_from_this<MonsterDisplay> {
public:
    // The shared layers at z 301 to 305 of the map layer: shadows, back effects, bodies, front
    // effects, hit-point bars.
    static inline std::array<std::shared_ptr<engine::Layer>, 5> mLayers;

    // The drawing of `monster` from its row; `scale` multiplies the row's scale when given.
    [[nodiscard]] static std::shared_ptr<MonsterDisplay> create(const std::shared_ptr<Monster>& monster,
                                                                std::shared_ptr<const Global::MonsterCsvRecord> row,
                                                                std::optional<float> scale);
    ~MonsterDisplay();

    // The monster's map point: shadow 20 s below, body lifted by its flight height less 7.5 s,
    // drawn at z 3000 - y so lower monsters cover higher ones.
    void setPosition(engine::Vec2 point);
    // Plays `name` (empty: keep what plays and only turn, or walk) with the row's suffix for
    // `direction` (empty: the bare name) and mirrors the body as the row says. A turn between two
    // directions of the same suffix does not restart the movement. `done` runs when the movement
    // completes and at the end of each loop; a later movement drops it. A movement the armature
    // lacks counts as played at once on the next frame (its "onEffect" and completion), so a battle
    // goes on without art.
    void playAnimation(const std::string& name, const std::string& direction, std::function<void()> done = {});
    // Marks the current movement as ended.
    void stopAnimation();
    // Ages the timed effects by dt; the walk keeps pace with the speed: `ratio` of the row's speed.
    void updateAnimationSpeedScale(float dt, double ratio);
    // The monster's walk movement changed.
    void refreshWalking();
    // The bar shows `fraction` (0..1); the yellow lags 0.3 s behind a fall; hidden 3 s after, and at
    // once at full hit points.
    void setHp(double fraction);
    void setHpPercent(double fraction) { setHp(fraction); }
    void setOpacity(int opacity);
    void changeColor(engine::Color4B color);
    void resetColor();
    // Four red blinks of 0.08 s.
    void blinkRed();
    void pauseAnimation();
    // Nothing under "Freeze", "Dizzy" or "Morph"; the walk again when the last movement ended.
    void resumeAnimation();
    void pauseEffectAnimation();
    void resumeEffectAnimation();

    // Registry effects by id (logged "effectID:" and nothing for an id without a row; nothing for
    // an id shorter than 2 characters). `onEffect` runs at the effect's "onEffect" frame.
    engine::NodePtr attachCCSEffect(const std::string& id, std::function<void()> onEffect = {});
    void detachCCSEffect(const std::string& id);
    [[nodiscard]] bool hasCCSEffect(const std::string& id) const { return effects_.count(id) > 0; }
    [[nodiscard]] engine::NodePtr getCCSEffect(const std::string& id) const;
    // The status slot (1..5) an effect stands on; 0 for none.
    [[nodiscard]] int getEffectSlot(const std::string& id) const;
    // An armature of a file, once per name, at the monster's foot; it goes when it has played.
    void attachCCSEffectEx(const std::string& file, const std::string& name, float scale);
    // A layout under a tag (one per tag) on the bar layer at the body's centre; for "HitResult" the
    // number shows in CriticalTTF. It goes when its timeline ends.
    void attachCCBEffect(const std::string& layout, const std::string& tag, std::optional<double> number = {});
    void detachCCBEffect(const std::string& tag);
    [[nodiscard]] bool hasCCBEffect(const std::string& tag) const { return layouts_.count(tag) > 0; }

    // A registry effect played once over the monster on the bodies layer (z mZOrderBase + 1000),
    // scale 0.7. With options: their scale and shift, gone 0.5 s later, and then CallFunc runs, also
    // when the effect has no row, so whoever waits for it goes on.
    struct HitEffectOptions {
        float scale = 1.f;
        float x = 0;
        float y = 0;
        std::function<void()> CallFunc;
    };
    void hitCssEffect(const std::string& id, std::optional<HitEffectOptions> options = std::nullopt);
    // A bolt's strike: the body hides under "eff_Onions_strike_effects" and shows again at the
    // effect's "onEffect" (at once when the effect cannot be made, so no body is lost).
    void lightningStroke();

    // Marks over the head: kind 1 the stun, kind 2 the inscription; `off` only removes.
    void pStunHit(bool off, int kind);
    [[nodiscard]] bool hasStunMark() const { return stun_ != nullptr; }
    // The polymorph look: the picture (or the effect `effect`) in the body's place.
    void setMorph(bool on, const std::string& effect = "");
    [[nodiscard]] const engine::NodePtr& getMorphSprite() const { return morph_; }
    [[nodiscard]] float getMorphScale() const { return morphScale_; }
    void squash(bool on);
    // A death cut: the body (the morph picture while morphed) moves into an inverted clipping node
    // that takes its place, so it shows only around `stencil`; `overlay`, when given, is drawn over
    // the body inside it. Both stand where the registry row `effectId` attaches ("Bone": its bone,
    // and without that bone `missingBone` of the body's height; "Center" a half, "Top" 0.7, else
    // 0.2) and are mirrored for a monster moving "L". After `seconds` the body takes its place back
    // and `done` runs. False when no cut could be made (`done` has run) or the row names a bone
    // the body lacks: nothing should then show over it.
    struct DeathCut {
        std::string effectId;
        engine::NodePtr stencil;
        engine::NodePtr overlay;
        float missingBone = 0.5f;
        float seconds = 0.5f;
    };
    bool cutBody(const DeathCut& cut, std::function<void()> done);
    [[nodiscard]] const engine::NodePtr& getCut() const { return cut_; }
    // Shakes the body until the returned function is called.
    [[nodiscard]] std::function<void()> shake();
    void moveBy(engine::Vec2 offset);
    void bounce(float height, std::function<void()> done);
    void moveup(float holdSeconds, float height, bool upsideDown, std::function<void()> done);
    void killFly(std::function<void()> done, int direction);

    // Takes the drawing off the map; with `pay` the kill is paid: death sound, gold, death effect,
    // score, and the win when the battle's monsters are all gone.
    void detach(bool pay);

    [[nodiscard]] engine::Vec2 getPosition() const;
    [[nodiscard]] engine::Vec2 getCentre() const { return getPosition(); }
    [[nodiscard]] engine::Vec2 getBonePosition(const std::string& bone) const;
    [[nodiscard]] const std::string& getAnimationName() const { return animation_; }
    [[nodiscard]] float getBodyScaleX() const;
    [[nodiscard]] float getSpeedScale() const;
    [[nodiscard]] double getGreenScale() const { return green_; }
    [[nodiscard]] double getYellowScale() const { return yellow_; }
    [[nodiscard]] bool isHpBarVisible() const;
    [[nodiscard]] const engine::ArmaturePtr& getArmature() const { return body_; }
    [[nodiscard]] const engine::ArmaturePtr& getArm() const { return body_; }
    [[nodiscard]] const engine::NodePtr& getShadow() const { return shadow_; }
    [[nodiscard]] const engine::NodePtr& getHpBar() const { return hpBar_; }
    [[nodiscard]] const engine::NodePtr& getFrontNode() const { return front_; }
    [[nodiscard]] float getScale() const { return scale_; }

private:
    struct Effect {
        Global::EffectArmaturePtr fx;
        std::shared_ptr<const Global::MonsterEffectCsvRecord> row;
        std::optional<double> remaining;  // looping effects only
        bool once = false;
        int slot = 0;
        bool fired = false;
    };

    MonsterDisplay() = default;
    void build(float scale);
    void onFrameEvent(const std::string& event);
    void onMovementEvent(engine::MovementEventType type);
    engine::Vec2 attachPoint(const Global::MonsterEffectCsvRecord& row) const;
    void placeEffect(Effect& effect);
    void orientEffects();
    void clearEffects();
    // Takes off the layouts whose timeline has stopped and lets go of all of them.
    void dropStillLayouts();
    float bodyHeight() const;
    // Where a body node stands on its layer, also while a death cut holds it.
    // Takes a plain pointer: the position is read every frame and a shared copy costs two atomics.
    engine::Vec2 placeOf(const engine::Node* node) const;
    // Ends a death cut: the body back in its place, the clipping node gone.
    void uncut();

    std::weak_ptr<Monster> monster_;
    std::shared_ptr<const Global::MonsterCsvRecord> row_;
    float scale_ = 1.f;
    engine::NodePtr shadow_;
    engine::ArmaturePtr body_;
    engine::NodePtr hpBar_;
    engine::NodePtr greenBar_;
    engine::NodePtr yellowBar_;
    engine::NodePtr front_;
    engine::NodePtr back_;
    engine::NodePtr morph_;
    engine::NodePtr stun_;
    engine::NodePtr cut_;
    float morphScale_ = 1.f;
    bool rescaleEffects_ = false;
    std::map<std::string, Effect> effects_;
    std::map<std::string, CCBNodePtr> layouts_;
    std::map<std::string, engine::ArmaturePtr> fileEffects_;
    std::array<bool, 5> slots_{};
    std::string animation_;
    std::string direction_;
    bool finished_ = true;
    // Whether the movement playing is the monster's walk, which keeps pace with its speed; worked
    // out when the movement, the facing or the walk changes, not every frame.
    bool walking_ = false;
    bool missingMovement_ = false;
    std::function<void()> done_;
    double green_ = 1;
    double yellow_ = 1;
    double lastFraction_ = 1;
    double yellowFrom_ = 1;
    float yellowTime_ = 0;
    float hideTime_ = 0;
    bool attached_ = true;
    bool effectsPaused_ = false;
};

// Makes the shared layers on `layer`.
void MonsterDisplayInit(const engine::NodePtr& layer);
// Empties them.
void MonsterDisplayClear();
