// The render service over the recording backend: camera order, culling,
// the image chain, one-frame meshes, particles and the canvas.
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderService.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using Cmd = eng::RecordingBackend::Command;

// Shared by the probes of one world through its service slot. Each OnImage call adds one entry to
// both vectors, so index i in calls and in images describes the same image step. Entries pile up
// over frames until a test resets the log.
struct ImageLog {
    std::vector<std::string> calls;
    // Source first, destination second. The pointers serve for comparing identity after the frame
    // and are not dereferenced by the tests.
    std::vector<std::pair<eng::RenderTexture*, eng::RenderTexture*>> images;
};

class ImageProbe : public eng::Component {
public:
    std::string label;
    // Logs the step and then copies src to dst. A step has to write its destination itself,
    // because the next step reads its picture from there.
    void OnImage(eng::RenderTexture* src, eng::RenderTexture* dst) override {
        auto& log = world().Service<ImageLog>();
        log.calls.push_back(label);
        log.images.emplace_back(src, dst);
        eng::Graphics::Blit(src, dst);
    }
};

// Each camera gets an object of its own, and its depth is set before the caller's first Step, so
// that frame already sorts by it.
eng::Camera* MakeCamera(eng::World& w, const char* name, float depth) {
    auto* go = w.CreateObject(name);
    auto* c = go->AddComponent<eng::Camera>();
    c->depth = depth;
    return c;
}

// Keeps the recorded order, which the order checks rely on. The result points into rb.commands, so
// it must not be used after another Step has changed that vector; the tests call this again after
// stepping.
std::vector<const Cmd*> Of(const eng::RecordingBackend& rb, Cmd::Kind k) {
    std::vector<const Cmd*> out;
    for (const auto& c : rb.commands)
        if (c.kind == k) out.push_back(&c);
    return out;
}

// Creation order is B, A, C, so the expected A, B, C needs a sort by depth: -1 comes before 1, and
// the tie at 1 keeps B ahead of C. The disabled camera at depth 0 would land between A and B if it
// were not skipped.
TEST(RenderService, CamerasRenderInDepthOrderAndSkipDisabledOnes) {
    eng::World w;
    MakeCamera(w, "B", 1);
    MakeCamera(w, "A", -1);
    MakeCamera(w, "C", 1);   // same depth: creation order
    MakeCamera(w, "Off", 0)->SetEnabled(false);
    w.Step(0.02f);
    auto* rb = w.Service<eng::RenderService>().recording();
    ASSERT_NE(rb, nullptr);
    std::vector<std::string> order;
    for (auto* c : Of(*rb, Cmd::Camera)) order.push_back(c->name);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C"}));
    // End closes the recorded frame. The canvas test further down counts its positions back from
    // this last command.
    EXPECT_EQ(rb->commands.back().kind, Cmd::End);
}

TEST(RenderService, CullingMaskAndActivityDecideWhatACameraDraws) {
    eng::World w;
    auto* cam = MakeCamera(w, "Cam", 0);
    // Clears bit 5 alone, so layer 5 is hidden and the layer of the other primitives stays
    // visible.
    cam->cullingMask = ~(1 << 5);
    auto* cube = w.CreatePrimitive("Cube", "Box");
    // Three objects are each kept out for one different reason: a masked layer, an inactive object
    // and a disabled renderer. That way a failure names the rule that broke.
    auto* hidden = w.CreatePrimitive("Sphere", "OnLayer5");
    hidden->SetLayer(5);
    auto* inactive = w.CreatePrimitive("Cube", "Inactive");
    inactive->SetActive(false);
    auto* noRenderer = w.CreatePrimitive("Cube", "RendererOff");
    noRenderer->GetComponent<eng::MeshRenderer>()->SetEnabled(false);
    // The visible cube must really have a mesh. Otherwise a missing Box below could be blamed on
    // the mask.
    ASSERT_NE(cube->GetComponent<eng::MeshFilter>(), nullptr);
    ASSERT_NE(cube->GetComponent<eng::MeshFilter>()->mesh, nullptr);
    w.Step(0.02f);
    auto cams = Of(*w.Service<eng::RenderService>().recording(), Cmd::Camera);
    // Stops here on a wrong count, because cams[0] is read next.
    ASSERT_EQ(cams.size(), 1u);
    EXPECT_EQ(cams[0]->objects, (std::vector<std::string>{"Box"}));
}

