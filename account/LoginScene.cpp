// The login scene and the login chain up to the first screen.
#include "account/LoginScene.hpp"

#include "account/AnswerValue.hpp"
#include "account/Backpack.hpp"
#include "account/CreateUserUI.hpp"
#include "account/Equip.hpp"
#include "account/Fates.hpp"
#include "account/Lord.hpp"
#include "account/LoginDoneScene.hpp"
#include "account/Missions.hpp"
#include "account/Module.hpp"
#include "account/MonthCard.hpp"
#include "account/PlayerData.hpp"
#include "account/ResourceManager.hpp"
#include "account/ServerLogin.hpp"
#include "account/ServerRequests.hpp"
#include "account/ShopCounts.hpp"
#include "account/ThirdParty.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "account/UserAgreementUI.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/List.hpp"
#include "core/StringUtil.hpp"
#include "engine/Actions.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/UserDefault.hpp"
#include "host/Host.hpp"

namespace LoginScene {
namespace {

const std::string kLayout = "ccbUI/login_3.ccbi";
const std::string kFont = "font/JYT.TTF";
const engine::Color4B kOutline{30, 70, 20, 255};

// Weak, so this state does not keep a finished login scene alive. Late answers and dialogs ask
// getScene() and find null once the scene is gone.
std::weak_ptr<engine::Scene> mScene;
// A strong reference, which is why the scene's exit callback has to release it.
CCBNodePtr mLayout;
// Present only between showUpdate and the end of the download, so users test it for null.
std::shared_ptr<engine::ProgressTimer> mBar;
// Set when an update is offered and cleared by login(). It survives the second version check,
// where finishCheck uses it to tell an updated run from an ordinary one.
bool mUpdateFlag = false;
// The renewed device record is told once a run.
bool mRenewalShown = false;

// One GetUserInfo request: the section names to ask for, and the handler that stores their answer
// in the model.
struct InfoEntry {
    std::vector<std::string> sections;
    std::function<void(const engine::Json&)> handler;
};
// Requests still to be answered, in order. An entry leaves the front only after a successful
// answer, which is what makes a repeat after a failure possible.
List<InfoEntry> mQueue;

// Gives null before the layout is built and after its release, so helpers that go through it
// quietly do nothing then.
engine::NodePtr outlet(const std::string& name) { return mLayout ? mLayout->outlet(name) : nullptr; }

void setVisible(const std::string& name, bool visible)
{
    if (auto node = outlet(name))
        node->setVisible(visible);
}

const engine::Json* section(const engine::Json& data, const char* name) { return AnswerValue::member(data, name); }
// The reference points into the answer or to a shared null value, so callers may use it without a
// test, but only as long as the answer itself lives.
const engine::Json& sectionOrNull(const engine::Json& data, const char* name)
{
    static const engine::Json kNull;
    const engine::Json* s = section(data, name);
    return s ? *s : kNull;
}

// Quits the app: at once on Android, after 5 s on iOS (an action on the login scene).
void quitApp()
{
    auto& host = Host::get();
    if (host.ClientPlatform() != "ios") {
        host.appSelfkill();
        return;
    }
    if (auto scene = getScene())
        scene->runAction(engine::Sequence::create(
            {engine::DelayTime::create(5.f), engine::CallFunc::create([] { Host::get().appSelfkill(); })}));
}

// Declared early because the functions form a loop: checkVersion leads through afterCheck and
// showUpdate to startUpdate, which ends by calling checkVersion again.
void checkVersion();

void setProgress(float percent, const std::string& size)
{
    if (mBar)
        mBar->setPercentage(percent);
    if (auto label = mLayout ? mLayout->outlet<engine::Label>("Percent") : nullptr)
        label->setString(string::fromNumber(percent) + "%  " + size);
}

// Runs the download and goes back to the version check, so several updates can follow one another
// until checkUpdate reports none. On an error the player confirms a message and the download is
// asked for again, with the bar back at zero.
void startUpdate()
{
    setProgress(0.f, "");
    setVisible("UpdateNode", true);
    ResourceManager::update(
        [](std::optional<int> error) {
            if (error) {
                Global::showMessageConfirmWithID("HintConnectionError", [] { startUpdate(); });
                return;
            }
            // The package may bring new configuration, tables and channel scripts' data.
            Config::load();
            // A failed table load is only logged and the login carries on. Configuration is loaded
            // before the tables, and both before the next version check.
            auto status = Global::load();
            if (!status.ok())
                engine::logError("login: the tables of the update did not load: " + status.message);
            ThirdParty::load();
            setVisible("UpdateNode", false);
            if (mBar) {
                // The holder owns the bar as a child too, so resetting the pointer alone would
                // leave it on screen, and a later update would add a second one on top.
                mBar->removeFromParent();
                mBar.reset();
            }
            checkVersion();
        },
        [](int percent, const std::string& size) { setProgress(static_cast<float>(percent), size); });
}

void showUpdate()
{
    mUpdateFlag = true;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/Nupdate.plist");
    auto holder = outlet("UpdateBar");
    // Without the holder in the layout the sprite still gets a usable size of 400 x 24.
    auto sprite = engine::Sprite::createWithSpriteFrameName(
        "updateProgressBar.png", holder ? holder->getContentSize() : engine::Size(400.f, 24.f));
    mBar = engine::ProgressTimer::create(sprite);
    mBar->setType(engine::ProgressTimer::Type::Bar);
    // The midpoint on the left edge and a change rate in x only make the bar grow from left to
    // right at full height.
    mBar->setMidpoint({0.f, 0.5f});
    mBar->setBarChangeRate({1.f, 0.f});
    mBar->setAnchorPoint({0.f, 0.f});
    if (holder)
        holder->addChild(mBar);
    // Nothing is downloaded until the player confirms this message.
    Global::showMessageConfirmWithID("HintHasUpdate", [] { startUpdate(); });
}

// Reached when the check finds nothing more to download. After an update, an install that
// quitsOnRefusal picks out closes itself here, and the early return keeps the login buttons
// hidden. Otherwise the tables are loaded, then the modules, and the buttons come last.
void finishCheck(int code)
{
    if (mUpdateFlag && quitsOnRefusal(Host::get().AppVersion())) {
        Global::showMessageConfirm(Global::getMessage("游戏已更新，5秒后自动关闭，请重新打开游戏"));
        quitApp();
        return;
    }
    auto status = Global::load();
    if (!status.ok())
        engine::logError("login: the tables did not load: " + status.message);
    Module::load();
    // The hooks in links are optional, and one that is not set is skipped. The same holds for
    // every other use of them in the login chain.
    if (links.markFirstOpen)
        links.markFirstOpen();
    showLoginButtons(Config::GuestMode, code);
}

void afterCheck(int code, const std::string& baseUrl, const std::string& packName)
{
    if (ResourceManager::checkUpdate(baseUrl, packName))
        showUpdate();
    else
        finishCheck(code);
}

// Asks the server about this device. An accepted answer goes on to the update check; a refusal
// either ends the app after the player confirms, or offers a retry that calls this function again.
void checkVersion()
{
    Server::CheckDevice([](const engine::Json& answer) {
        const auto envelope = ServerProtocol::envelopeOf(answer);
        if (envelope.result == 0) {
            afterCheck(static_cast<int>(AnswerValue::whole(answer, "code", 0)), AnswerValue::text(answer, "base_url"),
                       AnswerValue::text(answer, "packname"));
            // Both features are on only for the value 1; an answer that lacks the field switches
            // them off.
            Config::AllowShare = AnswerValue::whole(answer, "share", 0) == 1;
            Config::CDKey = AnswerValue::whole(answer, "cdkey", 0) == 1;
            return;
        }
        const std::string key = envelope.error;
        if (quitsOnRefusal(Host::get().AppVersion())) {
            // The reason comes first, and only confirming it brings the notice of closing and
            // starts the quit.
            Global::showMessageConfirmWithID(key, [] {
                Global::showMessageConfirm(Global::getMessage("5秒后游戏退出"));
                quitApp();
            });
            return;
        }
        Global::showMessageRetryWithID(key, [] { checkVersion(); });
    });
}

// A text label of the login buttons, in the holder node.
void putLabel(const std::string& holderName, const std::string& text, bool outlined)
{
    auto holder = outlet(holderName);
    if (!holder)
        return;
    // The buttons can be shown again on the same layout, and without this the captions would pile
    // up on each other.
    holder->removeAllChildren();
    auto label = engine::Label::create(text, kFont, 30.f * Global::scaleFactor);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(holder->getContentSize().width / 2.f, holder->getContentSize().height / 2.f);
    if (outlined)
        label->enableOutline(kOutline, 2.f * Global::scaleFactor);
    holder->addChild(label);
    holder->setVisible(true);
}

// Moves the button to the layout's horizontal centre and its caption by the same distance.
void centre(const std::string& button, const std::string& caption)
{
    auto b = outlet(button);
    if (!b || !mLayout)
        return;
    // The shift is taken before the button moves, because the caption needs the same one. With a
    // layout 960 wide and the button at 300, dx is 180, so a caption at 310 ends at 490 and keeps
    // its offset of 10.
    const float dx = mLayout->node()->getContentSize().width / 2.f - b->getPositionX();
    b->setPositionX(b->getPositionX() + dx);
    if (auto c = outlet(caption))
        c->setPositionX(c->getPositionX() + dx);
}

// The title scene lives: the clouds drift to and fro, the two heroes idle with a slow squash.
void animateScenery()
{
    const float s = Global::scaleFactor;
    int n = 0;
    for (const char* name : {"Cloud1", "Cloud2", "Cloud3"}) {
        auto cloud = outlet(name);
        if (!cloud)
            continue;
        // The count n goes up only for clouds that exist, in the next statement, after its parity
        // has been used here. Three clouds drift by 40, -30 and 40 scaled points in 9, 12 and 15
        // seconds a way, so they do not move in step.
        const float drift = (n % 2 == 0 ? 40.f : -30.f) * s;
        const float time = 9.f + 3.f * static_cast<float>(n++);
        cloud->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::EaseInOut::create(engine::MoveBy::create(time, {drift, 0.f}), 2.f),
             engine::EaseInOut::create(engine::MoveBy::create(time, {-drift, 0.f}), 2.f)})));
    }
    float beat = 0.6f;
    for (const char* name : {"HeroLeft", "HeroRight"}) {
        auto hero = outlet(name);
        if (!hero)
            continue;
        // ScaleTo sets absolute values, so the layout's own scale is read first; squash and return
        // are both based on it. A mirrored hero with a negative x scale stays mirrored.
        const float sx = hero->getScaleX();
        const float sy = hero->getScaleY();
        hero->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::EaseInOut::create(engine::ScaleTo::create(beat, sx * 1.05f, sy * 0.95f), 2.f),
             engine::EaseInOut::create(engine::ScaleTo::create(beat, sx, sy), 2.f)})));
        // The second hero takes 0.75 seconds a half beat instead of 0.6, so the two fall out of
        // step.
        beat += 0.15f;
    }
}

