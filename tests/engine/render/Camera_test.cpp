// Camera math: projection with the bottom-left origin, depth in z, rays
// through pixels, viewports and the main camera rule.
#include "engine/core/Core.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::Vec2;
using eng::Vec3;

// Rotation is in degrees as pitch, yaw, roll. The camera is left untagged, so a test that needs a
// main camera has to tag it.
eng::Camera* MakeCamera(eng::World& w, Vec3 pos, Vec3 euler, const char* name = "Cam") {
    auto* go = w.CreateObject(name);
    go->transform().SetPosition(pos);
    go->transform().SetEulerAngles(euler);
    return go->AddComponent<eng::Camera>();
}

// Sets the screen size a World starts with, from which a camera gets its aspect and pixel
// coordinates.
eng::WorldOptions Size(int wdt, int hgt) {
    eng::WorldOptions o;
    o.width = wdt;
    o.height = hgt;
    return o;
}

TEST(Camera, WorldToScreenPointOfKnownPoints) {
    eng::World w(Size(200, 100));
    auto* cam = MakeCamera(w, {0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 60;
    // fieldOfView is the full vertical angle, so half of 60 degrees gives the top edge. At depth
    // 10 that edge is at tan(30°) * 10, about 5.77, and the 200 by 100 screen doubles it to about
    // 11.55 for the right edge.
    const float t = std::tan(glm::radians(30.0f));
    struct Case {
        Vec3 world;
        Vec3 screen;
    } cases[] = {
        {{0, 0, 10}, {100, 50, 10}},                   // centre
        {{0, t * 10, 10}, {100, 100, 10}},             // top edge: y grows upwards
        {{0, -t * 10, 10}, {100, 0, 10}},              // bottom edge
        {{t * 2 * 10, 0, 10}, {200, 50, 10}},          // right edge (aspect 2)
        {{-t * 2 * 5, t * 5, 5}, {0, 100, 5}},         // top-left corner, nearer
    };
    for (const auto& c : cases) {
        const Vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.y, c.screen.y, 1e-2) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.z, c.screen.z, 1e-3);
    }
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -4}).z, 0) << "points behind the camera report negative depth";
}

TEST(Camera, DepthIsDistanceAlongForwardOfATurnedCamera) {
    eng::World w(Size(320, 240));
    auto* cam = MakeCamera(w, {5, 1, 0}, {0, 90, 0});   // yaw 90: looking along +X
    // The camera stands at x = 5 and looks along +X, so a point at x = 12 is 7 ahead. It lies on
    // the axis and lands at the centre, 320 / 2 by 240 / 2.
    const Vec3 s = cam->WorldToScreenPoint({12, 1, 0});
    EXPECT_NEAR(s.x, 160, 1e-2);
    EXPECT_NEAR(s.y, 120, 1e-2);
    EXPECT_NEAR(s.z, 7, 1e-3);
    // yaw is clockwise seen from above: +Z lies to the camera's left
    EXPECT_LT(cam->WorldToScreenPoint({12, 1, 2}).x, 160);
}

TEST(Camera, ScreenPointToRayRoundTrip) {
    eng::World w(Size(640, 360));
    // Position, pitch and yaw are all non-zero, so a mistake in any part of the transform cannot
    // cancel out.
    auto* cam = MakeCamera(w, {2, 3, -7}, {15, -30, 0});
    cam->fieldOfView = 50;
    const Vec2 pixels[] = {{320, 180}, {0, 0}, {639, 359}, {10, 300}, {500, 20}};
    for (Vec2 p : pixels) {
        const eng::Ray ray = cam->ScreenPointToRay(p);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4);
        // Two depths on the same ray must project to the same pixel; one depth alone would not
        // show that the direction is right.
        for (float dist : {1.0f, 25.0f}) {
            const Vec3 s = cam->WorldToScreenPoint(ray.GetPoint(dist));
            EXPECT_NEAR(s.x, p.x, 0.05) << p.x << "," << p.y;
            EXPECT_NEAR(s.y, p.y, 0.05) << p.x << "," << p.y;
            EXPECT_GT(s.z, 0);
        }
    }
    // The centre ray is the camera's forward.
    const eng::Ray centre = cam->ScreenPointToRay({320, 180});
    // Both vectors have length 1, so a dot product of 1 means they point the same way.
    EXPECT_NEAR(glm::dot(centre.direction, cam->transform().forward()), 1.0f, 1e-4);
}

