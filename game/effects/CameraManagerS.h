#pragma once
// Camera effects of the campaign soldier's camera.
#include "game/effects/CameraManagerCore.h"

class CameraManagerS : public CameraManagerCore {
public:
    CameraManagerS() : CameraManagerCore(kCampaignCamera) {}
    void OnCreate() override;
    // The most recently created campaign camera manager, or null.
    static CameraManagerS* instance();

protected:
    CameraManagerCore* Instance() const override { return instance(); }
};
