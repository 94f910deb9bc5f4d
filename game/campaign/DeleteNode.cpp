/*
 * Asks the world to destroy the object in OnStart and does nothing else.
 */
#include "game/campaign/DeleteNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

ENG_COMPONENT(DeleteNode) {}

void DeleteNode::OnStart() { world().Destroy(&gameObject()); }
