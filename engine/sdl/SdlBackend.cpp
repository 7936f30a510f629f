// The SDL backends: a resizable window with input, and an off-screen software picture for screenshots.
#include "engine/Backend.hpp"

#include "engine/Log.hpp"
#include "engine/sdl/SdlFonts.hpp"
#include "engine/sdl/SdlRenderer.hpp"
#include "engine/sdl/SdlWindowChecks.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

namespace engine {
namespace {

using sdl::SdlContext;
using sdl::SdlFonts;
using sdl::SdlRenderer;

// Connects the engine's Backend interface to SDL, either with a real window or with a software
// renderer that draws into a surface in memory. The two create functions build a backend and run
// its open(), which sets up the context, fonts and renderer that the base class holds; a backend
// whose open() fails is destroyed and its error text passed on. In the window backend, pollEvents
// turns SDL events into engine events, treats the left mouse button as one finger and invalidates
// the renderer when the window's content may be lost. Drawing must come before present or
// saveScreenshot, which work on what the renderer has drawn.
KeyCode toKeyCode(SDL_Keycode k)
{
    // Arrows, Home, End and F1 have SDL codes far above 127, and Backspace, Tab, Return and Escape
    // lie below 32, so the range test after the switch can't cover them. Delete is 127, just past
    // its end.
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_F1: return KeyCode::F1;
    default: break;
    }
    // Printable keys carry their character's code (space, the grave accent, letters, digits).
    if (k >= 32 && k < 127)
        return static_cast<KeyCode>(k);
    // pollEvents drops keys that end up here.
    return KeyCode::Unknown;
}

InputEvent event(InputEvent::Kind kind)
{
    InputEvent e;
    e.kind = kind;
    return e;
}

// Both backends draw through one SDL renderer and its fonts.
class SdlBackendBase : public Backend {
public:
    // Valid only after open() has succeeded; the create functions hand out no backend before that.
    Renderer& renderer() override { return *renderer_; }
    FontMetrics& fonts() override { return *fonts_; }

protected:
    // Borrows the surface and leaves freeing it to the caller. A null surface counts as a failed
    // write and is logged the same way.
    bool saveSurface(SDL_Surface* s, const std::string& path)
    {
        if (!s || IMG_SavePNG(s, path.c_str()) != 0) {
            logError("screenshot: cannot write " + path + ": " + IMG_GetError());
            return false;
        }
        return true;
    }

    // Destroyed in reverse: the renderer, then its context (window included), then the fonts.
    std::unique_ptr<SdlFonts> fonts_;
    // open() fills this in step by step and shares it with the renderer. When a step fails, what
    // was made so far is released along with the backend.
    std::shared_ptr<SdlContext> context_;
    std::unique_ptr<SdlRenderer> renderer_;
};

// Needs no display: it opens no window and does not start SDL's video subsystem. The picture has
// the design size, so one design unit is one pixel.
class SdlOffscreenBackend : public SdlBackendBase {
public:
    bool open(const BackendOptions& options, std::string& error)
    {
        fonts_ = std::make_unique<SdlFonts>();
        if (!fonts_->ok(error))
            return false;
        context_ = std::make_shared<SdlContext>();
        // Any fraction of the design size is cut off: 640.9 gives 640 pixels.
        const int w = static_cast<int>(options.designSize.width), h = static_cast<int>(options.designSize.height);
        context_->target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!context_->target) {
            error = std::string("cannot make the off-screen picture: ") + SDL_GetError();
            return false;
        }
        // The software renderer draws straight into the target surface, so the surface has to
        // outlive it.
        context_->renderer = SDL_CreateSoftwareRenderer(context_->target);
        if (!context_->renderer) {
            error = std::string("cannot start the software renderer: ") + SDL_GetError();
            return false;
        }
        renderer_ = std::make_unique<SdlRenderer>(context_, *fonts_, options.designSize);
        return true;
    }

    // Without a window there is no input, so the list is left as it came.
    void pollEvents(std::vector<InputEvent>&) override {}
    void present() override { SDL_RenderFlush(context_->renderer); }
    bool saveScreenshot(const std::string& path) override
    {
        // SDL queues draw calls; without the flush the surface could lack the latest ones when it
        // is written out.
        SDL_RenderFlush(context_->renderer);
        return saveSurface(context_->target, path);
    }
};

class SdlWindowBackend : public SdlBackendBase {
public:
    ~SdlWindowBackend() override
    {
        // Runs before the base class members are destroyed, so the window still exists at this
        // point.
        if (textInput_)
            SDL_StopTextInput();
    }

