/*
 * Looks up the main camera once at start and turns the object to that camera's position in each
 * update; without a camera the rotation stays as it was.
 */
#include "game/campaign/BillboardNode.h"

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

ENG_COMPONENT(BillboardNode) {}

void BillboardNode::OnStart() {
    if (eng::Camera* cam = eng::Camera::main(world())) m_transCamera = &cam->transform();
}

void BillboardNode::OnUpdate() {
    if (eng::Transform* cam = m_transCamera.get()) transform().LookAt(cam->position());
}
