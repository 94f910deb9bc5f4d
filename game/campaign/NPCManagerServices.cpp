// The director's small services: the soldier's grenades in flight, the
// shield blocks raised by distance, the floating bonus texts and the pause
// popup.
#include "game/campaign/NPCManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Effects.h"
#include "game/campaign/NPCNodeS.h"
#include "game/core/GameStateS.h"
#include "game/effects/CameraManagerS.h"
#include "game/effects/FXManager.h"
#include "game/effects/SoundLogic.h"
#include "game/gui/GameHolder.h"
#include "game/soldier/PlayerNodeS.h"

#include <cmath>

namespace {
// kFuse starts counting only after launch, so with both timers starting at zero a grenade explodes
// about 3.6 seconds after AddShell: 0.6 waiting, then 3.0 live.
constexpr float kLaunchDelay = 0.6f;
constexpr float kFuse = 3.0f;
constexpr float kBlastRadius = 7.0f;
constexpr float kShakeRadius = 50.0f;
constexpr int kGrenadeThreshold = 5;
constexpr float kShieldDistance = 7.0f;

// CalcSizeOfText and RenderBonus both take their style from here, so a text is measured with the
// same font it is drawn with. Without a holder skin both fall back to the default one.
const eng::GuiSkin& Skin() {
    auto skin = GameHolder::inst().GetSkin();
    return skin ? *skin : eng::GuiSkin::Default();
}
}  // namespace

// ---- grenades -------------------------------------------------------------------------

void NPCManager::AddShell(int actor, float fPower) {
    // Nothing is spawned yet. The entry waits in mListShell until ProcessingShell launches it, and
    // the power is kept as the damage at the very centre of the blast.
    ShellNode shell;
    shell.actor = actor;
    shell.power = fPower;
    mListShell.push_back(shell);
}

// Each shell goes through two phases, told apart by bShoot: waiting for the launch delay, then
// burning its fuse. The iterator moves on by ++it or by erase, and every path must do exactly one
// of them.
void NPCManager::ProcessingShell() {
    const float dt = eng::Time::deltaTime();
    PlayerNodeS* p = m_UserPlayer.get();
    for (auto it = mListShell.begin(); it != mListShell.end();) {
        ShellNode& shell = *it;
        if (!shell.bShoot) {
            shell.shoottime += dt;
            // Without a soldier there is no position or aim to launch from, so the shell stays
            // queued past its delay and goes off in the first frame that has one.
            if (shell.shoottime < kLaunchDelay || !p) {
                ++it;
                continue;
            }
            // Type 1 leaves low and one step ahead of the soldier; other types start 1.5 above his
            // position.
            const bool under = p->GetGrenadeType() == 1;
            const eng::Vec3 from = under ? p->GetPosition() + p->transform().forward() + eng::Vec3(0, 0.5f, 0)
                                         : p->GetPosition() + eng::Vec3(0, 1.5f, 0);
            // Scaled by 40 below, this gives a push of 800 for type 1 and 1600 for the rest.
            const float factor = under ? 20.0f : 40.0f;
            FXManager* fx = FXManager::inst();
            eng::GameObject* grenade = fx ? fx->EmmitFX(FXManager::FX_GRENADE, from) : nullptr;
            if (grenade) {
                shell.transNode = &grenade->transform();
                // The direction runs from the gun pivot to the aim point, not from the spawn
                // point. It is normalized, so a distant target does not make the throw stronger.
                const eng::Vec3 gun = p->gunPivot() ? p->gunPivot()->position() : from;
                if (auto* body = grenade->GetComponent<eng::Rigidbody>())
                    body->AddForce(eng::Normalized(p->GetAimHitPoint() - gun) * factor * 40.0f);
            }
            // Set even when no grenade object could be made. Such a shell still burns its fuse and
            // explodes at the launch point.
            shell.vLast = from;
            shell.bShoot = true;
            ++it;
            continue;
        }
        // A grenade whose object went early explodes where it was last seen.
        if (eng::Transform* t = shell.transNode.get()) shell.vLast = t->position();
        shell.livetime += dt;
        if (shell.livetime < kFuse) {
            ++it;
            continue;
        }
        OnExplosion(shell.vLast, shell.power);
        if (eng::Transform* t = shell.transNode.get()) world().Destroy(&t->gameObject());
        // erase returns the next entry, so this path must not advance the iterator again.
        it = mListShell.erase(it);
    }
}

