// The game writes what its window shows: murkvale --screenshot on a small scene.
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The game runs as a child process, so the test knows it only by its exit code and the file it
// leaves behind.
TEST(AppScreenshot, GameWritesThePictureOfItsScene) {
    const std::string out = std::string(MURK_BINARY_DIR) + "/murkvale_screenshot_test.png";
    // A picture left from an earlier run would decode just as well, so it has to go before the
    // game starts.
    std::remove(out.c_str());
    // The two SDL assignments stand before the program name, so the shell sets them for this one
    // command and not for the test process.
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + MURKVALE_EXE + " --data " RENDER_TEST_DATA +
                            " --scene RenderDemo --frames 3 --size 320x180 --screenshot " + out + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    eng::Texture2D shot;
    std::string err;
    ASSERT_TRUE(eng::DecodeImage(out, shot, &err)) << err;
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 180);
    const eng::Color sky = shot.GetPixel(160, 3);
    // Row 3 is near the top, as GetPixel counts rows downwards. Comparing two channels leaves the
    // exact shade of the sky open.
    EXPECT_GT(sky.b, sky.r) << "sky at the top";
    bool red = false;   // the red crate near the middle
    // One matching pixel in this 60 by 60 patch is enough, and the flag in both conditions then
    // ends both loops.
    for (int y = 70; y < 130 && !red; ++y)
        for (int x = 130; x < 190 && !red; ++x) {
            const eng::Color c = shot.GetPixel(x, y);
            red = c.r > 0.5f && c.g < 0.2f && c.b < 0.2f;
        }
    EXPECT_TRUE(red);
    std::remove(out.c_str());
}

// The shipped demo scene, as scripts/run shows it: sky above, the brown crate in the middle.
TEST(AppScreenshot, ShippedDemoSceneShowsItsCrate) {
    const std::string out = std::string(MURK_BINARY_DIR) + "/murkvale_demo_test.png";
    std::remove(out.c_str());
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + MURKVALE_EXE + " --data " MURK_DATA_DIR +
                            " --scene Demo --frames 3 --size 320x180 --screenshot " + out + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    eng::Texture2D shot;
    std::string err;
    ASSERT_TRUE(eng::DecodeImage(out, shot, &err)) << err;
    const eng::Color sky = shot.GetPixel(160, 3);
    EXPECT_GT(sky.b, sky.r) << "sky at the top";
    bool brown = false;
    for (int y = 80; y < 115 && !brown; ++y)
        for (int x = 145; x < 175 && !brown; ++x) {
            const eng::Color c = shot.GetPixel(x, y);
            // Brown means red over green by 0.1 and green over blue by 0.05: (0.5, 0.35, 0.2)
            // counts, while an even grey does not.
            brown = c.r > 0.3f && c.r > c.g + 0.1f && c.g > c.b + 0.05f;
        }
    EXPECT_TRUE(brown) << "the crate near the middle";
    std::remove(out.c_str());
}

// The animation demo: lit, seen by its camera, and its box walks away from
// where it stood (the brown body's centre moves on screen).
TEST(AppScreenshot, AnimationDemoShowsTheBoxWalking) {
    // Failure is a false return because ASSERT macros need a void function. The centre is written
    // only on success.
    auto boxCentre = [](int frames, eng::Vec2& centre) {
        const std::string out = std::string(MURK_BINARY_DIR) + "/murkvale_animdemo_" + std::to_string(frames) + ".png";
        std::remove(out.c_str());
        const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + MURKVALE_EXE + " --data " MURK_DATA_DIR +
                                " --scene AnimDemo --frames " + std::to_string(frames) + " --size 320x180 --screenshot " + out +
                                " > /dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return false;
        eng::Texture2D shot;
        std::string err;
        const bool decoded = eng::DecodeImage(out, shot, &err);
        // Removed before the decode result is looked at, so a failed decode leaves no file either.
        std::remove(out.c_str());
        if (!decoded) return false;
        eng::Vec2 sum(0);
        int n = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const eng::Color c = shot.GetPixel(x, y);
                if (c.r > 0.3f && c.r > c.g + 0.1f && c.g > c.b + 0.05f) {
                    sum += eng::Vec2(static_cast<float>(x), static_cast<float>(y));
                    ++n;
                }
            }
        // Fewer than 20 brown pixels count as no box, which also keeps the division below away
        // from zero.
        if (n < 20) return false;
        centre = sum / static_cast<float>(n);
        return true;
    };
    eng::Vec2 early, late;
    ASSERT_TRUE(boxCentre(60, early)) << "the box is on screen after 1 s";
    ASSERT_TRUE(boxCentre(150, late)) << "and after 2.5 s";
    // This is a distance in screen pixels, so a walk in either direction passes.
    EXPECT_GT(glm::length(late - early), 5.0f) << "it walked";
}

}  // namespace
