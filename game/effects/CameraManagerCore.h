#pragma once
// The screen effects of a soldier's camera, shared by the online twin
// (CameraManager) and the campaign twin (CameraManagerS). What differs is the
// CameraPolicy below; each twin keeps its own "last created instance".
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <map>

namespace eng {
class AmbientOcclusion;
class BloomDofEffect;
class BlueprintFilter;
class BrokenGlassFilterA;
class BrokenGlassFilterB;
class Camera;
class ColorGrading;
class FxaaFilter;
class LensFilter;
class MovieBlurFilter;
class Transform;
class UnderwaterFilter;
}  // namespace eng

struct CameraPolicy {
    bool colorGradingSetup;    // colour grading, look-up texture and skybox at set-up
    bool bloomSettingCracks;   // the online BLOOM setting switches the first glass filter on
    bool subCamera;            // looks for the "SubCamera"
    bool occlusion;            // switches ambient occlusion on at set-up
    bool qualityBloom;         // campaign QUALITY 2 switches bloom on at set-up
    bool water;                // the water step and operations
    bool postEffect;           // bloom and depth of field on the main camera
};
inline constexpr CameraPolicy kOnlineCamera{
    .colorGradingSetup = true,
    .bloomSettingCracks = true,
    .subCamera = true,
    .occlusion = true,
    .qualityBloom = false,
    .water = true,
    .postEffect = false,
};
inline constexpr CameraPolicy kCampaignCamera{
    .colorGradingSetup = false,
    .bloomSettingCracks = false,
    .subCamera = false,
    .occlusion = false,
    .qualityBloom = true,
    .water = false,
    .postEffect = true,
};

class CameraManagerCore : public eng::Component {
public:
    enum BROKENTYPE { SMALL = 0, MEDIUM = 1, HIGH = 2, MAX = 3 };
    struct BrokenNode {
        int index = 0;
        float alpha = 1;
    };

    explicit CameraManagerCore(const CameraPolicy& policy) : m_policy(policy) {}
    const CameraPolicy& policy() const { return m_policy; }

    void OnStart() override;
    void OnUpdate() override;

    void Shake(float duration, float amount);
    void OnCameraFX(float fStrength);
    void OnCameraFXEnable(bool bEnable);
    void OnBroken2();
    void AddBrokenNode(int index, float alpha);
    void UpdateBrokenNode(int index, float alpha);
    void OnSubCamera(bool bEnable, BROKENTYPE type);
    void OnSubCameraFX(bool bEnable);
    void OnLensFX(bool bEnable);
    void OnBluePrint(bool bEnable);
    void OnBlurMovie(bool bEnable);
    void OnBlurMovieFX(bool bEnable);
    void OnBlurMovieRadius(float fRadius);
    void OnOcclusionEffect();
    void Reset();

    // Water (online twin only; nothing on the campaign twin).
    void SetWaterTransform(eng::Transform* trans);
    void OnWater(bool bAbove);
    void OnWaterFX(bool bEnable);

    // Bloom and depth of field (campaign twin only).
    void OnBloom(bool bEnable, bool bDOF);
    void OnDOF(bool bEnable);
    void OnDOFAlpha(float fValue);
    void OnCameraFXByFinish(float fStrength);

    // Per-frame steps, in frame order.
    void UpdateBroken();
    void UpdateCameraFX();
    void UpdateSubCamera();
    void UpdateWater();
    void UpdateBlurMovie();

    bool isShaking() const { return m_bShaking; }

    eng::Vec3 _originalPos{0};
    float _timeAtLastFrame = 0;
    float _fakeDelta = 0;
    eng::Ref<eng::Camera> mSubCamera;
    bool m_bCameraFX = false;
    bool m_bSubCamera = false;
    float m_fFXAlpha = 0;
    float m_fAlpha = 0;
    BROKENTYPE m_idxBrokenType = HIGH;
    eng::Ref<eng::BrokenGlassFilterA> m_BrokenGlass1;
    eng::Ref<eng::BrokenGlassFilterB> m_BrokenGlass2;
    eng::Ref<eng::LensFilter> m_LensFX;
    eng::Ref<eng::UnderwaterFilter> m_WaterFX;
    eng::Ref<eng::MovieBlurFilter> m_BlurMovie;
    eng::Ref<eng::BlueprintFilter> m_BluePrint;
    eng::Ref<eng::FxaaFilter> m_FXAA;
    std::map<int, BrokenNode> mListBroken;
    bool m_bWaterSide = true;
    eng::Ref<eng::Transform> m_TransWater;
    bool m_bBlueMovie = true;
    bool m_bBlueDirection = true;
    float m_fBlueRadius = 100;
    eng::Ref<eng::BloomDofEffect> m_pFXPro;
    bool m_bDOF = false;

protected:
    // The twin's "last created instance"; the shake always acts on it.
    virtual CameraManagerCore* Instance() const = 0;

private:
    void FindFilters();
    eng::Seq DoShake(float duration, float amount);
    const CameraPolicy& m_policy;
    bool m_bShaking = false;
};
