/*
 * Replaces the still, plain renderers below an object by merged meshes when the component starts.
 * OnStart first sorts the renderers into groups by a BatchKey of shader, settings, queue and
 * ground cell, then builds one mesh and one child object for each group, and last switches the
 * source renderers off. The helpers above it decide what may join: StillObject looks at the
 * components, Batchable at the material. Vertices are baked in world space, so nothing that went
 * into a batch can move on its own afterwards.
 */
#include "engine/render/StaticBatch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace eng {

ENG_COMPONENT(StaticBatch) { r.Field("cellSize", &StaticBatch::cellSize); }

namespace {

// Components that leave an object still: anything else may move, switch or
// reshape it at run time.
bool StillComponent(const Component& c) {
    // Matched by type name, so a component type that is not listed keeps its object out of the
    // batches. StaticBatch itself is listed because OnStart also tests the object that carries it.
    static const char* const kStill[] = {"Transform", "MeshFilter", "MeshRenderer", "BoxCollider", "SphereCollider",
                                         "CapsuleCollider", "MeshCollider", "NavMeshSource", "StaticBatch"};
    for (const char* name : kStill)
        if (c.type().name == name) return true;
    return false;
}

bool StillObject(const GameObject& go) {
    for (const auto& c : go.components())
        if (!StillComponent(*c)) return false;
    return true;
}

// What a batch shares: the shader and every material setting but the colour.
struct BatchKey {
    std::string shader;    // shaders are copies: compare what they draw
    std::string settings;  // every float and vector property but the colour
    int queue = 0;
    int cellX = 0, cellZ = 0;
    // A new field has to join this tuple, or renderers that differ in it would fall into one
    // group.
    auto Tie() const { return std::tie(shader, settings, queue, cellX, cellZ); }
    bool operator<(const BatchKey& o) const { return Tie() < o.Tie(); }
};

// Blend mode, pass count, outline and dissolve are left out because Batchable lets only one value
// of each through. A plain "Standard" gives "Standard|1|0000".
std::string ShaderOf(const Shader& sh) {
    return sh.name + "|" + std::to_string(static_cast<int>(sh.program)) + "|" + std::to_string(sh.specular) +
           std::to_string(sh.rim) + std::to_string(sh.phaseAlpha) + std::to_string(sh.tinted);
}

// std::to_string writes six decimals, so a float of 0.5 adds "name=0.500000;" and values that
// agree that far share a batch.
std::string SettingsOf(const Material& m) {
    std::string s;
    for (const auto& [name, v] : m.floats()) s += name + "=" + std::to_string(v) + ";";
    for (const auto& [name, v] : m.vectors())
        if (name != "_Color")
            s += name + "=" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + "," +
                 std::to_string(v.w) + ";";
    return s;
}

bool Batchable(const Material& m) {
    const Shader* sh = m.shader().get();
    // Refusing a material without a shader here is what lets OnStart dereference m.shader().
    if (!sh || sh->blend != BlendMode::Opaque || sh->passCount != 1 || sh->outline || sh->dissolve) return false;
    // The same limit from which GlBackend stops writing depth for an item.
    if (m.renderQueue() >= 2500) return false;
    // An entry that holds no texture does no harm; one that does rules the material out.
    for (const auto& [name, tex] : m.textures())
        if (tex) return false;
    return true;
}

}  // namespace

