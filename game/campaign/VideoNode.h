#pragma once
// A video panel and the dark box behind it, both made when the component is
// created and hidden until shown. The box can run a fade animation: its
// alpha rises for the first half of the run and falls for the second.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

class VideoNode : public eng::Component {
public:
    static constexpr const char* kVideoPath = "Models/FX/prefFXVideo";
    static constexpr const char* kVideoBoxPath = "Models/FX/prefFXVideoBox";
    static constexpr float kBoxRate = 0.13f;  // alpha per second
    static constexpr float kBoxMaxAlpha = 0.7f;

    void OnCreate() override;
    void OnUpdate() override;

    void SetVideo(eng::Vec3 vPosition, eng::Vec3 vSize, eng::Transform* pParent);
    void OnVideoBox(float fMaxTime);
    void SetVideoPosition(eng::Vec3 vPosition);
    void SetVideoBoxPosition(eng::Vec3 vPosition);
    void OnVisible(bool enable);
    void OnBoxVisible(bool enable);
    void OnBoxAlpha(float fAlpha);
    void OnVideoBoxColor(eng::Color color);

    eng::Ref<eng::GameObject> m_pVideoNode;
    eng::Ref<eng::GameObject> m_pVideoBoxNode;
    eng::Ref<eng::Transform> m_transParent;
    bool m_bVisible = true;
    bool m_bVideoBox = false;
    float m_fVideoBoxTime = 0;
    float m_fVideoBoxAlpha = 0;
    float m_fVideoBoxMaxTime = 0;

private:
    static void Show(eng::GameObject* node, bool enable);
    void BoxTint(eng::Color c);
};
