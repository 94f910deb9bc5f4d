/*
 * Steps a small world holding the two orbiting cameras, ViewLogic and ViewManager, and checks how
 * drags, scene data and glides change their angle, speed and position. A test makes its camera
 * through View or loads it from a scene file, injects input, steps frames and then reads the
 * component's public fields. Injected input takes effect in the next Step, so the order of inject,
 * step and check matters. The expected speeds are worked out for frames of 0.02 seconds.
 */
#include "Fixture.h"

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/input/Platform.h"
#include "game/effects/IDioramaNode.h"
#include "game/effects/ViewLogic.h"
#include "game/effects/ViewManager.h"
#include "game/effects/ViewportNode.h"

#include <cmath>
#include <fstream>
#include <string>

namespace {

// Stands in for the lobby diorama: records what the view hands it.
class FakeDiorama : public eng::Component, public IDioramaNode {
public:
    // Keeps the newest value and a count, so a test can check both what was passed on and that it
    // was passed on again in later frames.
    void SetAngle(float v) override {
        last = v;
        ++calls;
    }
    float last = 0;
    int calls = 0;
};
ENG_COMPONENT(FakeDiorama) {}

class ViewTest : public EffectsTest {
protected:
    eng::Input& input() { return world.Service<eng::Input>(); }
    // Places the camera one unit above the origin and runs one frame before returning, so a test
    // sees the component after its start-up. Values that start-up writes are already in place, and
    // fields set by the test afterwards are not overwritten by it.
    template <class T>
    T* View() {
        eng::GameObject* cam = world.CreateObject("ViewCamera");
        cam->transform().SetPosition({0, 1.0f, 0});
        auto* v = cam->AddComponent<T>();
        Step();
        return v;
    }
};

TEST_F(ViewTest, CurvesAndOrbitAreSetBeforeTheFirstFrame) {
    auto* logic = View<ViewLogic>();
    EXPECT_FLOAT_EQ(logic->capRate, 1.75f);
    EXPECT_FLOAT_EQ(logic->radius, 15);
    // The upper curve falls from 1 at height 1.25 to 0 at height 3, and the lower one rises from 0
    // at 0.5 to 1 at 2.25. The midpoint checked below is (1.25 + 3) / 2 = 2.125.
    EXPECT_FLOAT_EQ(logic->heightCapCurve.Evaluate(1.25f), 1);
    EXPECT_FLOAT_EQ(logic->heightCapCurve.Evaluate(3), 0);
    EXPECT_FLOAT_EQ(logic->lowerHeightCapCurve.Evaluate(0.5f), 0);
    EXPECT_FLOAT_EQ(logic->lowerHeightCapCurve.Evaluate(2.25f), 1);
    EXPECT_NEAR(logic->heightCapCurve.Evaluate(2.125f), 0.5f, 1e-4);   // smoothstep midpoint
    auto* manager = View<ViewManager>();
    EXPECT_FLOAT_EQ(manager->radius, 3);
}

// A scene sets the orbit of either twin; ViewManager then orbits where the
// scene put it (ViewLogic still takes its own radius and angle).
TEST_F(ViewTest, SceneDataSetsEveryOrbitField) {
    const std::string file = testing::TempDir() + "/views.json";
    {
        // The block ends the stream's life, which flushes and closes the file before the loader
        // opens it.
        std::ofstream f(file);
        f << R"({ "objects": [
            { "name": "Pivot", "transform": { "position": [1, 0, 1] } },
            { "name": "Manager", "transform": { "position": [0, 1, 0] },
              "components": [ { "type": "ViewManager", "center": [1, 0, 1], "centerTransform": "Pivot", "radius": 8,
                                "angle": 30, "angleSpeed": 0, "targetAngle": 45, "m_bTargetCamera": true, "maxHeight": 4,
                                "minHeight": 0.25, "capRate": 2, "moveVector": [0, 0.5, 0], "disableOtherClicks": true } ] },
            { "name": "Logic", "transform": { "position": [0, 1, 0] },
              "components": [ { "type": "ViewLogic", "radius": 8, "angle": 70, "targetAngle": 80, "m_bTargetCamera": true } ] }
        ] })";
    }
    ASSERT_TRUE(eng::SceneLoader(world).LoadSceneFile(file, world.scenes().CreateScene("Views")));
    auto* manager = world.Find("Manager")->GetComponent<ViewManager>();
    auto* logic = world.Find("Logic")->GetComponent<ViewLogic>();
    ASSERT_TRUE(manager && logic);
    EXPECT_FALSE(world.log().Contains("unknown field")) << "every field is registered";
    // These fields are read before any frame has run, because start-up replaces some of them:
    // capRate is still the scene's 2 here and becomes 2.125 after the Step below.
    EXPECT_EQ(manager->center, eng::Vec3(1, 0, 1));
    // The scene names the pivot by a string, and the loader must turn it into the transform of
    // that very object, so the addresses are compared.
    EXPECT_EQ(manager->centerTransform.get(), &world.Find("Pivot")->transform());
    EXPECT_FLOAT_EQ(manager->radius, 8);
    EXPECT_FLOAT_EQ(manager->angle, 30);
    EXPECT_FLOAT_EQ(manager->targetAngle, 45);
    EXPECT_TRUE(manager->m_bTargetCamera);
    EXPECT_FLOAT_EQ(manager->maxHeight, 4);
    EXPECT_FLOAT_EQ(manager->minHeight, 0.25f);
    EXPECT_FLOAT_EQ(manager->capRate, 2);
    EXPECT_EQ(manager->moveVector, eng::Vec3(0, 0.5f, 0));
    EXPECT_TRUE(manager->disableOtherClicks);

    // Cleared before the step so that the scene's upward move of 0.5 plays no part in the position
    // measured next.
    manager->moveVector = eng::Vec3(0);
    Step();
    // With radius 8 and angle 30 the camera should stand at about x = 6.93, z = 4, measured from
    // the world's vertical axis. The angle is still 30 after this frame although a target of 45 is
    // set; the glide comes from the explicit ProcessingCamera call below.
    const eng::Vec3 p = manager->transform().position();
    EXPECT_NEAR(glm::length(eng::Vec2(p.x, p.z)), 8, 1e-3) << "its own radius, not 3";
    EXPECT_NEAR(glm::degrees(std::atan2(p.z, p.x)), 30, 1e-3) << "its own angle, not 60";
    EXPECT_FLOAT_EQ(manager->capRate, (4 + 0.25f) * 0.5f) << "rebuilt before the first frame";
    // One call moves the angle by 1.5 degrees towards 45, from 30 to 31.5.
    manager->ProcessingCamera();
    EXPECT_FLOAT_EQ(manager->angle, 31.5f) << "glides towards the scene's target";
    // ViewLogic's start-up has put its own 15 over the scene's 8, while the target angle and the
    // glide flag keep what the scene gave them.
    EXPECT_FLOAT_EQ(logic->radius, 15);
    EXPECT_FLOAT_EQ(logic->targetAngle, 80);
    EXPECT_TRUE(logic->m_bTargetCamera);
}