void StaticBatch::OnStart() {
    struct Part {
        // Part and Group borrow the mesh and the material from the source objects, so they are
        // good only within OnStart.
        const Mesh* mesh;
        Mat4 model;
        Color color;
    };
    struct Group {
        const Material* proto = nullptr;
        std::vector<Part> parts;
    };
    std::map<BatchKey, Group> groups;
    std::vector<MeshRenderer*> merged;
    // Zero or less turns the cutting off in practice: with cells this large only the sign of a
    // coordinate counts, so -5 gives cell -1 and 5 gives cell 0.
    const float cell = cellSize > 0 ? cellSize : 1e9f;
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled() || r->sharedMaterials.size() != 1 || !r->sharedMaterials[0]) continue;
        GameObject& go = r->gameObject();
        auto* filter = go.GetComponent<MeshFilter>();
        if (!filter || !filter->mesh || filter->mesh->vertices.empty()) continue;
        const Material& m = *r->sharedMaterials[0];
        if (!Batchable(m)) continue;
        bool still = true;
        // Walks from the renderer's object up to this one, both included, since a parent that
        // moves would carry the child along.
        for (const Transform* t = &go.transform(); t && still; t = t->parent()) {
            still = StillObject(t->gameObject());
            if (t == &transform()) break;
        }
        if (!still) continue;
        const Mat4 model = go.transform().localToWorldMatrix();
        // The centre of the bounds picks the cell for the whole mesh; a large mesh may reach into
        // the neighbouring cells.
        const Vec3 centre = Vec3(model * Vec4(filter->mesh->CachedBounds().center(), 1));
        BatchKey key;
        key.shader = ShaderOf(*m.shader());
        key.settings = SettingsOf(m);
        key.queue = m.renderQueue();
        // floor rather than a bare cast, which rounds towards zero: with cells of 24, x = -3 gives
        // -1 and x = 3 gives 0, where a cast would put both in cell 0.
        key.cellX = static_cast<int>(std::floor(centre.x / cell));
        key.cellZ = static_cast<int>(std::floor(centre.z / cell));
        Group& g = groups[key];
        if (!g.proto) g.proto = &m;
        g.parts.push_back({filter->mesh.get(), model, m.color()});
        merged.push_back(r);
    }
    for (auto& [key, group] : groups) {
        auto mesh = std::make_shared<Mesh>();
        for (const Part& p : group.parts) {
            // Source indices count from their own mesh. After a first part of 24 vertices, index 0
            // of the second becomes 24.
            const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
            // The inverse transpose keeps normals at right angles to their surface when the scale
            // differs by axis.
            const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(p.model)));
            const Mesh& src = *p.mesh;
            for (std::size_t i = 0; i < src.vertices.size(); ++i) {
                mesh->vertices.push_back(Vec3(p.model * Vec4(src.vertices[i], 1)));
                const Vec3 n = i < src.normals.size() ? src.normals[i] : Vec3(0, 1, 0);
                const Vec3 wn = normalMat * n;
                const float len = glm::length(wn);
                mesh->normals.push_back(len > 0 ? wn / len : Vec3(0, 1, 0));
                mesh->uv.push_back(i < src.uv.size() ? src.uv[i] : Vec2(0));
                Color c = p.color;
                if (i < src.colors.size()) c = c * src.colors[i];
                mesh->colors.push_back(c);
            }
            // A mirroring matrix turns the winding round.
            const bool flip = glm::determinant(glm::mat3(p.model)) < 0;
            // Stops before an incomplete last triangle.
            for (std::size_t i = 0; i + 2 < src.indices.size(); i += 3) {
                const std::uint32_t a = base + src.indices[i], b = base + src.indices[i + 1], c = base + src.indices[i + 2];
                if (flip)
                    mesh->indices.insert(mesh->indices.end(), {a, c, b});
                else
                    mesh->indices.insert(mesh->indices.end(), {a, b, c});
            }
        }
        GameObject* batch = world().CreateObject("Static Batch", &transform());
        // The vertices are in world space already.
        batch->transform().SetPosition(Vec3(0));
        batch->transform().SetRotation(Quat(1, 0, 0, 0));
        // Cancels the scale inherited from this object: at a scale of 2 the child gets 0.5 and
        // ends at 1, so the baked positions are not scaled twice.
        const Vec3 ls = transform().lossyScale();
        batch->transform().SetLocalScale({1 / ls.x, 1 / ls.y, 1 / ls.z});
        auto* filter = batch->AddComponent<MeshFilter>();
        filter->mesh = mesh;
        auto* renderer = batch->AddComponent<MeshRenderer>();
        // A copy, so that turning it white leaves the source material alone. The first member's
        // material can stand for all, as the key makes them agree in everything but colour.
        auto material = std::make_shared<Material>(*group.proto);
        material->name = "Static Batch";
        material->SetColor(Color::White());
        renderer->SetSharedMaterial(material);
        m_batches.emplace_back(batch);
    }
    for (MeshRenderer* r : merged) r->SetEnabled(false);
    m_merged = static_cast<int>(merged.size());
}

}  // namespace eng
