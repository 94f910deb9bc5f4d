/*
 * Builds a gauge from two cubes and drives it through their transforms. OnStart loads the shader
 * and then calls CreatePanel, which parents the fill to the back plate, so OnUpdate needs to turn
 * only the plate. SetHP resizes the fill from the width that CreatePanel recorded, and does
 * nothing while no fill exists.
 */
#include "game/soldier/PlayerStatus.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

void PlayerStatus::OnStart() {
    m_imgList[0] = world().resources().Load<eng::Texture2D>("UI/Control/ui_dot_black");
    m_imgList[1] = world().resources().Load<eng::Texture2D>("UI/Control/ui_dot_green");
    // Kept only when the resource is a shader.
    m_shader = eng::Shader::Load(world(), "Shaders/3DText");
    // Must follow the shader load, since the bars take m_shader while they are being built.
    CreatePanel();
}

namespace {
eng::GameObject* BuildBar(eng::World& w, eng::Transform& owner, std::shared_ptr<eng::Shader> shader, eng::Color col,
                          std::shared_ptr<eng::Texture2D> tex) {
    eng::GameObject* go = w.CreatePrimitive("Cube", "TankStatus");
    if (!go) return nullptr;
    go->transform().SetPosition(owner.position() + eng::Vec3(0, 4, 0));
    // A primitive cube comes with a box collider. It is removed at once so that the bar takes no
    // part in physics or ray hits.
    if (auto* box = go->GetComponent<eng::BoxCollider>()) w.DestroyNow(box);
    go->transform().SetParent(&owner, true);
    if (auto* r = go->GetComponent<eng::MeshRenderer>()) {
        // Each bar gets its own material, so colouring the fill green leaves the black plate
        // unchanged.
        auto m = std::make_shared<eng::Material>();
        if (shader) m->SetShader(shader);
        m->SetColor("_Color", col);
        if (tex) m->SetTexture("_MainTex", tex);
        r->SetMaterial(m);
    }
    return go;
}
}  // namespace

// The placement ignores vPosition: the bar stands 4 m above the component.
eng::GameObject* PlayerStatus::BuildPlaneByColor(eng::Vec3 vPosition, eng::Color col) {
    return BuildBar(world(), transform(), m_shader, col, nullptr);
}

eng::GameObject* PlayerStatus::BuildPlane(eng::Vec3 vPosition, std::shared_ptr<eng::Texture2D> tex) {
    return BuildBar(world(), transform(), eng::Shader::Find("Legacy Shaders/Diffuse"), eng::Color(1, 0, 0, 1),
                    std::move(tex));
}

void PlayerStatus::CreatePanel() {
    const eng::Vec3 at = transform().position() + eng::Vec3(0, 2, 0);
    m_plane = BuildPlaneByColor(at, eng::Color(0, 0, 0, 1));
    if (eng::GameObject* back = m_plane.get()) back->transform().SetLocalScale(eng::Vec3(1.2f, 0.2f, 0.01f));
    m_gauge = BuildPlaneByColor(at, eng::Color(0, 1, 0, 1));
    eng::GameObject* fill = m_gauge.get();
    if (!fill) return;
    fill->transform().SetLocalScale(eng::Vec3(1.16f, 0.16f, 0.01f));
    if (eng::GameObject* back = m_plane.get()) fill->transform().SetParent(&back->transform(), true);
    // The plate is 0.01 thick and scales its children, so a local depth of 5 is only 0.05 units at
    // an unscaled owner. That lifts the fill off the plate on the side that LookAt turns to the
    // camera.
    fill->transform().SetLocalPosition(eng::Vec3(0, 0, 5));
    // Read after the parenting, because SetHP works in the plate's local units and the change of
    // parent can alter the local scale.
    m_fGaugeSize = fill->transform().localScale().x;
}

// fValue is a fraction of full health, where 1 gives the full width. It multiplies the recorded
// width, not the current one, so calling twice with 0.5 still gives half and not a quarter. Height
// and depth are kept.
void PlayerStatus::SetHP(float fValue) {
    eng::GameObject* fill = m_gauge.get();
    if (!fill) return;
    eng::Transform& t = fill->transform();
    const eng::Vec3 s = t.localScale();
    t.SetLocalScale(eng::Vec3(m_fGaugeSize * fValue, s.y, s.z));
    const eng::Vec3 p = t.localPosition();
    t.SetLocalPosition(eng::Vec3(m_fGaugeSize * fValue * -0.5f, p.y, p.z));
}

void PlayerStatus::OnUpdate() {
    // The camera is looked up by name each frame, so a replaced camera is picked up without any
    // registration. With none present, the plate keeps its last rotation.
    eng::GameObject* camObject = world().Find("GameCamera");
    eng::Camera* cam = camObject ? camObject->GetComponent<eng::Camera>() : nullptr;
    if (!cam) return;
    if (eng::GameObject* back = m_plane.get()) back->transform().LookAt(cam->transform().position());
}