TEST_F(ViewTest, DesktopMouseDragTurnsTheViewWithinTheArc) {
    auto* logic = View<ViewLogic>();
    input().InjectMouseButton(0, true);
    input().InjectAxis("Mouse X", 1.0f);
    // One frame of this drag adds -20 x 1 x 0.02 = -0.4 to the speed, and the decay of a tenth
    // leaves -0.36. While the button is held the view also claims the mouse, so CanIClick must
    // refuse.
    Step();
    EXPECT_TRUE(logic->disableOtherClicks);
    EXPECT_FALSE(logic->CanIClick());
    // -20 x 1 x dt, then the decay of this frame
    EXPECT_NEAR(logic->angleSpeed, -20 * 0.02f * (1 - 0.1f), 1e-4);
    input().InjectAxis("Mouse X", -30.0f);   // hard drag the other way: stops at 90
    // An axis of -30 adds 12 to the speed in a single frame, so sixty frames would carry the angle
    // far past 90 if nothing held it. That makes the exact 90 below a test of the limit.
    Step(60);
    EXPECT_LE(logic->angle, 90.0f);
    EXPECT_GE(logic->angle, 50.0f);
    EXPECT_FLOAT_EQ(logic->angle, 90.0f);
    input().InjectAxis("Mouse X", 0.0f);
    input().InjectMouseButton(0, false);
    Step();
    EXPECT_TRUE(logic->CanIClick());
    // The camera orbits the vertical axis at its radius and height limits.
    const eng::Vec3 p = logic->transform().position();
    EXPECT_GE(p.y, logic->minHeight - 1e-4f);
    EXPECT_LE(p.y, logic->maxHeight + 1e-4f);
    EXPECT_LE(std::hypot(p.x, p.z), logic->radius + 1e-3f);
}

