/*
 * Runs rigid-body simulation, contact messages and spatial queries on top of Bullet. Components
 * attach and detach themselves, which only edits the list of PhysBody records and sets dirty
 * flags; Sync later builds or moves the Bullet objects, and steps and queries call it first. A
 * step then integrates velocities, lets Bullet solve, writes poses back to the transforms, and
 * compares the touching pairs with those of the previous step to send enter and exit messages.
 * Bullet objects carry their PhysBody as user pointer, so a record must keep its address while its
 * object is in the world.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternal.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Pointer.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace eng {

using detail::FromBt;
using detail::Part;
using detail::PhysBody;
using detail::ToBt;

namespace {

// Friction and restitution of two colliders combine by their average.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // Friction 0.6 against 0.2 gives 0.4.
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// Bullet also keeps manifold points for shapes that are merely close, so contacts and overlaps are
// filtered by this distance.
constexpr float kTouching = 0.001f;  // contact distance that counts as touching

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// A layer outside 0..31 yields no bit, so no query mask can match that collider.
std::uint32_t LayerBit(const Collider& c) {
    const int l = c.gameObject().layer();
    return (l >= 0 && l < 32) ? (1u << l) : 0u;
}

using PairKey = std::pair<std::uint64_t, std::uint64_t>;
// Orders the two ids so that a pair has one key whichever side comes first: ids 7 and 3 give {3,
// 7} both ways.
PairKey KeyOf(const Collider* a, const Collider* b) {
    const auto x = a->InstanceId(), y = b->InstanceId();
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

}  // namespace

// Owns the Bullet world and the records that connect it to components. Member order matters: dyn
// is built from the config, dispatcher, broadphase and solver above it, and reverse destruction
// ends it before them.
struct PhysicsWorld::Impl {
    // Decides which overlapping boxes become Bullet pairs. Once installed, Bullet asks it instead
    // of comparing the collision groups and masks.
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
            auto* b0 = static_cast<PhysBody*>(o0->getUserPointer());
            auto* b1 = static_cast<PhysBody*>(o1->getUserPointer());
            if (!b0 || !b1) return true;  // query objects
            return impl->ShouldCollide(*b0, *b1);
        }
    };

    // A pair found touching in the latest step. The trigger flag is stored so that the exit
    // message is of the right kind.
    struct PairState {
        Ref<Collider> a, b;
        bool trigger = false;
    };
    // A message waiting to be sent. It holds references instead of bare pointers, because an
    // earlier callback may destroy either collider before this event's turn.
    struct Event {
        Ref<Collider> a, b;
        bool trigger = false;
        bool enter = true;
        std::vector<ContactPoint> contacts;  // as seen from a
        Vec3 relativeVelocity{0};            // of b relative to a
    };

    World& world;
    PhysicsWorld& self;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
    // Held by unique_ptr so that growth of the vector leaves the records in place; components and
    // Bullet keep raw pointers to them.
    std::vector<std::unique_ptr<PhysBody>> bodies;
    std::set<PairKey> ignored;
    std::map<PairKey, PairState> pairs;
    // The world's pose counter at the last Sync. While it is unchanged and anyDirty is false, Sync
    // has nothing to do.
    std::uint64_t seenCounter = ~std::uint64_t{0};
    bool anyDirty = true;
    int hook = 0;
    int colliders = 0;

    Impl(World& w, PhysicsWorld& s) : world(w), self(s) {
        // These two callbacks are Bullet globals, so they apply to every Bullet world in the
        // process.
        gCalculateCombinedFrictionCallback = &AverageFriction;
        gCalculateCombinedRestitutionCallback = &AverageRestitution;
        filter.impl = this;
        dyn.getPairCache()->setOverlapFilterCallback(&filter);
        dyn.setGravity(btVector3(0, 0, 0));  // gravity is applied to velocities by us
        // Bullet then refreshes boxes of active objects only, so Place updates the box of a moved
        // object itself.
        dyn.setForceUpdateAllAabbs(false);
    }

    // Components may still hold pointers into the bodies, so the links are cleared while the
    // records exist. Objects leave the Bullet world before the vector frees them.
    ~Impl() {
        for (auto& b : bodies) {
            if (b->inWorld) dyn.removeCollisionObject(b->object.get());
            for (auto& p : b->parts) p.collider->m_body = nullptr;
            if (b->isRigid && b->rb) b->rb->m_body = nullptr;
        }
    }

    // Tells whether two bodies may form a pair at all. Triggers need a Rigidbody on at least one
    // side; solid bodies need at least one that is dynamic, so kinematic against static is
    // refused.
    bool ShouldCollide(const PhysBody& a, const PhysBody& b) const {
        if (a.rb && a.rb == b.rb) return false;  // a body's own triggers
        if (a.parts.empty() || b.parts.empty()) return false;
        if (!a.rb && !b.rb) return false;         // static against static
        // Looking at the first part is enough: a trigger is alone in its body, and a rigid
        // compound never holds triggers.
        const bool trig = a.parts[0].collider->isTrigger() || b.parts[0].collider->isTrigger();
        const bool dynA = a.isRigid && !a.rb->isKinematic();
        const bool dynB = b.isRigid && !b.rb->isKinematic();
        if (!trig && !dynA && !dynB) return false;
        const Layers& layers = world.Service<Layers>();
        // The layer of a compound is that of the Rigidbody's object, whatever layers its child
        // colliders have. Queries differ: they read the layer of the single collider.
        const int la = a.anchor->gameObject().layer(), lb = b.anchor->gameObject().layer();
        if (!layers.LayersCollide(la, lb)) return false;
        if (ignored.empty()) return true;
        // One part pair that isn't ignored keeps the bodies paired. With two parts against one,
        // ignoring a single pair of the two changes nothing here.
        for (const Part& pa : a.parts)
            for (const Part& pb : b.parts)
                if (!ignored.count(KeyOf(pa.collider, pb.collider))) return true;
        return false;
    }

    // ---- bodies ----

    static Rigidbody* OwnerBody(const Collider& c) {
        // Walks from the collider's own object up to the root. A Rigidbody with no m_body isn't
        // attached, so it is passed over and the search goes on above it.
        for (Transform* t = &c.transform(); t; t = t->parent())
            if (auto* rb = t->gameObject().GetComponent<Rigidbody>())
                if (rb->m_body) return rb;
        return nullptr;
    }

    // Only registers the record. It starts dirty, so the Bullet object is created at the next
    // Sync; the caller must add the parts.
    PhysBody& NewBody(Rigidbody* rb, bool isRigid, Transform& anchor) {
        auto b = std::make_unique<PhysBody>();
        b->owner = this;
        b->rb = rb;
        b->isRigid = isRigid;
        b->anchor = &anchor;
        bodies.push_back(std::move(b));
        anyDirty = true;
        return *bodies.back();
    }

    void RemoveFromWorld(PhysBody& b) {
        if (!b.inWorld) return;
        if (auto* r = b.rigid()) dyn.removeRigidBody(r);
        else dyn.removeCollisionObject(b.object.get());
        b.inWorld = false;
    }

    // The reference is dead after this call. The object leaves the Bullet world first because
    // erasing the record frees it.
    void DeleteBody(PhysBody& b) {
        RemoveFromWorld(b);
        for (auto it = bodies.begin(); it != bodies.end(); ++it)
            if (it->get() == &b) { bodies.erase(it); break; }
    }

    // Forgets the touching pairs, so no exit message follows, and also the ignored pairs. A
    // collider that is detached and attached again therefore has to be ignored anew.
    void DropPairsOf(const Collider& c) {
        const auto id = c.InstanceId();
        for (auto it = pairs.begin(); it != pairs.end();)
            it = (it->first.first == id || it->first.second == id) ? pairs.erase(it) : std::next(it);
        for (auto it = ignored.begin(); it != ignored.end();)
            it = (it->first == id || it->second == id) ? ignored.erase(it) : std::next(it);
    }

    void AttachCollider(Collider& c) {
        if (c.m_body) return;
        Rigidbody* rb = OwnerBody(c);
        // Three cases: a solid collider under an attached Rigidbody joins its compound; a trigger
        // there gets its own body that still names the Rigidbody; with no Rigidbody, the collider
        // gets a static body where rb is null.
        if (rb && !c.isTrigger()) {
            PhysBody& b = *rb->m_body;
            b.parts.emplace_back();
            b.parts.back().collider = &c;
            c.m_body = &b;
            b.dirty = true;
        } else {
            PhysBody& b = NewBody(rb, false, c.transform());
            b.parts.emplace_back();
            b.parts.back().collider = &c;
            c.m_body = &b;
        }
        ++colliders;
        anyDirty = true;
    }

    void DetachCollider(Collider& c) {
        PhysBody* b = c.m_body;
        if (!b) return;
        c.m_body = nullptr;
        --colliders;
        DropPairsOf(c);
        if (b->isRigid) {
            auto& ps = b->parts;
            // Out of the simulation until rebuilt: the compound still points at the part's shape.
            RemoveFromWorld(*b);
            ps.erase(std::remove_if(ps.begin(), ps.end(), [&](const Part& p) { return p.collider == &c; }), ps.end());
            b->dirty = true;
            anyDirty = true;
        } else {
            // Static and trigger bodies hold exactly one collider, so the body goes with it.
            DeleteBody(*b);
        }
    }

    void AttachRigidbody(Rigidbody& rb) {
        if (rb.m_body) return;
        PhysBody& b = NewBody(&rb, true, rb.transform());
        // Must be set before the loop: OwnerBody only recognises a Rigidbody whose m_body is set.
        rb.m_body = &b;
        // Colliders below that now belong to this body move into it.
        // (Triggers below are re-made too: they now ride on the body.)
        for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>())
            if (c->m_body && OwnerBody(*c) == &rb && c->m_body->rb != &rb) {
                // Detach and attach again picks the right kind of body, at the price of the
                // collider's touching and ignored pairs.
                DetachCollider(*c);
                AttachCollider(*c);
            }
    }

    void DetachRigidbody(Rigidbody& rb) {
        PhysBody* b = rb.m_body;
        if (!b) return;
        // Saves the motion in the component, where Rebuild takes it from if the Rigidbody is
        // attached again. A body that was never built has no Bullet object, and the component's
        // values stay as they are.
        if (auto* r = b->rigid()) {
            rb.m_velocity = FromBt(r->getLinearVelocity());
            rb.m_angularVelocity = FromBt(r->getAngularVelocity());
        }
        // Collected up front, because detaching edits both b->parts and the bodies vector that
        // these loops walk.
        std::vector<Collider*> orphans;
        for (auto& p : b->parts) orphans.push_back(p.collider);
        for (auto& other : bodies)
            if (!other->isRigid && other->rb == &rb) orphans.push_back(other->parts[0].collider);
        for (Collider* c : orphans) DetachCollider(*c);
        // Cleared before the colliders are attached again, so OwnerBody skips this Rigidbody and
        // they go to one further up or become static.
        rb.m_body = nullptr;
        DeleteBody(*b);
        for (Collider* c : orphans) AttachCollider(*c);
    }

    // ---- placing and building ----

    static std::uint64_t StampOf(const PhysBody& b) {
        // The newest pose stamp of the anchor and the parts. Sync compares it with the stored one,
        // so moving a child collider is noticed even when the body's own object stays still.
        std::uint64_t s = b.anchor->poseStamp();
        for (const Part& p : b.parts) s = std::max(s, p.collider->transform().poseStamp());
        return s;
    }

    // World pose of the collider's centre. A btTransform carries no scale, so Rebuild puts the
    // scale into the shape instead.
    static btTransform PartPose(const Collider& c) {
        const Transform& t = c.transform();
        return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center())));
    }

    static btTransform AnchorPose(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

    void UpdateChildPoses(PhysBody& b) {
        // A child pose is relative to the anchor: with no rotation, an anchor at x = 2 and a part
        // at x = 5 give a local x of 3.
        const btTransform inv = AnchorPose(*b.anchor).inverse();
        for (std::size_t i = 0; i < b.parts.size(); ++i) {
            b.parts[i].local = inv * PartPose(*b.parts[i].collider);
            if (b.compound) b.compound->updateChildTransform(static_cast<int>(i), b.parts[i].local, false);
        }
        // The calls above pass false to put off the box update, so it is done once here for the
        // whole compound.
        if (b.compound) b.compound->recalculateLocalAabb();
    }

    // Moves the built object to where its transform is. The object must exist, but needn't be in
    // the world yet.
    void Place(PhysBody& b) {
        if (b.isRigid) {
            const btTransform pose = AnchorPose(*b.anchor);
            b.object->setWorldTransform(pose);
            // With both poses equal, Bullet sees no movement between steps, so a moved kinematic
            // body counts as teleported and gets no velocity from the jump.
            b.object->setInterpolationWorldTransform(pose);
        } else {
            b.object->setWorldTransform(PartPose(*b.parts[0].collider));
        }
        if (b.inWorld) dyn.updateSingleAabb(b.object.get());
        // Recorded last, so the next Sync treats this pose as already known.
        b.stamp = StampOf(b);
    }

    // Bullet multiplies motion by these factors: freezing only position Y gives the linear factor
    // (1, 0, 1).
    static void ApplyFactors(btRigidBody& r, int flags) {
        auto keep = [&](int bit) { return (flags & bit) ? 0.0f : 1.0f; };
        r.setLinearFactor(btVector3(keep(kFreezePositionX), keep(kFreezePositionY), keep(kFreezePositionZ)));
        r.setAngularFactor(btVector3(keep(kFreezeRotationX), keep(kFreezeRotationY), keep(kFreezeRotationZ)));
    }

    void Rebuild(PhysBody& b) {
        // Velocity has to survive the replacement of the Bullet body. It comes from the old body,
        // or from the component if none was built yet.
        Vec3 keepV{0}, keepW{0};
        if (auto* r = b.rigid()) {
            keepV = FromBt(r->getLinearVelocity());
            keepW = FromBt(r->getAngularVelocity());
        } else if (b.isRigid) {
            keepV = b.rb->m_velocity;
            keepW = b.rb->m_angularVelocity;
        }
        // Take down from the outside in: the world points to the object, the object to the
        // compound, and the compound to the part shapes that are replaced below.
        RemoveFromWorld(b);
        b.object.reset();
        b.compound.reset();
        for (Part& p : b.parts) {
            // Remembered so that Sync can tell a change of scale, which needs new shapes, from a
            // plain move.
            p.scale = p.collider->transform().lossyScale();
            detail::BuildPartShape(p, *p.collider, p.scale, b.isRigid, world);
        }
        const Collider* first = b.parts.empty() ? nullptr : b.parts[0].collider;
        if (b.isRigid) {
            Rigidbody& rb = *b.rb;
            b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
            // The children go in with identity poses; UpdateChildPoses sets the real ones right
            // after.
            for (Part& p : b.parts) b.compound->addChildShape(btTransform::getIdentity(), p.shape.get());
            UpdateChildPoses(b);
            // Bullet reads mass 0 as immovable, so a dynamic body is given at least 1e-6.
            const float mass = rb.isKinematic() ? 0.0f : std::max(rb.mass(), 1e-6f);
            btVector3 inertia(0, 0, 0);
            if (mass > 0) {
                // With no shape to derive inertia from, a tenth of the mass is used on each axis:
                // mass 2 gives 0.2. The body can then still turn.
                if (b.parts.empty()) inertia = btVector3(mass, mass, mass) * 0.1f;
                else b.compound->calculateLocalInertia(mass, inertia);
            }
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), inertia);
            // A Bullet body has one friction and one restitution, so the first part's values stand
            // for the whole compound.
            info.m_friction = first ? first->friction() : Collider::kDefaultFriction;
            info.m_restitution = first ? first->restitution() : Collider::kDefaultRestitution;
            // Damping stays off because IntegrateVelocities applies drag itself; both together
            // would slow the body twice.
            info.m_linearDamping = 0;
            info.m_angularDamping = 0;
            auto r = std::make_unique<btRigidBody>(info);
            if (rb.isKinematic()) r->setCollisionFlags(r->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // The body never falls asleep, so velocity changes take effect without having to wake
            // it.
            r->setActivationState(DISABLE_DEACTIVATION);
            ApplyFactors(*r, rb.constraints());
            r->setUserPointer(&b);
            b.object = std::move(r);
            // The pose must be set before the body is added, because the broadphase box is made
            // from it.
            Place(b);
            dyn.addRigidBody(b.rigid(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            // Adding a body hands it the world's gravity, so the body's own value is set after
            // that.
            b.rigid()->setGravity(btVector3(0, 0, 0));
            if (!rb.isKinematic()) {
                b.rigid()->setLinearVelocity(ToBt(keepV));
                b.rigid()->setAngularVelocity(ToBt(keepW));
            }
        } else {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(b.parts[0].shape.get());
            // A trigger riding on a Rigidbody moves with it and is therefore kinematic; anything
            // else here is static.
            int flags = b.rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
            // Contacts are still found and reported, but push nothing.
            if (first->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            o->setCollisionFlags(flags);
            if (b.rb) o->setActivationState(DISABLE_DEACTIVATION);
            o->setFriction(first->friction());
            o->setRestitution(first->restitution());
            o->setUserPointer(&b);
            b.object = std::move(o);
            Place(b);
            dyn.addCollisionObject(b.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
        b.inWorld = true;
        dyn.updateSingleAabb(b.object.get());
        b.dirty = false;
    }

    // Brings the simulation up to date with shape edits and transform writes.
    void Sync() {
        const std::uint64_t counter = world.internal().poseCounter;
        if (!anyDirty && counter == seenCounter) return;
        for (auto& bp : bodies) {
            PhysBody& b = *bp;
            // A rebuild also places the body, so the checks below aren't needed for it.
            if (b.dirty) { Rebuild(b); continue; }
            if (StampOf(b) == b.stamp) continue;
            bool rescaled = false;
            for (const Part& p : b.parts)
                if (p.collider->transform().lossyScale() != p.scale) rescaled = true;
            if (rescaled) { Rebuild(b); continue; }
            // A child may have moved relative to the body, so the compound's child poses are
            // refreshed before the body is placed.
            if (b.isRigid) UpdateChildPoses(b);
            Place(b);
        }
        anyDirty = false;
        seenCounter = world.internal().poseCounter;
    }

    // ---- stepping ----

    void IntegrateVelocities(float dt) {
        // Velocity changes run in a fixed order: pending changes, gravity, drag, then frozen axes.
        // Bullet's own gravity and damping are zero, so nothing is applied twice.
        const btVector3 g = ToBt(self.m_gravity);
        for (auto& bp : bodies) {
            btRigidBody* r = bp->rigid();
            if (!r) continue;
            Rigidbody& rb = *bp->rb;
            if (rb.isKinematic()) {
                // Changes queued on a kinematic body are dropped, so they can't burst out when it
                // becomes dynamic later.
                rb.m_pendingDv = rb.m_pendingDw = Vec3(0);
                continue;
            }
            btVector3 v = r->getLinearVelocity() + ToBt(rb.m_pendingDv);
            btVector3 w = r->getAngularVelocity() + ToBt(rb.m_pendingDw);
            rb.m_pendingDv = rb.m_pendingDw = Vec3(0);
            if (rb.useGravity()) v += g * dt;
            // Dividing by 1 + drag * dt slows without ever reversing, however large the step: drag
            // 2 at dt 0.5 halves the velocity.
            v *= 1.0f / (1.0f + rb.drag() * dt);
            w *= 1.0f / (1.0f + rb.angularDrag() * dt);
            // Done last, so that neither gravity nor a pending change leaves speed on a frozen
            // axis.
            v *= r->getLinearFactor();
            w *= r->getAngularFactor();
            r->setLinearVelocity(v);
            r->setAngularVelocity(w);
        }
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            btRigidBody* r = bp->rigid();
            // For kinematic bodies the transform drives the simulation, so nothing flows back.
            if (!r || bp->rb->isKinematic()) continue;
            const btTransform& t = r->getWorldTransform();
            const Vec3 pos = FromBt(t.getOrigin());
            const Quat rot = glm::normalize(FromBt(t.getRotation()));
            if (!Finite(pos) || !Finite(rot) || !Finite(FromBt(r->getLinearVelocity()))) {
                world.log().Write(LogLevel::Warning, "Rigidbody on '" + bp->anchor->gameObject().path() +
                                                         "': simulation went non-finite; body reset");
                r->setLinearVelocity(btVector3(0, 0, 0));
                r->setAngularVelocity(btVector3(0, 0, 0));
                // The transform hasn't been written this time, so it still holds the pose from
                // before the step, and the body returns there at rest.
                Place(*bp);
                continue;
            }
            bp->anchor->SetPositionAndRotation(pos, rot);
            // Taken after the write, so that Sync doesn't mistake the simulation's own result for
            // an outside move.
            bp->stamp = StampOf(*bp);
        }
        // seenCounter stays behind: triggers riding on these bodies follow at the next sync.
    }

    // An index that is negative or out of range falls back to the first part; bodies without a
    // compound always use it.
    Collider* PartCollider(const PhysBody& b, int index) const {
        if (b.parts.empty()) return nullptr;
        return b.parts[b.PartIndexOf(index)].collider;
    }

    void CollectContacts(std::vector<Event>& events) {
        struct Touch {
            Collider* a;
            Collider* b;
            std::vector<ContactPoint> contacts;
            Vec3 relVel{0};
        };
        // Gathers the contact points of this step by collider pair. Two bodies may touch through
        // several parts, and each pair of parts gets its own entry.
        std::map<PairKey, Touch> now;
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            auto* b0 = static_cast<PhysBody*>(m->getBody0()->getUserPointer());
            auto* b1 = static_cast<PhysBody*>(m->getBody1()->getUserPointer());
            if (!b0 || !b1) continue;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& cp = m->getContactPoint(j);
                if (cp.getDistance() > kTouching) continue;
                Collider* c0 = PartCollider(*b0, cp.m_index0);
                Collider* c1 = PartCollider(*b1, cp.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                // Two compounds stay paired while any of their part pairs isn't ignored, so
                // ignored ones have to be sorted out again here.
                if (ignored.count(KeyOf(c0, c1))) continue;
                const PairKey key = KeyOf(c0, c1);
                auto [it, fresh] = now.try_emplace(key, Touch{c0, c1, {}, Vec3(0)});
                Touch& t = it->second;
                // normalWorldOnB points from body1 toward body0.
                Vec3 normal = FromBt(cp.m_normalWorldOnB);
                // The first contact decides which collider is a. A later one may list the pair the
                // other way round, and its normal is then turned to point toward a again.
                if (t.a != c0) normal = -normal;
                t.contacts.push_back({FromBt(cp.getPositionWorldOnB()), normal, cp.getDistance()});
                // The relative velocity is set once per pair, from the bodies' linear velocities
                // after the step; spin isn't included, and bodies without a Rigidbody of their own
                // count as still.
                if (fresh) {
                    auto vel = [](const PhysBody& b) {
                        auto* r = b.rigid();
                        return r ? FromBt(r->getLinearVelocity()) : Vec3(0);
                    };
                    const Vec3 rel = vel(*b1) - vel(*b0);
                    t.relVel = t.a == c0 ? rel : -rel;
                }
            }
        }
        for (auto& [key, t] : now) {
            // A pair that was touching already gets no message; only the start and the end of
            // contact do.
            if (pairs.count(key)) continue;
            const bool trig = t.a->isTrigger() || t.b->isTrigger();
            events.push_back({t.a, t.b, trig, true, std::move(t.contacts), t.relVel});
        }
        for (auto& [key, st] : pairs) {
            if (now.count(key)) continue;
            // If either collider is gone, the pair ends without an exit message. Exit events carry
            // no contacts and zero velocity.
            if (st.a && st.b) events.push_back({st.a, st.b, st.trigger, false, {}, Vec3(0)});
        }
        std::map<PairKey, PairState> next;
        for (auto& [key, t] : now) next[key] = PairState{t.a, t.b, t.a->isTrigger() || t.b->isTrigger()};
        // Replaced before any message is sent, so a callback that detaches a collider removes it
        // from the new set and no exit follows later.
        pairs = std::move(next);
    }

    // Receivers: the collider's object, and its body's object when that is another.
    static void Receivers(Collider& c, std::vector<GameObject*>& out) {
        out.clear();
        out.push_back(&c.gameObject());
        if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) out.push_back(&rb->gameObject());
    }

    template <class Fn>
    static void SendTo(Collider& self, Fn&& fn) {
        std::vector<GameObject*> objs;
        Receivers(self, objs);
        // The receivers are listed before the first call, because a callback may add or remove
        // components while the lists are being walked.
        std::vector<Ref<Component>> targets;
        for (GameObject* go : objs)
            for (auto& comp : go->components()) targets.emplace_back(comp.get());
        for (auto& ref : targets) {
            Component* comp = ref.get();
            // Checked just before the call: an earlier callback may have destroyed or disabled
            // this component. Components that haven't started get no messages.
            if (!comp || !comp->started() || !comp->isActiveAndEnabled()) continue;
            fn(*comp);
        }
    }

    static void Dispatch(Event& e) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) return;
        if (e.trigger) {
            SendTo(*a, [&](Component& c) {
                // The other collider is looked up again for each receiver, as a previous one may
                // have destroyed it.
                if (Collider* o = e.b.get()) e.enter ? c.OnTriggerEnter(*o) : c.OnTriggerExit(*o);
            });
            SendTo(*b, [&](Component& c) {
                if (Collider* o = e.a.get()) e.enter ? c.OnTriggerEnter(*o) : c.OnTriggerExit(*o);
            });
            return;
        }
        Collision toA{b, a, b->attachedRigidbody(), e.relativeVelocity, e.contacts};
        SendTo(*a, [&](Component& c) { e.enter ? c.OnCollisionEnter(toA) : c.OnCollisionExit(toA); });
        // The first side's callbacks may have destroyed either collider, so both are fetched again
        // before the second side is told.
        Collider* a2 = e.a.get();
        Collider* b2 = e.b.get();
        if (!a2 || !b2) return;
        // The same contact seen from the other side, so velocity and normals change sign: (-3, 0,
        // 0) for a is (3, 0, 0) for b.
        Collision toB{a2, b2, a2->attachedRigidbody(), -e.relativeVelocity, {}};
        for (const ContactPoint& p : e.contacts) toB.contacts.push_back({p.point, -p.normal, p.separation});
        SendTo(*b2, [&](Component& c) { e.enter ? c.OnCollisionEnter(toB) : c.OnCollisionExit(toB); });
    }

    // One simulation step. Sync must come first so that Bullet starts from the current transforms,
    // and messages come last so that callbacks see the written-back poses.
    void Step(float dt) {
        // Written this way round so that NaN is refused along with zero and negative values.
        if (!(dt > 0)) return;
        Sync();
        IntegrateVelocities(dt);
        // Zero substeps makes Bullet advance by exactly dt in a single step, with no time carried
        // over.
        dyn.stepSimulation(dt, 0, dt);
        WriteBack();
        // Events are complete before the first is sent, since a callback may attach or detach
        // bodies and so change the manifolds being read.
        std::vector<Event> events;
        CollectContacts(events);
        for (Event& e : events) Dispatch(e);
    }

    // ---- queries ----

    // Walks the broadphase along the ray and tests each part: boxes, spheres
    // and capsules analytically, meshes through Bullet (back faces skipped).
    struct RayWalk : btBroadphaseRayCallback {
        Impl* impl = nullptr;
        btVector3 from, to, dir;
        float length = 0;
        std::uint32_t mask = 0;
        bool triggers = true;
        // Starts at the maximum distance and shrinks with each nearer hit, so later parts only
        // count if they are closer.
        float best = 0;
        Collider* hit = nullptr;
        btVector3 normal{0, 0, 0};

        void TestPart(const PhysBody& b, int i) {
            const Part& part = b.parts[static_cast<std::size_t>(i)];
            Collider* c = part.collider;
            if (!(LayerBit(*c) & mask) || (c->isTrigger() && !triggers)) return;
            const btTransform world = b.PartWorld(i);
            if (part.kind == ColliderShape::Mesh) {
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
                btTransform f(btQuaternion::getIdentity(), from), t(btQuaternion::getIdentity(), to);
                btCollisionWorld::rayTestSingle(f, t, b.object.get(), part.shape.get(), world, cb);
                // Bullet reports a fraction of the whole ray: 0.25 on a ray of length 20 is a
                // distance of 5.
                const float d = cb.m_closestHitFraction * length;
                if (cb.hasHit() && d < best) {
                    best = d;
                    hit = c;
                    normal = cb.m_hitNormalWorld;
                }
                return;
            }
            if (detail::PartContains(part, world, from)) return;  // rays never report the collider they start in
            float d;
            btVector3 n;
            if (detail::RayPart(part, world, from, dir, best, d, n) && d < best) {
                best = d;
                hit = c;
                normal = n;
            }
        }

        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* b = static_cast<const PhysBody*>(o->getUserPointer());
            // Layers are read per part: objects may change layer at any time.
            if (!b || b->dirty || !b->object) return true;
            for (int i = 0; i < static_cast<int>(b->parts.size()); ++i) TestPart(*b, i);
            // Boxes aren't delivered strictly nearest first, so the walk goes on after a hit and
            // best decides.
            return true;
        }
    };

    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* out, float maxDistance, int layerMask) {
        const float len = glm::length(direction);
        // Refuses a direction of practically zero length, values that aren't finite, and a maximum
        // distance that is zero, negative or NaN. An infinite distance passes and is replaced
        // below.
        if (!(len > 1e-12f) || !Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return false;
        if (!std::isfinite(maxDistance)) maxDistance = PhysicsWorld::kDefaultMaxDistance;
        Sync();
        // With unit length, distances along the ray are world units: (0, 0, 5) becomes (0, 0, 1).
        const Vec3 dir = direction / len;
        RayWalk walk;
        walk.impl = this;
        walk.from = ToBt(origin);
        walk.dir = ToBt(dir);
        walk.to = ToBt(origin + dir * maxDistance);
        walk.length = maxDistance;
        walk.best = maxDistance;
        walk.mask = static_cast<std::uint32_t>(layerMask);
        walk.triggers = self.m_queriesHitTriggers;
        // The broadphase needs the inverse direction and its signs filled in by the caller. A
        // component of -0.5 gives -2 and sign 1; zero gets a huge value instead of a division by
        // zero.
        for (int i = 0; i < 3; ++i) {
            walk.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
            walk.m_signs[i] = walk.m_rayDirectionInverse[i] < 0.0 ? 1u : 0u;
        }
        walk.m_lambda_max = maxDistance;
        dyn.getBroadphase()->rayTest(walk.from, walk.to, walk);
        if (!walk.hit) return false;
        if (out) {
            out->collider = walk.hit;
            out->distance = walk.best;
            out->point = origin + dir * walk.best;
            const float nl = walk.normal.length();
            // A normal of zero length can't be normalised, so the hit then faces back along the
            // ray.
            out->normal = nl > 0 ? FromBt(walk.normal / nl) : -dir;
        }
        return true;
    }

    // Collects colliders touching the probe. Bullet reports single contact points, so one collider
    // may come up several times, and the seen set lets it through once.
    struct OverlapCallback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        std::uint32_t mask = 0;
        bool triggers = true;
        std::vector<Collider*>* out = nullptr;
        std::set<const Collider*> seen;

        // Replaces Bullet's group test; layers are checked per collider in addSingleResult.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            return o->getUserPointer() != nullptr;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            if (cp.getDistance() > kTouching) return 0;
            // Bullet may put the probe on either side, so the other object and its part index are
            // chosen to match.
            const bool first = w0->getCollisionObject() == probe;
            const btCollisionObject* o = first ? w1->getCollisionObject() : w0->getCollisionObject();
            int index = first ? index1 : index0;
            auto* b = static_cast<PhysBody*>(o->getUserPointer());
            if (!b || b->parts.empty()) return 0;
            Collider* c = b->parts[b->PartIndexOf(index)].collider;
            if (!(LayerBit(*c) & mask) || (c->isTrigger() && !triggers)) return 0;
            if (seen.insert(c).second) out->push_back(c);
            return 0;
        }
    };

    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask) {
        std::vector<Collider*> out;
        if (!Finite(center) || !(radius >= 0)) return out;
        Sync();
        // Radius 0 is accepted and works as a tiny sphere of 0.001.
        btSphereShape sphere(std::max(radius, Collider::kMinExtent));
        // The probe lives on the stack and is never added to the world; contactTest only compares
        // it with what is there.
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
        OverlapCallback cb;
        cb.probe = &probe;
        cb.mask = static_cast<std::uint32_t>(layerMask);
        cb.triggers = self.m_queriesHitTriggers;
        cb.out = &out;
        dyn.contactTest(&probe, cb);
        return out;
    }

    void Refilter(Collider& a, Collider& b) {
        // Existing pairs are re-checked by refreshing the proxies of both bodies.
        for (PhysBody* body : {a.m_body, b.m_body})
            if (body && body->inWorld) dyn.refreshBroadphaseProxy(body->object.get());
    }
};

// ---- PhysicsWorld ---------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : m_world(world), m(std::make_unique<Impl>(world, *this)) {
    m->hook = world.AddHook(FrameStep::FixedStep, [this] { Simulate(m_world.time().fixedDeltaTime); });
    InstallPointerPick(world);
}

// The hook's lambda captures this, so it must be gone before the members are destroyed.
PhysicsWorld::~PhysicsWorld() { m_world.RemoveHook(m->hook); }

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, int layerMask) {
    return m->Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, int layerMask) {
    return m->OverlapSphere(center, radius, layerMask);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    const PairKey key = KeyOf(&a, &b);
    if (ignore) {
        // If the pair was ignored already, nothing changes and the refresh of both bodies is
        // spared.
        if (!m->ignored.insert(key).second) return;
        m->pairs.erase(key);  // an ignored pair ends silently
    } else if (!m->ignored.erase(key)) {
        return;
    }
    // Overlapping pairs were filtered when they formed, so without this the new setting would wait
    // until the bodies part and meet again.
    m->Refilter(a, b);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const { return m->ignored.count(KeyOf(&a, &b)) > 0; }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    m_world.Service<Layers>().IgnoreLayerCollision(a, b, ignore);
    // Any body may be on either layer, so all bodies in the world are filtered again. The cost
    // grows with their number.
    for (auto& body : m->bodies)
        if (body->inWorld) m->dyn.refreshBroadphaseProxy(body->object.get());
}

void PhysicsWorld::Simulate(float dt) { m->Step(dt); }
void PhysicsWorld::SyncTransforms() { m->Sync(); }
int PhysicsWorld::colliderCount() const { return m->colliders; }
int PhysicsWorld::bodyCount() const { return static_cast<int>(m->bodies.size()); }

void PhysicsWorld::Attach(Collider& c) { m->AttachCollider(c); }
void PhysicsWorld::Detach(Collider& c) { m->DetachCollider(c); }
void PhysicsWorld::Attach(Rigidbody& rb) { m->AttachRigidbody(rb); }
void PhysicsWorld::Detach(Rigidbody& rb) { m->DetachRigidbody(rb); }
void PhysicsWorld::MarkDirty(Collider& c) {
    // Both flags are needed: dirty picks the body, while anyDirty keeps Sync from returning early.
    if (c.m_body) { c.m_body->dirty = true; m->anyDirty = true; }
}
void PhysicsWorld::MarkDirty(Rigidbody& rb) {
    if (rb.m_body) { rb.m_body->dirty = true; m->anyDirty = true; }
}

// ---- static helpers ---------------------------------------------------------------

namespace Physics {
// Looks up the current world on each call, so the helpers below follow a change of world.
PhysicsWorld& world() { return World::current().Service<PhysicsWorld>(); }
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, int layerMask) {
    return world().Raycast(origin, direction, hit, maxDistance, layerMask);
}
bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask) {
    return world().Raycast(ray, hit, maxDistance, layerMask);
}
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask) { return world().OverlapSphere(center, radius, layerMask); }
void IgnoreCollision(Collider& a, Collider& b, bool ignore) { world().IgnoreCollision(a, b, ignore); }
void IgnoreLayerCollision(int a, int b, bool ignore) { world().IgnoreLayerCollision(a, b, ignore); }
Vec3 gravity() { return world().gravity(); }
void SetGravity(Vec3 g) { world().SetGravity(g); }
}  // namespace Physics

// ---- hit records ------------------------------------------------------------------

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
// Null both for no collider and for one that has no Rigidbody.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
GameObject* Collision::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* Collision::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace eng
