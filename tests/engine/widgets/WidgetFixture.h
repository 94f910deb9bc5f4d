/*
 * Gives the widget tests a fresh world, a 1280 x 720 screen and helpers that build canvases,
 * widgets and buttons and click on them. SetUp fetches the widget system from the world before a
 * test body runs, and Click relies on that pointer. Input comes from injected pointer states,
 * which steps of the world then process.
 */
#pragma once
#include "engine/core/Core.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Controls.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/Layout.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/WidgetProbe.h"
#include "engine/widgets/WidgetSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace widgettest {

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.log().SetCapture(true);
        widgets = &world.Service<eng::WidgetSystem>();
        widgets->SetPollInput(false);
        // Equals MakeCanvas's default reference resolution, so a canvas unit is one pixel until a
        // test changes either.
        world.Service<eng::Screen>().SetSize(1280, 720);
    }

    eng::GameObject* MakeCanvas(std::string name = "Canvas", eng::Vec2 reference = {1280, 720}, float match = 0.5f) {
        eng::GameObject* go = world.CreateObject(std::move(name));
        auto* c = go->AddComponent<eng::Canvas>();
        c->referenceResolution = reference;
        c->matchWidthOrHeight = match;
        return go;
    }

    // A widget object: anchors, anchored position, size, pivot.
    eng::GameObject* Widget(eng::GameObject* parent, std::string name, eng::Vec2 aMin, eng::Vec2 aMax, eng::Vec2 pos,
                            eng::Vec2 size, eng::Vec2 pivot = {0.5f, 0.5f}) {
        eng::GameObject* go = world.CreateObject(std::move(name), &parent->transform());
        auto* rt = go->AddComponent<eng::RectTransform>();
        rt->anchorMin = aMin;
        rt->anchorMax = aMax;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        rt->pivot = pivot;
        return go;
    }

    // Anchors and pivot are at the bottom-left, so pos is the button's lower-left corner, measured
    // from that of parent.
    eng::Button* MakeButton(eng::GameObject* parent, std::string name, eng::Vec2 pos, eng::Vec2 size) {
        eng::GameObject* go = Widget(parent, std::move(name), {0, 0}, {0, 0}, pos, size, {0, 0});
        go->AddComponent<eng::Image>();
        return go->AddComponent<eng::Button>();
    }

    // A press and release at a screen point (origin bottom-left), one frame each.
    void Click(eng::Vec2 p) {
        widgets->InjectPointer(p, true);
        world.Step(0.02f);
        widgets->InjectPointer(p, false);
        world.Step(0.02f);
    }

    eng::World world;
    // Points to a service held by world; null until SetUp.
    eng::WidgetSystem* widgets = nullptr;
};

}  // namespace widgettest
