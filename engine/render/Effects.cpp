/*
 * Moves, fades and swaps objects frame by frame. SmoothFollow trails a target in the late update.
 * ShieldEffect keeps an amount from 0 to 1 that OnUpdate moves towards the on or off state, and
 * Apply turns that amount into scale, visibility and alpha. LodSwitcher loads its meshes at
 * creation, fills in missing distances at start and then picks a mesh each late update.
 */
#include "engine/render/Effects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace eng {

void SmoothFollow::OnLateUpdate() {
    Transform* t = target.get();
    if (!t) return;
    const float dt = world().time().deltaTime;
    Transform& me = transform();
    const float wantedYaw = t->eulerAngles().y;
    const float wantedHeight = t->position().y + height;
    float yaw = me.eulerAngles().y;
    float h = me.position().y;
    yaw = LerpAngle(yaw, wantedYaw, rotationDamping * dt);
    h = Lerp(h, wantedHeight, heightDamping * dt);
    const Quat rot = QuatFromEuler({0, yaw, 0});
    // Steps back from the target along the smoothed heading only, with no pitch; the height is
    // then replaced by its own smoothed value.
    Vec3 pos = t->position() - rot * Vec3(0, 0, 1) * distance;
    pos.y = h;
    me.SetPosition(pos);
    me.LookAt(t->position());
}

void ShieldEffect::OnCreate() {
    // The authored scale has to be saved before the first Apply, which multiplies this copy each
    // time so that scaling never accumulates.
    m_scale = transform().localScale();
    m_on = startOn;
    m_amount = startOn ? 1.0f : 0.0f;
    Apply();
}

void ShieldEffect::TurnOn(bool animate) {
    m_on = true;
    // When animating, the amount is left as it is and OnUpdate moves it from there, so reversing
    // midway does not jump.
    if (!animate || transitionTime <= 0) m_amount = 1;
    Apply();
}

void ShieldEffect::TurnOff(bool animate) {
    m_on = false;
    if (!animate || transitionTime <= 0) m_amount = 0;
    Apply();
}

void ShieldEffect::OnUpdate() {
    const float target = m_on ? 1.0f : 0.0f;
    if (m_amount == target) return;
    // A full change takes transitionTime: with 0.5 s and frames of 0.1 s the amount moves 0.2 per
    // frame, five frames in all.
    m_amount = MoveTowards(m_amount, target, world().time().deltaTime / std::max(transitionTime, 1e-3f));
    Apply();
}

void ShieldEffect::Apply() {
    const float k = m_amount;
    // The floor keeps the scale from collapsing to zero; at amount 0 the renderers are disabled
    // instead.
    transform().SetLocalScale(m_scale * std::max(k, 0.001f));
    for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(true)) {
        r->SetEnabled(k > 0);
        for (auto& m : r->materials()) {
            if (!m) continue;
            const char* prop = m->HasProperty("_TintColor") ? "_TintColor" : "_Color";
            Color c = m->GetColor(prop);
            // Fully on means half transparent: amount 1 gives alpha 0.5, amount 0.5 gives 0.25.
            c.a = 0.5f * k;
            m->SetColor(prop, c);
        }
    }
}

std::vector<ShieldEffect*> ShieldEffect::FindAll(const World& world) { return world.FindObjectsOfType<ShieldEffect>(true); }

void LodSwitcher::OnCreate() {
    for (const std::string& name : meshNames) {
        std::shared_ptr<Mesh> m = IsPrimitiveKind(name) ? PrimitiveMesh(world(), name) : world().resources().Load<Mesh>(name);
        if (m) meshes.push_back(std::move(m));
    }
}

void LodSwitcher::OnStart() {
    // Each default doubles the one before: three meshes get 15, 30 and 60.
    if (distances.empty())
        for (std::size_t i = 0; i < meshes.size(); ++i) distances.push_back(15.0f * static_cast<float>(1u << i));
}

void LodSwitcher::OnLateUpdate() {
    if (meshes.empty()) return;
    int level = fixedLevel;
    if (level < 0) {
        level = 0;
        // Without a main camera the nearest level, 0, is shown.
        if (Camera* cam = Camera::main(world())) {
            const float d = Distance(cam->transform().position(), transform().position());
            while (level < static_cast<int>(distances.size()) && d > distances[level]) ++level;
        }
    }
    // With distances 15, 30 and 60, a camera 40 away gives level 2; one 200 away gives 3, which is
    // clamped to 2 when there are three meshes.
    Show(std::clamp(level, 0, static_cast<int>(meshes.size()) - 1));
}

void LodSwitcher::Show(int level) {
    m_level = level;
    if (auto* f = GetComponent<MeshFilter>()) f->mesh = meshes[level];
}

}  // namespace eng
