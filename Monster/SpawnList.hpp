// What the wave schedulers share: a kind's spacing speed, the groups' kinds, the star boxes dealt to
// monster positions, and the one flat spawn list of the castle and escort schedulers.
#pragma once
#include "data/Tables.hpp"

#include <optional>
#include <string>
#include <vector>

namespace SpawnList {

// One monster of the flat list, due `CoolDown` seconds after the previous spawn.
struct Slot {
    std::string Name;
    double Level = 1;
    double HPRate = 1;
    double CoolDown = 0;
    std::optional<int> dropBoxStar;
    int path = 1;  // the entry's Path, which these schedulers do not spawn on
};

struct Kind {
    const std::string* id;
    long long count;
    long long space;
    long long following;
};
[[nodiscard]] std::vector<Kind> kindsOf(const Global::MonsterGroupCsvRecord& group);

// Design pixels per second, never below 25 so a crawling kind cannot stretch the gaps for ever.
[[nodiscard]] double spacingSpeed(const Global::MonsterCsvRecord& row);

[[nodiscard]] bool isBossType(const std::string& type);

// The server's stars dealt over monsters 1..T of waves of these sizes, in wave order: the first to
// the last monster, then each wave's last in shuffled wave order, then random free monsters; a star
// without room goes back to the server's list when T is below the boxes left. Per position.
[[nodiscard]] std::vector<std::optional<int>> dealStars(const std::vector<size_t>& waveSizes);

// The current tollgate's whole wave list as one list: the gap before a slot is the running gap, 5 s
// before the first slot of each new wave number, 0 before the very first. Entries whose group or
// monster has no row are logged and skipped. Stars are placed when the server gave some.
[[nodiscard]] std::vector<Slot> build(const char* who);

}  // namespace SpawnList
