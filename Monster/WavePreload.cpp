// The tollgate's monster and effect armatures, gathered from the wave, monster and skill tables.
#include "Monster/WavePreload.hpp"

#include "Monster/CastleWaves.hpp"
#include "Monster/SpawnList.hpp"
#include "account/TollgateData.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/LoadingScene.hpp"
#include "core/StringUtil.hpp"

#include <unordered_set>

namespace WavePreload {
namespace {

// Armature files of effects that every battle shows, named as the code that plays them names them.
constexpr const char* kBattleFiles[] = {
    "Eff/All/eff_Pattem/eff_Pattem.ExportJson",   // under a tower being built
    "Eff/All/eff_death/eff_death.ExportJson",     // a monster's death puff
};
// These are ids looked up in MonsterEffectCsv, unlike the ready paths in kBattleFiles.
constexpr const char* kBattleEffects[] = {"eff_Tower_Upgrade", "eff_Death_Sharp"};

// Collects files while walking from monsters to skills to effects and summoned monsters. One set
// stops repeated monsters, the other repeated paths, and `files` keeps the order in which paths
// were first met.
class Gather {
public:
    std::vector<std::string> files;

    void monster(const std::string& id)
    {
        // The id is recorded before its skills are followed, which is what ends the recursion: if
        // A summons B and B summons A, the second visit to A returns here.
        if (id.empty() || !monsters_.insert(id).second)
            return;
        const auto* row = Global::MonsterCsv.find(id);
        if (!row)
            return;
        file(row->ModelFile);
        for (const auto& skillId : string::split(row->Skill, ';')) {
            const auto* skill = Global::MonsterSkillCsv.find(skillId);
            if (!skill)
                continue;
            for (const std::string* effectId : {&skill->CasterFrontEffect, &skill->CasterBackEffect, &skill->TargetEffect,
                                                &skill->TargetEffect02, &skill->TargetEffect03})
                effect(*effectId);
            for (const auto& idle : string::split(skill->IdleEffect, ';'))
                effect(idle);
            monster(skill->SummonID);
        }
    }

    void effect(const std::string& id)
    {
        if (id.empty())
            return;
        if (const auto* row = Global::MonsterEffectCsv.find(id))
            file(Global::effectFile(*row));
    }

    // Paths are compared after the table lookup, so two monsters or effects that share an armature
    // add it once.
    void file(const std::string& path)
    {
        if (!path.empty() && seen_.insert(path).second)
            files.push_back(path);
    }

private:
    std::unordered_set<std::string> monsters_;
    std::unordered_set<std::string> seen_;
};

}  // namespace

// Reads the tollgate that is current at the time of the call, so the tollgate has to be chosen
// first. Without a wave list, the files every battle needs are still returned.
std::vector<std::string> armatureFiles()
{
    Gather gather;
    if (const auto* list = TollgateData::getWaveCsv())
        for (const auto& entry : *list)
            if (const auto* group = Global::MonsterGroupCsv.find(entry.record->Name))
                for (const auto& kind : SpawnList::kindsOf(*group))
                    gather.monster(*kind.id);
    if (TollgateData::getCurrentID() == 1)
        gather.monster(OnionGirlWave::kLessonBoss);
    for (const char* path : kBattleFiles)
        gather.file(path);
    for (const char* id : kBattleEffects)
        gather.effect(id);
    // `files` is a member of a local object, so a plain return would copy it; the move hands the
    // vector over.
    return std::move(gather.files);
}

void queue()
{
    for (const auto& file : armatureFiles())
        LoadingScene::loadCCS(file);
}

// Starts from an empty Gather, so duplicates are removed within this monster's own files only, not
// against what `queue()` has passed on.
void queueMonster(const std::string& id)
{
    Gather gather;
    gather.monster(id);
    for (const auto& file : gather.files)
        LoadingScene::loadCCS(file);
}

}  // namespace WavePreload
