/*
 * Draws a smooth cubic Hermite curve through the control points. OnStart finds or adds the line
 * renderer and keeps it in m_line, without which OnUpdate does nothing. Each update samples the
 * curve again from the current positions, so moving a control point reshapes the line.
 */
#include "game/campaign/Spline.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

#include <memory>

ENG_COMPONENT(Spline) {
    r.Field("controlPoints", &Spline::controlPoints);
    r.Field("color", &Spline::color);
    r.Field("width", &Spline::width);
    r.Field("numberOfPoints", &Spline::numberOfPoints);
}

void Spline::OnStart() {
    eng::LineRenderer* line = GetComponent<eng::LineRenderer>();
    if (!line) line = gameObject().AddComponent<eng::LineRenderer>();
    line->useWorldSpace = true;
    line->SetMaterial(std::make_shared<eng::Material>(eng::Shader::Find("Particles/Additive")));
    m_line = line;
}

bool Spline::Evaluate(std::vector<eng::Vec3>& out) const {
    const int count = static_cast<int>(controlPoints.size());
    const int n = numberOfPoints < 2 ? 2 : numberOfPoints;
    // Each segment owns n slots: 4 control points with n = 10 give 30 vertices. The caller must
    // make sure there are at least two points.
    out.resize(static_cast<std::size_t>((count - 1) * n), eng::Vec3(0));
    auto at = [&](int k, eng::Vec3& p) {
        const eng::GameObject* go = controlPoints[static_cast<std::size_t>(k)].get();
        if (go) p = go->transform().position();
        return go != nullptr;
    };
    for (int i = 0; i + 1 < count; ++i) {
        eng::Vec3 c0, c1, cm, cp;
        if (!at(i, c0) || !at(i + 1, c1)) return false;
        if (i > 0 && !at(i - 1, cm)) return false;
        if (i < count - 2 && !at(i + 2, cp)) return false;
        // An inner tangent is half the chord between the two neighbours. Adjoining segments
        // compute the same one at their shared point, so the curve has no kink there; the ends use
        // their own segment's chord.
        const eng::Vec3 m0 = i > 0 ? 0.5f * (c1 - cm) : c1 - c0;
        const eng::Vec3 m1 = i < count - 2 ? 0.5f * (cp - c0) : c1 - c0;
        // The last segment ends exactly on the last control point.
        const float step = i == count - 2 ? 1.0f / static_cast<float>(n - 1) : 1.0f / static_cast<float>(n);
        // With n = 10 an inner segment stops at t = 0.9, as the next one supplies the shared
        // point; the last steps by 1/9 to reach 1.
        for (int j = 0; j < n; ++j) {
            const float t = static_cast<float>(j) * step, t2 = t * t, t3 = t2 * t;
            out[static_cast<std::size_t>(i * n + j)] = (2 * t3 - 3 * t2 + 1) * c0 + (t3 - 2 * t2 + t) * m0 +
                                                        (-2 * t3 + 3 * t2) * c1 + (t3 - t2) * m1;
        }
    }
    return true;
}

void Spline::OnUpdate() {
    eng::LineRenderer* line = m_line.get();
    if (!line || controlPoints.size() < 2) return;
    line->SetColors(color, color);
    line->SetWidth(width, width);
    // A missing control point stops the frame where it is met: the vertices
    // past it keep their last values.
    std::vector<eng::Vec3> vertices = line->positions;
    Evaluate(vertices);
    line->SetPositions(std::move(vertices));
}
