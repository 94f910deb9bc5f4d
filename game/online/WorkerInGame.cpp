/*
 * Ties the local player's presence in a network room to this scene component. OnCreate starts
 * listening and spawns the soldier; from then on the network callbacks keep the PlayerManager
 * registry in step with the room and choose the way back to the menu. Leaving normally goes
 * through the UX_Screen overlay, while a lost or failed connection loads the menu scene directly.
 */
#include "game/online/WorkerInGame.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/core/UserManager.h"
#include "game/online/GameState.h"
#include "game/online/PlayerManager.h"
#include "game/online/RoomManager.h"
#include "game/online/UX_Screen.h"
#include "game/online/WorkerMenu.h"

ENG_COMPONENT(WorkerInGame) {}

eng::Network& WorkerInGame::Net() const { return world().Service<eng::Network>(); }

// The template number is one ahead of the index: 1 gives PlayerSoldier02 and 2 gives
// PlayerSoldier03.
std::string_view WorkerInGame::SoldierTemplate(int character) {
    switch (character) {
        case 1: return "PlayerSoldier02";
        case 2: return "PlayerSoldier03";
        default: return "PlayerSoldier";
    }
}

void WorkerInGame::OnCreate() {
    eng::Network& net = Net();
    // Without a connection there is nothing to spawn into. Returning before AddListener leaves
    // m_bListening false, so OnDestroy has nothing to undo.
    if (!net.connected()) {
        world().scenes().LoadScene(WorkerMenu::SceneNameMenu);
        return;
    }
    // Registered before the spawn, so this object is already listening when the new soldier is
    // reported.
    net.AddListener(this);
    m_bListening = true;
    net.Instantiate(SoldierTemplate(UserManager::inst().GetType()), transform().position(), eng::Quat(1, 0, 0, 0), 0);
}

void WorkerInGame::OnDestroy() {
    if (m_bListening) Net().RemoveListener(this);
}

void WorkerInGame::OnPlayerEntered(const eng::NetPlayer& player) {
    // The master check below leaves a single sender for the map call. It is made anew for each
    // entry, so a new master takes over this duty without any work in OnMasterSwitched.
    eng::Log("OnPlayerConnected: " + player.nickname);
    // Every entering player gets the map, also once the match has begun there.
    if (!Net().isMasterClient()) return;
    GameState* state = GameState::inst();
    RoomManager* room = RoomManager::inst();
    if (state && room) state->SendMapChange(room->GetMapByIndex());
}

void WorkerInGame::OnPlayerLeft(const eng::NetPlayer& player) {
    eng::Log("OnPlayerDisconneced: " + player.nickname);
    if (PlayerManager* registry = PlayerManager::inst()) registry->RemovePlayer(player.actorNumber);
}

void WorkerInGame::OnMasterSwitched(const eng::NetPlayer& newMaster) {
    eng::Log("OnMasterClientSwitched: " + newMaster.nickname);
}

void WorkerInGame::OnLeftRoom() {
    eng::Log("OnLeftRoom (local)");
    // State and team belong to the room just left; resetting them keeps them from carrying over
    // into the next one.
    if (PlayerManager* registry = PlayerManager::inst()) {
        registry->SetUserState(0);
        registry->SetUserTeam(PlayerManager::TEAM_NONE);
    }
    UX_Screen::inst().LoadLevelSync(WorkerMenu::SceneNameMenu);
}

void WorkerInGame::OnDisconnected(std::string_view cause) {
    eng::Log("OnDisconnectedFromServer: " + std::string(cause));
    world().scenes().LoadScene(WorkerMenu::SceneNameMenu);
}

void WorkerInGame::OnConnectionFailed(std::string_view cause) {
    eng::Log("OnFailedToConnect: " + std::string(cause));
    world().scenes().LoadScene(WorkerMenu::SceneNameMenu);
}

void WorkerInGame::OnNetworkInstantiate(eng::GameObject& object, const eng::NetInstantiateInfo& info) {
    eng::Log("OnNetworkInstantiate " + object.name() + " by " + std::to_string(info.sender));
}

void WorkerInGame::OnRemovingNetworkObject(eng::GameObject& object) {
    eng::Log("RemoveInstantiatedGO = " + object.name());
    // A soldier model sits under a parent object that goes with it.
    if (object.name() != "soldier_1" && object.name() != "soldier_ru") return;
    // Destroying the parent takes the model with it. Objects with other names are left alone here.
    if (eng::Transform* parent = object.transform().parent()) world().Destroy(&parent->gameObject());
}
