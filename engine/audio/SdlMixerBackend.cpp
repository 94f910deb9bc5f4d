/*
 * Plays clips on SDL2_mixer channels. Start fetches the clip converted to the device format and
 * pitch from a cache, finds an idle channel and records the new voice as that channel's owner.
 * Later calls translate the voice id back to a channel through Channel(), which rejects voices
 * whose channel has passed to another. MakeSdlMixerBackend claims the one device of the process,
 * and the destructor gives it back.
 */
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>

namespace eng {

namespace {

// SDL2_mixer has one device and one channel table per process; a second
// world asking for it gets the recording backend instead.
std::atomic<bool> g_deviceTaken{false};

constexpr int kStartChannels = 32;
constexpr int kMaxChannels = 256;

class SdlMixerBackend final : public AudioBackend {
public:
    // The owner table is sized by what the mixer reports, so its indices match the channels that
    // exist.
    SdlMixerBackend(int frequency, Uint16 format, int channels) : m_freq(frequency), m_format(format), m_channels(channels) {
        m_owner.assign(static_cast<std::size_t>(Mix_AllocateChannels(kStartChannels)), 0);
    }
    ~SdlMixerBackend() override {
        // Playback must halt before the chunks go, since channels read from their memory. The
        // device flag is cleared last, so no other backend can open the device while this one is
        // closing it.
        Mix_HaltChannel(-1);
        for (auto& [key, c] : m_chunks) Mix_FreeChunk(c.chunk);
        m_chunks.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceTaken = false;
    }

    std::string_view name() const override { return "sdl-mixer"; }

    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceStart& start) override {
        if (!clip) return 0;
        const VoiceId id = m_next++;
        Voice v;
        v.channel = -1;
        Mix_Chunk* chunk = ChunkFor(clip, start.pitch);
        if (chunk) {
            int ch = FreeChannel();
            if (ch >= 0) {
                // Set before playing, because a channel keeps the volume of its previous voice and
                // the first samples would come out at that level.
                Mix_Volume(ch, ToVolume(start.gain));
                if (Mix_PlayChannel(ch, chunk, start.loop ? -1 : 0) == ch) {
                    v.channel = ch;
                    m_owner[static_cast<std::size_t>(ch)] = id;
                }
            }
        }
        // A clip without samples (or no free channel) is a voice that has already ended.
        m_voices[id] = v;
        // The id is non-zero even when no channel was obtained. IsAlive is then false for it and
        // the next Update removes it.
        return id;
    }

    void SetGain(VoiceId id, float gain) override {
        if (int ch = Channel(id); ch >= 0) Mix_Volume(ch, ToVolume(gain));
    }
    void SetPaused(VoiceId id, bool paused) override {
        if (int ch = Channel(id); ch >= 0) {
            if (paused) Mix_Pause(ch);
            else Mix_Resume(ch);
        }
    }
    void Stop(VoiceId id) override {
        if (int ch = Channel(id); ch >= 0) {
            Mix_HaltChannel(ch);
            m_owner[static_cast<std::size_t>(ch)] = 0;
        }
        // The entry goes even when the channel belongs to a later voice, which plays on untouched.
        m_voices.erase(id);
    }
    bool IsAlive(VoiceId id) const override {
        const int ch = Channel(id);
        return ch >= 0 && (Mix_Playing(ch) || Mix_Paused(ch));
    }
    void Update(float) override {
        std::erase_if(m_voices, [this](const auto& kv) { return !IsAlive(kv.first); });
    }

private:
    struct Voice {
        int channel = -1;
    };
    struct Chunk {
        std::shared_ptr<const AudioClip> clip;  // keeps the key's address from being reused
        std::vector<Uint8> pcm;
        Mix_Chunk* chunk = nullptr;
    };

