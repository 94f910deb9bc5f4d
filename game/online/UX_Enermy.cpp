/*
 * Draws one crosshair texture in each GUI pass, centred on the screen or on a projected target.
 * OnStart loads the picture and fixes the square's side from the screen height; OnGui keeps that
 * size and works out the position anew.
 */
#include "game/online/UX_Enermy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "engine/render/Camera.h"

ENG_COMPONENT(UX_Enermy) {}

void UX_Enermy::OnStart() {
    m_imgList[0] = world().resources().Load<eng::Texture2D>("UI/Play/ui_crosshair");
    const eng::Vec2 s = eng::GUI::context().screenSize();
    const float side = 0.1f * s.y;
    m_rtCenter = {s.x / 2 - side / 2, s.y / 2 - side / 2, side, side};
}

void UX_Enermy::OnGui() {
    const eng::Vec2 s = eng::GUI::context().screenSize();
    eng::Rect r = m_rtCenter;
    eng::Vec2 centre{s.x / 2, s.y / 2};
    if (m_bTarget) {
        const eng::GameObject* go = world().Find("GameCamera");
        // Without the camera object or its Camera the crosshair stays in the screen centre.
        if (const eng::Camera* camera = go ? go->GetComponent<eng::Camera>() : nullptr) {
            const eng::Vec3 p = camera->WorldToScreenPoint(m_vTarget);
            // Flips y, as GUI coordinates count from the top: at height 1080, 200 becomes 880.
            centre = {p.x, s.y - p.y};
        }
    }
    r.x = centre.x - r.width / 2;
    r.y = centre.y - r.height / 2;
    eng::GUI::DrawTexture(r, m_imgList[0].get());
}