TEST_F(ViewTest, PhoneTouchDragTurnsBothViews) {
    // Set before the views are created, so that their start-up as well as their frames run as on a
    // phone.
    world.Service<eng::Platform>().Set(eng::PlatformKind::Android);
    auto* logic = View<ViewLogic>();
    auto* manager = View<ViewManager>();
    // Puts the angle in the middle of the arc from 50 to 90, away from both limits.
    logic->angle = 70;
    input().InjectTouch(0, eng::TouchPhase::Began, {500, 300});
    Step();
    // Taken after the frame in which the finger lands, because the drag adds to whatever speed is
    // already there.
    const float before = logic->angleSpeed, managerBefore = manager->angleSpeed;
    // The finger moves 10 units to the right. From rest this gives ViewLogic -2 x 0.9 = -1.8 and
    // ViewManager -40 x 0.9 = -36.
    input().InjectTouch(0, eng::TouchPhase::Moved, {510, 300});
    Step();
    // ViewLogic: -(10 x 10) x dt; ViewManager (one physics step): -20 x 100 x step
    EXPECT_NEAR(logic->angleSpeed, (before - 100 * 0.02f) * (1 - 0.1f), 1e-3);
    EXPECT_NEAR(manager->angleSpeed, (managerBefore - 2000 * 0.02f) * (1 - 0.1f), 1e-3);
    // The mouse means nothing on a phone for ViewLogic.
    EXPECT_FALSE(logic->disableOtherClicks);
}

TEST_F(ViewTest, DesktopViewManagerIgnoresTouchAndFeedsTheDiorama) {
    auto* manager = View<ViewManager>();
    eng::GameObject* diorama = world.CreateObject("Diorama");
    auto* fake = diorama->AddComponent<FakeDiorama>();
    manager->m_DioramaNode = diorama;
    // Both of these would show up as a speed if the manager listened to them on the desktop; the
    // finger even travels 100 units. The speed must stay exactly 0.
    input().InjectAxis("Horizontal2", 1.0f);
    input().InjectTouch(0, eng::TouchPhase::Began, {100, 100});
    Step();
    input().InjectTouch(0, eng::TouchPhase::Moved, {200, 100});
    Step();
    EXPECT_FLOAT_EQ(manager->angleSpeed, 0);
    // The axis goes back to 0 so that the next speed comes from the mouse drag alone.
    input().InjectAxis("Horizontal2", 0.0f);
    input().InjectMouseButton(0, true);
    input().InjectAxis("Mouse X", 0.5f);
    Step();
    // The factor 0.25 is the axis value 0.5 squared: -2000 x 0.25 x 0.02 = -10, and the decay
    // leaves -9.
    EXPECT_NEAR(manager->angleSpeed, -2000 * 0.25f * 0.02f * (1 - 0.1f), 1e-3);
    // Three frames have run since the diorama was attached, so at least three calls are due. The
    // last one must carry the speed after its decay, the same number the manager holds now.
    EXPECT_GE(fake->calls, 3);
    EXPECT_FLOAT_EQ(fake->last, manager->angleSpeed);
    // No clamp on the manager: the angle runs freely.
    input().InjectAxis("Mouse X", 3.0f);
    Step(100);
    // ViewLogic would have stopped at 50, the lower end of its arc.
    EXPECT_LT(manager->angle, 50.0f);
}

TEST_F(ViewTest, GlideReachesItsTargetAngle) {
    auto* logic = View<ViewLogic>();
    logic->angle = 60;
    logic->OnTargetAngle(64);
    // Called directly instead of through Step, so each call is exactly one glide step: 60, 61.5,
    // 63, and then 64, since a full step to 64.5 would pass the target. Arriving also clears the
    // glide flag.
    logic->ProcessingCamera();
    EXPECT_FLOAT_EQ(logic->angle, 61.5f);
    logic->ProcessingCamera();
    logic->ProcessingCamera();
    EXPECT_FLOAT_EQ(logic->angle, 64);
    EXPECT_FALSE(logic->m_bTargetCamera);
    EXPECT_NE(world.CreateObject("Viewport")->AddComponent<ViewportNode>(), nullptr);
}

}  // namespace
