// Account creation: the name box, random names in batches, the avatar grid and the commit.
#include "account/CreateUserUI.hpp"

#include "account/LoginScene.hpp"
#include "account/PlayerData.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/Actions.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/Utf8.hpp"
#include "host/Host.hpp"

namespace CreateUserUI {
namespace {

// One less than kCells: the layout has a fifteenth cell with no avatar behind it. Loops that touch
// cells and loops that touch avatars therefore need different limits.
constexpr int kAvatars = 14;
constexpr int kCells = 15;
constexpr int kMaxNameCharacters = 8;
// Eight characters of three bytes make exactly 24 bytes, so this limit and kMaxNameCharacters meet
// for such names. Nine ASCII letters fit the bytes easily and are still refused by the character
// count.
constexpr size_t kMaxNameBytes = 24;
constexpr size_t kBatchSize = 10;
constexpr int kLayerZ = 1000;

std::vector<std::string> mBatch;
// How many names of mBatch have been put in the box since the batch arrived, so the name on
// display is mBatch[mPosition - 1]. At 0 none has been used, and the next press of the random
// button fetches a batch.
int mPosition = 0;
// The marked avatar, 1 to 14, or 0 while none is marked.
int mSelected = 0;
// Held from show() until a commit succeeds or reset() runs. Outside that span it is null, which
// outlet() and playNameAnimation() accept.
CCBNodePtr mLayout;
std::shared_ptr<engine::EditBox> mNameBox;

bool isAndroid() { return Host::get().ClientPlatform() == "android"; }

engine::NodePtr outlet(const std::string& name) { return mLayout ? mLayout->outlet(name) : nullptr; }

void setVisible(const std::string& name, bool visible)
{
    if (auto node = outlet(name))
        node->setVisible(visible);
}

// The animation drives the name change: its end runs onCompleted, which advances mPosition and
// fills the box. Starting it is therefore all that onClickRandom has to do to show the next name.
void playNameAnimation()
{
    if (mLayout)
        mLayout->playAnimation("RandomNameAnimation");
}

std::string nameText() { return mNameBox ? mNameBox->getText() : std::string(); }

// Lays an edit box over the layout's Name label, taking the label's place, font, colour and draw
// order. mLayout has to be set first; without the label or its parent, mNameBox is left as it was.
void makeNameBox(const std::string& proposed)
{
    auto label = mLayout ? mLayout->outlet<engine::Label>("Name") : nullptr;
    if (!label || !label->getParent())
        return;
    engine::Size size = label->getContentSize();
    if (Host::get().RTGetScaleFactor() == 1.f)
        size.height *= 2.f;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui.plist");
    auto background = engine::Scale9Sprite::createWithSpriteFrameName("mask.png");
    // Keeps the mask frame invisible, so that the layout's own name field shows through the box.
    background->setOpacity(0);
    mNameBox = engine::EditBox::create(size, background);
    mNameBox->setPosition(label->getPosition());
    mNameBox->setAnchorPoint(label->getAnchorPoint());
    mNameBox->setFont(label->getFontName(), 25.f * Global::scaleFactor);
    // The box's own default is white, which the light name field would swallow: the label's colour.
    mNameBox->setFontColor(label->getColor());
    mNameBox->setPlaceholderFont(label->getFontName(), 0.f);
    mNameBox->setInputMode(engine::EditBoxInputMode::Any);
    mNameBox->setMaxLength(120);
    mNameBox->setReturnType(isAndroid() ? engine::EditBoxReturnType::Send : engine::EditBoxReturnType::Done);
    // Cutting waits for the end of editing, so text is not changed under the player's hands while
    // it is typed. The handler works on the box it is given; holding a shared pointer to it here
    // would make the box keep itself alive.
    mNameBox->setEventHandler([](engine::EditBoxEvent event, engine::EditBox& box) {
        if (event != engine::EditBoxEvent::Ended)
            return;
        if (box.getText().size() > kMaxNameBytes)
            box.setText(cutToBytes(box.getText(), kMaxNameBytes));
    });
    mNameBox->setText(proposed);
    label->getParent()->addChild(mNameBox, label->getLocalZOrder());
    // Hidden but left in the tree, because onCompleted still runs its delay on this label.
    label->setVisible(false);
}

void sendCreatedMessage(const std::string& name)
{
    engine::Json message = {{"sendtype", "2"},
                            {"uin", Server::Uin},
                            {"nickname", name},
                            {"playerlevel", PlayerData::mLevel},
                            {"playergem", PlayerData::mGem}};
    Host::get().SendMsg(engine::toJsonText(message));
}

}  // namespace

void load()
{
    mBatch.clear();
    mPosition = 0;
}

// Looks at the first byte of each character and jumps over the rest. Two ASCII letters and one
// three-byte character are 5 bytes and count 1 + 1 + 1 = 3. A text that ends inside a character
// still counts it: i passes the end and the loop stops.
int countNameCharacters(const std::string& text)
{
    int count = 0;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        i += (c >= 1 && c <= 127) ? 1 : 3;
        ++count;
    }
    return count;
}

