#include "game/effects/FXManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "game/effects/IDamage.h"

#include <nlohmann/json.hpp>

ENG_COMPONENT(FXManager) {}

namespace {

// Several paths differ from the type's name; they are loaded as they stand.
constexpr std::string_view kPaths[FXManager::MAX] = {
    "FX/FX_CannonFire", "FX/FX_Hit_01", "FX/FX_Explosion_03", "FX/FX_Explosion_01", "FX/FX_Spark_01",
    "FX/FX_Nuclear_01", "FX/FX_BulletNormal", "FX/FX_BulletLow", "FX/FX_BulletMiddle", "FX/FX_BImpact_01",
    "FX/FX_Muzzle_01", "FX/FX_Glow_01", "FX/FX_Decal_01", "FX/FX_Flame_01", "FX/FX_BloodSplat",
    "FX/FX_SplatSpot", "FX/FX_DestroyMonster", "FX/FX_BloodTrail", "FX/FX_BloodExplosion", "FX/FX_Grenade",
    "FX/FX_Capsulas", "FX/FX_HitFire_01", {}, {}, {}, {}};

bool IsObjectTemplate(const eng::JsonAsset& a) {
    const auto& j = a.json();
    return j.is_object() && j.value("kind", std::string("template")) == "template";
}

}  // namespace

std::string_view FXManager::TemplatePath(int type) { return type >= 0 && type < MAX ? kPaths[type] : std::string_view{}; }

void FXManager::OnCreate() {
    Clear();
    m_prefFX.fill(nullptr);
    for (int i = 0; i <= FX_HIT_FIRE; ++i) {
        auto a = world().resources().Load<eng::JsonAsset>(kPaths[i]);
        if (a && IsObjectTemplate(*a)) m_prefFX[static_cast<std::size_t>(i)] = std::move(a);
    }
}

void FXManager::OnStart() {
    m_imgList[0] = world().resources().Load<eng::Texture2D>("Texture/GlowCircle");
    m_Shader = eng::Shader::Load(world(), "Shaders/MobileAdditive");
}

eng::Transform* FXManager::Root() const { return transform().root(); }

std::shared_ptr<eng::JsonAsset> FXManager::GetFXNode(int type) const {
    if (type < 0 || type >= MAX) return nullptr;
    return m_prefFX[static_cast<std::size_t>(type)];
}

eng::GameObject* FXManager::Spawn(int type, eng::Vec3 position, eng::Transform* parent) {
    auto tpl = GetFXNode(type);
    if (!tpl) return nullptr;
    eng::GameObject* go = world().Instantiate(tpl->path(), position, eng::Quat(1, 0, 0, 0));
    if (go && parent) go->transform().SetParent(parent, true);
    return go;
}

eng::GameObject* FXManager::EmmitFX(int type, eng::Vec3 position, eng::Transform* trans, float fRotationY,
                                    float fRotationX, float fRotationZ) {
    return EmmitFX(static_cast<FXTYPE>(type), position, trans, fRotationY, fRotationX, fRotationZ);
}

eng::GameObject* FXManager::EmmitFX(FXTYPE type, eng::Vec3 position, eng::Transform* trans, float fRotationY,
                                    float fRotationX, float fRotationZ) {
    // Negative and out-of-range types are ignored like the empty entries.
    if (!GetFXNode(type)) return nullptr;
    eng::GameObject* copy = Spawn(type, position, nullptr);
    if (!copy) return nullptr;
    // Parameter order puts the vertical axis first; the Euler vector is (x, y, z).
    copy->transform().SetEulerAngles({fRotationX, fRotationY, fRotationZ});
    copy->transform().SetParent(trans ? trans : Root(), true);

    if (type == FX_BULLET_NORMAL || type == FX_BULLET_LOW) {
        if (auto* impact = copy->GetComponent<IDamage>()) impact->SetParentTans(Root());
    } else if (type == FX_DESTROY_MONSTER) {
        for (eng::Renderer* r : copy->GetComponentsInChildren<eng::Renderer>(true)) {
            const std::string& n = r->gameObject().name();
            if (n == "bloodsmoke" || n == "bloodsmoke 1" || n == "bloodsmoke 2")
                Spawn(FX_BLOODTRAIL, position, &r->transform());
        }
    }
    return copy;
}

void FXManager::AddFX(FXTYPE type, eng::Vec3 position, float time, float angle, eng::Transform* trans) {
    FXNode n;
    n.type = type;
    n.position = position;
    n.trans = trans;
    n.angle = angle;
    n.time = time;
    mListFX.push_back(n);
}

bool FXManager::ProcessingFX(int index) {
    if (index < 0 || index >= static_cast<int>(mListFX.size())) return false;
    FXNode& n = mListFX[static_cast<std::size_t>(index)];
    n.time -= eng::Time::deltaTime();
    if (n.time > 0) return false;
    n.time = 0;
    const FXNode due = n;
    mListFX.erase(mListFX.begin() + index);
    EmmitFX(due.type, due.position, due.trans.get(), due.angle, 0, 0);
    return true;
}

void FXManager::OnUpdate() {
    // After a removal the walk goes on at the next position, so the entry
    // that moved into the removed one's place waits for the next frame.
    for (int i = 0; i < static_cast<int>(mListFX.size()); ++i) ProcessingFX(i);
}

void FXManager::EmmitLine(eng::Vec3 start, eng::Vec3 end, float width) {
    eng::GameObject* carrier = world().CreatePrimitive("Cube", "FX_Line");
    if (!carrier) return;
    if (auto* box = carrier->GetComponent<eng::Collider>()) world().DestroyNow(box);
    if (auto* mr = carrier->GetComponent<eng::MeshRenderer>()) mr->SetEnabled(false);
    auto* line = carrier->AddComponent<eng::LineRenderer>();
    if (!line) {
        eng::Log("null lineRenderer");
        return;
    }
    line->SetPositions({start, end});
    line->SetColors(eng::Color::White(), eng::Color::White());
    line->SetWidth(width, width);
    auto mat = std::make_shared<eng::Material>(m_Shader ? m_Shader : eng::Shader::Load(world(), "Shaders/MobileAdditive"), "FX_Line");
    if (m_imgList[0]) mat->SetMainTexture(m_imgList[0]);
    line->SetSharedMaterial(mat);
    world().Destroy(carrier, 0.2f);
}
