#pragma once
// The cover marker of the local online soldier: a pulsing marker and an
// end-point marker at the cover anchor the soldier's probe found.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

class CoverNode;

class CoverFX : public eng::Component {
public:
    void OnCreate() override;
    void OnUpdate() override;

    void SetCoverNode(CoverNode* node);
    void SetPosition(eng::Vec3 position);
    void SetCoverVisible(bool bVisible);

    eng::Ref<eng::GameObject> m_pCoverFX;  // "Models/FX/prefFXCover"
    eng::Ref<eng::GameObject> m_pPointFX;  // "Models/FX/prefEndPoint"
    eng::Ref<CoverNode> m_pCoverNode;
};
