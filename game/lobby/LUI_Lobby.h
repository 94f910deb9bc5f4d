#pragma once
// Places the lobby camera for a return from a stage or a mission mode and
// moves the campaign state to LOBBY.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class Transform;
}
class LUI_MenuCamControl;

class LUI_Lobby : public eng::Component {
public:
    void OnStart() override;

    void UpdateMount();
    // The save store reads the whole campaign profile again.
    void Clear();

    eng::Ref<eng::GameObject> m_RTTitle;
    eng::Ref<eng::Transform> currentMount;
    eng::Ref<eng::Transform> missionMount;
    eng::Ref<LUI_MenuCamControl> m_MenuCamControl;
};
