// Streak item drops: stage pacing, the weighted quality draw and the item pick.
#include "battle/SerialKillDropMgr.hpp"

#include "account/TollgateData.hpp"
#include "data/Tables.hpp"
#include "engine/Random.hpp"

#include <algorithm>

namespace SerialKillDropMgr {
namespace {

// Counts kills down to the next item drop and picks what falls. loadStage() sets the countdown
// from the stage's row, stepping back one stage when there is none, so the last row repeats;
// without a usable distance it is 9999. At zero addKillMonster() draws a quality from the finished
// stage's weights, then loads the next stage. The draw leads to dropBonusItem(), which needs the
// lists that initDropData() builds and hands the chosen row to the linked factory.
void loadStage()
{
    if (!Global::KillDropLevelCsv.find(stage) && stage > 1)
        --stage;
    csv = Global::KillDropLevelCsv.share(stage);
    number = csv && csv->StageKillNum > 0 ? csv->StageKillNum : 9999;
}

// The pieces of a ";"-separated cell, the last one after the final ";" included.
std::vector<std::string> pieces(const std::string& cell)
{
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        const size_t at = cell.find(';', from);
        out.push_back(cell.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            break;
        from = at + 1;
    }
    return out;
}

double toNumber(const std::string& text)
{
    try {
        return std::stod(text);
    } catch (const std::exception&) {
        return 0;
    }
}

const std::vector<Weight>& weightsOf(int forStage)
{
    auto it = dropList.find(forStage);
    if (it != dropList.end())
        return it->second;
    std::vector<Weight> list;
    if (const auto* row = Global::KillDropLevelCsv.find(forStage); row && !row->QualityArray.empty()) {
        const auto qualities = pieces(row->QualityArray);
        const auto rates = pieces(row->QualityRates);
        double sum = 0;
        for (size_t i = 0; i < qualities.size() && i < rates.size(); ++i) {
            // Rates 50, 30 and 20 are stored as 50, 80 and 100. An empty piece after a final ";"
            // reads as 0 and repeats the last sum, so the entry before it wins the draw.
            sum += toNumber(rates[i]);
            list.push_back({qualities[i], sum});
        }
    }
    return dropList[forStage] = std::move(list);
}

}  // namespace

void initDropData()
{
    dropDate.clear();
    for (const auto& entry : Global::KillPropCsv)
        dropDate[entry.record->Quality].push_back(entry.record);
    for (auto& [quality, items] : dropDate)
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return a->Unlock < b->Unlock; });
}

void init()
{
    stage = 1;
    number = 9999;
    serialStage = static_cast<int>(Global::KillDropLevelCsv.size());
    loadStage();
    initDropData();
}

void addKillMonster()
{
    --number;
    if (stage <= serialStage && number <= 0) {
        randomDropBonus(stage);
        ++stage;
        loadStage();
    }
}

void reset()
{
    stage = 1;
    loadStage();
}

void clear() { reset(); }

void setOpenFlag(bool flag)
{
    openFlag = flag;
    if (flag)
        init();
}

void randomDropBonus(int forStage)
{
    if (forStage <= 0)
        forStage = stage;
    forStage = std::min(forStage, serialStage);
    const auto& weights = weightsOf(forStage);
    if (weights.empty())
        return;
    // Scaled by the total, so the rates need not add up to 100. With sums 50, 80 and 100, a draw
    // of 0.6 gives 60 and takes the second quality.
    const double r = engine::Random::nextReal() * weights.back().Rate;
    std::string quality = weights.back().Quality;
    for (const auto& w : weights)
        if (w.Rate >= r) {
            quality = w.Quality;
            break;
        }
    dropBonusItem(static_cast<int>(toNumber(quality)));
}

void dropBonusItem(int quality)
{
    auto it = dropDate.find(quality);
    if (it == dropDate.end() || it->second.empty())
        return;
    const auto& items = it->second;
    int n = 0;
    // The items stand in rising Unlock, so the last open one marks the end of the pool: the first
    // n are the candidates.
    for (size_t i = 0; i < items.size(); ++i)
        if (TollgateData::IsOpen(items[i]->Unlock))
            n = static_cast<int>(i) + 1;
    if (n == 0) {
        // The descent ends at the first quality that has no list, and then nothing drops.
        dropBonusItem(quality - 1);
        return;
    }
    int k = engine::Random::nextInt(1, n);
    if (n > 1)
        for (int j = 1; j <= n; ++j)
            if (items[static_cast<size_t>(j - 1)]->ID == lastBonusID) {
                // Draws from one item fewer and steps over the last one dropped: with n = 4 and j
                // = 2, the draws 1, 2 and 3 become 1, 3 and 4.
                k = engine::Random::nextInt(1, n - 1);
                if (k >= j)
                    ++k;
                break;
            }
    const auto row = items[static_cast<size_t>(k - 1)];
    // Noted before the test below, so an item held back there still counts as the last pick.
    lastBonusID = row->ID;
    const long long last = TollgateData::getLastUnlock();
    if ((row->ID == "DragFever002" && last < 7) || (row->ID == "Supply002" && last < 18))
        return;
    if (links.createItemBlock)
        links.createItemBlock(*row);
}

}  // namespace SerialKillDropMgr
