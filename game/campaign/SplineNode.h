#pragma once
// Holds a three-point curve: on its first frame it adds a Spline to its
// object with three hidden cubes as control points.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <vector>

namespace eng {
class GameObject;
}
class Spline;

class SplineNode : public eng::Component {
public:
    void OnStart() override;
    // Start, midpoint and end (1 m lower) as the three control points.
    void SetSplinePosition(eng::Vec3 vStart, eng::Vec3 vEnd);

    std::vector<eng::Ref<eng::GameObject>> mListObject;
    eng::Ref<Spline> m_Spline;
};
