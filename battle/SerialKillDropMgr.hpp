// Streak item drops: the 20th kill of a streak drops a kill item, later ones follow at the distances
// of KillDropLevelCsv; each drop draws a quality from the stage's weights, then an unlocked item of
// that quality other than the one dropped last.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Global {
struct KillDropLevelCsvRecord;
struct KillPropCsvRecord;
}  // namespace Global

namespace SerialKillDropMgr {

struct Links {
    // Drops the kill item of a row (the kill-item factory's createItemBlock).
    std::function<void(const Global::KillPropCsvRecord&)> createItemBlock;
};
inline Links links;

inline int stage = 1;
// Rows are held, not pointed at: a reload of the tables must not free them under the run.
inline std::shared_ptr<const Global::KillDropLevelCsvRecord> csv;
inline int number = 9999;  // kills left until the next drop
inline int serialStage = 0;
// Per quality, the items in rising Unlock.
inline std::map<int, std::vector<std::shared_ptr<const Global::KillPropCsvRecord>>> dropDate;
struct Weight {
    std::string Quality;
    double Rate = 0;  // running sum of the weights
};
// Per stage, built on first use and kept for the run, like the last item picked.
inline std::map<int, std::vector<Weight>> dropList;
inline std::string lastBonusID;
inline bool openFlag = true;

void init();
void addKillMonster();
void reset();
void clear();
void setOpenFlag(bool flag);
// Draws a quality for a stage (0: the current one) and drops an item of it.
void randomDropBonus(int forStage = 0);
// Drops an item of a quality, falling back to lower qualities when none is open.
void dropBonusItem(int quality);
void initDropData();

}  // namespace SerialKillDropMgr
