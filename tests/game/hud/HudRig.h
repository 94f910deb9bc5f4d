/*
 * Connects the real input and GUI to a soldier that only answers and records. HudWorld injects
 * touches and mouse moves, a Step lets the display act on them, and the results are read from
 * FakeSoldier's lists and from the draw recorder. Tests give positions in GUI coordinates with y
 * down, and the helpers flip them before injecting. Calls pile up until Take or the test clears
 * them.
 */
#pragma once
// A soldier object for the HUD tests: a recording soldier with switchable
// answers, the GUI installed with its recorder, and a fixed screen size.
#include "engine/core/Core.h"
#include "engine/core/Screen.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "engine/input/Input.h"
#include "engine/input/Platform.h"
#include "game/gui/GameHolder.h"
#include "game/weapons/GearNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Records every call the HUD and the stick make, as short lines.
struct FakeSoldier : eng::Component {
    std::vector<std::string> calls;
    // The defaults describe a living soldier with a weapon that is ready to fire, so a test
    // changes only the answer it is about.
    bool death = false, intro = false, gearEnable = true, grenade = false, aim = false, crossHair = false;
    float aimTime = 0, hp = 1, heart = 1;
    int grenades = 3;
    GearNode gear;
    bool hasGear = true;

    void Call(std::string s) { calls.push_back(std::move(s)); }
    static std::string B(bool b) { return b ? "1" : "0"; }

    bool IsDeath() const { return death; }
    bool IsIntro() const { return intro; }
    bool IsGearEnable() const { return gearEnable; }
    bool IsGrenade() const { return grenade; }
    bool IsAim() const { return aim; }
    bool IsCrossHair() const { return crossHair; }
    float GetAimTime() const { return aimTime; }
    // Without gear the display gets a null pointer, the same answer as for a soldier with no
    // weapon.
    const GearNode* GetGearNode() const { return hasGear ? &gear : nullptr; }
    int GetGrenadeCount() const { return grenades; }
    float GetHPRatio() const { return hp; }
    float GetHeartRatio() const { return heart; }

    // The grenade flag picks the word, and the enable flag is not recorded, so a test cannot tell
    // the two values of it apart.
    void OnShoot(bool enable, bool grenadeOn) { Call(grenadeOn ? "Grenade" : "Shoot"); }
    void OnShootFinish() { Call("ShootFinish"); }
    void OnShootExit() { Call("ShootExit"); }
    void OnMelee() { Call("Melee"); }
    void OnAimFlip() { Call("AimFlip"); }
    void OnAim(bool enable, bool force) { Call("Aim" + B(enable)); }
    void OnRoll(bool enable) { Call("Roll" + B(enable)); }
    void OnSprint(bool enable) { Call("Sprint" + B(enable)); }
    void OnRollByStick(bool enable) { Call("RollByStick" + B(enable)); }
    void OnGearChage(int idx, bool remote) { Call("GearChage"); }
    void OnGearReload() { Call("GearReload"); }
    // The casts cut off the fraction, so a move of (5.9, -0.5) is recorded as "Look 5,0".
    void OnTouchMove(eng::Vec2 d) { Call("Look " + std::to_string(static_cast<int>(d.x)) + "," + std::to_string(static_cast<int>(d.y))); }

    struct Stick {
        eng::Vec2 delta;
        float angle;
    };
    std::vector<Stick> sticks;
    // Stick updates go to their own list, so they appear neither in calls nor in Take.
    void UpdateStick(eng::Vec2 d, float angle, bool force) { sticks.push_back({d, angle}); }

    // Calls since the last look, without the looks.
    std::vector<std::string> Take() {
        // Looks are left out of the result but cleared along with the rest, so a test that wants
        // them must read calls before Take.
        std::vector<std::string> out;
        for (auto& c : calls)
            if (c.rfind("Look", 0) != 0) out.push_back(c);
        calls.clear();
        return out;
    }
};

inline eng::WorldOptions HudWorldOptions(const char* platform = "") {
    eng::WorldOptions o;
    o.dataDir = MURK_DATA_DIR;
    o.platform = platform;
    return o;
}

class HudWorld {
public:
    // The screen size is set before the soldier exists, so a display added to it later starts with
    // the right skin and flags.
    explicit HudWorld(const char* platform = "", int w = 1280, int h = 720) : world(HudWorldOptions(platform)) {
        gui = &eng::GUI::Install(world);
        gui->recorder().SetEnabled(true);
        SetScreen(w, h);
        soldierObject = world.CreateObject("soldier");
        soldier = soldierObject->AddComponent<FakeSoldier>();
    }
    void SetScreen(int w, int h) {
        world.Service<eng::Screen>().SetSize(w, h);
        GameHolder::inst().UpdateScreen();
    }
    eng::Input& input() { return world.Service<eng::Input>(); }
    float H() { return static_cast<float>(world.Service<eng::Screen>().height()); }
    // GUI coordinates to the engine's screen coordinates (y up).
    eng::Vec2 Screen(eng::Vec2 gui) { return {gui.x, H() - gui.y}; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(0.02f);
    }
    // On a screen 720 high, a GUI point at y = 100 is injected as y = 620.
    void Touch(int finger, eng::TouchPhase phase, eng::Vec2 gui) { input().InjectTouch(finger, phase, Screen(gui)); }
    void MouseTo(eng::Vec2 gui) { input().InjectMouseMove(Screen(gui)); }
    void Mouse(bool down) { input().InjectMouseButton(0, down); }

    eng::World world;
    // These pointers refer to things that live with the world above and are valid only as long as
    // it is.
    eng::GuiContext* gui = nullptr;
    eng::GameObject* soldierObject = nullptr;
    FakeSoldier* soldier = nullptr;
};
