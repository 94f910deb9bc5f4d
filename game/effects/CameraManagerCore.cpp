/*
 * Runs the camera's shake and screen effects for the camera managers built on it, with a policy
 * that switches parts on or off. OnStart finds the filters and turns them off; the On... methods
 * then start an effect by setting strengths and flags, and OnUpdate fades it frame by frame until
 * it ends. Filters are optional: a missing one makes its effect do nothing. The shake runs as a
 * sequence of its own and counts down with the real-time delta that OnUpdate measures.
 */
#include "game/effects/CameraManagerCore.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenFilters.h"
#include "game/core/GameSetting.h"
#include "game/core/GameSettingS.h"
#include "game/core/Partner.h"
#include "game/effects/ILevelManager.h"
#include "game/gui/IGameState.h"
#include "game/gui/IPlayerManager.h"

#include <algorithm>
#include <string>

namespace {
// Gives the component switched off, or null when the object has none, so callers test the handle
// before use.
template <class T>
T* FindOff(eng::GameObject& go) {
    T* f = go.GetComponent<T>();
    if (f) f->SetEnabled(false);
    return f;
}
}  // namespace

void CameraManagerCore::FindFilters() {
    eng::GameObject& go = gameObject();
    m_BrokenGlass1 = FindOff<eng::BrokenGlassFilterA>(go);
    m_BrokenGlass2 = FindOff<eng::BrokenGlassFilterB>(go);
    m_LensFX = FindOff<eng::LensFilter>(go);
    m_WaterFX = FindOff<eng::UnderwaterFilter>(go);
    m_BlurMovie = FindOff<eng::MovieBlurFilter>(go);
    m_BluePrint = FindOff<eng::BlueprintFilter>(go);
}

void CameraManagerCore::OnStart() {
    // Comes first, because it turns the filters off and fills the handles that the calls below
    // depend on.
    FindFilters();
    const GameSetting& graphics = world().Service<GameSetting>();

    if (m_policy.colorGradingSetup) {
        if (auto* grading = GetComponent<eng::ColorGrading>()) {
            // With the option off, the component keeps its own enabled state; the lookup texture
            // and blend are set either way.
            if (graphics.GetEnable(GameSetting::COLOR)) grading->SetEnabled(true);
            grading->quality = 0;
            grading->blend = 0.2f;
            const bool dark01 = ScenePartner<ILevelManager>(world()).GetLevelType() == ILevelManager::DARK_01;
            if (auto tex = world().resources().Load<eng::Texture2D>(dark01 ? "Filter/Setting Sun" : "Filter/Test"))
                grading->lut = tex;
            const bool playing = ScenePartner<IGameState>(world()).GetGameState() == IGameState::PLAYING;
            eng::RenderSettings::Of(world()).skybox =
                world().resources().Load<eng::Material>(playing ? "Skyboxs/Sunny" : "Skyboxs/Skybox");
        }
    }
    // Enabling also sets the strengths to 0, so the filter is on but shows no cracks until a
    // strength is written.
    if (m_policy.bloomSettingCracks && graphics.GetEnable(GameSetting::BLOOM)) OnCameraFXEnable(true);
    if (m_policy.subCamera) {
        // Searches from the root because the sub-camera need not be a child of this object; the
        // first match by name is used.
        for (eng::Camera* cam : transform().root()->gameObject().GetComponentsInChildren<eng::Camera>(true))
            if (cam->gameObject().name() == "SubCamera") {
                mSubCamera = cam;
                break;
            }
    }
    // Has to follow the search above, since it does nothing while mSubCamera is null.
    OnSubCamera(false, MEDIUM);
    if (m_policy.occlusion) OnOcclusionEffect();
    if (m_policy.qualityBloom) {
        const int nQuality = GameSettingS::inst().GetState(GameSettingS::QUALITY);
        eng::Log("nQuality = " + std::to_string(nQuality));
        if (nQuality == 2) OnBloom(true, false);
    }
}

void CameraManagerCore::OnUpdate() {
    const float now = eng::Time::realtimeSinceStartup();
    // Real time does not follow the game's time scale, so a shake still runs out while the game is
    // slowed or paused. The fades use deltaTime instead.
    _fakeDelta = now - _timeAtLastFrame;
    _timeAtLastFrame = now;
    UpdateBroken();
    UpdateCameraFX();
    UpdateSubCamera();
    if (m_policy.water) UpdateWater();
    UpdateBlurMovie();
}

