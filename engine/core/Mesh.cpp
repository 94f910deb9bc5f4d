#include "engine/core/Mesh.h"

#include "engine/core/Math.h"
#include "engine/core/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace eng {

Bounds3 Mesh::bounds() const {
    if (vertices.empty()) return {};
    Bounds3 b{vertices.front(), vertices.front()};
    for (const Vec3& v : vertices) {
        b.min = glm::min(b.min, v);
        b.max = glm::max(b.max, v);
    }
    return b;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0));
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= n || b >= n || c >= n) continue;
        // Unnormalized: larger triangles weigh more in the vertex average.
        const Vec3 face = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vec3& v : normals) v = Normalized(v);
    ++version;
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    indices.clear();
    ++version;
}

namespace {

constexpr std::array<std::string_view, 6> kKinds{"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
constexpr int kSegments = 24;  // around the Y axis for round primitives

std::uint32_t NextIndex(const Mesh& m) { return static_cast<std::uint32_t>(m.vertices.size()); }

// A flat grid facing `normal`: origin is the bottom-left corner seen from the
// front, right/up span the whole face.
void AddGrid(Mesh& m, Vec3 origin, Vec3 right, Vec3 up, int cols, int rows) {
    const Vec3 normal = glm::normalize(glm::cross(up, right));
    const std::uint32_t base = NextIndex(m);
    for (int k = 0; k <= rows; ++k)
        for (int i = 0; i <= cols; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(cols);
            const float v = static_cast<float>(k) / static_cast<float>(rows);
            m.vertices.push_back(origin + right * u + up * v);
            m.normals.push_back(normal);
            m.uv.emplace_back(u, v);
        }
    const auto at = [&](int i, int k) { return base + static_cast<std::uint32_t>(k * (cols + 1) + i); };
    for (int k = 0; k < rows; ++k)
        for (int i = 0; i < cols; ++i) {
            const std::uint32_t bl = at(i, k), br = at(i + 1, k), tl = at(i, k + 1), tr = at(i + 1, k + 1);
            // Clockwise seen from the front: bottom-left, top-left, top-right.
            m.indices.insert(m.indices.end(), {bl, tl, tr, bl, tr, br});
        }
}

// One point of a profile revolved about Y: radius and height, the normal in
// the (radial, Y) plane, and the texture v.
struct ProfilePoint {
    float radius;
    float y;
    float normalRadial;
    float normalY;
    float v;
};

// Revolves a profile listed from top to bottom (or, for a cap, inside out).
// Angle 0 lies on +Z and grows towards +X, so the strips run clockwise seen
// from outside. planarUV maps caps from above instead of around.
void AddLathe(Mesh& m, const std::vector<ProfilePoint>& profile, bool planarUV = false) {
    const std::uint32_t base = NextIndex(m);
    const std::uint32_t ring = kSegments + 1;  // seam vertex repeated for the texture wrap
    for (const ProfilePoint& p : profile)
        for (int j = 0; j <= kSegments; ++j) {
            const float a = 2.0f * kPi * static_cast<float>(j % kSegments) / kSegments;
            const float s = std::sin(a), c = std::cos(a);
            m.vertices.emplace_back(p.radius * s, p.y, p.radius * c);
            m.normals.push_back(glm::normalize(Vec3(p.normalRadial * s, p.normalY, p.normalRadial * c)));
            m.uv.push_back(planarUV ? Vec2(0.5f + s * p.radius, 0.5f + c * p.radius)
                                    : Vec2(static_cast<float>(j) / kSegments, p.v));
        }
    for (std::size_t i = 0; i + 1 < profile.size(); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(kSegments); ++j) {
            const std::uint32_t a = base + static_cast<std::uint32_t>(i) * ring + j, b = a + 1;
            const std::uint32_t c = a + ring, d = c + 1;
            // A ring of radius 0 is a pole: its half of the quad collapses.
            if (profile[i].radius > 0.0f) m.indices.insert(m.indices.end(), {a, c, b});
            if (profile[i + 1].radius > 0.0f) m.indices.insert(m.indices.end(), {b, c, d});
        }
}

// Half a sphere of radius r centred at height cy, from angle phi0 to phi1
// measured down from +Y.
void AppendArc(std::vector<ProfilePoint>& out, float r, float cy, float phi0, float phi1, int steps, float totalHeight) {
    for (int i = 0; i <= steps; ++i) {
        const float phi = phi0 + (phi1 - phi0) * static_cast<float>(i) / static_cast<float>(steps);
        float s = std::sin(phi);
        if (i == 0 && phi0 == 0.0f) s = 0.0f;
        if (i == steps && phi1 == kPi) s = 0.0f;  // exact poles
        const float y = cy + r * std::cos(phi);
        out.push_back({r * s, y, s, std::cos(phi), 0.5f + y / totalHeight});
    }
}

void BuildCube(Mesh& m) {
    struct Face {
        Vec3 normal;
        Vec3 up;
    };
    const std::array<Face, 6> faces{{
        {{1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, -1}},
        {{0, 0, 1}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}},
    }};
    for (const Face& f : faces) {
        const Vec3 right = glm::cross(f.normal, f.up);  // as seen from outside
        AddGrid(m, f.normal * 0.5f - right * 0.5f - f.up * 0.5f, right, f.up, 1, 1);
    }
}

void BuildSphere(Mesh& m) {
    std::vector<ProfilePoint> p;
    AppendArc(p, 0.5f, 0.0f, 0.0f, kPi, 16, 1.0f);
    AddLathe(m, p);
}

void BuildCapsule(Mesh& m) {
    std::vector<ProfilePoint> p;
    AppendArc(p, 0.5f, 0.5f, 0.0f, kPi * 0.5f, 8, 2.0f);
    AppendArc(p, 0.5f, -0.5f, kPi * 0.5f, kPi, 8, 2.0f);  // the two equators span the straight part
    AddLathe(m, p);
}

void BuildCylinder(Mesh& m) {
    AddLathe(m, {{0.5f, 1.0f, 1, 0, 1.0f}, {0.5f, -1.0f, 1, 0, 0.0f}});
    AddLathe(m, {{0.0f, 1.0f, 0, 1, 0}, {0.5f, 1.0f, 0, 1, 0}}, true);
    AddLathe(m, {{0.5f, -1.0f, 0, -1, 0}, {0.0f, -1.0f, 0, -1, 0}}, true);
}

}  // namespace

