#pragma once
// Orbit view turned by touch drags on phones and mouse drags elsewhere,
// within a 40-degree arc.
#include "game/effects/ViewCore.h"

class ViewLogic : public ViewCore {
public:
    ViewLogic() : ViewCore(kViewLogic) {}
    void ProcessingMouse() override;
};
