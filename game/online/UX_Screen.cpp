/*
 * Runs the loading overlay as a state machine driven by Update. A faded load request stores what
 * to load and enters FADEIN; Update ends the fade, starts the load and passes through LOADING and
 * READY to FADEOUT, with STANDBY in between when a match map is loading. The pending operation
 * m_op links the steps: StartLoad holds back its activation, ProcessingLoading watches its
 * progress and ProcessingReady releases it. SetScreenType prepares the text and timers of a state,
 * and Render draws from them with m_fFadeTime as the opacity.
 */
#include "game/online/UX_Screen.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "game/core/GameMode.h"
#include "game/core/UserData.h"
#include "game/gui/UX_DrawKit.h"
#include "game/online/GameState.h"
#include "game/online/PlayerManager.h"
#include "game/online/RoomManager.h"
#include "game/online/ScoreExtensions.h"
#include "game/screens/UX_Dialog.h"

#include <algorithm>
#include <cmath>

namespace {

// One full turn takes 360 / 400 = 0.9 s.
constexpr float kRotSpeed = 400;  // degrees per second of the loading icon

int Country() { return UserData::inst().GetPropertyByIndex(UserData::COUNTRY); }

// Positions are fractions so that the labels scale with the window: on a 1280 x 720 screen the ZL
// row lands at (198.4, 100.8), and UpdateHelp gives it a size of 256 x 50.4.
struct HelpRow {
    UX_Screen::HELPTYPE type;
    bool dir;
    float x, y;  // of the screen width and height
    const char* en;
    const char* ko;
    const char* ja;
};

// SUBMIT keeps an off-screen rectangle and no label.
constexpr HelpRow kHelp[] = {
    {UX_Screen::ZL, false, 0.155f, 0.14f, "AIM", "조준", "ターゲット"},
    {UX_Screen::ZR, true, 0.64f, 0.14f, "SHOOT", "슈팅", "ショット"},
    {UX_Screen::L, false, 0.13f, 0.22f, "SCOREBOARD", "점수판", "スコアボード"},
    {UX_Screen::R, true, 0.67f, 0.22f, "RELOAD", "재장전", "リロード"},
    {UX_Screen::PAUSE, false, 0.14f, 0.3f, "MINIMAP", "지도 보기", "ミニマップ"},
    {UX_Screen::SUBMIT, true, 0, 0, "", "", ""},
    {UX_Screen::STICK_L_1, false, 0.1f, 0.425f, "MOVE", "이동", "移動"},
    {UX_Screen::STICK_L_2, true, 0.27f, 0.46f, "SPRINT", "달리기", "走る"},
    {UX_Screen::ARROW, false, 0.13f, 0.539f, "SWITCH WEAPON", "무기 변경", "武器変更"},
    {UX_Screen::X, true, 0.675f, 0.322f, "REVIVE", "회복", "治療(メディック専用)"},
    {UX_Screen::Y, true, 0.675f, 0.357f, "MELEE", "근거리 공격", "格闘"},
    {UX_Screen::A, true, 0.675f, 0.392f, "THROW GRENADE", "수류탄 던지기", "手榴弾"},
    {UX_Screen::B, true, 0.675f, 0.427f, "COVER / ROLL", "은폐 / 구르기", "掩蔽 / 前転"},
    {UX_Screen::STICK_R, true, 0.69f, 0.513f, "ROTATE / LOOK", "회전 / 보기", "回転 / 固定"},
};

eng::Vec2 ScreenSize() { return eng::GUI::context().screenSize(); }

}  // namespace

UX_Screen::UX_Screen(eng::World& world) : m_world(&world) {
    // The order is fixed, because Render picks by position: 0 is the full-screen overlay, 1 the
    // turning icon, 2 the gamepad picture.
    for (const char* path : {"UI/Control/ui_dot_black", "UI/Frame/ui_loading", "UI/Common/ui_common_pad_02"})
        m_imgList.push_back(world.resources().Load<eng::Texture2D>(path));
    BuildHelp();
}

