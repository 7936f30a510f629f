// The user agreement shown before anything is sent to a server on the first run.
#include "account/UserAgreementUI.hpp"

#include "account/LoginScene.hpp"
#include "core/CommonFunc.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/ScrollView.hpp"
#include "engine/UserDefault.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace UserAgreementUI {
namespace {

// Shows the terms with a tick box and a start button above a copy of the login screen, and starts
// the login once they are accepted. show builds a touch-blocking layer and hands it to the scene;
// the two button handlers then work on the state kept here. The layouts are held strongly and
// dropped when the layer leaves the stage, while the layer and the list are only watched through
// weak pointers. mAccepted decides both what the buttons look like and whether the start handler
// does anything.
const std::string kLayout = "ccbUI/Content.ccbi";
const std::string kLoginLayout = "ccbUI/login_3.ccbi";
constexpr int kLayerZ = 10;

bool mAccepted = false;
CCBNodePtr mLayout;
CCBNodePtr mBackground;
std::weak_ptr<engine::LayerColor> mLayer;
std::weak_ptr<engine::ScrollView> mList;

// Does nothing when no layout is shown or it lacks the outlet, so callers need no checks.
void setVisible(const std::string& name, bool visible)
{
    if (auto node = mLayout ? mLayout->outlet(name) : nullptr)
        node->setVisible(visible);
}

// The active and gray start buttons are separate nodes, so exactly one of them is shown at a time.
// Call this after each change of mAccepted.
void showAcceptance()
{
    setVisible("Choose", mAccepted);
    setVisible("StartButton", mAccepted);
    setVisible("StartButtonGray", !mAccepted);
}

// The terms as labels stacked down a vertical list the size of `area`, read from the top. One
// label for all of it would need one texture taller than renderers take.
void fillText(const engine::NodePtr& area)
{
    const float s = Global::scaleFactor;
    const engine::Size size = area->getContentSize();
    const float gap = 4.f * s;
    std::vector<std::shared_ptr<engine::Label>> labels;
    float height = 0.f;
    // The first pass makes and measures the labels, the second places them: positions are counted
    // from the container's top, which is known only once the total height is.
    for (const auto& piece : textPieces(Global::getMessage("UserAgreementUI01"), kPieceBytes)) {
        auto label = engine::Label::create(piece, "font/JYT.TTF", 15.f * s, engine::Size(size.width, 0.f),
                                           engine::TextHAlign::Left);
        label->setColor(engine::Color3B{0, 0, 0});
        label->setAnchorPoint({0.f, 1.f});
        height += (labels.empty() ? 0.f : gap) + label->getContentSize().height;
        labels.push_back(std::move(label));
    }
    auto list = engine::ScrollView::create(size);
    list->setDirection(engine::ScrollDirection::Vertical);
    // Never smaller than the view, so that a short text still starts at its top. At scale 1,
    // labels of 100 and 50 need 100 + 4 + 50 + 10 = 164; in a view 300 high the container is 300.
    list->setContainerSize({size.width, std::max(height + 10.f * s, size.height)});
    float top = list->getContainerSize().height;
    for (const auto& label : labels) {
        label->setPosition(0.f, top);
        // Labels hang from their top left corner and y grows upward, so each next one sits lower.
        // In the 164 example the tops are at 164 and 60, and the last 10 stay free as a bottom
        // margin.
        top -= label->getContentSize().height + gap;
        list->getContainer()->addChild(label);
    }
    list->setContentOffset(list->minContainerOffset());
    mList = list;
    area->addChild(list);
    area->addChild(CommonFunc::createScrollbar(list));
}

}  // namespace

// Lines are gathered until the next would not fit. With a limit of 10, "abcd", "efgh" and "ij"
// give "abcd\nefgh" (9 bytes) and "ij", as adding the third would make 12. Empty text gives no
// pieces. maxBytes must be at least 1, or the cutting loop could not shorten a line.
std::vector<std::string> textPieces(std::string_view text, std::size_t maxBytes)
{
    std::vector<std::string> pieces;
    std::string piece;
    auto flush = [&] {
        if (!piece.empty())
            pieces.push_back(std::move(piece));
        // A moved-from string has no guaranteed content, so it is emptied before the next lines
        // are added.
        piece.clear();
    };
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a line break the rest is taken whole; adding 1 to npos would wrap round to 0 and
        // the loop would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!piece.empty() && piece.size() + 1 + line.size() > maxBytes)
            flush();
        // A line longer than a piece is cut between characters, never inside one.
        while (line.size() > maxBytes) {
            std::size_t cut = maxBytes;
            // UTF-8 continuation bytes have the form 10xxxxxx. The cut moves back until it stands
            // on a first byte: with a limit of 4 and two letters followed by three-byte
            // characters, it goes from 4 to 2.
            while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
                --cut;
            // No character start was found, so the cut is made at the limit; a cut of 0 would
            // repeat the loop for ever.
            if (cut == 0)
                cut = maxBytes;
            if (!piece.empty())
                flush();
            pieces.emplace_back(line.substr(0, cut));
            line.remove_prefix(cut);
        }
        if (!piece.empty())
            piece += '\n';
        // The tail of a cut line lands here too, and following lines may still join it in the same
        // piece.
        piece += line;
    }
    flush();
    return pieces;
}

