/*
 * Manages which materials a renderer draws with and fills in meshes and materials from scene data
 * at creation. One flag, m_instanced, tells whether the list already holds this renderer's own
 * materials. Reading through materials() or material() swaps shared entries for copies, while the
 * setters replace slot 0 and reset or set that flag.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderService.h"

namespace eng {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials[0] = std::move(m);
    // With the flag cleared, the next materials() call copies the new material instead of handing
    // out the shared one.
    m_instanced = false;
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    if (!m_instanced) {
        for (auto& m : sharedMaterials) {
            if (!m) continue;
            auto copy = std::make_shared<Material>(*m);
            copy->name = m->name + " (Instance)";
            m = copy;
        }
        m_instanced = true;
    }
    return sharedMaterials;
}

std::shared_ptr<Material> Renderer::material() {
    // Guarantees that slot 0 exists for the read below; a null entry already there is still
    // returned as null.
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>(Shader::DefaultLit(), "Default-Material"));
    const auto& ms = materials();
    return ms[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    SetSharedMaterial(std::move(m));
    // Must follow SetSharedMaterial, which clears the flag.
    m_instanced = true;   // the given material is this renderer's own
}

void MeshFilter::OnCreate() {
    // A mesh assigned beforehand wins over meshName.
    if (!mesh && !meshName.empty()) {
        if (IsPrimitiveKind(meshName)) mesh = PrimitiveMesh(world(), meshName);
        else mesh = world().resources().Load<Mesh>(meshName);
    }
}

void MeshRenderer::OnCreate() {
    world().Service<RenderService>();
    if (sharedMaterials.empty() || !sharedMaterials[0]) {
        auto sh = Shader::Load(world(), shader);
        auto m = std::make_shared<Material>(sh ? sh : Shader::DefaultLit(), gameObject().name());
        m->SetColor(color);
        // Additive shaders take their colour from the tint.
        if (m->shader()->program == ShaderProgram::Additive) m->SetColor("_TintColor", color);
        SetSharedMaterial(m);
    }
}

}  // namespace eng
