// The spawn fortress on the first cell of a path in castle, endless and escort tollgates: an
// obstacle of kind 2 with its armature, shield, the two-step opening and, in castles, hit points.
#pragma once
#include "Block/Block.hpp"
#include "Block/BlockHpBar.hpp"
#include "engine/Armature.hpp"
#include "engine/Types.hpp"

#include <functional>
#include <memory>
#include <string>

class Fortress;
using FortressPtr = std::shared_ptr<Fortress>;

class Fortress : public Block, public std::enable_shared_from_this<Fortress> {
public:
    enum class Mode { Castle, Endless, Escort };
    static constexpr const char* kShield = "eff_Fortress_Protection";
    static constexpr const char* kShieldFile = "Eff/Monster/eff_Fortress_Protection/eff_Fortress_Protection.ExportJson";

    // Path 1's big fortress id of the current map, and the small one of every other path.
    [[nodiscard]] static std::string bigId();
    [[nodiscard]] static std::string smallId();
    // A fortress of the block row `id` centred at the map point; nothing, logged "castle csv is nil
    // id:", for an id without a row. It stands on its cells; the caller lists it where it belongs.
    [[nodiscard]] static FortressPtr create(Mode mode, const std::string& id, bool attackable, bool big,
                                            engine::Vec2 centre);
    Fortress(Mode mode, std::shared_ptr<const Global::BlockCsvRecord> row);

    // The mode's part of the opening (the second "Jihuo" completed) and of the fall.
    std::function<void(Fortress&)> onOpen;
    std::function<bool(Fortress&)> onDie;

    // Not yet open: the opening starts; open: the bubble may speak again and it plays TriggerIdle.
    void playSpwan();
    void startOpening();
    // The opening counts as done now (a fortress that falls while it is still opening).
    void finishOpening();
    [[nodiscard]] bool isOpen() const { return opened_; }
    [[nodiscard]] bool isOpening() const { return opening_ && !opened_; }

    // Castle hit points: the bar shows the share.
    void setHp(double hp) override;
    [[nodiscard]] double getHp() const override { return hp; }
    void playHitAnimation(const std::string& effectId) override;
    // The fall; true when it leaves the obstacle registry.
    bool die() override;
    void showStartAct(int path);
    void reset();
    void clear() override;
    // Escort: true once, when its first covered cell is `cell` and it was not yet passed.
    bool tryOnionPass(int cell);

    [[nodiscard]] bool getCanBeAttacked() const override { return mode == Mode::Castle && nowCanBeAttacked; }
    [[nodiscard]] engine::Vec2 getMidPosition() const { return {midPositionX, midPositionY}; }
    [[nodiscard]] engine::Vec2 getPosition() const override;
    [[nodiscard]] engine::Vec2 getArmaturePosition() const override;
    [[nodiscard]] float getWidth() const { return width; }
    [[nodiscard]] float getHeight() const { return height; }
    [[nodiscard]] const engine::NodePtr& getSprite() const { return sprite; }
    [[nodiscard]] const std::shared_ptr<engine::Armature>& getAnimation() const override { return armature; }
    [[nodiscard]] engine::Rect getRect() const override { return rect; }
    [[nodiscard]] long long getGold() const override { return 0; }
    [[nodiscard]] bool getSkillSelect() const { return skillSelect; }
    void beSkillSelected() override;
    void resetColor() override;
    void hideShield();
    void showShield();

    Mode mode;
    engine::NodePtr sprite;
    std::shared_ptr<engine::Armature> armature;
    std::shared_ptr<engine::Armature> shield;
    std::shared_ptr<BlockHpBar> hpBar;  // castles only, on the interface layer
    double maxHp = 0;
    double hp = 0;
    bool nowCanBeAttacked = false;
    bool firstAttackable = false;
    bool big = false;
    bool skillSelect = false;
    bool clickFlag = false;
    int passed = 0;  // escort: 1 once she has passed it
    int jihuo = 0;   // completed "Jihuo" plays
    float width = 0, height = 0, positionX = 0, positionY = 0, midPositionX = 0, midPositionY = 0;
    engine::Rect rect;

private:
    void onMovement(engine::MovementEventType type, const std::string& movement);
    void play(const std::string& movement);
    bool opening_ = false;
    bool opened_ = false;
};
