/*
 * Checks the geometry of the built-in primitive meshes and the bookkeeping around them. One table
 * of expected shapes feeds the two geometry tests, which walk each primitive together with its
 * coarser levels and compare size, normals, winding and enclosed volume. The remaining tests cover
 * the choice of level by screen size, bounds caching by version, recomputed normals, sharing
 * within a World, and the order in which decorators run.
 */
#include "engine/core/Mesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace eng {
namespace {

struct PrimitiveCase {
    const char* kind;
    Vec3 size;
    // Selects the checks: closed shapes are tested for outward normals and volume, open ones for a
    // single facing.
    bool closed;
    float volume;  // of the true solid; closed shapes only
    Vec3 facing;   // open shapes: the one normal they carry
};

const std::vector<PrimitiveCase>& Primitives() {
    static const std::vector<PrimitiveCase> cases = {
        {"Cube", {1, 1, 1}, true, 1.0f, {}},
        {"Sphere", {1, 1, 1}, true, 0.5236f, {}},           // 4/3 pi 0.5^3
        {"Capsule", {1, 2, 1}, true, 1.3090f, {}},          // pi 0.25 + sphere
        {"Cylinder", {1, 2, 1}, true, 1.5708f, {}},         // pi 0.25 * 2
        {"Plane", {10, 0, 10}, false, 0.0f, {0, 1, 0}},
        {"Quad", {1, 1, 0}, false, 0.0f, {0, 0, -1}},
    };
    return cases;
}

// A primitive and its coarser stand-ins, finest first.
std::vector<const Mesh*> Levels(const Mesh& m) {
    // The pointers are borrowed, so the caller must keep the built mesh alive while it uses the
    // list. Index 0 is the mesh itself, which the volume check relies on for its tighter limit.
    std::vector<const Mesh*> out{&m};
    for (const MeshLod& l : m.lods) out.push_back(l.mesh.get());
    return out;
}

TEST(PrimitiveMesh, ShapeSizesAndIndices) {
    for (const PrimitiveCase& c : Primitives()) {
        SCOPED_TRACE(c.kind);
        const auto built = BuildPrimitiveMesh(c.kind);
        ASSERT_TRUE(built);
        EXPECT_TRUE(IsPrimitiveKind(c.kind));
        EXPECT_EQ(built->path(), std::string("Primitives/") + c.kind);
        for (const Mesh* m : Levels(*built)) {
            SCOPED_TRACE(m->path());
            // Must come first: an empty index list would pass the multiple-of-three test and the
            // range loop without checking anything.
            ASSERT_FALSE(m->indices.empty());
            EXPECT_EQ(m->indices.size() % 3, 0u);
            EXPECT_EQ(m->normals.size(), m->vertices.size());
            EXPECT_EQ(m->uv.size(), m->vertices.size());
            // Stops the test at the first bad index, since a single one would make a triangle read
            // past the vertex array.
            for (std::uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size());
            for (Vec2 t : m->uv) {
                ASSERT_GE(t.x, -1e-5f);
                ASSERT_LE(t.x, 1 + 1e-5f);
                ASSERT_GE(t.y, -1e-5f);
                ASSERT_LE(t.y, 1 + 1e-5f);
            }
            const Bounds3 b = m->bounds();
            EXPECT_NEAR(b.size().x, c.size.x, 1e-5f);
            EXPECT_NEAR(b.size().y, c.size.y, 1e-5f);
            EXPECT_NEAR(b.size().z, c.size.z, 1e-5f);
            // A centre at the origin is also what lets the normals test use a vertex position as
            // its outward direction.
            EXPECT_NEAR(glm::length(b.center()), 0.0f, 1e-5f);
        }
    }
}

TEST(PrimitiveMesh, NormalsUnitOutwardAndWindingClockwiseFromOutside) {
    for (const PrimitiveCase& c : Primitives()) {
        SCOPED_TRACE(c.kind);
        const auto built = BuildPrimitiveMesh(c.kind);
        ASSERT_TRUE(built);
        const auto levels = Levels(*built);
        for (std::size_t level = 0; level < levels.size(); ++level) {
            const Mesh* m = levels[level];
            SCOPED_TRACE(m->path());
            for (std::size_t i = 0; i < m->vertices.size(); ++i) {
                const Vec3 n = m->normals[i];
                ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << "vertex " << i;
                // In a convex solid around the origin the position itself points outwards, so a
                // positive dot product means the normal does too. A cube corner (0.5, 0.5, 0.5)
                // with normal (0, 1, 0) gives 0.5. Open shapes have no inside, so their normals
                // must match the listed facing to within about 2.6 degrees.
                if (c.closed)
                    ASSERT_GT(glm::dot(n, m->vertices[i]), 0.0f) << "vertex " << i;  // all are centred on 0
                else
                    ASSERT_GT(glm::dot(n, c.facing), 0.999f) << "vertex " << i;
            }
            float volume = 0;
            for (std::size_t t = 0; t < m->indices.size(); t += 3) {
                const Vec3 a = m->vertices[m->indices[t]], b = m->vertices[m->indices[t + 1]],
                           d = m->vertices[m->indices[t + 2]];
                // The length of this cross product is twice the triangle's area, so it also
                // exposes collapsed triangles. Its direction follows the index order: (0,0,0),
                // (0,1,0), (1,1,0) gives (0,0,-1), towards a viewer who sees those corners run
                // clockwise.
                const Vec3 face = glm::cross(b - a, d - a);
                ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
                const Vec3 avg = m->normals[m->indices[t]] + m->normals[m->indices[t + 1]] + m->normals[m->indices[t + 2]];
                ASSERT_GT(glm::dot(face, avg), 0.0f) << "triangle " << t / 3 << " winds the wrong way";
                // Adds the signed volume of the tetrahedron between the origin and this triangle.
                // For the unit cube each face adds a pyramid of area 1 and height 0.5, which is
                // 1/6, and the six faces make 1.
                volume += glm::dot(a, glm::cross(b, d)) / 6.0f;
            }
            // A closed, consistently wound surface encloses its volume with this
            // sign; an inscribed tessellation a little less than the true one.
            if (c.closed) {
                // The small excess allows for float rounding, because a cube fills its true volume
                // exactly.
                EXPECT_LE(volume, c.volume * 1.0001f);
                // The finest sphere must reach 0.97 * 0.5236, about 0.508, while its coarser
                // levels need 0.7 * 0.5236, about 0.367.
                EXPECT_GE(volume, c.volume * (level == 0 ? 0.97f : 0.7f));   // 8 sides: about 0.77
            }
        }
    }
}

TEST(PrimitiveMesh, CoarserStandInsForSmallScreenSizes) {
    for (const char* kind : {"Sphere", "Capsule", "Cylinder"}) {
        SCOPED_TRACE(kind);
        const auto m = BuildPrimitiveMesh(kind);
        ASSERT_TRUE(m);
        ASSERT_FALSE(m->lods.empty());
        // Counts indices, three to a triangle, which compares the same way as counting triangles.
        std::size_t triangles = m->indices.size();
        // Starts far above any plausible size so that the first level passes; after that each
        // level is held against the one before it.
        float limit = 1e30f;
        for (const MeshLod& l : m->lods) {
            ASSERT_TRUE(l.mesh);
            EXPECT_LT(l.mesh->indices.size(), triangles) << l.mesh->path();
            EXPECT_LT(l.maxScreenRadius, limit) << "coarser levels need smaller sizes";
            EXPECT_GT(l.maxScreenRadius, 1.0f);
            triangles = l.mesh->indices.size();
            limit = l.maxScreenRadius;
        }
        EXPECT_EQ(&m->ForScreenRadius(1e6f), m.get());
        // The limit is inclusive: a radius equal to maxScreenRadius already takes the coarser
        // mesh, and anything slightly above it keeps the full one.
        EXPECT_EQ(&m->ForScreenRadius(m->lods.front().maxScreenRadius + 0.01f), m.get());
        EXPECT_EQ(&m->ForScreenRadius(m->lods.front().maxScreenRadius), m->lods.front().mesh.get());
        // Radius zero lies under all the limits, so the last and coarsest level wins.
        EXPECT_EQ(&m->ForScreenRadius(0.0f), m->lods.back().mesh.get());
    }
    for (const char* kind : {"Cube", "Plane", "Quad"}) EXPECT_TRUE(BuildPrimitiveMesh(kind)->lods.empty()) << kind;
}

TEST(Mesh, CachedBoundsFollowTheVersion) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 2, 3}};
    EXPECT_EQ(m.CachedBounds().max, Vec3(1, 2, 3));
    m.vertices.push_back({-4, 0, 0});
    // Code that edits vertices directly has to raise the version itself. The first CachedBounds
    // call has stored a box by now, and the version is what tells the next call that the box is
    // stale.
    ++m.version;
    EXPECT_EQ(m.CachedBounds().min, Vec3(-4, 0, 0));
}

