// The cover marker: a pulsing marker and an end-point marker, made once and
// then only moved, turned and shown or hidden by the soldier's cover probe.
#include "game/soldier/CoverFX.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "game/soldier/CoverNode.h"

namespace {

// Switches the renderers and not the object, so a hidden marker can still be moved and turned.
void ShowRenderers(eng::GameObject* marker, bool visible) {
    if (!marker) return;
    for (eng::Renderer* r : marker->GetComponentsInChildren<eng::Renderer>(true)) r->SetEnabled(visible);
}

}  // namespace

void CoverFX::OnCreate() {
    const eng::Quat none(1, 0, 0, 0);
    m_pCoverFX = world().Instantiate("Models/FX/prefFXCover", eng::Vec3(0), none);
    if (eng::GameObject* cover = m_pCoverFX.get()) cover->transform().SetLocalScale(eng::Vec3(0.6f, 0.8f, 1));
    m_pPointFX = world().Instantiate("Models/FX/prefEndPoint", eng::Vec3(0), none);
}

void CoverFX::OnUpdate() {
    eng::GameObject* cover = m_pCoverFX.get();
    if (!cover) return;
    auto* renderer = cover->GetComponentInChildren<eng::Renderer>(true);
    if (!renderer || !renderer->material()) return;
    // Rises to 0.5 in half a second and falls back in the next half.
    const float a = eng::PingPong(eng::Time::time(), 0.5f);
    // Only the alpha changes, and only on the cover marker: at 0.7 s it is 0.3 on the way down.
    // The end-point marker does not pulse.
    renderer->material()->SetColor("_TintColor", eng::Color(1, 1, 1, a));
}

// Set the node before calling SetPosition, which takes the marker's facing and offsets from it.
void CoverFX::SetCoverNode(CoverNode* node) { m_pCoverNode = node; }

void CoverFX::SetPosition(eng::Vec3 position) {
    eng::GameObject* cover = m_pCoverFX.get();
    if (!cover) return;
    eng::Transform& t = cover->transform();
    t.SetPosition(position);
    CoverNode* node = m_pCoverNode.get();
    // Without a node the cover marker stays at the raw position with its old rotation, and the
    // end-point marker does not move.
    if (!node) return;
    const eng::Vec3 f = node->GetPlaneNormal();
    // The normal's vertical part is dropped and only the yaw is used, so the marker stays upright
    // beside tilted cover.
    const float yaw = eng::EulerFromQuat(eng::LookRotation(eng::Vec3(f.x, 0, f.z))).y;
    t.SetEulerAngles(eng::Vec3(0, yaw, 0));
    // Moves the marker 0.2 against the normal and 0.2 up. With position (1, 0, 2) and normal (0,
    // 0, 1) the cover marker ends at (1, 0.2, 1.8) and the end point at (1, 0.03, 1.8).
    t.SetPosition(t.position() - 0.2f * f + eng::Vec3(0, 0.2f, 0));
    if (eng::GameObject* point = m_pPointFX.get())
        point->transform().SetPosition(position + eng::Vec3(0, 0.03f, 0) - 0.2f * f);
}

void CoverFX::SetCoverVisible(bool bVisible) {
    // Without the cover marker the end-point marker's visibility is left alone too.
    if (!m_pCoverFX) return;
    ShowRenderers(m_pCoverFX.get(), bVisible);
    ShowRenderers(m_pPointFX.get(), bVisible);
}
