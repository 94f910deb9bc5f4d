/*
 * Registers the prop kind so that scene data can set it.
 */
#include "game/campaign/PropAgent.h"

#include "engine/core/Registry.h"

ENG_COMPONENT(PropAgent) { r.Field("m_PropType", &PropAgent::m_PropType); }
