/*
 * Registers the bones and class that GearCore declares, so a soldier's template can set them.
 */
#include "game/weapons/GearManager.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

ENG_COMPONENT(GearManager) {
    r.Field<std::vector<eng::Ref<eng::Transform>>>("m_transBone", &GearManager::m_transBone);
    r.Field<int>("m_idxClass", &GearManager::m_idxClass);
}
