// Every screen filter visibly changes a reference image, with checks of the
// look where it is simple to state.
#include "GlFixture.h"

#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenFilters.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace {

using gltest::GlWorld;
using gltest::Rgb;

class GlFilters : public GlWorld {
protected:
    void BuildScene() {
        // Red clearly exceeds blue in this background, so a filter that swaps the two, or shifts
        // the tint, shows in a corner pixel that no object covers.
        cam = MakeCamera({0, 1, -6}, eng::Color(0.8f, 0.5f, 0.2f, 1));
        cam->transform().LookAt({0, 0, 0});
        eng::RenderSettings::Of(*world).ambientLight = eng::Color(0.3f, 0.3f, 0.3f, 1);
        auto* sun = world->CreateObject("Sun");
        sun->transform().SetEulerAngles({40, 30, 0});
        sun->AddComponent<eng::Light>();
        auto add = [&](const char* kind, eng::Vec3 at, eng::Color c) {
            auto* go = world->CreatePrimitive(kind);
            go->transform().SetPosition(at);
            auto m = std::make_shared<eng::Material>(eng::Shader::Find("Standard (Specular setup)"), kind);
            m->SetColor(c);
            go->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(m);
        };
        add("Cube", {-1.2f, 0, 0}, eng::Color(0.9f, 0.1f, 0.1f, 1));
        add("Sphere", {1.2f, 0, 2}, eng::Color(0.1f, 0.9f, 0.2f, 1));
        add("Plane", {0, -0.5f, 0}, eng::Color(0.95f, 0.95f, 0.95f, 1));
    }
    eng::Camera* cam = nullptr;
};

// The table is a strip of 16 tiles, each 16 by 16: blue picks the tile, red the column and green
// the row, with full green in row 0. Each entry holds its own colour with red and blue exchanged.
// Pure red without green sits at x = 15, y = 15 and stores (0, 0, 1), which is blue.
std::shared_ptr<eng::Texture2D> SwapRedBlueLut() {
    auto lut = std::make_shared<eng::Texture2D>(256, 16);
    for (int b = 0; b < 16; ++b)
        for (int g = 0; g < 16; ++g)
            for (int r = 0; r < 16; ++r)
                lut->SetPixel(b * 16 + r, g, eng::Color(b / 15.0f, (15 - g) / 15.0f, r / 15.0f, 1));
    return lut;
}

// The cases share one camera. Each adds its filter, measures it and switches it off without
// removing it, so later cases run with the earlier filters still attached but disabled.
TEST_F(GlFilters, EachFilterChangesTheReferenceImage) {
    BuildScene();
    const auto reference = Frame();
    // minChanged is the fraction of pixels that must differ from the reference as DiffFraction
    // counts them, so 0.5 asks for more than half the picture. A null look means that the amount
    // of change is the only check.
    struct Case {
        const char* name;
        double minChanged;
        std::function<eng::Component*(eng::GameObject&)> add;
        std::function<void(const eng::Texture2D&)> look;
    };
    const std::vector<Case> cases = {
        {"greyscale", 0.5, [](eng::GameObject& g) { return g.AddComponent<eng::GreyscaleFilter>(); },
         [](const eng::Texture2D& t) {
             const Rgb p = At(t, 3, 3);
             // A grey pixel has equal channels; 3 steps out of 255 leave room for rounding.
             EXPECT_NEAR(p.r, p.g, 3);
             EXPECT_NEAR(p.g, p.b, 3);
         }},
        {"blueprint", 0.5, [](eng::GameObject& g) { return g.AddComponent<eng::BlueprintFilter>(); },
         [](const eng::Texture2D& t) {
             const Rgb p = At(t, 7, H - 7);
             EXPECT_GT(p.b, p.r + 40) << "blue paper";
         }},
        {"broken glass A", 0.02, [](eng::GameObject& g) {
             auto* f = g.AddComponent<eng::BrokenGlassFilterA>();
             f->SetAll(128);
             return f;
         }, nullptr},
        {"broken glass B", 0.01, [](eng::GameObject& g) {
             auto* f = g.AddComponent<eng::BrokenGlassFilterB>();
             for (int i = 0; i < 12; ++i) f->SetStrength(i, 1);
             return f;
         }, nullptr},
        {"lens", 0.1, [](eng::GameObject& g) { return g.AddComponent<eng::LensFilter>(); }, nullptr},
        {"underwater", 0.5, [](eng::GameObject& g) { return g.AddComponent<eng::UnderwaterFilter>(); },
         [&reference](const eng::Texture2D& t) {
             const Rgb p = At(t, 3, H - 3), q = At(reference, 3, H - 3);
             // The ratio of blue plus green to red must grow by 30 percent. The background is
             // about (204, 128, 51), a ratio near 0.88, so the filtered pixel has to exceed about
             // 1.14. The casts keep this from being an integer division.
             EXPECT_GT(double(p.b + p.g) / p.r, 1.3 * double(q.b + q.g) / q.r) << "the water tint shifts to blue-green";
         }},
        {"movie blur", 0.05, [](eng::GameObject& g) {
             auto* f = g.AddComponent<eng::MovieBlurFilter>();
             f->radius = 100;
             return f;
         }, nullptr},
        {"colour grading", 0.5, [](eng::GameObject& g) {
             auto* f = g.AddComponent<eng::ColorGrading>();
             f->lut = SwapRedBlueLut();
             return f;
         },
         [](const eng::Texture2D& t) {
             const Rgb p = At(t, 3, H - 3);   // orange background comes out blue-ish
             EXPECT_GT(p.b, p.r);
         }},
        {"bloom", 0.05, [](eng::GameObject& g) {
             auto* f = g.AddComponent<eng::BloomDofEffect>();
             f->threshold = 0.3f;
             f->intensity = 1.5f;
             return f;
         }, nullptr},
        {"depth of field", 0.05, [](eng::GameObject& g) {
             auto* f = g.AddComponent<eng::BloomDofEffect>();
             // One component does both effects, so bloom goes off to leave depth of field alone
             // accountable for the change.
             f->bloom = false;
             f->depthOfField = true;
             // The focus lies close to the camera, while the centres of the cube and the sphere
             // are more than 6 units away and so fall well outside the range.
             f->focalDistance = 1;
             f->focalRange = 1;
             return f;
         }, nullptr},
        {"ambient occlusion", 0.002, [](eng::GameObject& g) {
             auto* f = g.AddComponent<eng::AmbientOcclusion>();
             f->intensity = 2;
             f->radius = 4;
             return f;
         }, nullptr},
        {"fxaa", 0.001, [](eng::GameObject& g) { return g.AddComponent<eng::FxaaFilter>(); }, nullptr},
    };
    for (const auto& c : cases) {
        eng::Component* f = c.add(cam->gameObject());
        Frame();   // the filter starts with its first frame
        const auto img = Frame();
        EXPECT_GT(DiffFraction(reference, img), c.minChanged) << c.name;
        if (c.look) c.look(img);
        // Each case must hand the next one the bare image, or its change would be counted in the
        // next measurement too.
        f->SetEnabled(false);
        EXPECT_EQ(DiffFraction(reference, Frame()), 0.0) << c.name << " switched off leaves the image as it was";
    }
}

