/*
 * Shows the version, empties the gauge and hands the rest to a sequence that waits, starts loading
 * the lobby and updates the gauge once per frame.
 */
#include "game/lobby/TitleManagerS.h"

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/widgets/Graphic.h"
#include "game/core/GameInfoS.h"

ENG_COMPONENT(TitleManagerS) {
    r.Field("m_strVersion", &TitleManagerS::m_strVersion);
    r.Field("m_VersionText", &TitleManagerS::m_VersionText);
    r.Field("m_LoadingGauge", &TitleManagerS::m_LoadingGauge);
}

void TitleManagerS::OnStart() {
    GameInfoS::inst().SetVersion(m_strVersion);
    if (eng::Text* t = m_VersionText.get()) t->text = m_strVersion;
    if (eng::Image* g = m_LoadingGauge.get()) g->SetFillAmount(0);
    StartSequence(WaitLoadLobby());
}

eng::Seq TitleManagerS::WaitLoadLobby() {
    co_await eng::Wait(kLoadDelay);
    const auto op = world().scenes().LoadSceneAsync("Lobby");
    if (!op) co_return;  // logged by the scene manager
    // Yields between updates so frames keep running; the gauge reference is looked up again each
    // time because it may be empty.
    while (!op->isDone) {
        if (eng::Image* g = m_LoadingGauge.get()) g->SetFillAmount(GaugeFill(op->progress));
        co_await eng::NextFrame();
    }
}
