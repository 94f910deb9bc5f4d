#pragma once
// Smooths a polyline: one curve per coordinate through the points (keys at
// times 0, 1, 2, ...), with extra points where two neighbours lie at least
// two segment lengths apart.
#include "engine/core/Types.h"

#include <vector>

class LineSmoother {
public:
    static std::vector<eng::Vec3> SmoothLine(const std::vector<eng::Vec3>& points, float segmentSize);
};
