/*
 * Stores the chosen stage number in UserManager, from which WorldManager takes it when it is
 * created.
 */
#include "game/campaign/StageManager.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/core/GameModeS.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"

ENG_COMPONENT(StageManager) { r.Method("SelectStage", &StageManager::SelectStage); }

void StageManager::SelectStage(int index) {
    const GameModeS::GAMEMODE mode = GameModeS::inst().GetGameMode();
    // The index is replaced before it is stored and logged, so the log shows the stage that was
    // stored.
    if (mode == GameModeS::SHOT || mode == GameModeS::BONUS)
        index = UserDataS::inst().GetCharStageByIndex(UserManager::inst().GetType());
    UserManager::inst().SetStage(index);
    eng::Log("SelectStage = " + std::to_string(index) + " / " + GameModeS::GameModeName(mode));
}
