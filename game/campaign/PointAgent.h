#pragma once
// Mission point marker: a scene object tagged "MissionPoint". The player
// walks to it before wave m_idxWave spawns.
#include "engine/core/Component.h"
#include "engine/core/Types.h"

class PointAgent : public eng::Component {
public:
    int GetWave() const { return m_idxWave; }
    float GetMaxZoom() const { return m_fMaxZoom; }
    eng::Vec3 GetPosition() const;
    // The direction the soldier faces on arrival.
    eng::Vec3 GetDir() const;
    eng::Vec3 GetRotation() const;

    // Scene values.
    int m_idxWave = 0;
    float m_fMaxZoom = 0.7f;  // share of the way the action camera travels
};