TEST(RenderService, ImageChainRunsInComponentOrderAndCameraOrder) {
    eng::World w;
    // The camera that renders last is created first, so the expected sequence cannot come from
    // creation order.
    auto* late = MakeCamera(w, "Late", 5);
    late->gameObject().AddComponent<ImageProbe>()->label = "late.1";
    auto* early = MakeCamera(w, "Early", 0);
    early->gameObject().AddComponent<ImageProbe>()->label = "early.1";
    // Sits between early.1 and early.2. Once it is disabled, the chain has to join its two
    // neighbours directly.
    auto* off = early->gameObject().AddComponent<ImageProbe>();
    off->label = "early.off";
    early->gameObject().AddComponent<ImageProbe>()->label = "early.2";
    w.Step(0.02f);   // image steps start with the components' first frame
    off->SetEnabled(false);
    // Drops the entries of the first frame, when the off probe was still enabled, so that the
    // checks below see the second frame alone.
    w.Service<ImageLog>() = {};
    w.Step(0.02f);
    const auto& log = w.Service<ImageLog>();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"early.1", "early.2", "late.1"}));
    // The indices 0 to 2 used below are early.1, early.2 and late.1.
    ASSERT_EQ(log.images.size(), 3u);
    // Each step reads what the previous one wrote; the last writes the screen (null).
    EXPECT_NE(log.images[0].first, nullptr);
    EXPECT_NE(log.images[0].second, nullptr);
    EXPECT_EQ(log.images[1].first, log.images[0].second);
    EXPECT_EQ(log.images[1].second, nullptr);
    // Late has a single step, which is first and last at once and therefore goes straight to the
    // screen.
    EXPECT_EQ(log.images[2].second, nullptr);
    // The camera drew into the first step's source.
    auto* rb = w.Service<eng::RenderService>().recording();
    auto cams = Of(*rb, Cmd::Camera);
    ASSERT_EQ(cams.size(), 2u);
    // cams[0] is Early, since depth 0 renders before depth 5. With image steps present, a camera
    // draws into a texture rather than straight to the screen.
    EXPECT_EQ(cams[0]->dst, log.images[0].first);
}

TEST(RenderService, CameraWithTargetTextureEndsItsChainThere) {
    eng::World w;
    auto* cam = MakeCamera(w, "ToTexture", 0);
    // The camera shares ownership of the texture, so the raw pointer compared at the end still
    // refers to a live object.
    cam->targetTexture = std::make_shared<eng::RenderTexture>(64, 64);
    cam->gameObject().AddComponent<ImageProbe>()->label = "only";
    w.Step(0.02f);
    ASSERT_EQ(w.Service<ImageLog>().images.size(), 1u);
    // The only step is also the last one. Its destination is the camera's texture, where a camera
    // without a target would give null.
    EXPECT_EQ(w.Service<ImageLog>().images[0].second, cam->targetTexture.get());
}

TEST(RenderService, WithoutImageEffectsTheChainIsSkipped) {
    eng::World w;
    auto* cam = MakeCamera(w, "Cam", 0);
    cam->gameObject().AddComponent<ImageProbe>()->label = "x";
    // Switched off before the first frame, so no image step has had a chance to run.
    w.Service<eng::RenderService>().recording()->imageEffects = false;
    w.Step(0.02f);
    EXPECT_TRUE(w.Service<ImageLog>().calls.empty());
    // Only the image steps fall away; the camera itself still draws once.
    EXPECT_EQ(Of(*w.Service<eng::RenderService>().recording(), Cmd::Camera).size(), 1u);
}

