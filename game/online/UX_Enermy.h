#pragma once
// A crosshair overlay a scene may carry: a square in the screen centre, or
// over a target's screen point once one is set. Nothing adds or drives it.
#include "engine/core/Component.h"
#include "engine/core/Types.h"

#include <array>
#include <memory>

namespace eng {
class Texture2D;
}

class UX_Enermy : public eng::Component {
public:
    std::array<std::shared_ptr<eng::Texture2D>, 1> m_imgList;
    eng::Rect m_rtCenter;
    eng::Vec3 m_vTarget{0};
    bool m_bTarget = false;

    void OnStart() override;
    void OnGui() override;

    void SetTarget(bool bTarget) { m_bTarget = bTarget; }
    void SetTargetPosition(eng::Vec3 vTarget) { m_vTarget = vTarget; }
};
