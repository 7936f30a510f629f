// The activity stages: the server's list of activity tollgates kept fresh in the background, and
// the main-scene panel that shows them as cards with their days, drops, tries and start button.
#pragma once
#include "ui/MainPanel.hpp"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CCBNode;

// One stage as the server lists it.
struct ActivityStageRow {
    long long id = 0;
    long long remain_times = 0;
    long long addition_times = 0;
    long long is_open = 0;
    long long count_down = 0;
};

namespace ActivityStageUI {

// The stages by id (only those the tollgate table knows).
inline std::map<long long, ActivityStageRow> mRows;
// True while a list request is out.
inline bool mFetching = false;

// Fetches the list silently, refreshes the cache, posts MSG_ACTIVE_STAGE and arms the refresh timer;
// then runs the callback. A call while a fetch is out sends nothing and runs its callback when that
// fetch ends.
void update(std::function<void()> callback = {});
// Forgets the cache (each login).
void clear();
// The panel: show takes the difficulty index (1 when none) as a number or {"index": n}.
[[nodiscard]] const MainPanel& panel();
void show(int index = 1);
void hide();
[[nodiscard]] engine::NodePtr getPanel();
// The start button of the card of that stage.
void onClickBuyButton1(long long id);
// The cards on the list, in order (for their outlets).
[[nodiscard]] std::vector<long long> cardIds();
// The card last built for that stage, or null.
[[nodiscard]] std::shared_ptr<CCBNode> card(long long id);

void reset();

}  // namespace ActivityStageUI
