#pragma once
// The impact script of projectile and bullet effects: on a collision or when
// its timer runs out it spawns its impact effect and optional ground decal,
// lets a trailing child fade out and removes itself.
#include "engine/core/Object.h"
#include "game/effects/IDamage.h"
#include "game/weapons/DamageBase.h"

namespace eng {
class Transform;
}

class Damage : public DamageBase, public IDamage {
public:
    void OnStart() override;
    void OnUpdate() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    void SetParentTans(eng::Transform* trans) override;
    void Active();
    void ExplosionDamage();
    void NormalDamage(const eng::Collision& collision);
    bool activated() const { return m_bActivated; }

    bool Explosive = false;
    float ExplosionRadius = 20;
    float ExplosionForce = 1000;
    bool HitedActive = true;
    float TimeActive = 0;
    bool RandomTimeActive = false;
    float timetemp = 0;
    eng::Ref<eng::GameObject> DestroyAfterObject;
    float DestryAfterDuration = 10;
    eng::Ref<eng::Transform> m_TransParent;
    bool m_bDecal = false;

private:
    DamagePackage Package() const;
    bool m_bActivated = false;   // one impact, even if several contacts arrive in its last frame
};
