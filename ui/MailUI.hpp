// The mailbox of the main scene: the friend mails on tab 2 and the notices and system mails on tab 3,
// newest first, each tab with its count of unread mails; a touched row unfolds to its whole text
// (a notice or system mail is then read), a row's button takes its attachment, and tab 2 takes every
// friend attachment at once.
#pragma once
#include "core/CCBNode.hpp"
#include "core/ItemIcons.hpp"
#include "engine/Json.hpp"
#include "ui/MainPanel.hpp"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class TableView;
}

namespace MailUI {

inline constexpr int kFriendTab = 2;
inline constexpr int kSystemTab = 3;
// A row is this high (times the scale factor) when folded.
inline constexpr float kRowHeight = 130.f;
// The row's text shows this high folded; an unfolded text adds what it needs beyond it.
inline constexpr float kFoldedTextHeight = 60.f;

enum class MailKind { Friend, Notice, System };

// One mail of the last fetch, as the server sent it, with what its row shows.
struct MailItem {
    engine::Json record;
    MailKind kind = MailKind::System;
    // The row's node while its cell is built, and the functions its buttons call.
    std::weak_ptr<CCBNode> node;
    std::shared_ptr<engine::LayoutCallbackTable> owner;
};
using MailItemPtr = std::shared_ptr<MailItem>;

// Lists 1 to 3 by tab number - 1: list 2 the friend mails, list 3 the notices and system mails;
// list 1 stays empty.
inline std::array<std::vector<MailItemPtr>, 3> mLists;
// Unread mails by tab number - 1.
inline std::array<int, 3> mUnread{};
// Every friend mail of the last refresh, in list order, what receive-all shows as taken.
inline std::vector<Global::MailReward> mFriendAttachments;
inline int mTab = kFriendTab;
// The unfolded row of the current tab and its extra height.
inline std::optional<size_t> mUnfolded;
inline float mExtraHeight = 0.f;

[[nodiscard]] const MainPanel& panel();

// Waits for a mail fetch ("MailUI"), then continues the switch and refreshes the panel.
void beforeShowUI(std::function<void()> done);
// Builds the panel under the main scene's TabNode on tab 2; once built, only logs the opening.
void show();
// Forgets the fetch's callback and removes the panel.
void hide();
[[nodiscard]] engine::NodePtr getPanel();

[[nodiscard]] CCBNodePtr layout();
[[nodiscard]] std::shared_ptr<engine::TableView> tableView();
// The current tab's mails as the table shows them.
[[nodiscard]] const std::vector<MailItemPtr>& current();

// Rebuilds the lists, counts and badges from the mail cache; the tab and the unfolded row stay.
void refresh();
void onClickTab(int tab);
// Unfolds row `index` of the current tab (a notice or system mail is then read).
void unfold(size_t index);
void receiveOne(const MailItemPtr& mail);
void receiveAll();

// The horizontal scale of the amount badge: 1 for counts up to 100, else 0.4 x d, d being one more
// than the powers of ten below the count (101 to 1000: 1.2, 1001 to 10000: 1.6).
[[nodiscard]] float quantityScale(long long count);

void reset();

}  // namespace MailUI
