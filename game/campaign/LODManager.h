#pragma once
// Fixes the level-of-detail switcher on its object at the online graphics
// quality, and lets that quality drop the finest meshes of the switcher's list.
#include "engine/core/Component.h"

namespace eng {
class LodSwitcher;
}

class LODManager : public eng::Component {
public:
    void OnStart() override;
    // With at least three meshes, quality 1 drops mesh 0 (M0 M1 M2 -> M1 M2 M2)
    // and quality 2 drops meshes 0 and 1 (-> M2 M2 M2); any other leaves the list.
    static void DowngradeMeshes(eng::LodSwitcher& switcher, int quality);
};
