// Render components and lighting from scene data.
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderService.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

namespace {

// Loads the scene through the same path as a game would and compares components, materials and
// settings with the values stored in its data.
TEST(SceneData, CameraLightRenderersAndSettingsLoad) {
    eng::WorldOptions o;
    o.dataDir = RENDER_TEST_DATA;
    eng::World w(o);
    w.log().SetCapture(true);
    ASSERT_TRUE(w.scenes().LoadScene("RenderDemo"));
    // The recording is filled by rendering a frame, so the drawn objects and lights below need
    // this step.
    w.Step(0.02f);
    auto* cam = eng::Camera::main();
    // The pointer checks use ASSERT because the lines after them dereference the result.
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60);
    EXPECT_EQ(cam->clearFlags, eng::CameraClear::Skybox);
    auto* sun = w.FindObjectOfType<eng::Light>();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->type, eng::LightType::Directional);
    auto* crate = w.Find("Crate");
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->GetComponent<eng::MeshFilter>()->mesh, nullptr);
    EXPECT_EQ(crate->GetComponent<eng::MeshRenderer>()->sharedMaterial()->color(), eng::Color(0.9f, 0.1f, 0.1f, 1));
    EXPECT_EQ(w.Find("Beam")->GetComponent<eng::LineRenderer>()->positionCount(), 2);
    auto& s = eng::RenderSettings::Of(w);
    EXPECT_EQ(s.ambientLight, eng::Color(0.3f, 0.3f, 0.35f, 1));
    ASSERT_NE(s.skybox, nullptr);
    EXPECT_EQ(s.skybox->shader()->name, "Skybox/Procedural");
    auto* rb = w.Service<eng::RenderService>().recording();
    std::vector<std::string> drawn;
    // Each camera command overwrites drawn, so the last camera's list is what gets compared.
    for (const auto& c : rb->commands)
        if (c.kind == eng::RecordingBackend::Command::Camera) drawn = c.objects;
    EXPECT_EQ(drawn, (std::vector<std::string>{"Crate", "Beam"}));
    // The light count is read from the second command of the frame, and the directional light
    // found above accounts for it.
    EXPECT_EQ(rb->commands[1].lights, 1);
}

}  // namespace
