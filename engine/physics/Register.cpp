// Component registrations (the field names scene data uses) and the
// colliders that primitive objects carry.
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

// Registers the fields that the collider types have in common; each Register below calls it with
// its own type. A pointer to a base member has the base's type, so the casts are needed to name it
// as a member of T.
template <class T>
void Collider::RegisterCommon(TypeRegistrar<T>& r) {
    // Base members convert to members of T, which the registrar takes.
    r.Field("center", static_cast<Vec3 T::*>(&Collider::m_center));
    r.Field("isTrigger", static_cast<bool T::*>(&Collider::m_isTrigger));
    r.Field("friction", static_cast<float T::*>(&Collider::m_friction));
    r.Field("restitution", static_cast<float T::*>(&Collider::m_restitution));
    // The scene's "enabled" goes to the starting flag, not to the live enabled state.
    r.Field("enabled", static_cast<bool T::*>(&Collider::m_startEnabled));
}

void BoxCollider::Register(TypeRegistrar<BoxCollider>& r) {
    RegisterCommon(r);
    r.Field("size", &BoxCollider::m_size);
}
void SphereCollider::Register(TypeRegistrar<SphereCollider>& r) {
    RegisterCommon(r);
    r.Field("radius", &SphereCollider::m_radius);
}
void CapsuleCollider::Register(TypeRegistrar<CapsuleCollider>& r) {
    RegisterCommon(r);
    r.Field("radius", &CapsuleCollider::m_radius);
    r.Field("height", &CapsuleCollider::m_height);
    r.Field("direction", &CapsuleCollider::m_direction);
}
void MeshCollider::Register(TypeRegistrar<MeshCollider>& r) {
    RegisterCommon(r);
    // The scene field holds the name of the mesh, not the mesh itself.
    r.Field("mesh", &MeshCollider::m_meshName);
    r.Field("convex", &MeshCollider::m_convex);
}
// A Rigidbody is not a Collider, so it cannot use RegisterCommon and lists its own "enabled"
// field.
void Rigidbody::Register(TypeRegistrar<Rigidbody>& r) {
    r.Field("mass", &Rigidbody::m_mass);
    r.Field("drag", &Rigidbody::m_drag);
    r.Field("angularDrag", &Rigidbody::m_angularDrag);
    r.Field("useGravity", &Rigidbody::m_useGravity);
    r.Field("isKinematic", &Rigidbody::m_isKinematic);
    r.Field("constraints", &Rigidbody::m_constraints);
    r.Field("enabled", &Rigidbody::m_startEnabled);
}

// The macro supplies the registrar r that the body passes on.
ENG_COMPONENT(BoxCollider) { BoxCollider::Register(r); }
ENG_COMPONENT(SphereCollider) { SphereCollider::Register(r); }
ENG_COMPONENT(CapsuleCollider) { CapsuleCollider::Register(r); }
ENG_COMPONENT(MeshCollider) { MeshCollider::Register(r); }
ENG_COMPONENT(Rigidbody) { Rigidbody::Register(r); }

namespace {


// The constant exists for its initializer, which registers the decorator during static
// initialization, before any code has to ask for it. A kind that matches no branch gets no
// collider here.
const bool kPrimitiveColliders = [] {
    RegisterPrimitiveDecorator(100, [](GameObject& go, std::string_view kind) {
        if (kind == "Cube") {
            go.AddComponent<BoxCollider>();
        } else if (kind == "Sphere") {
            go.AddComponent<SphereCollider>();
        } else if (kind == "Capsule" || kind == "Cylinder") {
            // A cylinder is given a capsule as well, so its collision ends are round rather than
            // flat.
            go.AddComponent<CapsuleCollider>();
        } else if (kind == "Plane" || kind == "Quad") {
            // Flat kinds collide with the primitive mesh of the same kind; the mesh is set only if
            // the component was really added.
            if (auto* mc = go.AddComponent<MeshCollider>()) mc->SetMesh(PrimitiveMesh(go.world(), kind));
        }
    });
    return true;
}();

}  // namespace
}  // namespace eng