TEST(Camera, ViewportRectMapsIntoItsPartOfTheScreen) {
    eng::World w(Size(400, 200));
    auto* cam = MakeCamera(w, {0, 0, 0}, {0, 0, 0});
    cam->rect = {0.5f, 0.0f, 0.5f, 0.5f};   // bottom-right quarter
    const eng::Rect r = cam->pixelRect();
    // The rect is in fractions of the 400 by 200 screen: x = 0.5 * 400 = 200, width 200, height
    // 0.5 * 200 = 100. The aspect follows from this part, not from the whole screen.
    EXPECT_EQ(r, eng::Rect(200, 0, 200, 100));
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    const Vec3 s = cam->WorldToScreenPoint({0, 0, 3});
    // Results stay in whole-screen pixels: the middle of the part is 200 + 200 / 2 = 300 across
    // and 100 / 2 = 50 up.
    EXPECT_NEAR(s.x, 300, 1e-2);
    EXPECT_NEAR(s.y, 50, 1e-2);
    // The way back must undo the same offset, so the centre pixel of the part gives a ray straight
    // along +Z.
    const eng::Ray ray = cam->ScreenPointToRay({300, 50});
    EXPECT_NEAR(ray.direction.z, 1.0f, 1e-4);
}

TEST(Camera, ViewportToWorldPointAtDistance) {
    eng::World w(Size(300, 300));
    auto* cam = MakeCamera(w, {1, 2, 3}, {0, 180, 0});
    // Yaw 180 turns the camera to -Z, so 4 units ahead of z = 3 is z = -1. The third viewport
    // component is that distance in world units, not a fraction.
    EXPECT_NEAR(glm::distance(cam->ViewportToWorldPoint({0.5f, 0.5f, 4}), Vec3(1, 2, -1)), 0, 1e-4);
    // A viewport corner at distance d lies on the frustum edge: projects back to the corner.
    const Vec3 p = cam->ViewportToWorldPoint({1, 1, 6});
    const Vec3 v = cam->WorldToViewportPoint(p);
    EXPECT_NEAR(v.x, 1, 1e-4);
    EXPECT_NEAR(v.y, 1, 1e-4);
    EXPECT_NEAR(v.z, 6, 1e-4);
}

TEST(Camera, FollowsTheScreenSizeAndItsTargetTexture) {
    eng::World w(Size(100, 100));
    auto* cam = MakeCamera(w, {0, 0, 0}, {0, 0, 0});
    // Resized after the camera was made, so a size remembered from creation would still give 50
    // instead of 800 / 2 = 400.
    w.Service<eng::Screen>().SetSize(800, 400);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 1}).x, 400, 1e-2);
    // A target texture takes the place of the screen: the centre is now 64 / 2 = 32.
    cam->targetTexture = std::make_shared<eng::RenderTexture>(64, 32);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 1}).x, 32, 1e-2);
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    eng::World w;
    auto* plain = MakeCamera(w, {}, {}, "Plain");
    auto* off = MakeCamera(w, {}, {}, "Off");
    off->gameObject().SetTag("MainCamera");
    // This camera comes before the other tagged ones but is disabled, so it has to be passed over
    // until it is enabled again at the end.
    off->SetEnabled(false);
    auto* first = MakeCamera(w, {}, {}, "First");
    first->gameObject().SetTag("MainCamera");
    auto* second = MakeCamera(w, {}, {}, "Second");
    second->gameObject().SetTag("MainCamera");
    (void)plain;
    EXPECT_EQ(eng::Camera::main(), first);
    // Deactivating the object rules out its camera just as disabling the component does.
    first->gameObject().SetActive(false);
    EXPECT_EQ(eng::Camera::main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(eng::Camera::main(), nullptr);
    off->SetEnabled(true);
    // The answer follows the current state on a new call, with no need to step the world.
    EXPECT_EQ(eng::Camera::main(), off);
}

}  // namespace
