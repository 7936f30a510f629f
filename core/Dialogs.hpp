// The modal message dialogs every screen uses: a text with one or two buttons on a dim mask.
#pragma once
#include "engine/Node.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCBNode;
class MaskLayer;

namespace Global {

using DialogFn = std::function<void()>;

// Each dialog sits on its own mask at z 1000 of the running scene (a one-button dialog on `parent`
// when one is given). Every button plays "music/Common_S_Button.mp3", calls the caller's function
// (while the dialog is still shown, so a dialog it opens lands above this one), then closes the
// dialog. The WithID forms show the key's text (a text that is no key is shown as it stands).
// Each returns the mask that holds the dialog.

// The captions of the message layout "ccbUI/message.ccbi", for a dialog built on it elsewhere.
void setMessageCaptions(const std::shared_ptr<CCBNode>& ccb);

std::shared_ptr<MaskLayer> showMessageConfirmCancel(std::string_view text, DialogFn onConfirm = {}, DialogFn onCancel = {});
std::shared_ptr<MaskLayer> showMessageConfirmCancelWithID(std::string_view key, DialogFn onConfirm = {}, DialogFn onCancel = {});
std::shared_ptr<MaskLayer> showMessageConfirm(std::string_view text, DialogFn onYes = {}, const engine::NodePtr& parent = nullptr);
std::shared_ptr<MaskLayer> showMessageConfirmWithID(std::string_view key, DialogFn onYes = {}, const engine::NodePtr& parent = nullptr);
std::shared_ptr<MaskLayer> showMessageRetry(std::string_view text, DialogFn onRetry = {}, const engine::NodePtr& parent = nullptr);
std::shared_ptr<MaskLayer> showMessageRetryWithID(std::string_view key, DialogFn onRetry = {}, const engine::NodePtr& parent = nullptr);
// The retry dialog with a way out beside the retry button, under the text of `leaveKey` (back to the
// login screen, or out of the game): a request that keeps failing need not hold the player.
std::shared_ptr<MaskLayer> showMessageRetryOrLeaveWithID(std::string_view key, DialogFn onRetry, std::string_view leaveKey,
                                                         DialogFn onLeave, const engine::NodePtr& parent = nullptr);
// With the download look (UpdateNode and MessageText4 shown where the layout has them).
std::shared_ptr<MaskLayer> showMessageDownload(std::string_view text, DialogFn onYes = {}, const engine::NodePtr& parent = nullptr);
// Up to four lines: the second is the main text, the first, third and fourth show when non-empty.
std::shared_ptr<MaskLayer> showMessageWithMultiLine(const std::vector<std::string>& lines, DialogFn onYes = {},
                                                    const engine::NodePtr& parent = nullptr);
// The hero-upgrade cost: the text, the gold and the counts of the upgrade oils "DJ013", "DJ014",
// "DJ015" (0 for a missing key).
std::shared_ptr<MaskLayer> showUpgradeConfirmBox(std::string_view text, long long gold,
                                                 const std::map<std::string, long long>& oilCounts,
                                                 DialogFn onConfirm = {}, DialogFn onCancel = {});
// A mail's text with one button that only closes.
std::shared_ptr<MaskLayer> showMailContent(std::string_view text);

// The button sound every dialog button plays first.
inline const std::string kButtonSound = "music/Common_S_Button.mp3";
// The one click every button of the game plays.
void playButtonSound();

}  // namespace Global
