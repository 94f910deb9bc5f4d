#pragma once
// The animator state behaviour of the vault state; it has no behaviour.
#include "engine/anim/StateBehaviour.h"

class VaultState : public eng::StateBehaviour {};
