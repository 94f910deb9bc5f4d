#include "game/online/UX_Result.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/net/Network.h"
#include "game/core/UserManager.h"
#include "game/online/PlayerManager.h"

#include <string>

ENG_COMPONENT(UX_Result) {}

void UX_Result::OnResult(RESULTTYPE type) {
    if (UserManager::inst().GetRoomState() > 0) return;
    eng::Log("OnResult = " + std::to_string(static_cast<int>(type)));
    m_fStateTime = 0;
    m_ResultType = type;
    m_ResultState = RESULT;
    if (PlayerManager* registry = PlayerManager::inst()) registry->SetRank(true);
}

void UX_Result::UpdateMaxPlayer() {
    PlayerManager* registry = PlayerManager::inst();
    if (registry && registry->GetPlayerCount() > m_nMaxPlayer) m_nMaxPlayer = registry->GetPlayerCount();
}

void UX_Result::LeaveGame() {
    UserManager::inst().SetRoomState(1);
    if (PlayerManager* registry = PlayerManager::inst()) registry->Clear();
    world().Service<eng::Network>().LeaveRoom();
}
