// The battle director's creation, first frame and frame order, the soldier's
// registration, and the waves: reading the markers, spawning each enemy after
// its delay with its health by stage, and counting kills and escapes.
#include "game/campaign/NPCManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/RectTransform.h"
#include "game/campaign/NPCAgent.h"
#include "game/campaign/NPCNodeS.h"
#include "game/campaign/PointAgent.h"
#include "game/core/GameModeS.h"
#include "game/core/GameStateS.h"
#include "game/core/LanguageText.h"
#include "game/core/MissionTypes.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/screens/TextNode.h"
#include "game/soldier/PlayerNodeS.h"

#include <algorithm>
#include <cmath>

ENG_COMPONENT(NPCManager) {
    r.Field("m_RTTimer", &NPCManager::m_RTTimer);
    r.Field("m_RTReward", &NPCManager::m_RTReward);
    r.Field("m_RTSkip", &NPCManager::m_RTSkip);
    r.Field("m_RTClear", &NPCManager::m_RTClear);
    r.Field("m_RTFailed", &NPCManager::m_RTFailed);
    r.Field("m_RTContinue", &NPCManager::m_RTContinue);
    r.Field("m_RTADS", &NPCManager::m_RTADS);
    r.Field("m_ResultText", &NPCManager::m_ResultText);
    r.Field("m_ResultFlare", &NPCManager::m_ResultFlare);
    r.Field("m_RewardText", &NPCManager::m_RewardText);
    r.Field("m_RewardGauge", &NPCManager::m_RewardGauge);
    r.Field("m_RTFlare", &NPCManager::m_RTFlare);
    r.Field("m_prefFinalFX", &NPCManager::m_prefFinalFX);
    r.Field("m_TimeText", &NPCManager::m_TimeText);
    r.Field("m_fGameTime", &NPCManager::m_fGameTime);
    r.Field("m_RTPopup", &NPCManager::m_RTPopup);
    r.Field("m_RTLoading", &NPCManager::m_RTLoading);
    r.Field("m_RTNetwork", &NPCManager::m_RTNetwork);
    r.Method("OnWatchADS", &NPCManager::OnWatchADS);
    r.Method("OnGameState", &NPCManager::OnGameState);
    r.Method("OnPopup", &NPCManager::OnPopup);
    r.Method("OnBack", &NPCManager::OnBack);
    r.Method("TurnOnOff", &NPCManager::TurnOnOff);
    r.Method("OnTimer", &NPCManager::OnTimer);
}

namespace {
// Indexed by NPCTYPE, so the entries must keep the enum's order. The numbers in the asset names do
// not follow it: ZOMBIE_01 is NPCCreature_03 and MONSTER_01, value 5, is NPCMonster_03.
constexpr std::string_view kTemplates[NPCManager::MAX] = {
    "Models/NPC/NPCCreature_03", "Models/NPC/NPCCreature_05", "Models/NPC/NPCCreature_04", "Models/NPC/NPCCreature_01",
    "Models/NPC/NPCCreature_02", "Models/NPC/NPCMonster_03",  "Models/NPC/NPCMonster_01",  "Models/NPC/NPCMonster_02",
    "Models/NPC/NPCSoldier_01",  "Models/NPC/NPCFly_01",      "Models/NPC/NPCBoss_01",     "Models/NPC/NPCBoss_02",
    "Models/NPC/NPCBoss_03",     "Models/NPC/NPCBoss_04"};

const LanguageTexts kHeadshotCaption = {"Headshot Point +", "헤드샷 포인트 +", "ヘッドショットポイント +", "爆头点数 +",
                                        "爆頭點數 +", "Kopfschuss-Punkte +", "Punti colpo in testa +",
                                        "Puntos de tiro a la cabeza +"};

// Gives null for an asset that is missing, is not a JSON object or names another kind; one without
// a kind passes as a template. Callers therefore only need a null check.
std::shared_ptr<eng::JsonAsset> LoadTemplate(eng::World& world, std::string_view path) {
    auto a = world.resources().Load<eng::JsonAsset>(path);
    if (!a || !a->json().is_object() || a->json().value("kind", std::string("template")) != "template") return nullptr;
    return a;
}
}  // namespace

