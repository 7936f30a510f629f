// Tollgate progress: records, the unlocked lines, the current tollgate, energy costs and the
// strength of a battle's monsters against the player's team.
#include "account/TollgateData.hpp"

#include "account/AnswerValue.hpp"
#include "account/Formula.hpp"
#include "account/TowerCollection.hpp"
#include "core/Config.hpp"
#include "core/StringUtil.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace TollgateData {

namespace {

// Distance between a normal tollgate and its elite counterpart: index 5 is id 5 in normal mode and
// 2005 in hard mode.
constexpr long long kHardOffset = 2000;

std::map<long long, TollgateRecord> records;
// Running sum over normal and elite tollgates plus whatever else base_tollgate lists. Update
// adjusts it by differences, so a record must not be overwritten before its old stars are read.
int totalStar = 0;
// The rows of both lines may be null when the table lacks them; the getters then fall back to the
// first id of the line.
Row lastRow;
Row lastHardRow;
Row currentRow;
bool hardMode = false;
// Id of the tollgate that last earned its first star in the mode being played; 0 means none. It
// stays set until isJustFinishLevel, init or reset clears it.
long long justCleared = 0;
long long endlessBest = 0;

// [Type][Local][Times] -> (Energy, Energysweep); built once on first use.
using EnergyList = std::map<int, std::pair<int, int>>;
std::map<int, std::map<int, EnergyList>> energyIndex;

Row rowOf(long long id) { return Global::TollgateScv.share(id); }

// Flags that are not sent stay 1, not achieved, and elements past the third are ignored: [0, 0]
// gives {0, 0, 1}.
StarFlags flagsOf(const engine::Json* value)
{
    StarFlags flags = {1, 1, 1};
    if (!value || !value->is_array())
        return flags;
    for (std::size_t i = 0; i < flags.size() && i < value->size(); ++i)
        flags[i] = static_cast<int>(AnswerValue::whole((*value)[i], 1));
    return flags;
}

const engine::Json* at(const engine::Json& list, std::size_t i) { return i < list.size() ? &list[i] : nullptr; }

// A position past the end reads as 0, so a shorter array still yields a usable record.
long long wholeAt(const engine::Json& list, std::size_t i)
{
    const engine::Json* v = at(list, i);
    return v ? AnswerValue::whole(*v) : 0;
}

TollgateRecord bareRecord(long long id)
{
    TollgateRecord r;
    r.id = id;
    return r;
}

// Both answer forms open with the score, the stars and the star flags.
TollgateRecord recordHead(long long id, const engine::Json& v)
{
    TollgateRecord r = bareRecord(id);
    r.max_score = wholeAt(v, 0);
    r.max_star = static_cast<int>(wholeAt(v, 1));
    r.star_seq = flagsOf(at(v, 2));
    return r;
}

TollgateRecord baseRecord(long long id, const engine::Json& v)
{
    if (!v.is_array())
        return bareRecord(id);
    TollgateRecord r = recordHead(id, v);
    // Base records carry the bonus flags at position 3, which puts the two try counters at 4 and
    // 5.
    r.addition = flagsOf(at(v, 3));
    r.remain_times = static_cast<int>(wholeAt(v, 4));
    r.addition_times = static_cast<int>(wholeAt(v, 5));
    return r;
}

TollgateRecord activityRecord(long long id, const engine::Json& v)
{
    if (!v.is_array())
        return bareRecord(id);
    TollgateRecord r = recordHead(id, v);
    // Activity records have no bonus flags, so the try counters sit one position earlier than in a
    // base record and `addition` keeps its default.
    r.remain_times = static_cast<int>(wholeAt(v, 3));
    r.addition_times = static_cast<int>(wholeAt(v, 4));
    r.is_open = static_cast<int>(wholeAt(v, 5));
    if (const engine::Json* countDown = at(v, 6))
        r.count_down = *countDown;
    return r;
}

// Updates send objects with named fields, unlike the positional arrays of the login. Absent fields
// take the defaults, so the result replaces a stored record whole and does not merge with it.
TollgateRecord namedRecord(const engine::Json& v)
{
    TollgateRecord r;
    r.id = AnswerValue::whole(v, "id", 0);
    r.max_score = AnswerValue::whole(v, "max_score", 0);
    r.max_star = static_cast<int>(AnswerValue::whole(v, "max_star", 0));
    r.star_seq = flagsOf(AnswerValue::member(v, "star_seq"));
    r.addition = flagsOf(AnswerValue::member(v, "addition"));
    r.remain_times = static_cast<int>(AnswerValue::whole(v, "remain_times", 0));
    r.addition_times = static_cast<int>(AnswerValue::whole(v, "addition_times", 0));
    r.is_open = static_cast<int>(AnswerValue::whole(v, "is_open", 0));
    if (const engine::Json* countDown = AnswerValue::member(v, "count_down"))
        r.count_down = *countDown;
    return r;
}

// Each entry of a positional list is a map with one key, the tollgate id as text.
template <class Build>
void eachPositional(const engine::Json* list, Build&& build)
{
    if (list)
        AnswerValue::eachNumbered(*list, "stage", "a tollgate id", build);
}

// A starred tollgate at or past the line's end moves it on to the next row, when there is one.
void advanceLine(Row& line, const TollgateRecord& r)
{
    // Ids before the line's end are ignored, so the order of the records does not pull the line
    // back. With the line at 5, a starred 3 changes nothing, a starred 5 moves it to 6 and a
    // starred 7 to 8.
    if (r.max_star <= 0 || !line || r.id < line->ID)
        return;
    if (Row next = rowOf(r.id + 1))
        line = std::move(next);
}

void stepBackHardLine()
{
    // advanceLine does not look at the Unlock cell, so the elite line can land on a row that is
    // still locked. If 2006 has the cell "2005;6" and tollgate 6 has no star, the line returns to
    // 2005. isUnlock reads the records, so this has to run after they are stored.
    if (lastHardRow && !isUnlock(lastHardRow->ID)) {
        if (Row previous = rowOf(lastHardRow->ID - 1))
            lastHardRow = std::move(previous);
    }
}

const EnergyList* energyList(int local)
{
    if (energyIndex.empty()) {
        for (const auto& entry : Global::TollgateEnergy) {
            const auto& row = *entry.record;
            // A slot already filled keeps its first pair.
            energyIndex[row.Type][row.Local].emplace(row.Times, std::make_pair(row.Energy, row.Energysweep));
        }
    }
    // The current tollgate's TollgateTap selects the energy type, so without a current row there
    // is no list.
    if (!currentRow)
        return nullptr;
    const auto type = energyIndex.find(currentRow->TollgateTap);
    if (type == energyIndex.end())
        return nullptr;
    const auto list = type->second.find(local);
    // Null tells the callers that the table has no rows for this Local; getExtraCost relies on
    // that to choose its fallback.
    return list == type->second.end() ? nullptr : &list->second;
}

std::optional<std::pair<int, int>> entryFor(const EnergyList& list, int triesLeft)
{
    const int n = static_cast<int>(list.size());
    // Times numbers the attempts from 1, so tries left are turned into the number of the next
    // attempt. With 3 entries, 3 tries left gives 1 and 1 left gives 3. With 0 left it asks for 4,
    // which finds nothing.
    const auto it = list.find(n - triesLeft + 1);
    if (it == list.end())
        return std::nullopt;
    return it->second;
}

// Endless and activity tollgates cost the row's CostStrength for each attempt, whatever the tries
// left. A true result also guarantees that currentRow is set, which the callers depend on.
bool fixedCostTollgate() { return currentRow && (isEndless(currentRow->ID) || isActivity(currentRow->ID)); }

}  // namespace

