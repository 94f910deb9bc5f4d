#pragma once
// What a keyframed track can drive: a named property of a target object,
// read and written as a few floats. The anim module registers the transform
// properties; other modules (widgets) add theirs at static-init time, so a
// controller can animate them without anim depending on those modules.
#include "engine/core/Types.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace eng {

class GameObject;

enum class AnimValueKind {
    Linear,    // values blend component-wise
    Rotation,  // a quaternion (w, x, y, z); data gives Euler degrees, blends by slerp
};

struct AnimProperty {
    int size = 1;  // floats held (4 for rotations)
    AnimValueKind kind = AnimValueKind::Linear;
    // Reads the current value; false when the target lacks what the property needs.
    std::function<bool(const GameObject&, std::span<float>)> get;
    std::function<void(GameObject&, std::span<const float>)> set;
};

// Registry by property name. Built in: "localPosition", "localRotation", "localScale".
class AnimProperties {
public:
    // Call from a static registration; a later registration of a name replaces it.
    static void Register(std::string name, AnimProperty property);
    static const AnimProperty* Find(std::string_view name);
};

// Euler degrees applied Z, then X, then Y (the engine's convention).
Quat AnimEulerToQuat(Vec3 degrees);

// Blends two values of a property: t = 0 gives a, 1 gives b.
void AnimBlend(const AnimProperty& p, std::span<const float> a, std::span<const float> b, float t, std::span<float> out);

}  // namespace eng