std::string_view NPCManager::TemplatePath(int type) {
    return (type >= 0 && type < MAX) ? kTemplates[type] : kTemplates[ZOMBIE_01];
}

// ---- rules ------------------------------------------------------------------------

float NPCManager::BaseHealth(int idxStage) {
    // The factor applies to the whole index, not just the part past a threshold, so health jumps
    // there: index 49 gives 30 * 49 + 100 = 1570, index 50 gives 35 * 50 + 100 = 1850, and index
    // 60 gives 2500.
    const float c = idxStage < 50 ? 30.0f : (idxStage < 60 ? 35.0f : 40.0f);
    return c * static_cast<float>(idxStage) + 100.0f;
}

bool NPCManager::IsFuryAt(int idxStage, int idxWalk) {
    if (idxStage < 60) return false;
    return idxStage < 70 ? idxWalk > 2 : idxWalk > 1;
}

// Works out as 3 per stage index on top of 100, so index 10 gives 130.
float NPCManager::KillExperience(int idxStage) { return static_cast<float>(idxStage) * 0.3f * 10.0f + 100.0f; }

// ---- lifecycle --------------------------------------------------------------------

void NPCManager::OnCreate() {
    m_imgList = {world().resources().Load<eng::Texture2D>(kBonusBackground)};
    // A template that fails to load leaves a null pointer, and the step that would spawn it checks
    // for that and returns, so the stage still runs without it.
    m_prefEventText = LoadTemplate(world(), kEventTextPath);
    m_prefPopupReward = LoadTemplate(world(), kPopupRewardPath);
    m_prefMissionPoint = LoadTemplate(world(), kMissionPointPath);
    m_prefActionCamera = LoadTemplate(world(), kActionCameraPath);
    m_prefSpline = LoadTemplate(world(), kSplinePath);
}

void NPCManager::OnStart() {
    UserDataS& user = UserDataS::inst();
    UserManager& state = UserManager::inst();
    m_idxLanguage = user.GetPropertyByIndex(UserDataS::COUNTRY);
    // Kept as the level before any experience of this stage: OnSaveStage compares with it to
    // detect a level-up and to decide which mission mode's slot rises.
    m_nUserLevel = user.GetUserLevel() + 1;
    eng::Log("NPCManager::Start UserLevel = " + std::to_string(m_nUserLevel));
    state.SetLevelUp(false);
    state.SetNewStage(false);
    state.SetNewChar(false);
    UpdateStage();
    GameStateS::inst().SetGameState(GameStateS::PLAYING);
    GameStateS::inst().SetPopup(false);
    // A mission mode starts its progress again.
    GameModeS& mode = GameModeS::inst();
    if (mode.IsMissionMode()) {
        user.SetCharMissionMode(state.GetType(), mode.GetGameMode() - 1, 0);
        UserSaveDataS::inst().SaveUserMissionMode();
    }
}

void NPCManager::OnUpdate() {
    ProcessingShell();
    ProcessingFlare();
    ProcessingGauge();
    ProcessingBonus();
    ProcessingMissionPoint();
    ProcessingBlock();
    ProcessingBack();
    ProcessingADS();
}

void NPCManager::OnGui() { RenderBonus(); }

PlayerNodeS* NPCManager::GetUserPlayer() const { return m_UserPlayer.get(); }

// ---- soldier registration and the markers ---------------------------------------------

void NPCManager::SetUserNode(PlayerNodeS* node) {
    eng::Log("SetUserNode = " + (node ? node->gameObject().name() : std::string("null")));
    // The order matters: spawned enemies take their health from the stage index and are handed
    // m_UserPlayer, so both must be set before LoadLevel starts the first wave. A null soldier is
    // accepted, and the waves load all the same.
    UpdateStage();
    m_UserPlayer = node;
    if (node) node->UpdateSensitive();
    LoadLevel();
    LoadPoint();
    if (WorldManager* loader = WorldManager::inst()) mListBlock = loader->GetBlockList();
    eng::Log("mListBlock = " + std::to_string(mListBlock.size()));
}

