// The options screen of the main scene, four tabs: settings (sound, music, friends' energy gifts,
// energy notifications, logout, gift codes), help pages, the notice board and the about page with
// the feedback dialog and the story comic. The main scene opens it on the notices at its first
// showing after a login; closed from there it leads to a waiting sign-in reward.
#pragma once
#include "core/CCBNode.hpp"
#include "ui/MainPanel.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class EditBox;
class ScrollView;
}

namespace OptionUI {

inline constexpr int kHelpPages = 8;
inline constexpr float kSwipeDistance = 40.f;
inline constexpr float kTapDistance = 10.f;
inline constexpr std::size_t kGiftCodeCharacters = 16;
inline constexpr std::size_t kFeedbackCharacters = 120;
inline constexpr std::size_t kFeedbackBytes = 120;

// The panel switched to by MainUI; show takes {"tab": 1..4, "fromLogin": bool}, a bare tab number or none.
[[nodiscard]] const MainPanel& panel();
// Builds the panel on `tab` (or only switches to it when it is open); the flag of the call that
// built the panel decides where its close button leads.
void show(int tab = 1, bool fromLogin = false);
// Removes the panel and forgets it (nothing when closed).
void hide();
// The panel's root while it exists, else null.
[[nodiscard]] engine::NodePtr getPanel();

[[nodiscard]] int currentTab();
[[nodiscard]] CCBNodePtr layout();
// The current tab's own layout (settings, help or about), null on the notices.
[[nodiscard]] CCBNodePtr tabLayout();

// The panel's actions, as its buttons run them.
void onClickTab(int tab);
void onClickCancel();
// Row 1 sound, 2 music, 3 friends' energy gifts refused, 4 energy notifications.
void onClickSwitch(int row);
// Whether switch row 1..4 shows lit now (muted, refused, notifications on).
[[nodiscard]] bool switchLit(int row);
void onClickLogout();
void onClickExchange();
[[nodiscard]] std::shared_ptr<engine::EditBox> giftCodeField();

// Help pager: the page shown (0-based); a touch from `startX` that ended at `end` (screen points).
[[nodiscard]] int helpPage();
void helpTouchEnded(float startX, engine::Vec2 end);

// Notice board: the body height a "detail" of `bytes` bytes reserves (points, before scale).
[[nodiscard]] float noticeBodyHeight(std::size_t bytes);
// The board's scroll view once built, else null; the picture box of a notice id on it.
[[nodiscard]] std::shared_ptr<engine::ScrollView> noticeBoard();
[[nodiscard]] engine::NodePtr noticePictureBox(const std::string& id);
// Notice id -> the local file of its picture; kept for the whole run.
inline std::map<std::string, std::string> mNoticePictures;

// About tab: the version text, the story comic and the feedback dialog.
[[nodiscard]] std::string versionText();
void playStoryComic();
[[nodiscard]] engine::NodePtr storyComic();
void openFeedback();
[[nodiscard]] CCBNodePtr feedbackDialog();
[[nodiscard]] std::shared_ptr<engine::EditBox> feedbackField();
void onClickFeedbackConfirm();
void onClickFeedbackCancel();
// The longest beginning of `text` of at most `maxBytes` bytes that ends on a whole UTF-8 character.
[[nodiscard]] std::string cutUtf8(std::string_view text, std::size_t maxBytes);

// Whether a logout waits for the channel's platform to report its end (the channel read at start-up).
[[nodiscard]] bool logoutWaitsForPlatform();

void reset();

}  // namespace OptionUI
