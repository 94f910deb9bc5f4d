#pragma once
// Camera effects of the online soldier's camera.
#include "game/effects/CameraManagerCore.h"

class CameraManager : public CameraManagerCore {
public:
    CameraManager() : CameraManagerCore(kOnlineCamera) {}
    void OnCreate() override;
    // The most recently created online camera manager, or null.
    static CameraManager* instance();
    // The online twin's bloom takes one flag and does nothing.
    void OnBloom(bool) {}

protected:
    CameraManagerCore* Instance() const override { return instance(); }
};
