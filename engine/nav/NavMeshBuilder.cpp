/*
 * Builds a single-tile Detour navigation mesh from loose triangles using Recast. NavGeometry
 * gathers the triangles and NavMeshBuildSettings supplies sizes in world units or cells.
 * BuildNavMesh voxelizes the triangles, filters and shrinks the walkable space, splits it into
 * regions, traces them into polygons and packs the result for Detour. Each stage feeds the next,
 * so their order is fixed. A failing stage stores a short reason in `error` and returns null, and
 * the smart pointers free whatever was built so far.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>

namespace eng {

namespace {

// Ties each Recast type to its own free function at compile time, so the early returns in
// BuildNavMesh release the intermediate results.
template <class T, void (*Free)(T*)>
struct RcFree {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RcFree<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, RcFree<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, RcFree<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RcFree<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, RcFree<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

constexpr unsigned short kWalkFlag = 1;

bool Fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}

}  // namespace

void NavMeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }

// Vertices are not shared between triangles: the second triangle has base 3 and indices 3, 4, 5.
// `walkable` gets one entry per triangle and must stay parallel to `triangles`.
void NavGeometry::AddTriangle(Vec3 a, Vec3 b, Vec3 c, bool isWalkable) {
    const int base = static_cast<int>(vertices.size() / 3);
    for (const Vec3& v : {a, b, c}) vertices.insert(vertices.end(), {v.x, v.y, v.z});
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
    walkable.push_back(isWalkable);
}

// A key that is missing, not a number, not finite or not above zero keeps its default, so the
// divisions by cell size and cell height in BuildNavMesh cannot get a zero from JSON.
NavMeshBuildSettings NavMeshBuildSettings::FromJson(const nlohmann::json& j) {
    NavMeshBuildSettings s;
    if (!j.is_object()) return s;
    auto read = [&](const char* key, float& out) {
        auto it = j.find(key);
        if (it != j.end() && it->is_number()) {
            const float v = it->get<float>();
            if (std::isfinite(v) && v > 0) out = v;
        }
    };
    read("cellSize", s.cellSize);
    read("cellHeight", s.cellHeight);
    read("agentHeight", s.agentHeight);
    read("agentRadius", s.agentRadius);
    read("agentMaxClimb", s.agentMaxClimb);
    read("agentMaxSlope", s.agentMaxSlope);
    read("regionMinSize", s.regionMinSize);
    read("regionMergeSize", s.regionMergeSize);
    read("edgeMaxLength", s.edgeMaxLength);
    read("edgeMaxError", s.edgeMaxError);
    read("detailSampleDistance", s.detailSampleDistance);
    read("detailSampleMaxError", s.detailSampleMaxError);
    return s;
}

NavMeshPtr BuildNavMesh(const NavGeometry& g, const NavMeshBuildSettings& s, std::string* error) {
    const int nverts = static_cast<int>(g.vertices.size() / 3);
    const int ntris = g.triangleCount();
    if (ntris == 0) { Fail(error, "no navigation geometry"); return nullptr; }

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Sizes become whole cells, rounded to the cautious side: height and radius up, climb down.
    // With cells of 0.2, a radius of 0.5 is 2.5 cells and becomes 3, while a climb of 0.5 becomes
    // 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Region sizes are side lengths in cells and Recast wants areas, so a size of 8 means 64
    // cells.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = 6;
    // Recast takes either 0, meaning no extra height samples, or a distance in world units. A
    // setting of 6 with 0.5 cells gives 3.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(g.vertices.data(), nverts, cfg.bmin, cfg.bmax);
    // Leaves room for an agent standing on the highest geometry.
    cfg.bmax[1] += s.agentHeight;
    // Width and height are cell counts on the ground plane: 10 units at a cell size of 0.25 give
    // 40.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // One tile: keep the grid within what a single Detour tile can address.
    if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long>(cfg.width) * cfg.height > 4000L * 4000L) {
        Fail(error, "navigation area too large for the cell size");
        return nullptr;
    }

    // False turns off Recast's own logging and timers, so failures are reported through `error`
    // alone.
    rcContext ctx(false);
    Heightfield hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Fail(error, "heightfield");
        return nullptr;
    }
    // Starting from the null area means triangles from non-walkable sources are still rasterized
    // as obstacles but never become ground.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), RC_NULL_AREA);
    {
        // Walkable sources mark their flat-enough triangles; the rest only block.
        std::vector<unsigned char> slope(static_cast<std::size_t>(ntris), 0);
        // This call writes only the triangles that pass the slope test, so `slope` must start
        // zeroed.
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), nverts, g.triangles.data(), ntris, slope.data());
        for (int i = 0; i < ntris; ++i)
            if (g.walkable[static_cast<std::size_t>(i)]) areas[static_cast<std::size_t>(i)] = slope[static_cast<std::size_t>(i)];
    }
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nverts, g.triangles.data(), areas.data(), ntris, *hf, cfg.walkableClimb)) {
        Fail(error, "rasterize");
        return nullptr;
    }
    // Must come before the other two filters. It can mark spans walkable again when they are
    // within climbing height of walkable ground, and run later it could undo what the ledge and
    // headroom filters removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    Compact chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
        Fail(error, "compact heightfield");
        return nullptr;
    }
    // The compact form replaces the heightfield from here on, so its memory is released before the
    // remaining stages.
    hf.reset();
    // Eroding by the radius first keeps an agent's centre that far from walls and edges. The
    // distance field must exist before the regions are built from it. The border size is 0 because
    // there are no neighbouring tiles.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        Fail(error, "regions");
        return nullptr;
    }
    Contours cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        Fail(error, "contours");
        return nullptr;
    }
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        Fail(error, "polygons");
        return nullptr;
    }
    Detail dmesh(rcAllocPolyMeshDetail());
    // Heights are sampled from the compact heightfield, which therefore has to live until this
    // stage.
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        Fail(error, "detail mesh");
        return nullptr;
    }
    if (pmesh->npolys == 0) {
        Fail(error, "no walkable area");
        return nullptr;
    }
    // Detour's query filter passes a polygon only if it shares a flag with the filter, so one left
    // at 0 cannot be walked on.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    // These pointers borrow from pmesh and dmesh, which must stay alive until dtCreateNavMeshData
    // has packed them.
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Agent sizes are in world units here, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        Fail(error, "navigation mesh data");
        return nullptr;
    }
    NavMeshPtr nav(dtAllocNavMesh());
    // Once init succeeds, DT_TILE_FREE_DATA makes the mesh the owner of `data` and it frees the
    // buffer with the tile. On failure the buffer still belongs to this function.
    if (!nav || dtStatusFailed(nav->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        Fail(error, "navigation mesh init");
        return nullptr;
    }
    return nav;
}

}  // namespace eng
