// The battle's data: every enemy template keeps the contract the enemy code
// relies on, every controller holds the motion values, parameters and states
// the code uses, and the battle screen binds every panel of the director.
#include "CampaignFixture.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/services/LoadingScreen.h"
#include "game/campaign/ActionCamera.h"
#include "game/campaign/CurvedLineRenderer.h"
#include "game/screens/PopupManagerS.h"
#include "game/screens/TextNode.h"

namespace {

// Loads enemy templates, animator controllers, the battle screen and effect templates, and checks
// them against what the game code looks up in them by name, hash or reference. The tests end by
// requiring an empty problem list, so trouble reported during loading or the first frames fails
// them too. ASSERT guards what later lines dereference, while EXPECT lets the remaining checks go
// on. The motions listed here are required of every controller tested, whichever enemy uses it.
constexpr NPCNodeS::MOTION kMotions[] = {
    NPCNodeS::Rifle_Idle, NPCNodeS::CoverLo_Idle2CoverR, NPCNodeS::CoverLo_CoverR, NPCNodeS::CoverLo_CoverR2AimU,
    NPCNodeS::CoverLo_AimU, NPCNodeS::CoverLo_AimU2CoverR, NPCNodeS::CoverLo_CoverR2Idle,
    NPCNodeS::Zombie_Crawl_2_to_Stand, NPCNodeS::Wall_Climb_Mount_1m_ToStand, NPCNodeS::Jog_Fwd_Jump, NPCNodeS::Fall,
    NPCNodeS::Jump_Land, NPCNodeS::Sit_Out_Of_Ground, NPCNodeS::Sit_Idle_1, NPCNodeS::Zombie_Walk_F_3_Loop_IPC,
    NPCNodeS::Zombie_Walk_F_3_KnockBack_Walk, NPCNodeS::Attack_1};

class TemplatesTest : public CampaignTest {};

// The types are walked by number up to MAX, so a type added before it is checked here without
// further work. The exceptions for single types are spelled out below.
TEST_F(TemplatesTest, EveryEnemyTemplateKeepsTheEnemyContract) {
    PlayerNodeS* soldier = Soldier();
    for (int type = 0; type < NPCManager::MAX; ++type) {
        const std::string path(NPCManager::TemplatePath(type));
        SCOPED_TRACE(path);
        eng::GameObject* go = world.Instantiate(path, eng::Vec3(0), eng::Quat(1, 0, 0, 0));
        ASSERT_NE(go, nullptr);
        auto* npc = go->GetComponent<NPCNodeS>();
        ASSERT_NE(npc, nullptr);
        EXPECT_NE(npc->m_Animator.get(), nullptr);
        EXPECT_NE(npc->_navMeshAgent.get(), nullptr);
        ASSERT_NE(npc->m_CapsuleCollider.get(), nullptr);
        // The root's capsule is the only collider: aim and shotgun rays hit it.
        EXPECT_EQ(go->GetComponentsInChildren<eng::Collider>(true).size(), 1u);
        EXPECT_NE(npc->m_RTHeathBar.get(), nullptr);
        EXPECT_NE(npc->m_HealthBar.get(), nullptr);
        ASSERT_NE(npc->m_Mask.get(), nullptr);
        // The mask is the sign of fury, so a fresh enemy must come with it switched off.
        EXPECT_FALSE(npc->m_Mask->activeSelf());
        const bool fly = type == NPCManager::FLY_01;
        EXPECT_EQ(npc->m_bFly, fly);
        // A weapon transform is required of the flying type and the soldier, and must be absent on
        // all others.
        EXPECT_EQ(npc->m_transWeapon.get() != nullptr, fly || type == NPCManager::SOLDIER_01);
        EXPECT_EQ(npc->m_bInPlace, type == NPCManager::ZOMBIE_02);
        // The head sits above 1.5 m, where head shots count.
        eng::Transform* head = go->transform().Find("Model/Hips/Torso/Neck/Head");
        if (!fly) {
            ASSERT_NE(head, nullptr);
            EXPECT_GT(head->position().y, NPCNodeS::kHeadShotHeight);
        }
        // The enemy gets its player, type and health before it is hit. The bar is compared with
        // GetHPratio and not with a fixed 0.6, so the check holds whatever a type makes of the 40
        // points.
        npc->SetUserPlayer(soldier);
        npc->SetType(static_cast<NPCManager::NPCTYPE>(type));
        npc->SetHP(100);
        npc->UpdateHeathBar();
        npc->OnDamage(40, 0, 9);
        EXPECT_NEAR(npc->m_HealthBar->localScale().x, npc->GetHPratio(), 1e-5f);
        // Removed at once, so the next template comes into a world without this one.
        world.DestroyNow(go);
    }
    Step();
    // gtest evaluates the streamed message only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(Problems().empty()) << Problems().front();
}

// States and parameters are found by hash or by name at run time, so a controller that lacks one
// would not show up when the code is compiled.
TEST_F(TemplatesTest, EveryControllerHoldsTheMotionsParametersAndStates) {
    auto& controllers = world.Service<eng::AnimatorControllers>();
    for (const char* name : {"NPC_Zombie", "NPC_Monster", "NPC_Soldier", "NPC_Fly", "NPC_Boss"}) {
        SCOPED_TRACE(name);
        auto c = controllers.Load(name);
        ASSERT_NE(c, nullptr);
        // An int argument selects the lookup by hash. A negative index means the state was not
        // found.
        for (int motion : kMotions) EXPECT_GE(c->FindState(0, motion), 0) << motion;
        for (const char* p : {"WalkIndex", "AttackIndex", "HitIndex", "DeathIndex", "HorAimAngle", "IsAttack", "IsClimb",
                              "IsLoR", "IsAimTop", "IsShoot"})
            EXPECT_GE(c->FindParameter(p), 0) << p;
        // The conversion to string_view selects the lookup by name instead of the one by hash.
        for (const char* s : {"Crawl", "Idle", "Climb", "Jump", "Ground", "Celing_Idle", "Land", "Walk", "RifleIdle", "Hit",
                              "Death", "Shout"})
            EXPECT_GE(c->FindState(0, std::string_view(s)), 0) << s;
        // "Walk" is the walk loop, "RifleIdle" the rifle idle, "Hit" the knock-back walk.
        const auto& base = c->layers[0];
        // A name and a hash used in the code must lead to the same state, so the state found by
        // name is compared by its full path hash.
        EXPECT_EQ(base.states[static_cast<std::size_t>(c->FindState(0, std::string_view("Walk")))].fullPathHash,
                  NPCNodeS::Zombie_Walk_F_3_Loop_IPC);
        EXPECT_EQ(base.states[static_cast<std::size_t>(c->FindState(0, std::string_view("RifleIdle")))].fullPathHash,
                  NPCNodeS::Rifle_Idle);
        EXPECT_EQ(base.states[static_cast<std::size_t>(c->FindState(0, std::string_view("Hit")))].fullPathHash,
                  NPCNodeS::Zombie_Walk_F_3_KnockBack_Walk);
        const float attack = base.states[static_cast<std::size_t>(c->FindState(0, NPCNodeS::Attack_1))].length;
        // The strike comes before the attack returns to the walk loop.
        EXPECT_GT(attack, std::string_view(name) == "NPC_Boss" ? 1.7f : 0.25f);
    }
    EXPECT_TRUE(Problems().empty()) << Problems().front();
}

TEST_F(TemplatesTest, TheBattleScreenBindsEveryPanelOfTheDirector) {
    eng::GameObject* ui = world.Instantiate("UI/Canvas/prefBattleUI", eng::Vec3(0), eng::Quat(1, 0, 0, 0));
    ASSERT_NE(ui, nullptr);
    NPCManager* d = ui->GetComponent<NPCManager>();
    ASSERT_NE(d, nullptr);
    // The list holds pointers, so the loop reads the director's own fields. A null reference means
    // the screen left that panel unbound.
    for (const auto* ref : {&d->m_RTTimer, &d->m_RTReward, &d->m_RTSkip, &d->m_RTClear, &d->m_RTFailed, &d->m_RTContinue,
                            &d->m_RTADS, &d->m_RTPopup, &d->m_RTLoading, &d->m_RTNetwork})
        EXPECT_NE(ref->get(), nullptr);
    EXPECT_NE(d->m_ResultText.get(), nullptr);
    EXPECT_NE(d->m_ResultFlare.get(), nullptr);
    EXPECT_NE(d->m_TimeText.get(), nullptr);
    // The size is checked before the loop, since an empty list would make the loop pass without
    // checking anything. The gauges and flares below are handled the same way.
    ASSERT_EQ(d->m_RewardText.size(), 4u);
    for (auto& t : d->m_RewardText) EXPECT_NE(t.get(), nullptr);
    ASSERT_EQ(d->m_RewardGauge.size(), 4u);
    for (auto& g : d->m_RewardGauge) EXPECT_NE(g.get(), nullptr);
    ASSERT_EQ(d->m_RTFlare.size(), 4u);
    for (auto& f : d->m_RTFlare) EXPECT_NE(f.get(), nullptr);
    EXPECT_EQ(d->m_prefFinalFX.size(), 2u);
    for (auto& f : d->m_prefFinalFX) EXPECT_NE(f, nullptr);
    // Everything the director loads is there.
    for (const auto* t : {&d->m_prefEventText, &d->m_prefPopupReward, &d->m_prefMissionPoint, &d->m_prefActionCamera,
                          &d->m_prefSpline})
        EXPECT_NE(t->get(), nullptr);
    ASSERT_EQ(d->m_imgList.size(), 1u);
    EXPECT_NE(d->m_imgList[0], nullptr);
    EXPECT_NE(ui->GetComponent<PopupManagerS>(), nullptr);
    auto* loader = ui->GetComponentInChildren<eng::LoadingScreen>();
    ASSERT_NE(loader, nullptr);
    // Entries are found by name, so these two spellings are part of what the screen has to
    // provide.
    EXPECT_NE(loader->FindEntry("Lobby"), nullptr);
    EXPECT_NE(loader->FindEntry("Title"), nullptr);
    // The screen runs two frames with neither soldier nor markers and must not report a problem.
    Step(2);
    EXPECT_TRUE(Problems().empty()) << Problems().front();
}

TEST_F(TemplatesTest, TheEffectTemplatesCarryTheirComponents) {
    // The checks capture nothing, so each lambda converts to a plain function pointer.
    struct Case { const char* path; bool (*check)(eng::GameObject*); };
    const Case cases[] = {
        {"Models/FX/prefFXEventText", [](eng::GameObject* g) { return g->GetComponentInChildren<TextNode>() != nullptr; }},
        {"Models/FX/prefActionCamera", [](eng::GameObject* g) {
             // The component alone is not enough: the reference it holds must be bound as well.
             // The spline template is checked in the same way for its line point.
             auto* a = g->GetComponent<ActionCamera>();
             return a && a->m_ActionCamera;
         }},
        {"Models/FX/prefSplineFX", [](eng::GameObject* g) {
             auto* c = g->GetComponent<CurvedLineRenderer>();
             return c && c->m_prefLinePoint;
         }},
        {"UI/Canvas/prefPopupReward", [](eng::GameObject* g) { return g->GetComponent<PopupManagerS>() != nullptr; }},
        {"Models/FX/prefEndPoint", [](eng::GameObject* g) { return g != nullptr; }},
        {"Models/FX/prefConeFX", [](eng::GameObject* g) { return g != nullptr; }},
    };
    for (const Case& c : cases) {
        eng::GameObject* go = world.Instantiate(c.path, eng::Vec3(0), eng::Quat(1, 0, 0, 0));
        ASSERT_NE(go, nullptr) << c.path;
        EXPECT_TRUE(c.check(go)) << c.path;
    }
    // The instances are all still in the world here, so problems from their first two frames are
    // caught along with those from loading.
    Step(2);
    EXPECT_TRUE(Problems().empty()) << Problems().front();
}

}  // namespace