// Four country indices have their own texts and the rest get English. The help flag matters in one
// case: READY for country 76 reads differently while the help overlay is up.
std::string UX_Screen::StatusText(SCREENTYPE type, int country, bool help) {
    switch (type) {
        case FADEIN:
            switch (country) {
                case 23: return "正在读入...";
                case 76: return "読み込み中...";
                case 141: return "로딩중...";
                case 150: return "正在讀入...";
                default: return "Loading...";
            }
        case READY:
            switch (country) {
                case 23: return "准备好了";
                case 76: return help ? "戦場に移動中" : "移動中";
                case 141: return "준비";
                case 150: return "準備好了";
                default: return "Ready";
            }
        case FADEOUT:
            switch (country) {
                case 23: return "读入文件结束";
                case 76: return "読み込み完了";
                case 141: return "로드 완료";
                case 150: return "讀入文件結束";
                default: return "Load Complete";
            }
        // SetScreenType does not ask for a text in these states, so the previous one stays on
        // screen: the FADEIN text lasts through LOADING and the READY text through STANDBY.
        default: return {};
    }
}

std::string UX_Screen::HelpLabel(HELPTYPE type, int country) {
    for (const HelpRow& row : kHelp) {
        if (row.type != type) continue;
        // Just 76 and 141 have translated labels; countries 23 and 150, which do have status texts
        // of their own, fall back to English here.
        return country == 76 ? row.ja : country == 141 ? row.ko : row.en;
    }
    return {};
}

// Creates the nodes with type and side only; UpdateHelp then fills in the name and rectangle, so
// both can be refreshed later without rebuilding the list.
void UX_Screen::BuildHelp() {
    mListHelp.clear();
    for (const HelpRow& row : kHelp) mListHelp.push_back(HelpNode{row.type, {}, {}, row.dir});
    UpdateHelp();
}

void UX_Screen::UpdateHelp() {
    const eng::Vec2 s = ScreenSize();
    const int country = Country();
    for (HelpNode& node : mListHelp) {
        node.name = HelpLabel(node.type, country);
        // Skipping the table lookup matters: its zero position would still produce a rectangle of
        // 0.2 by 0.07 of the screen in the top left corner.
        if (node.type == SUBMIT) {
            node.rt = {0, -100, 0, 0};
            continue;
        }
        for (const HelpRow& row : kHelp)
            if (row.type == node.type) node.rt = {row.x * s.x, row.y * s.y, 0.2f * s.x, 0.07f * s.y};
    }
}

// ---- requests ------------------------------------------------------------------------

void UX_Screen::LoadLevel(const std::string& scene) {
    m_strScene = scene;
    m_bHelp = false;
    m_idxLoadType = ASYNC;
    SetScreenType(FADEIN);
}

void UX_Screen::LoadLevel(int index) {
    // The index is not checked here; StartLoad compares it with the build list and goes idle if it
    // is out of range.
    m_idxScene = index;
    m_bHelp = false;
    m_idxLoadType = ASYNCINDEX;
    SetScreenType(FADEIN);
}

void UX_Screen::LoadLevelAdd(const std::string& scene) {
    // A request made during a fade is dropped, not queued. That includes the fade a newly
    // constructed screen starts with.
    if (m_bFade) return;
    m_bHelp = true;
    // The screen size or country may have changed since the constructor laid out the labels.
    UpdateHelp();
    m_strScene = scene;
    m_idxLoadType = ASYNCADD;
    SetScreenType(FADEIN);
}

void UX_Screen::LoadLevelSync(const std::string& scene) {
    m_strScene = scene;
    m_idxLoadType = SYNC;
    SetScreenType(FADEIN);
}

// Bypasses the overlay: no fade, no held activation and no change of screen state.
void UX_Screen::LoadLevelBasic(const std::string& scene) {
    m_bHelp = false;
    m_world->scenes().LoadScene(scene);
}

// Entering LOADING this way does not start a load; StartLoad is called from Update when a fade-in
// ends.
void UX_Screen::SetScreenType(SCREENTYPE type) {
    m_idxScreenType = type;
    switch (type) {
        case FADEIN:
            m_strText = StatusText(FADEIN, Country(), m_bHelp);
            m_bFade = true;
            m_bFadeDirection = true;
            // Starts fully opaque, so the next Update already meets the >= 1 test and begins the
            // load. Only a newly constructed screen, whose fade time is 0, fades in over a second.
            m_fFadeTime = 1;
            m_nProcess = 0;
            m_strProcess = "0";
            break;
        case READY:
            m_strText = StatusText(READY, Country(), m_bHelp);
            m_fReadyTime = 0;
            break;
        case NOMATCH:
            PlayerManager::OnNoMatch();
            // NOMATCH lasts no longer than this call: the screen goes idle at once, without a
            // fade-out.
            m_idxScreenType = NONE;
            break;
        case FADEOUT:
            m_strText = StatusText(FADEOUT, Country(), m_bHelp);
            m_bFade = true;
            m_bFadeDirection = false;
            m_fFadeTime = 1;
            // Cleared after the text is chosen, so the pad and its labels vanish as the fade-out
            // begins.
            m_bHelp = false;
            break;
        default: break;
    }
}

