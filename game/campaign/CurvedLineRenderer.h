#pragma once
// The guide line from the soldier along the stage's waypoints to a mission
// point: Build places its line points, and each frame a moved point set is
// smoothed into the line renderer on the same object.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Types.h"

#include <memory>
#include <vector>

namespace eng {
class Material;
}
class CurvedLinePoint;

class CurvedLineRenderer : public eng::Component {
public:
    struct SplineNode {
        int index = 0;
        eng::Vec3 position{0};
        float distance = 0;
        static bool SequenceSort(const SplineNode& a, const SplineNode& b) { return a.index < b.index; }
        static bool DistanceSort(const SplineNode& a, const SplineNode& b) { return a.distance < b.distance; }
    };

    void OnStart() override;
    void OnUpdate() override;

    void Build(eng::Vec3 start, eng::Vec3 target);
    // Yaw of the look rotation from position to target.
    static float GetLookAngle(eng::Vec3 position, eng::Vec3 target);
    // The index of the waypoint nearest to a point; 0 without waypoints.
    int GetNearIndex(eng::Vec3 position) const;
    void AddLinePoint(eng::Vec3 position);
    // The positions of the line points below the line, in hierarchy order.
    std::vector<eng::Vec3> CollectPoints() const;

    float lineSegmentSize = 0.15f;
    float lineWidth = 0.1f;
    bool showGizmos = true;
    float gizmoSize = 0.1f;
    eng::Color gizmoColor{1, 0, 0, 0.5f};
    std::shared_ptr<eng::JsonAsset> m_prefLinePoint;  // template
    std::vector<eng::Ref<CurvedLinePoint>> linePoints;
    std::vector<eng::Vec3> linePositions;
    std::vector<eng::Vec3> linePositionsOld;
    eng::Vec3 m_vUserPosition{0};
    std::vector<SplineNode> mListSpline;
    eng::Vec3 m_vOldPosition{0};
    float m_fSplineDistance = 0;
    std::shared_ptr<eng::Material> m_Material;
};
