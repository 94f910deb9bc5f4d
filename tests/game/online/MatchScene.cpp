/*
 * Builds by hand what a match needs on one device, for tests that do not run the level set-up. The
 * match objects share one "Scripts" object, and the soldiers are separate objects whose component
 * is switched off before a frame can run it. Both functions enter the given world's scope
 * themselves and return plain pointers to objects that belong to that world.
 */
#include "MatchScene.h"

#include "engine/net/NetView.h"
#include "game/effects/FXManager.h"
#include "game/effects/SoundLogic.h"
#include "game/online/GameState.h"
#include "game/online/PlayerManager.h"
#include "game/online/UX_Result.h"
#include "game/soldier/PlayerNode.h"

namespace onlinetest {

MatchScene MakeMatchScene(eng::World& world, const eng::NetPlayer* local) {
    eng::World::Scope scope(world);
    // A scene the test has already made is kept.
    if (!world.scenes().activeScene()) world.scenes().CreateScene("Room");
    MatchScene m;
    m.scripts = world.CreateObject("Scripts");
    m.scripts->AddComponent<eng::NetView>()->SetSceneViewId(1);
    m.state = m.scripts->AddComponent<GameState>();
    m.registry = m.scripts->AddComponent<PlayerManager>();
    m.result = m.scripts->AddComponent<UX_Result>();
    m.scripts->AddComponent<FXManager>();
    m.scripts->AddComponent<SoundLogic>();
    m.registry->SetUserNode(nullptr, local);
    m.state->SetPlayTime(300);  // a match that does not end at its first frame
    return m;
}

PlayerNode* HandSoldier(eng::World& world, int actor, eng::Vec3 at, const std::string& name, int viewId,
                        const std::string& objectName) {
    eng::World::Scope scope(world);
    eng::GameObject* go = world.CreateObject(objectName);
    go->transform().SetPosition(at);
    // With an id of 0 or less the soldier gets no network view.
    if (viewId > 0) go->AddComponent<eng::NetView>()->SetSceneViewId(viewId);
    auto* node = go->AddComponent<PlayerNode>();
    node->SetEnabled(false);
    node->actorNr = node->actorID = actor;
    node->m_strName = name;
    return node;
}

}  // namespace onlinetest
