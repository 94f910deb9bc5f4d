/*
 * Registers the tool fields and nothing more; the guide line finds this component among its
 * children and reads only the position of its object.
 */
#include "game/campaign/CurvedLinePoint.h"

#include "engine/core/Registry.h"

ENG_COMPONENT(CurvedLinePoint) {
    r.Field("showGizmo", &CurvedLinePoint::showGizmo);
    r.Field("gizmoSize", &CurvedLinePoint::gizmoSize);
    r.Field("gizmoColor", &CurvedLinePoint::gizmoColor);
}