std::string cutToBytes(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // A cut inside a character would send the server a broken name.
    size_t end = 0;
    // With two ASCII letters, one three-byte character and maxBytes 4, the boundary at 2 is kept
    // and the one at 5 ends the loop, so two letters remain.
    for (size_t boundary : engine::utf8Boundaries(text)) {
        if (boundary > maxBytes)
            break;
        end = boundary;
    }
    return text.substr(0, end);
}

// Builds the screen in a fixed order: the touch-swallowing layer, the layout with its callbacks,
// the avatars, the starting choice and last the name box, which needs the layout's label.
void show(const std::string& proposedName, int proposedAvatar)
{
    auto& director = engine::Director::getInstance();
    auto layer = CommonFunc::creaeWidthLayer();
    layer->setCascadeOpacityEnabled(false);
    // The layer is three resource areas wide and high; centre it on the screen.
    layer->setPosition(-Global::resSize.width, -Global::resSize.height);
    auto touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch&) { return true; };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, layer.get());
    if (auto scene = director.getRunningScene())
        scene->addChild(layer, kLayerZ);

    // The callbacks go into the table before the layout is created, since create() is what
    // receives them.
    engine::LayoutCallbackTable owner;
    owner.set("onClickStartGame", std::function<void()>(&onClickStartGame));
    owner.set("onClickRandom", std::function<void()>(&onClickRandom));
    owner.set("onCompleted", std::function<void()>(&onCompleted));
    for (int n = 1; n <= kCells; ++n)
        owner.set("onClickChoose" + std::to_string(n), std::function<void()>([n] { onClickChoose(n); }));
    mLayout = CCBNode::create(CCBResource::UI::CREATEUSER, &owner);
    setOutletCaptions(mLayout, {{"DiceCaption", "HintUiLogin_5"}, {"StartCaption", "HintUiLogin_4"}});
    if (auto caption = mLayout->outlet<engine::Label>("TTFUsrName"))
        caption->setString(Global::getMessage("HintUiUserCreate"));
    // Adding resSize cancels the layer's own offset of minus resSize, so the layout ends up at
    // centerPoint on the screen.
    mLayout->node()->setPosition(Global::centerPoint + engine::Vec2(Global::resSize.width, Global::resSize.height));
    layer->addChild(mLayout->node());

    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/icon_player.plist");
    for (int n = 1; n <= kAvatars; ++n) {
        auto holder = outlet("Sprite" + std::to_string(n));
        if (!holder)
            continue;
        holder->removeAllChildren();
        auto avatar = engine::Sprite::createWithSpriteFrameName("playerName_" + std::to_string(n) + ".png",
                                                                holder->getContentSize());
        avatar->setAnchorPoint({0.5f, 0.5f});
        avatar->setPosition(holder->getContentSize().width / 2.f, holder->getContentSize().height / 2.f);
        holder->addChild(avatar);
        holder->setVisible(true);
    }
    setVisible("Node15", false);
    for (int n = 1; n <= kCells; ++n)
        setVisible("Selected" + std::to_string(n), false);
    // Clearing the mark first keeps onClickChoose from treating an avatar of an earlier showing as
    // the current one. A proposed avatar outside 1 to 14 is ignored there and leaves none marked.
    mSelected = 0;
    onClickChoose(proposedAvatar);
    makeNameBox(proposedName);
}

