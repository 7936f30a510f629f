// The interface of every obstacle kind, fortress and sealed tower: its row, its kind, the cells it
// covers, where it stands, its hit points, its fall and its clearing. The registry (BlockMng) is the
// only one that strikes it.
#pragma once
#include "Block/BlockHpBar.hpp"
#include "battle/BattlePtrs.hpp"
#include "core/Effects.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/Types.hpp"
#include "engine/Node.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Block {
public:
    // The obstacle of a BlockCsv row with its bottom-left corner at the map point `corner`, on no
    // cell and unregistered; nothing (logged) when the id has no row. Plain rows make a
    // NormalBlock, interactive ones (kind 1) an InteractionBlock.
    [[nodiscard]] static BlockPtr create(const std::string& id, engine::Vec2 corner = {});
    // `kind` is the interaction code the obstacle answers (IsInteractionOrNot, 3 for sealed towers).
    Block(std::shared_ptr<const Global::BlockCsvRecord> row, int kind);
    virtual ~Block() = default;

    std::string ID;                 // its BlockCsv row id
    std::vector<int> containList;   // the GridIDs it covers, its own cell first

    const Global::BlockCsvRecord& getCsv() const { return *row_; }
    int getIfCanInteraction() const { return kind_; }
    // Takes it off every cell it covers and out of the obstacle registry.
    virtual void clear();
    // A plain destructible obstacle can be the towers' target, unless something holds it.
    [[nodiscard]] virtual bool getCanBeAttacked() const { return kind_ == 0 && canBeAttacked_; }
    void setCanBeAttacked(bool flag) { canBeAttacked_ = flag; }
    // False: destroying it pays no gold.
    void setIsGiveMoney(bool flag) { giveMoney_ = flag; }
    [[nodiscard]] bool isGiveMoney() const { return giveMoney_; }

    // Its node on the obstacle layer and its picture inside it; none where nothing draws it.
    engine::NodePtr sprite;
    engine::NodePtr model;
    // The aiming mark: the kind's picture turns red, and back.
    virtual void beSkillSelected();
    virtual void resetColor();
    [[nodiscard]] bool getSkillSelect() const { return skillSelect_; }

    // One boss bite: the heal percent it gives and whether the boss is done with it.
    struct BiteAnswer {
        double heal = 0;
        bool finished = true;
    };
    // Its centre in map coordinates, and the same point on the window.
    [[nodiscard]] virtual engine::Vec2 getPosition() const { return centre_; }
    [[nodiscard]] virtual engine::Vec2 getArmaturePosition() const;
    // The box of the cells it covers, in window points.
    [[nodiscard]] virtual engine::Rect getRect() const;
    // Hit points: the row's HP at first, (HP + HPperLevel x the obstacle level) x the tollgate's
    // ObstacleHP once the map lays it out; strikes lower them through setHp.
    [[nodiscard]] virtual double getHp() const { return hp_; }
    [[nodiscard]] double getMaxHp() const { return maxHp_; }
    virtual void setHp(double hp) { hp_ = hp; }
    void initHp(double hp) { hp_ = maxHp_ = hp; }
    // Gold paid when it is destroyed; none while something eats it.
    [[nodiscard]] virtual long long getGold() const { return giveMoney_ ? row_->GetGold : 0; }
    // A strike it survived: the effect plays on it.
    virtual void playHitAnimation(const std::string& effect);
    // Brought down: true when it is gone for good (a plain obstacle always is).
    virtual bool die() { return true; }
    [[nodiscard]] virtual const engine::ArmaturePtr& getAnimation() const;
    // What the bosses do to the obstacles they hunt; nothing to other kinds.
    virtual void setBossAttackFlag(bool) {}
    virtual BiteAnswer interactionAttack() { return {}; }
    // A touch that began on one of its cells ("began", "moved", "ended"; layer coordinates): no
    // answer when the kind takes no touches, else whether it takes this one.
    virtual std::optional<bool> onTouch(const std::string& phase, float x, float y)
    {
        (void)phase, (void)x, (void)y;
        return std::nullopt;
    }
    // Plays `animation`, then the idle one; `done` once it has played.
    virtual void playAnimBeforeIdle(const std::string& animation, std::function<void()> done)
    {
        (void)animation;
        if (done)
            done();
    }

    // The hit-point bar of the kinds that have one, and the last hit effect played on it.
    std::shared_ptr<BlockHpBar> hpBar;
    Global::EffectArmaturePtr hitEffect;
    // A bar over the obstacle's node (z 1), where the kind carries it on its own node.
    void addHpBar();
    void removeHpBar();

protected:
    engine::Vec2 centre_;
    // The picture the aiming mark tints; none by default.
    [[nodiscard]] virtual engine::NodePtr tintedPicture() const { return nullptr; }
    // The registry row of a hit effect to play on the node, the last one cleared first; none for
    // an id under 2 characters, without a node, or one the registry lacks ("id:" logged).
    const Global::MonsterEffectCsvRecord* startHitEffect(const std::string& effect);
    // Puts hitEffect on the node: at its bottom edge when its row attaches it there.
    void placeHitEffect(const Global::MonsterEffectCsvRecord& row, float height);

private:
    std::shared_ptr<const Global::BlockCsvRecord> row_;
    int kind_ = 0;
    bool skillSelect_ = false;
    bool canBeAttacked_ = true;
    bool giveMoney_ = true;
    double hp_ = 0;
    double maxHp_ = 0;
};