// The bounds 2000, 10000 and 20000 themselves belong to no kind. Id 0, which getCurrentID returns
// when nothing is current, counts as normal.
bool isNormal(long long id) { return id < 2000; }
bool isHard(long long id) { return id > 2000 && id < 10000; }
bool isEndless(long long id) { return id > 10000 && id < 20000; }
bool isActivity(long long id) { return id > 20000; }

void init(const engine::Json& stage)
{
    records.clear();
    totalStar = 0;
    hardMode = false;
    // Both lines need their first row before the records are read, because advanceLine does
    // nothing on a null line.
    lastRow = rowOf(1);
    lastHardRow = rowOf(kHardOffset + 1);
    currentRow.reset();
    justCleared = 0;
    if (!lastRow || !lastHardRow)
        engine::logError("TollgateScv has no row 1 or 2001; the lines start without a row");

    eachPositional(AnswerValue::member(stage, "base_tollgate"), [](long long id, const engine::Json& v) {
        TollgateRecord r = baseRecord(id, v);
        if (r.max_star > 0) {
            if (isNormal(id))
                advanceLine(lastRow, r);
            else if (isHard(id))
                advanceLine(lastHardRow, r);
            totalStar += r.max_star;
        }
        // The record is moved into the map last, since the line and the star total still read it
        // above.
        records[id] = std::move(r);
    });
    // Only after the whole base list is in can the Unlock cell be judged, as it may name tollgates
    // that come later in the list.
    stepBackHardLine();
    // Activity records share the map with the base ones, but their stars do not enter totalStar.
    eachPositional(AnswerValue::member(stage, "activity_tollgate"),
                   [](long long id, const engine::Json& v) { records[id] = activityRecord(id, v); });
    endlessBest = 0;
    if (const engine::Json* endless = AnswerValue::member(stage, "endless_tollgate"))
        endlessBest = AnswerValue::whole(*endless, "max_score", 0);
}

