/*
 * Builds the help, notice and about tabs of the option panel, along with the feedback dialog and
 * the story comic opened from the about tab. Each builder writes into the panel it is given; help
 * and about also bind their buttons in the caller's callback table before creating their layout.
 * Notices and their pictures arrive later from the server, so those answers check that the tab and
 * board are still the ones that asked. The state here is mostly weak pointers, since the scene
 * owns the nodes. forgetTab() drops the state of the tab shown, while the feedback dialog has its
 * own closing call.
 */
#include "ui/OptionTabs.hpp"

#include "account/AnswerValue.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "core/Behavior.hpp"
#include "core/CCBResource.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/TipsLayer.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Director.hpp"
#include "engine/EditBox.hpp"
#include "engine/Events.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/ScrollView.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "host/Host.hpp"
#include "ui/OptionUI.hpp"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace OptionUI {
namespace {

const engine::Color3B kNoticeColour{117, 57, 38};
constexpr const char* kNoticeFont = "font/JYT.TTF";

// The help pager of the tab shown, and the notice board's nodes while tab 3 shows them.
struct Help {
    std::weak_ptr<CCBNode> layout;
    // Counts from 0, while the picture outlets and the page text count from 1.
    int page = 0;
};
Help mHelp;
std::weak_ptr<engine::ScrollView> mBoard;
// The picture box of each notice on the current board, by notice id.
std::map<std::string, std::weak_ptr<engine::Node>> mPictureBoxes;
// The notice board's fetch: a board asked for again forgets what the earlier asking brings.
int mNoticeAsk = 0;
std::weak_ptr<engine::Node> mComic;
// This pointer decides whether the dialog counts as open; the strong ones below may outlive the
// layer until closeFeedback() or the next opening.
std::weak_ptr<TipsLayer> mFeedbackLayer;
CCBNodePtr mFeedback;
engine::LayoutCallbackTable mFeedbackOwner;
std::shared_ptr<engine::EditBox> mFeedbackField;
std::weak_ptr<engine::Label> mFeedbackText;

// Turns to page p, counted from 0. A page out of range is ignored without a sound. Page 0 shows
// PictureNode1 and the text "1/" plus the page count, and hides the left arrow; the last page
// hides the right one.
void showHelpPage(int p)
{
    auto layout = mHelp.layout.lock();
    if (!layout || p < 0 || p >= kHelpPages)
        return;
    Global::playButtonSound();
    mHelp.page = p;
    for (int n = 1; n <= kHelpPages; ++n)
        setOutletShown(layout, "PictureNode" + std::to_string(n), n == p + 1);
    setOutletText(layout, "pageTTF", std::to_string(p + 1) + "/" + std::to_string(kHelpPages));
    setOutletShown(layout, "LeftSprite", p > 0);
    setOutletShown(layout, "RightSprite", p < kHelpPages - 1);
}

// A point on the very edge counts as outside, and so does any point when the node is missing.
bool strictlyInside(const engine::NodePtr& node, engine::Vec2 point)
{
    if (!node)
        return false;
    const auto size = node->getContentSize();
    const auto origin = node->convertToWorldSpace({0.f, 0.f});
    return point.x > origin.x && point.x < origin.x + size.width && point.y > origin.y && point.y < origin.y + size.height;
}

// The picture of a notice shown in its box, fitted to it; a file the image loader cannot read shows nothing.
void showPicture(const engine::NodePtr& box, const std::string& file)
{
    box->removeAllChildren();
    auto sprite = engine::Sprite::create(file);
    if (!sprite || sprite->isPlaceholder()) {
        engine::logWarning("notice board: the picture " + file + " does not load");
        return;
    }
    const auto box_ = box->getContentSize();
    const auto picture = sprite->getContentSize();
    // An empty picture would make the divisions below divide by zero.
    if (picture.width <= 0.f || picture.height <= 0.f)
        return;
    // The smaller ratio keeps the whole picture inside and its proportions intact: a 400x400
    // picture in a 600x200 box gets min(1.5, 0.5) = 0.5 and is drawn 200x200.
    sprite->setScale(std::min(box_.width / picture.width, box_.height / picture.height));
    sprite->setPosition({box_.width / 2.f, box_.height / 2.f});
    box->addChild(sprite);
}

void setPicture(const engine::NodePtr& box, const std::string& id, const std::string& url)
{
    // The cache goes by notice id, not by url, so a notice whose picture was fetched once is not
    // fetched again.
    if (auto cached = mNoticePictures.find(id); cached != mNoticePictures.end()) {
        showPicture(box, cached->second);
        return;
    }
    // The download may outlast the board, so the callback must not keep the box alive.
    std::weak_ptr<engine::Node> weak = box;
    Server::GetHttpImage(url, [weak, id](int status, const engine::Json& payload) {
        if (status != 0 || !payload.is_string()) {
            engine::logWarning("notice board: no picture for notice " + id);
            return;  // the box stays empty; the next build asks again
        }
        // Stored before the checks, so a picture that comes too late for this board still serves
        // the next one.
        mNoticePictures[id] = payload.get<std::string>();
        auto b = weak.lock();
        auto board = mBoard.lock();
        // Draws only while the notice tab is open and this box is still on stage; otherwise the
        // picture just waits in the cache.
        if (b && board && getPanel() && currentTab() == 3 && b->getParent() && b->isVisibleOnStage())
            showPicture(b, mNoticePictures[id]);
    });
}

// The font size is scaled here, but the box is taken as it is, so callers scale its measures
// themselves.
std::shared_ptr<engine::Label> noticeLabel(const std::string& text, float size, engine::Size box, engine::TextHAlign h,
                                           engine::TextVAlign v = engine::TextVAlign::Center)
{
    auto label = engine::Label::create(text, kNoticeFont, size * Global::scaleFactor, box, h, v);
    label->setColor(kNoticeColour);
    return label;
}

// Lays the notices out downwards from y = 0 with negative positions, since the total height is
// known only at the end, then lifts every node by that height and wraps the layer in a scroll
// view.
void fillBoard(const CCBNodePtr& panel, const engine::Json& notices)
{
    auto holder = panel->outlet("Size");
    if (!holder)
        return;
    const float s = Global::scaleFactor;
    const float W = holder->getContentSize().width;
    const float H = holder->getContentSize().height - 14.f * s;
    auto board = engine::Layer::create();
    std::vector<engine::NodePtr> placed;
    // The first title starts below the board's wooden edge, which is drawn over the board's top.
    float y = -18.f * s;
    mPictureBoxes.clear();
    for (const auto& notice : notices) {
        auto title = noticeLabel(AnswerValue::text(notice, "title"), 25.f, {W - 60.f * s, 0.f}, engine::TextHAlign::Center,
                                 engine::TextVAlign::Top);
        title->setAnchorPoint({0.5f, 1.f});
        title->setPosition({W / 2.f, y});
        placed.push_back(title);
        // Leaves y at the centre of the picture box. At scale 1 with a title 30 high, y goes from
        // -18 to -153; the box, 200 high, then spans -53 to -253, just under the title's end at
        // -48.
        y -= title->getContentSize().height + 105.f * s;

        auto box = engine::Node::create();
        box->setContentSize({W, 200.f * s});
        box->setAnchorPoint({0.5f, 0.5f});
        box->setPosition({W / 2.f, y});
        placed.push_back(box);
        const std::string id = AnswerValue::text(notice, "id");
        mPictureBoxes[id] = box;
        setPicture(box, id, AnswerValue::text(notice, "pic_url"));
        y -= 100.f * s;

        const std::string detail = AnswerValue::text(notice, "detail");
        const float h = noticeBodyHeight(detail.size()) * s;
        // The body is placed by its centre, so half its height is taken before placing and the
        // other half, plus a gap of 20, after.
        y -= h / 2.f;
        auto body = noticeLabel(detail, 20.f, {W - 60.f * s, h}, engine::TextHAlign::Left);
        body->setPosition({W / 2.f, y});
        placed.push_back(body);
        y -= body->getContentSize().height / 2.f + 20.f * s;

        for (const char* line : {"sign", "date"}) {
            auto label = noticeLabel(AnswerValue::text(notice, line), 20.f, {W - 60.f * s, 50.f * s}, engine::TextHAlign::Right);
            label->setAnchorPoint({1.f, 0.5f});
            label->setPosition({W - 40.f * s, y});
            placed.push_back(label);
            // The date is drawn close under the signature: at scale 1 with labels 50 high, y moves
            // 40 after the signature and 90 after the date.
            y -= label->getContentSize().height + (std::string_view(line) == "sign" ? -10.f * s : 40.f * s);
        }

        auto separator = noticeLabel(std::string(119, '-'), 15.f, {W - 60.f, h}, engine::TextHAlign::Center);
        separator->setPosition({W / 2.f, y});
        placed.push_back(separator);
        y -= 80.f * s;
    }
    if (!placed.empty())
        placed.pop_back();  // no separator after the last notice
    // y has gone below zero all along, so its negative is the content height. It still includes
    // the step after the last separator, which leaves a margin at the bottom.
    const float height = -y;
    for (auto& node : placed) {
        // Moves from top-down to the layer's bottom-up coordinates: with a height of 583, a node
        // at -18 lands at 565.
        node->setPosition(node->getPosition() + engine::Vec2{0.f, height});
        board->addChild(node);
    }
    board->setContentSize({W, height});
    auto view = engine::ScrollView::create({W, H}, board);
    view->setDirection(engine::ScrollDirection::Vertical);
    view->setClippingToBounds(true);
    view->setBounceable(true);
    view->setContainerSize({W, height});
    view->setPosition({0.f, 9.f * s});
    // Starts the view at the first notice: the content's origin is at its bottom, so it must be
    // pushed down by the part that does not fit. A 583 high content in a 400 high view starts at
    // -183.
    view->setContentOffset(view->minContainerOffset());
    holder->addChild(view);
    mBoard = view;
}

// Copies the field's text into the label the player reads, cut to the byte limit. From two bytes
// on the field's own text goes to size 0, as the label stands in for it; shorter text returns it
// to size 10 with a lower anchor.
void refreshFeedbackText(engine::EditBox& field)
{
    const std::string text = field.getText();
    const std::string shown = text.size() > kFeedbackBytes ? cutUtf8(text, kFeedbackBytes) : text;
    if (auto label = mFeedbackText.lock())
        label->setString(shown);
    if (shown.size() > 1) {
        field.setFont(kNoticeFont, 0.f);
        field.setAnchorPoint({0.5f, 0.5f});
    } else {
        field.setFont(kNoticeFont, 10.f);
        field.setAnchorPoint({0.5f, 0.1f});
    }
}

}  // namespace

