// Scene markers and auxiliary cameras: the player marker's offsets, the
// fly-in camera, the view-cone sector, the camera shake, the stick-turned
// follow camera and the floating health gauge.
#include "SoldierFixture.h"

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/soldier/CameraShake.h"
#include "game/soldier/FOVNode.h"
#include "game/soldier/PivotFollow.h"
#include "game/soldier/PlayerAgent.h"
#include "game/soldier/PlayerCam.h"
#include "game/soldier/PlayerStatus.h"

namespace {

// Compares each component by itself, so a failure names the axis that is off. Callers widen the
// tolerance where the angles are summed over many slices.
void ExpectNear(eng::Vec3 a, eng::Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(SoldierTest, PlayerAgentOffsetsFollowTheMarkersOwnAxes) {
    eng::GameObject* go = world.CreateObject("Marker");
    go->transform().SetPosition(eng::Vec3(10, 1, 20));
    go->transform().SetEulerAngles(eng::Vec3(0, 90, 0));   // forward along world +x
    auto* agent = go->AddComponent<PlayerAgent>();
    agent->m_vCameraVector = eng::Vec3(0, 2, -5);
    agent->m_vIntroVector = eng::Vec3(1, 0, 3);
    // 2 m above and 5 m behind along the marker's forward; right is world -z.
    ExpectNear(agent->GetCameraPosition(), eng::Vec3(5, 3, 20));
    // With a yaw of 90 the offset's 3 forward adds to x, giving 13, and its 1 to the right takes
    // from z, giving 19. An offset applied in world axes would give (11, 1, 23) instead.
    ExpectNear(agent->GetIntroPosition(), eng::Vec3(13, 1, 19));
    ExpectNear(agent->GetDir(), eng::Vec3(1, 0, 0));
    ExpectNear(agent->GetPosition(), eng::Vec3(10, 1, 20));
}

// Builds the three parts a fly-in needs: a soldier at the origin, the user's camera behind it and
// the flying camera off to the side. The flying camera looks for the given time, then moves in and
// destroys its own object, so the tests keep a handle to it.
class PlayerCamTest : public SoldierTest {
protected:
    // The target and camera are handed over before the time is set. The returned pointer is valid
    // only while flyObject still holds its object.
    PlayerCam* FlyIn(float seconds) {
        soldier = world.CreateObject("soldier_1");
        eng::GameObject* userCam = world.CreateObject("GameCamera");
        userCam->transform().SetPosition(eng::Vec3(0, 1.5f, -3));
        user = userCam->AddComponent<eng::Camera>();
        // A chosen value, so that the check on the flying camera shows it took the angle over from
        // this one.
        user->fieldOfView = 55;
        eng::GameObject* go = world.Instantiate("Models/FX/prefPlayerCamera", eng::Vec3(20, 5, 0), eng::Quat(1, 0, 0, 0));
        flyObject = go;
        auto* cam = go->GetComponent<PlayerCam>();
        cam->SetAction(user, &soldier->transform());
        cam->SetTime(seconds);
        return cam;
    }
    eng::GameObject* soldier = nullptr;
    eng::Camera* user = nullptr;
    // A Ref reads as empty once its object is destroyed, which is how the tests see that the
    // fly-in has finished.
    eng::Ref<eng::GameObject> flyObject;
};

TEST_F(PlayerCamTest, LooksForItsTimeThenFliesInWithinAThirdOfASecondAndGoes) {
    PlayerCam* cam = FlyIn(2);
    // The speed is the reciprocal of the look time: 1 / 2 s = 0.5 per second.
    EXPECT_FLOAT_EQ(cam->m_fSpeed, 0.5f);
    EXPECT_FLOAT_EQ(cam->m_ActionCamera->fieldOfView, 55);
    // One frame before the 2 s are up; the two frames further down make 2.02 s and change the
    // state.
    Step(99);   // 1.98 s
    EXPECT_EQ(cam->m_CameraState, PlayerCam::CAMERASTATE::IDLE);
    // It watches the soldier's chest meanwhile.
    const eng::Vec3 toSoldier = eng::Normalized(eng::Vec3(0, 0.6f, 0) - flyObject->transform().position());
    // The soldier stands at the origin and the aim point is 0.6 above it. A dot product over 0.99
    // allows roughly 8 degrees of error.
    EXPECT_GT(glm::dot(flyObject->transform().forward(), toSoldier), 0.99f);
    Step(2);
    EXPECT_EQ(cam->m_CameraState, PlayerCam::CAMERASTATE::ZOOMOUT);
    Step(17);   // 1/3 s at 3 per second
    // From here on cam points to a destroyed component and must not be used.
    EXPECT_FALSE(flyObject);
    EXPECT_TRUE(Logged("PlayerCam m_fSpeed = 0.5"));
}

TEST_F(PlayerCamTest, ZeroTimeEndsTheLookPhaseAtOnce) {
    PlayerCam* cam = FlyIn(0);
    Step();
    EXPECT_EQ(cam->m_CameraState, PlayerCam::CAMERASTATE::ZOOMOUT);
    // 20 frames are 0.4 s, more than the third of a second the move takes.
    Step(20);
    EXPECT_FALSE(flyObject);
    // Without its target or cameras it stays and does nothing.
    PlayerCam* idle = world.Instantiate("Models/FX/prefPlayerCamera", eng::Vec3(0), eng::Quat(1, 0, 0, 0))->GetComponent<PlayerCam>();
    Step(30);
    EXPECT_EQ(idle->m_CameraState, PlayerCam::CAMERASTATE::IDLE);
    EXPECT_EQ(idle->m_fMoveTime, 0.0f);
}

// The sector is a ring segment between radius 5 and radius 15, centred on the heading of 90 and
// reaching 40 degrees to each side, from 50 to 130. It is cut into 15 slices of 80 / 15 = 16/3
// degrees.
TEST_F(SoldierTest, FovSectorSlicesTheViewConeAndZeroQualityDrawsNothing) {
    eng::GameObject* go = world.CreateObject("Eye");
    go->transform().SetPosition(eng::Vec3(1, 0, 2));
    go->transform().SetEulerAngles(eng::Vec3(0, 90, 0));
    auto* fov = go->AddComponent<FOVNode>();
    EXPECT_NEAR(fov->GetEnemyAngle(), 90, 1e-3f);
    ASSERT_TRUE(fov->BuildSector());
    // 15 slices with four vertices each give 60, and two triangles each give 90 indices;
    // neighbouring slices do not share vertices.
    ASSERT_EQ(fov->mesh->vertices.size(), 60u);
    ASSERT_EQ(fov->mesh->indices.size(), 90u);
    // Heading 0 is +z and grows toward +x, so the sine goes to x and the cosine to z.
    auto d = [](float deg) { return eng::Vec3(std::sin(deg * eng::kDeg2Rad), 0, std::cos(deg * eng::kDeg2Rad)); };
    const eng::Vec3 p(1, 0, 2);
    ExpectNear(fov->mesh->vertices[0], p + d(50) * 5.0f);           // heading 50 at the inner radius
    ExpectNear(fov->mesh->vertices[1], p + d(50) * 15.0f);
    ExpectNear(fov->mesh->vertices[2], p + d(50 + 16.0f / 3) * 15.0f);
    // Vertex 56 opens the last slice, 14 * 4. Within a slice the order is inner start, outer
    // start, outer end, inner end.
    ExpectNear(fov->mesh->vertices[56], p + d(130 - 16.0f / 3) * 5.0f, 1e-3f);
    ExpectNear(fov->mesh->vertices[59], p + d(130) * 5.0f, 1e-3f);
    ExpectNear(fov->mesh->vertices[58], p + d(130) * 15.0f, 1e-3f);
    // Two triangles that share the diagonal from vertex 0 to vertex 2; swapping the order would
    // flip the side they face.
    EXPECT_EQ(std::vector<std::uint32_t>(fov->mesh->indices.begin(), fov->mesh->indices.begin() + 6),
              (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
    // The mesh is already filled here, so the checks show that a refused build also empties it and
    // leaves no old sector on screen.
    fov->quality = 0;
    EXPECT_FALSE(fov->BuildSector());
    EXPECT_TRUE(fov->mesh->vertices.empty());
    EXPECT_TRUE(fov->mesh->indices.empty());
    Step(2);   // drawing with no slices is safe
    fov->quality = -3;
    EXPECT_FALSE(fov->BuildSector());
}

TEST_F(SoldierTest, CameraShakeRunsATenthOfASecondAndHoldsTheRestPosition) {
    eng::GameObject* go = world.CreateObject("Cam");
    go->transform().SetLocalPosition(eng::Vec3(1, 2, 3));
    auto* shake = go->AddComponent<CameraShake>();
    Step();
    shake->OnShake();
    Step();
    EXPECT_TRUE(shake->m_bShake);
    // The shake is random, so only its bound is checked: at most 0.3 from the rest position, plus
    // rounding.
    EXPECT_LE(glm::length(go->transform().localPosition() - eng::Vec3(1, 2, 3)), 0.3f + 1e-5f);
    Step(6);   // 0.12 s
    ExpectNear(go->transform().localPosition(), eng::Vec3(1, 2, 3));
    EXPECT_EQ(shake->shake, 0.0f);
    EXPECT_TRUE(shake->m_bShake);   // left set: the rest position is held from now on
    // Because the flag stays set, a position written from outside lasts only until the next frame.
    go->transform().SetLocalPosition(eng::Vec3(5, 5, 5));
    Step();
    ExpectNear(go->transform().localPosition(), eng::Vec3(1, 2, 3));
}

// The stick's offset in pixels is the turning speed in degrees per second, capped at zoneRadius.
// An offset of 80 turns 80 degrees in a second, while 150 turns by zoneRadius.
TEST_F(SoldierTest, PivotFollowTurnsItsTargetByTheStickOffset) {
    eng::GameObject* target = world.CreateObject("Target");
    eng::GameObject* go = world.CreateObject("Follow");
    auto* follow = go->AddComponent<PivotFollow>();
    follow->SetTarget(&target->transform());
    eng::Input& input = world.Service<eng::Input>();
    struct Case { float dx; float degreesPerSecond; };
    for (const Case& c : {Case{80, 80}, Case{150, follow->zoneRadius}}) {
        SCOPED_TRACE(c.dx);
        target->transform().SetEulerAngles(eng::Vec3(0));
        // The pointer has to be in place before the press, since the offset is measured from where
        // the button went down.
        input.InjectMouseMove(eng::Vec2(300, 300));
        input.InjectMouseButton(0, true);
        Step();   // the press takes the stick there
        EXPECT_EQ(follow->_joystickIndex, 1);
        input.InjectMouseMove(eng::Vec2(300 + c.dx, 300));
        // 50 frames are one second, so the yaw reached equals the speed in degrees per second.
        // That holds because the yaw was set back to 0 above.
        Step(50);
        float yaw = target->transform().eulerAngles().y;
        EXPECT_NEAR(yaw, c.degreesPerSecond, 0.03f * c.degreesPerSecond);
        input.InjectMouseButton(0, false);
        Step();
        EXPECT_EQ(follow->_joystickIndex, -1);
        EXPECT_EQ(follow->joyTouch, eng::Vec2(0));
    }
    // The camera stays the distance behind the target along its yaw, looking at it.
    target->transform().SetEulerAngles(eng::Vec3(0));
    Step();
    EXPECT_NEAR(go->transform().position().z, -follow->distance, 1e-3f);
    // An x of 0 is raised to 0.1, while the 5 passes unchanged.
    follow->SetSmoothing(eng::Vec2(0, 5));
    EXPECT_EQ(follow->Smoothing(), eng::Vec2(0.1f, 5));
}

TEST_F(SoldierTest, HealthGaugeFloatsAboveItsObjectAndShrinksTowardOneEnd) {
    eng::GameObject* go = world.CreateObject("Tank");
    go->transform().SetPosition(eng::Vec3(2, 0, 0));
    auto* status = go->AddComponent<PlayerStatus>();
    Step();
    ASSERT_TRUE(status->m_plane && status->m_gauge);
    EXPECT_NEAR(status->m_plane->transform().position().y, 4, 1e-4f);
    EXPECT_NEAR(status->m_plane->transform().position().x, 2, 1e-4f);
    // A collider on the gauge would let the marker block bodies and rays.
    EXPECT_FALSE(status->m_plane->GetComponent<eng::Collider>());
    const float size = status->m_fGaugeSize;
    EXPECT_GT(size, 0);
    status->SetHP(1);
    // SetHP takes a fraction. At 1 the gauge has its full scale and its centre lies half of that
    // to one side; at 0 both are 0. Moving the centre by half the scale keeps one end in place.
    EXPECT_NEAR(status->m_gauge->transform().localScale().x, size, 1e-5f);
    EXPECT_NEAR(status->m_gauge->transform().localPosition().x, -0.5f * size, 1e-5f);
    status->SetHP(0);
    EXPECT_NEAR(status->m_gauge->transform().localScale().x, 0, 1e-5f);
    EXPECT_NEAR(status->m_gauge->transform().localPosition().x, 0, 1e-5f);
    // It turns toward the camera object named "GameCamera" when there is one.
    eng::GameObject* cam = world.CreateObject("GameCamera");
    cam->AddComponent<eng::Camera>();
    // The camera appears only after the gauge has been running, so it must be found on a later
    // frame. It is level with the plane and 10 away along -z, which gives the direction below.
    cam->transform().SetPosition(eng::Vec3(2, 4, -10));
    Step();
    EXPECT_GT(glm::dot(status->m_plane->transform().forward(), eng::Vec3(0, 0, -1)), 0.99f);
}

}  // namespace
