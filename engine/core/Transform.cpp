/*
 * Keeps a local pose per object and derives world poses by walking up the parent chain on demand,
 * with no cached world matrix. World setters convert into the parent's space and store local
 * values, so a parent's move carries its children along without writing to them. Each pose write
 * ends in Touch, which stamps the transform so that others can notice the change. Changes of
 * parent or sibling order edit the child and root lists directly and then call TouchStructure, on
 * which cached searches depend.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternal.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace eng {

// The counter is shared by the whole world, so a new stamp is higher than any given before it, on
// whichever transform.
void Transform::Touch() { m_stamp = ++world().internal().poseCounter; }

// Takes the highest stamp on the way to the root. With 5 here and 9 on the parent it gives 9; the
// next write to either gives at least 10, so one comparison detects both.
std::uint64_t Transform::poseStamp() const {
    std::uint64_t s = m_stamp;
    for (const Transform* p = m_parent; p; p = p->m_parent) s = std::max(s, p->m_stamp);
    return s;
}

Mat4 Transform::localToWorldMatrix() const {
    // translate * rotate * scale, composed directly: the rotation's columns
    // scaled, the position as the last column (the same values, without two
    // full products per level; render passes ask this of every renderer).
    Mat4 local = glm::mat4_cast(m_localRotation);
    local[0] *= m_localScale.x;
    local[1] *= m_localScale.y;
    local[2] *= m_localScale.z;
    local[3] = Vec4(m_localPosition, 1.0f);
    return m_parent ? m_parent->localToWorldMatrix() * local : local;
}

// Needs a nonzero scale on each axis all the way up, since a matrix flattened by a zero scale has
// no inverse. SetPosition under a parent relies on this too.
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
    return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vec3 p) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(p) : p;
    Touch();
}

Quat Transform::rotation() const {
    return m_parent ? glm::normalize(m_parent->rotation() * m_localRotation) : m_localRotation;
}

void Transform::SetRotation(Quat q) {
    q = glm::normalize(q);
    // Solves parent * local = q for local; normalizing again keeps rounding errors from building
    // up over many writes.
    m_localRotation = m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * q) : q;
    Touch();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetLocalRotation(Quat q) {
    m_localRotation = glm::normalize(q);
    Touch();
}

Vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
void Transform::SetEulerAngles(Vec3 e) { SetRotation(QuatFromEuler(e)); }
Vec3 Transform::localEulerAngles() const { return EulerFromQuat(m_localRotation); }
void Transform::SetLocalEulerAngles(Vec3 e) { SetLocalRotation(QuatFromEuler(e)); }

// Multiplies scales axis by axis and ignores rotation, so under a rotated parent with uneven scale
// it is an approximation.
Vec3 Transform::lossyScale() const {
    return m_parent ? m_parent->lossyScale() * m_localScale : m_localScale;
}

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }
void Transform::SetForward(Vec3 f) { SetRotation(LookRotation(f)); }

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::TransformDirection(Vec3 d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }
Vec3 Transform::TransformVector(Vec3 v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0.0f)); }

// The Self offset is only rotated, not scaled, so a delta of length 1 moves 1 world unit even
// under a scaled parent.
void Transform::Translate(Vec3 delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vec3 euler, Space space) {
    const Quat q = QuatFromEuler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(m_localRotation * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat q = AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    const Vec3 dir = target - position();
    // At a distance below about 1e-6 there is no usable direction, so the rotation is kept.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[static_cast<std::size_t>(index)];
}

// Walks one path part at a time; an empty path gives this transform, and "A//B" equals "A/B". The
// first child with a matching name is taken without backtracking: if two children are called A and
// just the second has a B, "A/B" finds nothing.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!cur->m_parent) return nullptr;
            cur = cur->m_parent;
            continue;
        }
        const Transform* next = nullptr;
        for (Transform* c : cur->m_children)
            if (c->gameObject().name() == part) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as its own child here, which is how SetParent also refuses to parent an
// object to itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (m_parent) {
        auto it = std::find(m_parent->m_children.begin(), m_parent->m_children.end(), this);
        return static_cast<int>(it - m_parent->m_children.begin());
    }
    const auto& roots = gameObject().scene()->m_roots;
    auto it = std::find(roots.begin(), roots.end(), &gameObject());
    return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& v, auto* item) {
        auto it = std::find(v.begin(), v.end(), item);
        if (it == v.end()) return;
        // Removing comes before clamping, so the index refers to the list without the item: among
        // 4 siblings an index of 9 becomes 3, the last place. SetAsLastSibling depends on this
        // clamp.
        v.erase(it);
        const int n = static_cast<int>(v.size());
        const int at = std::clamp(index, 0, n);
        v.insert(v.begin() + at, item);
    };
    if (m_parent)
        move(m_parent->m_children, this);
    else if (gameObject().scene())
        move(gameObject().scene()->m_roots, &gameObject());
    world().internal().TouchStructure();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    if (parent && parent->IsChildOf(*this)) {
        LogError("SetParent: '" + gameObject().path() + "' cannot become a child of its own descendant");
        return;
    }
    GameObject& go = gameObject();
    // The world pose has to be read while the old parent is still linked.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();

    if (m_parent)
        std::erase(m_parent->m_children, this);
    else if (go.scene())
        std::erase(go.scene()->m_roots, &go);

    m_parent = parent;
    Scene* scene = parent ? parent->gameObject().scene() : go.scene();
    if (parent)
        parent->m_children.push_back(this);
    else if (scene)
        scene->m_roots.push_back(&go);
    world().internal().TouchStructure();
    // Every object of the moved tree carries its own scene pointer, so the descendants must
    // follow. With no new parent the object stays in its present scene.
    if (scene != go.scene()) {
        std::vector<GameObject*> tree;
        World::CollectTree(&go, tree);
        for (GameObject* o : tree) o->m_scene = scene;
    }

    // The setters convert through m_parent, so this must follow the relinking. Scale is divided
    // per axis: world scale 2 under a parent of 4 gives a local 0.5, and a parent axis of 0 keeps
    // the world value instead of dividing by zero.
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vec3 ps = parent ? parent->lossyScale() : Vec3(1);
        m_localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    Touch();

    std::vector<GameObject*> changed;
    // Comes last, so that the active state is passed on with link, scene and pose already final.
    go.UpdateActiveInHierarchy(!parent || parent->gameObject().activeInHierarchy(), changed);
    GameObject::ApplyActivation(world(), changed);
}

}  // namespace eng
