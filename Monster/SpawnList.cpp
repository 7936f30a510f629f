// The shared pieces of the wave schedulers' timetables.
#include "Monster/SpawnList.hpp"

#include "account/Formula.hpp"
#include "account/TollgateData.hpp"
#include "battle/NormalDrop.hpp"
#include "core/Global.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <algorithm>

namespace SpawnList {

// Each kind carries its own spacing and the distance to the kind after it, so MonsterSpace12
// belongs to kind 1. `id` points into the row `g`, which must outlive the returned list. Kinds
// with an empty id are returned too, and callers have to skip them.
std::vector<Kind> kindsOf(const Global::MonsterGroupCsvRecord& g)
{
    return {{&g.MonsterID1, g.MonsterNumber1, g.MonsterSpace1, g.MonsterSpace12},
            {&g.MonsterID2, g.MonsterNumber2, g.MonsterSpace2, g.MonsterSpace23},
            {&g.MonsterID3, g.MonsterNumber3, g.MonsterSpace3, g.MonsterSpace34}};
}

// The result only serves as a divisor for gaps. At a scaleFactor of 1, a space of 50 gives 2 s at
// the floor of 25, and a kind with speed 10 gets the same 2 s instead of 5 s.
double spacingSpeed(const Global::MonsterCsvRecord& row)
{
    return std::max(Formula::MonsterSpeed(row.MoveSpeedLevel), 25.0);
}

bool isBossType(const std::string& type) { return type == "Boss" || type == "EBoss"; }

std::vector<std::optional<int>> dealStars(const std::vector<size_t>& waveSizes)
{
    // Running sums, so an entry is the 1-based position of a wave's last monster: sizes 3, 2, 4
    // give 3, 5, 9.
    std::vector<size_t> ends;  // E(1) .. E(W)
    size_t total = 0;
    for (size_t n : waveSizes) {
        total += n;
        ends.push_back(total);
    }
    std::vector<std::optional<int>> stars(total);
    if (total == 0)
        return stars;
    size_t carried = 0;
    // Positions count from 1 and `stars` from 0, hence p - 1. `carried` must grow with each star
    // placed, since the random draw below needs it to know that a free monster remains.
    auto give = [&](size_t p, int star) {
        stars[p - 1] = star;
        ++carried;
    };
    auto first = NormalDrop::getDropBoxFromBuffer();
    if (!first.first)
        return stars;
    give(total, first.second);

    std::vector<size_t> order = ends;
    const size_t w = order.size();
    // With one or two waves the order makes no difference: the last position already holds the
    // first star, so at most one wave end is still free.
    if (w > 2)
        for (size_t i = 0; i < w; ++i)
            for (size_t j = 0; j < w; ++j)
                if (i != j && engine::Random::nextReal() > 0.5)
                    std::swap(order[i], order[j]);

    std::optional<int> inHand;
    while (true) {
        auto next = NormalDrop::getDropBoxFromBuffer();
        if (!next.first)
            break;
        const auto free = std::find_if(order.begin(), order.end(), [&](size_t p) { return !stars[p - 1]; });
        // This star has already been taken from the buffer, so it is kept in hand for the random
        // draw instead of being lost.
        if (free == order.end()) {
            inHand = next.second;
            break;
        }
        give(*free, next.second);
    }
    while (inHand) {
        // With every monster carrying one the random draw could never end: the rest wait for the win.
        if (static_cast<long long>(total) < NormalDrop::dropNumber || carried >= total) {
            NormalDrop::dropList.push_back(*inHand);
            break;
        }
        // The draw repeats until it hits a free monster. It can end because `carried` is below
        // `total` here.
        size_t p = 0;
        do
            p = static_cast<size_t>(engine::Random::nextInt(1, static_cast<int>(total)));
        while (stars[p - 1]);
        give(p, *inHand);
        inHand.reset();
        auto next = NormalDrop::getDropBoxFromBuffer();
        if (next.first)
            inHand = next.second;
    }
    return stars;
}

std::vector<Slot> build(const char* who)
{
    std::vector<Slot> slots;
    const auto* list = TollgateData::getWaveCsv();
    if (!list) {
        engine::logError(std::string(who) + ": no wave list for tollgate " +
                         std::to_string(TollgateData::getCurrentID()));
        return slots;
    }
    std::vector<size_t> waveSizes;
    // The wait of the next slot, carried across kinds, groups and entries. It is set after a slot
    // for whichever slot follows, so a skipped kind or group leaves it unchanged.
    double gap = 0;
    std::optional<long long> lastWave;
    for (const auto& entry : *list) {
        const auto& e = *entry.record;
        if (lastWave && *lastWave != e.Wave)
            gap = 5;
        if (!lastWave || *lastWave != e.Wave)
            waveSizes.push_back(0);
        lastWave = e.Wave;
        const auto* group = Global::MonsterGroupCsv.find(e.Name);
        if (!group) {
            engine::logError(std::string(who) + ": no monster group row " + e.Name + ", wave entry skipped");
            continue;
        }
        for (const auto& kind : kindsOf(*group)) {
            if (kind.id->empty())
                continue;
            const auto* row = Global::MonsterCsv.find(*kind.id);
            if (!row) {
                engine::logError(std::string(who) + ": group " + e.Name + " names monster " + *kind.id +
                                 " without a row, skipped");
                continue;
            }
            const double v = spacingSpeed(*row);
            for (long long i = 0; i < kind.count; ++i) {
                Slot slot;
                slot.Name = *kind.id;
                slot.Level = e.Level;
                slot.HPRate = e.HPRate;
                slot.CoolDown = slots.empty() ? 0 : gap;
                slot.path = static_cast<int>(e.Path);
                slots.push_back(slot);
                ++waveSizes.back();
                gap = static_cast<double>(kind.space) * Global::scaleFactor / v;
            }
            // Replaces the spacing left by the kind's last monster. With count 3, space 50,
            // following 100, speed 50 and a scaleFactor of 1, the second and third monsters wait 1
            // s and the next kind waits 2 s.
            gap = static_cast<double>(kind.following) * Global::scaleFactor / v;
        }
    }
    // `waveSizes` grew by one with each slot pushed, so `stars` has exactly one entry per slot and
    // shares its index.
    if (NormalDrop::canDropStarBox()) {
        const auto stars = dealStars(waveSizes);
        for (size_t i = 0; i < slots.size(); ++i)
            slots[i].dropBoxStar = stars[i];
    }
    return slots;
}

}  // namespace SpawnList
