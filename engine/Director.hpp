// The Director runs the frame: input events, then schedulers and actions (node updates among
// them), then drawing. Drawing changes no state. Tests call tick(dt) directly with a fixed dt.
#pragma once
#include "engine/Action.hpp"
#include "engine/Backend.hpp"
#include "engine/Events.hpp"
#include "engine/Scene.hpp"
#include "engine/Scheduler.hpp"

#include <memory>
#include <vector>

namespace engine {

class Director {
public:
    static Director& getInstance();

    // The backend is owned by the caller and must outlive its use here.
    void setBackend(Backend* backend) { backend_ = backend; }
    Backend* getBackend() const { return backend_; }

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    EventDispatcher& getEventDispatcher() { return dispatcher_; }

    // Scenes --------------------------------------------------------------------------------
    void runWithScene(const ScenePtr& scene);
    // Scene switches take effect at the start of the next tick (at once when nothing runs yet);
    // the last one asked for wins. The old scene leaves the stage and is cleaned up.
    void replaceScene(const ScenePtr& scene);
    // Fades the old scene out and the new one in through black over `seconds`: the old scene
    // leaves the stage when the fade starts and is cleaned up at half time, when the new one comes
    // on stage; the new one is the running scene from the tick the fade ends. No input meanwhile.
    void replaceScene(const ScenePtr& scene, float seconds);
    // The old scene stays, off stage with its schedules and actions paused, under the new one.
    void pushScene(const ScenePtr& scene);
    // Back to the scene below, which resumes; with nothing below, the Director ends.
    void popScene();
    ScenePtr getRunningScene() const { return running_; }
    size_t sceneStackDepth() const { return stack_.size(); }

    // Design area ---------------------------------------------------------------------------
    // The scale factor multiplies the 640 x 960 design area (and the 720 x 1136 resource area).
    void setScaleFactor(float scale) { scaleFactor_ = scale; }
    float getScaleFactor() const { return scaleFactor_; }
    Size getWinSize() const { return {640.f * scaleFactor_, 960.f * scaleFactor_}; }
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {}; }
    Size getResourceSize() const { return {720.f * scaleFactor_, 1136.f * scaleFactor_}; }

    // Time ------------------------------------------------------------------------------------
    // Every scheduler, action and animation stops; input, drawing and posted tasks go on.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Scales the dt of schedulers, actions and animations (1, 2, 0.5, any non-negative).
    void setTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
    float getTimeScale() const { return timeScale_; }
    // With a step above 0, schedulers advance only in whole steps of scaled time: a frame runs as
    // many as its scaled dt has gathered (none, one, two at double speed ...), the rest carried
    // to the next frame, so the game's time is the same however fast the window draws. 0 turns it off.
    void setFixedStep(float seconds);
    float getFixedStep() const { return fixedStep_; }
    void setAnimationInterval(float secondsPerFrame) { animationInterval_ = secondsPerFrame; }
    float getAnimationInterval() const { return animationInterval_; }
    float getFrameRate() const { return animationInterval_ > 0.f ? 1.f / animationInterval_ : 0.f; }
    // The dt of the frame being run, before time scale.
    float getDeltaTime() const { return lastDt_; }
    uint64_t getTotalFrames() const { return frames_; }

    // Frame -----------------------------------------------------------------------------------
    // Posted tasks, scene switch, schedulers and actions.
    void tick(float dt);
    // Draws the running scene through the backend's renderer, unless drawing is off.
    void drawScene();
    // Off for a run that shows nothing (headless without a screenshot): no draw walk at all. Drawing
    // changes no state the game sees, so the run goes as it would drawn.
    void setDrawing(bool on) { drawing_ = on; }
    bool isDrawing() const { return drawing_; }
    // Reads backend input and hands it to the dispatcher. Returns false when the window closes.
    bool processInput();
    // input + tick + draw + present.
    bool frame(float dt);

    // Hooks for the host's app life-cycle messages (focus, minimise).
    void setLifecycleHandler(std::function<void(InputEvent::Kind)> fn) { lifecycle_ = std::move(fn); }
    // Text typed while text input is on; edit boxes listen here.
    void setTextInputHandler(std::function<void(const std::string&)> fn) { textInput_ = std::move(fn); }

    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }

    // Drops every scene, schedule, action and listener (between test cases).
    void reset();

private:
    Director();
    // The switch that replaceScene and pushScene ask for, made at the next tick.
    void askForScene(const ScenePtr& scene, bool keepsOld, float fadeSeconds);
    void setNextScene();
    void enterScene(const ScenePtr& scene);
    void finishFade();

    Backend* backend_ = nullptr;
    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher dispatcher_;
    ScenePtr running_;
    // Whether the running scene is a fade, which every tick asks.
    bool fading_ = false;
    ScenePtr next_;
    bool nextIsPop_ = false;
    bool nextKeepsOld_ = false;
    float nextFade_ = 0.f;
    std::vector<ScenePtr> stack_;
    float scaleFactor_ = 1.f;
    bool paused_ = false;
    float timeScale_ = 1.f;
    float fixedStep_ = 0.f;
    double stepCarry_ = 0.0;
    float animationInterval_ = 1.f / 60.f;
    float lastDt_ = 0.f;
    uint64_t frames_ = 0;
    bool ending_ = false;
    bool drawing_ = true;
    std::function<void(InputEvent::Kind)> lifecycle_;
    std::function<void(const std::string&)> textInput_;
};

} // namespace engine
