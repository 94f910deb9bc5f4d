#pragma once
// Plays clips from an object: a main voice (Play) plus overlapping one-shots
// (PlayOneShot). Gain = volume × one-shot scale × distance roll-off × master.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioSource : public Component {
public:
    // Data fields.
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Restarts the main voice with the clip.
    void Play();
    // Plays a clip once over whatever already plays; repeated calls overlap.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    void Pause();
    void UnPause();
    // Stops the main voice and the one-shots.
    void Stop();

    // True while the main voice or a one-shot plays (not while paused).
    bool isPlaying() const;
    bool isPaused() const { return m_paused; }
    std::string clipName() const { return clip ? clip->name : std::string(); }
    // Gain a voice of volume scale 1 gets now.
    float currentGain() const;
    // Voices started and still alive (main first when it plays).
    std::vector<VoiceId> voices() const;

    // Called by the world's audio each frame.
    void Refresh();

private:
    struct Voice {
        VoiceId id = 0;
        float scale = 1;
        bool main = false;
    };
    AudioBackend* Backend() const;
    VoiceId StartVoice(const std::shared_ptr<AudioClip>& c, float scale, bool looping);
    std::vector<Voice> m_voices;
    bool m_paused = false;
};

}  // namespace eng
