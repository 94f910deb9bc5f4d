#pragma once
// A curve through control points (a Catmull-Rom style Hermite spline) drawn
// into the line renderer of its object; the scene's effect scripts use it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <vector>

namespace eng {
class GameObject;
class LineRenderer;
}  // namespace eng

class Spline : public eng::Component {
public:
    void OnStart() override;
    void OnUpdate() override;
    // The vertices for the current control points; false when one is missing.
    bool Evaluate(std::vector<eng::Vec3>& out) const;

    std::vector<eng::Ref<eng::GameObject>> controlPoints;
    eng::Color color = eng::Color::White();
    float width = 0.2f;
    int numberOfPoints = 20;

private:
    eng::Ref<eng::LineRenderer> m_line;
};
