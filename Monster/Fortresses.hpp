// The fortress modules of the three tollgate kinds that spawn from fortresses: the castle's
// (CastleBlock, with the hint bubble), the endless one's (CastleInfinite) and the escort's
// (OnionGridBlock). The map layout calls every create; each builds only in its own kind of tollgate.
#pragma once
#include "Monster/Fortress.hpp"
#include "core/CCBNode.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace OnionGridBlock {
// The escort fortresses in path order, and how many have opened.
inline std::vector<FortressPtr> list;
inline int FromIndex = 0;

void create();
FortressPtr createOneCastle(const std::string& id, bool first, engine::Vec2 centre);
// Fortress 1 starts its opening (the escort has walked her first cells).
void playShowMonster();
// Before every escort spawn: the opened fortresses play their spawn animation.
void playSpwan();
// The escort on `cell`: the opening of the first fortress that stops her there, else nothing.
[[nodiscard]] std::function<void()> tryOnionPass(int cell);
}  // namespace OnionGridBlock

namespace CastleBlock {
// The taunting hint bubble over the fortress to attack.
class Bubble {
public:
    Bubble();
    // One of three texts at the target for 3.5 s; nothing while silent or without a target.
    void show();
    void setVisible(bool visible);
    // Null removes the bubble; a fortress becomes the target, silent and hidden.
    void setLastCastleBlock(const FortressPtr& target);
    void setState(int state) { state_ = state; }
    [[nodiscard]] int getState() const { return state_; }
    [[nodiscard]] FortressPtr target() const { return target_.lock(); }
    [[nodiscard]] const CCBNodePtr& node() const { return ccb_; }
    void remove();

private:
    CCBNodePtr ccb_;
    std::weak_ptr<Fortress> target_;
    int state_ = 0;
};

// The castle fortresses in path order; the lowest open path (fortress count + 1 while none is
// open, 0 once path 1's has fallen); the bubble (castle tollgates only).
inline std::vector<FortressPtr> list;
inline int dieNum = 0;
inline std::shared_ptr<Bubble> deleate;

void create();
FortressPtr createOneCastle(const std::string& id, bool attackable, bool big, engine::Vec2 centre);
// The last fortress starts its opening (the countdown's end).
void playShowMonster();
// Before every castle spawn: the open fortresses play their spawn animation.
void playSpwan();
// True while no castle fortress stands; the registry's castle victory asks it.
[[nodiscard]] bool isNoneCastle();
// Drops the hint bubble; the obstacle registry's reset calls it.
void reset();
}  // namespace CastleBlock

namespace CastleInfinite {
// The endless fortresses in path order; never attackable.
inline std::vector<FortressPtr> list;
void create();
// Opens the next endless fortress (the countdown's end and every 120 s after).
void playSpwan();
// The fortress of that path plays its spawn animation when it is open.
void playShowMonster(int path);
// How many endless fortresses have opened.
[[nodiscard]] int openCount();
// Removes every endless fortress (the scene's exit).
void clear();
}  // namespace CastleInfinite