void update(const engine::Json* list)
{
    if (!list || !list->is_array())
        return;
    for (const auto& entry : *list) {
        if (!entry.is_object())
            continue;
        TollgateRecord r = namedRecord(entry);
        const bool normal = isNormal(r.id);
        const bool hard = isHard(r.id);
        if (normal || hard) {
            const auto stored = records.find(r.id);
            // The old stars have to be read before the record is replaced below. Going from 2 to 3
            // stars adds 1 to the total, and an id without a record counts as 0.
            const int old = stored == records.end() ? 0 : stored->second.max_star;
            // Only a first star in the mode being played sets the mark. An elite record that
            // arrives during normal mode still moves its line but leaves justCleared alone.
            if (hardMode == hard && old == 0 && r.max_star != 0)
                justCleared = r.id;
            totalStar += r.max_star - old;
            advanceLine(normal ? lastRow : lastHardRow, r);
        }
        records[r.id] = std::move(r);
    }
    stepBackHardLine();
}

// The pointer refers into the map. An update of the same id overwrites the record in place, while
// init and reset invalidate the pointer.
const TollgateRecord* getRecord(long long id)
{
    const auto it = records.find(id);
    return it == records.end() ? nullptr : &it->second;
}

long long getScore(std::optional<long long> id)
{
    const TollgateRecord* r = getRecord(id.value_or(getCurrentID()));
    return r ? r->max_score : 0;
}

int getStar(long long id)
{
    const TollgateRecord* r = getRecord(id);
    return r ? r->max_star : 0;
}

int getTotalStar() { return totalStar; }

std::optional<RemainTimes> getRemainTimes(std::optional<long long> id)
{
    const long long tid = id.value_or(getCurrentID());
    if (!isNormal(tid) && !isHard(tid) && !isActivity(tid))
        return std::nullopt;
    const auto* row = Global::TollgateScv.find(tid);
    if (!row)
        return std::nullopt;
    if (const TollgateRecord* r = getRecord(tid))
        return RemainTimes{r->remain_times, r->addition_times, row->Restrictions, row->ExtraTimes};
    // A tollgate the server has not reported is untouched, so the table's full limits stand for
    // the tries left.
    return RemainTimes{row->Restrictions, row->ExtraTimes, row->Restrictions, row->ExtraTimes};
}

// An empty Unlock cell means open, and a list separated by ';' needs a star on every tollgate it
// names. A single number works the other way round.
bool isUnlock(long long id)
{
    const auto* row = Global::TollgateScv.find(id);
    if (!row)
        return false;
    const std::string& cell = row->Unlock;
    if (cell.empty())
        return true;
    if (cell.find(';') == std::string::npos) {
        const auto n = string::toWhole(cell);
        // True while that tollgate has no star: the activity rows lock once it has one.
        return !n || getStar(*n) == 0;
    }
    for (const auto& piece : string::split(cell, ';')) {
        const auto n = string::toWhole(piece);
        // A piece that is no number locks the tollgate, whereas an unreadable single cell above
        // leaves it open.
        if (!n || getStar(*n) == 0)
            return false;
    }
    return true;
}

bool isBonusComplete(long long id)
{
    const TollgateRecord* r = getRecord(id);
    // A record without bonus data holds {1, 1, 1}, so it never reads as complete.
    return r && r->addition == StarFlags{0, 0, 0};
}

// Without a mark justCleared is 0, so this is true for id 1; isToUnlock excludes that case.
bool isJustUnlock(long long id) { return id == justCleared + 1; }
bool isToUnlock(long long id) { return justCleared != 0 && id == justCleared + 1; }