int helpPage() { return mHelp.page; }

// Ends a touch on the help tab. A finger moved left gives a positive d and turns to the next page,
// moved right to the previous one. A touch that hardly moved counts as a tap and turns the page if
// it ended inside an arrow button. Drags in between, and turns past either end, do nothing.
void helpTouchEnded(float startX, engine::Vec2 end)
{
    auto layout = mHelp.layout.lock();
    if (!layout)
        return;
    const float d = startX - end.x;
    const int p = mHelp.page;
    if (d > kSwipeDistance && p < kHelpPages - 1) {
        showHelpPage(p + 1);
        Behavior::logEvent("ClickNextHelpPage");
    } else if (d < -kSwipeDistance && p > 0) {
        showHelpPage(p - 1);
        Behavior::logEvent("ClickBeforeHelpPage");
    } else if (d > -kTapDistance && d < kTapDistance) {
        if (strictlyInside(layout->outlet("LeftButton"), end) && p > 0) {
            showHelpPage(p - 1);
            Behavior::logEvent("ClickBeforeHelpPage");
        } else if (strictlyInside(layout->outlet("RightButton"), end) && p < kHelpPages - 1) {
            showHelpPage(p + 1);
            Behavior::logEvent("ClickNextHelpPage");
        }
    }
}

// Estimates the body's height from its length in bytes, before scaling: 0 bytes give 50, 100 give
// 100 and 200 give 150. Text in multi-byte characters thus gets more room per character.
float noticeBodyHeight(std::size_t bytes) { return (static_cast<float>(bytes) / 100.f + 1.f) * 20.f * 2.5f; }

