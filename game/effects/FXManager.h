#pragma once
// The effect spawner: loads one template per effect type when created and
// instantiates a fresh copy per request. It never pools, tracks or destroys
// what it spawns; each template ends itself.
#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "engine/core/Singleton.h"
#include "engine/core/Types.h"
#include "engine/render/Shader.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

class FXManager : public eng::Component, public eng::SceneSingleton<FXManager> {
public:
    enum FXTYPE {
        FX_CANNON_FIRE = 0, FX_HIT_01, FX_EXPLOSION_01, FX_EXPLOSION_02, FX_SPARK_01, FX_NUCLEAR_01,
        FX_BULLET_NORMAL, FX_BULLET_LOW, FX_BULLET_MIDDLE, FX_BIMPACT_01, FX_MUZZLE_01, FX_GLOW_01,
        FX_DECAL_01, FX_FLAME_01, FX_BLOOD_01, FX_BLOOD_SPLAT, FX_DESTROY_MONSTER, FX_BLOODTRAIL,
        FX_BLOODSMOKE, FX_GRENADE, FX_CAPSULAS, FX_HIT_FIRE, FX_BUBBLE, FX_WATER_IMPACT, FX_WATER_MOVE,
        FX_WATER_SWIM, MAX
    };

    // One delayed spawn.
    struct FXNode {
        FXTYPE type = FX_CANNON_FIRE;
        eng::Vec3 position{0};
        eng::Ref<eng::Transform> trans;
        float angle = 0;
        float time = 0;
    };

    // Template path of each type; empty for the types without one.
    static std::string_view TemplatePath(int type);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    eng::GameObject* EmmitFX(FXTYPE type, eng::Vec3 position, eng::Transform* trans = nullptr, float fRotationY = 0,
                             float fRotationX = 0, float fRotationZ = 0);
    // Any number: a type outside the table spawns nothing.
    eng::GameObject* EmmitFX(int type, eng::Vec3 position, eng::Transform* trans, float fRotationY, float fRotationX,
                             float fRotationZ);
    void AddFX(FXTYPE type, eng::Vec3 position, float time, float angle, eng::Transform* trans = nullptr);
    std::shared_ptr<eng::JsonAsset> GetFXNode(int type) const;
    void EmmitLine(eng::Vec3 start, eng::Vec3 end, float width);
    void Clear() { mListFX.clear(); }
    // Advances the delayed spawn at list position `index`; true when it was spawned and removed.
    bool ProcessingFX(int index);

    std::array<std::shared_ptr<eng::JsonAsset>, MAX> m_prefFX{};
    std::vector<FXNode> mListFX;
    std::array<std::shared_ptr<eng::Texture2D>, 1> m_imgList{};
    std::shared_ptr<eng::Shader> m_Shader;

private:
    eng::Transform* Root() const;
    eng::GameObject* Spawn(int type, eng::Vec3 position, eng::Transform* parent);
};
