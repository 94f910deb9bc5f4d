/*
 * Drives the effect spawner in a headless world and checks which template each type yields, where
 * the copy lands in the scene and when it goes away. The fixture puts the spawner one level below
 * a root object, and the tests find copies again as children of that root or through the returned
 * pointer. Time moves only through explicit steps of 0.02 s, so lifetimes and queue delays turn
 * into frame counts. A copy that may end during a test is held in an eng::Ref, which tests false
 * once the object is gone; raw pointers to copies are used only while no step lies between
 * fetching and reading them.
 */
#include "Fixture.h"

#include "engine/core/Math.h"
#include "engine/render/LineRenderer.h"
#include "game/effects/FXAutoDestroy.h"
#include "game/effects/FXManager.h"
#include "game/weapons/Damage.h"

#include <cmath>
#include <string>

namespace {

// Copies spawned without a parent are expected under root, so they become siblings of holder.
// Tests that count children of root have to subtract holder.
class FXManagerTest : public EffectsTest {
protected:
    FXManagerTest() {
        root = world.CreateObject("Scripts");
        holder = world.CreateObject("FX", &root->transform());
        fx = holder->AddComponent<FXManager>();
        // Runs one frame so that each test starts with a spawner that has already been through its
        // first update.
        Step();
    }
    eng::GameObject* root;
    eng::GameObject* holder;
    FXManager* fx;
};

TEST_F(FXManagerTest, EveryTemplatedTypeSpawnsItsOwnTemplateAndEndsWithinItsLifetime) {
    struct Case { FXManager::FXTYPE type; const char* name; };
    // Several types load a template named differently from the type.
    const Case cases[] = {
        {FXManager::FX_CANNON_FIRE, "FX_CannonFire"}, {FXManager::FX_HIT_01, "FX_Hit_01"},
        {FXManager::FX_EXPLOSION_01, "FX_Explosion_03"}, {FXManager::FX_EXPLOSION_02, "FX_Explosion_01"},
        {FXManager::FX_SPARK_01, "FX_Spark_01"}, {FXManager::FX_NUCLEAR_01, "FX_Nuclear_01"},
        {FXManager::FX_BULLET_NORMAL, "FX_BulletNormal"}, {FXManager::FX_BULLET_LOW, "FX_BulletLow"},
        {FXManager::FX_BULLET_MIDDLE, "FX_BulletMiddle"}, {FXManager::FX_BIMPACT_01, "FX_BImpact_01"},
        {FXManager::FX_MUZZLE_01, "FX_Muzzle_01"}, {FXManager::FX_GLOW_01, "FX_Glow_01"},
        {FXManager::FX_DECAL_01, "FX_Decal_01"}, {FXManager::FX_FLAME_01, "FX_Flame_01"},
        {FXManager::FX_BLOOD_01, "FX_BloodSplat"}, {FXManager::FX_BLOOD_SPLAT, "FX_SplatSpot"},
        {FXManager::FX_DESTROY_MONSTER, "FX_DestroyMonster"}, {FXManager::FX_BLOODTRAIL, "FX_BloodTrail"},
        {FXManager::FX_BLOODSMOKE, "FX_BloodExplosion"}, {FXManager::FX_GRENADE, "FX_Grenade"},
        {FXManager::FX_CAPSULAS, "FX_Capsulas"}, {FXManager::FX_HIT_FIRE, "FX_HitFire_01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A handle is needed here because the loop below keeps stepping until the copy has been
        // destroyed.
        eng::Ref<eng::GameObject> copy = fx->EmmitFX(c.type, {1, 2, 3});
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->name(), c.name);
        auto* life = copy->GetComponent<FXAutoDestroy>();
        ASSERT_NE(life, nullptr) << "every effect ends itself";
        const float lifetime = life->m_fLifeTime;
        // Waiting one second beyond the lifetime lets a late effect still end, so the time check
        // can report how late it was. One that doesn't end at all fails the handle check instead.
        const float took = StepUntil([&] { return !copy; }, lifetime + 1.0f);
        EXPECT_FALSE(copy);
        // The margin of 0.05 s covers two steps: with a lifetime of 1 s, an end seen at 1.02 or
        // 1.04 s still passes.
        EXPECT_LE(took, lifetime + 0.05f);
    }
}

TEST_F(FXManagerTest, TypesWithoutTemplateAndOutOfRangeYieldNothing) {
    // Plain integers reach values on both sides of the templates. The negative ones matter because
    // a check of the upper bound alone would let -1 index in front of a table.
    for (int type : {22, 23, 24, 25, 26, 100, -1, -26}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(fx->EmmitFX(type, eng::Vec3(0), nullptr, 0, 0, 0), nullptr);
        EXPECT_EQ(fx->GetFXNode(type), nullptr);
    }
}

TEST_F(FXManagerTest, RotationsArriveInEulerOrderAndTheCopyHangsUnderTheRoot) {
    eng::GameObject* copy = fx->EmmitFX(FXManager::FX_GLOW_01, {4, 5, 6}, nullptr, 10, 20, 30);
    ASSERT_NE(copy, nullptr);
    const eng::Vec3 e = copy->transform().eulerAngles();
    // The arguments 10, 20, 30 come back as y, x, z: the first turns about the vertical axis, the
    // second about x and the third about z. Three different numbers make a swapped pair visible.
    EXPECT_NEAR(e.x, 20, 1e-3);
    EXPECT_NEAR(e.y, 10, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
    EXPECT_EQ(copy->transform().parent(), &root->transform());
    const eng::Vec3 p = copy->transform().position();
    EXPECT_NEAR(glm::length(p - eng::Vec3(4, 5, 6)), 0, 1e-4);

    eng::GameObject* parent = world.CreateObject("Soldier");
    parent->transform().SetPosition({10, 0, 0});
    eng::GameObject* child = fx->EmmitFX(FXManager::FX_MUZZLE_01, {11, 1, 0}, &parent->transform());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->transform().parent(), &parent->transform());
    // The requested position is in world space even under a parent. The parent stands at x 10, so
    // treating 11 as a local offset would put the child at x 21.
    EXPECT_NEAR(glm::length(child->transform().position() - eng::Vec3(11, 1, 0)), 0, 1e-4);
}

TEST_F(FXManagerTest, DestroyMonsterGetsOneTrailPerBloodsmokeChild) {
    eng::GameObject* copy = fx->EmmitFX(FXManager::FX_DESTROY_MONSTER, {0, 1, 0});
    ASSERT_NE(copy, nullptr);
    int trails = 0;
    for (const char* n : {"bloodsmoke", "bloodsmoke 1", "bloodsmoke 2"}) {
        eng::Transform* smoke = copy->transform().Find(n);
        ASSERT_NE(smoke, nullptr) << n;
        // The comparison adds 1 for a child with the trail's name and 0 otherwise, so three smoke
        // nodes with one trail each give 3.
        for (eng::Transform* c : smoke->children()) trails += c->gameObject().name() == "FX_BloodTrail";
    }
    EXPECT_EQ(trails, 3);
}

TEST_F(FXManagerTest, BulletImpactsSpawnUnderTheSpawnersRoot) {
    for (auto type : {FXManager::FX_BULLET_NORMAL, FXManager::FX_BULLET_LOW}) {
        eng::GameObject* copy = fx->EmmitFX(type, {0, 1, 0});
        ASSERT_NE(copy, nullptr);
        auto* dmg = copy->GetComponent<Damage>();
        ASSERT_NE(dmg, nullptr);
        // No step has run yet, so the parent must already be set by the spawn call itself.
        EXPECT_EQ(dmg->m_TransParent.get(), &root->transform());
    }
}

// The counts pin down how the queue is walked. Collecting all due entries first, or walking
// backwards, would spawn both zero-delay copies in the first frame and give 2 where 1 is expected.
TEST_F(FXManagerTest, DelayedSpawnsRunOncePerFrameAndSkipTheEntryAfterARemoval) {
    auto count = [&] {
        return static_cast<int>(root->transform().childCount()) - 1;   // minus the spawner itself
    };
    fx->AddFX(FXManager::FX_GLOW_01, {0, 0, 0}, 0.0f, 0, nullptr);
    fx->AddFX(FXManager::FX_GLOW_01, {1, 0, 0}, 0.0f, 0, nullptr);
    fx->AddFX(FXManager::FX_GLOW_01, {2, 0, 0}, 0.05f, 90, nullptr);
    // AddFX only queues, even with a delay of zero; copies appear when a frame runs.
    EXPECT_EQ(count(), 0);
    Step();   // first due: spawned; the second moved into its place and waits a frame
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(fx->mListFX.size(), 2u);
    Step();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(fx->mListFX.size(), 1u);
    Step();   // the third was passed over in both frames that removed an entry
    EXPECT_EQ(count(), 2);
    Step();
    EXPECT_EQ(count(), 3);
    EXPECT_TRUE(fx->mListFX.empty());
    // The delayed angle turns about the vertical axis only.
    eng::Transform* last = root->transform().GetChild(3);
    // Child 0 is the spawner's holder, so children 1 to 3 are the glows in spawning order and
    // index 3 is the one queued with 90 degrees.
    EXPECT_NEAR(last->eulerAngles().y, 90, 1e-3);
    EXPECT_NEAR(last->eulerAngles().x, 0, 1e-3);
}

TEST_F(FXManagerTest, GlowingLineCarrierIsGoneAfterAFifthOfASecond) {
    const std::size_t before = world.FindObjectsOfType<eng::LineRenderer>().size();
    fx->EmmitLine({0, 0, 0}, {0, 0, 5}, 0.3f);
    auto lines = world.FindObjectsOfType<eng::LineRenderer>();
    ASSERT_EQ(lines.size(), before + 1);
    eng::Ref<eng::GameObject> carrier = &lines.back()->gameObject();
    EXPECT_EQ(lines.back()->positionCount(), 2);
    EXPECT_FLOAT_EQ(lines.back()->startWidth, 0.3f);
    // Nine steps reach 0.18 s and two more reach 0.22 s. Checking on both sides of 0.2 s keeps
    // rounding on the exact frame from deciding the result.
    Step(9);
    EXPECT_TRUE(carrier);
    Step(2);
    EXPECT_FALSE(carrier);
}

TEST_F(FXManagerTest, MissingSpawnerIsReportedByTheAccessor) {
    eng::World other(Options());
    other.MakeCurrent();
    // Log capture is set per world, and the fixture turned it on only for its own.
    other.log().SetCapture(true);
    EXPECT_EQ(FXManager::inst(), nullptr);
    EXPECT_TRUE(other.log().Contains("Could not locate a FXManager object. You have to have exactly one FXManager in the scene."));
    // The fixture's world becomes current again before other is destroyed at the end of this
    // scope.
    world.MakeCurrent();
}

}  // namespace
