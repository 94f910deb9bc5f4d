#pragma once
// Draws a flat view-cone sector in front of its object each frame; nothing
// attaches it, it acts where a scene carries it.
#include "engine/core/Component.h"
#include "engine/core/Mesh.h"

#include <memory>

namespace eng {
class Material;
}

class FOVNode : public eng::Component {
public:
    void OnCreate() override;
    void OnUpdate() override;
    // Compass heading of the object's forward direction (0 along +z, 90 along +x).
    float GetEnemyAngle() const;
    // Fills the mesh for this frame; false (and an empty mesh) when quality is not positive.
    bool BuildSector();

    int quality = 15;
    std::shared_ptr<eng::Mesh> mesh;
    std::shared_ptr<eng::Material> material;
    float angle_fov = 40;
    float dist_min = 5;
    float dist_max = 15;
};
