#include "engine/core/Resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace eng {
namespace {

struct TempDir {
    TempDir() {
        std::string p = (std::filesystem::temp_directory_path() / "murk-texture-test-XXXXXX").string();
        if (!::mkdtemp(p.data())) std::abort();
        path = p;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

TEST(Texture2D, CoverageOnlyPicturesReadAsWhiteAtTheirAlpha) {
    Texture2D t;
    t.width = 3;
    t.height = 2;
    t.alphaOnly = true;
    t.rgba.assign(6, 0);
    ASSERT_TRUE(t.hasPixels());
    t.SetPixel(2, 1, Color(0.2f, 0.4f, 0.6f, 0.5f));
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
    ASSERT_EQ(back.rgba.size(), 24u);
    EXPECT_EQ(back.GetPixel(2, 1), Color(1, 1, 1, 128 / 255.0f));
    EXPECT_EQ(back.sourceFile, png);
}

TEST(Texture2D, ReleasedPixelsKeepTheSizeAndReadClear) {
    Texture2D t(4, 2, Color(1, 0, 0, 1));
    EXPECT_TRUE(t.keepPixels) << "pictures made in code keep their pixels";
    t.ReleasePixels();
    EXPECT_FALSE(t.hasPixels());
    EXPECT_EQ(t.rgba.capacity(), 0u);
    EXPECT_EQ(t.width, 4);
    EXPECT_EQ(t.GetPixel(1, 1), Color::Clear());
    t.SetPixel(1, 1, Color::White());   // nothing to write into: no effect, no crash
    EXPECT_TRUE(t.rgba.empty());
    EXPECT_FALSE(WritePng("/nonexistent/never.png", t));
}

}  // namespace
}  // namespace eng
