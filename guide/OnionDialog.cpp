// The guide's dialog box: typing by bytes, the tap queue and the conversations of the screens and lessons.
#include "guide/OnionDialog.hpp"

#include "core/CCBResource.hpp"
#include "core/Config.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/Director.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/Utf8.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/MainUI.hpp"

namespace OnionDialog {
namespace {

constexpr float kByteDelay = 0.01f;
constexpr float kTapDelay = 0.3f;
constexpr int kTag = 100000;
constexpr uint8_t kDimAlpha = 110;

std::weak_ptr<Dialog> mCurrent;

// Opens line n on `parent` (z 1000), or on the running scene (z 100000) when there is none.
DialogPtr open(int n, const engine::NodePtr& parent)
{
    auto dialog = show();
    dialog->setInfo(n);
    if (parent) {
        parent->addChild(dialog, 1000, kTag);
    } else if (auto scene = engine::Director::getInstance().getRunningScene()) {
        scene->addChild(dialog, 100000, kTag);
    }
    mCurrent = dialog;
    return dialog;
}

engine::NodePtr guideLayer() { return GuildHelper::guideLayer(); }

// Opens line n and queues one step: the callback, then the current dialog goes.
void openAndFinish(int n, const engine::NodePtr& parent, std::function<void()> callback)
{
    auto dialog = open(n, parent);
    dialog->pushFunc([callback = std::move(callback)] {
        if (callback)
            callback();
        removeCurrent();
    });
}

enum class Ending { Hide, CallbackThenRemove, RemoveThenCallback };

std::function<void()> ending(Ending how, const std::weak_ptr<Dialog>& weak, std::function<void()> callback)
{
    return [how, weak, callback = std::move(callback)] {
        switch (how) {
        case Ending::Hide:
            if (auto d = weak.lock())
                d->setMainVisible(false);
            if (callback)
                callback();
            break;
        case Ending::CallbackThenRemove:
            if (callback)
                callback();
            removeCurrent();
            break;
        case Ending::RemoveThenCallback:
            removeCurrent();
            if (callback)
                callback();
            break;
        }
    };
}

struct Step {
    const char* name;
    bool opens;
    int line;
    Ending end;
};

constexpr Step kSteps[] = {
    {"WaitTowerSelect", true, 5, Ending::Hide},
    {"WaitTowerUpgrade", false, 7, Ending::Hide},
    {"UseSkillInfo", false, 8, Ending::Hide},
    {"secondState", false, 16, Ending::Hide},
    {"threeState", false, 17, Ending::RemoveThenCallback},
    {"skillUser2_1", true, 18, Ending::Hide},
    {"feverUp", false, 11, Ending::CallbackThenRemove},
    {"skillUser3_1", true, 19, Ending::Hide},
    {"skillUser4_1", true, 22, Ending::CallbackThenRemove},
    {"skillUser5_1", true, 12, Ending::Hide},
    {"skillUser5_2", true, 23, Ending::CallbackThenRemove},
    {"skillUser12_1", true, 24, Ending::CallbackThenRemove},
    {"ShowNextWave", true, 9, Ending::Hide},
    {"ClickNextFinish", false, 10, Ending::Hide},
    {"skillUser18_1", true, 25, Ending::CallbackThenRemove},
    {"skillUser22_1", true, 26, Ending::CallbackThenRemove},
    {"skillUser26_1", true, 27, Ending::CallbackThenRemove},
};

}  // namespace

void Dialog::build()
{
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/OnionDialog.plist");
    setColour({0, 0, 0, kDimAlpha});
    // Only the backdrop is dimmed: the panel and its text stay whole over it.
    setCascadeOpacityEnabled(false);
    panel_ = CCBNode::create(CCBResource::UI::OnionDialog);
    panel_->node()->setAnchorPoint({0.5f, 0.f});
    panel_->node()->setPosition(Global::centerPoint.x, 0.f);
    addChild(panel_->node());
    text_ = panel_->outlet<engine::Label>("TTF1");

    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    std::weak_ptr<Dialog> weak = std::static_pointer_cast<Dialog>(shared_from_this());
    listener_->onTouchBegan = [weak](engine::Touch&) {
        auto self = weak.lock();
        if (!self || !self->takesTouch())
            return false;
        self->exRunFunc();
        return true;
    };
    listener_->setEnabled(false);
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
}

bool Dialog::takesTouch() const
{
    if (!isRunning() || !accepting_ || !listener_->isEnabled())
        return false;
    for (const engine::Node* n = this; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

void Dialog::setInfo(int n)
{
    line_ = n;
    const auto* row = Global::GuildDialogCsv.find("GuildLog_" + std::to_string(n));
    if (!row)
        engine::logError("OnionDialog: no guide line GuildLog_" + std::to_string(n));
    // An English player reads the line's English; a line with none falls back to its Chinese.
    line_text_ = !row ? std::string() : Config::LanguageID == "EN" && !row->EN.empty() ? row->EN : row->CN;
    reveal_ = 0;
    typingDone_ = false;
    unschedule("typing");
    typeStep();
    if (!typingDone_)
        schedule([this](float) { typeStep(); }, "typing", kByteDelay);
    for (int face = 1; face <= 4; ++face)
        if (auto portrait = panel_->outlet("congniang" + std::to_string(face)))
            portrait->setVisible(row && row->Fa == face);
    setMainVisible(true);
    accepting_ = true;
}

void Dialog::typeStep()
{
    if (reveal_ < line_text_.size())
        ++reveal_;
    if (text_)
        text_->setString(shownText());
    if (reveal_ >= line_text_.size()) {
        typingDone_ = true;
        unschedule("typing");
    }
}

std::string Dialog::shownText() const
{
    // A character whose bytes are not all out yet waits until they are.
    size_t whole = 0;
    for (size_t boundary : engine::utf8Boundaries(line_text_))
        if (boundary <= reveal_)
            whole = boundary;
    if (reveal_ >= line_text_.size())
        whole = line_text_.size();
    return line_text_.substr(0, whole);
}

void Dialog::pushFunc(std::function<void()> fn) { queue_.push_back(std::move(fn)); }

void Dialog::exRunFunc()
{
    if (skipPending_ || stepPending_ || queue_.empty())
        return;
    const bool last = !typingDone_;
    (last ? skipPending_ : stepPending_) = true;
    std::weak_ptr<Dialog> weak = std::static_pointer_cast<Dialog>(shared_from_this());
    scheduleOnce(
        [weak, last](float) {
            if (auto self = weak.lock())
                self->runPending(last);
        },
        kTapDelay, "tap");
}

void Dialog::runPending(bool last)
{
    // Keeps this dialog alive while a step removes it.
    auto self = std::static_pointer_cast<Dialog>(shared_from_this());
    std::function<void()> fn;
    if (!queue_.empty()) {
        if (last) {
            fn = std::move(queue_.back());
        } else {
            fn = std::move(queue_.front());
            queue_.pop_front();
        }
    }
    if (fn)
        fn();
    (last ? skipPending_ : stepPending_) = false;
    typingDone_ = false;
    if (isRunning() && !isVisible())
        accepting_ = false;
    // A tap during typing skips to the end of the step: whatever else was queued goes.
    if (last)
        queue_.clear();
}

void Dialog::setMainVisible(bool on)
{
    setVisible(on);
    if (listener_)
        listener_->setEnabled(on);
}

DialogPtr show()
{
    auto dialog = std::make_shared<Dialog>();
    dialog->build();
    std::weak_ptr<Dialog> weak = dialog;
    dialog->setOnExitCallback([weak] {
        if (mCurrent.lock() == weak.lock())
            mCurrent.reset();
    });
    return dialog;
}

DialogPtr current() { return mCurrent.lock(); }

void removeCurrent()
{
    auto dialog = mCurrent.lock();
    mCurrent.reset();
    if (dialog)
        dialog->removeFromParent();
}

void diaLogLvUpFunc(bool flag, const engine::NodePtr& node)
{
    if (!flag)
        return;
    auto dialog = open(1, nullptr);
    std::weak_ptr<Dialog> weak = dialog;
    dialog->pushFunc([node, weak] {
        MainUI::showClipOnUI(node);
        if (auto d = weak.lock())
            d->removeFromParent();
    });
}

void diaLogGuildTreasure(const engine::NodePtr& node)
{
    if (!GuildHelper::needGuildTreasure())
        return;
    MainUI::showClipOnUI(nullptr);
    auto dialog = open(2, nullptr);
    std::weak_ptr<Dialog> weak = dialog;
    dialog->pushFunc([node, weak] {
        MainUI::showClipOnUI(node);
        if (auto d = weak.lock())
            d->removeFromParent();
    });
}

void diaLogChangeCharacter(std::function<void()> callback) { openAndFinish(3, nullptr, std::move(callback)); }

void diaLogCanAdvance(std::function<void()> callback) { openAndFinish(21, nullptr, std::move(callback)); }

void diaLogTimer(std::function<void()> callback) { openAndFinish(4, guideLayer(), std::move(callback)); }

void diaLogDragVimble(std::function<void()> callback)
{
    auto dialog = open(13, guideLayer());
    std::weak_ptr<Dialog> weak = dialog;
    dialog->pushFunc([weak] {
        if (auto d = weak.lock())
            d->setInfo(14);
    });
    dialog->pushFunc([callback = std::move(callback)] {
        if (callback)
            callback();
        removeCurrent();
    });
}

void diaLogGuild1(const std::string& step, std::function<void()> callback)
{
    const Step* found = nullptr;
    for (const auto& s : kSteps)
        if (step == s.name)
            found = &s;
    if (!found)
        return;
    DialogPtr dialog;
    if (found->opens) {
        dialog = open(found->line, guideLayer());
    } else {
        dialog = current();
        if (!dialog)
            return;
        dialog->setInfo(found->line);
    }
    std::weak_ptr<Dialog> weak = dialog;
    if (step == "WaitTowerSelect")
        dialog->pushFunc([weak] {
            if (auto d = weak.lock())
                d->setInfo(6);
        });
    dialog->pushFunc(ending(found->end, weak, std::move(callback)));
}

void reset()
{
    if (auto d = mCurrent.lock())
        d->removeFromParent();
    mCurrent.reset();
}

}  // namespace OnionDialog