bool isJustFinishLevel()
{
    // A world has 30 tollgates: a mark of 60 gives true, 45 gives false, and an elite id gives
    // false even when divisible by 30.
    const bool finished = justCleared != 0 && !isHard(justCleared) && justCleared % 30 == 0;
    justCleared = 0;
    return finished;
}

long long getLastUnlock() { return lastRow ? lastRow->ID : 1; }
long long getLastUnlockHard() { return lastHardRow ? lastHardRow->ID : kHardOffset + 1; }

// The index counts from 1 within the line. In hard mode index 5 is open once the elite line has
// reached 2005.
bool IsOpen(long long index)
{
    if (hardMode)
        return getLastUnlockHard() >= index + kHardOffset;
    return index <= getLastUnlock();
}

int needDownloadNewWorld()
{
    const long long last = getLastUnlock();
    // Non-zero only while the line stands on the first tollgate of a world: 31 gives world 2, 32
    // gives 0. Past Config::UnlockTollgate the result is 0 as well.
    if (last <= Config::UnlockTollgate && (last - 1) % 30 == 0)
        return static_cast<int>(last / 30 + 1);
    return 0;
}

long long getInfinityManScore() { return endlessBest; }

bool isHardMode() { return hardMode; }

void switchMode()
{
    hardMode = !hardMode;
    // The current tollgate jumps to the last unlocked one of the new mode, so the earlier
    // selection is lost.
    currentRow = hardMode ? lastHardRow : lastRow;
}

// Keeps a current tollgate that fits the mode. An endless or activity one, or one of the other
// line, is replaced by the last unlocked of the mode's line.
void resetSimpleTollgate()
{
    if (!currentRow)
        currentRow = hardMode ? lastHardRow : lastRow;
    else if (hardMode && !isHard(currentRow->ID))
        currentRow = lastHardRow;
    else if (!hardMode && !isNormal(currentRow->ID))
        currentRow = lastRow;
}

void setTollgate(long long id)
{
    // Endless and activity ids leave the mode as it was, so resetSimpleTollgate can later return
    // to the line the player came from.
    if (isHard(id))
        hardMode = true;
    else if (isNormal(id))
        hardMode = false;
    // An id without a row leaves no current tollgate, and the reads below then give their empty
    // values.
    currentRow = rowOf(id);
    if (!currentRow)
        engine::logError("setTollgate: tollgate " + std::to_string(id) + " has no row");
}

// Normal mode hides only the elite ids, so endless and activity tollgates pass there.
bool isVisible(long long id) { return hardMode ? isHard(id) : !isHard(id); }
long long getSimpleTid(long long index) { return hardMode ? index + kHardOffset : index; }
long long getTollgateIndex(long long id) { return id > kHardOffset ? id - kHardOffset : id; }
long long getCurrentID() { return currentRow ? currentRow->ID : 0; }
// The pointer is borrowed from currentRow; fetch it again after the current tollgate changes.
const Global::TollgateScvRecord* getCurrentCsv() { return currentRow.get(); }

int getClass() { return currentRow ? currentRow->Classification : 0; }
std::string getMapID() { return currentRow ? currentRow->MapID : std::string(); }
int getRunout() { return currentRow ? currentRow->runOut : 0; }
int getTimeout() { return currentRow ? currentRow->TimeOut : 0; }
int getInitGold() { return currentRow ? currentRow->InitGold : 0; }
int getExpectationsCombat() { return currentRow ? currentRow->ExpectationsCombat : 0; }

const Data::NumberTable<Global::WaveCsvRecord>* getWaveCsv() { return Global::WaveCsv.find(getCurrentID()); }

std::string getMapConfig()
{
    const long long id = getCurrentID();
    char name[64];
    if (isEndless(id))
        std::snprintf(name, sizeof name, "tollgate/inf%03lldroad.json", id - 10000);
    else
        std::snprintf(name, sizeof name, "tollgate/%03lldroad.json", id);
    return name;
}

StarFlags getMission()
{
    const TollgateRecord* r = getRecord(getCurrentID());
    return r ? r->star_seq : StarFlags{1, 1, 1};
}

StarFlags getBonus()
{
    const TollgateRecord* r = getRecord(getCurrentID());
    return r ? r->addition : StarFlags{1, 1, 1};
}

bool canSweep() { return getStar(getCurrentID()) == 3; }