// ---- shake -------------------------------------------------------------------

void CameraManagerCore::Shake(float duration, float amount) {
    // Works on the registered instance, which may be a different object from the one called.
    CameraManagerCore* inst = Instance();
    if (!inst) return;
    // The rest position is taken only from a camera at rest: a shake that
    // interrupts another keeps the first one's rest position, so sustained
    // fire cannot walk the camera away by the offsets it leaves behind.
    if (!inst->m_bShaking) inst->_originalPos = inst->transform().localPosition();
    // Ends the earlier shake first. Left running, it would also move the camera, and its end would
    // clear m_bShaking during the new shake. Other sequences on this component stop too.
    inst->StopAllSequences();
    inst->m_bShaking = true;
    inst->StartSequence(inst->DoShake(duration, amount));
}

// Each offset starts from the rest position, so offsets do not add up. A duration of 0.1 with
// frames of 0.04 s goes 0.06, 0.02, -0.02: three offsets, then the return to rest.
eng::Seq CameraManagerCore::DoShake(float duration, float amount) {
    while (duration > 0) {
        transform().SetLocalPosition(_originalPos + eng::Rand::InsideUnitSphere() * amount);
        duration -= _fakeDelta;
        co_await eng::NextFrame();
    }
    transform().SetLocalPosition(_originalPos);
    m_bShaking = false;
}

// ---- hit overlay (first glass filter) ------------------------------------------

void CameraManagerCore::OnCameraFXEnable(bool bEnable) {
    // Zeroes the strengths on enabling as well as disabling, so callers have to write theirs
    // afterwards.
    if (auto* f = m_BrokenGlass1.get()) {
        f->SetEnabled(bEnable);
        f->SetAll(0);
    }
}

void CameraManagerCore::OnCameraFX(float fStrength) {
    OnCameraFXEnable(true);
    // A new hit replaces the running strength rather than adding to it, capped at 128.
    m_fFXAlpha = std::min(fStrength, 128.0f);
    m_bCameraFX = true;
}

void CameraManagerCore::UpdateCameraFX() {
    auto* f = m_BrokenGlass1.get();
    if (!m_bCameraFX || !f) return;
    // Loses 60 per second: a strength of 30 is gone in 0.5 s and the maximum of 128 in about 2.1
    // s.
    m_fFXAlpha -= 60.0f * eng::Time::deltaTime();
    if (m_fFXAlpha <= 0) {
        m_fFXAlpha = 0;
        m_bCameraFX = false;
        OnCameraFXEnable(false);
    } else {
        f->small = m_fFXAlpha;
    }
}

// Sets no fade flag, so by itself this crack stays until OnCameraFXEnable zeroes the filter.
void CameraManagerCore::OnCameraFXByFinish(float fStrength) {
    if (!m_policy.postEffect) return;
    OnCameraFXEnable(true);
    if (auto* f = m_BrokenGlass1.get()) f->big = std::min(fStrength, 128.0f);
}

// ---- bullet holes (second glass filter) -----------------------------------------

void CameraManagerCore::OnBroken2() {
    auto* f = m_BrokenGlass2.get();
    if (!f) return;
    f->SetEnabled(true);
    const int slot = eng::Rand::Range(0, 11);   // slots 0..10; the twelfth hole never lights
    if (!mListBroken.count(slot)) AddBrokenNode(slot, 1.0f);
    UpdateBrokenNode(slot, 1.0f);
}

void CameraManagerCore::AddBrokenNode(int index, float alpha) { mListBroken[index] = BrokenNode{index, alpha}; }

void CameraManagerCore::UpdateBrokenNode(int index, float alpha) {
    // The range check keeps a bad index away from the filter's holes.
    if (auto* f = m_BrokenGlass2.get(); f && index >= 0 && index < eng::BrokenGlassFilterB::kHoles) f->SetStrength(index, alpha);
}

