/*
 * Runs an impact that happens once: the timer in OnUpdate and a contact in OnCollisionEnter both
 * lead to Active, and m_bActivated lets only the first call through. OnStart must run first, as it
 * records the time the timer counts from. Active itself deals no damage; ExplosionDamage and
 * NormalDamage are separate calls that send it.
 */
#include "game/weapons/Damage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/effects/FXManager.h"

ENG_COMPONENT(Damage) {
    r.Field<std::shared_ptr<eng::JsonAsset>>("Effect", &Damage::Effect);
    r.Field<float>("LifeTimeEffect", &Damage::LifeTimeEffect);
    r.Field<eng::Ref<eng::GameObject>>("Owner", &Damage::Owner);
    // Inside this class the name Damage::Damage means the constructor, so the inherited number has
    // to be reached through DamageBase.
    r.Field<int>("Damage", &DamageBase::Damage);
    r.Field<std::vector<std::string>>("TargetTag", &Damage::TargetTag);
    r.Field("Explosive", &Damage::Explosive);
    r.Field("ExplosionRadius", &Damage::ExplosionRadius);
    r.Field("ExplosionForce", &Damage::ExplosionForce);
    r.Field("HitedActive", &Damage::HitedActive);
    r.Field("TimeActive", &Damage::TimeActive);
    r.Field("RandomTimeActive", &Damage::RandomTimeActive);
    r.Field("DestroyAfterObject", &Damage::DestroyAfterObject);
    r.Field("DestryAfterDuration", &Damage::DestryAfterDuration);
    r.Field("m_bDecal", &Damage::m_bDecal);
    r.Method("SetParentTans", &Damage::SetParentTans);
    r.Method("Active", &Damage::Active);
}

void Damage::SetParentTans(eng::Transform* trans) { m_TransParent = trans; }

DamagePackage Damage::Package() const { return DamagePackage{DamageBase::Damage, Owner}; }

void Damage::OnStart() {
    timetemp = eng::Time::time();
    // Overwrites the setting itself: a TimeActive of 4 becomes a value between 2 and 4.
    if (RandomTimeActive) TimeActive = eng::Rand::Range(0.5f * TimeActive, TimeActive);
    // Keeps the projectile from hitting whoever fired it; this needs a collider on both objects.
    if (eng::GameObject* owner = Owner.get()) {
        auto* mine = GetComponent<eng::Collider>();
        auto* theirs = owner->GetComponent<eng::Collider>();
        if (mine && theirs) eng::Physics::IgnoreCollision(*mine, *theirs, true);
    }
}

void Damage::OnUpdate() {
    // A TimeActive of 0 or less turns the timer off, leaving contacts or a direct call to trigger
    // the impact.
    if (TimeActive > 0 && eng::Time::time() >= timetemp + TimeActive) Active();
}

void Damage::OnCollisionEnter(const eng::Collision& collision) {
    eng::Collider* other = collision.collider;
    if (!other || !HitedActive) return;
    if (other->gameObject().CompareTag("Particle")) return;
    Active();
}

void Damage::Active() {
    if (m_bActivated) return;
    m_bActivated = true;
    eng::Transform& self = transform();
    if (Effect) {
        if (eng::GameObject* fx = world().Instantiate(Effect->path(), self.position(), self.rotation(), m_TransParent.get()))
            world().Destroy(fx, LifeTimeEffect);
    }
    // The decal lies at height 0 below the impact, whatever the height of the hit.
    if (m_bDecal)
        if (FXManager* spawner = FXManager::inst())
            spawner->EmmitFX(FXManager::FX_DECAL_01, {self.position().x, 0, self.position().z}, m_TransParent.get());
    // The trail is unparented before this object is destroyed, otherwise it would go with it. A
    // rate of 0 stops new particles while those in the air live out DestryAfterDuration.
    if (eng::GameObject* trail = DestroyAfterObject.get()) {
        trail->transform().SetParent(nullptr, true);
        if (auto* ps = trail->GetComponent<eng::ParticleSystem>()) ps->rate = 0;
        world().Destroy(trail, DestryAfterDuration);
    }
    world().Destroy(&gameObject());
}

// Sends the full Damage to what the sphere touches, with no falloff by distance. Only the number
// is sent, not the owner.
void Damage::ExplosionDamage() {
    const eng::Vec3 at = transform().position();
    const DamagePackage pkg = Package();
    for (eng::Collider* c : eng::Physics::OverlapSphere(at, ExplosionRadius)) {
        c->gameObject().Send("ApplyDamage", pkg.Damage);
        if (auto* body = c->gameObject().GetComponent<eng::Rigidbody>())
            body->AddExplosionForce(ExplosionForce, at, ExplosionRadius, 3.0f);
    }
}

void Damage::NormalDamage(const eng::Collision& collision) {
    if (collision.collider) collision.collider->gameObject().Send("ApplyDamage", Package().Damage);
}
