/*
 * Draws a status tag over a teammate's soldier while a non-survival match is playing: name, health
 * bar and country flag. The setters only store what they are given, apart from the revive
 * withdrawal in SetNPCDown, and OnGui reads that state afresh on each pass. The same pass drives
 * the revive offer, telling the local soldier whether this downed teammate is in reach. OnCreate
 * has to find the PlayerNode on the same object first, since the tag's position comes from it.
 */
#include "game/online/UX_NPCStatus.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "engine/render/Camera.h"
#include "game/core/GameCountry.h"
#include "game/core/GameData.h"
#include "game/core/GameMode.h"
#include "game/gui/GameHolder.h"
#include "game/online/GameState.h"
#include "game/online/PlayerManager.h"
#include "game/soldier/PlayerNode.h"

ENG_COMPONENT(UX_NPCStatus) { r.Implements<IUXNPCStatus>(); }

namespace {

enum Picture { kNormal = 0, kOverlay = 1, kAlly = 2 };

// Prefers the skin held by GameHolder and falls back to the GUI's current skin when there is none.
const eng::GuiStyle& Style(std::string_view name) {
    const auto skin = GameHolder::inst().GetSkin();
    return skin ? skin->GetStyle(name) : eng::GUI::skin().GetStyle(name);
}

// Null when there is no player registry or it has no user node, so callers test the result.
PlayerNode* LocalSoldier() {
    PlayerManager* registry = PlayerManager::inst();
    return registry ? registry->GetUserNode() : nullptr;
}

}  // namespace

void UX_NPCStatus::OnCreate() {
    static constexpr const char* kPictures[] = {"UI/Play/ui_gauge_normal", "UI/Play/ui_gauge_overlay", "UI/Play/ui_gauge_ally"};
    // The paths stand in the order of the Picture enum, which is later used as the index into
    // m_imgList.
    for (std::size_t i = 0; i < m_imgList.size(); ++i) m_imgList[i] = world().resources().Load<eng::Texture2D>(kPictures[i]);
    m_pPlayerNode = GetComponent<PlayerNode>();
}

void UX_NPCStatus::SetName(std::string name) {
    eng::Log("SetName = " + name);
    m_strName = std::move(name);
}

// Getting up withdraws the offer at once. Going down only sets the flag, because the offer depends
// on distance and OnGui measures that.
void UX_NPCStatus::SetNPCDown(bool bDown) {
    m_bDown = bDown;
    if (bDown) return;
    if (PlayerNode* user = LocalSoldier()) user->OnReviveNodeEmpty(m_pPlayerNode.get());
}

void UX_NPCStatus::UpdateTeam() {
    if (GameMode::inst().GetGameMode() == GameMode::SURVIVAL) return;
    PlayerManager* registry = PlayerManager::inst();
    const PlayerNode* node = m_pPlayerNode.get();
    if (registry && node) m_bOurTeam = registry->IsOurTeamByTeam(node->m_bBlueteam);
}

// The camera's screen y runs the opposite way to the GUI's, but the distance to the centre is the
// same either way, so no flip is needed here. A real distance can't be negative, which leaves -1
// free to mean "unknown".
float UX_NPCStatus::ScreenDistance() const {
    const eng::Camera* camera = eng::Camera::main(world());
    const PlayerNode* node = m_pPlayerNode.get();
    if (!camera || !node) return -1;
    const eng::Vec3 p = camera->WorldToScreenPoint(node->GetPosition());
    const eng::Vec2 s = eng::GUI::context().screenSize();
    return eng::Distance(eng::Vec2(p.x, p.y), eng::Vec2(s.x / 2, s.y / 2));
}

bool UX_NPCStatus::IsNearTarget() const {
    const float d = ScreenDistance();
    return d >= 0 && d < kNearRate * eng::GUI::context().screenSize().x;
}

// Falls in a straight line from 1 at the screen centre to 0 at the near limit, and below 0 beyond
// it. On a 1280 pixel wide screen the limit is 153.6 pixels, so 76.8 pixels gives 0.5.
float UX_NPCStatus::GetTargetRate() const {
    const float d = ScreenDistance();
    return d < 0 ? 0 : 1 - d / (kNearRate * eng::GUI::context().screenSize().x);
}

