/*
 * Follows shots from flight to impact, then checks how a weapon model takes its pose on the first
 * frame. Tracers come out of the effect spawner and are timed until they vanish, while damage
 * shells are built by hand and triggered by a made-up collision, a timer or a direct call. Both
 * leave their effects under a shared root object, so the results can be counted there after the
 * projectile is gone. Objects that may be destroyed along the way are held through eng::Ref, and
 * timing checks allow for the step of 0.02 s.
 */
#include "Fixture.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/ParticleSystem.h"
#include "game/effects/FXManager.h"
#include "game/weapons/BulletNode.h"
#include "game/weapons/Damage.h"
#include "game/weapons/SkillNode.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

// Supplies the root under which impacts gather and the spawner that tracers come from. The damage
// tests derive from it and use the same root as the parent of their effects.
class ShotScriptsTest : public EffectsTest {
protected:
    ShotScriptsTest() {
        root = world.CreateObject("Scripts");
        fx = world.CreateObject("FX", &root->transform())->AddComponent<FXManager>();
        Step();
    }
    // Live impact effects at a point (they end themselves after a second).
    int Impacts(eng::Vec3 at) {
        // Name and position must both match, because impacts from earlier cases may still be
        // alive. Targets at z 14, 60 and 20 lie far outside the tolerance of 1e-4, so each case
        // counts only its own.
        int n = 0;
        for (eng::Transform* c : root->transform().children())
            n += c->gameObject().name() == "FX_BImpact_01" && glm::length(c->position() - at) < 1e-4f;
        return n;
    }
    // Yields null when the spawn or the component lookup fails, which callers can assert on. A
    // speed of zero or less leaves the tracer's own choice in place.
    BulletNode* Tracer(eng::Vec3 from, eng::Vec3 to, float speed = -1) {
        eng::GameObject* go = fx->EmmitFX(FXManager::FX_BULLET_MIDDLE, from);
        auto* b = go ? go->GetComponent<BulletNode>() : nullptr;
        if (!b) return nullptr;
        b->SetTargetPosition(from.x, from.y, from.z, to.x, to.y, to.z);
        // Applied after the target is set, so the caller's value has the last word.
        if (speed > 0) b->SetSpeed(speed);
        return b;
    }
    eng::GameObject* root;
    FXManager* fx;
};

TEST_F(ShotScriptsTest, TracerFliesAtItsSpeedAndLeavesAnImpactAtTheTarget) {
    struct Case { float length; float speed; float seconds; };
    // Speed counts paths per second, not metres. At the default of 3, a 14 m path would fly at
    // only 42 m/s, so it is raised to 70 m/s and takes 0.2 s; a 60 m path already flies at 180 m/s
    // and takes a third of a second.
    const Case cases[] = {
        {14.0f, -1, 14.0f / 70.0f},   // short paths fly at 70 m/s
        {60.0f, -1, 1.0f / 3.0f},     // long paths keep the default 3 paths per second
        {20.0f, 7, 1.0f / 7.0f},      // the callers' speed replaces it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const eng::Vec3 target{0, 1, c.length};
        BulletNode* b = Tracer({0, 1, 0}, {0, 1, c.length}, c.speed);
        ASSERT_NE(b, nullptr);
        eng::Ref<eng::GameObject> go = &b->gameObject();
        Step();
        EXPECT_GT(go->transform().position().z, 0.0f);
        EXPECT_LT(go->transform().position().z, c.length);
        // StepUntil counts from zero, so the step already taken above is added by hand.
        const float took = 0.02f + StepUntil([&] { return !go; }, 2);
        // Arrival shows only on a frame boundary, hence a tolerance of one step plus rounding: 1/7
        // s is 0.143 s and may be seen at 0.16 s.
        EXPECT_NEAR(took, c.seconds, 0.021f);
        EXPECT_EQ(Impacts(target), 1);
    }
}

// The impact's own timer fires its spark at once; its dust burst stays
// visible until the effect's second is over.
TEST_F(ShotScriptsTest, BulletImpactKeepsItsDustWhileItsSparkFires) {
    eng::Ref<eng::GameObject> impact = fx->EmmitFX(FXManager::FX_BIMPACT_01, {3, 0, 3});
    ASSERT_TRUE(impact);
    eng::Transform* dust = impact->transform().Find("dust");
    ASSERT_NE(dust, nullptr);
    auto* burst = dust->gameObject().GetComponent<eng::ParticleSystem>();
    ASSERT_NE(burst, nullptr);
    Step(15);   // 0.3 s
    // Asserted before burst is read, because burst belongs to a child of the impact and would
    // dangle once the effect has ended.
    ASSERT_TRUE(impact);
    EXPECT_GT(burst->particleCount(), 0);
    EXPECT_NE(world.Find("FX_Spark_01"), nullptr) << "the impact fired its spark";
    StepUntil([&] { return !impact; }, 1.0f);
    EXPECT_FALSE(impact);
}