TEST(RenderService, BloomRunsTheMobilePassesInOrder) {
    eng::World w;
    auto* cam = MakeCamera(w, "Cam", 0);
    auto* bloom = cam->gameObject().AddComponent<eng::BloomDofEffect>();
    w.Step(0.02f);
    // Two frames have been stepped, yet a single run of passes is expected below. The recorded
    // commands therefore cover the latest frame and do not add up.
    w.Step(0.02f);
    std::vector<int> passes;
    for (auto* b : Of(*w.Service<eng::RenderService>().recording(), Cmd::Blit))
        if (b->name == "Hidden/MobileBloom") passes.push_back(b->pass);
    // The filter by name leaves out plain copies, so just the bloom passes count: pass 1 once,
    // pass 2 twice, and pass 0 at the end.
    EXPECT_EQ(passes, (std::vector<int>{1, 2, 2, 0}));
    // The switch takes effect on the next frame and adds one more pair of pass 2, making four,
    // while the first and last passes stay the same.
    bloom->extraBlurry = true;
    w.Step(0.02f);
    passes.clear();
    for (auto* b : Of(*w.Service<eng::RenderService>().recording(), Cmd::Blit))
        if (b->name == "Hidden/MobileBloom") passes.push_back(b->pass);
    EXPECT_EQ(passes, (std::vector<int>{1, 2, 2, 2, 2, 0}));
    bloom->bloom = false;
    w.Step(0.02f);
    // With bloom off, whatever blits are left must be plain copies, although the component itself
    // is still enabled.
    for (auto* b : Of(*w.Service<eng::RenderService>().recording(), Cmd::Blit)) EXPECT_EQ(b->name, "copy");
}

TEST(RenderService, MeshDrawnForOneFrameAppearsOnce) {
    eng::World w;
    auto* cam = MakeCamera(w, "Cam", 0);
    // The mask has bit 2 alone, so it accepts the mesh drawn on layer 2 and rejects the one on
    // layer 3.
    cam->cullingMask = 1 << 2;
    auto mesh = eng::BuildPrimitiveMesh("Quad");
    auto mat = std::make_shared<eng::Material>(eng::Shader::Find("Unlit/Color"), "Flash");
    // Five units along the view direction, so that view culling cannot be what removes a mesh.
    const eng::Mat4 ahead = glm::translate(eng::Mat4(1.0f), eng::Vec3(0, 0, 5));
    eng::Graphics::DrawMesh(mesh, ahead, mat, 2);
    eng::Graphics::DrawMesh(mesh, ahead, mat, 3);   // not in the camera's mask
    // The meshes were queued before this Step and must survive until its cameras render.
    w.Step(0.02f);
    auto* rb = w.Service<eng::RenderService>().recording();
    EXPECT_EQ(Of(*rb, Cmd::Camera)[0]->materials, (std::vector<std::string>{"Flash"}));
    // Nothing is queued for this frame, so a draw that shows up here would be left over from the
    // previous one.
    w.Step(0.02f);
    EXPECT_TRUE(Of(*rb, Cmd::Camera)[0]->materials.empty());
}

// The cubes are added in an order that matches neither rule. Wall is the farthest at 20 but comes
// first because it is opaque; then the glass at 10 comes before the glass at 3, so the nearer pane
// blends over the farther one.
TEST(RenderService, TransparentDrawsComeAfterOpaqueBackToFront) {
    eng::World w;
    MakeCamera(w, "Cam", 0);
    // The cubes differ only in shader and distance, and both the object and its material carry the
    // same name.
    auto add = [&](const char* name, const char* shader, float z) {
        auto* go = w.CreatePrimitive("Cube", name);
        go->transform().SetPosition({0, 0, z});
        go->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(std::make_shared<eng::Material>(eng::Shader::Find(shader), name));
    };
    add("NearGlass", "Unlit/Transparent", 3);
    add("Wall", "Standard", 20);
    add("FarGlass", "Unlit/Transparent", 10);
    w.Step(0.02f);
    auto cams = Of(*w.Service<eng::RenderService>().recording(), Cmd::Camera);
    EXPECT_EQ(cams[0]->objects, (std::vector<std::string>{"Wall", "FarGlass", "NearGlass"}));
}