bool IsPrimitiveKind(std::string_view kind) {
    return std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end();
}

std::shared_ptr<Mesh> BuildPrimitiveMesh(std::string_view kind) {
    if (!IsPrimitiveKind(kind)) return nullptr;
    auto m = std::make_shared<Mesh>();
    if (kind == "Cube") BuildCube(*m);
    else if (kind == "Sphere") BuildSphere(*m);
    else if (kind == "Capsule") BuildCapsule(*m);
    else if (kind == "Cylinder") BuildCylinder(*m);
    else if (kind == "Plane") AddGrid(*m, {-5, 0, -5}, {10, 0, 0}, {0, 0, 10}, 10, 10);
    else AddGrid(*m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);  // Quad, facing -Z
    m->SetPath("Primitives/" + std::string(kind));
    return m;
}

std::shared_ptr<Mesh> PrimitiveMesh(World& world, std::string_view kind) {
    if (!IsPrimitiveKind(kind)) return nullptr;
    const std::string path = "Primitives/" + std::string(kind);
    if (auto shared = world.resources().TryLoad<Mesh>(path)) return shared;
    auto mesh = BuildPrimitiveMesh(kind);
    world.resources().Add(path, mesh);
    return mesh;
}

namespace {

struct Decorator {
    int order;
    PrimitiveDecorator fn;
};

// Filled by static registrations before main; read-only afterwards.
std::vector<Decorator>& Decorators() {
    static std::vector<Decorator> list;
    return list;
}

}  // namespace

void RegisterPrimitiveDecorator(int order, PrimitiveDecorator fn) {
    auto& list = Decorators();
    const auto at = std::upper_bound(list.begin(), list.end(), order,
                                     [](int o, const Decorator& d) { return o < d.order; });
    list.insert(at, Decorator{order, std::move(fn)});
}

void DecoratePrimitive(GameObject& go, std::string_view kind) {
    for (const Decorator& d : Decorators()) d.fn(go, kind);
}

}  // namespace eng
