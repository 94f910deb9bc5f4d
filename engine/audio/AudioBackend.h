#pragma once
// Where voices play. The SDL2_mixer backend drives the SDL audio device;
// the recording backend keeps every voice and call in memory and lets time
// run from World steps, so headless worlds and tests hear nothing and can
// check everything.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class AudioClip;

using VoiceId = std::uint32_t;  // 0: no voice

struct VoiceStart {
    float gain = 1;   // final gain 0..1 (source volume, distance, master)
    float pitch = 1;  // playback rate
    bool loop = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;
    // Starts a voice; 0 when nothing could be started.
    virtual VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceStart& start) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // True until the voice ends or is stopped (paused voices are alive).
    virtual bool IsAlive(VoiceId voice) const = 0;
    // Once per frame with unscaled seconds.
    virtual void Update(float dt) = 0;
};

class RecordingAudioBackend final : public AudioBackend {
public:
    enum class Op { Start, Gain, Pause, Resume, Stop, End };
    struct Call {
        Op op;
        VoiceId voice;
        std::string clip;
        float gain;
    };
    struct Voice {
        std::string clip;
        float gain = 1;
        float pitch = 1;
        bool loop = false;
        bool paused = false;
        float elapsed = 0;  // seconds of clip time
        float length = 0;
    };

    std::string_view name() const override { return "recording"; }
    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceStart& start) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Stop(VoiceId voice) override;
    bool IsAlive(VoiceId voice) const override { return m_voices.count(voice) != 0; }
    void Update(float dt) override;

    const std::vector<Call>& calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    const Voice* voice(VoiceId id) const;
    // Voices still alive, in start order.
    std::vector<VoiceId> liveVoices() const;
    // Sum of the gains of unpaused live voices (0 means silence).
    float audibleGain() const;

private:
    std::unordered_map<VoiceId, Voice> m_voices;
    std::vector<VoiceId> m_order;
    std::vector<Call> m_calls;
    VoiceId m_next = 1;
};

// Opens the SDL audio device through SDL2_mixer (SDL_AUDIODRIVER picks the
// driver; "dummy" where there is no sound card). Null with a reason when the
// device cannot be opened or another world holds it.
std::unique_ptr<AudioBackend> MakeSdlMixerBackend(std::string* error);

}  // namespace eng