long long getTollgateBlockLevel()
{
    const long long id = getCurrentID();
    if (isHard(id))
        return id - kHardOffset;
    if (isNormal(id))
        return id;
    // Endless and activity tollgates have no place in a line, so the number in their Unlock cell
    // stands in; a cell that is no whole number gives 0.
    const auto n = currentRow ? string::toWhole(currentRow->Unlock) : std::nullopt;
    return n.value_or(0);
}

int getHpLevel() { return Formula::MonsterHpLv(PlayerData::battlePower(), getExpectationsCombat()); }

double getHurtFactor()
{
    const double expected = getExpectationsCombat();
    // A tollgate that expects no power asks nothing of the team: full damage.
    if (expected <= 0)
        return 1.0;
    // The ratio reduces to team power over expected power, and its square is held between 0.5 and
    // 1. With 1000 expected, 800 gives 0.64, 600 gives 0.36 and is raised to 0.5, and 1200 is
    // capped at 1.
    const double ratio = 1.0 + (PlayerData::mTowerPower - expected) / expected;
    return std::clamp(ratio * ratio, 0.5, 1.0);
}

long long getScoreFactor(double value)
{
    const long long id = getCurrentID();
    long long t = id;
    if (id >= 10000)
        t = 100;
    else if (id >= 2000)
        t = id - kHardOffset;
    // Each started ten of the tollgate index counts as a full step, and the product is rounded
    // down. Id 45 with value 1.5 gives 5 * 1.5 = 7.5, so 7; 2045 gives the same. Ids from 10000 up
    // use 10 steps.
    return static_cast<long long>(std::floor(std::ceil(t / 10.0) * value));
}

std::optional<int> getCost(int triesLeft, bool sweep)
{
    const EnergyList* list = energyList(1);
    if (fixedCostTollgate())
        return currentRow->CostStrength;
    if (!list)
        return std::nullopt;
    const auto entry = entryFor(*list, triesLeft);
    if (!entry)
        return std::nullopt;
    return sweep ? entry->second : entry->first;
}

int getSweepTotalCost(int triesLeft)
{
    const EnergyList* list = energyList(1);
    if (!list)
        return 0;
    const int n = static_cast<int>(list->size());
    int total = 0;
    // Adds the sweep prices of the attempts still open: with 3 entries and 2 tries left, those of
    // attempts 2 and 3. The lower bound of 1 covers more tries than entries, and 0 tries left
    // skips the loop.
    for (int k = std::max(n - triesLeft + 1, 1); k <= n; ++k)
        if (const auto it = list->find(k); it != list->end())
            total += it->second.second;
    return total;
}

// The energy table lists no extra-try rows (Local 2); an extra try then costs what the last daily
// try of the tollgate costs.
std::optional<int> getExtraCost(int extraTriesLeft, bool sweep)
{
    if (fixedCostTollgate()) {
        (void)energyList(1);
        // The extra tries of endless and activity tollgates cost the same as the daily ones,
        // sweeping included.
        return currentRow->CostStrength;
    }
    if (const EnergyList* extra = energyList(2)) {
        const auto entry = entryFor(*extra, extraTriesLeft);
        if (!entry)
            return std::nullopt;
        return sweep ? entry->second : entry->first;
    }
    const EnergyList* daily = energyList(1);
    if (!daily || daily->empty() || extraTriesLeft <= 0)
        return std::nullopt;
    // The list is ordered by Times, so its last element is the final daily attempt.
    const auto& last = daily->rbegin()->second;
    return sweep ? last.second : last.first;
}

int getSweepTotalExtraCost(int extraTriesLeft)
{
    if (const EnergyList* extra = energyList(2)) {
        const int n = static_cast<int>(extra->size());
        int total = 0;
        for (int k = std::max(n - extraTriesLeft + 1, 1); k <= n; ++k)
            if (const auto it = extra->find(k); it != extra->end())
                total += it->second.second;
        return total;
    }
    // Without Local 2 rows each extra try has the same price, so one price is multiplied: 3 tries
    // at 12 cost 36. The argument 1 only has to be positive to get that price.
    const auto each = getExtraCost(1, true);
    return each && extraTriesLeft > 0 ? *each * extraTriesLeft : 0;
}

void reset()
{
    records.clear();
    totalStar = 0;
    lastRow.reset();
    lastHardRow.reset();
    currentRow.reset();
    hardMode = false;
    justCleared = 0;
    endlessBest = 0;
    // Init keeps the energy index, since it depends on the table and not on progress. Clearing it
    // here makes the next cost query build it again from the table.
    energyIndex.clear();
}

}  // namespace TollgateData
