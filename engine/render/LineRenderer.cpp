/*
 * Turns a list of points into a flat ribbon mesh that faces the viewer. BuildMesh rewrites the
 * caller's mesh from the current positions, widths and colours and depends on the eye point, so
 * each camera needs its own build. OnCreate gives the renderer a material when none is set.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderService.h"

namespace eng {

void LineRenderer::OnCreate() {
    world().Service<RenderService>();
    // Lines without a material draw in their vertex colours.
    if (!sharedMaterial()) SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color"), "Default-Line"));
}

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index >= 0 && index < positionCount()) positions[index] = p;
}

void LineRenderer::BuildMesh(Vec3 eye, Mesh& out) const {
    out.Clear();
    const int n = positionCount();
    // One point has no direction to follow; the cleared mesh still gets a new version number
    // because its contents changed.
    if (n < 2) { ++out.version; return; }
    std::vector<Vec3> pts(positions);
    if (!useWorldSpace)
        for (auto& p : pts) p = transform().TransformPoint(p);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        // Inner points take their direction from both neighbours, end points from their one
        // neighbour.
        const Vec3 a = pts[i > 0 ? i - 1 : 0], b = pts[i < n - 1 ? i + 1 : n - 1];
        Vec3 dir = b - a;
        if (glm::length(dir) < 1e-6f) dir = Vec3(1, 0, 0);
        Vec3 side = glm::cross(dir, pts[i] - eye);
        if (glm::length(side) < 1e-6f) side = glm::cross(dir, Vec3(0, 1, 0));
        if (glm::length(side) < 1e-6f) side = Vec3(1, 0, 0);
        side = Normalized(side) * (LerpUnclamped(startWidth, endWidth, t) * 0.5f);
        const Color c = Lerp(startColor, endColor, t);
        out.vertices.push_back(pts[i] - side);
        out.vertices.push_back(pts[i] + side);
        const Vec3 normal = Normalized(eye - pts[i]);
        out.normals.push_back(normal);
        out.normals.push_back(normal);
        out.uv.push_back({t, 0});
        out.uv.push_back({t, 1});
        out.colors.push_back(c);
        out.colors.push_back(c);
        if (i > 0) {
            // For i = 1, k is 2: triangles 0 1 2 and 1 3 2 join the two point pairs, then 0 2 1
            // and 1 2 3 repeat them reversed.
            const std::uint32_t k = static_cast<std::uint32_t>(i * 2);
            // both windings: strips may face either way
            for (std::uint32_t idx : {k - 2, k - 1, k, k - 1, k + 1, k, k - 2, k, k - 1, k - 1, k, k + 1}) out.indices.push_back(idx);
        }
    }
    ++out.version;
}

}  // namespace eng
