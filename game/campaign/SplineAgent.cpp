/*
 * Registers the waypoint's index so that a scene can set it.
 */
#include "game/campaign/SplineAgent.h"

#include "engine/core/Registry.h"

ENG_COMPONENT(SplineAgent) { r.Field("m_index", &SplineAgent::m_index); }
