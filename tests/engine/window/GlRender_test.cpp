// Rendered pixels in an offscreen GL context: a lit box and a line land where
// the camera says, render textures feed later cameras, image hooks reach the
// screen, the canvas draws on top, screenshots and shader failures.
#include "GlFixture.h"

#include "engine/render/Canvas2D.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenFilters.h"
#include "engine/render/gl/GlBackend.h"

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using gltest::GlWorld;
using gltest::Rgb;

// Each call makes a new material, so a test can change the colour or a parameter on one object
// without touching another.
std::shared_ptr<eng::Material> Mat(const char* shader, eng::Color c, const char* name = "m") {
    auto m = std::make_shared<eng::Material>(eng::Shader::Find(shader), name);
    m->SetColor(c);
    return m;
}

class GlRender : public GlWorld {};

TEST_F(GlRender, LitBoxAndLineShowTheirColoursWhereTheyAre) {
    auto* cam = MakeCamera({0, 0, -5});
    // The ambient light is kept low so that the last check can tell a face lit by the sun from one
    // that is not.
    eng::RenderSettings::Of(*world).ambientLight = eng::Color(0.1f, 0.1f, 0.1f, 1);
    auto* sun = world->CreateObject("Sun");
    sun->transform().SetEulerAngles({0, 0, 0});   // shines along +Z, onto the face the camera sees
    sun->AddComponent<eng::Light>()->type = eng::LightType::Directional;
    auto* box = world->CreatePrimitive("Cube", "Box");
    box->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(Mat("Standard", eng::Color(1, 0, 0, 1)));
    auto* lineGo = world->CreateObject("Line");
    auto* line = lineGo->AddComponent<eng::LineRenderer>();
    // The line runs below the box, so neither covers the point where the other is measured.
    line->SetPositions({{-2, -1.5f, 0}, {2, -1.5f, 0}});
    line->SetWidth(0.3f, 0.3f);
    line->SetSharedMaterial(Mat("Unlit/Color", eng::Color(0, 1, 0, 1)));

    const auto img = Frame();
    // The centre of the face nearest the camera, half a unit in front of the box's origin. Screen
    // points count from the bottom left, as At expects, so they need no flip.
    const eng::Vec3 c = cam->WorldToScreenPoint({0, 0, -0.5f});
    const Rgb centre = At(img, static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(centre.b, 40);
    const eng::Vec3 l = cam->WorldToScreenPoint({1.5f, -1.5f, 0});
    const Rgb onLine = At(img, static_cast<int>(l.x), static_cast<int>(l.y));
    EXPECT_GT(onLine.g, 200);
    EXPECT_LT(onLine.r, 40);
    // Neither the box nor the line reaches the top left corner.
    const Rgb corner = At(img, 2, H - 3);
    EXPECT_LT(corner.r + corner.g + corner.b, 10) << "background keeps the clear colour";

    // Unlit the face reads only the ambient: the light makes the difference.
    sun->SetActive(false);
    const auto dark = Frame();
    // The same pixel must drop from over 200 to under 60 once only the ambient light of 0.1 is
    // left.
    EXPECT_LT(At(dark, static_cast<int>(c.x), static_cast<int>(c.y)).r, 60);
}

TEST_F(GlRender, RenderTextureFeedsALaterCameraAndImageHooksReachTheScreen) {
    // Camera "Feed" draws a yellow quad into a texture; the main camera shows
    // that texture on a quad, and its image hook turns the result grey.
    auto rt = std::make_shared<eng::RenderTexture>(64, 64);
    auto* feed = MakeCamera({0, 0, -2}, eng::Color(0, 0, 1, 1), "Feed");
    // MakeCamera tags every camera as the main one, so the tag is taken off here to leave it to
    // the camera made further down.
    feed->gameObject().SetTag("Untagged");
    feed->targetTexture = rt;
    feed->depth = 5;   // renders after the main camera: the screen shows last frame's texture
    // Bit 8 selects layer 8, where only the yellow quad is put. The main camera's mask of 1
    // selects layer 0, so it sees the textured quad and not the yellow one directly.
    feed->cullingMask = 1 << 8;
    auto* yellow = world->CreatePrimitive("Quad", "Yellow");
    yellow->SetLayer(8);
    // At half size the quad leaves a border of the feed's blue clear colour, which the edge check
    // looks for.
    yellow->transform().SetLocalScale({0.5f, 0.5f, 1});
    yellow->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(Mat("Unlit/Color", eng::Color(1, 1, 0, 1)));

    auto* cam = MakeCamera({0, 0, -1});
    cam->cullingMask = 1;
    auto* screen = world->CreatePrimitive("Quad", "Screen");
    screen->transform().SetLocalScale({4, 4, 1});
    auto shown = Mat("Unlit/Texture", eng::Color::White());
    shown->SetTexture("_MainTex", rt);
    screen->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(shown);

    // The main camera draws first, so in this frame the texture has not been filled yet. The
    // second frame shows what the feed camera drew in the first.
    Frame();
    const auto img = Frame();
    const Rgb mid = At(img, W / 2, H / 2);
    EXPECT_GT(mid.r, 200);
    EXPECT_GT(mid.g, 200);
    EXPECT_LT(mid.b, 40);
    const Rgb edge = At(img, 3, H / 2);
    EXPECT_GT(edge.b, 200) << "the feed camera's blue clear colour";

    cam->gameObject().AddComponent<eng::GreyscaleFilter>();
    // The filter starts with this frame, so the picture is taken from the next one.
    Frame();
    const Rgb grey = At(Frame(), W / 2, H / 2);
    // Yellow has no blue of its own, so equal channels show that the filter mixed them. The lower
    // limit on red rules out a picture that is merely black.
    EXPECT_NEAR(grey.r, grey.b, 3);
    EXPECT_NEAR(grey.g, grey.b, 3);
    EXPECT_GT(grey.r, 150);
}

// The screen is cleared once a frame, by whoever covers it first, and still
// wherever nothing else draws.
TEST_F(GlRender, TheScreenIsClearedOnceAndWhereNothingDraws) {
    const eng::Color bg(0.2f, 0.6f, 0.4f, 1);
    auto* cam = MakeCamera({0, 0, -5}, bg);
    auto& gl = window->backend();
    // The cases build on each other: set changes the scene the previous case left, so their order
    // matters. The half-width rect stays until the third case resets it, and the camera stays off
    // until the fourth enables it.
    struct Case {
        const char* name;
        std::function<void()> set;
        int clears;
        Rgb left, right;   // pixels a quarter in from each side
    };
    // The background in bytes: 0.2, 0.6 and 0.4 times 255 are 51, 153 and 102.
    const Rgb bgPx{51, 153, 102}, black{0, 0, 0};
    // The half-width camera needs two clears, since its own colour fills only its rect and the
    // rest must still turn black. With no camera at all one clear remains, so the screen cannot
    // keep an old picture.
    const std::vector<Case> cases = {
        {"a solid-colour camera", [] {}, 1, bgPx, bgPx},
        {"a camera over the left half", [&] { cam->rect = eng::Rect(0, 0, 0.5f, 1); }, 2, bgPx, black},
        {"no camera", [&] { cam->rect = eng::Rect(0, 0, 1, 1); cam->SetEnabled(false); }, 1, black, black},
        {"a filter writing the whole screen", [&] {
             cam->SetEnabled(true);
             cam->gameObject().AddComponent<eng::GreyscaleFilter>()->amount = 0;   // a plain copy through the chain
         }, 1, bgPx, bgPx},
    };
    for (const Case& c : cases) {
        c.set();
        Frame();   // a filter starts with its first frame
        const auto img = Frame();
        EXPECT_EQ(gl.clearsThisFrame(), c.clears) << c.name;
        // The samples lie at x = 40 and x = 120, one on each side of the edge at x = 80 that the
        // half-width camera has.
        const Rgb l = At(img, W / 4, H / 2), r = At(img, 3 * W / 4, H / 2);
        EXPECT_NEAR(l.r, c.left.r, 2) << c.name;
        EXPECT_NEAR(l.g, c.left.g, 2) << c.name;
        EXPECT_NEAR(r.r, c.right.r, 2) << c.name;
        EXPECT_NEAR(r.g, c.right.g, 2) << c.name;
    }
}

// Two cameras at the same place differ only in clear colour, depth and rect, so the colour of a
// pixel tells which one drew there last.
TEST_F(GlRender, LaterCameraDrawsOverEarlierOneInDepthOrder) {
    auto* back = MakeCamera({0, 0, -5}, eng::Color(1, 0, 0, 1), "Back");
    back->depth = 0;
    auto* front = MakeCamera({0, 0, -5}, eng::Color(0, 0, 1, 1), "Front");
    front->depth = 1;
    // The rect is in fractions of the screen: x from 0.5 with a width of 0.5 is the right half,
    // pixels 80 to 159.
    front->rect = {0.5f, 0, 0.5f, 1};
    const auto img = Frame();
    EXPECT_GT(At(img, 10, H / 2).r, 200);
    EXPECT_GT(At(img, W - 10, H / 2).b, 200);
    // A depth of -1 puts this camera before the red one at 0, whose clear then fills the whole
    // screen.
    front->depth = -1;   // now the full-screen red camera covers it
    EXPECT_GT(At(Frame(), W - 10, H / 2).r, 200);
}

TEST_F(GlRender, SolidsShowTheirFrontFacesOnly) {
    // The quad faces -Z: seen from there it shows, from behind it is culled;
    // a blended quad shows from both sides.
    auto* cam = MakeCamera({0, 0, -2});
    auto* quad = world->CreatePrimitive("Quad", "Card");
    quad->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(Mat("Unlit/Color", eng::Color(1, 1, 1, 1)));
    EXPECT_GT(At(Frame(), W / 2, H / 2).r, 250);
    // The camera moves to the other side and turns half a circle about Y, so that it still looks
    // at the quad. Without the turn the pixel would be dark for the wrong reason.
    cam->transform().SetPosition({0, 0, 2});
    cam->transform().SetEulerAngles({0, 180, 0});
    EXPECT_LT(At(Frame(), W / 2, H / 2).r, 5);
    // Only the material changes here, so the quad's return comes from the way the blended shader
    // is drawn.
    quad->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(Mat("Unlit/Transparent", eng::Color(1, 1, 1, 1)));
    EXPECT_GT(At(Frame(), W / 2, H / 2).r, 250);
}

TEST_F(GlRender, TexturesKeepTheirTopRowAtTheTop) {
    MakeCamera({0, 0, -1.2f});
    auto tex = std::make_shared<eng::Texture2D>(2, 2);
    // With linear filtering the two rows would blend into each other, and the samples could miss
    // the pure colours.
    tex->linearFilter = false;
    tex->SetPixel(0, 0, eng::Color(1, 0, 0, 1));   // row 0 is the top row
    tex->SetPixel(1, 0, eng::Color(1, 0, 0, 1));
    tex->SetPixel(0, 1, eng::Color(0, 0, 1, 1));
    tex->SetPixel(1, 1, eng::Color(0, 0, 1, 1));
    auto* quad = world->CreatePrimitive("Quad", "Poster");
    auto m = Mat("Unlit/Texture", eng::Color::White());
    m->SetMainTexture(tex);
    quad->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(m);
    auto img = Frame();
    // At counts from the bottom, so H / 2 + 15 lies in the upper half and must show row 0.
    EXPECT_GT(At(img, W / 2, H / 2 + 15).r, 200);
    EXPECT_GT(At(img, W / 2, H / 2 - 15).b, 200);
    // A changed picture uploads again once its version moves.
    tex->SetPixel(0, 0, eng::Color(0, 1, 0, 1));
    tex->SetPixel(1, 0, eng::Color(0, 1, 0, 1));
    // Writing pixels is not enough to reach the screen: whoever edits a texture that has been
    // drawn has to raise its version as well.
    ++tex->version;
    img = Frame();
    EXPECT_GT(At(img, W / 2, H / 2 + 15).g, 200);
    EXPECT_TRUE(tex->hasPixels()) << "a picture made in code keeps its pixels";
}

// Pictures from files let go of their pixels once uploaded, and decode their
// file again for a new window's context.
TEST_F(GlRender, FilePicturesLetGoOfTheirPixelsOnceUploaded) {
    const auto loaded = world->resources().Load<eng::Texture2D>("UI/Control/ui_dot_white");
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->keepPixels);
    EXPECT_FALSE(loaded->hasPixels()) << "decoded when first drawn or read";
    // The size is known even though no pixels are in memory.
    EXPECT_GT(loaded->width, 0);

    eng::Texture2D drawn(2, 2);
    drawn.SetPixel(0, 0, eng::Color(1, 0, 0, 1));
    drawn.SetPixel(1, 0, eng::Color(1, 0, 0, 1));
    drawn.SetPixel(0, 1, eng::Color(0, 0, 1, 1));
    drawn.SetPixel(1, 1, eng::Color(0, 0, 1, 1));
    // The test writes its own file, so the colours of both rows are known and a picture upside
    // down would be noticed.
    const std::string png = ::testing::TempDir() + "murk-poster.png";
    ASSERT_TRUE(eng::WritePng(png, drawn));
    auto tex = std::make_shared<eng::Texture2D>();
    ASSERT_TRUE(eng::DecodeImage(png, *tex, nullptr));
    // The texture was decoded by hand, so it is told to release its pixels as one loaded from the
    // resources does.
    tex->keepPixels = false;
    tex->linearFilter = false;
    // The scene is built once. It belongs to the world, which outlives the window, so the second
    // round draws the same objects in a new context.
    auto scene = [&] {
        MakeCamera({0, 0, -1.2f});
        auto* quad = world->CreatePrimitive("Quad", "Poster");
        auto m = Mat("Unlit/Texture", eng::Color::White());
        m->SetMainTexture(tex);
        quad->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(m);
    };
    scene();
    // The loop variable hides the fixture's member of the same name, which is why the member is
    // written as this->window below.
    for (int window = 0; window < 2; ++window) {
        SCOPED_TRACE(window);
        const auto img = Frame();
        // In the second round the pixels are long released, so the colours can only come from
        // reading the file again. The file therefore has to stay until the loop is over.
        EXPECT_GT(At(img, W / 2, H / 2 + 15).r, 200) << "top row at the top";
        EXPECT_GT(At(img, W / 2, H / 2 - 15).b, 200);
        EXPECT_FALSE(tex->hasPixels());
        EXPECT_EQ(tex->width, 2);
        // Once the pixels are released, a read gives the clear colour, not what was drawn.
        EXPECT_EQ(tex->GetPixel(0, 0), eng::Color::Clear());
        // A new window brings a new context without the picture.
        this->window.reset();
        eng::WindowOptions wo;
        wo.width = W;
        wo.height = H;
        wo.hidden = true;
        wo.vsync = false;
        this->window = eng::Window::Open(*world, wo, nullptr);
        ASSERT_NE(this->window, nullptr);
    }
    std::remove(png.c_str());
}

