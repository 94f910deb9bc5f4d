/*
 * Checks how two components swap shaders on the renderers below their object, with materials told
 * apart by name. Scenes are built from bare renderers with Standard materials; after an update the
 * tests read a changed renderer through its material instances, and recognise an untouched one by
 * its lack of instances or its unchanged shared material. ShaderManager needs a frame to fill its
 * shader list before an update has an effect, while MaterialManager gets its shader assigned
 * directly.
 */
#include "Fixture.h"

#include "engine/render/Renderer.h"
#include "game/effects/MaterialManager.h"
#include "game/effects/ShaderManager.h"

#include <memory>

namespace {

class ShaderSwapTest : public EffectsTest {
protected:
    eng::MeshRenderer* Part(eng::GameObject* parent, const char* name, std::initializer_list<const char*> materials) {
        eng::GameObject* go = world.CreateObject(name, &parent->transform());
        auto* r = go->AddComponent<eng::MeshRenderer>();
        // Whatever the new renderer holds is dropped, so material indices in the tests match the
        // order of the given names.
        r->sharedMaterials.clear();
        for (const char* m : materials)
            r->sharedMaterials.push_back(std::make_shared<eng::Material>(eng::Shader::Find("Standard"), m));
        return r;
    }
};

TEST_F(ShaderSwapTest, RimLightReachesTheBodyButNotTheHelmetOrOtherParts) {
    eng::GameObject* soldier = world.CreateObject("PlayerSoldier");
    auto* body = Part(soldier, "soldier_1", {"Body", "Helmet_khaki"});
    auto* gun = Part(soldier, "gun", {"Gun"});
    auto* sm = soldier->AddComponent<ShaderManager>();
    sm->UpdateShader(ShaderManager::RIM, false);   // before set-up: nothing
    EXPECT_FALSE(body->hasInstances());
    Step();
    ASSERT_EQ(sm->mListShader.size(), 2u);
    EXPECT_EQ(sm->mListShader[0]->name, "Standard");
    ASSERT_TRUE(sm->mListShader[1]);
    EXPECT_TRUE(world.log().Contains("ShaderManager::Start =2"));

    sm->UpdateShader(ShaderManager::RIM, false);
    const auto& mats = body->materials();
    EXPECT_EQ(mats[0]->shader(), sm->mListShader[1]);
    EXPECT_EQ(mats[0]->GetColor("_RimColor"), eng::Color(1, 1, 0, 1));
    EXPECT_FLOAT_EQ(mats[0]->GetFloat("_RimPower"), 3);
    EXPECT_EQ(mats[1]->shader()->name, "Standard");
    EXPECT_FALSE(mats[1]->HasProperty("_RimPower"));
    EXPECT_EQ(gun->sharedMaterials[0]->shader()->name, "Standard");

    sm->UpdateShader(ShaderManager::STANDARD, false);
    EXPECT_EQ(body->materials()[0]->shader()->name, "Standard");
    sm->UpdateShader(static_cast<ShaderManager::SHADERTYPE>(-1), false);   // ignored
}

TEST_F(ShaderSwapTest, OutlineSwapsOnlyPlayerTaggedRenderers) {
    eng::GameObject* root = world.CreateObject("Diorama");
    auto* spider = Part(root, "spider", {"spider_body", "spider_hair"});
    // The tag selects the renderer: the rock under the same root stays untagged and must not even
    // get instances.
    spider->gameObject().SetTag("Player");
    auto* rock = Part(root, "rock", {"Rock"});
    auto* mm = root->AddComponent<MaterialManager>();
    mm->mShader = eng::Shader::Load(world, "Shaders/Outline");
    mm->UpdateShader(MaterialManager::OUTLINE);
    EXPECT_EQ(spider->materials()[0]->shader(), mm->mShader);
    EXPECT_FLOAT_EQ(spider->materials()[0]->GetFloat("_Outline"), 0.005f);
    // The tag alone isn't enough, because the hair material on the same tagged renderer keeps its
    // shader.
    EXPECT_NE(spider->materials()[1]->shader(), mm->mShader);
    EXPECT_FALSE(rock->hasInstances());
    // The second switch starts from the outlined state, so it also shows that one type replaces
    // the shader left by another.
    mm->UpdateShader(MaterialManager::BUMP_SPEC);
    EXPECT_EQ(spider->materials()[0]->shader()->name, "Mobile/Bumped Specular");
    EXPECT_FLOAT_EQ(spider->materials()[0]->GetFloat("_Shininess"), 0.8f);
}

}  // namespace
