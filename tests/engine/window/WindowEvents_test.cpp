// SDL events reach the world: pointer positions flip to the bottom-left
// origin, keys arrive by name, minimising raises OnAppPause, quit asks to quit.
#include "GlFixture.h"

#include "engine/input/Input.h"

#include <SDL2/SDL.h>

namespace {

using gltest::GlWorld;

// Keeps every call in order, so a missing, repeated or swapped notice shows up in the comparison.
struct PauseProbe : eng::Component {
    std::vector<bool> seen;
    void OnAppPause(bool paused) override { seen.push_back(paused); }
};

class WindowEvents : public GlWorld {
protected:
    // SDL returns 1 when the event is queued, 0 when a filter drops it and a negative value on
    // error. A failure leaves only this helper, and the test goes on.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
};

TEST_F(WindowEvents, MouseAndKeysArriveInInputCoordinates) {
    auto& in = world->Service<eng::Input>();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 30;
    e.motion.y = 20;   // 20 px from the top
    Push(e);
    // SDL_Event is a union, so it is zeroed before each new kind of event to keep old fields from
    // being read as new ones.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 30;
    e.button.y = 20;
    Push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LSHIFT;
    Push(e);
    world->Step(0.02f);
    // The queued events are taken in by the step. A y of 20 from the top becomes 120 - 20 = 100
    // from the bottom.
    EXPECT_EQ(in.mousePosition(), eng::Vec2(30, H - 20));
    // SDL numbers the right button 3, while the engine calls it 1.
    EXPECT_TRUE(in.GetMouseButtonDown(1));
    EXPECT_TRUE(in.GetKeyDown("left shift"));
    EXPECT_TRUE(in.GetButton("Sprint")) << "the input map binds left shift";
}

TEST_F(WindowEvents, MinimiseRaisesAppPauseAndQuitEndsTheLoop) {
    MakeCamera({0, 0, 0});
    auto* probe = world->CreateObject("Probe")->AddComponent<PauseProbe>();
    world->Step(0.02f);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    Push(e);
    world->Step(0.02f);
    // Only the window event's kind changes; the type set above still holds.
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    Push(e);
    world->Step(0.02f);
    // Exactly two calls are expected, so neither the start nor the plain first step may raise one.
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(world->quitRequested());
    e = {};
    e.type = SDL_QUIT;
    Push(e);
    world->Step(0.02f);
    EXPECT_TRUE(world->quitRequested());
}

}  // namespace

namespace {

TEST_F(WindowEvents, VirtualGamepadDrivesNamedButtonsAndAxes) {
    // The game controller type makes SDL treat the virtual device as a gamepad with named buttons
    // and axes.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joy = SDL_JoystickOpen(device);
    ASSERT_NE(joy, nullptr) << SDL_GetError();
    auto& in = world->Service<eng::Input>();
    world->Step(0.02f);   // the pad plugs in
    ASSERT_EQ(in.GetJoystickNames().size(), 1u);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL passes on the virtual values only when joysticks are updated. 32767 is the far end of
    // the axis and must arrive as 1.0.
    SDL_JoystickUpdate();
    world->Step(0.02f);
    EXPECT_TRUE(in.GetButtonDown("Run")) << "the input map binds the pad's a";
    EXPECT_NEAR(in.GetAxis("Horizontal"), 1.0f, 1e-3);
    SDL_JoystickClose(joy);
    SDL_JoystickDetachVirtual(device);
    // The step has to run before the list is read, since that is when the world learns that the
    // pad is gone.
    world->Step(0.02f);
    EXPECT_TRUE(in.GetJoystickNames().empty());
}

}  // namespace