std::shared_ptr<engine::ScrollView> noticeBoard() { return mBoard.lock(); }

// Null for an id the board does not have, and also once the box itself is gone.
engine::NodePtr noticePictureBox(const std::string& id)
{
    auto it = mPictureBoxes.find(id);
    return it == mPictureBoxes.end() ? nullptr : it->second.lock();
}

std::string versionText() { return Host::get().AppVersion() + "." + std::to_string(Config::MinorVersion); }

void playStoryComic()
{
    auto scene = engine::Director::getInstance().getRunningScene();
    if (!scene)
        return;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Wujian/Level1_Comic/Level1_Comic_Act.ExportJson");
    auto layer = engine::LayerColor::create({0, 0, 0, 255}, Global::winSize.width, Global::winSize.height);
    auto comic = engine::Armature::create("Level1_Comic_Act");
    comic->setScale(2.f);
    comic->setPosition(Global::centerPoint);
    comic->getAnimation().playWithIndex(0);
    layer->addChild(comic);
    // Every touch is the comic's; the first one that ends closes it.
    auto listener = engine::EventListenerTouchOneByOne::create();
    // Together with onTouchBegan answering true, this keeps touches from reaching the scene under
    // the comic.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch&) { return true; };
    // Weak, so the listener does not keep alive the layer it is registered for.
    std::weak_ptr<engine::LayerColor> weak = layer;
    listener->onTouchEnded = [weak](engine::Touch&) {
        if (auto l = weak.lock())
            l->removeFromParent();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());
    scene->addChild(layer, 3000);
    mComic = layer;
}

