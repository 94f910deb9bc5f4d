/*
 * Makes an SDL window with a GL context the world's display and input source. Open builds the
 * window, the context and then the backend, and hands the backend to the render service. From then
 * on two callbacks drive the window: one at the Input step drains SDL's events into Input and then
 * syncs the screen size, the other copies the finished image to the window and swaps buffers.
 * Pointer positions are converted to render pixels, whose number may differ from the window's. The
 * destructor detaches both callbacks first and deletes the context only after the backend is gone.
 */
#include <epoxy/gl.h>

#include "engine/window/Window.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "engine/render/gl/GlBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace eng {

namespace {

// Key names reach Input in lower case, so SDL's "Left Shift" becomes "left shift". The unsigned
// char parameter matters: std::tolower is undefined for negative values, which bytes of non-ASCII
// names can be.
std::string SdlKeyName(SDL_Keycode key) {
    std::string n = SDL_GetKeyName(key);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return n;
}

// SDL numbers the middle button before the right one; here right is 1 and middle is 2. Other
// buttons give -1.
int MouseIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Pads reach the game through SDL's game-controller database, which names
// their buttons the way data/input.json does. Mappings for pads SDL does not
// know are added from config/gamecontrollerdb.txt in the data folder (SDL's
// own format; SDL_GAMECONTROLLERCONFIG works too).
void LoadGamepadMappings(World& world) {
    const std::string file = world.dataDir() + "/config/gamecontrollerdb.txt";
    // The file is optional: when it can't be opened, nothing is logged.
    if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
        // The 1 makes SDL close rw itself, on failure too, so it must not be closed here.
        const int added = SDL_GameControllerAddMappingsFromRW(rw, 1);
        if (added < 0) LogWarning("Gamepad mappings " + file + ": " + SDL_GetError());
        else if (added > 0) Log("Gamepad mappings: " + std::to_string(added) + " from " + file);
    }
}

}  // namespace

struct Window::Impl {
    World* world = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlBackend> ownedBackend;   // until handed to the render service
    GlBackend* backend = nullptr;
    int hook = 0;
    // Value of the screen's request counter when last handled; a different count means a new
    // SetResolution call.
    int lastRequests = 0;
    bool fixedRender = false;   // SetResolution fixed the render size
    bool minimized = false;
    bool keepAwake = false;
    bool vsync = false;
    std::map<SDL_JoystickID, int> pads;        // instance id -> slot
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    // SDL finger id -> the small touch id given to Input, kept while the finger is down.
    std::map<SDL_FingerID, int> fingers;
    int nextFinger = 0;

    // Scales by render size over window size and flips y. With a 1280x720 window and a 640x360
    // render size, (320, 180) becomes (160, 360 - 90) = (160, 270). The max with 1 keeps a zero
    // window size from dividing by zero.
    Vec2 ToScreen(float wx, float wy) const {
        // Window pixels (top-left) to render pixels (bottom-left).
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        auto& screen = world->Service<Screen>();
        const float sx = static_cast<float>(screen.width()) / static_cast<float>(std::max(ww, 1));
        const float sy = static_cast<float>(screen.height()) / static_cast<float>(std::max(wh, 1));
        return {wx * sx, static_cast<float>(screen.height()) - wy * sy};
    }

    // Returns the pad's slot, or gives a new id the lowest free one. With pads in slots 0 and 1,
    // removing the first frees 0, and the next pad takes it while the other stays at 1. Asking
    // about an unknown id therefore reserves a slot.
    int SlotFor(SDL_JoystickID id) {
        auto it = pads.find(id);
        if (it != pads.end()) return it->second;
        int slot = 0;
        for (;; ++slot) {
            bool used = false;
            for (auto& [k, v] : pads) used = used || v == slot;
            if (!used) break;
        }
        pads[id] = slot;
        return slot;
    }

    void SyncScreen() {
        auto& screen = world->Service<Screen>();
        if (screen.resolutionRequests() != lastRequests) {
            // The render size changes; the desktop keeps its mode.
            lastRequests = screen.resolutionRequests();
            // Never cleared again: after the first request, resizing the window no longer changes
            // the render size, only the scale used by ToScreen.
            fixedRender = true;
            screen.SetSize(screen.requestedWidth(), screen.requestedHeight());
        }
        if (!fixedRender) {
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(window, &dw, &dh);
            // A zero drawable size is ignored, so the screen keeps its last usable size.
            if (dw > 0 && dh > 0 && (dw != screen.width() || dh != screen.height())) screen.SetSize(dw, dh);
        }
        // SDL is called only when the wish changes, not every frame.
        if (screen.keepAwake() != keepAwake) {
            keepAwake = screen.keepAwake();
            if (keepAwake) SDL_DisableScreenSaver();
            else SDL_EnableScreenSaver();
        }
    }
};