    bool open(const BackendOptions& options, std::string& error)
    {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // An empty variable counts as unset. A driver named in SDL_VIDEODRIVER passes even with no
        // display set, since some SDL drivers need none.
        if ((!driver || !*driver) && (!x11 || !*x11) && (!wayland || !*wayland)) {
            error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                    "run with --headless, or --screenshot FILE.png to render off screen";
            return false;
        }
        context_ = std::make_shared<SdlContext>();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display could be opened: ") + SDL_GetError()
                    + "; run with --headless, or --screenshot FILE.png to render off screen";
            return false;
        }
        // Set only after the start has succeeded, so the context can tell a running video
        // subsystem from one that failed to start.
        context_->videoStarted = true;
        fonts_ = std::make_unique<SdlFonts>();
        if (!fonts_->ok(error))
            return false;
        // With high DPI allowed, the renderer's output can have more pixels than the window's size
        // says, which is why touch() converts between the two.
        context_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                            options.windowWidth, options.windowHeight,
                                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!context_->window) {
            error = std::string("cannot open the window: ") + SDL_GetError();
            return false;
        }
        // A hardware renderer synchronised to the display is tried first. The software fallback
        // makes no such request, so it still works where acceleration is missing.
        context_->renderer = SDL_CreateRenderer(context_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!context_->renderer)
            context_->renderer = SDL_CreateRenderer(context_->window, -1, SDL_RENDERER_SOFTWARE);
        if (!context_->renderer) {
            error = std::string("cannot start a renderer for the window: ") + SDL_GetError();
            return false;
        }
        renderer_ = std::make_unique<SdlRenderer>(context_, *fonts_, options.designSize);
        // From here on the renderer may leave out a frame, so present() has to ask frameSkipped()
        // before it shows anything.
        renderer_->setSkipsUnchangedFrames(true);
        // SDL starts with text input on; edit boxes turn it on when they want it.
        SDL_StopTextInput();
        return true;
    }

    // Empties SDL's queue and appends to the list without clearing what it already holds. Events
    // with no engine counterpart are dropped.
    void pollEvents(std::vector<InputEvent>& out) override
    {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: out.push_back(event(InputEvent::Kind::Quit)); break;
            case SDL_MOUSEBUTTONDOWN:
                // The touching_ test keeps touches paired: a second press without a release
                // between starts no new touch. Other buttons are ignored.
                if (e.button.button == SDL_BUTTON_LEFT && !touching_) {
                    touching_ = true;
                    out.push_back(touch(InputEvent::Kind::TouchBegan, e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                // Movement with no button held is not reported, so there is no hover.
                if (touching_)
                    out.push_back(touch(InputEvent::Kind::TouchMoved, e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                // A release whose press was cancelled by a loss of focus, or never seen, is
                // ignored, so TouchEnded always follows a TouchBegan.
                if (e.button.button == SDL_BUTTON_LEFT && touching_) {
                    touching_ = false;
                    out.push_back(touch(InputEvent::Kind::TouchEnded, e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Held keys repeat as further SDL_KEYDOWN events, and each repeat is passed on as
                // another KeyPressed.
                InputEvent k = event(e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased);
                k.key = toKeyCode(e.key.keysym.sym);
                if (k.key != KeyCode::Unknown)
                    out.push_back(k);
                break;
            }
            // Typed characters arrive here apart from the key events, so one key press can yield
            // both a KeyPressed and a TextInput. SDL sends these only while text input is on.
            case SDL_TEXTINPUT: {
                InputEvent t = event(InputEvent::Kind::TextInput);
                t.text = e.text.text;
                out.push_back(std::move(t));
                break;
            }
            case SDL_WINDOWEVENT: windowEvent(e.window, out); break;
            default: break;
            }
        }
    }

    // A frame left out as unchanged leaves the last one on screen.
    void present() override
    {
        if (!renderer_->frameSkipped())
            SDL_RenderPresent(context_->renderer);
    }

    bool saveScreenshot(const std::string& path) override
    {
        // Reads what the renderer holds now: call it after a draw and before the next present
        // for a picture every driver keeps.
        renderer_->redrawShown();
        int w = 0, h = 0;
        // The size is asked for in output pixels, not window units, so a high-DPI screenshot keeps
        // its full resolution.
        SDL_GetRendererOutputSize(context_->renderer, &w, &h);
        sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        // The surface's own pitch is passed because its rows may be longer than the width alone
        // requires. If the surface could not be made, the test stops before touching it.
        if (!s || SDL_RenderReadPixels(context_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
            logError(std::string("screenshot: cannot read the window: ") + SDL_GetError());
            return false;
        }
        return saveSurface(s.get(), path);
    }

    void startTextInput() override
    {
        // Remembered so that the destructor can switch text input off if the caller never does.
        textInput_ = true;
        SDL_StartTextInput();
    }
    void stopTextInput() override
    {
        textInput_ = false;
        SDL_StopTextInput();
    }

private:
    // Mouse positions are in window coordinates; the picture may have more pixels (high DPI).
    InputEvent touch(InputEvent::Kind kind, int x, int y)
    {
        // The starting values of 1 and the max() below keep the division valid if a size comes
        // back as zero or is not filled in. With a window 800 wide and an output 1600 wide, x =
        // 100 becomes pixel 200.
        int ww = 1, wh = 1, pw = 1, ph = 1;
        SDL_GetWindowSize(context_->window, &ww, &wh);
        SDL_GetRendererOutputSize(context_->renderer, &pw, &ph);
        // Refreshed first so that the conversion to design coordinates uses the current output
        // size, even if the window has just been resized.
        renderer_->updateViewport();
        const float px = static_cast<float>(x) * static_cast<float>(pw) / static_cast<float>(std::max(ww, 1));
        const float py = static_cast<float>(y) * static_cast<float>(ph) / static_cast<float>(std::max(wh, 1));
        InputEvent t = event(kind);
        // The mouse is a single finger, so the id is the same for every touch.
        t.touchId = 0;
        t.location = renderer_->viewport().toDesign(px, py);
        return t;
    }

    void windowEvent(const SDL_WindowEvent& w, std::vector<InputEvent>& out)
    {
        switch (w.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A finger that was down when the window lost focus will never come up here.
            if (touching_) {
                // The cancel goes out before FocusLost, so receivers can drop the touch first. The
                // later button release, if one comes, is then ignored.
                touching_ = false;
                out.push_back(event(InputEvent::Kind::TouchCancelled));
            }
            out.push_back(event(InputEvent::Kind::FocusLost));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back(event(InputEvent::Kind::FocusGained)); break;
        case SDL_WINDOWEVENT_MINIMIZED: out.push_back(event(InputEvent::Kind::Minimized)); break;
        case SDL_WINDOWEVENT_RESTORED:
            renderer_->invalidate();
            out.push_back(event(InputEvent::Kind::Restored));
            break;
        // SDL sends this for resizes by the user and by the program alike. The viewport is updated
        // at once, and the next frame is drawn in full at the new size.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            renderer_->updateViewport();
            renderer_->invalidate();
            break;
        // What the window showed may be gone: the next frame is drawn whatever it holds.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: renderer_->invalidate(); break;
        default: break;
        }
    }

    // True from TouchBegan until TouchEnded or TouchCancelled.
    bool touching_ = false;
    bool textInput_ = false;

    // These two reach into the protected renderer and context, which the Backend interface does
    // not expose.
    friend uint64_t sdl::framesDrawn(Backend& backend);
    friend bool sdl::queueWindowUncovered(Backend& backend);
};

} // namespace

uint64_t sdl::framesDrawn(Backend& backend)
{
    // Any other backend, such as the off-screen one, gives a null pointer here and a count of 0.
    auto* window = dynamic_cast<SdlWindowBackend*>(&backend);
    return window ? window->renderer_->framesDrawn() : 0;
}

// Puts an "exposed" event in SDL's queue as if the window had been uncovered. Nothing happens
// until the next pollEvents, which takes it to windowEvent and invalidates the renderer.
bool sdl::queueWindowUncovered(Backend& backend)
{
    auto* window = dynamic_cast<SdlWindowBackend*>(&backend);
    if (!window)
        return false;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = SDL_GetWindowID(window->context_->window);
    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
    // error, so only 1 counts as success.
    return SDL_PushEvent(&e) == 1;
}

std::unique_ptr<Backend> createSdlWindowBackend(const BackendOptions& options, std::string& error)
{
    auto b = std::make_unique<SdlWindowBackend>();
    if (!b->open(options, error))
        return nullptr;
    // Moves into a pointer to the base class, so the caller sees just the Backend interface.
    return b;
}

std::unique_ptr<Backend> createSdlOffscreenBackend(const BackendOptions& options, std::string& error)
{
    auto b = std::make_unique<SdlOffscreenBackend>();
    // On failure the half-built backend is destroyed on return, and the reason stays in error.
    if (!b->open(options, error))
        return nullptr;
    return b;
}

} // namespace engine
