#pragma once
// Small rendering components: a smooth-follow camera, the shield effect and
// the level-of-detail switcher.
#include "engine/core/Component.h"
#include "engine/core/Mesh.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Transform;
class World;

// Follows a target from behind at a distance and height, easing height and
// turn with the damping factors.
class SmoothFollow : public Component {
public:
    Ref<Transform> target;
    float distance = 10.0f;
    float height = 5.0f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    void OnLateUpdate() override;
};

// A bubble that grows in (on) and shrinks out (off) over transitionTime.
// It scales its object and fades the "_TintColor"/"_Color" alpha of its renderers.
class ShieldEffect : public Component {
public:
    float transitionTime = 0.5f;
    bool startOn = false;

    void TurnOn(bool animate = true);
    void TurnOff(bool animate = true);
    void Toggle(bool animate = true) { isOn() ? TurnOff(animate) : TurnOn(animate); }
    bool isOn() const { return m_on; }
    float amount() const { return m_amount; }   // 0 off .. 1 fully on
    static std::vector<ShieldEffect*> FindAll(const World& world);

    void OnCreate() override;
    void OnUpdate() override;

private:
    void Apply();
    bool m_on = false;
    float m_amount = 0;
    Vec3 m_scale{1};
};

// Shows one mesh of a list by level: a fixed level (set by quality code) or
// by camera distance when the fixed level is negative.
class LodSwitcher : public Component {
public:
    std::vector<std::shared_ptr<Mesh>> meshes;
    // Data may name the meshes (primitive kinds or mesh resource paths); they
    // are loaded when the component is created, after any set from code.
    std::vector<std::string> meshNames;
    std::vector<float> distances;      // switch distances; default 15, 30, 60...
    int fixedLevel = -1;
    void SetFixedLevel(int level) { fixedLevel = level; }
    int currentLevel() const { return m_level; }
    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;
private:
    void Show(int level);
    int m_level = -1;
};

}  // namespace eng