// The camera at the origin looks along +Z with a 60 degree vertical field.
TEST(RenderService, OnlyWhatMayShowInTheViewIsDrawn) {
    eng::World w;
    auto* cam = MakeCamera(w, "Cam", 0);
    // The left edge depends on the aspect ratio, so it is asked from the camera instead of being
    // written as a number.
    const float left = cam->ViewportToWorldPoint({0, 0.5f, 10}).x;   // the view's left edge 10 ahead
    // The name serves as object name, as search key in the drawn list and as failure message, so
    // it must be unique among the cases.
    struct Case {
        const char* name;
        eng::Vec3 at;
        eng::Vec3 scale;
        bool drawn;
    };
    // Cubes have side 1 before scaling. At left - 0.3 a cube reaches to left + 0.2 and shows,
    // while at left - 2 it stops at left - 1.5. The wide one is 80 across, so from left - 30 it
    // reaches left + 10: its centre is outside but it must be drawn. At distance 10 the view's top
    // is 10 * tan(30°), about 5.8, far below the cube at 20.
    const Case cases[] = {
        {"Ahead", {0, 0, 10}, {1, 1, 1}, true},
        {"Behind", {0, 0, -10}, {1, 1, 1}, false},
        {"PastTheLeftEdge", {left - 2, 0, 10}, {1, 1, 1}, false},
        {"PokesIntoTheLeftEdge", {left - 0.3f, 0, 10}, {1, 1, 1}, true},
        {"WideReachesIn", {left - 30, 0, 10}, {80, 1, 1}, true},
        {"AboveTheTop", {0, 20, 10}, {1, 1, 1}, false},
        {"PastFarPlane", {0, 0, 1200}, {1, 1, 1}, false},
        {"AroundTheEye", {0, 0, 0}, {1, 1, 1}, true},
    };
    for (const Case& c : cases) {
        auto* go = w.CreatePrimitive("Cube", c.name);
        go->transform().SetPosition(c.at);
        go->transform().SetLocalScale(c.scale);
    }
    // The line has a material and two points, so its place behind the camera is the one reason to
    // leave it out.
    auto* line = w.CreateObject("LineBehind")->AddComponent<eng::LineRenderer>();
    line->SetSharedMaterial(std::make_shared<eng::Material>(eng::Shader::Find("Unlit/Color"), "LineMat"));
    line->SetPositions({{0, 0, -5}, {1, 0, -5}});
    w.Step(0.02f);
    const auto drawn = Of(*w.Service<eng::RenderService>().recording(), Cmd::Camera)[0]->objects;
    // Counting, rather than just searching, also catches an object that is drawn twice.
    for (const Case& c : cases)
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), c.name), c.drawn ? 1 : 0) << c.name;
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "LineBehind"), 0);
}

