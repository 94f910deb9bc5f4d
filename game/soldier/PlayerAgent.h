#pragma once
// The campaign player marker: an object tagged "Player" in a stage scene. The
// stage loader places one campaign soldier at each and starts its intro and
// fly-in camera as the marker asks.
#include "engine/core/Component.h"
#include "engine/core/Types.h"

class PlayerAgent : public eng::Component {
public:
    bool IsIntro() const { return m_bIntro; }
    int GetIntroByIndex() const { return m_idxIntro; }
    float GetIntroTime() const { return m_fIntroTime; }
    bool IsCameraAction() const { return m_bCameraAction; }
    float GetCameraTime() const { return m_fCameraTime; }
    eng::Vec3 GetPosition() const;
    eng::Quat GetRotation() const;
    eng::Vec3 GetDir() const;
    eng::Vec3 GetIntroVector() const { return m_vIntroVector; }
    eng::Vec3 GetCameraVector() const { return m_vCameraVector; }
    // The offsets taken in the marker's own axes (right, up, forward).
    eng::Vec3 GetIntroPosition() const;
    eng::Vec3 GetCameraPosition() const;

    // Scene values.
    bool m_bIntro = false;
    int m_idxIntro = 0;
    eng::Vec3 m_vIntroVector{0};
    float m_fIntroTime = 0;
    bool m_bCameraAction = false;
    eng::Vec3 m_vCameraVector{0};
    float m_fCameraTime = 0;

private:
    eng::Vec3 Offset(eng::Vec3 v) const;
};
