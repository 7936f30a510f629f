// The wave content as the generator makes it and the content checker checks it: the monster groups
// from the set sheet, and every tollgate's wave list from its recipe row and the written-out lists.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace WaveContent {

struct Slot {
    std::string id;
    int number = 0;
    int space = 0;
};

struct Group {
    std::string id;
    std::vector<Slot> slots;  // one to three kinds, in spawn order
    int space12 = 0, space23 = 0, space34 = 0;
};

// Every group of the group table but the blank row, in the file's order.
[[nodiscard]] const std::vector<Group>& groups();
[[nodiscard]] const Group* group(const std::string& id);

// The world groups (a set's variants and the boss groups) that no wave names.
[[nodiscard]] const std::set<std::string>& unnamedWorldGroups();
// Monster ids that groups name and the monster table lacks; they stand only in groups no wave names.
[[nodiscard]] const std::set<std::string>& rowlessMembers();

// A world group's parts: "G10304" -> world 1, set 3, variant 4; nothing for other groups.
struct WorldId {
    int world = 0, set = 0, variant = 0;
};
[[nodiscard]] bool worldId(const std::string& id, WorldId& out);

}  // namespace WaveContent
