#pragma once
// One point of a guide line; the line collects the positions of these below
// it. The gizmo fields are for scene tools only.
#include "engine/core/Component.h"
#include "engine/core/Types.h"

class CurvedLinePoint : public eng::Component {
public:
    bool showGizmo = true;
    float gizmoSize = 0.1f;
    eng::Color gizmoColor{1, 0, 0, 0.5f};
};