// Damage falls off linearly to zero at the blast radius: with a power of 100, an enemy 3.5 away
// takes 50, and one 7 or more away is not called at all. The soldier takes no damage here, only a
// camera shake.
void NPCManager::OnExplosion(eng::Vec3 position, float fPower) {
    for (const auto& [key, record] : mListNPC) {
        NPCNodeS* npc = record.node.get();
        if (!npc) continue;
        const float d = eng::Distance(npc->GetPosition(), position);
        if (d < kBlastRadius) npc->OnDamage((1.0f - d / kBlastRadius) * fPower, position.y, kGrenadeThreshold);
    }
    if (PlayerNodeS* p = m_UserPlayer.get()) {
        const float d = eng::Distance(p->GetPosition(), position);
        if (d < kShakeRadius)
            if (CameraManagerS* camera = p->GetCameraManager()) {
                // The shake fades in the same way over a much wider radius. At 25 units k is 0.5,
                // so Shake gets 0.6 and 0.07.
                const float k = 1.0f - d / kShakeRadius;
                camera->Shake(1.2f * k, 0.14f * k);
            }
    }
    if (FXManager* fx = FXManager::inst()) {
        fx->EmmitFX(FXManager::FX_EXPLOSION_01, position);
        fx->EmmitFX(FXManager::FX_EXPLOSION_02, position);
    }
    if (SoundLogic* bank = SoundLogic::inst()) bank->PlaySound(2, 1.0f);
}

// ---- shield blocks ------------------------------------------------------------------

void NPCManager::ProcessingBlock() {
    PlayerNodeS* p = m_UserPlayer.get();
    if (!p) return;
    const eng::Vec3 soldier = p->GetPosition();
    // The wanted state is worked out for each block on every call; OnBlock drops the repeats, so
    // an effect is switched only when the soldier crosses the 7 unit mark.
    for (WorldManager::BlockdNode& block : mListBlock)
        OnBlock(block, block.plane.GetDistanceToPoint(soldier) < kShieldDistance);
}

void NPCManager::OnBlock(WorldManager::BlockdNode& block, bool bOn) {
    // A block without fx is never switched, and one already in the wanted state is left alone,
    // which also keeps the log quiet.
    if (block.enable == bOn || !block.fx) return;
    eng::Log(std::string("OnBlock = ") + (bOn ? "True" : "False"));
    if (eng::GameObject* node = block.node.get())
        if (auto* shield = node->GetComponentInChildren<eng::ShieldEffect>(true)) {
            if (bOn)
                shield->TurnOn(true);
            else
                shield->TurnOff(true);
        }
    // Stored even if no shield effect was found, so the search through the children is not
    // repeated until the wanted state changes.
    block.enable = bOn;
}

void NPCManager::TurnOnOff() {
    // Works on the shield effects found in the world, not on mListBlock, and leaves the enable
    // flags of the blocks untouched.
    for (eng::ShieldEffect* shield : eng::ShieldEffect::FindAll(world())) shield->Toggle(true);
}

// ---- bonus texts ----------------------------------------------------------------------

void NPCManager::AddBonusNode(int point, const std::string& text) {
    BonusNode bonus;
    bonus.maxpoint = point;
    bonus.text = text;
    mListBonus.push_back(bonus);
}