// Returns null if SDL video, the window or the context fails, after undoing the steps already
// done. Missing pads or a refused swap interval don't stop it.
std::unique_ptr<Window> Window::Open(World& world, const WindowOptions& o, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // Two local clients play each other: keep running and drawing when not focused.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);   // optional: no pads without it
    LoadGamepadMappings(world);
    // SDL and the GL driver stay loaded for the process: unloading the driver
    // between windows costs time and hides its allocations from leak reports.
    static const bool kDriverLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)kDriverLoaded;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Everything draws into the backend's own screen image (with its depth
    // buffer); the window's buffers only receive the finished picture.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // With high DPI allowed, the drawable may have more pixels than the width and height asked
    // for, so sizes are read back from SDL instead of taken from the options.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    auto impl = std::make_unique<Impl>();
    impl->world = &world;
    impl->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!impl->window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return fail("SDL window");
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        SDL_DestroyWindow(impl->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return fail("GL 3.3 core context");
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // The driver may refuse the interval; the game loop paces itself then.
    const bool vsync = o.vsync && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() != 0;
    // Set explicitly, since a driver's default interval need not be 0.
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    // SDL sends SDL_TEXTINPUT events only while text input is on; the destructor turns it off.
    SDL_StartTextInput();

    impl->vsync = vsync;
    // The constructor is private, so std::make_unique can't call it.
    std::unique_ptr<Window> win(new Window(std::move(impl)));
    Impl& d = *win->m_impl;
    // Gives the screen its real size before the backend is constructed.
    d.SyncScreen();
    auto backend = std::make_unique<GlBackend>(world);
    // Ownership moves to the render service below; this plain pointer stays for Present,
    // Screenshot and the check in the destructor.
    d.backend = backend.get();
    auto& rs = world.Service<RenderService>();
    rs.SetBackend(std::move(backend));
    // Both callbacks hold this bare pointer. It stays valid when the unique_ptr is moved, but the
    // destructor must detach them.
    Window* self = win.get();
    rs.SetPresentHook([self] { self->Present(); });
    // Before the input module applies its queue (order 1000), after it ends the last frame's edges.
    d.hook = world.AddHook(FrameStep::Input, [self] { self->PumpEvents(); }, -500);
    world.Service<Input>();
    Log(std::string("Window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + (vsync ? ", vsync" : ", no vsync"));
    return win;
}

Window::Window(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

Window::~Window() {
    Impl& d = *m_impl;
    // Callbacks go first, so neither can run on a half-destroyed window.
    d.world->RemoveHook(d.hook);
    if (auto* rs = d.world->FindService<RenderService>()) {
        rs->SetPresentHook(nullptr);
        // GL objects must go while the context lives; the null backend takes over.
        if (&rs->backend() == d.backend) {
            // Another window's context may be current; the backend's GL objects must be deleted in
            // their own.
            SDL_GL_MakeCurrent(d.window, d.context);
            rs->SetBackend(nullptr);
        }
    }
    for (auto& [id, c] : d.controllers) SDL_GameControllerClose(c);
    SDL_StopTextInput();
    SDL_GL_DeleteContext(d.context);
    SDL_DestroyWindow(d.window);
}

GlBackend& Window::backend() { return *m_impl->backend; }
bool Window::minimized() const { return m_impl->minimized; }
bool Window::vsync() const { return m_impl->vsync; }

// Counts real pixels, not window units: on a display with scale 2, a 1280 wide window may report
// 2560.
int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
    return w;
}
int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
    return h;
}

// Empties the whole queue each time. The screen is synced last, so events in this batch are
// converted with the render size set before it.
void Window::PumpEvents() {
    Impl& d = *m_impl;
    World& world = *d.world;
    Input& in = world.Service<Input>();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: world.Quit(); break;
            case SDL_WINDOWEVENT:
                // The flag lets each change raise the pause only once. It also filters restored
                // events that come from leaving the maximized state, where no pause was raised.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !d.minimized) {
                    d.minimized = true;
                    world.RaiseAppPause(true);
                } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED) && d.minimized) {
                    d.minimized = false;
                    world.RaiseAppPause(false);
                }
                break;
            case SDL_MOUSEMOTION:
                // SDL also sends mouse events made up from touches. They are dropped because the
                // finger events below already report the touch.
                if (e.motion.which != SDL_TOUCH_MOUSEID) in.InjectMouseMove(d.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID) {
                    // Moves the pointer first, so the button change happens at the event's own
                    // position.
                    in.InjectMouseMove(d.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                    in.InjectMouseButton(MouseIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
                }
                break;
            case SDL_MOUSEWHEEL: in.InjectScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)}); break;
            case SDL_KEYDOWN:
                // Auto-repeat is dropped, so a held key is one press; repeated characters still
                // arrive through SDL_TEXTINPUT.
                if (!e.key.repeat) in.InjectKey(SdlKeyName(e.key.keysym.sym), true);
                break;
            case SDL_KEYUP: in.InjectKey(SdlKeyName(e.key.keysym.sym), false); break;
            case SDL_TEXTINPUT: in.InjectText(e.text.text); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                auto& screen = world.Service<Screen>();
                // SDL gives finger positions as 0..1 from the top-left. On a 1280x720 screen,
                // (0.25, 0.25) becomes (320, 540).
                const Vec2 p{e.tfinger.x * static_cast<float>(screen.width()), (1.0f - e.tfinger.y) * static_cast<float>(screen.height())};
                int id;
                if (e.type == SDL_FINGERDOWN) {
                    id = d.nextFinger++;
                    d.fingers[e.tfinger.fingerId] = id;
                } else {
                    auto it = d.fingers.find(e.tfinger.fingerId);
                    // A finger whose start was never recorded has no id, so its moves and its end
                    // are ignored.
                    if (it == d.fingers.end()) break;
                    id = it->second;
                }
                const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
                in.InjectTouch(id, phase, p);
                if (e.type == SDL_FINGERUP) {
                    // Erased only after Ended was sent. Ids restart at 0 once all fingers are up;
                    // while one is still down they keep counting, so no two fingers down together
                    // share an id.
                    d.fingers.erase(e.tfinger.fingerId);
                    if (d.fingers.empty()) d.nextFinger = 0;
                }
                break;
            }
            case SDL_JOYDEVICEADDED:
                // A joystick SDL cannot map sends no controller events: say why.
                if (!SDL_IsGameController(e.jdevice.which)) {
                    const char* name = SDL_JoystickNameForIndex(e.jdevice.which);
                    char guid[64] = {};
                    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(e.jdevice.which), guid, sizeof guid);
                    LogWarning(std::string("Gamepad '") + (name ? name : "?") + "' (" + guid +
                               ") has no game-controller mapping; add one to config/gamecontrollerdb.txt");
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                    // In the added event, which is a device index; later events carry the instance
                    // id, so the maps are keyed by that.
                    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                    d.controllers[id] = c;
                    const char* name = SDL_GameControllerName(c);
                    in.InjectGamepad(d.SlotFor(id), name ? name : "Gamepad", true);
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                const SDL_JoystickID id = e.cdevice.which;
                if (auto it = d.controllers.find(id); it != d.controllers.end()) {
                    // Must come before the id leaves pads, or SlotFor would hand out a new slot
                    // and the wrong pad could be reported as gone.
                    in.InjectGamepad(d.SlotFor(id), "", false);
                    SDL_GameControllerClose(it->second);
                    d.controllers.erase(it);
                    d.pads.erase(id);
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                // SDL returns null for a button it has no name for, and such events are skipped.
                if (const char* b = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
                    in.InjectGamepadButton(d.SlotFor(e.cbutton.which), b, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION:
                // SDL's axis values run from -32768 to 32767, so 16384 becomes about 0.5 and the
                // lowest value falls just below -1.
                if (const char* a = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)))
                    in.InjectGamepadAxis(d.SlotFor(e.caxis.which), a, static_cast<float>(e.caxis.value) / 32767.0f);
                break;
            default: break;
        }
    }
    d.SyncScreen();
}

void Window::Present() {
    Impl& d = *m_impl;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(d.window, &dw, &dh);
    // At least 1x1, since the drawable can report zero size. This fills the back buffer, so it
    // must come before the swap.
    d.backend->PresentTo(std::max(dw, 1), std::max(dh, 1));
    SDL_GL_SwapWindow(d.window);
}

// False when the pixels can't be read or the PNG can't be written.
bool Window::Screenshot(const std::string& path) {
    Texture2D shot;
    if (!m_impl->backend->ReadPixels(nullptr, shot)) return false;
    // Alpha is the fourth byte of each pixel: 3, 7, 11 and so on.
    for (std::size_t i = 3; i < shot.rgba.size(); i += 4) shot.rgba[i] = 255;   // the screen has no transparency
    return WritePng(path, shot);
}

}  // namespace eng