TEST_F(ShotScriptsTest, ZeroLengthPathAndZeroFrameTimeGiveNoNaN) {
    BulletNode* same = Tracer({2, 1, 2}, {2, 1, 2});
    ASSERT_NE(same, nullptr);
    // A speed derived by dividing by the path length would be infinite here, so it is checked as
    // soon as the target is set.
    EXPECT_TRUE(std::isfinite(same->m_fSpeed));
    eng::Ref<eng::GameObject> go = &same->gameObject();
    world.Step(0.0f);   // even a zero frame time: it arrives on its first frame
    EXPECT_FALSE(go);
    EXPECT_EQ(Impacts({2, 1, 2}), 1);

    BulletNode* still = Tracer({0, 0, 0}, {0, 0, 10});
    eng::Ref<eng::GameObject> s = &still->gameObject();
    // With a real distance but no frame time, the tracer must neither arrive nor pick up a NaN
    // from dividing by the time step.
    for (int i = 0; i < 5; ++i) world.Step(0.0f);
    ASSERT_TRUE(s);
    const eng::Vec3 p = s->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(still->m_fAlpha));
}

// Feeds the component hand-built contacts instead of waiting for physics, so each case decides
// exactly what is hit and when.
class DamageTest : public ShotScriptsTest {
protected:
    Damage* Shell(bool hited, float timeActive) {
        eng::GameObject* go = world.CreatePrimitive("Sphere", "Shell");
        // The height of 2 separates the impact point from the ground, where the decal is expected.
        go->transform().SetPosition({3, 2, 4});
        auto* d = go->AddComponent<Damage>();
        d->HitedActive = hited;
        d->TimeActive = timeActive;
        d->Effect = world.resources().Load<eng::JsonAsset>("FX/FX_Spark_01");
        d->LifeTimeEffect = 0.3f;
        d->m_bDecal = true;
        d->SetParentTans(&root->transform());
        return d;
    }
    void Hit(Damage* d, const char* tag) {
        eng::GameObject* other = world.CreatePrimitive("Cube", "Wall");
        other->SetTag(tag);
        eng::Collision c;
        c.collider = other->GetComponent<eng::Collider>();
        c.thisCollider = d->GetComponent<eng::Collider>();
        // The assertion leaves only this helper, which has to return void for it; the calling test
        // carries on.
        ASSERT_NE(c.collider, nullptr);
        d->OnCollisionEnter(c);
    }
    int Named(const char* name) {
        int n = 0;
        for (eng::Transform* c : root->transform().children()) n += c->gameObject().name() == name;
        return n;
    }
};

TEST_F(DamageTest, CollisionTriggersUnlessTheOtherIsAParticleOrHitsAreOff) {
    struct Case { bool hited; const char* tag; bool triggers; };
    // Only the first case meets both conditions. Each of the others breaks one: the tag of the
    // other object, or the switch for hits.
    for (Case c : {Case{true, "Untagged", true}, Case{true, "Particle", false}, Case{false, "Untagged", false}}) {
        SCOPED_TRACE(c.tag);
        Damage* d = Shell(c.hited, 0);
        eng::Ref<eng::GameObject> go = &d->gameObject();
        Step();
        Hit(d, c.tag);
        EXPECT_EQ(d->activated(), c.triggers);
        // The activated flag is set during the contact, but the shell's handle is read only after
        // another step has given the removal time to happen.
        Step();
        EXPECT_EQ(!go, c.triggers);
        // A shell that did not trigger would otherwise stay in the world during the next case.
        if (go) world.DestroyNow(go.get());
    }
}