void UX_NPCStatus::OnGui() {
    GameState* state = GameState::inst();
    PlayerManager* registry = PlayerManager::inst();
    PlayerNode* node = m_pPlayerNode.get();
    if (!state || state->GetGameState() != GameState::PLAYING || GameMode::inst().GetGameMode() == GameMode::SURVIVAL)
        return;
    if ((registry && registry->GetShowMinimap()) || m_fHP <= 0 || !m_bOurTeam || !node) return;
    const eng::Camera* camera = eng::Camera::main(world());
    if (!camera) return;
    const eng::Transform& view = camera->transform();
    const eng::Vec3 at = node->GetPosition();
    // A point behind the camera can still project to screen coordinates, so the tag is dropped
    // unless the soldier is on the forward side of the camera's plane.
    if (!eng::Plane(view.forward(), view.position()).GetSide(at)) return;

    const eng::Vec2 s = eng::GUI::context().screenSize();
    const eng::Vec3 p = camera->WorldToScreenPoint(at);
    // Depth scale, 1 at a depth of 10. It divides below, so zero and negative values leave first.
    const float a = p.z / 10;
    if (a <= 0) return;
    const float w = 0.08f * s.y, h = 0.01f * s.y;
    // The bar keeps its size, while its offset from the soldier shrinks with depth. On a 720 pixel
    // high screen w is 57.6 and h is 7.2: at depth 10 the bar sits 158.4 pixels above the
    // projected point, at depth 20 only 79.2. Subtracting p.y from the height turns the camera's
    // upward y into the GUI's downward y.
    const eng::Rect bar{p.x - 0.7f * w / a, (s.y - p.y) - 22 * h / a, w, h};
    const eng::Color old = eng::GUI::color();
    eng::GUI::SetColor(eng::Color::White());
    eng::GUI::DrawTexture(bar, m_imgList[kNormal].get());
    const float fill = m_fMaxHP > 0 ? eng::Clamp01(m_fHP / m_fMaxHP) : 0;
    // The group clips the full-width picture instead of squeezing it: 30 of 100 health shows its
    // left 30%. Coordinates inside start at the group's corner.
    eng::GUI::BeginGroup({bar.x, bar.y, bar.width * fill, bar.height});
    eng::GUI::DrawTexture({0, 0, bar.width, bar.height}, m_imgList[kAlly].get());
    eng::GUI::EndGroup();
    eng::GUI::SetColor(eng::Color::Green());
    eng::GUI::Label({bar.x, bar.y - 2.4f * h, w, h}, m_strName, Style("Text16"));
    eng::GUI::SetColor(eng::Color::White());
    if (const GameCountry::CountryNode* flag = GameCountry::inst().GetCountryNode(m_idxCountry); flag && flag->img)
        eng::GUI::DrawTexture({bar.x + 2 * h, bar.y + 1.6f * h, 3 * h, 2 * h}, flag->img.get());

    PlayerNode* user = LocalSoldier();
    // Repeated on each pass while the teammate is down, so walking in or out of kReviveRange
    // switches the offer. Out of range, a translucent icon centred on the soldier's projected
    // position marks where to go.
    if (m_bDown && user) {
        const float d = eng::Distance(user->GetPosition(), at);
        eng::Log("fDistance = " + std::to_string(d));
        if (d < kReviveRange) {
            user->OnReviveNode(node);
        } else {
            user->OnReviveNodeEmpty(node);
            const float side = 10 * h;
            eng::GUI::SetColor({1, 1, 1, 0.6f});
            if (const auto icon = GameData::inst().GetImageByGame(1))
                eng::GUI::DrawTexture({p.x - side / 2, (s.y - p.y) - side / 2, side, side}, icon.get());
        }
    }
    // The GUI colour is shared by everything drawn afterwards. The early returns above all come
    // before the first colour change, so only this exit has to restore it.
    eng::GUI::SetColor(old);
}
