#pragma once
// Scatter settings kept on a terrain: what to scatter, how many and how far
// each may turn. Nothing reads them at run time.
#include "engine/core/Component.h"
#include "engine/core/Resources.h"

#include <memory>

class TerrainRand : public eng::Component {
public:
    std::shared_ptr<eng::JsonAsset> prefab;
    int count = 1000;
    float randomRotationX = 0;
    float randomRotationY = 0;
    float randomRotationZ = 0;
};
