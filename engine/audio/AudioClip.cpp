/*
 * Decodes sound files into clips of 16-bit interleaved samples, mono or stereo, at the source's
 * own rate. The registered loader calls FromFile, which reads the bytes and passes them with the
 * file extension to Decode, which picks the WAV or the Ogg Vorbis path. A decoder reports failure
 * as false plus a reason, and Decode turns that into an empty clip with decoded left false.
 * Callers therefore get a clip object either way and have to test the flag, not the pointer.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {

namespace {

// Changes only the sample format and channel count. The rate is the same on both sides of the
// conversion, so resampling is left to playback. A 6-channel source becomes a stereo clip.
bool ToS16(const SDL_AudioSpec& spec, const std::uint8_t* data, std::uint32_t len, AudioClip& clip, std::string* error) {
    const int channels = std::clamp<int>(spec.channels, 1, 2);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(channels), spec.freq) < 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // SDL converts in place, so the buffer must hold the largest size reached on the way: 1000
    // bytes of 8-bit mono grow to 2000 bytes of 16-bit.
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(len) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(buf.data(), data, len);
    cvt.buf = buf.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // len_cvt is the size after conversion. When none is needed the bytes already have the target
    // layout and len stands.
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : len;
    clip.samples.resize(bytes / sizeof(std::int16_t));
    std::memcpy(clip.samples.data(), buf.data(), clip.samples.size() * sizeof(std::int16_t));
    clip.frequency = spec.freq;
    clip.channels = channels;
    return true;
}

bool DecodeWav(std::span<const std::uint8_t> bytes, AudioClip& clip, std::string* error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 makes SDL close rw on success and on failure, so no path here closes it. buf is SDL's
    // memory and goes back through SDL_FreeWAV once ToS16 has copied from it.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const bool ok = ToS16(spec, buf, len, clip, error);
    SDL_FreeWAV(buf);
    return ok;
}

bool DecodeOgg(std::span<const std::uint8_t> bytes, AudioClip& clip, std::string* error) {
    int channels = 0, rate = 0;
    short* out = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &out);
    if (frames < 0 || !out || channels <= 0 || rate <= 0) {
        if (out) std::free(out);
        if (error) *error = "not a readable Ogg Vorbis stream";
        return false;
    }
    const int keep = std::min(channels, 2);
    clip.samples.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(keep));
    // The source advances by its full channel count, the clip by keep: with 6 channels, frame 1
    // channel 0 is read from out[6] and stored in samples[2]. Channels after the second are
    // dropped, not mixed in.
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < keep; ++c) clip.samples[static_cast<std::size_t>(f * keep + c)] = out[f * channels + c];
    std::free(out);
    clip.frequency = rate;
    clip.channels = keep;
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const std::uint8_t> bytes, std::string_view ext, std::string name,
                                             std::string* error) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    std::string e(ext);
    // Matching ignores case but needs the dot: ".WAV" is accepted, "wav" is unsupported.
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string why;
    bool ok = false;
    if (bytes.empty()) why = "empty file";
    else if (e == ".wav") ok = DecodeWav(bytes, *clip, &why);
    else if (e == ".ogg") ok = DecodeOgg(bytes, *clip, &why);
    else why = "unsupported sound format '" + e + "'";
    clip->decoded = ok;
    if (!ok) {
        clip->samples.clear();
        if (error) *error = why;
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& filePath, std::string name, std::string* error) {
    std::ifstream in(filePath, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto dot = filePath.find_last_of('.');
    const std::string ext = dot == std::string::npos ? std::string() : filePath.substr(dot);
    // Reading through istreambuf_iterator leaves the stream state alone, so this still tells
    // whether the file opened. An empty file gets past it and is rejected by Decode.
    if (!in) {
        if (error) *error = "cannot read " + filePath;
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::move(name);
        return clip;
    }
    return Decode(bytes, ext, std::move(name), error);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int frequency, int channels, std::vector<std::int16_t> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frequency = frequency;
    clip->channels = channels;
    clip->samples = std::move(samples);
    clip->decoded = true;
    return clip;
}

namespace {
const bool kClipLoader = [] {
    // Runs during static initialization. The loader returns the clip even after a failed decode,
    // so a bad file costs a log line and not a null resource.
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, "", [](const ResourceFile& f, World& w) -> std::shared_ptr<Resource> {
        const auto slash = f.path.find_last_of('/');
        std::string name = slash == std::string::npos ? f.path : f.path.substr(slash + 1);
        std::string error;
        auto clip = AudioClip::FromFile(f.filePath, name, &error);
        if (!clip->decoded)
            w.log().Write(LogLevel::Error, "Sound '" + f.path + "' could not be decoded (" + error + "); it plays silence");
        return clip;
    });
    return true;
}();
}  // namespace

}  // namespace eng
