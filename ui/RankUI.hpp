// The ranking wall that folds out of the top of the home view: one of four rankings (1 story
// tollgates, 2 arena, 3 endless, 4 activity tollgates) among friends or the world, in pages of 10
// fetched 50 ranks at a time and kept for 60 s; the own rank, profiles, energy gifts to friends and
// the own row's switch that refuses friends' gifts.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"
#include "engine/Node.hpp"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class TableView;
}

namespace RankUI {

// One row of "rank_list", read by its type's positions (friend lists add gift and last_send_time).
struct RankListRow {
    std::string uin;
    long long rank = 0;
    std::string dis_name;
    int icon = 0;
    long long level1 = 0, level2 = 0, star = 0;  // "tollgate"
    long long atk = 0;                           // "pvp"
    long long score = 0;                         // "endless", "activity"
    int gift = 0;                                // the friend's own refusal of gifts
    long long last_send_time = 0;                // seconds since this player last gave them energy
    [[nodiscard]] static std::optional<RankListRow> read(const engine::Json& row, const std::string& type, bool friendMode);
};

struct RankList {
    std::map<long long, RankListRow> rows;  // by rank
    double answeredAt = 0;                  // 0: never
    int page = 1;
    int shown = 0;
    long long ownRank = 0;
    int covered = 0;                        // the furthest page a request covered
};

// Lists 1 to 8: 2k - 1 the friends of kind k, 2k the world.
inline std::array<RankList, 8> mLists;
inline int mKind = 1;
inline bool mFriendMode = true;
inline bool mOpen = false;

[[nodiscard]] int currentListIndex();  // 1 to 8
[[nodiscard]] RankList& currentList();
[[nodiscard]] std::string typeOf(int kind);

void initView(const engine::NodePtr& parent);
void setShowIndex(int kind);
void update(bool jump = false);
void openView();
void closeView();
// Shows or hides the whole wall with its handle: it belongs to the home view only.
void setVisible(bool shown);
void hide();

// The buttons' and rows' actions.
void onClickFriend();
void onClickWorld();
void onClickPlayerInfo(int position);
void onClickSendPhysicalSwitch(int position);
// The table's over-scroll test, run on every scroll.
void onScroll();

[[nodiscard]] CCBNodePtr layout();
[[nodiscard]] std::shared_ptr<engine::TableView> tableView();
// The row node of a position in a block (1 to 50), null until first used.
[[nodiscard]] CCBNodePtr rowNode(int position);
[[nodiscard]] CCBNodePtr loadMoreRow();

void reset();

}  // namespace RankUI
