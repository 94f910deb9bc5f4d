#pragma once
// Lights: directional (along the object's forward) and point (range).
#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    LightShadows shadows = LightShadows::None;
    int cullingMask = -1;
};

}  // namespace eng
