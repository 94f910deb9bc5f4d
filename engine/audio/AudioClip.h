#pragma once
// A decoded sound: 16-bit interleaved samples. WAV and OGG (Vorbis) files
// load as resources; a file that fails to decode still yields a clip, an
// empty one that plays silence, after a log line.
#include "engine/core/Resources.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

class AudioClip : public Resource {
public:
    std::string name;          // file name without folder and extension
    int frequency = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved
    bool decoded = false;      // false: the source could not be decoded

    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    float length() const { return frequency > 0 ? static_cast<float>(frames()) / static_cast<float>(frequency) : 0.0f; }

    // Decodes WAV or OGG bytes; extension picks the decoder (".wav", ".ogg").
    // On failure the clip is empty and error says why.
    static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes, std::string_view extension,
                                             std::string name, std::string* error);
    static std::shared_ptr<AudioClip> FromFile(const std::string& filePath, std::string name, std::string* error);
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int frequency, int channels, std::vector<std::int16_t> samples);
};

}  // namespace eng
