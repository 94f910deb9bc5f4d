// The campaign stage intro: for a set time the soldier runs ahead on its own
// with one opening move (a roll-button press, a sprint into a slide, a
// landing from above or a landing roll), and the fly-in camera.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Seq.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/effects/CameraManagerCore.h"
#include "game/soldier/PlayerCam.h"
#include "game/soldier/PlayerNodeS.h"

#include <string>

namespace {

constexpr float kLandHeight = 5;

// The ground height under the soldier for the landing: the first hit below
// `from` that is not the soldier's own body, through the water; 0 without one.
float GroundBelow(const eng::GameObject& self, eng::Vec3 from) {
    constexpr int kBelowWater = ~(1 << eng::Layers::kWater);
    float left = 1000;
    // At most 8 hits over 1000 units are tried, so a body of many colliders cannot keep the loop
    // going.
    for (int guard = 0; guard < 8 && left > 0; ++guard) {
        eng::RaycastHit hit;
        if (!eng::Physics::Raycast(from, eng::Vec3(0, -1, 0), &hit, left, kBelowWater)) return 0;
        const eng::GameObject* go = hit.gameObject();
        bool own = false;
        // A collider can sit on a child, so the hit counts as own when any ancestor is the
        // soldier.
        for (const eng::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
            if (&t->gameObject() == &self) own = true;
        if (!own) return hit.point.y;
        // Restarts 0.01 below an own hit so that it is not struck again: a hit at 1.5 moves the
        // start down by 1.51.
        const float step = hit.distance + 0.01f;
        from.y -= step;
        left -= step;
    }
    return 0;
}

}  // namespace

void PlayerNodeS::SetIntro(int index, float fTime) {
    m_fIntroMaxTime = fTime;
    m_fIntroTime = 0;
    m_bIntro = true;
    eng::Log("SetIntro = " + std::to_string(index));
    switch (index) {
        case 0: StartSequence(WaitRoll(1)); break;
        case 1: StartSequence(WaitSprint(1)); break;
        case 2:
            OnLand();
            // Gravity stays off so that UpdateLand alone sets the height; it turns gravity on
            // again at the end.
            OnGravity(false);
            break;
        case 3: OnLandRoll(); break;
        // Any other index leaves only the run ahead.
        default: break;
    }
}

void PlayerNodeS::OnPlayerCamera(eng::Vec3 vPosition, float fTime) {
    eng::Log("OnPlayerCamera = " + std::to_string(fTime));
    CameraManagerCore* manager = m_pCameraManager.get();
    eng::Camera* cam = manager ? manager->GetComponent<eng::Camera>() : nullptr;
    if (!cam) return;
    eng::GameObject* go = world().Instantiate("Models/FX/prefPlayerCamera", vPosition, eng::Quat(1, 0, 0, 0));
    if (!go) return;
    // The fly-in camera starts at vPosition but with the rotation of the managed camera.
    go->transform().SetEulerAngles(cam->transform().eulerAngles());
    if (auto* fly = go->GetComponent<PlayerCam>()) {
        fly->SetAction(cam, &transform());
        fly->SetTime(fTime);
    }
}

void PlayerNodeS::OnLand() {
    transform().SetPosition(transform().position() + eng::Vec3(0, kLandHeight, 0));
    if (eng::Animator* a = animator()) {
        a->SetBool("IsLand", true);
        a->Play("Land_Fall", kBaseLayer, 0);
    }
    m_bLand = true;
    m_bLandReady = true;
}

void PlayerNodeS::OnLandRoll() {
    if (eng::Animator* a = animator()) a->Play("Land_Roll", kBaseLayer, 0);
}

void PlayerNodeS::UpdateLand() {
    if (!m_bLand) return;
    eng::Vec3 p = transform().position();
    // The ray starts 2 above the soldier's position, so ground level with the feet or a little
    // higher is still found.
    const float ground = GroundBelow(gameObject(), p + eng::Vec3(0, 2, 0));
    // At twice the frame time, IsLand drops after 0.2 s and the landing ends after 0.5 s.
    m_fLandTime += 2 * dt();
    if (m_fLandTime >= 0.4f && m_bLandReady) {
        if (eng::Animator* a = animator()) a->SetBool("IsLand", false);
        m_bLandReady = false;
    }
    if (m_fLandTime >= 1) {
        eng::Log("Land Exit!!");
        m_bLand = false;
        // Held at exactly 1 so that the blend below ends on the ground and not past it.
        m_fLandTime = 1;
        OnGravity(true);
    }
    // The factor acts on the height still left: a gap of 5 at 0.2 leaves 4, and the next pass at
    // 0.3 leaves 2.8.
    p.y = eng::Lerp(p.y, ground, m_fLandTime);
    transform().SetPosition(p);
}

eng::Seq PlayerNodeS::WaitRoll(float fTime) {
    co_await eng::Wait(fTime);
    OnRoll(true);
}

eng::Seq PlayerNodeS::WaitSprint(float fTime) {
    co_await eng::Wait(fTime);
    OnSprint(true);
    // Chained from here, the slide comes 2.8 s after SetIntro (1 + 1.8).
    StartSequence(WaitSlide(1.8f));
}

eng::Seq PlayerNodeS::WaitSlide(float fTime) {
    co_await eng::Wait(fTime);
    OnSlide(false);
}
