#pragma once
// The world's audio: the backend, the master volume, the listener and the
// sources. At the Animate step every source follows its object (distance
// roll-off to the listener) and the backend advances.
#include "engine/audio/AudioBackend.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <memory>
#include <vector>

namespace eng {

class World;
class AudioSource;
class AudioListener;

// 3D gain by distance: 1 up to minDistance, falling linearly to 0 at maxDistance.
float RollOff(float distance, float minDistance, float maxDistance);
// spatialBlend 0 is a 2D sound (gain 1), 1 fully distance-attenuated.
float SpatialGain(float spatialBlend, float distance, float minDistance, float maxDistance);

class Audio {
public:
    // Headless worlds record; a windowed world opens the SDL device and falls
    // back to recording (with a log line) when it cannot.
    explicit Audio(World& world);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    AudioBackend& backend() { return *m_backend; }
    // Replaces the backend; voices of the old one are stopped first.
    void UseBackend(std::unique_ptr<AudioBackend> backend);
    // The recording backend when it is the one in use.
    RecordingAudioBackend* recorder() { return dynamic_cast<RecordingAudioBackend*>(m_backend.get()); }

    float masterVolume() const { return m_master; }
    void SetMasterVolume(float v);

    // The first enabled listener's position (the origin when there is none).
    Vec3 listenerPosition() const;

    void Add(AudioSource* s);
    void Add(AudioListener* l);
    // Recomputes every source's gains now (the Animate step does this each frame).
    void Refresh();

private:
    void Step();
    World& m_world;
    std::unique_ptr<AudioBackend> m_backend;
    float m_master = 1;
    int m_hook = 0;
    std::vector<Ref<AudioSource>> m_sources;
    std::vector<Ref<AudioListener>> m_listeners;
};

}  // namespace eng