// Logs in with the host's UUID as identity, without asking for a name or password here. The answer
// goes to DirectLoginCallback.
void guestLogin()
{
    Global::playButtonSound();
    Server::Login(0, Host::get().getUUID(), {}, &DirectLoginCallback);
}

void platformLogin()
{
    Global::playButtonSound();
    // The channel named in the test gets no connecting notice before the platform's login opens.
    if (Host::get().AppChannel() != "vexlane")
        Server::showConnecting();
    Host::get().PlatformLogin();
}

void extraLogin()
{
    Global::playButtonSound();
    Server::showConnecting();
    Host::get().PlatformLoginOS();
}

void runQueue();

// Runs once the queue of requests is empty and picks the first screen. It relies on the stage
// answer, which createUserComplete queues first, because the last unlocked tollgate decides: 2 or
// more leads to the main scene, 1 to the first battle.
void finishLogin()
{
    if (links.refreshActivityStages)
        links.refreshActivityStages();
    if (ThirdParty::PayHandle && ThirdParty::PayHandle->hasInit())
        ThirdParty::PayHandle->init();
    if (TollgateData::getLastUnlock() > 1) {
        // Team resources are queued before the main scene is asked for.
        if (links.queueTeamResources)
            links.queueTeamResources();
        if (links.showMainScene)
            links.showMainScene();
        else
            showLoginDone(LoginDestination::MainScene);
        return;
    }
    // The current tollgate is set before the battle hook runs, so the battle starts with 1
    // selected.
    TollgateData::setTollgate(1);
    if (links.startFirstBattle)
        links.startFirstBattle();
    else
        showLoginDone(LoginDestination::FirstTollgate);
}

