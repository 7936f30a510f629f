// The assist picker before a battle: the friends' offered heroes, highest rank first, with their
// power and quality; the player chooses one as the battle's extra hero or drops the choice. The
// choice lives in PlayerData::mAssistPlayer and outlives the picker.
#pragma once
#include "account/TowerCollection.hpp"
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class TableView;
}

namespace FriendsAssistUI {

struct Options {
    std::function<void()> closeFunc;  // runs after the picker closed, or when it could not open
};

// One candidate row: its friend and hero, whether it is the chosen one, and its node while shown.
struct Candidate {
    AssistPlayer player;
    int state = 0;  // 1 chosen
    std::weak_ptr<CCBNode> node;
    CCBNodePtr built;  // keeps the node's layout while it is on the stage
    std::shared_ptr<engine::LayoutCallbackTable> owner;
};
using CandidatePtr = std::shared_ptr<Candidate>;

inline std::vector<CandidatePtr> mCandidates;

// Does nothing while a picker is open; otherwise fetches the offered heroes and builds the picker in
// `parent` at the screen centre.
void show(const engine::NodePtr& parent, Options options);
// Removes the picker and forgets its candidates; the choice stays.
void hide();

// The "cobattle" rows as candidates, the highest hero rank first (equal ranks keep their order).
[[nodiscard]] std::vector<AssistPlayer> candidatesOf(const engine::Json& rows);
// "towerframe_" and the quality colour of a hero rank (1 white to 5 orange, else empty), ".png".
[[nodiscard]] std::string qualityFrame(int rank);

void choose(const CandidatePtr& row);
void drop(const CandidatePtr& row);

[[nodiscard]] CCBNodePtr layout();
[[nodiscard]] std::shared_ptr<engine::TableView> tableView();

void reset();

}  // namespace FriendsAssistUI