engine::NodePtr storyComic() { return mComic.lock(); }

void openFeedback()
{
    // A second press while the dialog is open must not build another one over it.
    if (mFeedbackLayer.lock())
        return;
    Global::playButtonSound();
    mFeedbackOwner.set("onClickConfirm", [] { onClickFeedbackConfirm(); });
    mFeedbackOwner.set("onClickCancel", [] { onClickFeedbackCancel(); });
    mFeedback = CCBNode::create(CCBResource::UI::FEED_BACK, &mFeedbackOwner);
    setOutletText(mFeedback, "Title", OptionTabs::optionText(22));
    setOutletText(mFeedback, "ConfirmTitle", OptionTabs::optionText(23));
    setOutletText(mFeedback, "CancelTitle", OptionTabs::optionText(24));
    auto textbox = mFeedback->outlet<engine::Label>("Textbox");
    if (textbox) {
        // The layout's label serves as a template: it is hidden, and the edit box and the visible
        // text take its size, anchor and position.
        textbox->setVisible(false);
        const auto size = textbox->getContentSize();
        auto box = engine::EditBox::create(size, engine::Scale9Sprite::createWithSpriteFrameName("mask.png"));
        box->setAnchorPoint(textbox->getAnchorPoint());
        box->setPosition(textbox->getPosition());
        box->setPlaceHolder(Global::getMessage("HintInputMessageHere"));
        box->setFont(textbox->getFontName(), 10.f);
        box->setPlaceholderFont(textbox->getFontName(), 0.f);
        box->setInputMode(engine::EditBoxInputMode::Any);
        box->setMaxLength(static_cast<int>(kFeedbackCharacters));
        box->setReturnType(Host::get().ClientPlatform() == "android" ? engine::EditBoxReturnType::Send
                                                                      : engine::EditBoxReturnType::Done);
        // The box still takes the input but is all but invisible; the label created below shows
        // the text.
        box->setOpacity(1);
        // What the player typed, wrapped between any two characters, over the box.
        auto shown = engine::Label::create(Global::getMessage("HintInputMessageHere"), kNoticeFont, 25.f * Global::scaleFactor, size,
                                           engine::TextHAlign::Left, engine::TextVAlign::Top);
        shown->setColor({0, 0, 0});
        shown->setOpacity(110);  // the placeholder reads dim until the player types
        shown->setAnchorPoint(textbox->getAnchorPoint());
        shown->setPosition(textbox->getPosition());
        mFeedbackText = shown;
        // The refresh comes first and writes the field's text, which is blank when the player has
        // deleted everything; the hint is then put back and dimmed. In the other order the refresh
        // would wipe the hint.
        box->setEventHandler([](engine::EditBoxEvent, engine::EditBox& field) {
            refreshFeedbackText(field);
            if (auto label = mFeedbackText.lock()) {
                label->setOpacity(field.getText().empty() ? 110 : 255);
                if (field.getText().empty())
                    label->setString(Global::getMessage("HintInputMessageHere"));
            }
        });
        if (auto parent = textbox->getParent()) {
            parent->addChild(box, textbox->getLocalZOrder());
            // One step above the edit box, so the text is drawn over it.
            parent->addChild(shown, textbox->getLocalZOrder() + 1);
        }
        mFeedbackField = box;
    }
    mFeedback->node()->setPosition(Global::centerPoint + engine::Vec2{0.f, 60.f});
    auto layer = TipsLayer::create(mFeedback->node());
    mFeedbackLayer = layer;
}

