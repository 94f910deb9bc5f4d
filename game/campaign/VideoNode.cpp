/*
 * Makes the panel and its box once in OnCreate, then shows, places and tints them through the two
 * references. OnVideoBox starts a timed fade that OnUpdate advances, tints and finally hides; the
 * time, alpha and running flag are shared with the other box methods. While a parent is set,
 * OnUpdate also turns both objects towards it every frame, whether or not they are shown.
 */
#include "game/campaign/VideoNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

#include <algorithm>

ENG_COMPONENT(VideoNode) { r.Field("m_bVisible", &VideoNode::m_bVisible); }

void VideoNode::OnCreate() {
    m_pVideoNode = world().Instantiate(kVideoPath, eng::Vec3(0), eng::Quat(1, 0, 0, 0));
    m_pVideoBoxNode = world().Instantiate(kVideoBoxPath, eng::Vec3(0), eng::Quat(1, 0, 0, 0));
    Show(m_pVideoNode.get(), false);
    Show(m_pVideoBoxNode.get(), false);
}

void VideoNode::Show(eng::GameObject* node, bool enable) {
    if (!node) return;
    // Switches the renderer and not the object, so a hidden node can still be moved and turned.
    if (auto* r = node->GetComponentInChildren<eng::Renderer>(true)) r->SetEnabled(enable);
}

void VideoNode::BoxTint(eng::Color c) {
    eng::GameObject* box = m_pVideoBoxNode.get();
    auto* r = box ? box->GetComponentInChildren<eng::Renderer>(true) : nullptr;
    if (auto m = r ? r->material() : nullptr) m->SetColor("_TintColor", c);
}

void VideoNode::OnUpdate() {
    if (m_bVideoBox) {
        const float dt = eng::Time::deltaTime();
        m_fVideoBoxTime += dt;
        // With a 4 second run from alpha 0, the box climbs to 0.26 at 2 seconds and is back near 0
        // at 4. The 0.7 cap matters when half the run exceeds about 5.4 seconds.
        if (m_fVideoBoxTime < m_fVideoBoxMaxTime * 0.5f)
            m_fVideoBoxAlpha = std::min(kBoxMaxAlpha, m_fVideoBoxAlpha + kBoxRate * dt);
        else
            m_fVideoBoxAlpha = std::max(0.0f, m_fVideoBoxAlpha - kBoxRate * dt);
        BoxTint(eng::Color(0.2f, 0.2f, 0.2f, m_fVideoBoxAlpha));
        if (m_fVideoBoxTime >= m_fVideoBoxMaxTime) {
            Show(m_pVideoBoxNode.get(), false);
            m_bVideoBox = false;
            m_fVideoBoxTime = 0;
            m_fVideoBoxAlpha = 0;
        }
    }
    if (eng::Transform* parent = m_transParent.get()) {
        if (eng::GameObject* v = m_pVideoNode.get()) v->transform().LookAt(parent->position());
        if (eng::GameObject* b = m_pVideoBoxNode.get()) b->transform().LookAt(parent->position());
    }
}

void VideoNode::SetVideo(eng::Vec3 vPosition, eng::Vec3 vSize, eng::Transform* pParent) {
    m_transParent = pParent;
    if (eng::GameObject* v = m_pVideoNode.get()) {
        // The parent is set first because the scale and position that follow are local to it.
        v->transform().SetParent(pParent);
        v->transform().SetLocalScale(vSize);
        v->transform().SetLocalPosition(vPosition);
        Show(v, true);
    }
    if (eng::GameObject* b = m_pVideoBoxNode.get()) {
        b->transform().SetParent(pParent);
        // A panel of size (10, 10, 1) gets a box of (8, 2.2, 1). The box is placed here but not
        // shown.
        b->transform().SetLocalScale({0.8f * vSize.x, 0.22f * vSize.y, vSize.z});
        b->transform().SetLocalPosition(vPosition + eng::Vec3(0, 0.01f, 0.05f));
    }
}

void VideoNode::OnVideoBox(float fMaxTime) {
    m_fVideoBoxMaxTime = fMaxTime;
    // The alpha is not reset, so a restarted fade goes on from the current tint.
    m_fVideoBoxTime = 0;
    m_bVideoBox = true;
    Show(m_pVideoBoxNode.get(), true);
}

void VideoNode::SetVideoPosition(eng::Vec3 vPosition) {
    if (eng::GameObject* v = m_pVideoNode.get()) v->transform().SetPosition(vPosition);
    if (eng::GameObject* b = m_pVideoBoxNode.get()) {
        b->transform().SetLocalScale({10, 10, 10});
        BoxTint(eng::Color(0, 0, 0, 0.2f));
        Show(b, true);
    }
    // Stops a running fade, which would otherwise overwrite the tint set above on the next update.
    m_bVideoBox = false;
}

void VideoNode::SetVideoBoxPosition(eng::Vec3 vPosition) {
    if (eng::GameObject* b = m_pVideoBoxNode.get()) b->transform().SetPosition(vPosition);
}

void VideoNode::OnVisible(bool enable) {
    // Compares with the flag, not with the renderer; SetVideo shows the panel without changing the
    // flag.
    if (enable == m_bVisible) return;
    m_bVisible = enable;
    Show(m_pVideoNode.get(), enable);
}

void VideoNode::OnBoxVisible(bool enable) { Show(m_pVideoBoxNode.get(), enable); }

void VideoNode::OnBoxAlpha(float fAlpha) {
    // Stored as well as drawn, so that a running fade continues from this value.
    m_fVideoBoxAlpha = fAlpha;
    BoxTint(eng::Color(0.2f, 0.2f, 0.2f, fAlpha));
}

void VideoNode::OnVideoBoxColor(eng::Color color) { BoxTint(color); }
