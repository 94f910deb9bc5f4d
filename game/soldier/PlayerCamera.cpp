/*
 * Adds a grey-scale filter, switched off, to its own object and switches it on request while the
 * filter exists.
 */
#include "game/soldier/PlayerCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/ScreenFilters.h"

void PlayerCamera::OnCreate() {
    auto* filter = gameObject().AddComponent<eng::GreyscaleFilter>();
    filter->SetEnabled(false);
    m_GrayScale = filter;
}

void PlayerCamera::OnGrayScale(bool bEnable) {
    if (auto* filter = m_GrayScale.get()) filter->SetEnabled(bEnable);
}