// The stage index: the selected stage number - 1, or in a mission mode the
// character's reached stage - 1. A stage entered without a selection plays
// as the first.
void NPCManager::UpdateStage() {
    int i = UserManager::inst().GetStage() - 1;
    if (GameModeS::inst().IsMissionMode()) i = UserDataS::inst().GetCharStageByIndex(UserManager::inst().GetType()) - 1;
    // A stage number of 0 gives -1, which is raised to 0; stage 5 gives index 4.
    m_idxStage = std::max(0, i);
}

// Groups the markers by wave and starts the current one. Wave numbers must run 0, 1, 2 without
// gaps, because UpdateMission takes the number of waves as the end of the stage and looks up each
// next wave by its index.
void NPCManager::LoadLevel() {
    mListWave.clear();
    const auto respawns = world().FindAllWithTag("Respawn");
    eng::Log("respawns count = " + std::to_string(respawns.size()));
    const bool shot = GameModeS::inst().GetGameMode() == GameModeS::SHOT;
    for (eng::GameObject* go : respawns) {
        const NPCAgent* marker = go->GetComponent<NPCAgent>();
        // In shot mode only the markers of wave 0 stay, so that mode has a single wave.
        if (!marker || (shot && marker->GetWave() > 0)) continue;
        AgentNode agent;
        agent.type = marker->GetType();
        agent.state = marker->GetState();
        agent.idxWalk = marker->GetWalk();
        agent.idxWave = marker->GetWave();
        agent.idxCover = marker->GetCover();
        agent.fStartTime = marker->GetStartTime();
        agent.vPosition = marker->GetPosition();
        agent.fAngle = marker->GetAngleY();
        auto [it, fresh] = mListWave.try_emplace(agent.idxWave);
        if (fresh) it->second.idxWave = agent.idxWave;
        it->second.mListAgent.push_back(agent);
        eng::Log("AddWave = " + std::to_string(agent.idxWave) + "/" + std::to_string(agent.type));
        ++m_nNPCMaxCount;
        LoadNPCPool(agent.type);
    }
    UpdateWave();
    m_nNPCCount = 0;
}

void NPCManager::LoadPoint() {
    mListPoint.clear();
    const auto points = world().FindAllWithTag("MissionPoint");
    eng::Log("point count = " + std::to_string(points.size()));
    for (eng::GameObject* go : points) {
        const PointAgent* marker = go->GetComponent<PointAgent>();
        // The first marker of a wave wins and later ones are dropped. The number is that of the
        // wave the point leads to: point 1 stands between waves 0 and 1.
        if (!marker || mListPoint.count(marker->GetWave())) continue;
        PointNode point;
        point.index = marker->GetWave();
        point.vPosition = marker->GetPosition();
        point.vDir = marker->GetDir();
        point.vRotation = marker->GetRotation();
        point.fMaxZoom = marker->GetMaxZoom();
        mListPoint[point.index] = point;
    }
}

std::shared_ptr<eng::JsonAsset> NPCManager::LoadNPCPool(int type) {
    if (auto it = mListNPCPool.find(type); it != mListNPCPool.end()) return it->second;
    auto tpl = LoadTemplate(world(), TemplatePath(type));
    if (tpl) mListNPCPool[type] = tpl;
    return tpl;
}

// ---- waves and spawns -----------------------------------------------------------------

void NPCManager::UpdateWave() {
    eng::Log("UpdateWave = " + std::to_string(m_idxWave));
    auto it = mListWave.find(m_idxWave);
    if (it == mListWave.end()) return;
    // Each enemy gets its own sequence, so the delays run side by side from this moment: with 1, 3
    // and 3 seconds, one comes after a second and two together after three. A wave must be started
    // once, as a second call would spawn its enemies again.
    for (const AgentNode& agent : it->second.mListAgent) StartSequence(WaitNPC(agent));
}

