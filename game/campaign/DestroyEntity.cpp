/*
 * Loads the dissolve shader and texture at start, schedules the removal there if mDestroy is set,
 * and then raises the slice amount on the body's materials in each update. SetDestroy and
 * StartTime must come before OnStart to affect the removal; a later StartTime moves only the
 * dissolve.
 */
#include "game/campaign/DestroyEntity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

#include <algorithm>

ENG_COMPONENT(DestroyEntity) {
    r.Field("mDestroy", &DestroyEntity::mDestroy);
    r.Field("destroyTime", &DestroyEntity::destroyTime);
    r.Field("mDissolveStart", &DestroyEntity::mDissolveStart);
}

void DestroyEntity::OnStart() {
    mShader = eng::Shader::Load(world(), kShaderName);
    mDissolveTexture = world().resources().Load<eng::Texture2D>(kTexturePath);
    if (mDestroy) world().Destroy(&gameObject(), destroyTime);
}

float DestroyEntity::SliceAmount() const {
    // With the default start of 2 s, an elapsed 4 s gives (4 - 2) * 0.25 = 0.5, and the amount is
    // 1 at 6 s, just when the object goes. StartTime keeps that 4 s distance.
    return mDissolveTime > mDissolveStart ? (mDissolveTime - mDissolveStart) * 0.25f : 0.0f;
}

void DestroyEntity::OnUpdate() {
    // Without the shader the body stays whole, but the removal scheduled in OnStart still happens.
    if (!mShader) return;
    mDissolveTime = std::min(mDissolveTime + eng::Time::deltaTime(), destroyTime);
    const float slice = SliceAmount();
    for (eng::Renderer* r : gameObject().GetComponentsInChildren<eng::Renderer>()) {
        if (r->gameObject().CompareTag("Respawn")) continue;
        for (const auto& m : r->materials()) {
            if (!m) continue;
            // Checked in each update, so a material that joins the body later is switched over
            // too.
            if (m->shader() != mShader) m->SetShader(mShader);
            m->SetFloat("_SliceAmount", slice);
            if (mDissolveTexture) m->SetTexture("_SliceGuide", mDissolveTexture);
        }
    }
}
