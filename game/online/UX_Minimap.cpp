#include "game/online/UX_Minimap.h"

#include "engine/core/Registry.h"
#include "game/effects/CameraManager.h"
#include "game/online/GameState.h"
#include "game/online/PlayerManager.h"
#include "game/soldier/PlayerNode.h"

ENG_COMPONENT(UX_Minimap) { r.Implements<IUXMinimap>(); }

void UX_Minimap::SetVisibleMinimap(bool bVisible) {
    if (bVisible == m_bMinimap) return;
    if (PlayerManager* registry = PlayerManager::inst()) registry->ShowMinimap(bVisible);
    if (GameState* state = GameState::inst()) state->SetMinimap(bVisible);
    if (PlayerNode* node = GetComponent<PlayerNode>())
        if (CameraManager* camera = node->GetCameraManager()) camera->OnBluePrint(bVisible);
    m_bMinimap = bVisible;
}
