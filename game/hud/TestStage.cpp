/*
 * Passes the scene's world to the shared campaign soldier placement when the component starts.
 */
#include "game/hud/TestStage.h"

#include "engine/core/Registry.h"
#include "game/soldier/SoldierPlacement.h"

void TestStage::OnStart() { PlaceCampaignSoldiers(world()); }

ENG_COMPONENT(TestStage) {}