TEST_F(GlRender, DissolveCutsBySliceAmount) {
    MakeCamera({0, 0, -2});
    auto* quad = world->CreatePrimitive("Quad", "Body");
    auto m = Mat("Dissolving", eng::Color(1, 1, 1, 1));
    // No light is added to this scene, so a white emission colour is set for the body to be
    // counted as lit.
    m->SetColor("_EmissionColor", eng::Color(1, 1, 1, 1));
    quad->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(m);
    // Counts the bright pixels in the middle 20 by 20 patch, so the result runs from 0 to 400.
    // Each comparison adds 1 or 0.
    auto count = [&] {
        const auto img = Frame();
        int lit = 0;
        for (int y = H / 2 - 10; y < H / 2 + 10; ++y)
            for (int x = W / 2 - 10; x < W / 2 + 10; ++x) lit += At(img, x, y).r > 128;
        return lit;
    };
    m->SetFloat("_SliceAmount", 0);
    EXPECT_EQ(count(), 400);
    m->SetFloat("_SliceAmount", 0.5f);
    const int half = count();
    // The cut follows a pattern, so half the amount need not remove exactly half the patch:
    // anything between 15 and 85 percent passes.
    EXPECT_GT(half, 60);
    EXPECT_LT(half, 340);
    m->SetFloat("_SliceAmount", 1.01f);
    EXPECT_EQ(count(), 0);
}