TEST(PrimitiveMesh, UnknownKind) {
    EXPECT_FALSE(BuildPrimitiveMesh("Torus"));
    // Kind names are case sensitive, and an unknown one gives an empty pointer.
    EXPECT_FALSE(BuildPrimitiveMesh("cube"));
    EXPECT_FALSE(IsPrimitiveKind(""));
}

TEST(Mesh, RecalculateNormalsBoundsAndClear) {
    const auto cube = BuildPrimitiveMesh("Cube");
    ASSERT_TRUE(cube);
    // A copy, because RecalculateNormals overwrites the array in place.
    const std::vector<Vec3> built = cube->normals;
    const auto version = cube->version;
    cube->RecalculateNormals();
    // Recomputing counts as a change to the mesh, so the version has to rise without help from the
    // caller.
    EXPECT_GT(cube->version, version);
    ASSERT_EQ(cube->normals.size(), built.size());
    for (std::size_t i = 0; i < built.size(); ++i) EXPECT_GT(glm::dot(cube->normals[i], built[i]), 0.999f);

    Mesh tri;
    tri.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 5}};
    tri.indices = {0, 1, 2, 0, 1, 9};  // the second triangle points past the vertices
    tri.RecalculateNormals();
    EXPECT_NEAR(tri.normals[0].z, -1.0f, 1e-5f);  // clockwise seen from -Z faces -Z
    EXPECT_EQ(tri.normals[3], Vec3(0));           // unused vertex gets no direction, not NaN
    const Bounds3 b = tri.bounds();
    EXPECT_EQ(b.min, Vec3(0, 0, 0));
    // Bounds cover the whole vertex array: no valid triangle uses (5, 5, 5), yet it sets the
    // maximum.
    EXPECT_EQ(b.max, Vec3(5, 5, 5));

    tri.Clear();
    EXPECT_TRUE(tri.vertices.empty());
    EXPECT_TRUE(tri.indices.empty());
    EXPECT_EQ(tri.bounds().size(), Vec3(0));
}

