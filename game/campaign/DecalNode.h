#pragma once
// A ground decal: a 10 x 10 grid over `size` whose vertices are dropped onto
// whatever lies below them, so the picture hugs uneven ground.
#include "engine/core/Component.h"
#include "engine/core/Types.h"

#include <memory>

namespace eng {
class Material;
class Mesh;
}  // namespace eng

class DecalNode : public eng::Component {
public:
    static constexpr int kGrid = 10;
    static constexpr float kRayHeight = 20.0f;
    static constexpr float kLift = 0.1f;

    void OnStart() override;
    // The grid over `size` with each vertex at the height a downward ray finds
    // below it (plus the lift), or at the ray's start height over nothing.
    std::shared_ptr<eng::Mesh> BuildMesh() const;

    std::shared_ptr<eng::Material> material;
    eng::Vec3 size{2, 2, 2};
};
