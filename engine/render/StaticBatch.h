#pragma once
// Merges the still geometry below its object into a few meshes when it
// starts: every opaque, untextured renderer whose object (and every object
// between it and this one) carries nothing but its mesh, renderer, colliders
// and navigation source goes into the batch of its shader and material
// settings, its colour baked into the vertices. The batches are cut into
// cells along the ground so that culling still leaves out what is behind the
// camera. The source renderers are switched off; colliders stay as they are.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace eng {

class GameObject;

class StaticBatch : public Component {
public:
    float cellSize = 24.0f;  // metres, in x and z

    void OnStart() override;
    // Batches made, and renderers merged into them.
    int batchCount() const { return static_cast<int>(m_batches.size()); }
    int mergedCount() const { return m_merged; }

private:
    std::vector<Ref<GameObject>> m_batches;
    int m_merged = 0;
};

}  // namespace eng