// Asks the layer, not mFeedback, which can still hold the layout after its layer has gone.
CCBNodePtr feedbackDialog() { return mFeedbackLayer.lock() ? mFeedback : nullptr; }
std::shared_ptr<engine::EditBox> feedbackField() { return mFeedbackLayer.lock() ? mFeedbackField : nullptr; }

void onClickFeedbackCancel()
{
    Behavior::logEvent("ClickConcelFeedback");
    Global::playButtonSound();
    OptionTabs::closeFeedback();
}

void onClickFeedbackConfirm()
{
    Behavior::logEvent("ClickSendFeedBack");
    Global::playButtonSound();
    // Read before closeFeedback(), which lets go of the field. With nothing typed the dialog stays
    // open and nothing is sent.
    const std::string text = mFeedbackField ? mFeedbackField->getText() : std::string();
    if (text.empty())
        return;
    OptionTabs::closeFeedback();
    Server::SendFeedback(cutUtf8(text, kFeedbackBytes), [](int status, const engine::Json& payload) {
        // The thanks only for feedback the server took; a refusal says why.
        if (status == 0) {
            Global::showMessageConfirmWithID("FeedbackOK");
            return;
        }
        // A failure without an error key of its own is reported as a network error.
        const std::string key = Server::errorKey(payload);
        Global::showMessageConfirmWithID(key.empty() ? "HintNetError" : key);
    });
}

// Cuts text to at most maxBytes without splitting a UTF-8 character, so the result may be a little
// shorter than the limit.
std::string cutUtf8(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    // text[end] is the first byte left out, and it exists because the text is longer than the
    // limit. With two 3-byte characters and a limit of 4, byte 4 is a continuation byte, so end
    // backs off to 3 and the first character remains whole. If that byte starts a character,
    // nothing is backed off.
    std::size_t end = maxBytes;
    // Back off continuation bytes to the lead byte of the character the limit cuts into.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

}  // namespace OptionUI

