// The armature files the current tollgate's waves show, read behind its loading screen: a monster
// kind's first spawn then reads no file mid-battle.
#pragma once
#include <string>
#include <vector>

namespace WavePreload {

// Each monster kind the tollgate's wave list names (and the boss of tollgate 1's lesson), the kinds
// their skills summon, and the effects
// those skills show on the caster and its targets; then the effects every battle shows (a tower
// built, a tower upgraded, a monster dying). In first-named order, each file once; names without
// a row are left out (the battle logs them where it meets them).
[[nodiscard]] std::vector<std::string> armatureFiles();

// Queues `armatureFiles()` for the next loading screen (LoadingScene::loadCCS).
void queue();
// Queues one more monster kind the battle may bring (the thief boss), with its skills' effects.
void queueMonster(const std::string& id);

}  // namespace WavePreload
