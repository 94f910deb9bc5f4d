/*
 * Creates a copy of the assigned sound template under this object at start and plays its clip
 * once. Without a template, or without an audio source on the copy, nothing is heard.
 */
#include "game/effects/BGMManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

ENG_COMPONENT(BGMManager) { r.Field("mAudioSrc", &BGMManager::mAudioSrc); }

void BGMManager::OnStart() {
    if (mAudioSrc) {
        m_copy = world().Instantiate(mAudioSrc->path(), eng::Vec3(0), eng::Quat(1, 0, 0, 0));
        if (m_copy) m_copy->transform().SetParent(&transform(), true);
    }
    PlaySound();
}

// Before OnStart there is no copy, so a call only logs the template's path.
void BGMManager::PlaySound() {
    if (!mAudioSrc) return;
    const std::string name = m_copy ? m_copy->name() : mAudioSrc->path();
    eng::Log("PlaySound = " + name);
    auto* src = m_copy ? m_copy->GetComponent<eng::AudioSource>() : nullptr;
    if (!src) return;
    eng::Log("PlayOneShot = " + src->clipName());
    src->PlayOneShot(src->clip, 1.0f);
}
