/*
 * Shared base for the GUI tests: it sets up a World with a GUI whose input comes from queued
 * events, and a component that runs the test's own code as its OnGui. Tests assign probe->fn, call
 * Frame with events, and look up the recorded draw commands by text.
 */
#pragma once
#include "engine/core/Core.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace guitest {

// Runs a test body as the OnGui of one component.
struct Probe : eng::Component {
    std::function<void()> fn;
    void OnGui() override {
        // fn is still empty during the step in SetUp, so that frame draws nothing.
        if (fn) fn();
    }
};

inline eng::GuiEvent Mouse(eng::EventType t, float x, float y, int button = 0) {
    eng::GuiEvent e = eng::GuiEvent::Of(t, {x, y});
    e.button = button;
    return e;
}
inline eng::GuiEvent Down(float x, float y) { return Mouse(eng::EventType::MouseDown, x, y); }
inline eng::GuiEvent Up(float x, float y) { return Mouse(eng::EventType::MouseUp, x, y); }
// Typed text and named keys are separate KeyDown events: this one sets just the character, Key
// just the name.
inline eng::GuiEvent Char(char32_t c) {
    eng::GuiEvent e = eng::GuiEvent::Of(eng::EventType::KeyDown);
    e.character = c;
    return e;
}
inline eng::GuiEvent Key(std::string name) {
    eng::GuiEvent e = eng::GuiEvent::Of(eng::EventType::KeyDown);
    e.key = std::move(name);
    return e;
}

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        gui = &eng::GUI::Install(world);
        // Keeps real input out, so a frame sees exactly the events the test queued.
        gui->SetPollInput(false);
        gui->recorder().SetEnabled(true);
        probe = world.CreateObject("gui")->AddComponent<Probe>();
        world.Step(0.02f);  // starts the probe
    }
    // One frame with these events queued.
    void Frame(std::vector<eng::GuiEvent> events = {}) {
        for (auto& e : events) gui->QueueEvent(e);
        world.Step(0.02f);
    }
    const eng::DrawCommand& Cmd(std::string_view text) {
        const eng::DrawCommand* c = gui->recorder().Find(text);
        if (!c) {
            // Static, so the reference returned after a failed lookup stays valid and the test can
            // carry on.
            static eng::DrawCommand none;
            ADD_FAILURE() << "nothing drawn with text " << text;
            return none;
        }
        return *c;
    }

    eng::World world;
    eng::GuiContext* gui = nullptr;
    Probe* probe = nullptr;
};

}  // namespace guitest
