/*
 * Turns two world positions into a smoothed line in two stages. Build gathers the tagged
 * waypoints, sorts them by index, picks the stretch between those nearest to start and target, and
 * adds a child object for each point through AddLinePoint. OnUpdate then reads the children's
 * positions back and, if they differ from the last set, hands them through LineSmoother to the
 * line renderer. The child objects are thus the link between the stages: Build itself never
 * touches the drawn positions.
 */
#include "game/campaign/CurvedLineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/campaign/CurvedLinePoint.h"
#include "game/campaign/LineSmoother.h"
#include "game/campaign/SplineAgent.h"

#include <algorithm>
#include <cmath>

ENG_COMPONENT(CurvedLineRenderer) {
    r.Field("lineSegmentSize", &CurvedLineRenderer::lineSegmentSize);
    r.Field("lineWidth", &CurvedLineRenderer::lineWidth);
    r.Field("showGizmos", &CurvedLineRenderer::showGizmos);
    r.Field("gizmoSize", &CurvedLineRenderer::gizmoSize);
    r.Field("gizmoColor", &CurvedLineRenderer::gizmoColor);
    r.Field("m_prefLinePoint", &CurvedLineRenderer::m_prefLinePoint);
}

namespace {
std::string Text(eng::Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
}  // namespace

void CurvedLineRenderer::OnStart() {
    if (!m_Material)
        if (auto* line = GetComponent<eng::LineRenderer>()) m_Material = line->material();
}

float CurvedLineRenderer::GetLookAngle(eng::Vec3 position, eng::Vec3 target) {
    return eng::EulerFromQuat(eng::LookRotation(target - position)).y;
}

int CurvedLineRenderer::GetNearIndex(eng::Vec3 position) const {
    // Works on a copy, because Build relies on mListSpline staying in index order. The stable sort
    // settles equal distances in favour of the waypoint that comes first in that list.
    std::vector<SplineNode> byDistance = mListSpline;
    for (SplineNode& n : byDistance) n.distance = eng::Distance(n.position, position);
    std::stable_sort(byDistance.begin(), byDistance.end(), SplineNode::DistanceSort);
    return byDistance.empty() ? 0 : byDistance.front().index;
}

void CurvedLineRenderer::Build(eng::Vec3 start, eng::Vec3 target) {
    m_vUserPosition = start;
    mListSpline.clear();
    m_fSplineDistance = 0;
    const auto tagged = world().FindAllWithTag("Spline");
    eng::Log("splines count = " + std::to_string(tagged.size()));
    for (eng::GameObject* go : tagged) {
        const SplineAgent* agent = go->GetComponent<SplineAgent>();
        // A tagged object without an agent has no index to sort by and is passed over, though the
        // logged count includes it.
        if (!agent) continue;
        SplineNode node;
        node.index = agent->GetIndex();
        node.position = go->transform().position();
        node.distance = eng::Distance(node.position, start);
        if (!mListSpline.empty()) m_fSplineDistance += eng::Distance(mListSpline.back().position, node.position);
        mListSpline.push_back(node);
    }
    // The indexes found below serve as places in this list, so it must be in index order by then;
    // place and index agree when the indexes run 0, 1, 2 without gaps.
    std::stable_sort(mListSpline.begin(), mListSpline.end(), SplineNode::SequenceSort);

    const int count = static_cast<int>(mListSpline.size());
    const int u = GetNearIndex(start);
    const int t = GetNearIndex(target);
    const int lo = std::max(0, std::min(u, t));
    const int hi = std::min(std::max(u, t), count);
    eng::Log("Build = " + std::to_string(lo) + "/" + std::to_string(hi));

    // Indexes are used as places in the sorted list; a stage whose indexes
    // have gaps could name places past its end, which are left out.
    auto waypoint = [&](int place) {
        if (place >= 0 && place < count) AddLinePoint(mListSpline[static_cast<std::size_t>(place)].position);
    };
    AddLinePoint(start);
    // Both ends are nearest to the same waypoint, so the line goes by that one alone. Without
    // waypoints u and t are both 0 and t < count fails, so none is added.
    if (lo == hi) {
        AddLinePoint(start);
        if (t < count) waypoint(t);
    } else if (u <= t) {
        for (int k = lo; k < hi; ++k) waypoint(k);
    } else {
        // The start's waypoint has the higher index here, so the list is walked downwards to keep
        // the line running from start to target.
        for (int k = hi; k >= lo; --k) waypoint(k);
    }
    AddLinePoint(target);

    // Covers a Build that comes before OnStart, or a renderer that had no material at that time.
    if (!m_Material)
        if (auto* line = GetComponent<eng::LineRenderer>()) m_Material = line->material();
    if (eng::Material* m = m_Material.get()) {
        // Repeats the texture in step with the waypoint distance: 20 units give a scale of 6,
        // while anything up to about 3.3 units stays at 1.
        m->mainTextureScale.x = std::max(1.0f, m_fSplineDistance * 0.3f);
        eng::Log("m_Material = " + m->name);
    }
}

void CurvedLineRenderer::AddLinePoint(eng::Vec3 position) {
    eng::Log("AddLinePoint = " + Text(position));
    if (!m_prefLinePoint) return;
    // The new object must hang below this transform, since CollectPoints searches there;
    // linePoints is not what the line is drawn from.
    eng::GameObject* go = world().Instantiate(m_prefLinePoint->path(), position, eng::Quat(1, 0, 0, 0), &transform());
    if (!go) return;
    if (auto* point = go->GetComponent<CurvedLinePoint>()) linePoints.emplace_back(point);
}

std::vector<eng::Vec3> CurvedLineRenderer::CollectPoints() const {
    std::vector<eng::Vec3> out;
    for (CurvedLinePoint* p : gameObject().GetComponentsInChildren<CurvedLinePoint>())
        out.push_back(p->transform().position());
    return out;
}

void CurvedLineRenderer::OnUpdate() {
    linePositions = CollectPoints();
    // An exact comparison with the last set spares the smoothing while nothing moves. It also
    // catches points that were moved or added without Build.
    if (linePositions == linePositionsOld) return;
    auto* line = GetComponent<eng::LineRenderer>();
    if (line) {
        line->SetPositions(LineSmoother::SmoothLine(linePositions, lineSegmentSize));
        line->SetWidth(lineWidth, lineWidth);
    }
    linePositionsOld = linePositions;
}
