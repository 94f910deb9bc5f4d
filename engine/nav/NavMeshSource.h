#pragma once
// Marks an object (and by default its children) as navigation geometry: its
// colliders, and the mesh named here, go into the scene's navigation mesh.
// Non-walkable sources only block.
#include "engine/core/Component.h"

#include <memory>
#include <string>

namespace eng {

class Mesh;
template <class T> class TypeRegistrar;

class NavMeshSource final : public Component {
public:
    bool walkable() const { return m_walkable; }
    void SetWalkable(bool on) { m_walkable = on; }
    bool includeChildren() const { return m_includeChildren; }
    void SetIncludeChildren(bool on) { m_includeChildren = on; }
    const std::shared_ptr<Mesh>& mesh() const { return m_mesh; }
    void SetMesh(std::shared_ptr<Mesh> m) { m_mesh = std::move(m); }

    void OnCreate() override;
    static void Register(TypeRegistrar<NavMeshSource>& r);

private:
    bool m_walkable = true;
    bool m_includeChildren = true;
    std::shared_ptr<Mesh> m_mesh;  // in the object's local space
    std::string m_meshName;        // data: a primitive kind or a mesh resource path
};

}  // namespace eng