TEST(RenderService, SmallRoundPrimitivesDrawCoarserStandIns) {
    eng::World w;
    MakeCamera(w, "Cam", 0);
    auto* nearBall = w.CreatePrimitive("Sphere", "Near");
    nearBall->transform().SetPosition({0, 0, 3});
    auto* farBall = w.CreatePrimitive("Sphere", "Far");
    farBall->transform().SetPosition({0, 0, 200});
    auto* bigFarBall = w.CreatePrimitive("Sphere", "BigFar");
    bigFarBall->transform().SetPosition({0, 0, 200});
    bigFarBall->transform().SetLocalScale({100, 100, 100});
    std::map<std::string, const eng::Mesh*> shown;
    // Notes which mesh each item was given and then hands the pass to the recording backend, so
    // the normal recording still takes place.
    struct Spy : eng::RecordingBackend {
        std::map<std::string, const eng::Mesh*>* out = nullptr;
        void DrawCamera(const eng::CameraPass& pass, eng::RenderTexture* target) override {
            for (const auto& it : pass.items) (*out)[it.object->name()] = it.mesh;
            RecordingBackend::DrawCamera(pass, target);
        }
    };
    auto spy = std::make_unique<Spy>();
    // Must happen before the move below, which leaves spy empty.
    spy->out = &shown;
    w.Service<eng::RenderService>().SetBackend(std::move(spy));
    w.Step(0.02f);
    const auto sphere = eng::PrimitiveMesh(w, "Sphere");
    // Checked before the lookups, because operator[] on a map would quietly insert a null entry
    // for a missing name.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown["Near"], sphere.get());
    EXPECT_EQ(shown["BigFar"], sphere.get());
    // The last entry in the sphere's lods is the one expected for the smallest appearance.
    EXPECT_EQ(shown["Far"], sphere->lods.back().mesh.get());
}

TEST(RenderService, LinesAndParticlesDrawOnlyWithGeometry) {
    eng::World w;
    MakeCamera(w, "Cam", 0);
    auto* lineGo = w.CreateObject("Line");
    auto* line = lineGo->AddComponent<eng::LineRenderer>();
    line->SetSharedMaterial(std::make_shared<eng::Material>(eng::Shader::Find("Unlit/Color"), "LineMat"));
    auto* fxGo = w.CreateObject("Fx");
    // In front of the camera, so that in the first frame only the lack of particles keeps it from
    // being drawn.
    fxGo->transform().SetPosition({0, 0, 5});
    auto* ps = fxGo->AddComponent<eng::ParticleSystem>();
    ps->SetSharedMaterial(std::make_shared<eng::Material>(eng::Shader::Find("Particles/Additive"), "Spark"));
    // Without a rate, the only particles are those from Emit, and the first frame has none.
    ps->rate = 0;
    w.Step(0.02f);
    auto* rb = w.Service<eng::RenderService>().recording();
    EXPECT_TRUE(Of(*rb, Cmd::Camera)[0]->objects.empty());
    line->SetPositions({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}});
    ps->Emit(3);
    w.Step(0.02f);
    EXPECT_EQ(Of(*rb, Cmd::Camera)[0]->objects, (std::vector<std::string>{"Line", "Fx"}));
    eng::Mesh strip;
    line->BuildMesh({0, 0, 0}, strip);
    // Three points give two vertices each, one for either side of the strip: 3 * 2 = 6. The index
    // count must divide by three to form whole triangles.
    EXPECT_EQ(strip.vertices.size(), 6u);
    EXPECT_EQ(strip.indices.size() % 3, 0u);
}

// The emitter runs 0.5 s and its particles live 0.3 s, so it should be finished after about 0.8 s.
// The loop allows 60 * 0.05 = 3 s.
TEST(ParticleSystem, BurstsAndRateThenSelfEnding) {
    eng::World w;
    auto* go = w.CreateObject("Blast");
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    ps->loop = false;
    ps->duration = 0.5f;
    ps->rate = 20;
    ps->bursts = {{0.0f, 7}, {0.25f, 5}};
    ps->startLifetime = 0.3f;
    ps->stopAction = eng::ParticleStopAction::Destroy;
    // Turns false once the object is destroyed. The loop therefore goes through ref and leaves the
    // raw ps pointer alone.
    eng::Ref<eng::GameObject> ref(go);
    int most = 0;
    bool sawSeven = false;
    for (int i = 0; i < 60 && ref; ++i) {
        w.Step(0.05f);
        // Asked again because the Step just above may have destroyed the object.
        if (ref) {
            most = std::max(most, ref->GetComponent<eng::ParticleSystem>()->particleCount());
            if (i == 0) sawSeven = ref->GetComponent<eng::ParticleSystem>()->particleCount() >= 7;
        }
    }
    EXPECT_TRUE(sawSeven) << "the burst at 0 fires in the first frame";
    // The first burst of 7 lives until 0.3 s and so is still there when 5 more arrive at 0.25 s: 7
    // + 5 = 12, with the steady rate adding to that.
    EXPECT_GE(most, 12);
    EXPECT_FALSE(ref) << "a finished non-looping emitter with the destroy action removes its object";
}

