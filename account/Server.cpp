// The server link's transports, connecting overlay and game requests.
#include "account/Server.hpp"

#include "account/AccountLinks.hpp"
#include "account/LoginScene.hpp"
#include "account/ServerRequests.hpp"
#include "account/ThirdParty.hpp"
#include "core/Behavior.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Clock.hpp"
#include "engine/Director.hpp"
#include "engine/HttpClient.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/MainThread.hpp"
#include "host/Host.hpp"

#include <array>

namespace Server {
namespace {

// Sends the program's requests to the login and game servers, fetches pictures, and hands the
// outcome to callbacks. Both transports POST through post(): doRequestWithConnecting holds a
// touch-swallowing overlay while it waits and offers a retry when nothing usable comes back, while
// doRequestWithSilence passes the failure on. The game requests sit on top of them: they refuse
// without a Session, build a signed body and unwrap the answer's envelope. load() has to come
// first, since it seeds the request counter and installs the links for Behavior and AccountLinks.
// The overlay is shared by overlapping requests and counted by holds.
const std::string kSpinnerFile = "Wujian/Loding_Lollipop/Loding_Lollipop_Act.ExportJson";
const std::string kSpinnerName = "Loding_Lollipop_Act";

long long mCounter = 0;
// Weak, because the parent node owns the overlay: one destroyed together with its scene reads as
// absent here instead of being kept alive.
std::weak_ptr<engine::LayerColor> mConnecting;
// Means something only while mConnecting is alive; showConnecting starts it at 1 again for each
// new overlay.
int mHoldCount = 0;

void reportEmpty(const std::string& url, const char* transport)
{
    Host::get().ReportError(url, engine::Clock::format(engine::Clock::now()) + ":" + transport);
}

// POSTs the body; `done` gets the answer text, "" for any failure.
void post(const std::string& url, const std::string& body, std::function<void(const std::string&)> done)
{
    // Logged only in redacted form, since the body can carry the session id or the login token.
    cclog("O:" + url + ":" + ServerProtocol::redactForLog(body));
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Post;
    request.url = url;
    request.body = body;
    request.headers = {"Content-Type: application/x-www-form-urlencoded"};
    request.timeoutSeconds = kTimeoutSeconds;
    engine::HttpClient::getInstance().send(std::move(request), [done = std::move(done)](const engine::HttpResponse& r) {
        if (!r.succeeded && r.statusCode != 0)
            engine::logWarning("server link: HTTP status " + std::to_string(r.statusCode));
        else if (!r.succeeded && !r.error.empty())
            engine::logWarning("server link: " + r.error);
        // From here on a failure and a success with an empty body look the same: both reach
        // decodeAnswer as "" and end as nothing.
        done(r.succeeded ? r.body : std::string());
    });
}

// The decoded answer object, or nothing for an empty answer or one that is no JSON object.
std::optional<engine::Json> decodeAnswer(const std::string& url, const std::string& answer)
{
    if (answer.empty())
        return std::nullopt;
    cclog("I:" + url + ":" + ServerProtocol::redactForLog(answer));
    auto json = engine::parseJson(answer);
    if (!json || !json->is_object()) {
        engine::logError("server link: the answer of " + url + " is not a JSON object");
        return std::nullopt;
    }
    return json;
}

void backToLogin()
{
    ThirdParty::Logout();
    engine::Director::getInstance().replaceScene(LoginScene::create());
}

// Logout and the scene change are handed to the dialog as its action instead of being run here, so
// the message appears over the current scene.
void endSession(const std::string& key) { Global::showMessageConfirmWithID(key, &backToLogin); }

// A server that stays silent must not hold the player: before the login the way out leaves the game,
// after it the way leads back to the login screen.
void showConnectionError(Form form, const std::function<void()>& resend)
{
    if (form == Form::Login)
        Global::showMessageRetryOrLeaveWithID("HintConnectionError", resend, "HintUiMessage_Quit",
                                              [] { Host::get().appSelfkill(); });
    else
        Global::showMessageRetryOrLeaveWithID("HintConnectionError", resend, "HintUiMessage_BackToLogin", &backToLogin);
}

engine::Json keyPayload(std::string key) { return engine::Json(std::move(key)); }

// What the foundation and the player model reach the server through.
void setLinks()
{
    // Behavior's requests are fire and forget: the empty callback drops the outcome, though
    // verified data still updates the player. The first function reports whether a game server
    // address is known yet.
    Behavior::setServerLink([] { return !GameUrl.empty(); },
                            [](const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields) {
                                Fields sent;
                                for (const auto& [key, value] : fields)
                                    sent.emplace_back(key, value);
                                DoRequestSilence(path, sent, {});
                            });
    // Uin is read at each call, so a login that comes after load() is seen without installing the
    // links again.
    AccountLinks::uin = [] { return Uin; };
    AccountLinks::setGiftClose = [](int value, std::function<void(bool)> done) { SetGiftClose(value, std::move(done)); };
    AccountLinks::requestMail = [](AccountLinks::MailDone done) {
        GetMail([done](int status, const engine::Json& data) {
            // On failure the payload is a message key and no mail data, so the receiver gets null
            // and has to go by the status.
            if (done)
                done(status, status == 0 ? data : engine::Json());
        });
    };
}

}  // namespace

void load()
{
    // Starting from the clock keeps values rising across reloads as long as fewer counted requests
    // than seconds went by. A load at 1000 with 5 such requests ends at 1005; a reload at 1060
    // goes on with 1061.
    mCounter = engine::Clock::now();
    mConnecting.reset();
    mHoldCount = 0;
    setLinks();
}

void reset()
{
    GameUrl.clear();
    Uin.clear();
    Token.clear();
    Session.clear();
    mCounter = 0;
    // The overlay may still stand in its scene after this. Without its callback, its later exit
    // leaves the state set here alone.
    if (auto layer = mConnecting.lock())
        layer->setOnExitCallback(nullptr);
    mConnecting.reset();
    mHoldCount = 0;
}

long long nextCounter() { return ++mCounter; }

void showConnecting(const engine::NodePtr& parent)
{
    // While an overlay lives, further calls only add a hold. Their `parent` is ignored and the
    // overlay stays where the first call put it.
    if (!mConnecting.expired()) {
        ++mHoldCount;
        return;
    }
    // A new overlay starts its own count: an old one was forgotten with its holds.
    mHoldCount = 1;
    auto& director = engine::Director::getInstance();
    auto layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    // The overlay's alpha is its dim only; the spinner shows at full strength.
    layer->setCascadeOpacityEnabled(false);
    layer->setPosition(0.f, 0.f);
    auto touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Claiming every touch is what makes swallowing work; a false here would let the touch through
    // to the nodes below.
    touches->onTouchBegan = [](engine::Touch&) { return true; };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, layer.get());
    // Leaving the stage for any reason forgets the overlay, so holds taken in an old scene never
    // keep one in the next.
    std::weak_ptr<engine::LayerColor> weak = layer;
    layer->setOnExitCallback([weak] {
        auto current = mConnecting.lock();
        auto self = weak.lock();
        // An old overlay that leaves late must not wipe the holds of a newer one, so the state is
        // cleared only when this layer is the current one or there is none.
        if (!current || current == self) {
            mConnecting.reset();
            mHoldCount = 0;
        }
    });
    layer->runAction(engine::Sequence::create({
        engine::DelayTime::create(1.f),
        engine::CallFunc::create([weak] {
            // The action belongs to the layer it changes, so it holds it weakly: a strong pointer
            // could keep the two alive in a circle.
            auto self = weak.lock();
            if (!self)
                return;
            engine::ArmatureDataManager::getInstance().addArmatureFileInfo(kSpinnerFile);
            auto spinner = engine::Armature::create(kSpinnerName);
            spinner->setPosition(Global::centerPoint);
            spinner->getAnimation().playWithIndex(0);
            self->addChild(spinner);
            // 51 of 255 is a dim of 20 %. Until this step the alpha is 0, so a request answered
            // within the first second comes and goes unseen.
            self->setOpacity(51);
        }),
    }));
    mConnecting = layer;
    engine::NodePtr holder = parent ? parent : engine::NodePtr(director.getRunningScene());
    // With neither a parent nor a running scene nobody owns the layer: it dies on return,
    // mConnecting reads as expired, and the matching removeConnecting() does nothing.
    if (holder)
        holder->addChild(layer, kConnectingZ, kConnectingTag);
}

