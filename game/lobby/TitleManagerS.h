#pragma once
// The title: records the version text and, half a second in, loads "Lobby"
// asynchronously behind a progress gauge.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Seq.h"

#include <string>

namespace eng {
class Image;
class Text;
}

class TitleManagerS : public eng::Component {
public:
    static constexpr float kLoadDelay = 0.5f;

    void OnStart() override;
    eng::Seq WaitLoadLobby();
    // The gauge's fill for a load progress: a load held at 0.9 shows full.
    static float GaugeFill(float progress) { return progress >= 0.9f ? 1.0f : progress; }

    std::string m_strVersion = "V1.0.0";
    eng::Ref<eng::Text> m_VersionText;
    eng::Ref<eng::Image> m_LoadingGauge;
};
