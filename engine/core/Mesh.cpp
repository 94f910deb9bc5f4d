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

const Bounds3& Mesh::CachedBounds() const {
    if (m_boundsVersion != version) {
        m_bounds = bounds();
        m_boundsVersion = version;
    }
    return m_bounds;
}

const Mesh& Mesh::ForScreenRadius(float pixels) const {
    const Mesh* pick = this;
    for (const MeshLod& l : lods)
        if (l.mesh && pixels <= l.maxScreenRadius) pick = l.mesh.get();
    return *pick;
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
// Round primitives: 24 sides around Y and 15 degree steps along the profile,
// so the outline is the same 24-gon seen from any side. Coarser versions
// (16, 12, 8 sides) stand in where the object is small on screen: each only
// while no edge of it lies more than half a pixel inside the true surface
// (the outline of a convex mesh runs along its edges).
constexpr int kSegments = 24;
constexpr int kCoarser[] = {16, 12, 8};
constexpr float kRoundRadius = 0.5f;
constexpr float kMaxOutlineErrorPixels = 0.5f;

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
void AddLathe(Mesh& m, const std::vector<ProfilePoint>& profile, int sides, bool planarUV = false) {
    const std::uint32_t base = NextIndex(m);
    const std::uint32_t ring = static_cast<std::uint32_t>(sides) + 1;  // seam vertex repeated for the texture wrap
    for (const ProfilePoint& p : profile)
        for (int j = 0; j <= sides; ++j) {
            const float a = 2.0f * kPi * static_cast<float>(j % sides) / static_cast<float>(sides);
            const float s = std::sin(a), c = std::cos(a);
            m.vertices.emplace_back(p.radius * s, p.y, p.radius * c);
            m.normals.push_back(glm::normalize(Vec3(p.normalRadial * s, p.normalY, p.normalRadial * c)));
            m.uv.push_back(planarUV ? Vec2(0.5f + s * p.radius, 0.5f + c * p.radius)
                                    : Vec2(static_cast<float>(j) / static_cast<float>(sides), p.v));
        }
    for (std::size_t i = 0; i + 1 < profile.size(); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sides); ++j) {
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

// Profiles step by the same angle as the sides: a quarter circle takes sides / 4.
void BuildSphere(Mesh& m, int sides) {
    std::vector<ProfilePoint> p;
    AppendArc(p, 0.5f, 0.0f, 0.0f, kPi, sides / 2, 1.0f);
    AddLathe(m, p, sides);
}

void BuildCapsule(Mesh& m, int sides) {
    std::vector<ProfilePoint> p;
    AppendArc(p, 0.5f, 0.5f, 0.0f, kPi * 0.5f, sides / 4, 2.0f);
    AppendArc(p, 0.5f, -0.5f, kPi * 0.5f, kPi, sides / 4, 2.0f);  // the two equators span the straight part
    AddLathe(m, p, sides);
}

void BuildCylinder(Mesh& m, int sides) {
    AddLathe(m, {{0.5f, 1.0f, 1, 0, 1.0f}, {0.5f, -1.0f, 1, 0, 0.0f}}, sides);
    AddLathe(m, {{0.0f, 1.0f, 0, 1, 0}, {0.5f, 1.0f, 0, 1, 0}}, sides, true);
    AddLathe(m, {{0.5f, -1.0f, 0, -1, 0}, {0.0f, -1.0f, 0, -1, 0}}, sides, true);
}

// Half-length of the core a round primitive keeps its surface 0.5 from:
// a point for the sphere, a segment for the capsule, the Y axis for the
// cylinder (its caps are flat and exact).
float CoreHalfLength(std::string_view kind) {
    return kind == "Sphere" ? 0.0f : kind == "Capsule" ? 0.5f : 1e9f;
}

float DistanceToCore(Vec3 p, float half) {
    return glm::length(p - Vec3(0, std::clamp(p.y, -half, half), 0));
}

// How far inside the true surface the mesh's edges reach at most: over the
// edges whose ends both lie on that surface, the drop of their middle.
float DeepestEdge(const Mesh& m, float coreHalf) {
    float deepest = 0;
    auto onSurface = [&](Vec3 p) { return std::abs(DistanceToCore(p, coreHalf) - kRoundRadius) < 1e-4f; };
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const Vec3 a = m.vertices[m.indices[t + e]], b = m.vertices[m.indices[t + (e + 1) % 3]];
            if (onSurface(a) && onSurface(b)) deepest = std::max(deepest, kRoundRadius - DistanceToCore((a + b) * 0.5f, coreHalf));
        }
    return deepest;
}

bool BuildRound(Mesh& m, std::string_view kind, int sides) {
    if (kind == "Sphere") BuildSphere(m, sides);
    else if (kind == "Capsule") BuildCapsule(m, sides);
    else if (kind == "Cylinder") BuildCylinder(m, sides);
    else return false;
    return true;
}

}  // namespace

bool IsPrimitiveKind(std::string_view kind) {
    return std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end();
}

std::shared_ptr<Mesh> BuildPrimitiveMesh(std::string_view kind) {
    if (!IsPrimitiveKind(kind)) return nullptr;
    auto m = std::make_shared<Mesh>();
    if (BuildRound(*m, kind, kSegments)) {
        // Renderers measure the bounding sphere's radius on screen: at R
        // pixels, one unit covers R / boundingRadius pixels.
        const float boundingRadius = glm::length(m->bounds().size() * 0.5f);
        for (int sides : kCoarser) {
            auto coarse = std::make_shared<Mesh>();
            BuildRound(*coarse, kind, sides);
            coarse->SetPath("Primitives/" + std::string(kind) + " " + std::to_string(sides));
            const float deepest = DeepestEdge(*coarse, CoreHalfLength(kind));
            m->lods.push_back({std::move(coarse), kMaxOutlineErrorPixels * boundingRadius / deepest});
        }
    } else if (kind == "Cube") BuildCube(*m);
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