// Works through the queue one request at a time: send the front entry, store its answer, call
// itself for the next. An empty queue is the normal way out and finishes the login.
void runQueue()
{
    if (mQueue.size() == 0) {
        finishLogin();
        return;
    }
    const InfoEntry& entry = mQueue.first()->mValue;
    Server::GetUserInfo(entry.sections, [](int status, const engine::Json& data) {
        if (status != 0) {
            // The same request goes again once the player has read why it failed.
            Global::showMessageConfirmWithID(Server::errorKey(data), [] { runQueue(); });
            return;
        }
        // The queue may have been emptied while the request was under way, as reset() does; the
        // late answer then has no entry to serve.
        if (mQueue.size() == 0)
            return;
        // The handler is copied out because the pop removes the entry that holds it. Popping first
        // also means the queue already shows only the remaining work while the handler runs.
        auto handler = mQueue.first()->mValue.handler;
        mQueue.popFront();
        handler(data);
        runQueue();
    });
}

// The agreement on the first run, else the login once the scene comes on stage; first what the
// player must hear of the install's own files. While the data folder cannot be written nothing
// goes further: every launch would make a new account that the next one forgets.
void begin(const engine::ScenePtr& scene)
{
    auto& host = Host::get();
    // The dialog and the enter callback hold the scene weakly, so waiting does not keep it alive.
    // They also compare it with getScene(), so a retry from an old scene cannot start the login of
    // a newer one.
    std::weak_ptr<engine::Scene> weak = scene;
    if (const std::string folder = host.unwritableFolder(); !folder.empty()) {
        engine::logError("login: the data folder " + folder + " cannot be written; the login waits");
        // Retry enters begin() again, which tests the folder afresh. The return below keeps both
        // the agreement and the login from starting meanwhile.
        Global::showMessageRetry(string::format(Global::getMessage("HintDataFolderReadOnly"), {folder}), [weak] {
            if (auto self = weak.lock(); self && getScene() == self)
                begin(self);
        }, scene);
        return;
    }
    if (const std::string record = host.renewedDeviceRecord(); !record.empty() && !mRenewalShown) {
        // Marked before the message is shown, so entering begin() again does not repeat it. There
        // is no return here: the login goes on behind the message.
        mRenewalShown = true;
        Global::showMessageConfirm(string::format(Global::getMessage("HintDeviceRecordRenewed"), {record}), {}, scene);
    }
    // A setting that was never written reads as 0 and so counts as a first run.
    if (engine::UserDefault::getInstance().getIntegerForKey("firstLogin", 0) == 0) {
        UserAgreementUI::show(scene);
        return;
    }
    // The login starts once, when this scene is on stage.
    auto start = [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // Cleared before anything else, so that the scene entering the stage again does not log in
        // a second time.
        self->setOnEnterCallback(nullptr);
        if (getScene() == self)
            login();
    };
    // Called from create(), the scene is not on stage yet and the start waits for its entry.
    // Called from the retry message, it may already be running, and no further entry would come.
    if (scene->isRunning())
        start();
    else
        scene->setOnEnterCallback(start);
}

}  // namespace

