#include "game/effects/MaterialManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Renderer.h"

ENG_COMPONENT(MaterialManager) { r.Field("mShader", &MaterialManager::mShader); }

void MaterialManager::UpdateShader(SHADERTYPE type) {
    auto shader = type == OUTLINE ? mShader : eng::Shader::Find("Mobile/Bumped Specular");
    for (eng::Renderer* r : gameObject().GetComponentsInChildren<eng::Renderer>(true)) {
        if (r->sharedMaterials.empty() || !r->gameObject().CompareTag("Player")) continue;
        for (const auto& m : r->materials()) {
            if (!m || m->name == "spider_hair (Instance)") continue;
            if (shader) m->SetShader(shader);
            if (type == OUTLINE) {
                m->SetColor("_Color", eng::Color(1, 1, 1, 1));
                m->SetColor("_OutlineColor", eng::Color(1, 0, 0, 1));
                m->SetFloat("_Outline", 0.005f);
            } else {
                m->SetFloat("_Shininess", 0.8f);
            }
        }
    }
}
