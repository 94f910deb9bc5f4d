/*
 * Registers the vault state's behaviour class, which adds no behaviour.
 */
#include "game/lobby/VaultState.h"

ENG_STATE_BEHAVIOUR(VaultState);
