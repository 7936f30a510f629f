// The desert boss: it never leaves its path. Passing a sphinx that stands next to its cell, it stops,
// draws energy from it with a beam for 5 seconds, casts its summoning skill, walks on and uses the
// sphinx up with one bite; then it ignores sphinxes for 10 seconds.
#pragma once
#include "Monster/BossBehaviour.hpp"
#include "battle/BattlePtrs.hpp"
#include "engine/Node.hpp"

#include <functional>
#include <memory>
#include <string>

class BossPharaoh : public BossBehaviour {
public:
    static constexpr const char* kSphinxId = "Level2_Sphinx01_4ob3";
    static constexpr const char* kSkillId = "MS0003";
    static constexpr const char* kBeamFile = "Eff/Monster/EnergyAbsorption_E_Cast/EnergyAbsorption_E_Cast.ExportJson";
    static constexpr const char* kBeam = "EnergyAbsorption_E_Cast";
    static constexpr float kCharge = 5.f;
    static constexpr float kCoolDown = 10.f;

    // The first attackable sphinx on the cell right of, left of, above or below `cellId`, in that
    // order; null for none.
    [[nodiscard]] static BlockPtr findSphinx(int cellId);

    // Removes the beam.
    void clear() override;
    // "Death" in the walking direction, then the removal.
    bool runDieAnim(Monster& monster, std::function<void()> finish) override;

    [[nodiscard]] const std::string& getState() const { return state_; }
    [[nodiscard]] float getCoolDown() const { return coolDown_; }
    [[nodiscard]] float getCharge() const { return charge_; }
    [[nodiscard]] const BlockPtr& getTarget() const { return target_; }
    [[nodiscard]] const engine::NodePtr& getBeam() const { return beam_; }

protected:
    void step(Monster& monster, float dt) override;

private:
    void look(Monster& monster, float dt);
    void startCharge(Monster& monster);
    void cast(Monster& monster);
    // The end of a hunt the skill finished, or one it refused (then the sphinx is not bitten).
    void endHunt(Monster& monster, bool bite);
    void cancel(Monster& monster);
    void showBeam(Monster& monster);
    void removeBeam();

    std::string state_ = "Look";
    float coolDown_ = 0;
    float charge_ = 0;
    BlockPtr target_;
    engine::NodePtr beam_;
};

// A new pharaoh behaviour, for the registry's attachment by monster id.
[[nodiscard]] std::shared_ptr<BossBehaviour> BossPharaohCreate();