    // Maps 0..1 to the mixer's integer range of 0 to MIX_MAX_VOLUME (128), so 0.5 becomes 64.
    static int ToVolume(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

    // Gives -1 for voices that are unknown, never got a channel or lost it. If voice 5 ended on
    // channel 3 and voice 9 started there, Channel(5) is -1, so stopping 5 cannot cut off 9.
    int Channel(VoiceId id) const {
        auto it = m_voices.find(id);
        if (it == m_voices.end() || it->second.channel < 0) return -1;
        const int ch = it->second.channel;
        // The channel may have been reused by a later voice.
        return m_owner[static_cast<std::size_t>(ch)] == id ? ch : -1;
    }

    int FreeChannel() {
        for (;;) {
            for (std::size_t i = 0; i < m_owner.size(); ++i) {
                const int ch = static_cast<int>(i);
                if (!Mix_Playing(ch) && !Mix_Paused(ch)) return ch;
            }
            if (static_cast<int>(m_owner.size()) >= kMaxChannels) return -1;
            // Doubles the table when every channel is busy: 32, 64, 128, then 256, after which
            // Start gets no channel. New channels have owner 0, which is no voice.
            m_owner.resize(static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(m_owner.size()) * 2)), 0);
        }
    }

    // The clip converted to the device format; a pitch other than 1 is a
    // resampling from a faster or slower source rate.
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch) {
        if (clip->samples.empty()) return nullptr;
        // Pitch is rounded to hundredths so that close values share one converted copy: 1.001 and
        // 1.004 both give key 100. The clamp keeps keys within 5 to 400.
        const int pitchKey = static_cast<int>(std::lround(std::clamp(pitch, 0.05f, 4.0f) * 100.0f));
        const auto key = std::make_pair(clip.get(), pitchKey);
        if (auto it = m_chunks.find(key); it != m_chunks.end()) return it->second.chunk;
        // Declaring a faster source makes the conversion yield fewer samples: a 44100 Hz clip at
        // pitch 2 is declared as 88200 Hz, and on a 44100 Hz device it lasts half as long and
        // sounds an octave higher.
        const int srcRate = std::max(1, static_cast<int>(std::lround(clip->frequency * (pitchKey / 100.0))));
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), srcRate, m_format,
                              static_cast<Uint8>(m_channels), m_freq) < 0)
            return nullptr;
        const std::size_t bytes = clip->samples.size() * sizeof(std::int16_t);
        Chunk c;
        c.clip = clip;
        c.pcm.resize(bytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(c.pcm.data(), clip->samples.data(), bytes);
        cvt.buf = c.pcm.data();
        cvt.len = static_cast<int>(bytes);
        std::size_t outBytes = bytes;
        if (cvt.needed) {
            if (SDL_ConvertAudio(&cvt) < 0) return nullptr;
            outBytes = static_cast<std::size_t>(cvt.len_cvt);
        }
        c.pcm.resize(outBytes);
        // The mixer keeps a pointer into pcm and does not copy it, so pcm must have its final size
        // by now. Moving c into the map is fine because a moved vector keeps its buffer.
        c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), static_cast<Uint32>(c.pcm.size()));
        if (!c.chunk) return nullptr;
        Mix_Chunk* chunk = c.chunk;
        m_chunks.emplace(key, std::move(c));
        return chunk;
    }

    int m_freq;
    Uint16 m_format;
    int m_channels;
    std::vector<VoiceId> m_owner;  // per mixer channel: the voice that last started on it
    std::map<VoiceId, Voice> m_voices;
    std::map<std::pair<const AudioClip*, int>, Chunk> m_chunks;
    VoiceId m_next = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlMixerBackend(std::string* error) {
    // The exchange tests and claims in one step, so two worlds starting together cannot both pass.
    // Each failure below undoes the steps taken so far and clears the flag, or later attempts
    // would be refused.
    if (g_deviceTaken.exchange(true)) {
        if (error) *error = "the audio device is held by another world";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        if (error) *error = SDL_GetError();
        g_deviceTaken = false;
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) < 0) {
        if (error) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceTaken = false;
        return nullptr;
    }
    int freq = 44100, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    // The device may run with other settings than those requested, and chunks have to be converted
    // to the actual ones.
    Mix_QuerySpec(&freq, &format, &channels);
    return std::make_unique<SdlMixerBackend>(freq, format, channels);
}

}  // namespace eng