void show(const engine::ScenePtr& scene)
{
    mAccepted = false;
    auto layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 128));
    // The dim is the layer's own alpha; what it holds is drawn at full strength.
    layer->setCascadeOpacityEnabled(false);
    auto touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Claiming each touch, together with swallowing, keeps it from listeners behind this layer.
    touches->onTouchBegan = [](engine::Touch&) { return true; };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, layer.get());
    // The module's own pointers would otherwise keep both layouts alive after the layer is gone.
    layer->setOnExitCallback([] {
        mLayout.reset();
        mBackground.reset();
    });

    engine::LayoutCallbackTable owner;
    owner.set("onClickChooseButton", std::function<void()>(&onClickChooseButton));
    owner.set("onClickStartButton", std::function<void()>(&onClickStartButton));
    mLayout = CCBNode::create(kLayout, &owner);
    setOutletCaptions(mLayout, {{"StartCaption", "HintUiLogin_4"}, {"StartGrayCaption", "HintUiLogin_4"}});
    // The heading and the tick box's words are texts of the player's language, not the layout's.
    for (const auto& [name, key] : {std::pair<const char*, const char*>{"Heading", "UserAgreementUrl_s_Name"}, {"AcceptText", "UserAgreementAccept"}})
        if (auto label = mLayout->outlet<engine::Label>(name))
            label->setString(Global::getMessage(key));
    setVisible("depot", false);
    showAcceptance();
    if (auto area = mLayout->outlet("Layer"))
        fillText(area);
    mLayout->node()->setPosition(Global::centerPoint);

    // The login screen seen through the dimmed background; its buttons do nothing here.
    engine::LayoutCallbackTable inert;
    for (const char* name : {"onClickGamecenter", "onClickFacebook", "onClickExtra"})
        inert.set(name, std::function<void()>([] {}));
    mBackground = CCBNode::create(kLoginLayout, &inert);
    LoginScene::setLoginCaptions(mBackground);
    for (const char* hidden : {"ConfirmButton", "FackbookButton", "Title1"})
        if (auto node = mBackground->outlet(hidden))
            node->setVisible(false);
    mBackground->node()->setPosition(Global::centerPoint);

    // The negative order puts the login copy behind the agreement's layout.
    layer->addChild(mBackground->node(), -1);
    layer->addChild(mLayout->node());
    // Only a weak pointer is kept, so the scene owns the layer from here on. With a null scene it
    // is released when this function returns.
    mLayer = layer;
    if (scene)
        scene->addChild(layer, kLayerZ);
}

void onClickChooseButton()
{
    mAccepted = !mAccepted;
    showAcceptance();
}

void onClickStartButton()
{
    if (!mAccepted)
        return;
    // The local pointer keeps the layer alive while it is removed and its exit callback drops the
    // layouts.
    if (auto layer = mLayer.lock())
        layer->removeFromParent();
    mLayer.reset();
    // Stored before login is called, so the login already finds the acceptance recorded.
    engine::UserDefault::getInstance().setIntegerForKey("firstLogin", 1);
    LoginScene::login();
}

bool isAccepted() { return mAccepted; }

CCBNodePtr getLayout() { return mLayout; }

std::shared_ptr<engine::ScrollView> getTextList() { return mList.lock(); }

engine::NodePtr getLayer() { return mLayer.lock(); }

void reset()
{
    mAccepted = false;
    mLayout.reset();
    mBackground.reset();
    mList.reset();
    // The callback is taken off first: a layer that leaves the stage after this reset would
    // otherwise drop the layouts of a newer show.
    if (auto layer = mLayer.lock())
        layer->setOnExitCallback(nullptr);
    mLayer.reset();
}

}  // namespace UserAgreementUI