void CameraManagerCore::UpdateBroken() {
    for (auto it = mListBroken.begin(); it != mListBroken.end(); ++it) {
        BrokenNode& n = it->second;
        // A new hole starts at 1 and loses 1.5 per second, so it lasts about 0.67 s.
        n.alpha -= 1.5f * eng::Time::deltaTime();
        if (n.alpha <= 0) {
            const int slot = n.index;
            UpdateBrokenNode(slot, 0);
            // Erasing makes both the iterator and n invalid, so the loop has to return instead of
            // stepping on.
            mListBroken.erase(it);
            // The holes share one filter, which may be turned off only when the last of them has
            // gone.
            if (mListBroken.empty())
                if (auto* f = m_BrokenGlass2.get()) f->SetEnabled(false);
            return;   // the holes after it wait for the next frame
        }
        UpdateBrokenNode(n.index, n.alpha);
    }
}

// ---- sub-camera overlay ------------------------------------------------------------

void CameraManagerCore::OnSubCamera(bool bEnable, BROKENTYPE type) {
    eng::Camera* sub = mSubCamera.get();
    if (!sub) return;
    if (bEnable) {
        sub->SetEnabled(true);
        if (eng::Camera* main = eng::Camera::main()) {
            // Copies the main camera's pose once, at the moment of enabling; nothing here makes
            // the overlay follow it afterwards.
            sub->transform().SetPosition(main->transform().position());
            sub->transform().SetEulerAngles(main->transform().eulerAngles());
        }
        // Start of the fade in UpdateSubCamera: at 30 per second, 128 reaches 0 in about 4.3 s.
        m_fAlpha = 128;
    } else {
        sub->SetEnabled(false);
    }
    m_idxBrokenType = type;
    m_bSubCamera = bEnable;
    OnSubCameraFX(bEnable);
}

void CameraManagerCore::OnSubCameraFX(bool bEnable) {
    eng::Camera* sub = mSubCamera.get();
    if (!sub) return;
    if (auto* g = sub->GetComponent<eng::ColorGrading>()) g->SetEnabled(bEnable);
    if (auto* f = sub->GetComponent<eng::BrokenGlassFilterA>()) {
        f->SetEnabled(bEnable);
        f->medium = f->high = f->big = 0;
    }
}

void CameraManagerCore::UpdateSubCamera() {
    eng::Camera* sub = mSubCamera.get();
    if (!m_bSubCamera || !sub) return;
    auto* f = sub->GetComponent<eng::BrokenGlassFilterA>();
    if (!f) return;
    m_fAlpha = std::max(m_fAlpha - 30.0f * eng::Time::deltaTime(), 0.0f);
    // The type picks the strength to drive: HIGH uses big, MEDIUM uses high and SMALL uses medium.
    // OnSubCameraFX has zeroed all three, so the other two stay at 0.
    switch (m_idxBrokenType) {
    case HIGH: f->big = m_fAlpha; break;
    case MEDIUM: f->high = m_fAlpha; break;
    case SMALL: f->medium = m_fAlpha; break;
    default: break;
    }
}

// ---- lens, blueprint, occlusion, FXAA ----------------------------------------------

void CameraManagerCore::OnLensFX(bool bEnable) {
    eng::Log(std::string("OnLensFX = ") + (m_LensFX ? m_LensFX->gameObject().name() : "null") + "/" + (bEnable ? "True" : "False"));
    if (auto* f = m_LensFX.get()) f->SetEnabled(bEnable);
}

void CameraManagerCore::OnBluePrint(bool bEnable) {
    if (auto* f = m_BluePrint.get()) f->SetEnabled(bEnable);
}

void CameraManagerCore::OnOcclusionEffect() {
    if (auto* ao = GetComponent<eng::AmbientOcclusion>()) ao->SetEnabled(true);
}

void CameraManagerCore::Reset() {
    const GameSetting& graphics = world().Service<GameSetting>();
    if (m_policy.postEffect && graphics.GetEnable(GameSetting::BLOOM)) OnBloom(true, false);
    // Checks for an existing filter so that repeated resets do not add a second one.
    if (graphics.GetEnable(GameSetting::FXAA) && !GetComponent<eng::FxaaFilter>())
        m_FXAA = gameObject().AddComponent<eng::FxaaFilter>();
}

// ---- movie blur ---------------------------------------------------------------------

