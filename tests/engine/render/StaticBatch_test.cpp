// Still geometry merged into batches: colours go into the vertices, moving or
// textured pieces and other shaders keep their own draws, cells split batches.
#include "engine/core/Core.h"
#include "engine/render/Effects.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticBatch.h"
#include "engine/core/Resources.h"
#include "engine/render/Shader.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <memory>

namespace {

// Each box gets a new material of its own. Boxes that merge therefore do so because their shaders
// match, not because they share a material.
eng::GameObject* Box(eng::World& w, eng::Transform* parent, eng::Vec3 at, eng::Color c, const char* shader = "Standard") {
    eng::GameObject* go = w.CreatePrimitive("Cube", "Box");
    go->transform().SetParent(parent);
    go->transform().SetPosition(at);
    auto* r = go->GetComponent<eng::MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<eng::Material>(eng::Shader::Find(shader)));
    r->sharedMaterial()->SetColor(c);
    return go;
}

TEST(StaticBatch, MergesStillPiecesByShaderAndCell) {
    eng::World w;
    eng::GameObject* level = w.CreateObject("Level");
    // Kept inactive while the pieces are added, so the batch component starts with the finished
    // set, including the later colour, texture and component changes.
    level->SetActive(false);
    auto* batch = level->AddComponent<eng::StaticBatch>();
    // With cells of 10, the boxes at x 1 to 6 fall into one cell and the box at x 25 into another.
    batch->cellSize = 10;
    eng::GameObject* red = Box(w, &level->transform(), {1, 0, 1}, {1, 0, 0, 1});
    eng::GameObject* blue = Box(w, &level->transform(), {3, 0, 2}, {0, 0, 1, 1});
    eng::GameObject* lamp = Box(w, &level->transform(), {4, 0, 4}, {1, 1, 0, 1}, "Unlit/Color");
    eng::GameObject* far = Box(w, &level->transform(), {25, 0, 1}, {0, 1, 0, 1});
    eng::GameObject* glass = Box(w, &level->transform(), {2, 0, 2}, {1, 1, 1, 0.3f}, "Unlit/Transparent");
    eng::GameObject* spinning = Box(w, &level->transform(), {5, 0, 5}, {1, 1, 1, 1});
    // This component is what marks the box as not still; its shader and colour alone would let it
    // merge.
    spinning->AddComponent<eng::LodSwitcher>();
    eng::GameObject* painted = Box(w, &level->transform(), {6, 0, 6}, {1, 1, 1, 1});
    painted->GetComponent<eng::MeshRenderer>()->sharedMaterial()->SetMainTexture(std::make_shared<eng::Texture2D>(2, 2));
    level->SetActive(true);
    w.Step(0.02f);

    // Red and blue share one batch, the unlit lamp has its own, the far box its cell.
    EXPECT_EQ(batch->mergedCount(), 4);
    // Four pieces make three batches: red with blue, lamp by its shader, far by its cell.
    EXPECT_EQ(batch->batchCount(), 3);
    // The source renderers must go off, or each merged box would be drawn twice.
    for (eng::GameObject* go : {red, blue, lamp, far}) EXPECT_FALSE(go->GetComponent<eng::MeshRenderer>()->enabled());
    for (eng::GameObject* go : {glass, spinning, painted}) EXPECT_TRUE(go->GetComponent<eng::MeshRenderer>()->enabled());
    const eng::Mesh* merged = nullptr;
    // Batches share one name, so the vertex count picks out the one made of two cubes.
    for (auto* f : level->GetComponentsInChildren<eng::MeshFilter>())
        if (f->gameObject().name() == "Static Batch" && f->mesh->vertices.size() == 2 * eng::PrimitiveMesh(w, "Cube")->vertices.size())
            merged = f->mesh.get();
    ASSERT_TRUE(merged) << "two cubes in one mesh";
    // Colours run parallel to vertices, which the shared index below relies on.
    ASSERT_EQ(merged->colors.size(), merged->vertices.size());
    // The vertices sit where the boxes stood, each with its box's colour.
    int reds = 0;
    for (std::size_t i = 0; i < merged->vertices.size(); ++i) {
        const eng::Vec3 v = merged->vertices[i];
        if (merged->colors[i] == eng::Color(1, 0, 0, 1)) {
            ++reds;
            // The red box is centred at x = 1 with side 1, so its vertices lie at 0.5 or 1.5.
            EXPECT_NEAR(std::abs(v.x - 1), 0.5f, 1e-4f);
        }
    }
    EXPECT_EQ(reds, static_cast<int>(merged->vertices.size() / 2));
}

}  // namespace