void onClickChoose(int n)
{
    if (n < 1 || n > kAvatars)
        return;
    if (mSelected != 0)
        setVisible("Selected" + std::to_string(mSelected), false);
    setVisible("Selected" + std::to_string(n), true);
    mSelected = n;
}

void onClickStartGame()
{
    // Spaces around a name are not trimmed: they are sent and counted as characters. A name made
    // of spaces alone is treated as not typed.
    const std::string name = nameText();
    // No name at all is a name still to be typed, not an illegal one: the caption's request again.
    if (name.find_first_not_of(' ') == std::string::npos) {
        Global::showMessageConfirmWithID("HintUiUserCreate");
        return;
    }
    if (countNameCharacters(name) > kMaxNameCharacters) {
        Global::showMessageConfirmWithID("HintNameLen");
        return;
    }
    // Name and avatar are copied into the callback, so what is stored on success is what was sent,
    // even if the player changes the box or the choice while waiting.
    const int avatar = mSelected;
    Server::commitDisnameIcon(name, avatar, [name, avatar](int status, const engine::Json& payload) {
        // On failure the screen stays as it is, with the typed name and the marked avatar, and the
        // player can try again.
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(payload));
            return;
        }
        PlayerData::playerIcon = std::to_string(avatar);
        PlayerData::playerName = name;
        LoginScene::createUserComplete();
        // The black layer stays and keeps swallowing touches until the next scene replaces this one.
        if (mLayout)
            mLayout->node()->removeFromParent();
        mLayout.reset();
        mNameBox.reset();
        sendCreatedMessage(name);
    });
}

void onClickRandom()
{
    // A press at position 0 fetches ten names; the animation's end then shows the first and sets
    // the position to 1. The presses at 1 to 9 use up the other nine without a request, and at 10
    // the next batch is fetched.
    if (mPosition == 0 || mPosition >= static_cast<int>(kBatchSize)) {
        Server::CreateUserClickRandom([](int status, const engine::Json& payload) {
            // A failed request leaves batch and position untouched, so the next press asks again.
            if (status != 0) {
                Global::showMessageConfirmWithID(Server::errorKey(payload));
                return;
            }
            mBatch.clear();
            if (payload.is_array())
                for (const auto& name : payload)
                    mBatch.push_back(name.is_string() ? name.get<std::string>() : std::string());
            mPosition = 0;
            playNameAnimation();
        });
        return;
    }
    playNameAnimation();
}

// Advances first and then reads, so position 1 gives mBatch[0]. Past the end of a short batch the
// name is empty.
void onCompleted()
{
    ++mPosition;
    const std::string name = mPosition >= 1 && mPosition <= static_cast<int>(mBatch.size()) ? mBatch[mPosition - 1] : "";
    if (!mNameBox)
        return;
    if (!isAndroid()) {
        mNameBox->setText(name);
        return;
    }
    mNameBox->setText("");
    // The delayed call may come after a commit or reset() has dropped the box. A weak pointer lets
    // it do nothing then, and does not prolong the box's life.
    std::weak_ptr<engine::EditBox> box = mNameBox;
    if (auto label = outlet("Name"))
        label->runAction(engine::Sequence::create({engine::DelayTime::create(0.001f), engine::CallFunc::create([box, name] {
                                                       if (auto b = box.lock())
                                                           b->setText(name);
                                                   })}));
}

int selectedAvatar() { return mSelected; }
const std::vector<std::string>& nameBatch() { return mBatch; }
int batchPosition() { return mPosition; }
std::shared_ptr<engine::EditBox> getNameBox() { return mNameBox; }
CCBNodePtr getLayout() { return mLayout; }

void reset()
{
    mBatch.clear();
    mPosition = 0;
    mSelected = 0;
    mLayout.reset();
    mNameBox.reset();
}

}  // namespace CreateUserUI
