// The rewards panel's shared state and helpers, for its tab files.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/TableView.hpp"
#include "ui/RewardUI.hpp"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace RewardUI::detail {

inline std::shared_ptr<CCBNode> mRoot;
inline int mTab = 1;
// The lists of tabs 1 to 3 (index 0 unused; the sign-in page has none).
inline std::array<std::vector<RowRecord>, 4> mLists;
inline bool mResort = false;
inline std::shared_ptr<engine::TableView> mTable;
inline std::array<std::map<long long, std::shared_ptr<CCBNode>>, 4> mCells;
inline std::shared_ptr<CCBNode> mHeader;
inline std::shared_ptr<CCBNode> mSignIn;
inline int mSelected = 1;
// The glow of each claimable chest while the header shows it.
inline std::array<engine::NodePtr, 6> mGlows{};

// The red dots and MSG_REWARD.
void recount();
// A bar filling from the left to `percent` of a frame of ui/RewardAchievements (or `sheet`),
// stretched to `width` when above 0, put into `holder` (emptied first).
std::shared_ptr<engine::ProgressTimer> putBar(const engine::NodePtr& holder, const std::string& frame, const std::string& sheet,
                                              float percent, float width = 0.f);
// Plays a once-only interface effect centred in `holder`, moved by `offset`.
void playOnce(const engine::NodePtr& holder, const std::string& name, float scale, engine::Vec2 offset = {}, int z = 0);
[[nodiscard]] float scaled(float points);

// Tab 2: the activity header into UpNode and the activity rows; tab 4: the sign-in page.
void buildHeader(const engine::NodePtr& upNode);
[[nodiscard]] engine::NodePtr buildActivityRow(long long taskId);
void buildSignIn(const engine::NodePtr& holder);
// Tab 3.
void buildAchievementList();
[[nodiscard]] engine::NodePtr buildAchievementRow(long long groupId);

// Forgets the list view, the header, the sign-in page and the cells the current tab showed.
void forgetViews();

}  // namespace RewardUI::detail