void NPCManager::ProcessingBonus() {
    const float dt = eng::Time::deltaTime();
    for (auto it = mListBonus.begin(); it != mListBonus.end();) {
        BonusNode& b = *it;
        // A text fades in for 1 second, holds for 3 and fades out in half a second. The field time
        // is also the alpha used by RenderBonus, so it has to stay between 0 and 1.
        switch (b.state) {
            case 0:
                b.point = std::min(b.point + 50.0f * dt, static_cast<float>(b.maxpoint));
                b.time += dt;
                if (b.time >= 1.0f) {
                    // Cuts off the overshoot of the last frame, so the hold begins at exactly full
                    // alpha.
                    b.time = 1.0f;
                    b.state = 1;
                }
                break;
            case 1:
                b.livetime += dt;
                if (b.livetime >= 3.0f) {
                    b.time = 1.0f;
                    b.livetime = 0;
                    b.state = 2;
                }
                break;
            default:
                // Runs at double speed from 1 down to 0, which is why the fade out takes half as
                // long as the fade in.
                b.time -= 2.0f * dt;
                if (b.time <= 0) {
                    it = mListBonus.erase(it);
                    continue;
                }
                break;
        }
        ++it;
    }
}

float NPCManager::CalcSizeOfText(const std::string& text, std::string_view style) const {
    return Skin().GetStyle(style).CalcSize(text).x;
}

void NPCManager::RenderBonus() {
    // Only the drawing is held back here. ProcessingBonus does not look at these flags.
    if (m_bFlare || m_bPopup || mListBonus.empty()) return;
    const eng::Screen& screen = world().Service<eng::Screen>();
    const float W = static_cast<float>(screen.width());
    const float H = static_cast<float>(screen.height());
    const eng::GuiStyle& style = Skin().GetStyle("Text16");
    // The GUI colour is shared by whatever draws next, so it is put back after the last row.
    const eng::Color saved = eng::GUI::color();
    int k = 0;
    for (const BonusNode& b : mListBonus) {
        // The cast drops the fraction: 12.9 points show as 12.
        const std::string label = b.text + std::to_string(static_cast<int>(b.point));
        const float w = 1.2f * CalcSizeOfText(label, "Text16");
        // Rows are centred and stacked downwards. On a screen 1000 high the first starts at 180
        // and each further one 30 lower.
        const eng::Rect row{W / 2 - w / 2, 0.18f * H + static_cast<float>(k) * 0.03f * H, w, 0.03f * H};
        eng::GUI::SetColor({1, 0.4f, 0, 0.8f});
        if (!m_imgList.empty() && m_imgList[0]) eng::GUI::DrawTexture(row, m_imgList[0].get());
        // A black copy one pixel down and right goes first, so the white text lies over its own
        // shadow. Both fade with time, while the strip behind them keeps its fixed alpha.
        eng::GUI::SetColor({0, 0, 0, b.time});
        eng::GUI::Label({row.x + 1, row.y + 1, row.width, row.height}, label, style);
        eng::GUI::SetColor({1, 1, 1, b.time});
        eng::GUI::Label(row, label, style);
        ++k;
    }
    eng::GUI::SetColor(saved);
}

// ---- pause ---------------------------------------------------------------------------

void NPCManager::OnPopup(bool bOpen) {
    eng::GameObject* panel = m_RTPopup.get();
    // Without a panel nothing changes at all, so the game cannot be stopped with no popup on
    // screen to resume it.
    if (!panel) return;
    m_bPopup = bOpen;
    // The time scale, the flag in GameStateS, m_bPopup and the panel must agree, so open and close
    // the popup through this method rather than setting one of them alone.
    eng::Time::SetTimeScale(bOpen ? 0.0f : 1.0f);
    GameStateS::inst().SetPopup(bOpen);
    panel->SetActive(bOpen);
    if (bOpen)
        OnGameClear();
    else if (PlayerNodeS* p = m_UserPlayer.get())
        p->UpdateSensitive();
}

void NPCManager::OnBack() { OnPopup(!m_bPopup); }

void NPCManager::ProcessingBack() {
    if (world().Service<eng::Input>().GetKeyDown("escape")) OnBack();
}

void NPCManager::OnAppPause(bool paused) {
    // Coming back from an app pause does not close the popup; the player does that. A popup
    // already open and the result state are left as they are.
    if (!paused || m_bPopup || GameStateS::inst().GetGameState() == GameStateS::RESULT) return;
    OnPopup(true);
}