TEST(PrimitiveMesh, SharedPerWorld) {
    World a;
    World b;
    const auto cube = PrimitiveMesh(a, "Cube");
    ASSERT_TRUE(cube);
    EXPECT_EQ(PrimitiveMesh(a, "Cube"), cube);
    // The shared mesh lives in the world's resources under its path, so a plain Load returns the
    // same object as PrimitiveMesh.
    EXPECT_EQ(a.resources().Load<Mesh>("Primitives/Cube"), cube);
    EXPECT_NE(PrimitiveMesh(b, "Cube"), cube);
    EXPECT_NE(PrimitiveMesh(a, "Sphere"), cube);
    EXPECT_FALSE(PrimitiveMesh(a, "Torus"));
}

TEST(PrimitiveDecorators, RunInOrderThenRegistration) {
    // Tags only objects of this test so other tests' primitives stay untouched.
    const auto tagger = [](std::string tag) {
        return [tag](GameObject& go, std::string_view kind) {
            // Searching backwards from position 0 makes this a prefix test. The name still starts
            // with "decorated" after a tag is appended, so the later decorators match as well.
            if (go.name().rfind("decorated", 0) == 0) go.SetName(go.name() + " " + tag + ":" + std::string(kind));
        };
    };
    // Registered out of order on purpose: -5 has to run before both 20s, and the two equal
    // priorities must keep the order of their registration.
    RegisterPrimitiveDecorator(20, tagger("late"));
    RegisterPrimitiveDecorator(-5, tagger("early"));
    RegisterPrimitiveDecorator(20, tagger("late2"));
    World world;
    GameObject* go = world.CreateObject("decorated");
    DecoratePrimitive(*go, "Quad");
    EXPECT_EQ(go->name(), "decorated early:Quad late:Quad late2:Quad");
}

}  // namespace
}  // namespace eng