// Takes the agent by value because the sequence outlives the call: it keeps its own copy while it
// waits, even if LoadLevel clears the wave list meanwhile.
eng::Seq NPCManager::WaitNPC(AgentNode agent) {
    co_await eng::Wait(agent.fStartTime);
    AddNPC(agent);
}

void NPCManager::AddNPC(const AgentNode& agent) {
    auto tpl = LoadNPCPool(agent.type);
    if (!tpl) return;
    eng::Log("AddNPC type = " + std::to_string(agent.type));
    eng::GameObject* go = world().Instantiate(tpl->path(), agent.vPosition, eng::Quat(1, 0, 0, 0));
    if (!go) return;
    go->transform().SetEulerAngles({0, agent.fAngle, 0});
    go->SetName("Zombie");

    NPCNodeS* npc = go->GetComponent<NPCNodeS>();
    if (npc) {
        npc->SetUserPlayer(m_UserPlayer.get());
        npc->SetType(agent.type);
        npc->SetWaveByIndex(agent.idxWave);
        if (agent.idxCover == 1) npc->SetCover();
        npc->m_idxCover = agent.idxCover;
        npc->SetWalkByIndex(agent.idxWalk, true);
        npc->SetState(static_cast<NPCNodeS::NPCSTATE>(agent.state), true);
        if (IsFuryAt(m_idxStage, agent.idxWalk)) npc->SetFury(true);
        npc->SetHP(BaseHealth(m_idxStage));
    }
    // ProcessingMissionPoint raises this flag; the first enemy to spawn afterwards gets the cut-in
    // and lowers it, so the rest of the wave appears without one.
    if (m_bActionCamera) {
        AddActionCamera(&go->transform());
        m_bActionCamera = false;
    }
    NPCNode record;
    // Keys only grow and are not reused, which keeps the map in spawn order for ForEachLiving. An
    // object without the component is recorded with a null node, which the queries skip.
    record.index = m_idxNPC;
    record.node = npc;
    mListNPC[m_idxNPC] = record;
    ++m_idxNPC;
}

// A kill, or an escape (killed false). The first escape counts like a kill;
// the second fails the stage.
void NPCManager::UpdateMission(int idxWave, bool bHeadShot, bool bKill) {
    auto it = mListWave.find(idxWave);
    if (it == mListWave.end()) return;
    if (bKill) {
        ++m_nNPCCount;
    } else {
        ++m_nNPCRun;
        if (m_nNPCRun >= 2) {
            OnFinish(false, false);
            return;
        }
    }
    m_nNPCCount = std::min(m_nNPCCount, m_nNPCMaxCount);
    WaveNode& wave = it->second;
    ++wave.killcount;
    // Equality lets a wave finish once: with three enemies, two kills and one escape make 3, and a
    // further report would pass that number without advancing again.
    if (wave.killcount == static_cast<int>(wave.mListAgent.size())) {
        // Advanced before the lookups, since waves and mission points are keyed by the wave about
        // to come.
        ++m_idxWave;
        if (m_idxWave >= static_cast<int>(mListWave.size())) {
            // OnFinish only starts the delayed reward, which reads m_fExp 3.6 s later, so the
            // experience of this last kill, added below, still counts.
            OnFinish(true, false);
        } else if (auto point = mListPoint.find(m_idxWave); point != mListPoint.end()) {
            AddMissionPoint(point->second.vPosition);
            OnCheckPoint();
            AddSpline();
            m_bMissionPoint = true;
        } else {
            OnNextWave();
        }
    }
    // At stage index 0 a kill is worth 100; a head shot shows 30 as its bonus text and brings 130
    // into m_fExp.
    float e = KillExperience(m_idxStage);
    if (bHeadShot) {
        m_nHeadshotCount = std::min(m_nHeadshotCount + 1, m_nNPCMaxCount);
        AddBonusNode(static_cast<int>(std::floor(e * 0.3f)), std::string(PickLanguage(kHeadshotCaption, m_idxLanguage)));
        e += e * 0.3f;
    }
    m_fExp += e;
    eng::Log("m_fExp = " + std::to_string(m_fExp));
    UserDataS::inst().AddCharMissionValueByType(MissionTypes::KILL, 1);
    if (bHeadShot) UserDataS::inst().AddCharMissionValueByType(MissionTypes::HEADSHOT, 1);
}

