#pragma once
// Triangle soup to a Detour navigation mesh (one tile covering the soup).
#include "engine/core/Types.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

class dtNavMesh;

namespace eng {

// World-space triangles; area per triangle: walkable or blocking.
struct NavGeometry {
    std::vector<float> vertices;  // x, y, z
    std::vector<int> triangles;   // three indices each
    std::vector<bool> walkable;   // one per triangle

    void AddTriangle(Vec3 a, Vec3 b, Vec3 c, bool isWalkable);
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

struct NavMeshBuildSettings {
    float cellSize = 0.15f;
    float cellHeight = 0.1f;
    float agentHeight = 2.0f;
    float agentRadius = 0.4f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees
    float regionMinSize = 4.0f;   // cells across
    float regionMergeSize = 20.0f;
    float edgeMaxLength = 12.0f;  // metres
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6.0f;  // in cells
    float detailSampleMaxError = 1.0f;  // in cell heights

    // Reads the keys above from a JSON object; unknown keys are ignored,
    // non-positive or non-numeric values keep the default.
    static NavMeshBuildSettings FromJson(const nlohmann::json& j);
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// Null (and a reason) when the geometry has no walkable area.
NavMeshPtr BuildNavMesh(const NavGeometry& geometry, const NavMeshBuildSettings& settings, std::string* error);

}  // namespace eng