TEST_F(DamageTest, TimerTriggersOnceAndZeroNeverDoes) {
    // Hits are off for both shells, which leaves the timer as the only thing that can end them.
    Damage* never = Shell(false, 0);
    Damage* timed = Shell(false, 0.5f);
    eng::Ref<eng::GameObject> n = &never->gameObject(), t = &timed->gameObject();
    Step();
    const float took = StepUntil([&] { return !t; }, 2);
    // One step has already run before the measurement, so a delay of 0.5 s may read as 0.48 s. The
    // tolerance of two steps covers that and a late frame.
    EXPECT_NEAR(took, 0.5f, 0.041f);
    EXPECT_TRUE(n);
    // The impact left its effect and its decal under the given parent, decal on the ground.
    EXPECT_EQ(Named("FX_Spark_01"), 1);
    EXPECT_EQ(Named("FX_Decal_01"), 1);
    for (eng::Transform* c : root->transform().children())
        if (c->gameObject().name() == "FX_Decal_01") {
            // The shell hung at (3, 2, 4): the decal keeps x 3 but drops from y 2 to the ground.
            EXPECT_NEAR(c->position().y, 0, 1e-5);
            EXPECT_NEAR(c->position().x, 3, 1e-5);
        }
    // Another 4 s pass, eight times the delay of the timed shell, to show that a time of zero
    // means no timer rather than a long one.
    Step(200);
    EXPECT_TRUE(n);
}

TEST_F(DamageTest, ImpactEffectEndsAfterItsLifetimeAndTheTrailFadesOut) {
    Damage* d = Shell(true, 0);
    eng::GameObject* trail = world.CreateObject("Smoke", &d->transform());
    auto* ps = trail->AddComponent<eng::ParticleSystem>();
    ps->rate = 30;
    d->DestroyAfterObject = trail;
    d->DestryAfterDuration = 0.4f;
    eng::Ref<eng::GameObject> tr = trail;
    Step();
    d->Active();
    d->Active();   // a second contact in the same frame spawns nothing more
    // The trail leaves its shell at once, so it isn't destroyed along with it, and it stops
    // emitting while its last particles fade.
    EXPECT_EQ(trail->transform().parent(), nullptr);
    EXPECT_EQ(ps->rate, 0);
    EXPECT_EQ(Named("FX_Spark_01"), 1);
    // 25 steps make 0.5 s, past both the trail's 0.4 s and the effect's 0.3 s.
    Step(25);
    EXPECT_FALSE(tr);
    EXPECT_EQ(Named("FX_Spark_01"), 0);
}

}  // namespace

namespace {

// Builds its animator from inline JSON with three parameters and one state, so the pose checks
// depend on no animation asset.
class SkillNodeTest : public EffectsTest {
protected:
    eng::Animator* Model(int pose) {
        eng::GameObject* go = world.CreateObject("prefWeapon");
        auto* anim = go->AddComponent<eng::Animator>();
        const auto j = nlohmann::json::parse(R"({
            "parameters": [{"name": "WeaponNumber", "type": "float", "default": -1},
                           {"name": "IsShoot", "type": "bool"}, {"name": "IsAction", "type": "bool"}],
            "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [{"name": "Idle", "length": 1}]}]})");
        anim->SetController(eng::AnimatorController::FromJson(j, "Pose", [](const std::string&) {}));
        // Holds the node of the latest model only: after Model(0) and Model(4), skill belongs to
        // the second.
        skill = go->AddComponent<SkillNode>();
        skill->m_idxSkill = pose;
        return anim;
    }
    SkillNode* skill = nullptr;
};

TEST_F(SkillNodeTest, FirstFrameSetsPoseZeroOnlyWhenTheTemplateChoseAnother) {
    eng::Animator* untouched = Model(0);
    eng::Animator* posed = Model(4);
    Step();
    // The controller's default of -1 proves that nothing wrote the parameter. With a default of 0,
    // a pose zero set by mistake would go unnoticed.
    EXPECT_FLOAT_EQ(untouched->GetFloat("WeaponNumber"), -1);
    EXPECT_FALSE(untouched->GetBool("IsShoot"));
    EXPECT_FLOAT_EQ(posed->GetFloat("WeaponNumber"), 0);
    EXPECT_TRUE(posed->GetBool("IsShoot"));

    skill->OnSkill(0, true, true);   // forced: same pose, action flag set
    EXPECT_TRUE(posed->GetBool("IsAction"));
    // Both flags are false here, so a call that went through would clear IsAction; finding it
    // still true shows that the call was dropped.
    skill->OnSkill(0, false, false);   // same pose, not forced: nothing
    EXPECT_TRUE(posed->GetBool("IsAction"));
    skill->SetSkill(2);
    EXPECT_FLOAT_EQ(posed->GetFloat("WeaponNumber"), 2);
}

}  // namespace
