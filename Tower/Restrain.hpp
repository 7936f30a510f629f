// Hero-type counters against monster trait classes, from the fixed Restrain table: a weakness's
// extra damage and death look, a slow's extra seconds, sight of hidden monsters, stun and strip.
#pragma once
#include <string>
#include <utility>

namespace Restrain {

// (damage, DieKind): `damage` × the counter's Damage and its death look for a normal attack
// (SkillType 1) of a countering hero type on its weakness class; else (damage, 0).
[[nodiscard]] std::pair<double, int> getDamagePer(int heroType, int weakClass, double damage, int skillType);
// Extra seconds a normal attack's slow holds on a monster of `slowClass`; 0 without a counter.
[[nodiscard]] double getSlowTime(int heroType, int slowClass);
// Whether the hero type sees and strikes monsters of `hideClass` while they hide or burrow.
[[nodiscard]] bool getCanAttackHide(int heroType, int hideClass);
// The stun row a stun counter applies, as an active skill (SkillType 3) so bosses are reached too.
inline const char* const kDizzyBuff = "TB00706";
// Whether a normal hit (SkillType 1) that landed stuns a monster of `stunClass`: a counter exists
// and a draw from the shared generator is at or below its Damage. No draw without a counter.
[[nodiscard]] bool dizzy(int heroType, int stunClass, int hitResult, int skillType);
// The status a landed normal hit strips from a monster of `clearClass` (empty for none).
[[nodiscard]] std::string clearBuffJudge(int heroType, int clearClass, int hitResult, int skillType);

}  // namespace Restrain
