// The centipede of world 3: it spots a bog beside its path, grasps and plucks it, and from then on
// fights in its second form (another walk, two skills that look different, a third one unlocked,
// another death). It hunts once; after its way back it only walks.
#pragma once
#include "Monster/BossHunt.hpp"

#include <string>

class BossCentipede : public BossHunt {
public:
    static constexpr const char* kBog = "Level3_Bog";
    static constexpr const char* kSound = "music/WitchSkill_1.mp3";

    void scheduleUpdate(Monster& monster, float dt) override;
    // "MS0602" waits for the second form.
    [[nodiscard]] bool canUseSkill(const std::string& skillId) override;
    bool runDieAnim(Monster& monster, std::function<void()> finish) override;
    // A centipede gone before its bite lets the bog go.
    void clear() override;

    [[nodiscard]] bool isSecondForm() const { return mSecondForm; }
    [[nodiscard]] bool isFinished() const { return mFinished; }

protected:
    void look(Monster& monster, float dt) override;
    void arrive(Monster& monster) override;
    // The grasp.
    void eat(Monster& monster) override;
    void backOnPath(Monster& monster) override;
    [[nodiscard]] bool watchesTarget() const override { return true; }
    [[nodiscard]] std::string backAnim(const Monster& monster) const override;

private:
    void pluck(Monster& monster);
    void enterSecondForm(Monster& monster);
    [[nodiscard]] std::string bogSide(const Monster& monster) const;

    bool mSecondForm = false;
    bool mFinished = false;
    int mSound = -1;
};

[[nodiscard]] std::shared_ptr<BossBehaviour> BossCentipedeCreate();