TEST_F(GlRender, CanvasDrawsOnTopInGuiPixels) {
    MakeCamera({0, 0, -5}, eng::Color(0, 0, 0, 1));
    struct Gui : eng::Component {
        void OnGui() override {
            const eng::Color c(1, 1, 1, 1);
            // Two triangles that share the diagonal from (0, 0) to (20, 20) make up the square.
            std::vector<eng::Vertex2D> quad = {{{0, 0}, {0, 0}, c}, {{20, 0}, {1, 0}, c}, {{20, 20}, {1, 1}, c},
                                               {{0, 0}, {0, 0}, c}, {{20, 20}, {1, 1}, c}, {{0, 20}, {0, 1}, c}};
            // No texture is passed, so the white must come from the vertex colours.
            world().Service<eng::Canvas2D>().Draw(nullptr, quad);
        }
    };
    world->CreateObject("Hud")->AddComponent<Gui>();
    Frame();
    const auto img = Frame();
    // Pixel (5, H - 5) is row 4 from the top, inside the 20 pixel square. If y were not flipped,
    // the square would cover (5, 5) instead.
    EXPECT_GT(At(img, 5, H - 5).r, 250) << "GUI y runs down from the top";
    EXPECT_LT(At(img, 5, 5).r, 10);
}

TEST_F(GlRender, SkyboxMaterialPaintsSkyAboveAndGroundBelow) {
    auto* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = eng::CameraClear::Skybox;
    auto sky = std::make_shared<eng::Material>(eng::Shader::Find("Skybox/Procedural"), "Sky");
    sky->SetColor("_SkyTint", eng::Color(0, 0, 1, 1));
    sky->SetColor("_HorizonColor", eng::Color(1, 1, 1, 1));
    sky->SetColor("_GroundColor", eng::Color(0, 1, 0, 1));
    eng::RenderSettings::Of(*world).skybox = sky;
    // With the camera level the horizon crosses the middle of the picture, so the top row looks up
    // into the sky and the bottom row down at the ground.
    cam->transform().SetEulerAngles({0, 0, 0});
    cam->fieldOfView = 90;
    const auto img = Frame();
    const Rgb top = At(img, W / 2, H - 2), bottom = At(img, W / 2, 1);
    EXPECT_GT(top.b, top.g);
    EXPECT_GT(bottom.g, bottom.b);
}