void removeConnecting()
{
    auto layer = mConnecting.lock();
    if (!layer)
        return;
    // Two overlapping requests make 2 holds: the first answer leaves 1 and the overlay stays, the
    // second reaches 0 and goes on to remove it.
    if (--mHoldCount > 0)
        return;
    // The state is cleared and the exit callback taken off before the removal, because removal
    // itself makes the layer exit. The local `layer` keeps it alive until the end.
    mConnecting.reset();
    mHoldCount = 0;
    layer->setOnExitCallback(nullptr);
    layer->removeFromParent();
}

int connectingHolds() { return mHoldCount; }

engine::NodePtr connectingLayer() { return mConnecting.lock(); }

void doRequestWithConnecting(const engine::NodePtr& parent, Form form, std::string url, std::string body,
                             AnswerHandler handler)
{
    // Held weakly so that a pending request or an open retry dialog does not keep a closed scene
    // alive.
    std::weak_ptr<engine::Node> weakParent = parent;
    showConnecting(parent);
    // The retry sends exactly this again: same address, same body, so a game request repeats its
    // counter value. A parent that has gone meanwhile gives way to the running scene.
    auto resend = [weakParent, form, url, body, handler] {
        doRequestWithConnecting(weakParent.lock(), form, url, body, handler);
    };
    post(url, body, [form, url, handler, resend](const std::string& answer) {
        // The hold is dropped before anything else, so every way out below releases it and a
        // dialog does not open under the overlay's touch block. A resend takes a new hold of its
        // own.
        removeConnecting();
        auto decoded = decodeAnswer(url, answer);
        if (!decoded) {
            reportEmpty(url, "doRequestWithConnecting");
            showConnectionError(form, resend);
            return;
        }
        // Only the login form looks into the envelope here. For a game request the same key goes
        // on to the handler, where DoGameRequest treats it as a re-login key.
        if (form == Form::Login) {
            auto envelope = ServerProtocol::envelopeOf(*decoded);
            if (envelope.result != 0 && envelope.error == "HintSystemError") {
                Global::showMessageRetryWithID("HintSystemError", resend);
                return;
            }
        }
        if (handler)
            handler(*decoded);
    });
}

