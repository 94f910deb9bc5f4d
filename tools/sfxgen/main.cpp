// Writes the demo sounds: a seamless looping hum (WAV) and a short blip (OGG).
//   sfxgen --out data/resources/Sound/Demo
#include <CLI/CLI.hpp>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Sets both the sample counts and the rate given to the WAV header and the Vorbis encoder, so
// pitch and length stay right if it changes.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Whole cycles of every partial over the clip, so the loop has no click.
std::vector<float> Hum(double seconds) {
    const int n = static_cast<int>(seconds * kRate);
    std::vector<float> s(static_cast<std::size_t>(n));
    // Rounds 110 Hz to the nearest pitch with whole cycles in the clip: 0.5 s holds 55 and stays
    // at 110, while 0.33 s gets 36 and about 109.1. Below about 4.5 ms it rounds to zero cycles,
    // which is silence.
    const double base = std::round(110.0 * seconds) / seconds;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The partials are whole multiples of base, so they close the loop with it. Their
        // amplitudes add up to 0.55, well inside the range of -1 to 1.
        s[static_cast<std::size_t>(i)] = static_cast<float>(0.35 * std::sin(2 * kPi * base * t) + 0.15 * std::sin(2 * kPi * 2 * base * t) +
                                                            0.05 * std::sin(2 * kPi * 3 * base * t));
    }
    return s;
}

std::vector<float> Blip(double seconds) {
    const int n = static_cast<int>(seconds * kRate);
    std::vector<float> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The rise from 0 to 1 takes 2.5 ms (1/400 s) and avoids a click at the start; the
        // exponential has decayed to about 0.011 after 0.25 s.
        const double env = std::exp(-t * 18.0) * std::min(1.0, t * 400.0);
        // f itself falls from 880 to 480, but the pitch heard is the slope of f * t, which glides
        // from 880 Hz to about 80 Hz.
        const double f = 880.0 - 400.0 * t / seconds;
        s[static_cast<std::size_t>(i)] = static_cast<float>(0.6 * env * std::sin(2 * kPi * f * t));
    }
    return s;
}

// Low byte first, as WAV requires, whatever the byte order of the host: 0x1234 is written as 34
// 12.
void Put16(std::ofstream& o, std::uint16_t v) { o.put(static_cast<char>(v & 0xff)); o.put(static_cast<char>(v >> 8)); }
void Put32(std::ofstream& o, std::uint32_t v) { Put16(o, static_cast<std::uint16_t>(v & 0xffff)); Put16(o, static_cast<std::uint16_t>(v >> 16)); }

bool WriteWav(const std::string& path, const std::vector<float>& s) {
    std::ofstream o(path, std::ios::binary);
    if (!o) return false;
    const std::uint32_t bytes = static_cast<std::uint32_t>(s.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    o.write("RIFF", 4); Put32(o, 36 + bytes); o.write("WAVE", 4);
    // PCM, one channel, then the rate, bytes per second, bytes per frame and bits per sample. The
    // last three all follow from 16-bit mono and must change together.
    o.write("fmt ", 4); Put32(o, 16); Put16(o, 1); Put16(o, 1); Put32(o, kRate); Put32(o, kRate * 2); Put16(o, 2); Put16(o, 16);
    o.write("data", 4); Put32(o, bytes);
    // Clamping first keeps the result within 16 bits; 1.2 would otherwise become about 39320.
    // Going through int16_t keeps the sign bits, so -1 is stored as 0xffff.
    for (float v : s) Put16(o, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
    // A stream's error state persists, so this one test covers all the writes above.
    return static_cast<bool>(o);
}

bool WriteOgg(const std::string& path, const std::vector<float>& s) {
    std::ofstream o(path, std::ios::binary);
    if (!o) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.2f) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);  // fixed serial: the output is reproducible
    ogg_packet header, comm, code;
    // Decoders need these three header packets first and in this order. The flush loop below
    // forces them out so that audio starts on a fresh page.
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    auto writePage = [&] {
        o.write(reinterpret_cast<const char*>(og.header), og.header_len);
        o.write(reinterpret_cast<const char*>(og.body), og.body_len);
    };
    while (ogg_stream_flush(&os, &og)) writePage();
    const int chunk = 1024;
    std::size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // A 5512-sample clip goes in as five chunks of 1024 and one of 392; the next pass has n =
        // 0.
        const int n = static_cast<int>(std::min<std::size_t>(chunk, s.size() - pos));
        if (n == 0) {
            // Writing zero samples tells the encoder that the input has ended, so that it marks
            // the last packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i) buf[0][i] = s[pos + static_cast<std::size_t>(i)];
            vorbis_analysis_wrote(&vd, n);
            pos += static_cast<std::size_t>(n);
        }
        // A chunk need not yield exactly one block, so each stage is drained until it has nothing
        // more to give.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    writePage();
                    // The outer loop ends on the final page's flag, not when the samples run out,
                    // because the encoder still holds buffered audio then.
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    // The block and the encoder state go before vi, which they depend on.
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return static_cast<bool>(o);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes the demo sound clips"};
    std::string out = "data/resources/Sound/Demo";
    app.add_option("--out", out, "output folder");
    CLI11_PARSE(app, argc, argv);
    std::filesystem::create_directories(out);
    // The writers do not create folders, hence the call above. If the WAV fails, the OGG is not
    // attempted.
    const bool ok = WriteWav(out + "/DemoHum.wav", Hum(0.5)) && WriteOgg(out + "/DemoBlip.ogg", Blip(0.25));
    if (!ok) {
        std::fprintf(stderr, "sfxgen: could not write to %s\n", out.c_str());
        return 1;
    }
    std::printf("sfxgen: wrote %s/DemoHum.wav and DemoBlip.ogg\n", out.c_str());
    return 0;
}
