// The guide character's dialog box: a portrait and a line that types itself out over a dimmed
// screen; each tap runs the next queued step of the conversation.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Events.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace OnionDialog {

// One dialog: the dimmed backdrop, which takes the taps, with the panel on it.
class Dialog : public engine::LayerColor {
public:
    // Shows line n of GuildDialogCsv: typing starts, the line's portrait shows, taps are taken.
    void setInfo(int n);
    // Appends a step of the conversation, run by a later tap.
    void pushFunc(std::function<void()> fn);
    // The tap: see the backdrop's touch rule.
    void exRunFunc();
    // Shows or hides the dialog with its touch handling.
    void setMainVisible(bool on);

    int line() const { return line_; }
    // The text shown so far: the revealed bytes up to the last whole character.
    std::string shownText() const;
    size_t revealed() const { return reveal_; }
    bool typingDone() const { return typingDone_; }
    size_t queued() const { return queue_.size(); }
    bool acceptsTaps() const { return accepting_; }
    const CCBNodePtr& panel() const { return panel_; }

    // Made by show().
    void build();

private:
    void typeStep();
    void runPending(bool last);
    bool takesTouch() const;

    CCBNodePtr panel_;
    std::shared_ptr<engine::Label> text_;
    std::shared_ptr<engine::EventListenerTouchOneByOne> listener_;
    std::string line_text_;
    int line_ = 0;
    size_t reveal_ = 0;
    bool typingDone_ = false;
    std::deque<std::function<void()>> queue_;
    bool accepting_ = false;
    bool stepPending_ = false;
    bool skipPending_ = false;
};
using DialogPtr = std::shared_ptr<Dialog>;

// A new dialog, not yet shown nor added anywhere.
[[nodiscard]] DialogPtr show();
// The current dialog, null when none (the last one opened, until it left the stage).
[[nodiscard]] DialogPtr current();
// Removes the current dialog from its parent and forgets it.
void removeCurrent();

// Line 1 over the running scene, only when `flag` is true; its tap puts the menu spotlight on `node`.
void diaLogLvUpFunc(bool flag, const engine::NodePtr& node);
// Line 2, only while the treasure step is due; the menu spotlight moves to `node` on the tap.
void diaLogGuildTreasure(const engine::NodePtr& node);
// Line 3 / line 21 over the running scene; the tap runs the callback, then the dialog goes.
void diaLogChangeCharacter(std::function<void()> callback);
void diaLogCanAdvance(std::function<void()> callback);
// Line 4 in the guide layer; the tap runs the callback, then the dialog goes.
void diaLogTimer(std::function<void()> callback);
// Lines 13 and 14 in the guide layer; the second tap runs the callback, then the dialog goes.
void diaLogDragVimble(std::function<void()> callback);
// The battle lessons' conversations by step name; an unknown step does nothing.
void diaLogGuild1(const std::string& step, std::function<void()> callback);

void reset();

}  // namespace OnionDialog
