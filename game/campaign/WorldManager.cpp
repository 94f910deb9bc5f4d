#include "game/campaign/WorldManager.h"

#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/Effects.h"
#include "game/core/UserManager.h"
#include "game/soldier/SoldierPlacement.h"

#include <string>

ENG_COMPONENT(WorldManager) {
    r.Field("m_listLevel", &WorldManager::m_listLevel);
    r.Field("m_tranPlayer", &WorldManager::m_tranPlayer);
    r.Field("m_tranRotation", &WorldManager::m_tranRotation);
}

eng::Plane WorldManager::BlockPlane(eng::Vec3 P, eng::Vec3 R) {
    const eng::Vec3 U(0, 1, 0);
    return eng::Plane(P, P + R + U, P - R + U);
}

void WorldManager::OnCreate() {
    mListLevelInfo.clear();
    m_idxStage = UserManager::inst().GetStage();
    LoadPlayerInfo();
}

void WorldManager::LoadPlayerInfo() {
    const auto placed = PlaceCampaignSoldiers(world());
    eng::Log("player count = " + std::to_string(placed.size()));
}
