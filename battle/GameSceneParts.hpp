// What the battle scene's source files share between them; no other module includes it.
#pragma once
#include "engine/Json.hpp"
#include "engine/Node.hpp"

#include <optional>
#include <string>
#include <vector>

namespace GameScene::detail {

void resetScore();
// The scheduler of the current tollgate's mode: endless, castle, escort, else normal.
void chooseScheduler();
// The elite tint of the current map on `parent` (the scene, or the preview layer).
void applyEliteTint(const engine::NodePtr& parent);
// The links of the foundation's gold routine to the display and the map.
void linkBattleGold();

// An answer's seed fields, checked: numbers where numbers belong, a list where a list belongs.
struct Seeds {
    long long germ = 0;
    long long count = 0;                        // "cnt" or "count"
    long long randValue = 0;                    // "rand_val"
    std::optional<std::vector<int>> starList;   // "star_list", absent for none
    std::optional<std::string> thief;           // "bt" naming a monster; none for none
};
// Nothing when a field is of the wrong kind (the caller shows "HintNetRequestError"). `countKey`
// is "cnt" or "count"; with `endless` rand_val must be a number.
[[nodiscard]] std::optional<Seeds> readSeeds(const engine::Json& answer, const std::string& countKey, bool endless);
// The answer of an activity restart: "cnt", else "count"; no star list when there is none.
[[nodiscard]] std::optional<Seeds> readActivityRestartSeeds(const engine::Json& answer);
// The thief of an answer: a monster id the monster table knows; anything else is logged and none.
[[nodiscard]] std::optional<std::string> thiefOf(const engine::Json& answer);

}  // namespace GameScene::detail
