#pragma once
// Orbit view without vertical input or arc limit, read once per physics step;
// drives the lobby diorama with its turning speed.
#include "engine/core/Object.h"
#include "game/effects/ViewCore.h"

class ViewManager : public ViewCore {
public:
    ViewManager() : ViewCore(kViewManager) {}
    void OnFixedStep() override { ProcessingMouse(); }
    void ProcessingMouse() override;

    // The diorama slider's object; its IDioramaNode receives SetAngle(angleSpeed) each frame.
    eng::Ref<eng::GameObject> m_DioramaNode;

protected:
    void AfterTurn() override;
};