TEST_F(GlRender, ScreenshotWritesThePng) {
    MakeCamera({0, 0, -5}, eng::Color(0, 1, 0, 1));
    // A frame has to be drawn first, so that there is a picture to save.
    Frame();
    const std::string path = std::string(MURK_BINARY_DIR) + "/gl_screenshot_test.png";
    ASSERT_TRUE(window->Screenshot(path));
    eng::Texture2D back;
    std::string err;
    ASSERT_TRUE(eng::DecodeImage(path, back, &err)) << err;
    EXPECT_EQ(back.width, W);
    EXPECT_EQ(back.height, H);
    // GetPixel gives channels from 0 to 1, unlike At with its 0 to 255.
    EXPECT_GT(back.GetPixel(W / 2, H / 2).g, 0.9f);
    std::remove(path.c_str());
}

TEST_F(GlRender, BrokenShaderLogsAndFallsBackToUnlit) {
    auto& gl = window->backend();
    // The vertex shader is valid and only the fragment shader is not, so it is the second stage
    // that makes the build fail.
    const unsigned p = gl.BuildProgram("Custom/Broken", "#version 330 core\nvoid main() { gl_Position = vec4(0); }\n",
                                       "#version 330 core\nthis is not glsl\n");
    EXPECT_EQ(p, gl.unlitProgram());
    // If both programs were 0 the comparison above would pass with nothing to draw with.
    EXPECT_NE(p, 0u);
    EXPECT_TRUE(world->log().Contains("Custom/Broken"));
    EXPECT_TRUE(world->log().Contains("failed to build"));
}

TEST_F(GlRender, ResolutionRequestSetsTheRenderSize) {
    MakeCamera({0, 0, -5}, eng::Color(0, 0, 1, 1));
    world->Service<eng::Screen>().SetResolution(80, 60, true);
    // The request is made before the step, and the picture read back after it already has the new
    // size.
    const auto img = Frame();
    EXPECT_EQ(img.width, 80);
    EXPECT_EQ(img.height, 60);
    EXPECT_EQ(window->drawableWidth(), W) << "the window keeps its size: no desktop mode switch";
}

}  // namespace
