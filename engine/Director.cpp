// Director: scene stack, the frame and its time.
#include "engine/Director.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#include <unistd.h>
#endif

#include "engine/Backend.hpp"
#include "engine/CallbackGuard.hpp"
#include "engine/Log.hpp"
#include "engine/MainThread.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <algorithm>
#include <climits>

namespace engine {
namespace {

// Shows the outgoing scene fading to black, then the incoming one fading in from black. The
// outgoing scene is off stage from the start and cleaned up once the screen is black; the
// incoming one comes on stage then, and the Director hands the screen to it at the end.
class TransitionFade : public Scene {
public:
    TransitionFade(ScenePtr out, ScenePtr in, float seconds) : out_(std::move(out)), in_(std::move(in)), duration_(seconds) {}

    const ScenePtr& incoming() const { return in_; }
    bool isFinished() const { return elapsed_ + 1e-6f >= duration_; }
    // The incoming scene now belongs to the Director: leaving or cleaning the fade leaves it alone.
    void handOver() { handedOver_ = true; }

    void onEnter() override
    {
        Scene::onEnter();
        // Back from a pushed scene after the swap: the incoming scene was taken off with us.
        if (swapped_ && !in_->isRunning())
            in_->onEnter();
        scheduleUpdate(INT_MIN + 1);
    }

    void update(float dt) override
    {
        elapsed_ += dt;
        if (elapsed_ + 1e-6f >= duration_ * 0.5f && !swapped_) {
            swapped_ = true;
            if (out_) {
                out_->cleanup();
                out_.reset();
            }
            in_->onEnter();
        }
    }

    void onExit() override
    {
        Scene::onExit();
        if (!handedOver_ && in_->isRunning())
            in_->onExit();
    }

    void cleanup() override
    {
        Scene::cleanup();
        if (out_) {
            out_->cleanup();
            out_.reset();
        }
        // Replaced before the end: the incoming scene never gets the screen.
        if (!handedOver_)
            in_->cleanup();
    }