engine::ScenePtr getScene() { return mScene.lock(); }

CCBNodePtr getLayout() { return mLayout; }

bool hasUpdated() { return mUpdateFlag; }

// Looks at the last character only: versions ending in 2 to 9 give true, so "1.0.3" and "1.0.12"
// do, while "1.0.1", "1.0.10" and an empty version do not.
bool quitsOnRefusal(const std::string& appVersion)
{
    if (appVersion.empty())
        return false;
    const char last = appVersion.back();
    return last >= '2' && last <= '9';
}

// Builds the scene and starts its login flow. Only a weak reference is kept here, so the caller
// must hold the returned pointer until the scene is on stage.
engine::ScenePtr create()
{
    auto scene = engine::Scene::create();
    mScene = scene;
    // The login's layout goes with its scene, or the battle and the hub keep its pictures loaded.
    std::weak_ptr<engine::Scene> weak = scene;
    scene->setOnExitCallback([weak] {
        // A new login scene may have been created before the old one leaves; the comparison keeps
        // the old one's exit from releasing the new one's layout.
        if (auto self = weak.lock(); self && getScene() == self) {
            mLayout.reset();
            mBar.reset();
        }
    });
    auto& settings = engine::UserDefault::getInstance();
    auto& audio = engine::Audio::getInstance();
    // The switches count as on when never saved. Volumes are set before the music starts, so a
    // muted player does not hear its beginning.
    if (settings.getIntegerForKey("SoundSwitch", 1) == 0)
        audio.setEffectsVolume(0.f);
    if (settings.getIntegerForKey("MusicSwitch", 1) == 0)
        audio.setMusicVolume(0.f);
    CommonFunc::playMusic("music/Main_BGM.mp3", true);
    // Must follow the assignment of mScene, which begin() and login() read through getScene().
    begin(scene);
    return scene;
}

