/*
 * Works out distance gains and drives one world's sound backend. Sources and listeners are held as
 * Refs that can turn null, so each use checks them first. The per-frame step advances the backend,
 * refreshes the sources, then drops the dead entries.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>

namespace eng {

float RollOff(float d, float minD, float maxD) {
    if (d <= minD) return 1.0f;
    // With minD 2 and maxD 10, a distance of 4 gives 6 / 8 = 0.75; an empty range cuts to silence
    // just past minD.
    if (d >= maxD || maxD <= minD) return 0.0f;
    return (maxD - d) / (maxD - minD);
}

float SpatialGain(float blend, float d, float minD, float maxD) {
    blend = std::clamp(blend, 0.0f, 1.0f);
    return (1.0f - blend) + blend * RollOff(d, minD, maxD);
}

Audio::Audio(World& world) : m_world(world) {
    if (!world.options().headless) {
        std::string error;
        m_backend = MakeSdlMixerBackend(&error);
        if (!m_backend) world.log().Write(LogLevel::Warning, "Audio device unavailable (" + error + "); sounds are recorded only");
    }
    if (!m_backend) m_backend = std::make_unique<RecordingAudioBackend>();
    // After the animators (order 0) so sources follow the poses of this frame.
    m_hook = world.AddHook(FrameStep::Animate, [this] { Step(); }, 100);
}

Audio::~Audio() {
    // The hook's lambda captures this, so it goes before the members it uses.
    m_world.RemoveHook(m_hook);
    m_sources.clear();
    m_backend.reset();
}

void Audio::UseBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    // Stop runs while the old backend is still installed, because the assignment below destroys
    // it.
    for (auto& s : m_sources)
        if (AudioSource* src = s.get()) src->Stop();
    m_backend = std::move(backend);
}

void Audio::Add(AudioSource* s) { m_sources.emplace_back(s); }
void Audio::Add(AudioListener* l) { m_listeners.emplace_back(l); }

void Audio::SetMasterVolume(float v) {
    m_master = std::clamp(v, 0.0f, 1.0f);
    Refresh();
}

Vec3 Audio::listenerPosition() const {
    for (const auto& l : m_listeners)
        if (AudioListener* p = l.get(); p && p->isActiveAndEnabled()) return p->transform().position();
    return Vec3(0);
}

void Audio::Refresh() {
    // Indexing with size() re-read each pass stays valid if a refresh adds a source.
    for (std::size_t i = 0; i < m_sources.size(); ++i)
        if (AudioSource* s = m_sources[i].get()) s->Refresh();
}

void Audio::Step() {
    // Unscaled time keeps playback independent of the world's time scale.
    m_backend->Update(m_world.time().unscaledDeltaTime);
    Refresh();
    std::erase_if(m_sources, [](const Ref<AudioSource>& r) { return !r; });
    std::erase_if(m_listeners, [](const Ref<AudioListener>& r) { return !r; });
}

}  // namespace eng
