// Kill-type awards: score for so many kills of a kind over the battle, within one fever or within
// the last few seconds, each announced by a toast in the head-up display's "LianSha" node; toasts
// met together queue one after another.
#pragma once
#include "engine/Node.hpp"

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The small first-in first-out queue of the award toasts.
template <typename T>
class queue {
public:
    static queue create() { return {}; }
    void push(T value) { items_.push_back(std::move(value)); }
    // Only on a queue that is not empty.
    T pop()
    {
        T front = std::move(items_.front());
        items_.pop_front();
        return front;
    }
    [[nodiscard]] bool isEmpty() const { return items_.empty(); }
    [[nodiscard]] std::size_t size() const { return items_.size(); }

private:
    std::deque<T> items_;
};

namespace SerialKillBonus {

struct Award {
    std::string id;
    int value = 0;
    std::vector<int> vArray;  // one bucket per second of the window (window awards only)
};
// Awards by their pair of masks (unitType, killType).
using Group = std::map<std::pair<int, int>, Award>;

inline Group for_ever;    // timeType < 0: over the whole battle
inline Group fever_time;  // timeType 0: within one fever
inline Group time_limit;  // timeType > 0: within the last timeType seconds
inline int timeCount = 0;
inline int timeCommonMultiple = 1;
inline bool openFlag = true;

// A toast to show.
struct Toast {
    std::string id;
    int count = 0;
    long long score = 0;
};
inline queue<Toast> bonusEffectQueue;
// The node owning the 1 s tick.
inline engine::NodePtr sprite;

constexpr int kToastTag = 123;

// Builds the awards, an empty toast queue and the tick (on the head-up display).
void init();
// A monster was killed by a blow of `kind` (slot 1 to 5).
void killMonsterJudge(int kind = 1, int count = 1);
// Obstacles were destroyed.
void killBlockJudge(int kind = 1, int count = 1);
// The counting step for a unit mask (1 monster, 2 obstacle).
void killJudgeEx(int unit, int kind, int count = 1);
// A fever ended: its awards are paid.
void feverTimeEnd();
// The state anew and the queue emptied; a stopped tick starts again.
void reset();
// Game over: the tick stops and nothing counts.
void clear();
// The 1 s tick (skipped while the battle is not started).
void tick();
// Shows a toast now; shows the next queued one.
void createLianShaEffect(const Toast& record);
void createNextEffectAuto();
// The toast's text: the "HintKilltype_" key formatted with (timeType, count) or (count).
[[nodiscard]] std::string toastText(const std::string& id, int count);

}  // namespace SerialKillBonus
