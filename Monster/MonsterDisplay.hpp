// The drawing of one monster: shadow, body armature and hit-point bar on the five shared monster
// layers, its facing by direction, walk speed, and the payout when it leaves with a reward.
#pragma once
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/Layer.hpp"

#include <array>
#include <memory>
#include <string>

class Monster;

class MonsterDisplay {
public:
    // The shared layers at z 301 to 305 of the map layer: shadows, back effects, bodies, front
    // effects, hit-point bars.
    static inline std::array<std::shared_ptr<engine::Layer>, 5> mLayers;

    // The drawing of `monster` from its row; `scale` replaces the row's scale when given.
    [[nodiscard]] static std::shared_ptr<MonsterDisplay> create(const std::shared_ptr<Monster>& monster,
                                                                std::shared_ptr<const Global::MonsterCsvRecord> row,
                                                                std::optional<float> scale);
    ~MonsterDisplay();

    // The monster's map point: shadow 20 s below, body lifted by its flight height less 7.5 s,
    // drawn at z 3000 - y so lower monsters cover higher ones.
    void setPosition(engine::Vec2 point);
    // Plays `name` (empty: keep what plays and only turn, or walk) with the row's suffix for
    // `direction` (empty: the bare name) and mirrors the body as the row says. A turn between two
    // directions of the same suffix does not restart the movement.
    void playAnimation(const std::string& name, const std::string& direction, int loop = -1);
    // The walk keeps pace with the speed: `ratio` of the row's speed.
    void updateAnimationSpeedScale(float dt, double ratio);
    // The green bar shows `percent` (0..1) at once; the yellow follows in 0.3 s; both hide 3 s later.
    void setHpPercent(double percent);
    void changeColor(engine::Color4B color);
    void resetColor();
    void pauseAnimation();
    void resumeAnimation();
    // Takes the drawing off the map; with `pay` the kill is paid: death sound, gold, death effect,
    // score, and the win when the battle's monsters are all gone.
    void detach(bool pay);

    [[nodiscard]] engine::Vec2 getCentre() const;
    [[nodiscard]] const std::string& getAnimationName() const { return animation_; }
    [[nodiscard]] float getBodyScaleX() const;
    [[nodiscard]] float getSpeedScale() const;
    [[nodiscard]] double getGreenScale() const { return green_; }
    [[nodiscard]] double getYellowScale() const { return yellow_; }
    [[nodiscard]] bool isHpBarVisible() const;
    [[nodiscard]] const engine::ArmaturePtr& getArmature() const { return body_; }
    [[nodiscard]] const engine::NodePtr& getShadow() const { return shadow_; }
    [[nodiscard]] const engine::NodePtr& getHpBar() const { return hpBar_; }

private:
    MonsterDisplay() = default;
    void build(float scale);

    std::weak_ptr<Monster> monster_;
    std::shared_ptr<const Global::MonsterCsvRecord> row_;
    float scale_ = 1.f;
    engine::NodePtr shadow_;
    engine::ArmaturePtr body_;
    engine::NodePtr hpBar_;
    engine::NodePtr greenBar_;
    engine::NodePtr yellowBar_;
    std::string animation_;
    std::string direction_;
    double green_ = 1;
    double yellow_ = 1;
    double yellowFrom_ = 1;
    float yellowTime_ = 0;
    float hideTime_ = 0;
    bool attached_ = true;
};

// Makes the shared layers on `layer`.
void MonsterDisplayInit(const engine::NodePtr& layer);
// Empties them.
void MonsterDisplayClear();
