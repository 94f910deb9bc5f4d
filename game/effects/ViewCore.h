#pragma once
// The orbit shared by ViewLogic and ViewManager: a camera circling the world's
// vertical axis, drifting between two heights and looking at a centre. The
// twins differ in their input and in ViewPolicy.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Types.h"

namespace eng {
class Transform;
}

struct ViewPolicy {
    bool clampArc;           // keeps the angle within 50..90 degrees
    bool inputInFrame;       // input read in the frame step (else once per physics step)
    bool ownOrbit;           // sets radius 15 and angle 50 before the first frame
};
inline constexpr ViewPolicy kViewLogic{.clampArc = true, .inputInFrame = true, .ownOrbit = true};
inline constexpr ViewPolicy kViewManager{.clampArc = false, .inputInFrame = false, .ownOrbit = false};

class ViewCore : public eng::Component {
public:
    explicit ViewCore(const ViewPolicy& policy) : m_policy(policy) {}

    void OnStart() override;
    void OnUpdate() override;

    bool CanIClick() const { return !disableOtherClicks; }
    void OnTargetAngle(float fAngle);
    void ProcessingCamera();
    virtual void ProcessingMouse() = 0;

    // value x |value|: the square keeping its sign.
    static float Weighted(float v) { return v * (v < 0 ? -v : v); }

    eng::Vec3 center{0};
    eng::Ref<eng::Transform> centerTransform;
    float radius = 3;
    float angle = 60;
    float angleSpeed = 0;
    float targetAngle = 60;
    bool m_bTargetCamera = false;
    float maxHeight = 3;
    eng::AnimationCurve heightCapCurve;
    float minHeight = 0.5f;
    eng::AnimationCurve lowerHeightCapCurve;
    float capRate = 1.75f;
    eng::Vec3 moveVector{0};
    bool disableOtherClicks = false;

protected:
    // Height factor for a vertical drag: the upper curve when moving up (d < 0).
    float HeightFactor(float d, float y) const;
    // Called after the angle step with the current turning speed.
    virtual void AfterTurn() {}

private:
    const ViewPolicy& m_policy;
};

// The fields a scene may set on either twin (the curves and capRate are
// rebuilt before the first frame).
template <class T>
void RegisterViewFields(eng::TypeRegistrar<T>& r) {
    r.template Field<eng::Vec3>("center", &T::center);
    r.template Field<eng::Ref<eng::Transform>>("centerTransform", &T::centerTransform);
    r.template Field<float>("radius", &T::radius);
    r.template Field<float>("angle", &T::angle);
    r.template Field<float>("angleSpeed", &T::angleSpeed);
    r.template Field<float>("targetAngle", &T::targetAngle);
    r.template Field<bool>("m_bTargetCamera", &T::m_bTargetCamera);
    r.template Field<float>("maxHeight", &T::maxHeight);
    r.template Field<float>("minHeight", &T::minHeight);
    r.template Field<float>("capRate", &T::capRate);
    r.template Field<eng::Vec3>("moveVector", &T::moveVector);
    r.template Field<bool>("disableOtherClicks", &T::disableOtherClicks);
}
