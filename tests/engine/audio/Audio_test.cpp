/*
 * Checks audio sources against the recording backend, which notes voices and their gains without a
 * sound device. A source starts voices, the world's steps let them age and end, and the recorder
 * shows what would be heard. The gain of a voice is made up of volume, distance and master volume.
 * It is set when the voice starts and refreshed by later steps, so tests place their objects first
 * and step the world after moving them.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a mono clip of constant level, since these tests depend on length and gain and not on the
// sound. At 8000 samples a second, 0.09 s makes about 720 samples.
std::shared_ptr<eng::AudioClip> Tone(const char* name, float seconds) {
    const int rate = 8000;
    return eng::AudioClip::FromSamples(name, rate, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate), 1000));
}

// A world with one listener and one source. The listener stays where it was created, so the z
// position given to the source serves as its distance. The source and recorder pointers do not own
// what they point to.
struct Scene {
    eng::World world;
    eng::AudioSource* source = nullptr;
    eng::RecordingAudioBackend* rec = nullptr;
    Scene() {
        world.CreateObject("Listener")->AddComponent<eng::AudioListener>();
        auto* go = world.CreateObject("Speaker");
        source = go->AddComponent<eng::AudioSource>();
        rec = world.Service<eng::Audio>().recorder();
    }
    // -1 marks a voice the recorder does not know, which keeps it apart from a voice that is
    // merely silent at 0.
    float Gain(eng::VoiceId v) const { return rec->voice(v) ? rec->voice(v)->gain : -1.0f; }
    void StepFor(float seconds) {
        // Adding 0.5 rounds to the nearest number of steps. Without it, a quotient such as 2.9999
        // for 0.06 s would lose a step to truncation.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) world.Step(0.02f);
    }
};

}  // namespace

TEST(Audio, HeadlessWorldsRecord) {
    eng::World world;
    // No backend was chosen, so a new world starts with the recording one.
    ASSERT_NE(world.Service<eng::Audio>().recorder(), nullptr);
    EXPECT_EQ(world.Service<eng::Audio>().backend().name(), "recording");
}

TEST(Audio, OneShotsOverlapAndEndOnTheirOwn) {
    Scene s;
    // 0.09 s lies between two steps of 0.02 s, so no voice ends exactly on a step and rounding
    // cannot change the outcome.
    auto blip = Tone("blip", 0.09f);
    s.source->PlayOneShot(blip);
    s.StepFor(0.04f);
    s.source->PlayOneShot(blip, 0.5f);
    s.source->PlayOneShot(blip);
    // Voices are listed in the order they started, so index 1 is the one played at half volume.
    const auto voices = s.source->voices();
    ASSERT_EQ(voices.size(), 3u) << "a one-shot does not cut the others";
    EXPECT_TRUE(s.source->isPlaying());
    EXPECT_FLOAT_EQ(s.Gain(voices[1]), 0.5f);
    s.StepFor(0.06f);  // the first has played 0.1 s, the others 0.06 s
    EXPECT_EQ(s.source->voices(), (std::vector<eng::VoiceId>{voices[1], voices[2]}));
    // The two later voices reach 0.1 s and have ended as well.
    s.StepFor(0.04f);
    EXPECT_TRUE(s.source->voices().empty());
    EXPECT_FALSE(s.source->isPlaying());
}

TEST(Audio, PlayRestartsTheMainVoiceAndLoopsKeepGoing) {
    Scene s;
    s.source->clip = Tone("hum", 0.1f);
    s.source->loop = true;
    s.source->Play();
    const auto first = s.source->voices();
    ASSERT_EQ(first.size(), 1u);
    // Five times the length of the clip.
    s.StepFor(0.5f);
    EXPECT_TRUE(s.source->isPlaying()) << "a looping clip outlives its length";
    EXPECT_EQ(s.source->clipName(), "hum");
    s.source->Play();
    const auto second = s.source->voices();
    ASSERT_EQ(second.size(), 1u);
    // Playing again still leaves one main voice, but under a new id: the old one is replaced and
    // not rewound.
    EXPECT_NE(second[0], first[0]);

    s.source->Pause();
    EXPECT_FALSE(s.source->isPlaying());
    EXPECT_TRUE(s.source->isPaused());
    // A paused voice adds nothing to the audible gain, yet it is kept so that UnPause can resume
    // it.
    EXPECT_FLOAT_EQ(s.rec->audibleGain(), 0.0f);
    s.source->UnPause();
    EXPECT_TRUE(s.source->isPlaying());
    s.source->PlayOneShot(Tone("blip", 1.0f));
    s.source->Stop();
    EXPECT_TRUE(s.rec->liveVoices().empty()) << "Stop ends the one-shots too";

    // Stop has ended the voices, so a new one is needed to show that deactivating the object
    // silences it.
    s.source->Play();
    s.source->gameObject().SetActive(false);
    EXPECT_TRUE(s.rec->liveVoices().empty()) << "an inactive object falls silent";
}

TEST(Audio, RollOffTable) {
    struct Case { float d, min, max, gain; };
    // The gain falls in a straight line from min to max: at 5.5 it is 1 - (5.5 - 1) / (10 - 1) =
    // 0.5. With min equal to max there is no slope to divide by, and the gain drops from 1 to 0
    // just past that distance.
    const Case cases[] = {
        {0, 1, 10, 1}, {1, 1, 10, 1}, {5.5f, 1, 10, 0.5f}, {10, 1, 10, 0}, {50, 1, 10, 0},
        {3, 5, 5, 1}, {6, 5, 5, 0},  // min = max: a hard edge
    };
    for (const Case& c : cases) EXPECT_NEAR(eng::RollOff(c.d, c.min, c.max), c.gain, 1e-6f) << c.d << " in " << c.min << ".." << c.max;
    // The distance of 100 is beyond max, so roll-off alone would give 0. The blend mixes that with
    // the flat gain of 1: at 0 it stays 1, at 0.5 it is halved.
    EXPECT_FLOAT_EQ(eng::SpatialGain(0, 100, 1, 10), 1.0f);
    EXPECT_FLOAT_EQ(eng::SpatialGain(0.5f, 100, 1, 10), 0.5f);
}

TEST(Audio, GainFollowsVolumeDistanceAndMaster) {
    struct Case { float volume, blend, distance, master, gain; };
    // The factors multiply: volume 0.8, roll-off 0.5 at distance 5.5 and master 0.5 give 0.2. At
    // blend 0.5 a source out of range keeps half its gain.
    const Case cases[] = {
        {1, 0, 100, 1, 1},          // 2D: distance does not matter
        {0.5f, 0, 0, 1, 0.5f},
        {1, 1, 5.5f, 1, 0.5f},      // halfway between min 1 and max 10
        {0.8f, 1, 5.5f, 0.5f, 0.2f},
        {1, 1, 20, 1, 0},
        {1, 0.5f, 20, 1, 0.5f},
        {2, 0, 0, 1, 1},            // volumes above 1 do not amplify
    };
    for (const Case& c : cases) {
        Scene s;
        s.world.Service<eng::Audio>().SetMasterVolume(c.master);
        s.source->volume = c.volume;
        s.source->spatialBlend = c.blend;
        s.source->minDistance = 1;
        s.source->maxDistance = 10;
        // Placed before playing, because the gain is read below without a step in between.
        s.source->transform().SetPosition({0, 0, c.distance});
        s.source->PlayOneShot(Tone("blip", 1));
        ASSERT_EQ(s.source->voices().size(), 1u);
        EXPECT_NEAR(s.Gain(s.source->voices()[0]), c.gain, 1e-5f) << "volume " << c.volume << " blend " << c.blend << " d " << c.distance;
    }
}

TEST(Audio, SourcesFollowTheirObjectsEachFrame) {
    Scene s;
    s.source->spatialBlend = 1;
    // A range from 0 to 10 makes the gain 1 - d / 10, so distance 2 gives 0.8 and distance 8 gives
    // 0.2.
    s.source->minDistance = 0;
    s.source->maxDistance = 10;
    s.source->transform().SetPosition({0, 0, 2});
    s.source->PlayOneShot(Tone("step", 5));
    const eng::VoiceId v = s.source->voices().at(0);
    EXPECT_NEAR(s.Gain(v), 0.8f, 1e-5f);
    s.source->transform().SetPosition({0, 0, 8});
    EXPECT_NEAR(s.Gain(v), 0.8f, 1e-5f) << "updated at the Animate step, not on each write";
    s.world.Step(0.02f);
    EXPECT_NEAR(s.Gain(v), 0.2f, 1e-5f);
    // Moving the listener counts as much as moving the source: at the same spot the distance is 0
    // and the gain 1.
    s.world.Find("Listener")->transform().SetPosition({0, 0, 8});
    s.world.Step(0.02f);
    EXPECT_NEAR(s.Gain(v), 1.0f, 1e-5f);
}

TEST(Audio, ListenerVolumeZeroSilencesEverything) {
    Scene s;
    s.source->clip = Tone("hum", 1);
    s.source->loop = true;
    s.source->Play();
    s.source->PlayOneShot(Tone("blip", 1));
    eng::AudioListener::SetVolume(0);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.0f);
    EXPECT_FLOAT_EQ(s.rec->audibleGain(), 0.0f);
    s.source->PlayOneShot(Tone("late", 1));
    EXPECT_FLOAT_EQ(s.rec->audibleGain(), 0.0f) << "new voices start silent too";
    EXPECT_EQ(s.rec->liveVoices().size(), 3u) << "silence is volume, the voices still run";
    // Values above 1 are cut to 1. This also puts the volume, which is static and not set through
    // a world, back to full.
    eng::AudioListener::SetVolume(1.5f);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1.0f);
    // audibleGain is a sum: three voices at gain 1 make 3.
    EXPECT_FLOAT_EQ(s.rec->audibleGain(), 3.0f);
}

TEST(Audio, ClipsDecodeFromWavAndOgg) {
    eng::World world;
    auto hum = world.resources().Load<eng::AudioClip>("Sound/Demo/DemoHum");
    ASSERT_TRUE(hum);
    EXPECT_TRUE(hum->decoded);
    EXPECT_EQ(hum->name, "DemoHum");
    EXPECT_EQ(hum->frequency, 22050);
    EXPECT_EQ(hum->channels, 1);
    EXPECT_NEAR(hum->length(), 0.5f, 1e-3f);
    auto blip = world.resources().Load<eng::AudioClip>("Sound/Demo/DemoBlip");
    ASSERT_TRUE(blip);
    EXPECT_TRUE(blip->decoded);
    EXPECT_EQ(blip->frequency, 22050);
    // The compressed clip gets a wider tolerance than the WAV above.
    EXPECT_NEAR(blip->length(), 0.25f, 0.01f);
    // The blip is loud near its start: decoding produced the signal, not zeros.
    int peak = 0;
    // Looks at the first 2000 samples, about 0.09 s at 22050 Hz. Widening to int before abs keeps
    // the lowest 16-bit value, -32768, representable.
    for (int i = 0; i < 2000; ++i) peak = std::max(peak, std::abs(static_cast<int>(blip->samples[static_cast<std::size_t>(i)])));
    EXPECT_GT(peak, 8000);
}

TEST(Audio, UndecodableClipLogsAndPlaysSilence) {
    struct Case { const char* ext; std::vector<std::uint8_t> bytes; };
    // A truncated WAV header, an Ogg page filled with junk, no data at all, and three bytes
    // labelled as .mp3.
    const Case cases[] = {
        {".wav", {'R', 'I', 'F', 'F', 1, 2, 3}},
        {".ogg", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 9, 9}},
        {".wav", {}},
        {".mp3", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = eng::AudioClip::Decode(c.bytes, c.ext, "bad", &error);
        // A failed decode still returns a clip, with no samples and decoded set to false, so a
        // source can be handed the result without a null check. The reason goes into the error
        // text.
        ASSERT_TRUE(clip);
        EXPECT_FALSE(clip->decoded) << c.ext;
        EXPECT_TRUE(clip->samples.empty());
        EXPECT_FALSE(error.empty());
    }
    Scene s;
    s.world.log().SetCapture(true);
    // The error pointer is optional; null is passed when the text is of no interest.
    s.source->PlayOneShot(eng::AudioClip::Decode(cases[0].bytes, ".wav", "bad", nullptr));
    s.world.Step(0.02f);
    EXPECT_TRUE(s.source->voices().empty()) << "silence ends at once";
    EXPECT_FALSE(s.source->isPlaying());
}

TEST(Audio, SourcesAreDeclaredInTemplates) {
    eng::World world;
    world.log().SetCapture(true);
    auto tmpl = std::make_shared<eng::JsonAsset>();
    tmpl->json() = nlohmann::json::parse(R"({"name": "Radio", "components": [{"type": "AudioSource",
        "clip": "Sound/Demo/DemoHum", "volume": 0.25, "pitch": 1.5, "loop": true, "playOnAwake": true,
        "spatialBlend": 1, "minDistance": 2, "maxDistance": 30}]})");
    // Puts the template into the resources under this path, from memory; it has to be there before
    // Instantiate asks for it.
    world.resources().Add("Test/Radio", tmpl);
    eng::GameObject* radio = world.Instantiate("Test/Radio");
    ASSERT_TRUE(radio);
    auto* src = radio->GetComponent<eng::AudioSource>();
    ASSERT_TRUE(src);
    // The path in the template has become a loaded clip, named after the last part of the path.
    EXPECT_EQ(src->clipName(), "DemoHum");
    EXPECT_FLOAT_EQ(src->minDistance, 2.0f);
    EXPECT_FLOAT_EQ(src->maxDistance, 30.0f);
    // Play on awake is checked after a step, once the new object has taken part in a frame.
    world.Step(0.02f);
    EXPECT_TRUE(src->isPlaying()) << "play on awake";
    auto* rec = world.Service<eng::Audio>().recorder();
    const auto* v = rec->voice(src->voices().at(0));
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->loop);
    EXPECT_FLOAT_EQ(v->pitch, 1.5f);
    // The blend is 1, yet the gain equals the volume: in this world, which was given no listener,
    // roll-off takes nothing away.
    EXPECT_FLOAT_EQ(v->gain, 0.25f);
}
