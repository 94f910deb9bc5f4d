#pragma once
// Renderers draw an object with materials. materials() gives this renderer
// its own copies, named "<name> (Instance)", made once on first use.
#include "engine/core/Component.h"
#include "engine/core/Mesh.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace eng {

class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    std::shared_ptr<Material> sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // Per-renderer copies (made on first call, shared afterwards).
    const std::vector<std::shared_ptr<Material>>& materials();
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m);
    bool hasInstances() const { return m_instanced; }

    bool isVisible() const { return isActiveAndEnabled(); }

private:
    bool m_instanced = false;
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    // Mesh from a primitive kind or resource path (data field "mesh").
    std::string meshName;
    void OnCreate() override;
};

class MeshRenderer : public Renderer {
public:
    // Without materials, scene data may give a colour and a shader name: the
    // renderer then makes its own material (primitive art needs no files).
    Color color = Color::White();
    std::string shader = "Standard";
    void OnCreate() override;
};

}  // namespace eng
