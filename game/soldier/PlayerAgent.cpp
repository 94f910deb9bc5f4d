/*
 * Gives the marker's pose, and its intro and camera offsets as world points.
 */
#include "game/soldier/PlayerAgent.h"

#include "engine/core/Transform.h"

eng::Vec3 PlayerAgent::GetPosition() const { return transform().position(); }
eng::Quat PlayerAgent::GetRotation() const { return transform().rotation(); }
eng::Vec3 PlayerAgent::GetDir() const { return transform().forward(); }

// An offset of (1, 0, 2) lies 1 to the marker's right and 2 ahead of it, whichever way the marker
// is turned.
eng::Vec3 PlayerAgent::Offset(eng::Vec3 v) const {
    const eng::Transform& t = transform();
    return t.position() + t.right() * v.x + t.up() * v.y + t.forward() * v.z;
}

eng::Vec3 PlayerAgent::GetIntroPosition() const { return Offset(m_vIntroVector); }
eng::Vec3 PlayerAgent::GetCameraPosition() const { return Offset(m_vCameraVector); }