// Works the crack pattern out per pixel every frame: what the baked filter must match.
struct PerPixelGlass : eng::BrokenGlassFilterB {
protected:
    void Apply(eng::Material& m, eng::RenderTexture* source, eng::RenderTexture* destination) override {
        // Only the drawing step is replaced: the strengths are set through the inherited methods,
        // and pass 0 draws with the material this method is handed.
        world().Service<eng::RenderService>().Blit(source, destination, &m, 0);
    }
};

// Pictures of different sizes start at 255, the largest difference a channel can have, so they
// fail a small limit whatever they hold. Alpha is compared as well, unlike in DiffFraction.
int MaxChannelDiff(const eng::Texture2D& a, const eng::Texture2D& b) {
    int most = a.rgba.size() == b.rgba.size() ? 0 : 255;
    for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) most = std::max(most, std::abs(a.rgba[i] - b.rgba[i]));
    return most;
}

// Both filters sit on one camera and take turns: they get the same strengths, and only one is
// enabled while its picture is taken. The per-pixel one gives the wanted image.
TEST_F(GlFilters, BakedGlassMatchesTheCracksWorkedOutPerPixel) {
    BuildScene();
    const auto reference = Frame();
    auto* direct = cam->gameObject().AddComponent<PerPixelGlass>();
    auto* baked = cam->gameObject().AddComponent<eng::BrokenGlassFilterB>();
    // Strength sets, each a new bake: two, then one of them changed, then a third hole.
    const std::vector<std::vector<std::pair<int, float>>> steps = {{{1, 1.0f}, {7, 0.6f}}, {{7, 0.3f}}, {{3, 0.9f}}};
    // Strengths carry over from step to step, so after the third one holes 1, 7 and 3 stand at
    // 1.0, 0.3 and 0.9.
    int bakes = 0;
    for (const auto& step : steps) {
        for (auto [hole, v] : step) {
            direct->SetStrength(hole, v);
            baked->SetStrength(hole, v);
        }
        // One filter goes off before the other comes on; with both enabled the cracks would be
        // drawn twice.
        baked->SetEnabled(false);
        direct->SetEnabled(true);
        Frame();
        const auto want = Frame();
        direct->SetEnabled(false);
        baked->SetEnabled(true);
        Frame();
        const auto got = Frame();
        EXPECT_GT(DiffFraction(reference, got), 0.002) << "the cracks show";
        // The limit holds for the worst single channel, so it is much tighter than the summed
        // threshold in DiffFraction.
        EXPECT_LE(MaxChannelDiff(want, got), 2);
        // The expected count rises by one per step although two frames were drawn with the baked
        // filter, and although the first step changed two holes.
        EXPECT_EQ(baked->bakes(), ++bakes) << "one bake per change, none per frame";
    }
    // The next two lines dereference the image, so a null has to end the test here.
    ASSERT_NE(baked->bakedCracks(), nullptr);
    EXPECT_EQ(baked->bakedCracks()->width, W);
    EXPECT_EQ(baked->bakedCracks()->height, H);
    // The filter stays enabled: it is the zero strengths that must bring the reference image back
    // and drop the pattern.
    for (int i = 0; i < eng::BrokenGlassFilterB::kHoles; ++i) baked->SetStrength(i, 0);
    EXPECT_EQ(DiffFraction(reference, Frame()), 0.0);
    EXPECT_EQ(baked->bakedCracks(), nullptr) << "no impact left: the pattern image goes";
}

// No strength or radius is set here, so the test holds the default values to having no effect,
// with all three filters enabled in one chain.
TEST_F(GlFilters, ZeroStrengthFiltersPassTheImageThrough) {
    BuildScene();
    const auto reference = Frame();
    cam->gameObject().AddComponent<eng::BrokenGlassFilterA>();
    cam->gameObject().AddComponent<eng::BrokenGlassFilterB>();
    cam->gameObject().AddComponent<eng::MovieBlurFilter>();
    Frame();
    EXPECT_EQ(DiffFraction(reference, Frame()), 0.0);
}

}  // namespace