// ---- per frame -----------------------------------------------------------------------

void UX_Screen::StartLoad() {
    auto& scenes = m_world->scenes();
    // Drops the operation of an earlier load, so that ProcessingLoading cannot read its progress
    // as that of the new one.
    m_op.reset();
    const bool byIndex = m_idxLoadType == ASYNCINDEX;
    const bool known = byIndex ? m_idxScene >= 0 && m_idxScene < static_cast<int>(scenes.buildList().size())
                               : !m_strScene.empty();
    if (!known) {
        // Nothing asked for a scene (a fresh screen whose first request was
        // READY): end idle instead of loading nothing.
        m_idxScreenType = NONE;
        m_fFadeTime = 0;
        return;
    }
    switch (m_idxLoadType) {
        case ASYNC: m_op = scenes.LoadSceneAsync(m_strScene); break;
        case ASYNCINDEX: m_op = scenes.LoadSceneAsync(m_idxScene); break;
        case ASYNCADD: m_op = scenes.LoadSceneAsync(m_strScene, eng::LoadMode::Additive); break;
        case SYNC: scenes.LoadScene(m_strScene); break;
        default: break;
    }
    // Keeps the loaded scene from appearing until ProcessingReady lets it in. A SYNC load returns
    // no operation, hence the test.
    if (m_op) m_op->allowSceneActivation = false;
}

void UX_Screen::Update() {
    const float dt = m_world->time().deltaTime;
    // The fade runs before the state switch below, so a fade-in that ends in this frame also gets
    // its first ProcessingLoading call in it.
    if (m_bFade) {
        if (m_bFadeDirection) {
            m_fFadeTime += dt;
            if (m_fFadeTime >= 1) {
                m_bFade = false;
                m_fFadeTime = 1;
                m_idxScreenType = LOADING;
                StartLoad();
            }
        } else {
            m_fFadeTime -= dt;
            if (m_fFadeTime <= 0) {
                m_bFade = false;
                m_fFadeTime = 0;
                m_idxScreenType = NONE;
            }
        }
    }
    if (m_idxScreenType != NONE) m_fRotLoading += kRotSpeed * dt;
    switch (m_idxScreenType) {
        case LOADING: ProcessingLoading(); break;
        case READY: ProcessingReady(); break;
        case STANDBY: ProcessingStandby(); break;
        default: break;
    }
}

bool UX_Screen::IsMatchLoad() const {
    if (GameMode::inst().GetGameMode() == GameMode::NONE) return false;
    GameState* state = GameState::inst();
    return state && state->GetGameState() == GameState::LOADLEVEL;
}

void UX_Screen::ProcessingLoading() {
    // After a SYNC load m_op is empty, so the percentage stays at 0.
    if (!m_op || m_op->isDone) return;
    const float progress = m_op->progress;
    // Scaled so that the hold point reads as 100: a progress of 0.45 gives 0.45 / 0.9 = 50
    // percent. The clamp covers values beyond 0.9.
    m_nProcess = static_cast<int>(std::clamp(progress / kHoldProgress, 0.0f, 1.0f) * 100);
    m_strProcess = std::to_string(m_nProcess);
    // Hold from 0.9 on, not only at exactly 0.9: a load that steps past the
    // hold point must not stay in LOADING for ever.
    if (progress < kHoldProgress) return;
    if (IsMatchLoad()) {
        PlayerManager* registry = PlayerManager::inst();
        if (!registry) return;
        // Moves the local player from state 1 to 2 once the map is held ready. The test for 1
        // keeps later frames from setting it again.
        if (ScoreExtensions::GetState(registry->GetLocalPlayer()) == 1) registry->SetUserState(2);
        // Holds everyone here until the registry reports the load complete; this is asked again
        // each frame.
        if (!registry->IsCompleteLoadByUser()) return;
    }
    SetScreenType(READY);
}

