// Materials, shaders by name and by path, per-renderer instances, the
// material JSON form and the primitive decorator.
#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/RenderService.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Shader, EngineNamesAndResourcePaths) {
    eng::World w;
    for (const char* name : {"Standard (Specular setup)", "Mobile/Bumped Specular", "Dissolving", "Particles/Additive", "Unlit/Color", "Standard"}) {
        auto s = eng::Shader::Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->name, name);
        EXPECT_TRUE(s->isSupported());
    }
    EXPECT_EQ(eng::Shader::Find("No/Such"), nullptr);
    // The result is not used; the call brings the render service up before shaders are loaded by
    // path.
    w.Service<eng::RenderService>();
    // Capture has to start before the missing path is tried, or its message would not be found
    // below.
    w.log().SetCapture(true);
    for (const char* path : {"Shaders/RimLightBump", "Shaders/MobileAdditive", "Shaders/3DText", "Shaders/Outline"})
        EXPECT_NE(w.resources().Load<eng::Shader>(path), nullptr) << path;
    // The loaded shader carries its own traits: this one is marked for rim lighting.
    EXPECT_TRUE(w.resources().Load<eng::Shader>("Shaders/RimLightBump")->rim);
    // The type test: a shader path is not a material, a missing path is nothing.
    EXPECT_EQ(w.resources().Load<eng::Material>("Shaders/RimLightBump"), nullptr);
    EXPECT_EQ(w.resources().Load<eng::Shader>("Shaders/Missing"), nullptr);
    EXPECT_TRUE(w.log().Contains("Shaders/Missing"));
}

TEST(Material, PropertiesByNameWithDefaults) {
    // Works without a World, since the shader comes from Shader::Find by name.
    eng::Material m(eng::Shader::Find("Dissolving"), "Body");
    EXPECT_EQ(m.color(), eng::Color::White());
    // What an unset colour reads as depends on its name: _Color gives white, _RimColor black.
    EXPECT_EQ(m.GetColor("_RimColor"), eng::Color::Black());
    EXPECT_FLOAT_EQ(m.GetFloat("_SliceAmount"), 0);
    // Checked after the GetFloat above, so it also shows that reading a default does not create
    // the property.
    EXPECT_FALSE(m.HasProperty("_SliceAmount"));
    m.SetFloat("_SliceAmount", 0.4f);
    m.SetColor("_Color", eng::Color(1, 0, 0, 1));
    m.SetVector("_Parameter", {0, 0, 0.75f, 2.8f});
    EXPECT_FLOAT_EQ(m.GetFloat("_SliceAmount"), 0.4f);
    EXPECT_EQ(m.color(), eng::Color(1, 0, 0, 1));
    // w is the fourth component, so this would catch a vector cut down to three.
    EXPECT_FLOAT_EQ(m.GetVector("_Parameter").w, 2.8f);
    EXPECT_FALSE(m.GetTexture("_MainTex"));
    auto tex = std::make_shared<eng::Texture2D>(2, 2);
    m.SetMainTexture(tex);
    EXPECT_EQ(m.mainTexture().texture, tex);
    m.SetShader(nullptr);   // ignored: a material always has a shader
    EXPECT_EQ(m.shader()->name, "Dissolving");
}

TEST(Renderer, MaterialsGivesOwnCopiesNamedInstanceOnce) {
    eng::World w;
    auto* go = w.CreatePrimitive("Cube", "soldier_1");
    auto* r = go->GetComponent<eng::MeshRenderer>();
    auto shared = std::make_shared<eng::Material>(eng::Shader::Find("Standard"), "Helmet_khaki");
    auto other = std::make_shared<eng::Material>(eng::Shader::Find("Standard"), "Body");
    // Both soldiers use the same helmet material, which is what makes an accidental write to the
    // shared one visible.
    r->sharedMaterials = {shared, other};
    auto* r2 = w.CreatePrimitive("Cube", "soldier_2")->GetComponent<eng::MeshRenderer>();
    r2->sharedMaterials = {shared};

    // The first call to materials() makes the copies, in the order of sharedMaterials. From then
    // on this renderer can be recoloured without touching the others.
    const auto& mats = r->materials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_EQ(mats[0]->name, "Helmet_khaki (Instance)");
    EXPECT_EQ(mats[1]->name, "Body (Instance)");
    EXPECT_NE(mats[0], shared);
    mats[0]->SetColor("_RimColor", eng::Color(1, 1, 0, 1));
    EXPECT_EQ(shared->GetColor("_RimColor"), eng::Color::Black()) << "the shared material stays untouched";
    // If a call made new copies, colours set through an earlier result would be lost.
    EXPECT_EQ(r->materials()[0], mats[0]) << "a second call gives the same copies";
    // material() is the first of those same copies, and the suffix is not added a second time.
    EXPECT_EQ(r->material()->name, "Helmet_khaki (Instance)");
    // The second renderer never asked for copies, so it still refers to the shared material.
    EXPECT_EQ(r2->sharedMaterial(), shared);
}