TEST(ParticleSystem, LoopingEmitterKeepsRunning) {
    eng::World w;
    auto* ps = w.CreateObject("Smoke")->AddComponent<eng::ParticleSystem>();
    ps->rate = 10;
    ps->startLifetime = 0.5f;
    ps->stopAction = eng::ParticleStopAction::Destroy;
    // 100 * 0.05 = 5 s, ten particle lifetimes, so the count has long settled.
    for (int i = 0; i < 100; ++i) w.Step(0.05f);
    EXPECT_TRUE(ps->isPlaying());
    // In the steady state 10 particles a second, each living 0.5 s, give 5 alive. The tolerance of
    // one covers where the frame boundaries fall.
    EXPECT_NEAR(ps->particleCount(), 5, 1);
}

TEST(Canvas2D, BatchesMergeByTextureAndClipAndClearEachFrame) {
    eng::World w;
    auto& canvas = w.Service<eng::Canvas2D>();
    eng::Texture2D a(2, 2), b(2, 2);
    // Sizes 3 and 6 are whole triangles; 4 is one triangle and a vertex too many.
    std::vector<eng::Vertex2D> tri(3), six(6), bad(4);
    canvas.Draw(&a, tri);
    canvas.Draw(&a, six);
    canvas.Draw(&b, tri);
    // The texture stays b, so the clip change alone has to start a new batch.
    canvas.SetClip(eng::Rect(0, 0, 10, 10));
    canvas.Draw(&b, tri);
    canvas.SetClip(std::nullopt);
    canvas.Draw(nullptr, bad);   // the stray fourth vertex is dropped
    // The two draws with a merge into one batch. The others are b without a clip, b with one, and
    // the draw without a texture.
    ASSERT_EQ(canvas.batches().size(), 4u);
    EXPECT_EQ(canvas.batches()[0].count, 9u);
    EXPECT_EQ(canvas.batches()[1].texture, &b);
    EXPECT_TRUE(canvas.batches()[2].clip.has_value());
    EXPECT_EQ(canvas.batches()[3].count, 3u);
    // 9 + 3 + 3 + 3 = 18: the dropped vertex is missing from the shared vertex list too, not just
    // from the batch's count.
    EXPECT_EQ(canvas.vertices().size(), 18u);
    MakeCamera(w, "Cam", 0);
    w.Step(0.02f);   // the frame starts empty; nothing was drawn during it
    EXPECT_TRUE(canvas.batches().empty());
}

TEST(RenderService, CanvasIsDrawnAfterEveryCamera) {
    eng::World w;
    MakeCamera(w, "Cam", 0);
    // Draws one triangle from inside the frame. Anything drawn before Step would be cleared when
    // the frame starts, as the test above shows.
    struct Gui : eng::Component {
        void OnGui() override {
            std::vector<eng::Vertex2D> tri(3);
            world().Service<eng::Canvas2D>().Draw(nullptr, tri);
        }
    };
    w.CreateObject("Hud")->AddComponent<Gui>();
    w.Step(0.02f);
    w.Step(0.02f);
    const auto& cmds = w.Service<eng::RenderService>().recording()->commands;
    ASSERT_GE(cmds.size(), 4u);
    // Counted from the end: End is last, the canvas comes just before it, and the camera before
    // that.
    EXPECT_EQ(cmds[cmds.size() - 2].kind, Cmd::Canvas);
    EXPECT_EQ(cmds[cmds.size() - 2].batches, 1u);
    EXPECT_EQ(cmds[cmds.size() - 3].kind, Cmd::Camera);
}

}  // namespace
