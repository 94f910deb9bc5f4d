/*
 * Covers how Texture2D stores, drops and reloads its pixels, with real PNG files in a temporary
 * directory. A texture may know its size without holding pixels: reads then give clear and writes
 * do nothing, until LoadPixels decodes the source file. Log capture is used to check that a failed
 * decode is reported a single time.
 */
#include "engine/core/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace eng {
namespace {

struct TempDir {
    TempDir() {
        std::string p = (std::filesystem::temp_directory_path() / "murk-texture-test-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so it needs the string's own
        // writable buffer, and the final name is known only afterwards.
        if (!::mkdtemp(p.data())) std::abort();
        path = p;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failures without throwing, which matters inside a
        // destructor.
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

TEST(Texture2D, CoverageOnlyPicturesReadAsWhiteAtTheirAlpha) {
    Texture2D t;
    t.width = 3;
    t.height = 2;
    t.alphaOnly = true;
    // One byte per pixel here, so 3 * 2 = 6. Pixel (2, 1) sits at 1 * 3 + 2 = 5.
    t.rgba.assign(6, 0);
    ASSERT_TRUE(t.hasPixels());
    t.SetPixel(2, 1, Color(0.2f, 0.4f, 0.6f, 0.5f));
    // 0.5 * 255 is 127.5, stored rounded up. The colour channels passed in are dropped and read
    // back as white.
    EXPECT_EQ(t.rgba[5], 128);
    const Color c = t.GetPixel(2, 1);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(t.GetPixel(0, 0).a, 0.0f);

    TempDir dir;
    const std::string png = dir.path + "/a.png";
    ASSERT_TRUE(WritePng(png, t));
    Texture2D back;
    ASSERT_TRUE(DecodeImage(png, back, nullptr));
    EXPECT_FALSE(back.alphaOnly);
    // After the round trip the picture has four bytes for each of its six pixels.
    ASSERT_EQ(back.rgba.size(), 24u);
    EXPECT_EQ(back.GetPixel(2, 1), Color(1, 1, 1, 128 / 255.0f));
    EXPECT_EQ(back.sourceFile, png);
}

TEST(Texture2D, ReleasedPixelsKeepTheSizeAndReadClear) {
    Texture2D t(4, 2, Color(1, 0, 0, 1));
    EXPECT_TRUE(t.keepPixels) << "pictures made in code keep their pixels";
    t.ReleasePixels();
    EXPECT_FALSE(t.hasPixels());
    // Zero capacity shows that the memory itself was given back, which clearing the vector would
    // not do.
    EXPECT_EQ(t.rgba.capacity(), 0u);
    EXPECT_EQ(t.width, 4);
    EXPECT_EQ(t.GetPixel(1, 1), Color::Clear());
    t.SetPixel(1, 1, Color::White());   // nothing to write into: no effect, no crash
    EXPECT_TRUE(t.rgba.empty());
    EXPECT_FALSE(WritePng("/nonexistent/never.png", t));
}

// A file picture holds its size until something needs its pixels; a file
// that no longer matches is reported once and then left alone.
TEST(Texture2D, FilePicturesDecodeWhenFirstNeeded) {
    World world;
    world.log().SetCapture(true);
    TempDir dir;
    const std::string png = dir.path + "/p.png";
    Texture2D drawn(3, 2, Color(0, 0, 1, 1));
    drawn.SetPixel(2, 1, Color(1, 0, 0, 1));
    ASSERT_TRUE(WritePng(png, drawn));

    Texture2D t;
    ASSERT_TRUE(ReadImageSize(png, t, nullptr));
    EXPECT_EQ(t.width, 3);
    EXPECT_EQ(t.height, 2);
    EXPECT_FALSE(t.hasPixels());
    // GetPixel does not trigger a decode; the caller has to run LoadPixels first.
    EXPECT_EQ(t.GetPixel(2, 1), Color::Clear());
    ASSERT_TRUE(t.LoadPixels());
    EXPECT_EQ(t.GetPixel(2, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(t.GetPixel(0, 0), Color(0, 0, 1, 1));
    t.ReleasePixels();
    ASSERT_TRUE(t.LoadPixels()) << "let go pixels come back from the file";
    EXPECT_EQ(t.GetPixel(2, 1), Color(1, 0, 0, 1));

    const std::string junk = dir.path + "/junk.png";
    ASSERT_TRUE(WritePng(junk, Texture2D(2, 2)));
    Texture2D changed;
    ASSERT_TRUE(ReadImageSize(junk, changed, nullptr));
    ASSERT_TRUE(WritePng(junk, Texture2D(4, 4)));   // replaced behind its back
    // The recorded size is 2 by 2 and the file now holds 4 by 4, so the load is refused.
    EXPECT_FALSE(changed.LoadPixels());
    EXPECT_TRUE(world.log().Contains("failed to decode"));
    // Without this, the first message would still be found and the check for a repeat would mean
    // nothing.
    world.log().ClearCaptured();
    EXPECT_FALSE(changed.LoadPixels());
    EXPECT_FALSE(world.log().Contains("failed to decode")) << "reported once, not every frame";

    std::string err;
    Texture2D none;
    EXPECT_FALSE(ReadImageSize(dir.path + "/missing.png", none, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_TRUE(Texture2D(2, 2).LoadPixels()) << "pictures made in code have theirs already";
}

}  // namespace
}  // namespace eng
