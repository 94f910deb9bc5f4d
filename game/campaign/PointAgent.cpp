/*
 * Exposes the wave and zoom as registered fields and reads position and facing from the transform
 * on each call, so no copy can go stale.
 */
#include "game/campaign/PointAgent.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

ENG_COMPONENT(PointAgent) {
    r.Field("m_idxWave", &PointAgent::m_idxWave);
    r.Field("m_fMaxZoom", &PointAgent::m_fMaxZoom);
}

eng::Vec3 PointAgent::GetPosition() const { return transform().position(); }
eng::Vec3 PointAgent::GetDir() const { return transform().forward(); }
eng::Vec3 PointAgent::GetRotation() const { return transform().eulerAngles(); }
