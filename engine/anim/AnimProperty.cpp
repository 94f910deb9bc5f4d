/*
 * Keeps the table that maps a property name to the functions that read and write it on a game
 * object, and does the arithmetic for mixing two such values. Values travel as plain floats, so
 * animation code can handle a position and a rotation alike and leave the difference to AnimBlend.
 */
#include "engine/anim/AnimProperty.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <glm/gtc/quaternion.hpp>

#include <map>

namespace eng {

namespace {

using PropertyMap = std::map<std::string, AnimProperty, std::less<>>;

AnimProperty Vec3Property(Vec3 (Transform::*get)() const, void (Transform::*set)(Vec3)) {
    AnimProperty p;
    p.size = 3;
    p.get = [get](const GameObject& go, std::span<float> out) {
        const Vec3 v = (go.transform().*get)();
        out[0] = v.x; out[1] = v.y; out[2] = v.z;
        return true;
    };
    p.set = [set](GameObject& go, std::span<const float> v) { (go.transform().*set)(Vec3(v[0], v[1], v[2])); };
    return p;
}

// The table is built on first use, so a registration that runs during static initialisation finds
// the transform properties already in it. Map entries keep their address when others are added, so
// a pointer from Find stays good.
PropertyMap& Properties() {
    static PropertyMap map = [] {
        PropertyMap m;
        m["localPosition"] = Vec3Property(&Transform::localPosition, &Transform::SetLocalPosition);
        m["localScale"] = Vec3Property(&Transform::localScale, &Transform::SetLocalScale);
        AnimProperty rot;
        rot.size = 4;
        rot.kind = AnimValueKind::Rotation;
        rot.get = [](const GameObject& go, std::span<float> out) {
            const Quat q = go.transform().localRotation();
            out[0] = q.w; out[1] = q.x; out[2] = q.y; out[3] = q.z;
            return true;
        };
        rot.set = [](GameObject& go, std::span<const float> v) {
            go.transform().SetLocalRotation(Quat(v[0], v[1], v[2], v[3]));
        };
        m["localRotation"] = std::move(rot);
        return m;
    }();
    return map;
}

}  // namespace

void AnimProperties::Register(std::string name, AnimProperty property) {
    Properties()[std::move(name)] = std::move(property);
}

const AnimProperty* AnimProperties::Find(std::string_view name) {
    auto& m = Properties();
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second;
}

Quat AnimEulerToQuat(Vec3 d) {
    const Vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) * glm::angleAxis(r.z, Vec3(0, 0, 1));
}

// The output may be the same storage as either input: a rotation is computed whole before it is
// written, and the linear case reads each component before overwriting it. Linear example: 2 to 6
// at t = 0.25 gives 3.
void AnimBlend(const AnimProperty& p, std::span<const float> a, std::span<const float> b, float t, std::span<float> out) {
    if (p.kind == AnimValueKind::Rotation) {
        const Quat q = glm::slerp(Quat(a[0], a[1], a[2], a[3]), Quat(b[0], b[1], b[2], b[3]), t);
        out[0] = q.w; out[1] = q.x; out[2] = q.y; out[3] = q.z;
        return;
    }
    for (int i = 0; i < p.size; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
}

}  // namespace eng