void doRequestWithSilence(std::string url, std::string body, SilentHandler handler)
{
    post(url, body, [url, handler](const std::string& answer) {
        auto decoded = decodeAnswer(url, answer);
        if (!decoded)
            reportEmpty(url, "doRequestWithSilence");
        if (handler)
            handler(decoded);
    });
}

void DoGameRequest(const std::string& path, const Fields& fields, Callback callback)
{
    // Nothing is sent without a session. The callback runs right here, before DoGameRequest
    // returns, so callers must have their state ready beforehand.
    if (Session.empty()) {
        if (callback)
            callback(-1, keyPayload("HintLogin"));
        return;
    }
    std::optional<long long> counter;
    // buildGameBody leaves the counter out when no field is present, so none is drawn for such a
    // request and the sequence gets no gap.
    if (ServerProtocol::presentCount(fields) > 0)
        counter = nextCounter();
    std::string body = ServerProtocol::buildGameBody(Session, fields, counter);
    doRequestWithConnecting(nullptr, Form::Game, GameUrl + "/" + path, std::move(body),
                            [callback](const engine::Json& answer) {
                                const auto envelope = ServerProtocol::envelopeOf(answer);
                                // This path ends without the callback, so callers must not rely on
                                // it to undo a waiting state; confirming the dialog replaces the
                                // scene instead.
                                if (envelope.result != 0 && isReloginKey(envelope.error)) {
                                    endSession(envelope.error);
                                    return;
                                }
                                if (envelope.result != 0) {
                                    if (callback)
                                        callback(-1, keyPayload(envelope.error));
                                    return;
                                }
                                // Success without data: there is nothing to verify or apply, and
                                // the payload is null.
                                if (!envelope.data) {
                                    if (callback)
                                        callback(0, engine::Json());
                                    return;
                                }
                                auto data = ServerProtocol::verifiedData(envelope);
                                if (!data) {
                                    engine::logError("server link: an answer's data failed its signature check");
                                    if (callback)
                                        callback(-1, keyPayload("HintNetRequestError"));
                                    return;
                                }
                                // Applied before the callback, so the callback already reads the
                                // updated player model.
                                applyPlayerUpdate(*data);
                                if (callback)
                                    callback(0, *data);
                            });
}

