/*
 * Runs the bloom effect on a tagged main camera with a recording backend and checks the blits it
 * issues. The fixture swaps the backend in, then adds the camera, the effect and its material, and
 * each Step renders a frame whose passes land in the recorder. From there the tests read pass
 * order, image sizes and shader parameters, and see how the effect gives up when it cannot run. A
 * last test checks the grading that ColorFilter adds.
 */
#include "Fixture.h"

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/ScreenFilters.h"
#include "game/effects/ColorFilter.h"
#include "game/effects/MobileBloomEx.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The recording backend, keeping the bloom parameters each blit saw.
class ParamRecorder : public eng::RecordingBackend {
public:
    struct Snap {
        int pass;
        const eng::RenderTexture* src;
        const eng::RenderTexture* dst;
        eng::Vec4 parameter, offsetsA, offsetsB;
        bool bloomTexture;
    };
    // The parameters are copied at the moment of the blit because the effect reuses one material
    // and overwrites its offsets for the next pass. Read after the frame, it would show just the
    // last values.
    void Blit(eng::RenderTexture* src, eng::RenderTexture* dst, const eng::Material* m, int pass) override {
        RecordingBackend::Blit(src, dst, m, pass);
        // A blit with no material, or with one other than the watched one, counts as a plain copy.
        if (m && m == watched)
            snaps.push_back({pass, src, dst, m->GetVector("_Parameter"), m->GetVector("_OffsetsA"), m->GetVector("_OffsetsB"),
                             static_cast<bool>(m->GetTexture("_Bloom"))});
        else plainCopies++;
    }
    std::vector<Snap> snaps;
    int plainCopies = 0;
    const eng::Material* watched = nullptr;
};

class BloomTest : public EffectsTest {
protected:
    BloomTest() {
        world.Service<eng::Screen>().SetSize(1920, 1080);
        auto backend = std::make_unique<ParamRecorder>();
        // The render service takes ownership of the backend in the move below, so the raw pointer
        // has to be fetched first.
        rec = backend.get();
        world.Service<eng::RenderService>().SetBackend(std::move(backend));
        eng::GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<eng::Camera>();
        bloom = cam->AddComponent<MobileBloomEx>();
        bloom->bloomMaterial = world.resources().Load<eng::Material>("FX/Materials/MobileBloom");
        // Matching is by address, so this must be the same material object that the effect draws
        // with.
        rec->watched = bloom->bloomMaterial.get();
    }
    ParamRecorder* rec;
    MobileBloomEx* bloom;
};

TEST_F(BloomTest, PassesRunBrightBlurBlurCombineWithTheirParameters) {
    ASSERT_TRUE(bloom->bloomMaterial);
    Step();
    ASSERT_EQ(rec->snaps.size(), 4u);
    const auto& s = rec->snaps;
    EXPECT_EQ(s[0].pass, 1);
    EXPECT_EQ(s[1].pass, 2);
    EXPECT_EQ(s[2].pass, 2);
    EXPECT_EQ(s[3].pass, 0);
    // source -> B -> A -> B, then source + B -> destination
    EXPECT_EQ(s[0].dst, bloom->tempRtB.get());
    EXPECT_EQ(s[1].src, bloom->tempRtB.get());
    EXPECT_EQ(s[1].dst, bloom->tempRtA.get());
    EXPECT_EQ(s[2].src, bloom->tempRtA.get());
    EXPECT_EQ(s[2].dst, bloom->tempRtB.get());
    EXPECT_EQ(s[3].src, s[0].src);
    EXPECT_TRUE(s[3].bloomTexture);

    // The work images are a quarter of the 1920 by 1080 screen: 480 by 270, without depth.
    EXPECT_EQ(bloom->tempRtA->width, 480);
    EXPECT_EQ(bloom->tempRtA->height, 270);
    EXPECT_EQ(bloom->tempRtA->depth, 0);
    EXPECT_NEAR(s[0].parameter.z, 0.75f, 1e-6);
    EXPECT_NEAR(s[0].parameter.w, 2.8f, 1e-5);

    // Offsets are measured in texels of the source image; the screen width stands in when the
    // source is null.
    const float w = static_cast<float>(s[0].src ? s[0].src->width : 1920);
    const float px = 1.0f / w;
    EXPECT_NEAR(s[0].offsetsA.x, 1.5f * px, 1e-7);
    EXPECT_NEAR(s[0].offsetsB.x, -1.5f * px, 1e-7);
    // The blur reads the quarter-size image, whose texels are four times as wide: 1.5 * 4 / 1920 =
    // 0.003125.
    EXPECT_NEAR(s[1].offsetsA.x, 1.5f * px * 4, 1e-7);   // horizontal
    EXPECT_EQ(s[1].offsetsA.y, 0);
    EXPECT_EQ(s[2].offsetsA.x, 0);                       // vertical
}

TEST_F(BloomTest, ExtraBlurryDoublesTheBlur) {
    // The normal two blur passes become four, so horizontal and vertical still come in pairs.
    bloom->extraBlurry = true;
    Step();
    int blurs = 0;
    for (const auto& s : rec->snaps) blurs += s.pass == 2;
    EXPECT_EQ(blurs, 4);
}

TEST_F(BloomTest, ThresholdAtOrAboveOneStaysFinite) {
    for (float th : {1.0f, 1.5f, 0.999f}) {
        SCOPED_TRACE(th);
        bloom->threshhold = th;
        const eng::Vec4 p = bloom->Parameter();
        EXPECT_TRUE(std::isfinite(p.w));
        // The strength is divided by the headroom below one, and kMinHeadroom is the smallest
        // divisor allowed. Without that floor a threshold of 1 would divide by zero.
        EXPECT_LE(p.w, bloom->intensity / MobileBloomEx::kMinHeadroom + 1e-3f);
    }
    // Drops earlier snapshots so that index 0 is the first pass of this frame, drawn with the last
    // threshold of the loop, 0.999.
    rec->snaps.clear();
    Step();
    ASSERT_FALSE(rec->snaps.empty());
    EXPECT_TRUE(std::isfinite(rec->snaps[0].parameter.w));
}

TEST_F(BloomTest, WithoutSupportOrMaterialItCopiesAndSwitchesOff) {
    rec->renderTextures = false;
    Step();
    EXPECT_TRUE(rec->snaps.empty());
    EXPECT_FALSE(bloom->enabled());
    EXPECT_FALSE(bloom->tempRtA);   // switched off: the work images are gone
    EXPECT_GE(rec->plainCopies, 1);

    rec->renderTextures = true;
    bloom->bloomMaterial.reset();
    // The effect disabled itself in the first half, so it must be switched on again before the
    // missing material can be tested.
    bloom->SetEnabled(true);
    Step();
    EXPECT_FALSE(bloom->enabled());
}

TEST_F(BloomTest, ColorFilterAddsAPhoneGradeWithTheSunsetLook) {
    eng::GameObject* go = world.CreateObject("Graded");
    go->AddComponent<ColorFilter>();
    Step();
    auto* grading = go->GetComponent<eng::ColorGrading>();
    ASSERT_NE(grading, nullptr);
    EXPECT_EQ(grading->quality, 0);
    EXPECT_FLOAT_EQ(grading->blend, 0.2f);
    ASSERT_TRUE(grading->lut);
    // A 256 by 16 strip holds 16 slices of 16 by 16 colours, the usual flat layout of a small
    // look-up table.
    EXPECT_EQ(grading->lut->width, 256);
    EXPECT_EQ(grading->lut->height, 16);
}

}  // namespace
