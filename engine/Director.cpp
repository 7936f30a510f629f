// Director: scene stack, the frame and its time.
#include "engine/Director.hpp"

#include "engine/Backend.hpp"
#include "engine/Log.hpp"
#include "engine/MainThread.hpp"

#include <climits>

namespace engine {
namespace {

// Shows the outgoing scene fading to black, then the incoming one fading in from black.
class TransitionFade : public Scene {
public:
    TransitionFade(ScenePtr out, ScenePtr in, float seconds) : out_(std::move(out)), in_(std::move(in)), duration_(seconds) {}

    const ScenePtr& incoming() const { return in_; }

    void onEnter() override
    {
        Scene::onEnter();
        scheduleUpdate(INT_MIN + 1);
    }

    void update(float dt) override
    {
        elapsed_ += dt;
        if (elapsed_ >= duration_ * 0.5f && !swapped_) {
            swapped_ = true;
            if (out_) {
                out_->cleanup();
                out_.reset();
            }
            in_->onEnter();
        }
        if (elapsed_ >= duration_)
            Director::getInstance().replaceScene(in_);
    }

    void onExit() override
    {
        Scene::onExit();
        if (out_) {
            out_->cleanup();
            out_.reset();
        }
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
    if (!scene)
        return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    next_ = scene;
    nextIsPop_ = false;
    nextKeepsOld_ = false;
}

void Director::replaceScene(const ScenePtr& scene, float seconds)
{
    if (!scene)
        return;
    if (!running_ || seconds <= 0.f) {
        replaceScene(scene);
        return;
    }
    // The outgoing scene leaves the stage now; it is drawn until the screen is black.
    ScenePtr out = running_;
    out->onExit();
    next_.reset();
    auto fade = std::make_shared<TransitionFade>(out, scene, seconds);
    stack_.back() = fade;
    enterScene(fade);
}

void Director::pushScene(const ScenePtr& scene)
{
    if (!scene)
        return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    next_ = scene;
    nextIsPop_ = false;
    nextKeepsOld_ = true;
}

void Director::popScene()
{
    if (stack_.size() <= 1) {
        end();
        return;
    }
    nextIsPop_ = true;
    next_ = stack_[stack_.size() - 2];
}

void Director::setNextScene()
{
    ScenePtr next = std::move(next_);
    next_.reset();
    if (nextIsPop_) {
        nextIsPop_ = false;
        if (running_) {
            running_->onExit();
            running_->cleanup();
        }
        stack_.pop_back();
        enterScene(stack_.back());
        return;
    }
    if (running_) {
        auto* fade = dynamic_cast<TransitionFade*>(running_.get());
        bool fadeFinishing = fade && fade->incoming() == next;
        if (fadeFinishing) {
            // The incoming scene is on stage already; only the transition leaves.
            running_->onExit();
            running_->cleanup();
        } else if (nextKeepsOld_) {
            running_->onExit();
        } else {
            running_->onExit();
            running_->cleanup();
        }
    }
    if (nextKeepsOld_)
        stack_.push_back(next);
    else if (stack_.empty())
        stack_.push_back(next);
    else
        stack_.back() = next;
    nextKeepsOld_ = false;
    enterScene(next);
}

void Director::tick(float dt)
{
    lastDt_ = dt;
    ++frames_;
    drainMainThreadQueue();
    if (next_)
        setNextScene();
    if (!paused_)
        scheduler_.update(dt * timeScale_);
}

void Director::drawScene()
{
    if (!backend_)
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
        case InputEvent::Kind::TextInput:
            if (textInput_)
                textInput_(e.text);
            break;
        case InputEvent::Kind::Quit: ending_ = true; break;
        case InputEvent::Kind::FocusLost:
        case InputEvent::Kind::FocusGained:
        case InputEvent::Kind::Minimized:
        case InputEvent::Kind::Restored:
            if (lifecycle_)
                lifecycle_(e.kind);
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
    actionManager_.reset();
    dispatcher_.reset();
    scheduler_.reset();
    scheduler_.scheduleUpdate(&actionManager_, INT_MIN, [this](float d) { actionManager_.update(d); });
    clearMainThreadQueue();
    paused_ = false;
    timeScale_ = 1.f;
    ending_ = false;
    frames_ = 0;
    scaleFactor_ = 1.f;
    lifecycle_ = nullptr;
    textInput_ = nullptr;
}

} // namespace engine
