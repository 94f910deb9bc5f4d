/*
 * Registers an enemy marker's scene values under their names, and reads its position and yaw from
 * the transform on request, so neither is stored in the marker.
 */
#include "game/campaign/NPCAgent.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

ENG_COMPONENT(NPCAgent) {
    r.Field("m_NPCType", &NPCAgent::m_NPCType);
    r.Field("m_NPCState", &NPCAgent::m_NPCState);
    r.Field("m_idxWalk", &NPCAgent::m_idxWalk);
    r.Field("m_idxWave", &NPCAgent::m_idxWave);
    r.Field("m_idxCover", &NPCAgent::m_idxCover);
    r.Field("m_fStartTime", &NPCAgent::m_fStartTime);
}

eng::Vec3 NPCAgent::GetPosition() const { return transform().position(); }
float NPCAgent::GetAngleY() const { return transform().eulerAngles().y; }
