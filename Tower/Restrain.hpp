// Hero-type counters against monster trait classes, from the fixed Restrain table: a weakness's
// extra damage and death look, a slow's extra seconds, sight of hidden monsters, stun and strip.
// A monster's classes are its row's BeiKe (weakness), JianSu (slow), FanYin (hiding), XuanYun
// (stun) and KeBuff (clearing) columns; 0, or a class the table lacks, is countered by nobody.
#pragma once
#include <memory>
#include <string>
#include <utility>

class Monster;
class TowerHost;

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
// A landed normal hit (SkillType 1) of the tower on a monster of a stun class its hero type
// counters: a draw at or below the counter's Damage stuns it. No draw without a counter.
void dizzy(TowerHost& tower, const std::shared_ptr<Monster>& monster, int hitResult, int skillType);
// A landed normal hit on a monster of a clearing class the hero type counters ends every status
// of the counter's BuffProperty on it.
void clearBuffJudge(int heroType, Monster& monster, int hitResult, int skillType);

}  // namespace Restrain