void CameraManagerCore::OnBlurMovie(bool bEnable) {
    // Switches at once to the full radius or to 0, while OnBlurMovieFX moves there over several
    // frames.
    auto* f = m_BlurMovie.get();
    if (!f) return;
    f->SetEnabled(bEnable);
    f->radius = bEnable ? m_fBlueRadius : 0.0f;
}

void CameraManagerCore::OnBlurMovieFX(bool bEnable) {
    // Only the way in enables the filter here. On the way out it has to stay on while the radius
    // shrinks, and UpdateBlurMovie turns it off at 0.
    if (bEnable)
        if (auto* f = m_BlurMovie.get()) f->SetEnabled(true);
    m_bBlueMovie = true;
    m_bBlueDirection = bEnable;
}

void CameraManagerCore::OnBlurMovieRadius(float fRadius) {
    if (auto* f = m_BlurMovie.get()) f->radius = fRadius;
}

void CameraManagerCore::UpdateBlurMovie() {
    auto* f = m_BlurMovie.get();
    if (!m_bBlueMovie || !f) return;
    // The radius changes by 100 per second, so a radius of 5 is gone in 0.05 s.
    const float step = 100.0f * eng::Time::deltaTime();
    if (m_bBlueDirection) {
        f->radius = std::min(f->radius + step, m_fBlueRadius);
        if (f->radius >= m_fBlueRadius) m_bBlueMovie = false;
    } else {
        f->radius -= step;
        if (f->radius <= 0) {
            f->radius = 0;
            OnBlurMovie(false);
            m_bBlueMovie = false;
        }
    }
}

// ---- water (online) -------------------------------------------------------------------

void CameraManagerCore::SetWaterTransform(eng::Transform* trans) {
    if (m_policy.water) m_TransWater = trans;
}

void CameraManagerCore::UpdateWater() {
    // The surface counts as height 0, and exactly 0 is above it. Other level types skip the check.
    if (ScenePartner<ILevelManager>(world()).GetLevelType() == ILevelManager::DARK_04)
        OnWater(transform().position().y >= 0);
}

void CameraManagerCore::OnWater(bool bAbove) {
    // Acts only when the camera changes sides, so the sound and filter are not triggered every
    // frame. Without a water transform it returns before recording the side, and the change is
    // handled once the transform is set.
    if (!m_policy.water || bAbove == m_bWaterSide || !m_TransWater) return;
    m_bWaterSide = bAbove;
    // Turns the water object by 180 degrees about x for a camera below the surface.
    m_TransWater->SetLocalEulerAngles(bAbove ? eng::Vec3(0) : eng::Vec3(180, 0, 0));
    OnWaterFX(!bAbove);
    ScenePartner<IPlayerManager>(world()).OnUserWaterSFX(!bAbove);
}

void CameraManagerCore::OnWaterFX(bool bEnable) {
    if (!m_policy.water) return;
    if (auto* f = m_WaterFX.get()) f->SetEnabled(bEnable);
}

// ---- bloom and depth of field (campaign) -------------------------------------------------

void CameraManagerCore::OnBloom(bool bEnable, bool bDOF) {
    if (!m_policy.postEffect) return;
    eng::Camera* main = eng::Camera::main();
    // Looked up again on each call, as the main camera can change. With no effect found the handle
    // becomes null, and OnDOF and OnDOFAlpha do nothing until a later call finds one.
    m_pFXPro = main ? main->GetComponent<eng::BloomDofEffect>() : nullptr;
    if (auto* fx = m_pFXPro.get()) {
        fx->SetEnabled(true);
        fx->bloom = bEnable;
        fx->depthOfField = bDOF;
        m_bDOF = bDOF;
    }
}

void CameraManagerCore::OnDOF(bool bEnable) {
    if (auto* fx = m_pFXPro.get()) {
        fx->depthOfField = bEnable;
        m_bDOF = bEnable;
    }
}

void CameraManagerCore::OnDOFAlpha(float fValue) {
    auto* fx = m_pFXPro.get();
    // Needs an earlier OnBloom that found the effect, and depth of field switched on.
    if (!fx || !m_bDOF) return;
    // Moves the focus target along its local z by ten times the value: 0.5 puts it at z 5, with x
    // and y at 0.
    if (eng::Transform* target = fx->focusTarget.get()) target->SetLocalPosition({0, 0, fValue * 10.0f});
}