// Builds the login layout on the current scene and starts the version check. It can run again on
// the same scene: the update flag is cleared and the previous layout is taken off first.
void login()
{
    auto scene = getScene();
    if (!scene)
        return;
    mUpdateFlag = false;
    ThirdParty::Init();
    if (mLayout)
        mLayout->node()->removeFromParent();
    // The names must match the callback names in the layout file. The table is filled before the
    // layout is created, because create() receives it.
    engine::LayoutCallbackTable owner;
    owner.set("onClickGamecenter", std::function<void()>(&guestLogin));
    owner.set("onClickFacebook", std::function<void()>(&platformLogin));
    owner.set("onClickExtra", std::function<void()>(&extraLogin));
    mLayout = CCBNode::create(kLayout, &owner);
    setLoginCaptions(mLayout);
    // The login buttons stay hidden until the version check has passed and showLoginButtons
    // chooses among them.
    for (const char* hidden : {"ConfirmButton", "FackbookButton", "Title1", "UpdateNode"})
        setVisible(hidden, false);
    mLayout->node()->setPosition(Global::centerPoint);
    scene->addChild(mLayout->node());
    animateScenery();
    // Comes last, since its answer shows buttons and the update bar through the layout's outlets.
    checkVersion();
}

void setLoginCaptions(const CCBNodePtr& layout)
{
    setOutletCaptions(layout, {{"GameTitle", "HintUiLogin_1"}, {"Title1", "HintUiLogin_2"}, {"OSLogin_T", "HintUiLogin_3"}});
}

void showLoginButtons(int guestMode, int code)
{
    // Only mode 1 looks at the code of the version answer. With code 0 it offers guest and
    // platform login side by side; with code 3, say, it falls through to the default, a single
    // centred platform button. Unknown modes end there as well.
    switch (guestMode) {
    case 4:
        for (const char* shown : {"FackbookButton", "ExtraButton", "PlatformName", "PlatformNameExtra"})
            setVisible(shown, true);
        // The extra platform's name is shown as configured, while the other one is a message key
        // that is looked up first.
        putLabel("PlatformNameExtra", Config::PlatformNameExtra, false);
        putLabel("PlatformName", Global::getMessage(Config::PlatformName), false);
        break;
    case 3:
        setVisible("ExtraButton", true);
        setVisible("OSLogin_T", true);
        centre("ExtraButton", "OSLogin_T");
        break;
    case 2:
        setVisible("ConfirmButton", true);
        setVisible("Title1", true);
        centre("ConfirmButton", "Title1");
        break;
    case 1:
        if (code == 0) {
            for (const char* shown : {"ConfirmButton", "Title1", "FackbookButton", "PlatformName"})
                setVisible(shown, true);
            putLabel("PlatformName", Global::getMessage(Config::PlatformName), true);
            break;
        }
        [[fallthrough]];
    default:
        setVisible("FackbookButton", true);
        setVisible("PlatformName", true);
        putLabel("PlatformName", Global::getMessage(Config::PlatformName), true);
        centre("FackbookButton", "PlatformName");
        break;
    }
}

