/*
 * Builds three curves over the point number, one per coordinate, and samples them at shared times
 * between neighbouring points. The given points themselves are copied unchanged, so the result
 * still passes through each of them; only the stretches between are bent.
 */
#include "game/campaign/LineSmoother.h"

#include "engine/core/Math.h"

#include <array>

namespace {
// A curve through one coordinate of the points, every key's tangent the mean
// of its slopes to its neighbours (one-sided at the ends).
eng::AnimationCurve Curve(const std::vector<eng::Vec3>& p, int axis) {
    const int n = static_cast<int>(p.size());
    std::vector<eng::Keyframe> keys(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float v = p[static_cast<std::size_t>(i)][axis];
        const float before = i > 0 ? v - p[static_cast<std::size_t>(i - 1)][axis] : 0.0f;
        const float after = i + 1 < n ? p[static_cast<std::size_t>(i + 1)][axis] - v : 0.0f;
        // For values 0, 2, 6 the middle key gets (2 + 4) / 2 = 3 and the ends get 2 and 4. A
        // single point has no neighbour and keeps slope 0.
        float slope = 0;
        if (i > 0 && i + 1 < n) slope = (before + after) * 0.5f;
        else if (i > 0) slope = before;
        else if (i + 1 < n) slope = after;
        // The point number is the key's time, which SmoothLine counts on when it samples. The same
        // slope going in and out avoids a kink at the point.
        keys[static_cast<std::size_t>(i)] = {static_cast<float>(i), v, slope, slope};
    }
    return eng::AnimationCurve(std::move(keys));
}
}  // namespace

std::vector<eng::Vec3> LineSmoother::SmoothLine(const std::vector<eng::Vec3>& points, float segmentSize) {
    std::vector<eng::Vec3> out;
    if (points.empty()) return out;
    const std::array<eng::AnimationCurve, 3> curves = {Curve(points, 0), Curve(points, 1), Curve(points, 2)};
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i) {
        out.push_back(points[static_cast<std::size_t>(i)]);
        // The last point has no stretch after it, and a segment size of 0 must not reach the
        // division below; with such a size the points come back as they were.
        if (i >= n - 1 || segmentSize <= 0) continue;
        // The fraction is cut off: a distance of 1 with segments of 0.3 gives k = 3, so two points
        // are added, at times i + 1/3 and i + 2/3.
        const int k = static_cast<int>(eng::Distance(points[static_cast<std::size_t>(i)],
                                                     points[static_cast<std::size_t>(i + 1)]) / segmentSize);
        if (k < 2) continue;
        // Starts at 1 and stops before k, because times i and i + 1 are the given points, which
        // the outer loop adds itself.
        for (int s = 1; s < k; ++s) {
            const float t = static_cast<float>(i) + static_cast<float>(s) / static_cast<float>(k);
            out.push_back({curves[0].Evaluate(t), curves[1].Evaluate(t), curves[2].Evaluate(t)});
        }
    }
    return out;
}