void UX_Screen::ProcessingReady() {
    const bool match = IsMatchLoad();
    // A match shows the ready text for two seconds instead of one. The mode is looked up each
    // frame, so the wait follows a change of match state.
    const float wait = match ? 2.0f : 1.0f;
    m_fReadyTime += m_world->time().deltaTime;
    if (m_fReadyTime < wait) return;
    if (m_op) m_op->allowSceneActivation = true;
    m_fReadyTime = 0;
    // A match still has to settle the player states after activation, so it goes through STANDBY;
    // other loads fade out directly.
    SetScreenType(match ? STANDBY : FADEOUT);
}

void UX_Screen::ProcessingStandby() {
    PlayerManager* registry = PlayerManager::inst();
    if (!registry || !registry->GetLocalPlayer()) return;
    if (ScoreExtensions::GetState(registry->GetLocalPlayer()) == 3 && registry->IsFullRoom()) SetScreenType(NOMATCH);
    // State 2 means the map was loaded but not yet confirmed. Finding "WorldManager" shows that
    // the scene is in; then an open room moves the player to 3, and a closed or absent one ends in
    // NOMATCH.
    if (registry->GetLocalPlayer() && ScoreExtensions::GetState(registry->GetLocalPlayer()) == 2 &&
        m_world->Find("WorldManager")) {
        RoomManager* room = RoomManager::inst();
        if (room && room->IsRoomOpen())
            registry->SetUserState(3);
        else
            SetScreenType(NOMATCH);
    }
    // The room is disabled before the overlay lifts.
    if (registry->IsCompleteStateByUser() == 1) {
        if (RoomManager* room = RoomManager::inst()) room->DisableRoom();
        SetScreenType(FADEOUT);
    }
}

// Publishes the percentage last computed by ProcessingLoading. Update does not call this, so the
// owner has to.
void UX_Screen::ProcessingGrogress() {
    if (!IsMatchLoad()) return;
    if (PlayerManager* registry = PlayerManager::inst()) registry->SetUserProgress(m_nProcess);
}

// ---- drawing -------------------------------------------------------------------------

void UX_Screen::Render(int) {
    // Comes before the idle test, so dialogs are drawn with no load running, and the overlay is
    // painted after them.
    UX_Dialog::inst().Render();
    if (m_idxScreenType == NONE) return;
    const eng::Vec2 s = ScreenSize();
    const eng::Color oldColor = eng::GUI::color();
    const eng::Mat4 oldMatrix = eng::GUI::matrix();
    const UX_DrawKit kit(kRoomKit, *m_world);
    eng::GUI::SetColor({1, 1, 1, m_fFadeTime});
    eng::GUI::DrawTexture({0, 0, s.x, s.y}, m_imgList[0].get());
    if (m_bHelp) {
        // The pad scales with the screen height alone: at 1280 x 720 it is 468 high and 772.2
        // wide, with its left edge at 253.9.
        const float h = 0.65f * s.y, w = 1.65f * h;
        eng::GUI::DrawTexture({(s.x - w) * 0.5f, 0.4f * s.y - 0.52f * h, w, h}, m_imgList[2].get());
        for (const HelpNode& node : mListHelp)
            eng::GUI::Label(node.rt, node.name, kit.Style(node.dir ? "Text10" : "Text10Invert"));
    }
    // An empty text hides the percentage too.
    if (!m_strText.empty()) {
        eng::GUI::Label({0, 0.85f * s.y, s.x, 0.1f * s.y}, m_strText, kit.Style("Text16"));
        eng::GUI::Label({0, 0.73f * s.y, s.x, 0.1f * s.y}, m_strProcess, kit.Style("Text16"));
    }
    if (GameMode::inst().GetGameMode() != GameMode::NONE &&
        (m_idxScreenType == LOADING || m_idxScreenType == READY || m_idxScreenType == STANDBY)) {
        GameState* state = GameState::find();
        PlayerManager* registry = PlayerManager::find();
        if (state && registry && state->GetGameState() == GameState::LOADLEVEL) registry->RenderProgressInfo();
    }
    const float side = 0.11f * s.y;
    const eng::Vec2 centre{s.x * 0.5f, 0.78f * s.y};
    // The rotation changes the matrix for whatever is drawn next, so the icon comes last and the
    // saved matrix and colour are put back after it.
    eng::GUI::RotateAroundPivot(m_fRotLoading, centre);
    eng::GUI::DrawTexture({centre.x - side * 0.5f, centre.y - side * 0.5f, side, side}, m_imgList[1].get());
    eng::GUI::SetMatrix(oldMatrix);
    eng::GUI::SetColor(oldColor);
}