// Takes the answer of a login. A failure shows its message and leaves the buttons as they are, so
// the player can try again. A success fills the model from the payload, then either asks a new
// user for name and icon or goes on to createUserComplete.
void DirectLoginCallback(int status, const engine::Json& payload)
{
    // Done before the status is tested, so that the notice goes away after a failure too.
    Server::removeConnecting();
    if (status != 0) {
        Global::showMessageConfirmWithID(Server::errorKey(payload));
        return;
    }
    // The local state is set up before the sections of the payload are read into the model, so
    // this block must stay ahead of the init calls that take the payload.
    PlayerData::initLocal();
    if (links.forgetShopGoods)
        links.forgetShopGoods();
    EquipData::init();
    PlayerData::initPlayer(section(payload, "player"));
    PlayerData::initTower(sectionOrNull(payload, "tower"));
    PlayerData::initLoginReward(section(payload, "login_reward"));
    PlayerData::setStrengthBuyTimes(AnswerValue::whole(payload, "strength_buy_times", 0));
    if (links.initEndlessPools)
        links.initEndlessPools();
    if (AnswerValue::whole(payload, "new_user", 0) == 1) {
        for (const char* hidden : {"ConfirmButton", "Title1", "FackbookButton", "PlatformName"})
            setVisible(hidden, false);
        CreateUserUI::show(AnswerValue::text(payload, "rand_name"),
                           static_cast<int>(AnswerValue::whole(payload, "rand_icon", 0)));
        // Returns without queueing any requests: for a new user createUserComplete has to wait
        // until the account has its name and icon.
        return;
    }
    createUserComplete();
}

// Queues the remaining account data as three requests and starts them. Clearing first drops what
// an interrupted login left behind, so no section is asked for twice.
void createUserComplete()
{
    mQueue.clear();
    mQueue.pushBack({{"stage"}, [](const engine::Json& data) { TollgateData::init(sectionOrNull(data, "stage")); }});
    mQueue.pushBack({{"backpack"}, [](const engine::Json& data) { PlayerData::initBackpack(sectionOrNull(data, "backpack")); }});
    mQueue.pushBack({{"mission", "achievement", "step_guide", "gift_close", "rank_reward_show", "shop", "lottery",
                      "shop_url_pic", "competitive", "fate", "unfd_cnt", "month_card"},
                     [](const engine::Json& data) {
                         // Emptied first, so that a second login in the same run does not keep
                         // missions of the account before.
                         PlayerData::mMission.clear();
                         PlayerData::updateMission(section(data, "mission"));
                         PlayerData::updateAchievement(section(data, "achievement"));
                         PlayerData::rankRewardShow = sectionOrNull(data, "rank_reward_show");
                         ShopData::init(section(data, "shop"), AnswerValue::text(data, "shop_url_pic"));
                         if (links.initGuideSteps)
                             links.initGuideSteps(sectionOrNull(data, "step_guide"));
                         PlayerData::initLottery(section(data, "lottery"));
                         PlayerData::initFate(section(data, "fate"));
                         PlayerData::initPvpEnemyInfo(section(data, "competitive"));
                         PlayerData::mStrenSwitch = static_cast<int>(AnswerValue::whole(data, "gift_close", 0));
                         PlayerData::initMonthCard(section(data, "month_card"));
                     }});
    runQueue();
}

// The section lists of the requests not yet answered, in order. The one under way is included, as
// it leaves the queue only on success: right after createUserComplete there are three.
std::vector<std::vector<std::string>> pendingUserInfo()
{
    std::vector<std::vector<std::string>> out;
    for (size_t i = 0; i < mQueue.size(); ++i)
        out.push_back(mQueue.get(i)->mValue.sections);
    return out;
}

// Returns the login's state to that of a fresh start. The hooks in links are dropped too, so they
// must be set again before the next login that needs them.
void reset()
{
    mScene.reset();
    mLayout.reset();
    mBar.reset();
    mUpdateFlag = false;
    mRenewalShown = false;
    mQueue.clear();
    links = {};
}

}  // namespace LoginScene
