// The message dialogs: one mask each, the message layout's variants, the upgrade and mail dialogs.
#include "core/Dialogs.hpp"

#include "core/CCBNode.hpp"
#include "core/CommonFunc.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"

namespace Global {
namespace {

// Opens modal dialogs from three layouts, all through openDialog(), which wires the buttons, sets
// the captions and puts the mask into the scene. Dialogs on the message layout pass through
// openMessage() first; it hides the optional parts, and each show function then switches on those
// of its own look. The caller's functions move down into the button handlers, which end the dialog
// by taking its mask off its parent. Setting a text or a visibility skips an outlet the layout
// does not have.
const std::string kMessageLayout = "ccbUI/message.ccbi";
const std::string kUpgradeLayout = "ccbUI/character_QHmessage.ccbi";
const std::string kMailLayout = "ccbUI/mailmessage.ccbi";
constexpr int kDialogZ = 1000;

// The functions of a dialog's buttons by callback name; a name left out does nothing.
using Buttons = std::map<std::string, DialogFn>;

// Used only while a show function sets the dialog up. The caller gets the mask alone, which
// openDialog() has already given the ccb.
struct Dialog {
    std::shared_ptr<MaskLayer> mask;
    CCBNodePtr ccb;

    void show(const std::string& outlet, bool visible) const
    {
        if (auto n = ccb->outlet(outlet))
            n->setVisible(visible);
    }
    void text(const std::string& outlet, std::string_view value) const
    {
        if (auto label = ccb->outlet<engine::Label>(outlet))
            label->setString(value);
    }
};

// `buttons` get a handler that clicks, calls and closes; names in `unused` get one that does
// nothing at all, neither sound nor closing. The table must be complete before CCBNode::create()
// takes it.
Dialog openDialog(const std::string& layout, const Buttons& buttons, const std::vector<std::string>& unused,
                  const engine::NodePtr& parent)
{
    auto mask = CommonFunc::createMaskLayer();
    // The handlers belong to the layout that hangs on this mask. A strong pointer in them would
    // close a circle, and the mask would never be freed.
    std::weak_ptr<MaskLayer> weakMask = mask;
    engine::LayoutCallbackTable owner;
    for (const auto& [name, fn] : buttons) {
        owner.set(name, std::function<void()>([weakMask, fn = fn] {
            playButtonSound();
            // Hold the mask: the function runs while the dialog is still shown.
            auto keep = weakMask.lock();
            // An empty function is allowed and leaves a button that only clicks and closes.
            if (fn)
                fn();
            if (keep)
                keep->removeFromParent();
        }));
    }
    for (const auto& name : unused)
        owner.set(name, std::function<void()>([] {}));
    auto ccb = CCBNode::create(layout, &owner);
    // Captions depend on the layout; the last branch serves the mail layout, whose one button has
    // one caption.
    if (layout == kMessageLayout)
        setMessageCaptions(ccb);
    else if (layout == kUpgradeLayout)
        setOutletCaptions(ccb, {{"GoldCaption", "GoldInfo1"}, {"SmallOil", "HintUiDialog_6"}, {"MediumOil", "HintUiDialog_7"},
                                {"LargeOil", "HintUiDialog_8"}, {"ConfirmCaption", "HintUiCharacter_10"},
                                {"CancelCaption", "HintUiOption_24"}});
    else
        setOutletCaptions(ccb, {{"YesCaption", "HintUiCharacter_10"}});
    ccb->node()->setPosition(centerPoint);
    mask->addChild(ccb->node());
    mask->setDialog(ccb);
    // Without a parent the dialog goes on the running scene. If there is no scene either, the mask
    // stays unattached and lives only as long as the caller keeps the returned pointer.
    engine::NodePtr holder = parent ? parent : engine::NodePtr(engine::Director::getInstance().getRunningScene());
    if (holder)
        holder->addChild(mask, kDialogZ);
    return {mask, ccb};
}

// The callback names of the message layout that openMessage() covers: those a dialog does not use
// are given the silent handler.
const std::vector<std::string> kMessageCallbacks = {"onClickConfirm", "onClickCancel", "onClickYes", "onClickExit"};

// For a dialog with just "onClickYes" this returns "onClickConfirm", "onClickCancel" and
// "onClickExit".
std::vector<std::string> unusedOf(const Buttons& used)
{
    std::vector<std::string> out;
    for (const auto& name : kMessageCallbacks)
        if (!used.count(name))
            out.push_back(name);
    return out;
}

// The message layout with the extra lines and the download elements hidden and the main text set.
Dialog openMessage(const Buttons& buttons, std::string_view mainText, const engine::NodePtr& parent)
{
    Dialog d = openDialog(kMessageLayout, buttons, unusedOf(buttons), parent);
    // The show functions turn on what they need afterwards, so their calls have to follow this
    // one. LeaveButton is not in the list.
    for (const char* hidden : {"MessageText", "MessageText2", "MessageText3", "MessageText4", "UpdateNode"})
        d.show(hidden, false);
    d.text("MessageText1", mainText);
    return d;
}

// The single-button look: `caption` is the caption outlet shown on it.
std::shared_ptr<MaskLayer> openSingle(std::string_view text, DialogFn onYes, const engine::NodePtr& parent,
                                      bool retry)
{
    Dialog d = openMessage({{"onClickYes", std::move(onYes)}}, text, parent);
    d.show("ButtonNode", false);
    d.show("MessageYes", true);
    // Two captions share the one button, and the flag shows exactly one of them: the title for a
    // plain confirm, the other for a retry.
    d.show("MessageYesTitle", !retry);
    d.show("MessageRetry", retry);
    return d.mask;
}

} // namespace

std::shared_ptr<MaskLayer> showMessageConfirmCancel(std::string_view text, DialogFn onConfirm, DialogFn onCancel)
{
    Dialog d = openMessage({{"onClickConfirm", std::move(onConfirm)}, {"onClickCancel", std::move(onCancel)}}, text,
                           nullptr);
    // The reverse of openSingle(): the pair of buttons is on, the single button and its title are
    // off.
    d.show("ConfirmNode", true);
    d.show("ButtonNode", true);
    d.show("MessageYes", false);
    d.show("MessageYesTitle", false);
    return d.mask;
}

std::shared_ptr<MaskLayer> showMessageConfirmCancelWithID(std::string_view key, DialogFn onConfirm, DialogFn onCancel)
{
    return showMessageConfirmCancel(getMessage(key), std::move(onConfirm), std::move(onCancel));
}

std::shared_ptr<MaskLayer> showMessageConfirm(std::string_view text, DialogFn onYes, const engine::NodePtr& parent)
{
    return openSingle(text, std::move(onYes), parent, false);
}

std::shared_ptr<MaskLayer> showMessageConfirmWithID(std::string_view key, DialogFn onYes, const engine::NodePtr& parent)
{
    return showMessageConfirm(getMessage(key), std::move(onYes), parent);
}

std::shared_ptr<MaskLayer> showMessageRetry(std::string_view text, DialogFn onRetry, const engine::NodePtr& parent)
{
    return openSingle(text, std::move(onRetry), parent, true);
}

std::shared_ptr<MaskLayer> showMessageRetryWithID(std::string_view key, DialogFn onRetry, const engine::NodePtr& parent)
{
    return showMessageRetry(getMessage(key), std::move(onRetry), parent);
}

std::shared_ptr<MaskLayer> showMessageRetryOrLeaveWithID(std::string_view key, DialogFn onRetry, std::string_view leaveKey,
                                                         DialogFn onLeave, const engine::NodePtr& parent)
{
    // The single button does the retry, and "onClickExit" is the way out. Both close the dialog,
    // so a request that fails again has to open a new one.
    Dialog d = openMessage({{"onClickYes", std::move(onRetry)}, {"onClickExit", std::move(onLeave)}}, getMessage(key), parent);
    d.show("ButtonNode", false);
    d.show("MessageYes", true);
    d.show("MessageYesTitle", false);
    d.show("MessageRetry", true);
    d.show("LeaveButton", true);
    d.text("LeaveCaption", getMessage(leaveKey));
    // Retry takes the left place of the two-button pair, the way out the right.
    if (auto left = d.ccb->outlet("ConfirmButton"))
        for (const char* name : {"MessageYes", "MessageRetry"})
            if (auto n = d.ccb->outlet(name))
                n->setPositionX(left->getPositionX());
    return d.mask;
}

std::shared_ptr<MaskLayer> showMessageDownload(std::string_view text, DialogFn onYes, const engine::NodePtr& parent)
{
    Dialog d = openMessage({{"onClickYes", std::move(onYes)}}, text, parent);
    d.show("ButtonNode", false);
    d.show("MessageYes", true);
    // openMessage() has just hidden both of these, so they are switched on again here.
    d.show("UpdateNode", true);
    d.show("MessageText4", true);
    return d.mask;
}

std::shared_ptr<MaskLayer> showMessageWithMultiLine(const std::vector<std::string>& lines, DialogFn onYes,
                                                    const engine::NodePtr& parent)
{
    // An index past the end gives an empty text, so a short list needs no padding. With {"a",
    // "b"}, "b" is the main text, "a" goes to MessageText and the other two lines stay hidden.
    auto line = [&](size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    Dialog d = openMessage({{"onClickYes", std::move(onYes)}}, line(1), parent);
    d.show("ButtonNode", false);
    d.show("MessageYes", true);
    d.show("MessageYesTitle", true);
    // Index 1 is absent because openMessage() has already set it as the main text.
    const std::pair<size_t, const char*> extra[] = {{0, "MessageText"}, {2, "MessageText2"}, {3, "MessageText3"}};
    for (auto [index, outlet] : extra) {
        if (line(index).empty())
            continue;
        d.text(outlet, line(index));
        d.show(outlet, true);
    }
    return d.mask;
}

std::shared_ptr<MaskLayer> showUpgradeConfirmBox(std::string_view text, long long gold,
                                                 const std::map<std::string, long long>& oilCounts,
                                                 DialogFn onConfirm, DialogFn onCancel)
{
    Dialog d = openDialog(kUpgradeLayout, {{"onClickConfirm", std::move(onConfirm)}, {"onClickCancel", std::move(onCancel)}},
                          {}, nullptr);
    // Looks the id up without adding it. With only "DJ014" at 3 in the map, the three counts read
    // 0, 3 and 0.
    auto count = [&](const char* id) {
        auto it = oilCounts.find(id);
        return std::to_string(it == oilCounts.end() ? 0 : it->second);
    };
    d.text("MessageText1", text);
    d.text("GoldTTF", std::to_string(gold));
    d.text("STTF", count("DJ013"));
    d.text("MTTF", count("DJ014"));
    d.text("LTTF", count("DJ015"));
    return d.mask;
}

std::shared_ptr<MaskLayer> showMailContent(std::string_view text)
{
    // The null function makes this a button that only clicks and closes.
    Dialog d = openDialog(kMailLayout, {{"onClickYes", nullptr}}, {}, nullptr);
    d.text("MessageText", text);
    return d.mask;
}

void setMessageCaptions(const std::shared_ptr<CCBNode>& ccb)
{
    // Every variant's captions are set at once, shown or not, so the show functions only have to
    // switch visibility.
    setOutletCaptions(ccb, {{"UpdateHint", "HintUiDialog_1"},
                            {"ConfirmCaption", "HintUiCharacter_10"},
                            {"CancelCaption", "HintUiOption_24"},
                            {"MessageYesTitle", "HintUiCharacter_10"},
                            {"MessageRetry", "HintUiDialog_2"},
                            {"BuyOnce", "HintUiDialog_3"},
                            {"BuyMany", "HintUiDialog_4"},
                            {"BuyManyTimes", "HintUiDialog_5"}});
}

void playButtonSound() { engine::Audio::getInstance().playEffect(kButtonSound, false); }

}  // namespace Global
