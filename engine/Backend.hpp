// The platform behind the engine: a window (or none), its renderer, fonts and input.
// Picked by a word at start-up; game code never asks which one runs.
#pragma once
#include "engine/Events.hpp"
#include "engine/Renderer.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct InputEvent {
    enum class Kind {
        TouchBegan, TouchMoved, TouchEnded, TouchCancelled,
        KeyPressed, KeyReleased, TextInput,
        Quit, FocusLost, FocusGained, Minimized, Restored,
    };
    Kind kind;
    int touchId = 0;
    Vec2 location;        // world design points
    KeyCode key = KeyCode::Unknown;
    std::string text;     // UTF-8, for TextInput
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual Renderer& renderer() = 0;
    virtual FontMetrics& fonts() = 0;
    // Appends the events that arrived since the last call.
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    // Shows the frame just drawn.
    virtual void present() = 0;
    // Writes the last frame drawn as a PNG; false (with a log line) when it cannot.
    virtual bool saveScreenshot(const std::string& path) = 0;
    virtual void startTextInput() {}
    virtual void stopTextInput() {}
};

// The design area in points: 640 x 960 times the screen scale factor.
struct BackendOptions {
    Size designSize{640.f, 960.f};
    std::string title = "Game";
    int windowWidth = 480;     // initial window size in pixels (the design area is letterboxed into it)
    int windowHeight = 720;
};

// No window, no device; fonts measure the same text the same way on every machine.
[[nodiscard]] std::unique_ptr<Backend> createNullBackend(const BackendOptions& options);
// An SDL window. Returns null (with the reason in `error`) when no display can be opened.
[[nodiscard]] std::unique_ptr<Backend> createSdlWindowBackend(const BackendOptions& options, std::string& error);
// SDL's software renderer into an off-screen surface of the design size; needs no display.
[[nodiscard]] std::unique_ptr<Backend> createSdlOffscreenBackend(const BackendOptions& options, std::string& error);

} // namespace engine
