/*
 * Plays real clips through the SDL mixer backend on SDL's dummy driver, so no sound hardware is
 * needed. The backend is created first and then handed to the world's audio service, which sources
 * play through.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

TEST(AudioDevice, PlaysOnSdlDummyDriver) {
    // Has to be set before the backend opens the device, because SDL picks its driver at that
    // point.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::World world;
    std::string error;
    auto backend = eng::MakeSdlMixerBackend(&error);
    ASSERT_TRUE(backend) << error;
    EXPECT_EQ(backend->name(), "sdl-mixer");
    std::string second;
    // The first backend is still alive here, so the second request yields null and an error text.
    EXPECT_FALSE(eng::MakeSdlMixerBackend(&second)) << "one device per process";
    EXPECT_FALSE(second.empty());
    eng::Audio& audio = world.Service<eng::Audio>();
    audio.UseBackend(std::move(backend));
    // The recorder is null once a backend other than the recording one is in use.
    ASSERT_EQ(audio.recorder(), nullptr);

    auto* src = world.CreateObject("Speaker")->AddComponent<eng::AudioSource>();
    auto blip = world.resources().Load<eng::AudioClip>("Sound/Demo/DemoBlip");  // OGG, 0.25 s
    auto hum = world.resources().Load<eng::AudioClip>("Sound/Demo/DemoHum");    // WAV
    ASSERT_TRUE(blip && hum);
    src->pitch = 2;  // resampled: ends in about half the time
    src->PlayOneShot(blip);
    src->PlayOneShot(hum);
    EXPECT_EQ(src->voices().size(), 2u);
    EXPECT_TRUE(src->isPlaying());
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    src->UnPause();
    const auto start = std::chrono::steady_clock::now();
    // The limit of five seconds turns a voice that does not end into a failed check instead of a
    // hanging test.
    while (src->isPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        world.Step(0.02f);
        // Stepping advances simulated time alone; the device needs real time to pass to use up the
        // samples.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(src->isPlaying()) << "the dummy device consumes the voices in real time";
    // Silence: an undecodable clip never occupies a channel.
    src->PlayOneShot(eng::AudioClip::Decode(std::vector<std::uint8_t>{1, 2, 3}, ".ogg", "bad", nullptr));
    EXPECT_FALSE(src->isPlaying());
}