    void visit(Renderer& renderer, const DrawState& parent) override
    {
        float half = duration_ * 0.5f;
        float t = half > 0.f ? elapsed_ / half : 2.f;
        float black;
        if (!swapped_) {
            if (out_)
                out_->visit(renderer, parent);
            black = std::min(t, 1.f);
        } else {
            in_->visit(renderer, parent);
            black = std::max(0.f, 2.f - t);
        }
        Size s = Director::getInstance().getWinSize();
        const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
        drawQuad(renderer, nullptr, corners, Color4B(0, 0, 0, static_cast<uint8_t>(black * 255.f)));
    }

private:
    ScenePtr out_;
    ScenePtr in_;
    float duration_;
    float elapsed_ = 0.f;
    bool swapped_ = false;
    bool handedOver_ = false;
};

} // namespace

Director& Director::getInstance()
{
    // Never destroyed: nodes released during static destruction still unregister here.
    static Director* instance = new Director();
    return *instance;
}

Director::Director()
{
    scheduler_.scheduleUpdate(&actionManager_, INT_MIN, [this](float dt) { actionManager_.update(dt); });
}

void Director::enterScene(const ScenePtr& scene)
{
    running_ = scene;
    if (running_ && !running_->isRunning())
        running_->onEnter();
    fading_ = dynamic_cast<TransitionFade*>(running_.get()) != nullptr;
    // No screen takes input while a fade runs.
    dispatcher_.setInputEnabled(!fading_);
}

void Director::runWithScene(const ScenePtr& scene)
{
    if (running_) {
        replaceScene(scene);
        return;
    }
    stack_.push_back(scene);
    enterScene(scene);
}

void Director::replaceScene(const ScenePtr& scene)
{
    replaceScene(scene, 0.f);
}

void Director::replaceScene(const ScenePtr& scene, float seconds)
{
    askForScene(scene, false, seconds > 0.f ? seconds : 0.f);
}

void Director::pushScene(const ScenePtr& scene) { askForScene(scene, true, 0.f); }

void Director::askForScene(const ScenePtr& scene, bool keepsOld, float fadeSeconds)
{
    if (!scene)
        return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    next_ = scene;
    nextIsPop_ = false;
    nextKeepsOld_ = keepsOld;
    nextFade_ = fadeSeconds;
}

void Director::popScene()
{
    if (stack_.size() <= 1) {
        end();
        return;
    }
    nextIsPop_ = true;
    nextKeepsOld_ = false;
    nextFade_ = 0.f;
    next_ = stack_[stack_.size() - 2];
}

namespace {

// The last scene's nodes are gone: the pictures only they showed go too, and the freed pages go
// back to the system, or the process keeps the hub's share resident through the whole battle.
void releaseFreedMemory()
{
    SpriteFrameCache::getInstance().releaseUnusedTextures();
#ifdef __GLIBC__
    // Handing pages back walks every free chunk, and the next scene faults back in what it
    // reuses. A scene that took no more heap than the ones before it since the last trim (one
    // arena battle after another) leaves only pages the next one reuses: the heap is trimmed once
    // it has grown by a few MiB since.
    constexpr uintptr_t kGrowth = 4u << 20;
    static uintptr_t trimmedAt = 0;
    if (reinterpret_cast<uintptr_t>(sbrk(0)) >= trimmedAt + kGrowth) {
        malloc_trim(0);
        trimmedAt = reinterpret_cast<uintptr_t>(sbrk(0));
    }
#endif
}

} // namespace

void Director::finishFade()
{
    auto* fade = dynamic_cast<TransitionFade*>(running_.get());
    if (!fade)
        return;
    // The incoming scene is on stage already; only the transition leaves.
    ScenePtr in = fade->incoming();
    fade->handOver();
    running_->onExit();
    running_->cleanup();
    stack_.back() = in;
    enterScene(in);
    releaseFreedMemory();
}

void Director::setNextScene()
{
    ScenePtr next = std::move(next_);
    next_.reset();
    const float fadeSeconds = nextFade_;
    const bool keepsOld = nextKeepsOld_;
    nextFade_ = 0.f;
    nextKeepsOld_ = false;
    if (nextIsPop_) {
        nextIsPop_ = false;
        if (running_) {
            running_->onExit();
            running_->cleanup();
        }
        stack_.pop_back();
        enterScene(stack_.back());
        releaseFreedMemory();
        return;
    }
    auto* fade = dynamic_cast<TransitionFade*>(running_.get());
    if (fade && !keepsOld && fade->incoming() == next) {
        finishFade();
        return;
    }
    if (running_) {
        running_->onExit();
        // A fade cleans the outgoing scene up itself, once the screen is black.
        if (!keepsOld && fadeSeconds <= 0.f)
            running_->cleanup();
    }
    if (fadeSeconds > 0.f && running_)
        next = std::make_shared<TransitionFade>(running_, next, fadeSeconds);
    if (keepsOld || stack_.empty())
        stack_.push_back(next);
    else
        stack_.back() = next;
    enterScene(next);
    releaseFreedMemory();
}

void Director::setFixedStep(float seconds)
{
    fixedStep_ = seconds > 0.f ? seconds : 0.f;
    stepCarry_ = 0.0;
}

void Director::tick(float dt)
{
    lastDt_ = dt;
    ++frames_;
    drainMainThreadQueue();
    if (next_)
        setNextScene();
    if (!paused_) {
        if (fixedStep_ > 0.f) {
            stepCarry_ += static_cast<double>(dt) * timeScale_;
            // A hair under a step counts as one: frames of exactly one step must not drift.
            const double whole = fixedStep_ * (1.0 - 1e-4);
            while (stepCarry_ >= whole) {
                stepCarry_ = std::max(0.0, stepCarry_ - fixedStep_);
                scheduler_.update(fixedStep_);
            }
        } else {
            scheduler_.update(dt * timeScale_);
        }
    }
    // A fade that reached its end hands the screen over in the same frame.
    if (fading_ && static_cast<TransitionFade*>(running_.get())->isFinished())
        finishFade();
}

void Director::drawScene()
{
    if (!backend_ || !drawing_)
        return;
    Renderer& r = backend_->renderer();
    r.beginFrame(Color4B(0, 0, 0, 255));
    if (running_)
        running_->visit(r, DrawState{});
    r.endFrame();
}

bool Director::processInput()
{
    if (!backend_)
        return !ending_;
    std::vector<InputEvent> events;
    backend_->pollEvents(events);
    for (const auto& e : events) {
        switch (e.kind) {
        case InputEvent::Kind::TouchBegan: dispatcher_.dispatchTouchBegan(e.touchId, e.location); break;
        case InputEvent::Kind::TouchMoved: dispatcher_.dispatchTouchMoved(e.touchId, e.location); break;
        case InputEvent::Kind::TouchEnded: dispatcher_.dispatchTouchEnded(e.touchId, e.location); break;
        case InputEvent::Kind::TouchCancelled: dispatcher_.dispatchTouchCancelled(e.touchId); break;
        case InputEvent::Kind::KeyPressed: dispatcher_.dispatchKeyPressed(e.key); break;
        case InputEvent::Kind::KeyReleased: dispatcher_.dispatchKeyReleased(e.key); break;
        // Guarded as listeners are: an error in one handler must not lose the events after it in
        // the batch, a close request among them.
        case InputEvent::Kind::TextInput:
            if (textInput_)
                guardCallback([&] { textInput_(e.text); });
            break;
        case InputEvent::Kind::Quit: ending_ = true; break;
        case InputEvent::Kind::FocusLost:
        case InputEvent::Kind::FocusGained:
        case InputEvent::Kind::Minimized:
        case InputEvent::Kind::Restored:
            if (lifecycle_)
                guardCallback([&] { lifecycle_(e.kind); });
            break;
        }
    }
    return !ending_;
}

bool Director::frame(float dt)
{
    if (!processInput())
        return false;
    tick(dt);
    drawScene();
    if (backend_)
        backend_->present();
    return !ending_;
}

void Director::reset()
{
    ScenePtr running = std::move(running_);
    running_.reset();
    fading_ = false;
    next_.reset();
    if (running) {
        if (running->isRunning())
            running->onExit();
        running->cleanup();
    }
    for (auto& s : stack_)
        if (s && s != running)
            s->cleanup();
    stack_.clear();
    nextIsPop_ = nextKeepsOld_ = false;
    nextFade_ = 0.f;
    actionManager_.reset();
    dispatcher_.reset();
    scheduler_.reset();
    scheduler_.scheduleUpdate(&actionManager_, INT_MIN, [this](float d) { actionManager_.update(d); });
    clearMainThreadQueue();
    paused_ = false;
    timeScale_ = 1.f;
    fixedStep_ = 0.f;
    stepCarry_ = 0.0;
    ending_ = false;
    drawing_ = true;
    frames_ = 0;
    scaleFactor_ = 1.f;
    lifecycle_ = nullptr;
    textInput_ = nullptr;
}

} // namespace engine
