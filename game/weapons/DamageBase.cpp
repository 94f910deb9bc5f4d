/*
 * Registers the shared damage fields by name; Damage registers the same five again for itself.
 */
#include "game/weapons/DamageBase.h"

#include "engine/core/Registry.h"

ENG_COMPONENT(DamageBase) {
    r.Field("Effect", &DamageBase::Effect);
    r.Field("LifeTimeEffect", &DamageBase::LifeTimeEffect);
    r.Field("Owner", &DamageBase::Owner);
    r.Field("Damage", &DamageBase::Damage);
    r.Field("TargetTag", &DamageBase::TargetTag);
}