namespace OptionTabs {

using namespace OptionUI;

std::string optionText(int n) { return Global::getMessage("HintUiOption_" + std::to_string(n)); }

CCBNodePtr buildHelp(const CCBNodePtr& panel, engine::LayoutCallbackTable& owner)
{
    Behavior::logEvent("ClickHelpTab");
    setOutletShown(panel, "BGOpition2", false);
    owner.set("onClickDetail", [] {
        if (!Config::MoreInfo.empty())
            Host::get().OpenUrl(Config::MoreInfo);
    });
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/Sethelp.plist");
    auto layout = CCBNode::create(CCBResource::UI::OPTION_HELP, &owner);
    if (auto holder = panel->outlet("Node1"))
        holder->addChild(layout->node());
    // The help pictures are drawn to be shown unsmoothed.
    if (auto frame = engine::SpriteFrameCache::getInstance().getSpriteFrame("help_page1.png"); frame && frame->texture)
        frame->texture->setNearestFilter(true);
    // Nine pictures are hidden whatever kHelpPages says; the first is shown again below.
    for (int n = 1; n <= 9; ++n)
        setOutletShown(layout, "PictureNode" + std::to_string(n), false);
    // Fills TTF1, TTF2 and so on until a number is missing from the layout, so the labels must be
    // numbered without a gap.
    for (int n = 1;; ++n) {
        auto label = layout->outlet<engine::Label>("TTF" + std::to_string(n));
        if (!label)
            break;
        label->setString(Global::getMessage("HintUiOpition_Help_" + std::to_string(n)));
    }
    setOutletText(layout, "DetailTitle", OptionTabs::optionText(16));
    // The first page is set up by hand from here, because showHelpPage would play the button sound
    // on opening the tab.
    mHelp = {layout, 0};
    setOutletShown(layout, "PictureNode1", true);
    setOutletText(layout, "pageTTF", "1/" + std::to_string(kHelpPages));
    setOutletShown(layout, "LeftSprite", false);

    auto touches = engine::Layer::create();
    auto listener = engine::EventListenerTouchOneByOne::create();
    // Shared by both handlers, since the end of the touch needs the x where it began.
    auto startX = std::make_shared<float>(0.f);
    // The touch layer hangs under this layout, so a strong pointer in its listener could keep the
    // layout alive through its own child.
    std::weak_ptr<CCBNode> weak = layout;
    listener->onTouchBegan = [weak, startX](engine::Touch& touch) {
        auto l = weak.lock();
        if (!l || !l->node()->isVisibleOnStage())
            return false;
        const auto size = l->node()->getContentSize();
        const auto origin = l->node()->convertToWorldSpace({0.f, 0.f});
        const auto at = touch.location;
        // Refusing the touch here also means no end event for it. The top 20 units of the layout
        // are left out of the swipe area.
        if (at.x < origin.x || at.x > origin.x + size.width || at.y < origin.y || at.y > origin.y + size.height - 20.f)
            return false;
        *startX = at.x;
        return true;
    };
    listener->onTouchEnded = [startX](engine::Touch& touch) { helpTouchEnded(*startX, touch.location); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, touches.get());
    if (auto holder = layout->outlet("TNode"))
        holder->addChild(touches);
    return layout;
}

void buildNotices(const CCBNodePtr& panel)
{
    Behavior::logEvent("ClickNoticePage");
    setOutletShown(panel, "BGOpition", true);
    setOutletShown(panel, "Size", true);
    // Numbers this request. If the tab is opened twice before an answer, the answer to request 1
    // finds the counter at 2 and is dropped, so just one board is added.
    const int ask = ++mNoticeAsk;
    std::weak_ptr<CCBNode> weak = panel;
    Server::GetNotice([weak, ask](int status, const engine::Json& payload) {
        auto p = weak.lock();
        // Closed, or another tab (or another board) since: the answer is dropped.
        if (!p || p != OptionUI::layout() || currentTab() != 3 || ask != mNoticeAsk || status != 0)
            return;
        const auto* notices = AnswerValue::member(payload, "notice_info");
        // Without notices the empty board frame simply stays on screen.
        if (!notices || !notices->is_array() || notices->empty())
            return;
        fillBoard(p, *notices);
    });
}

CCBNodePtr buildAbout(const CCBNodePtr& panel, engine::LayoutCallbackTable& owner)
{
    Behavior::logEvent("ClickAboutTab");
    setOutletShown(panel, "BGOpition", true);
    owner.set("onClickFeedbackButtonRed", [] { openFeedback(); });
    owner.set("onClickFeedbackButton1", [] {
        Global::playButtonSound();
        Behavior::logEvent("ClickBackgroundStory");
        playStoryComic();
    });
    owner.set("onClickFeedbackButton2", [] {
        Global::playButtonSound();
        Behavior::logEvent("ClickUserAgreement");
        if (!Config::UserAgreement.empty())
            Host::get().OpenUrl(Config::UserAgreement);
    });
    owner.set("onClickFeedbackButton3", [] {
        Global::playButtonSound();
        if (!Config::SocialPage.empty())
            Host::get().OpenUrl(Config::SocialPage);
    });
    owner.set("onClickFeedbackButton4", [] {
        Global::playButtonSound();
        Behavior::logEvent("ClickPlatformInfo");
        Host::get().PlatformShowCenter();
    });
    auto layout = CCBNode::create(CCBResource::UI::OPTION_ABOUT2, &owner);
    if (auto holder = panel->outlet("Node1"))
        holder->addChild(layout->node());
    // These link nodes follow the configuration together, shown or hidden as one.
    for (const char* link : {"VisibleNode", "Node4", "Node5"})
        setOutletShown(layout, link, Config::AllowLink);
    // Without a platform centre name, Node2 and its text stay as the layout has them.
    if (!Config::PlatformCenter.empty()) {
        setOutletShown(layout, "Node2", true);
        setOutletText(layout, "TTF2", Config::PlatformCenter);
    }
    setOutletText(layout, "VersionLabel", Global::getMessage("Version_s_Name"));
    setOutletText(layout, "ProducersLabel", Global::getMessage("Producers_s_Name"));
    setOutletText(layout, "IssuerLabel", Global::getMessage("Issuer_s_Name"));
    setOutletText(layout, "Version", versionText());
    setOutletText(layout, "Producers", Global::getMessage("operator"));
    setOutletText(layout, "Issuer", Global::getMessage("developers"));
    setOutletText(layout, "FeedbackTitle", OptionTabs::optionText(17));
    setOutletText(layout, "StoryTitle", OptionTabs::optionText(18));
    setOutletText(layout, "AgreementTitle", OptionTabs::optionText(19));
    setOutletText(layout, "SocialTitle", OptionTabs::optionText(20));
    setOutletText(layout, "CenterTitle", OptionTabs::optionText(21));
    return layout;
}

// Drops the pager and board of the tab being left. The downloaded pictures stay cached, and the
// request counter goes on so that late answers are still told apart.
void forgetTab()
{
    mHelp = {};
    mBoard.reset();
    mPictureBoxes.clear();
}

// Can be called with no dialog open. Clearing the layer pointer lets openFeedback() build a new
// dialog.
void closeFeedback()
{
    if (auto layer = mFeedbackLayer.lock())
        layer->removeFromParent();
    mFeedbackLayer.reset();
    mFeedback.reset();
    mFeedbackField.reset();
}

void reset()
{
    closeFeedback();
    forgetTab();
    // The comic is added to the running scene, not to the panel, so it has to be taken down
    // separately.
    if (auto comic = mComic.lock())
        comic->removeFromParent();
    mComic.reset();
    mNoticeAsk = 0;
}

}  // namespace OptionTabs
