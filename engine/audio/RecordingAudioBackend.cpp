/*
 * Simulates playback without a device: Start creates a voice, Update advances its clip time, and
 * each effective change is appended to the call log. m_voices holds the state and m_order the
 * start order; both must contain the same ids, because Update and audibleGain walk m_order and
 * look each id up in the map.
 */
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

#include <algorithm>

namespace eng {

VoiceId RecordingAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, const VoiceStart& start) {
    if (!clip) return 0;
    const VoiceId id = m_next++;
    Voice v;
    v.clip = clip->name;
    v.gain = start.gain;
    v.pitch = start.pitch;
    v.loop = start.loop;
    v.length = clip->length();
    m_voices[id] = v;
    m_order.push_back(id);
    m_calls.push_back({Op::Start, id, v.clip, v.gain});
    return id;
}

void RecordingAudioBackend::SetGain(VoiceId id, float gain) {
    auto it = m_voices.find(id);
    // Unknown ids and unchanged gains leave no entry, so a source that refreshes its gain every
    // frame does not flood the log.
    if (it == m_voices.end() || it->second.gain == gain) return;
    it->second.gain = gain;
    m_calls.push_back({Op::Gain, id, it->second.clip, gain});
}

void RecordingAudioBackend::SetPaused(VoiceId id, bool paused) {
    auto it = m_voices.find(id);
    if (it == m_voices.end() || it->second.paused == paused) return;
    it->second.paused = paused;
    m_calls.push_back({paused ? Op::Pause : Op::Resume, id, it->second.clip, it->second.gain});
}

void RecordingAudioBackend::Stop(VoiceId id) {
    auto it = m_voices.find(id);
    if (it == m_voices.end()) return;
    // Logged before the erase because the entry copies the clip name and gain from the voice.
    m_calls.push_back({Op::Stop, id, it->second.clip, it->second.gain});
    m_voices.erase(it);
    std::erase(m_order, id);
}

void RecordingAudioBackend::Update(float dt) {
    for (std::size_t i = 0; i < m_order.size();) {
        const VoiceId id = m_order[i];
        Voice& v = m_voices[id];
        // Clip time runs at the playback rate: 0.5 s at pitch 2 adds 1 s, enough to end a 1 s
        // clip. Looping voices keep counting without wrapping.
        if (!v.paused) v.elapsed += dt * v.pitch;
        // An empty clip (silence) ends at once, looping or not.
        if (v.length <= 0 || (!v.loop && v.elapsed >= v.length)) {
            m_calls.push_back({Op::End, id, v.clip, v.gain});
            m_voices.erase(id);
            m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(i));
            // The erase moved the next id into slot i, so i stays put; advancing would skip that
            // voice for this update.
            continue;
        }
        ++i;
    }
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::voice(VoiceId id) const {
    auto it = m_voices.find(id);
    return it == m_voices.end() ? nullptr : &it->second;
}

std::vector<VoiceId> RecordingAudioBackend::liveVoices() const { return m_order; }

float RecordingAudioBackend::audibleGain() const {
    float sum = 0;
    for (VoiceId id : m_order) {
        const Voice& v = m_voices.at(id);
        if (!v.paused) sum += v.gain;
    }
    return sum;
}

}  // namespace eng
