// Mission points between waves: the marker, the guide line to it, the wait
// for the soldier, and the cut-in camera on the next wave's first enemy.
#include "game/campaign/NPCManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/campaign/ActionCamera.h"
#include "game/campaign/CurvedLineRenderer.h"
#include "game/effects/CameraManagerS.h"
#include "game/soldier/PlayerNodeS.h"

namespace {
constexpr float kReachDistance = 2.0f;
constexpr float kDefaultZoom = 0.7f;
}  // namespace

// Waits for the soldier at the point that leads to m_idxWave, which UpdateMission has already
// moved on. Without a point or a soldier the flag stays up and the check runs again next frame.
void NPCManager::ProcessingMissionPoint() {
    if (!m_bMissionPoint) return;
    auto it = mListPoint.find(m_idxWave);
    PlayerNodeS* p = m_UserPlayer.get();
    if (it == mListPoint.end() || !p) return;
    const eng::Vec3 soldier = p->GetPosition();
    if (eng::Distance(soldier, it->second.vPosition) >= kReachDistance) return;
    p->OnLookTarget(soldier + it->second.vDir * 2.0f);
    // Raised before OnNextWave, so that the first enemy of the new wave finds it in AddNPC and
    // gets the cut-in.
    m_bActionCamera = true;
    OnNextWave();
    m_bMissionPoint = false;
}

void NPCManager::AddMissionPoint(eng::Vec3 position) {
    eng::Log("AddMissionPoint = " + std::to_string(position.x) + "/" + std::to_string(position.y) + "/" +
             std::to_string(position.z));
    if (!m_prefMissionPoint) return;
    m_pMissionPoint = world().Instantiate(m_prefMissionPoint->path(), position, eng::Quat(1, 0, 0, 0));
}

void NPCManager::AddSpline() {
    PlayerNodeS* p = m_UserPlayer.get();
    auto it = mListPoint.find(m_idxWave);
    if (!p || it == mListPoint.end() || !m_prefSpline) return;
    eng::GameObject* line = world().Instantiate(m_prefSpline->path(), eng::Vec3(0), eng::Quat(1, 0, 0, 0));
    m_pSplineLine = line;
    // Built once, from the soldier's position at this moment; the director does not rebuild the
    // curve as the soldier moves.
    if (auto* curve = line ? line->GetComponent<CurvedLineRenderer>() : nullptr)
        curve->Build(p->GetPosition(), it->second.vPosition);
}

void NPCManager::ClearMissionPoint() {
    if (eng::GameObject* go = m_pMissionPoint.get()) world().Destroy(go);
    // Clearing the reference lets a repeated call find null and do nothing.
    m_pMissionPoint = nullptr;
}

void NPCManager::ClearSplineLine() {
    if (eng::GameObject* go = m_pSplineLine.get()) world().Destroy(go);
    m_pSplineLine = nullptr;
}

void NPCManager::AddActionCamera(eng::Transform* target) {
    eng::Log("AddActionCamera = " + (target ? target->gameObject().name() : std::string("null")));
    PlayerNodeS* p = m_UserPlayer.get();
    // Leaving before the lock matters: without a soldier, template or camera no cut would run to
    // call ActionCameraFinish, and the soldier would stay locked.
    if (!p || !m_prefActionCamera) return;
    CameraManagerS* manager = p->GetCameraManager();
    eng::Camera* userCamera = manager ? manager->GetComponent<eng::Camera>() : nullptr;
    if (!userCamera) return;
    eng::GameObject* go = world().Instantiate(m_prefActionCamera->path(), userCamera->transform().position(),
                                              userCamera->transform().rotation());
    if (auto* cut = go ? go->GetComponent<ActionCamera>() : nullptr) {
        auto point = mListPoint.find(m_idxWave);
        // m_idxWave still names the wave just started, so this is the zoom of the point the
        // soldier reached.
        cut->SetAction(userCamera, target, point != mListPoint.end() ? point->second.fMaxZoom : kDefaultZoom);
    }
    p->OnLock(true);
    // The marker and the guide line stay until the wave's first enemy has spawned, not merely
    // until the soldier arrives.
    ClearMissionPoint();
    ClearSplineLine();
}

void NPCManager::ActionCameraFinish() {
    if (PlayerNodeS* p = m_UserPlayer.get()) p->OnLock(false);
}
