/*
 * Settles which object to replace, creates the template's copy at its position and rotation, then
 * destroys it, all once at start.
 */
#include "game/campaign/DoorNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

ENG_COMPONENT(DoorNode) {
    r.Field("target", &DoorNode::target);
    r.Field("source", &DoorNode::source);
}

void DoorNode::OnStart() {
    eng::GameObject* replaced = nullptr;
    eng::Object* t = target.get();
    if (!t) {
        replaced = &gameObject();
    } else if (auto* go = dynamic_cast<eng::GameObject*>(t)) {
        replaced = go;
    } else if (auto* c = dynamic_cast<eng::Component*>(t); c && !dynamic_cast<eng::Transform*>(c)) {
        replaced = &c->gameObject();
    }
    // Checked before anything is changed, so a missing template leaves the old object standing.
    if (!replaced || !source) return;
    // Only position and rotation are handed on; the copy gets neither the old object's parent nor
    // its scale.
    const eng::Transform& at = replaced->transform();
    world().Instantiate(source->path(), at.position(), at.rotation());
    world().Destroy(replaced);
}
