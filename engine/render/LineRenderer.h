#pragma once
// A polyline drawn as a camera-facing strip.
#include "engine/render/Renderer.h"

#include <vector>

namespace eng {

class LineRenderer : public Renderer {
public:
    std::vector<Vec3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;

    void SetPositions(std::vector<Vec3> p) { positions = std::move(p); }
    void SetPosition(int index, Vec3 p);
    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(n > 0 ? n : 0); }
    void SetWidth(float start, float end) { startWidth = start; endWidth = end; }
    void SetColors(Color start, Color end) { startColor = start; endColor = end; }

    // Triangles facing a viewer at eye (world space), in world space.
    void BuildMesh(Vec3 eye, Mesh& out) const;

    void OnCreate() override;
};

}  // namespace eng
