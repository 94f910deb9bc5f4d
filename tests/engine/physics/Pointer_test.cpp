/*
 * Checks that injected mouse and touch input reaches the object under the pointer as down, drag
 * and up messages. The fixture places a camera in front of one button, whose log component stores
 * what arrives. Input injected between steps is delivered by the next Step, so a test has to step
 * after each change it wants reported on its own.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PointerEvent.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {

// Both lists grow together, so one index gives the kind and the event of the same message.
struct PointerLog : Component {
    std::vector<std::string> kinds;
    std::vector<PointerEvent> events;
    void OnPointerDown(const PointerEvent& e) override { kinds.push_back("down"); events.push_back(e); }
    void OnPointerDrag(const PointerEvent& e) override { kinds.push_back("drag"); events.push_back(e); }
    void OnPointerUp(const PointerEvent& e) override { kinds.push_back("up"); events.push_back(e); }
};

struct PointerScene : ::testing::Test {
    // Has to stay the first member, because the objects and the input service below are
    // initialised from it.
    World world;
    GameObject* camera = world.CreateObject("Main Camera");
    GameObject* button = world.CreateObject("button");
    PointerLog* log = nullptr;
    Input& input = world.Service<Input>();
    // The middle of a 1280 by 720 view. A ray through it runs along the camera's axis to the
    // button at the origin.
    Vec2 center{640, 360};
    void SetUp() override {
        camera->SetTag("MainCamera");
        camera->transform().SetPosition({0, 0, -10});
        camera->AddComponent<Camera>();
        button->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
        log = button->AddComponent<PointerLog>();
        world.Step(0.02f);
    }
};

TEST_F(PointerScene, PressDragAndReleaseReachThePressedObject) {
    input.InjectMouseMove(center);
    input.InjectMouseButton(0, true);
    world.Step(0.02f);
    ASSERT_EQ(log->kinds, (std::vector<std::string>{"down"}));
    EXPECT_EQ(log->events[0].pointerId, -1);
    EXPECT_EQ(log->events[0].collider, button->GetComponent<Collider>());
    // The camera looks from z = -10 at a box 2 m deep, so the ray meets the front face at z = -1.
    EXPECT_NEAR(log->events[0].worldPoint.z, -1.0f, 1e-3f);
    world.Step(0.02f);  // held still: no drag
    input.InjectMouseMove(center + Vec2(400, 0));  // drags leave the object and still reach it
    world.Step(0.02f);
    input.InjectMouseButton(0, false);
    world.Step(0.02f);
    ASSERT_EQ(log->kinds, (std::vector<std::string>{"down", "drag", "up"}));
    EXPECT_EQ(log->events[1].delta, Vec2(400, 0));
    EXPECT_EQ(log->events[2].position, center + Vec2(400, 0));
}

TEST_F(PointerScene, PressesBesideTheObjectOrOnIgnoredLayersReachNothing) {
    input.InjectMouseMove({50, 50});
    input.InjectMouseButton(0, true);
    world.Step(0.02f);
    // The release ends the first press, so the one at the centre counts as new and only the layer
    // can stop it.
    input.InjectMouseButton(0, false);
    world.Step(0.02f);
    button->SetLayer(2);  // "Ignore Raycast"
    input.InjectMouseMove(center);
    input.InjectMouseButton(0, true);
    world.Step(0.02f);
    EXPECT_TRUE(log->kinds.empty());
}

TEST_F(PointerScene, TouchesPressWithTheirFingerId) {
    input.InjectTouch(3, TouchPhase::Began, center);
    world.Step(0.02f);
    input.InjectTouch(3, TouchPhase::Moved, center + Vec2(10, 5));
    world.Step(0.02f);
    // The finger ends where it last was, so no second drag comes before the up.
    input.InjectTouch(3, TouchPhase::Ended, center + Vec2(10, 5));
    world.Step(0.02f);
    ASSERT_EQ(log->kinds, (std::vector<std::string>{"down", "drag", "up"}));
    EXPECT_EQ(log->events[0].pointerId, 3);
    EXPECT_EQ(log->events[1].delta, Vec2(10, 5));
}

}  // namespace
