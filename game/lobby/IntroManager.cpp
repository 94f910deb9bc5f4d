/*
 * Runs the logos one after the other, each as a small state machine. OnUpdate advances the current
 * logo by the frame time and writes the returned alpha to the renderer of the same index, unless
 * it is negative. When a logo ends, OnNext moves the index on, and past the last logo the updates
 * stop.
 */
#include "game/lobby/IntroManager.h"

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

#include <algorithm>

ENG_COMPONENT(IntroManager) { r.Field("m_Renderer", &IntroManager::m_Renderer); }

void IntroManager::OnStart() {
    // The position in this list also selects the renderer, so both lists must keep the same order.
    mListLogo.push_back({PUBLISHER, FADEOUT, 0});
    mListLogo.push_back({DEVELOPER, FADEOUT, 0});
}

void IntroManager::OnUpdate() {
    if (m_idxLogo < 0 || m_idxLogo >= static_cast<int>(mListLogo.size())) return;
    // Copied first because Advance may raise m_idxLogo through OnNext; the final alpha of 0 must
    // still reach the logo that just faded.
    const int index = m_idxLogo;
    const float alpha = Advance(mListLogo[index], eng::Time::deltaTime());
    if (alpha >= 0) WritePhase(index, std::min(alpha, 1.0f));
}

float IntroManager::Advance(LogoNode& logo, float dt) {
    switch (logo.state) {
        case FADEOUT:  // rises over 2 s
            logo.time += 0.5f * dt;
            if (logo.time >= 1.0f) {
                logo.state = IDLE;
                logo.time = 1.0f;
            }
            return logo.time;
        case IDLE:  // held for 2.5 s
            // The time enters at 1 and runs to 2, which takes 1 / 0.4 = 2.5 s, then returns to 1
            // as the start of the fall.
            logo.time += 0.4f * dt;
            if (logo.time >= 2.0f) {
                logo.state = FADEIN;
                logo.time = 1.0f;
            }
            return 1.0f;
        case FADEIN: {  // falls over about 1.43 s
            logo.time -= 0.7f * dt;
            if (logo.time > 0.0f) return logo.time;
            logo.time = 0;
            // The last logo moves on at once; the first waits in IDLE2, where its time runs from 0
            // to -1.
            if (m_idxLogo >= 1) {
                logo.state = EXIT;
                OnNext();
            } else {
                logo.state = IDLE2;
            }
            return 0.0f;
        }
        case IDLE2:  // an empty second between the logos
            logo.time -= dt;
            if (logo.time <= -1.0f) {
                logo.state = EXIT;
                logo.time = 0;
                OnNext();
            }
            return -1.0f;
        default:
            return -1.0f;
    }
}

void IntroManager::WritePhase(int index, float alpha) {
    if (index >= static_cast<int>(m_Renderer.size())) return;
    eng::Renderer* renderer = m_Renderer[index].get();
    if (!renderer) return;
    if (auto material = renderer->sharedMaterial()) material->SetFloat("_Phase", alpha);
}

void IntroManager::OnNext() {
    ++m_idxLogo;
    if (m_idxLogo == LOGOTYPE_MAX) world().scenes().LoadScene("Title");
}
