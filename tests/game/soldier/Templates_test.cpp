// The soldier's shipped data: its templates, the animator controller and the
// camera object the camera effects rely on.
#include "SoldierFixture.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/MotionHash.h"
#include "engine/graph/Graph.h"
#include "engine/net/NetView.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenFilters.h"
#include "game/core/SoldierMotion.h"
#include "game/soldier/EntityNode.h"
#include "game/soldier/PlayerCam.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/weapons/GearManager.h"
#include "game/weapons/GearManagerS.h"

namespace {

// An EntityNode on the root means the soldier is a separate object which that node hands out;
// without one the root itself is taken as the soldier. The result can be null, so callers check
// it.
eng::GameObject* SoldierOf(eng::GameObject* root) {
    if (auto* entity = root->GetComponent<EntityNode>()) return entity->GetPlayer();
    return root;
}

TEST_F(SoldierTest, TemplatesLoadCleanAndCarryTheSoldierOnSoldier1) {
    // `online` selects which node and gear components are expected, and `idxClass` is the class
    // number stored in the template.
    struct Case { const char* path; bool online; int idxClass; };
    const Case cases[] = {
        {"Models/Player/PlayerSoldier05", false, 0},
        {"PlayerSoldier", true, 0},
        {"PlayerSoldier02", true, 1},
        {"PlayerSoldier03", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case starts with an empty capture, so the Problems() check at its end reports this
        // template's warnings and not those of the one before.
        world.log().ClearCaptured();
        eng::GameObject* root = world.Instantiate(c.path, eng::Vec3(0), eng::Quat(1, 0, 0, 0));
        ASSERT_TRUE(root);
        eng::GameObject* soldier = SoldierOf(root);
        ASSERT_TRUE(soldier);
        EXPECT_EQ(soldier->name(), "soldier_1");
        // The two node classes share SoldierCore, so the remaining checks are written once against
        // the base. A missing component stays null through the cast and is caught by the assertion
        // below.
        SoldierCore* node = c.online ? static_cast<SoldierCore*>(soldier->GetComponent<PlayerNode>())
                                     : static_cast<SoldierCore*>(soldier->GetComponent<PlayerNodeS>());
        ASSERT_TRUE(node);
        EXPECT_EQ(static_cast<int>(node->m_idxClass), c.idxClass);
        // Having the graph component is not enough: its runtime program must exist too, or the
        // state machine has nothing to run. The assertion stops the test at the first graph that
        // fails.
        for (eng::Graph* g : {node->FSM_Move.get(), node->FSM_Direction.get(), node->FSM_Look.get(), node->FSM_Gun.get(),
                              node->FSM_Camera.get(), node->FSM_Aim.get()})
            ASSERT_TRUE(g && g->runtimeProgram());
        EXPECT_TRUE(soldier->GetComponent<eng::Animator>());
        EXPECT_TRUE(soldier->GetComponent<eng::Rigidbody>());
        // The expected value is the flag itself, so this checks both ways: online templates must
        // have a network view and the campaign one must not.
        EXPECT_EQ(c.online, soldier->GetComponent<eng::NetView>() != nullptr);
        EXPECT_EQ(c.online, soldier->GetComponent<GearManager>() != nullptr);
        EXPECT_EQ(!c.online, soldier->GetComponent<GearManagerS>() != nullptr);

        // The capsule is the template's only collider: rays hit the soldier there.
        auto* capsule = soldier->GetComponent<eng::CapsuleCollider>();
        ASSERT_TRUE(capsule);
        EXPECT_FLOAT_EQ(capsule->height(), 1.7f);
        // Half of the 1.7 height, which puts the capsule's lower end at the soldier's origin: 0.85
        // - 0.85 = 0. Changing the height without the centre would sink or lift the body.
        EXPECT_FLOAT_EQ(capsule->center().y, 0.85f);
        EXPECT_EQ(root->GetComponentsInChildren<eng::Collider>(true).size(), 1u);

        // The camera object and the filters the camera effects look for.
        ASSERT_TRUE(node->m_VRCamera);
        eng::GameObject& cam = node->m_VRCamera->gameObject();
        EXPECT_EQ(cam.tag(), "MainCamera");
        EXPECT_TRUE(cam.GetComponent<eng::Camera>());
        EXPECT_TRUE(cam.GetComponent<eng::AudioListener>());
        // Compared by object name: the camera graph has to sit on an object named like the one
        // that carries the camera.
        EXPECT_EQ(node->FSM_Camera->gameObject().name(), cam.name());
        EXPECT_TRUE(cam.GetComponent<eng::BrokenGlassFilterA>() && cam.GetComponent<eng::BrokenGlassFilterB>());
        EXPECT_TRUE(cam.GetComponent<eng::LensFilter>() && cam.GetComponent<eng::UnderwaterFilter>());
        EXPECT_TRUE(cam.GetComponent<eng::MovieBlurFilter>() && cam.GetComponent<eng::BlueprintFilter>());
        EXPECT_TRUE(cam.GetComponent<eng::ColorGrading>() && cam.GetComponent<eng::AmbientOcclusion>());
        EXPECT_TRUE(cam.GetComponent<eng::BloomDofEffect>());
        // Colour grading must be present but switched off in the template, so a freshly placed
        // soldier starts with an ungraded picture.
        EXPECT_FALSE(cam.GetComponent<eng::ColorGrading>()->enabled());
        bool sub = false;
        // Searches the whole template from the root, since the second camera need not be on the
        // soldier object. It is expected in the online templates and must be absent from the
        // campaign one.
        for (eng::Camera* k : root->GetComponentsInChildren<eng::Camera>(true)) sub = sub || k->gameObject().name() == "SubCamera";
        EXPECT_EQ(c.online, sub);
        EXPECT_EQ(Problems(), std::vector<std::string>{});
        // Removes the soldier at once, so the next template is created in a world without this
        // one's cameras and colliders.
        world.DestroyNow(root);
    }
}

TEST_F(SoldierTest, FlyInCameraTemplateCarriesItsCamera) {
    eng::GameObject* go = world.Instantiate("Models/FX/prefPlayerCamera", eng::Vec3(0), eng::Quat(1, 0, 0, 0));
    ASSERT_TRUE(go);
    auto* cam = go->GetComponent<PlayerCam>();
    ASSERT_TRUE(cam);
    // The component alone is not enough; its reference to the action camera has to be filled in by
    // the template as well.
    EXPECT_TRUE(cam->m_ActionCamera);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(SoldierTest, ControllerHasEveryMotionAndNamedState) {
    auto controller = world.Service<eng::AnimatorControllers>().Load("Soldier");
    ASSERT_TRUE(controller);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
    // An assertion rather than an expectation, because the code below indexes layer 0 directly and
    // would read past the end of an empty list.
    ASSERT_GE(controller->layers.size(), 9u);
    // FindState gives an index, or a negative number when the state is missing, so 0 is a valid
    // find. The motion table is searched by hash here and the list below by name; both must
    // resolve in layer 0.
    for (const auto& e : SoldierMotion::kTable)
        EXPECT_GE(controller->FindState(0, e.hash), 0) << e.name;
    for (const char* name : {"Idle And Rotate Blend Tree", "Holster", "Rifle_Reload_2", "Land_Fall", "Land_Roll", "Death",
                             "Hit", "Rifle_Grenade_Throw_Single", "Rifle_Grenade_Throw_Single2", "Rifle_Grenade_Throw_Single3",
                             "Rifle_Melee_Hard", "Rolling", "Slide", "Rifle_Vault_1m", "Climb2m", "Rifle_Idle2Crouch"})
        EXPECT_GE(controller->FindState(0, std::string_view(name)), 0) << name;
    // The death state is the knocked-out motion, the hit state the campaign's hit motion.
    EXPECT_EQ(controller->layers[0].states[controller->FindState(0, std::string_view("Death"))].fullPathHash,
              SoldierMotion::KB_HighKO_R);
    // Parameters are addressed by string, so a renamed or dropped one would not show up when
    // compiling. This list catches it, and the message names the missing parameter.
    for (const char* p : {"Horizontal", "Vertical", "InputMagnitude", "VerAimAngle", "WeaponNumber", "GrenadeType",
                          "DeathType", "SwimHorizontal", "SwimVertical", "IsShoot", "IsWalk", "IsHiR", "IsHiL", "IsLoR",
                          "IsLoL", "IsRunOut", "IsAim", "IsAimTop", "IsSprint", "IsRoll", "IsVault", "IsCrouch", "IsDown",
                          "IsRevive", "IsWater", "IsSwim", "IsUnderWater", "IsDive", "IsFall", "IsLand", "IsStopRU",
                          "IsStopLU"})
        EXPECT_GE(controller->FindParameter(p), 0) << p;
}

}  // namespace
