/*
 * Turns the player markers of a loaded stage into campaign soldiers, ready for play.
 */
#include "game/soldier/SoldierPlacement.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/soldier/EntityNode.h"
#include "game/soldier/PlayerAgent.h"
#include "game/soldier/PlayerNodeS.h"

std::vector<PlayerNodeS*> PlaceCampaignSoldiers(eng::World& world) {
    // Markers are gathered before anything is spawned, so the new soldiers cannot turn up in the
    // tag search.
    std::vector<PlayerAgent*> markers;
    for (eng::GameObject* go : world.FindAllWithTag("Player"))
        if (auto* agent = go->GetComponent<PlayerAgent>()) markers.push_back(agent);
    std::vector<PlayerNodeS*> placed;
    for (PlayerAgent* agent : markers) {
        eng::GameObject* root = world.Instantiate(kCampaignSoldierTemplate, agent->GetPosition(), agent->GetRotation());
        auto* entity = root ? root->GetComponent<EntityNode>() : nullptr;
        eng::GameObject* soldierObject = entity ? entity->GetPlayer() : nullptr;
        auto* soldier = soldierObject ? soldierObject->GetComponent<PlayerNodeS>() : nullptr;
        // A missing template, entity or soldier skips just this marker, so the result can be
        // shorter than the marker list.
        if (!soldier) continue;
        // Set-up comes first; the intro and camera calls work on an initialized soldier.
        soldier->Initialize();
        if (agent->IsIntro()) {
            soldier->SetIntro(agent->GetIntroByIndex(), agent->GetIntroTime());
            if (agent->IsCameraAction()) soldier->OnPlayerCamera(agent->GetCameraPosition(), agent->GetCameraTime());
        }
        placed.push_back(soldier);
    }
    return placed;
}
