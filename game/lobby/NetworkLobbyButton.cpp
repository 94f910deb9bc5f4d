/*
 * Registers Open by name and has it change scene through the world's scenes.
 */
#include "game/lobby/NetworkLobbyButton.h"

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

ENG_COMPONENT(NetworkLobbyButton) { r.Method("Open", &NetworkLobbyButton::Open); }

void NetworkLobbyButton::Open() { world().scenes().LoadScene(kScene); }