// ---- queries of the soldier -------------------------------------------------------------

template <class Fn>
void NPCManager::ForEachLiving(Fn&& fn) const {
    for (const auto& [key, record] : mListNPC) {
        NPCNodeS* npc = record.node.get();
        if (npc && npc->GetHP() > 0) fn(npc);
    }
}

NPCNodeS* NPCManager::GetNearNPC(eng::Vec3 position, float fDistance) const {
    NPCNodeS* nearest = nullptr;
    // The search never reaches past 100 units, whatever is asked: 150 becomes 100. The strict
    // comparison below leaves out an enemy exactly at the limit and lets the earlier spawn win a
    // tie.
    float best = std::min(fDistance, 100.0f);
    ForEachLiving([&](NPCNodeS* npc) {
        const float d = eng::Distance(npc->GetPosition(), position);
        if (d < best) {
            best = d;
            nearest = npc;
        }
    });
    return nearest;
}

std::vector<NPCNodeS*> NPCManager::GetNearNPCByShotgun(eng::Vec3 position, const NPCNodeS* pExclude,
                                                       float fDistance) const {
    std::vector<NPCNodeS*> out;
    ForEachLiving([&](NPCNodeS* npc) {
        if (npc != pExclude && eng::Distance(npc->GetPosition(), position) < fDistance) out.push_back(npc);
    });
    // Sorted by the distance each enemy reports itself, not by the one measured above; equal
    // values keep spawn order. Unlike GetNearNPC there is no cap of 100 on the range.
    std::stable_sort(out.begin(), out.end(),
                     [](const NPCNodeS* a, const NPCNodeS* b) { return a->GetTargetDistance() < b->GetTargetDistance(); });
    return out;
}

INPCNodeS* NPCManager::GetNearPlayer(PlayerNodeS* pNode, float fDistance) {
    if (!pNode) return nullptr;
    return GetNearNPC(pNode->GetPosition(), fDistance);
}

std::vector<INPCNodeS*> NPCManager::GetNearPlayerByShotgun(PlayerNodeS* pNode, INPCNodeS* pNPC, float fDistance) {
    std::vector<INPCNodeS*> out;
    if (!pNode) return out;
    // A null or foreign pNPC casts to null, and then nobody is excluded.
    for (NPCNodeS* npc : GetNearNPCByShotgun(pNode->GetPosition(), dynamic_cast<NPCNodeS*>(pNPC), fDistance))
        out.push_back(npc);
    return out;
}

// ---- event texts and wave announcements -----------------------------------------------------

void NPCManager::AddEventText(const std::string& text) {
    // Without the template, the spawned object or a TextNode inside it, the text is dropped
    // quietly. The object hangs under the director's own transform.
    eng::Log("AddEventText = " + text);
    if (!m_prefEventText) return;
    eng::GameObject* go = world().Instantiate(m_prefEventText->path(), eng::Vec3(0), eng::Quat(1, 0, 0, 0), &transform());
    if (!go) return;
    if (TextNode* node = go->GetComponentInChildren<TextNode>()) node->SetText(text);
}

// Expects m_idxWave to have moved on already. The shown number counts from 1, so index 1 reads
// WAVE 2; the first wave, started straight from LoadLevel, gets no such text.
void NPCManager::OnNextWave() {
    UpdateWave();
    const std::string word = m_idxLanguage == 1 ? "웨이브 " : "WAVE ";
    AddEventText(word + std::to_string(m_idxWave + 1));
}

void NPCManager::OnCheckPoint() {
    OnGameClear();
    AddEventText(m_idxLanguage == 1 ? "체크 포인트" : "CHECK POINT");
}

void NPCManager::OnGameClear() {
    // Leaves the game state and the waves alone; the stage itself ends in OnFinish. This only
    // removes objects tagged "Finish".
    for (eng::GameObject* go : world().FindAllWithTag("Finish")) world().Destroy(go);
}