TEST(Renderer, ColourOfAnAdditiveRendererIsItsTint) {
    eng::World w;
    for (const char* shader : {"Particles/Additive", "Standard"}) {
        SCOPED_TRACE(shader);
        auto* go = w.CreateObject("Glow");
        // shader and color are filled in while the object is inactive. It is activated last, so
        // the material checked below is built with both already set.
        go->SetActive(false);
        auto* r = go->AddComponent<eng::MeshRenderer>();
        r->shader = shader;
        r->color = eng::Color(0.8f, 0.25f, 0.05f, 0.2f);
        go->SetActive(true);
        const bool additive = std::string(shader) == "Particles/Additive";
        EXPECT_EQ(r->sharedMaterial()->color(), r->color);
        // The colour always goes to color(); _TintColor is added for the additive shader and must
        // be absent from the other.
        EXPECT_EQ(r->sharedMaterial()->HasProperty("_TintColor"), additive);
        if (additive) {
            EXPECT_EQ(r->sharedMaterial()->GetColor("_TintColor"), r->color);
        }
    }
}

TEST(Material, JsonFormWithBadEntriesSkipped) {
    eng::World w;
    w.log().SetCapture(true);
    const auto j = nlohmann::json::parse(R"({
        "shader": "Mobile/Bumped Specular",
        "mainTextureScale": [2, 3], "mainTextureOffset": [0.5, 0],
        "properties": {"_Color": [1, 0.5, 0, 1], "_Shininess": 0.8, "_TintColor": "#ff000080",
                       "_Bad": [1, 2], "_Worse": {"x": 1}, "_MainTex": "Texture/NoSuchPicture"}
    })");
    // Entries are judged one by one: an array of two numbers and an object are not usable values,
    // so those two are dropped while the rest of the material is still applied.
    auto m = eng::Material::FromJson(w, j, "Sunny");
    EXPECT_EQ(m->name, "Sunny");
    EXPECT_EQ(m->shader()->name, "Mobile/Bumped Specular");
    EXPECT_EQ(m->color(), eng::Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Shininess"), 0.8f);
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(m->GetColor("_TintColor").a, 128.0f / 255.0f, 1e-3);
    EXPECT_EQ(m->mainTextureScale, eng::Vec2(2, 3));
    EXPECT_EQ(m->mainTextureOffset, eng::Vec2(0.5f, 0));
    EXPECT_FALSE(m->HasProperty("_Bad"));
    EXPECT_FALSE(m->HasProperty("_Worse"));
    EXPECT_FALSE(m->GetTexture("_MainTex")) << "a missing texture stays unset";
    // The message has to name the property, so that the author of the file can find the entry.
    EXPECT_TRUE(w.log().Contains("_Bad"));
    EXPECT_TRUE(w.log().Contains("_Worse"));

    auto fallback = eng::Material::FromJson(w, nlohmann::json::parse(R"({"shader": "Nope/Shader"})"), "X");
    // An unknown shader does not make the load fail; the caller still gets a material, drawn with
    // Standard.
    EXPECT_EQ(fallback->shader()->name, "Standard");
    EXPECT_TRUE(w.log().Contains("Nope/Shader"));
}

TEST(Primitives, EveryKindComesWithMeshAndLitRenderer) {
    eng::World w;
    for (const char* kind : {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"}) {
        auto* go = w.CreatePrimitive(kind);
        // The ASSERTs follow the chain of pointers, object, filter, mesh, renderer, material, so
        // that a missing link ends the test before it is dereferenced.
        ASSERT_NE(go, nullptr) << kind;
        auto* f = go->GetComponent<eng::MeshFilter>();
        ASSERT_NE(f, nullptr) << kind;
        ASSERT_NE(f->mesh, nullptr) << kind;
        EXPECT_FALSE(f->mesh->vertices.empty()) << kind;
        auto* r = go->GetComponent<eng::MeshRenderer>();
        ASSERT_NE(r, nullptr) << kind;
        ASSERT_NE(r->sharedMaterial(), nullptr) << kind;
        // A primitive must come out lit without any material being assigned by hand.
        EXPECT_EQ(r->sharedMaterial()->shader()->program, eng::ShaderProgram::Lit) << kind;
    }
}

}  // namespace
