/*
 * Reads the quality setting once at start, fixes the switcher at that level and then shifts its
 * mesh list; a later change of the setting does nothing here.
 */
#include "game/campaign/LODManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/Effects.h"
#include "game/core/GameSetting.h"

#include <string>

ENG_COMPONENT(LODManager) {}

void LODManager::OnStart() {
    const int quality = GameSetting::inst().GetState(GameSetting::QUALITY);
    eng::Log("nLOD = " + std::to_string(quality));
    // Listed after the switcher on its object, so the switcher has set itself up.
    auto* switcher = GetComponent<eng::LodSwitcher>();
    if (!switcher) return;
    switcher->SetFixedLevel(quality);
    DowngradeMeshes(*switcher, quality);
}

void LODManager::DowngradeMeshes(eng::LodSwitcher& switcher, int quality) {
    auto& m = switcher.meshes;
    if (m.size() < 3) return;
    if (quality == 1) {
        // Mesh 0 must be overwritten before mesh 1: the other way round mesh 1 would be lost and
        // all three places would hold mesh 2.
        m[0] = m[1];
        m[1] = m[2];
    } else if (quality == 2) {
        m[0] = m[2];
        m[1] = m[2];
    }
}
