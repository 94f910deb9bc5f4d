/*
 * Keeps the list of backend voices one component has started, at most one main voice plus any
 * number of one-shots, and passes pause, stop and gain changes on to them. Play and PlayOneShot
 * add voices through StartVoice, and Refresh drops the ended ones and updates the gain of the
 * rest. The paused flag covers the whole list, so methods that change it also change every voice
 * in it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>

namespace eng {

ENG_COMPONENT(AudioSource) {
    r.Field("clip", &AudioSource::clip);
    r.Field("volume", &AudioSource::volume);
    r.Field("pitch", &AudioSource::pitch);
    r.Field("loop", &AudioSource::loop);
    r.Field("playOnAwake", &AudioSource::playOnAwake);
    r.Field("spatialBlend", &AudioSource::spatialBlend);
    r.Field("minDistance", &AudioSource::minDistance);
    r.Field("maxDistance", &AudioSource::maxDistance);
}

namespace {
// Below this the mixer's resampling gives nothing useful.
constexpr float kMinPitch = 0.05f;
}  // namespace

void AudioSource::OnCreate() { world().Service<Audio>().Add(this); }

// Applies to each enable, not just the first: OnDisable stops everything, so enabling again starts
// the clip from the beginning.
void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

AudioBackend* AudioSource::Backend() const { return &world().Service<Audio>().backend(); }

float AudioSource::currentGain() const {
    Audio& audio = world().Service<Audio>();
    const float d = glm::length(transform().position() - audio.listenerPosition());
    return std::clamp(volume, 0.0f, 1.0f) * SpatialGain(spatialBlend, d, minDistance, maxDistance) * audio.masterVolume();
}

// The scale multiplies before the clamp, so a one-shot can be louder than its source but not above
// full gain: 0.2 with scale 2 gives 0.4, 0.8 with scale 2 gives 1. Pitch and looping are fixed
// here for the voice's life, while gain is updated later by Refresh.
VoiceId AudioSource::StartVoice(const std::shared_ptr<AudioClip>& c, float scale, bool looping) {
    VoiceStart start;
    start.gain = std::clamp(currentGain() * scale, 0.0f, 1.0f);
    start.pitch = std::max(pitch, kMinPitch);
    start.loop = looping;
    return Backend()->Start(c, start);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        world().log().Write(LogLevel::Warning, "AudioSource on '" + gameObject().path() + "' cannot play while disabled");
        return;
    }
    std::erase_if(m_voices, [this](const Voice& v) {
        if (v.main) Backend()->Stop(v.id);
        return v.main;
    });
    // Playing ends a pause for the whole source, so held one-shots resume too. This happens before
    // the clip check, so Play without a clip still stops the old main voice and lifts the pause.
    if (m_paused) {
        for (auto& v : m_voices) Backend()->SetPaused(v.id, false);
        m_paused = false;
    }
    if (!clip) return;
    // Inserted at the front because voices() promises the main voice first. A 0 id is not stored.
    if (VoiceId id = StartVoice(clip, 1, loop)) m_voices.insert(m_voices.begin(), Voice{id, 1, true});
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        world().log().Write(LogLevel::Warning, "PlayOneShot on '" + gameObject().path() + "' without a clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        world().log().Write(LogLevel::Warning, "AudioSource on '" + gameObject().path() + "' cannot play while disabled");
        return;
    }
    const float scale = std::max(0.0f, volumeScale);
    if (VoiceId id = StartVoice(oneShot, scale, false)) {
        // A one-shot started during a pause is held at once and sounds with the others on UnPause.
        if (m_paused) Backend()->SetPaused(id, true);
        m_voices.push_back(Voice{id, scale, false});
    }
}

void AudioSource::Pause() {
    if (m_paused) return;
    m_paused = true;
    for (auto& v : m_voices) Backend()->SetPaused(v.id, true);
}

void AudioSource::UnPause() {
    if (!m_paused) return;
    m_paused = false;
    for (auto& v : m_voices) Backend()->SetPaused(v.id, false);
}

void AudioSource::Stop() {
    // The backend is looked up only when there are voices, so a second Stop, as from OnDestroy
    // after OnDisable, does not touch the Audio service.
    if (AudioBackend* b = m_voices.empty() ? nullptr : Backend())
        for (auto& v : m_voices) b->Stop(v.id);
    m_voices.clear();
    m_paused = false;
}

bool AudioSource::isPlaying() const {
    if (m_paused) return false;
    AudioBackend* b = Backend();
    // Asks the backend, since a voice may have ended after the last Refresh and still be in the
    // list.
    return std::any_of(m_voices.begin(), m_voices.end(), [b](const Voice& v) { return b->IsAlive(v.id); });
}

std::vector<VoiceId> AudioSource::voices() const {
    std::vector<VoiceId> out;
    AudioBackend* b = Backend();
    for (auto& v : m_voices)
        if (b->IsAlive(v.id)) out.push_back(v.id);
    return out;
}

void AudioSource::Refresh() {
    if (m_voices.empty()) return;
    AudioBackend* b = Backend();
    std::erase_if(m_voices, [b](const Voice& v) { return !b->IsAlive(v.id); });
    const float gain = currentGain();
    for (auto& v : m_voices) b->SetGain(v.id, std::clamp(gain * v.scale, 0.0f, 1.0f));
}

}  // namespace eng
