#pragma once
// Guide-line waypoint: a scene object tagged "Spline". Indexes of a stage run
// 0 to n-1 without gaps.
#include "engine/core/Component.h"

class SplineAgent : public eng::Component {
public:
    int GetIndex() const { return m_index; }

    int m_index = 0;  // scene value
};
