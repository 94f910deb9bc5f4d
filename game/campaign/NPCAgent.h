#pragma once
// Enemy spawn marker: a scene object tagged "Respawn". The director reads it
// once, when the soldier registers; the marker itself does nothing.
#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "game/campaign/NPCManager.h"
#include "game/campaign/NPCNodeS.h"

class NPCAgent : public eng::Component {
public:
    NPCManager::NPCTYPE GetType() const { return m_NPCType; }
    NPCNodeS::NPCSTATE GetState() const { return m_NPCState; }
    int GetWalk() const { return m_idxWalk; }
    int GetWave() const { return m_idxWave; }
    int GetCover() const { return m_idxCover; }
    float GetStartTime() const { return m_fStartTime; }
    eng::Vec3 GetPosition() const;
    // Yaw of the marker in degrees.
    float GetAngleY() const;

    // Scene values.
    NPCManager::NPCTYPE m_NPCType = NPCManager::ZOMBIE_01;
    NPCNodeS::NPCSTATE m_NPCState = NPCNodeS::WALK;
    int m_idxWalk = 0;
    int m_idxWave = 0;
    int m_idxCover = 0;  // 1: starts behind cover
    float m_fStartTime = 0;  // seconds after its wave starts
};
