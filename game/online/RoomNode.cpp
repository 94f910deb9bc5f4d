/*
 * Registers RoomNode with its object reference m_RoomPlayer as its single listed field.
 */
#include "game/online/RoomNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

ENG_COMPONENT(RoomNode) { r.Field("m_RoomPlayer", &RoomNode::m_RoomPlayer); }
