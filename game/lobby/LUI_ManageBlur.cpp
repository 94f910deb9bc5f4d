/*
 * Writes blurSize to the material at every update, so a changed value takes effect without a
 * separate call.
 */
#include "game/lobby/LUI_ManageBlur.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Material.h"

ENG_COMPONENT(LUI_ManageBlur) {
    r.Field("blurObject", &LUI_ManageBlur::blurObject);
    r.Field("blurMaterial", &LUI_ManageBlur::blurMaterial);
    r.Field("blurSize", &LUI_ManageBlur::blurSize);
}

void LUI_ManageBlur::OnUpdate() {
    if (blurMaterial) blurMaterial->SetFloat(kRadius, blurSize);
}