void DoRequestSilence(const std::string& path, const Fields& fields, SilentCallback callback)
{
    if (Session.empty()) {
        if (callback)
            callback(std::nullopt);
        return;
    }
    // Silent requests draw no counter value, so they can run between counted ones without
    // disturbing their sequence.
    std::string body = ServerProtocol::buildGameBody(Session, fields, std::nullopt);
    doRequestWithSilence(GameUrl + "/" + path, std::move(body), [callback](const std::optional<engine::Json>& answer) {
        if (!answer) {
            if (callback)
                callback(std::nullopt);
            return;
        }
        const auto envelope = ServerProtocol::envelopeOf(*answer);
        if (!envelope.data) {
            if (callback)
                callback(engine::Json::object());
            return;
        }
        auto data = ServerProtocol::verifiedData(envelope);
        if (!data) {
            engine::logError("server link: a silent answer's data failed its signature check");
            if (callback)
                callback(std::nullopt);
            return;
        }
        applyPlayerUpdate(*data);
        if (callback)
            callback(*data);
    });
}

void DoRequestSilenceChecked(const std::string& path, const Fields& fields, std::function<void(bool taken)> done)
{
    if (Session.empty()) {
        if (done)
            done(false);
        return;
    }
    std::string body = ServerProtocol::buildGameBody(Session, fields, std::nullopt);
    doRequestWithSilence(GameUrl + "/" + path, std::move(body), [done](const std::optional<engine::Json>& answer) {
        bool taken = false;
        if (answer) {
            const auto envelope = ServerProtocol::envelopeOf(*answer);
            // Result 0 without data counts as taken; result 0 with data counts only if the data
            // verifies. The data is then dropped: unlike in DoRequestSilence, no player section is
            // applied.
            taken = envelope.result == 0 && (!envelope.data || ServerProtocol::verifiedData(envelope));
        }
        if (done)
            done(taken);
    });
}

void GetHttpImage(const std::string& url, Callback callback)
{
    cclog("Request.url" + url);
    // Pictures come from the web only, and no larger than any picture we show.
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        // The refusal is posted instead of called directly, so the caller meets it in the same way
        // as a late network answer.
        if (callback)
            engine::postToMainThread([callback] { callback(-1, keyPayload("HintNetRequestError")); });
        return;
    }
    engine::HttpRequest request;
    request.maxBytes = kImageMaxBytes;
    request.method = engine::HttpMethod::Get;
    request.url = url;
    request.saveToFile = true;
    request.timeoutSeconds = kTimeoutSeconds;
    engine::HttpClient::getInstance().send(std::move(request), [callback](const engine::HttpResponse& r) {
        if (!callback)
            return;
        // A success that left no file counts as a failure too, since the path is all the caller
        // gets.
        if (!r.succeeded || r.filePath.empty())
            callback(-1, keyPayload("HintNetRequestError"));
        else
            callback(0, engine::Json(r.filePath));
    });
}

bool isReloginKey(std::string_view key)
{
    for (auto k : ReloginErrorKeys)
        if (k == key)
            return true;
    return false;
}

// A successful GetHttpImage also yields a text, its file path, so check the status before reading
// a payload as a key.
std::string errorKey(const engine::Json& payload) { return payload.is_string() ? payload.get<std::string>() : ""; }

}  // namespace Server
