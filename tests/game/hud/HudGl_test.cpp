// The campaign display's gamepad table through a virtual SDL game controller:
// the window's pad events, the input map and the display's polling together.
#include "engine/window/Window.h"
#include "game/core/GameStateS.h"
#include "game/hud/CampaignHud.h"
#include "HudRig.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

namespace {

using V = std::vector<std::string>;

TEST(HudGamepadGl, VirtualControllerButtonsActAsHudButtons) {
    // SDL reads these variables when its subsystems start, so they are set before the window is
    // opened. They let the test run without a display or a sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::WorldOptions o = HudWorldOptions("android");
    o.width = 320;
    o.height = 180;
    eng::World world(o);
    eng::WindowOptions wo;
    wo.width = 320;
    wo.height = 180;
    wo.hidden = true;
    wo.vsync = false;
    std::string err;
    auto window = eng::Window::Open(world, wo, &err);
    ASSERT_TRUE(window) << err;
    GameStateS::inst().SetGameState(GameStateS::PLAYING);
    auto* go = world.CreateObject("soldier");
    auto* soldier = go->AddComponent<FakeSoldier>();
    auto* hud = go->AddComponent<CampaignHud<FakeSoldier>>();
    // Attached after the window is open, when SDL is already running. The device has no hats, so
    // the directional pad is made of plain buttons. The result is a device index, or negative on
    // failure.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // The test needs a handle of its own to set the virtual buttons.
    SDL_Joystick* joy = SDL_JoystickOpen(device);
    ASSERT_TRUE(joy) << SDL_GetError();
    // Lets the window take in the new controller and the display start up before the first button
    // is pressed.
    world.Step(0.02f);
    soldier->gearEnable = true;
    struct Case {
        SDL_GameControllerButton button;
        HudCore::GAMEBUTTON held;
        const char* action;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, HudCore::FIRE, "Shoot"},
        {SDL_CONTROLLER_BUTTON_Y, HudCore::GRENADE, "Grenade"},
        {SDL_CONTROLLER_BUTTON_B, HudCore::MELEE, "Melee"},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, HudCore::SCOPE, "Aim1"},
        {SDL_CONTROLLER_BUTTON_A, HudCore::COVER, "Roll1"},
        {SDL_CONTROLLER_BUTTON_X, HudCore::RELOAD, "GearReload"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, HudCore::LEFT, "GearChage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        soldier->calls.clear();
        SDL_JoystickSetVirtualButton(joy, c.button, 1);
        // Setting a virtual button only stores its state; the update turns it into SDL events,
        // which the window picks up in the Step that follows.
        SDL_JoystickUpdate();
        world.Step(0.02f);
        ASSERT_FALSE(soldier->calls.empty());
        // Only the first call is compared, because holding FIRE can add further shots in the same
        // frame.
        EXPECT_EQ(soldier->calls.front(), c.action);
        EXPECT_EQ(hud->m_ButtonType, c.held);
        SDL_JoystickSetVirtualButton(joy, c.button, 0);
        SDL_JoystickUpdate();
        world.Step(0.02f);
        // After a release no button is held, and ShootExit is the last call whichever button it
        // was.
        EXPECT_EQ(hud->m_ButtonType, HudCore::MAX);
        EXPECT_EQ(soldier->calls.back(), "ShootExit");
    }
    SDL_JoystickClose(joy);
    // The handle is closed before the device is detached, and one more frame lets the window
    // handle the removal while the world still exists.
    SDL_JoystickDetachVirtual(device);
    world.Step(0.02f);
}

}  // namespace
