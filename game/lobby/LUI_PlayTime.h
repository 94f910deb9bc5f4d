#pragma once
// The idle timer: after a minute it loads a configured scene through the
// stage entry, unless its panel is shown by then.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace eng {
class GameObject;
}

class LUI_PlayTime : public eng::Component {
public:
    void OnStart() override { m_bLoad = false; }
    void OnUpdate() override;

    void OnLoadLevel();

    // The loading screen the stage entry loads on (scene data documents it).
    eng::Ref<eng::GameObject> m_SceneLoader;
    eng::Ref<eng::GameObject> m_RT;
    std::string m_strLevel;
    float m_fMaxTime = 60.0f;
    float m_fPlayTime = 0;
    bool m_bLoad = false;
};
