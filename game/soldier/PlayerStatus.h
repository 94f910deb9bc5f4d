#pragma once
// A health gauge floating 4 m above its object: a black bar with a green
// fill, turned each frame toward the camera object named "GameCamera".
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <array>
#include <memory>

namespace eng {
class Texture2D;
class Shader;
}  // namespace eng

class PlayerStatus : public eng::Component {
public:
    void OnStart() override;
    void OnUpdate() override;

    void SetHP(float fValue);
    void CreatePanel();
    eng::GameObject* BuildPlaneByColor(eng::Vec3 vPosition, eng::Color col);
    eng::GameObject* BuildPlane(eng::Vec3 vPosition, std::shared_ptr<eng::Texture2D> tex);

    std::array<std::shared_ptr<eng::Texture2D>, 2> m_imgList{};
    eng::Ref<eng::GameObject> m_plane;
    eng::Ref<eng::GameObject> m_gauge;
    std::shared_ptr<eng::Shader> m_shader;
    float m_fGaugeSize = 0;
};
