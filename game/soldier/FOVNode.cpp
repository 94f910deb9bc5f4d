/*
 * Rebuilds a flat ring sector around the object each frame and draws it when there is something to
 * draw. OnCreate makes the mesh, BuildSector refills it from the public fields, and OnUpdate
 * submits it. The vertices are already in world space, which is why the draw uses an identity
 * matrix.
 */
#include "game/soldier/FOVNode.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"

#include <cmath>

void FOVNode::OnCreate() {
    mesh = std::make_shared<eng::Mesh>();
    // A negative quality counts as zero, since the cast to size_t would turn it into a huge size.
    const int n = std::max(quality, 0);
    mesh->vertices.assign(static_cast<std::size_t>(4 * n), eng::Vec3(0));
    mesh->uv.assign(static_cast<std::size_t>(4 * n), eng::Vec2(0));
    mesh->normals.assign(static_cast<std::size_t>(4 * n), eng::Vec3(0, 1, 0));
    mesh->indices.assign(static_cast<std::size_t>(6 * n), 0);
}

float FOVNode::GetEnemyAngle() const {
    const eng::Vec3 f = transform().forward();
    // atan2 measures from +x towards +z, so subtracting from 90 makes +z zero and +x 90.
    // Directions towards -x come out negative: -x itself gives -90.
    return 90 - std::atan2(f.z, f.x) * eng::kRad2Deg;
}

bool FOVNode::BuildSector() {
    if (!mesh) return false;
    mesh->Clear();
    // Zero slices draw nothing (and divide by nothing).
    if (quality <= 0) {
        ++mesh->version;
        return false;
    }
    const float h = GetEnemyAngle();
    // The sector spans twice angle_fov: with the defaults, 80 degrees in 15 slices of about 5.33.
    const float s = 2 * angle_fov / static_cast<float>(quality);
    const eng::Vec3 p = transform().position();
    auto d = [](float deg) { return eng::Vec3(std::sin(deg * eng::kDeg2Rad), 0, std::cos(deg * eng::kDeg2Rad)); };
    for (int k = 0; k < quality; ++k) {
        const float a = h - angle_fov + static_cast<float>(k) * s;
        mesh->vertices.push_back(p + d(a) * dist_min);
        mesh->vertices.push_back(p + d(a) * dist_max);
        mesh->vertices.push_back(p + d(a + s) * dist_max);
        mesh->vertices.push_back(p + d(a + s) * dist_min);
        // Each slice has its own four vertices. Slice 1 starts at 4 and adds the triangles 4, 5, 6
        // and 6, 7, 4.
        const auto b = static_cast<std::uint32_t>(4 * k);
        for (std::uint32_t i : {b, b + 1, b + 2, b + 2, b + 3, b}) mesh->indices.push_back(i);
        for (int i = 0; i < 4; ++i) {
            mesh->uv.push_back(eng::Vec2(0));
            mesh->normals.push_back(eng::Vec3(0, 1, 0));
        }
    }
    ++mesh->version;
    return true;
}

void FOVNode::OnUpdate() {
    if (BuildSector()) eng::Graphics::DrawMesh(mesh, eng::Mat4(1), material, 0);
}
