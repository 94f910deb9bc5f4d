// The soldier module's components and the fields scene and template data set.
#include "engine/core/Registry.h"
#include "engine/render/Material.h"
#include "game/soldier/CameraShake.h"
#include "game/soldier/CoverFX.h"
#include "game/soldier/CoverNode.h"
#include "game/soldier/EntityNode.h"
#include "game/soldier/FOVNode.h"
#include "game/soldier/PivotFollow.h"
#include "game/soldier/PlayerAgent.h"
#include "game/soldier/PlayerCam.h"
#include "game/soldier/PlayerCamera.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/soldier/PlayerStatus.h"

#include "engine/anim/Animator.h"
#include "engine/graph/Graph.h"

namespace {
// The template values both soldiers take from data.
template <class T>
void SoldierFields(eng::TypeRegistrar<T>& r) {
    // The type of r depends on T, so the template keyword is required; without it the compiler
    // would read the angle bracket as a comparison. The quoted names are the keys for the data, so
    // a member can be renamed in code as long as its string stays the same.
    r.template Field<eng::Ref<eng::Graph>>("FSM_Move", &T::FSM_Move);
    r.template Field<eng::Ref<eng::Graph>>("FSM_Direction", &T::FSM_Direction);
    r.template Field<eng::Ref<eng::Graph>>("FSM_Look", &T::FSM_Look);
    r.template Field<eng::Ref<eng::Graph>>("FSM_Gun", &T::FSM_Gun);
    r.template Field<eng::Ref<eng::Graph>>("FSM_Camera", &T::FSM_Camera);
    r.template Field<eng::Ref<eng::Graph>>("FSM_Aim", &T::FSM_Aim);
    // PlayerNodeS::Initialize adds its camera effects to this transform's object. Left unset, the
    // campaign soldier runs without a camera manager.
    r.template Field<eng::Ref<eng::Transform>>("m_VRCamera", &T::m_VRCamera);
    // Must be in place before PlayerNodeS::Initialize, which hands the class to both the sound
    // emitter and the weapon set-up.
    r.template Field<SoldierCore::CLASSTYPE>("m_idxClass", &T::m_idxClass);
    r.template Field<bool>("m_bAutoshoot", &T::m_bAutoshoot);
}
}  // namespace

// Adds the two transforms that only the online soldier declares. Registering them in the shared
// helper would not compile for PlayerNodeS, which has no such members.
ENG_COMPONENT(PlayerNode) {
    SoldierFields(r);
    r.Field("m_transCameraBase", &PlayerNode::m_transCameraBase);
    r.Field("m_tranTarget", &PlayerNode::m_tranTarget);
}

// The campaign soldier's own members, such as m_transMinigun and m_fSensitive, are absent because
// its set-up code fills them at run time.
ENG_COMPONENT(PlayerNodeS) { SoldierFields(r); }

ENG_COMPONENT(EntityNode) { r.Field("m_Player", &EntityNode::m_Player); }

ENG_COMPONENT(PlayerAgent) {
    r.Field("m_bIntro", &PlayerAgent::m_bIntro);
    r.Field("m_idxIntro", &PlayerAgent::m_idxIntro);
    r.Field("m_vIntroVector", &PlayerAgent::m_vIntroVector);
    r.Field("m_fIntroTime", &PlayerAgent::m_fIntroTime);
    r.Field("m_bCameraAction", &PlayerAgent::m_bCameraAction);
    r.Field("m_vCameraVector", &PlayerAgent::m_vCameraVector);
    r.Field("m_fCameraTime", &PlayerAgent::m_fCameraTime);
}

// An empty body registers the component type alone, with no values exposed to data.
ENG_COMPONENT(PlayerCam) {}
ENG_COMPONENT(PlayerCamera) {}

ENG_COMPONENT(PivotFollow) {
    r.Field("target", &PivotFollow::target);
    r.Field("distance", &PivotFollow::distance);
    r.Field("height", &PivotFollow::height);
    r.Field("heightDamping", &PivotFollow::heightDamping);
    r.Field("rotationDamping", &PivotFollow::rotationDamping);
    // CameraShake registers the same two shake names. Each entry binds to its own class's member,
    // so tuning one component does not change the other.
    r.Field("shakeAmount", &PivotFollow::shakeAmount);
    r.Field("decreaseFactor", &PivotFollow::decreaseFactor);
    r.Field("joystickPosition", &PivotFollow::joystickPosition);
    r.Field("speed", &PivotFollow::speed);
    r.Field("zoneRadius", &PivotFollow::zoneRadius);
    r.Field("touchSize", &PivotFollow::touchSize);
    r.Field("touchSizeCoef", &PivotFollow::touchSizeCoef);
}

ENG_COMPONENT(CameraShake) {
    r.Field("camTransform", &CameraShake::camTransform);
    r.Field("shakeAmount", &CameraShake::shakeAmount);
    r.Field("decreaseFactor", &CameraShake::decreaseFactor);
}

ENG_COMPONENT(FOVNode) {
    r.Field("quality", &FOVNode::quality);
    r.Field("material", &FOVNode::material);
    r.Field("angle_fov", &FOVNode::angle_fov);
    r.Field("dist_min", &FOVNode::dist_min);
    r.Field("dist_max", &FOVNode::dist_max);
}

// No fields are needed, as CreatePanel makes both bars and fixes their sizes and colours in code.
ENG_COMPONENT(PlayerStatus) {}

// Every value here is bound by its string, so a new cover setting also needs a line here before
// data can set it.
ENG_COMPONENT(CoverNode) {
    r.Field("m_CoverType", &CoverNode::m_CoverType);
    r.Field("m_VaultType", &CoverNode::m_VaultType);
    r.Field("m_WalkType", &CoverNode::m_WalkType);
    r.Field("m_bVault", &CoverNode::m_bVault);
    r.Field("m_listCull", &CoverNode::m_listCull);
    r.Field("m_listAim", &CoverNode::m_listAim);
}

// Has no settings, yet the entry is still what makes the type known to the registry.
ENG_COMPONENT(CoverFX) {}
