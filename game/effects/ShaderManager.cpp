#include "game/effects/ShaderManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

#include <string>

ENG_COMPONENT(ShaderManager) {}

std::shared_ptr<eng::Shader> ShaderManager::GetCurrentShader() const {
    for (eng::Renderer* r : gameObject().GetComponentsInChildren<eng::Renderer>(true))
        if (!r->sharedMaterials.empty() && r->sharedMaterials[0]) return r->sharedMaterials[0]->shader();
    return nullptr;
}

void ShaderManager::OnStart() {
    mListShader.clear();
    auto own = GetCurrentShader();
    mListShader.push_back(own ? own : eng::Shader::Find("Standard (Specular setup)"));
    mListShader.push_back(eng::Shader::Load(world(), "Shaders/RimLightBump"));
    eng::Log("ShaderManager::Start =" + std::to_string(mListShader.size()));
}

void ShaderManager::UpdateShader(SHADERTYPE type, bool bForce) {
    eng::Log(gameObject().name() + " (ShaderManager) = " + std::to_string(mListShader.size()));
    if (type < 0 || static_cast<std::size_t>(type) >= mListShader.size()) return;
    const auto& shader = mListShader[static_cast<std::size_t>(type)];
    auto renderers = gameObject().GetComponentsInChildren<eng::Renderer>(true);
    eng::Log("hingeJoints = " + std::to_string(renderers.size()));
    for (eng::Renderer* r : renderers) {
        if (r->sharedMaterials.empty()) continue;
        if (!bForce && r->gameObject().name() != "soldier_1") continue;
        eng::Log("joint = " + r->gameObject().name());
        for (const auto& m : r->materials()) {
            if (!m || m->name == "Helmet_khaki (Instance)") continue;
            // A rim shader that failed to load changes nothing.
            if (!shader) continue;
            m->SetShader(shader);
            if (type == RIM) {
                m->SetColor("_RimColor", eng::Color(1, 1, 0, 1));
                m->SetFloat("_RimPower", 3);
            }
        }
    }
}
