/*
 * Adds up frame time and, once past the limit, tries to load the level on each frame until m_bLoad
 * is set.
 */
#include "game/lobby/LUI_PlayTime.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "game/screens/StageEntry.h"

ENG_COMPONENT(LUI_PlayTime) {
    r.Field("m_SceneLoader", &LUI_PlayTime::m_SceneLoader);
    r.Field("m_RT", &LUI_PlayTime::m_RT);
    r.Field("m_strLevel", &LUI_PlayTime::m_strLevel);
    r.Field("m_fMaxTime", &LUI_PlayTime::m_fMaxTime);
}

void LUI_PlayTime::OnUpdate() {
    if (m_bLoad) return;
    m_fPlayTime += eng::Time::deltaTime();
    if (m_fPlayTime > m_fMaxTime) OnLoadLevel();
}

void LUI_PlayTime::OnLoadLevel() {
    // A visible panel sets m_bLoad too, so the timer ends for good without loading, even if the
    // panel is hidden later.
    if (eng::GameObject* panel = m_RT.get(); panel && panel->activeInHierarchy()) {
        m_bLoad = true;
        return;
    }
    if (m_strLevel.empty()) return;  // asked again next frame
    StageEntry::LoadLevel(m_strLevel);
    m_bLoad = true;
}
