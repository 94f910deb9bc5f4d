/*
 * Registers the marker component with no fields to set.
 */
#include "game/effects/ViewportNode.h"

#include "engine/core/Registry.h"

ENG_COMPONENT(ViewportNode) {}
