/*
 * Checks where a character's equipped weapons appear and which pose each one takes. The fixture
 * replaces the display's pool with nineteen boxes whose list index is the weapon id, then binds
 * the display to a model for character 0. The tests write ids into the user record's slots, call
 * UpdateSlot, and read back a box's renderer and parent. The pose test needs no display and
 * compares static table rows with literal values.
 */
#include "ScreensFixture.h"

#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "game/core/UserDataS.h"
#include "game/weapons/EquipNode.h"
#include "game/weapons/WeaponManager.h"

namespace {

// A display over a pool of stand-in models (one box each) on a model with two anchors.
class WeaponDisplayTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        auto* model = world.CreateObject("Soldier");
        equip = model->AddComponent<EquipNode>();
        for (const char* a : {"Primary", "Secondary"})
            equip->m_transBone.emplace_back(&world.CreateObject(a, &model->transform())->transform());
        display = world.CreateObject("Display")->AddComponent<WeaponManager>();
        Step();  // its first frame fills the pool from the model templates; stand-ins replace them
        display->mListWeapon.clear();
        for (int id = 0; id < 19; ++id) {
            auto* gun = world.CreateObject("gun" + std::to_string(id));
            gun->AddComponent<eng::MeshRenderer>();
            display->mListWeapon.emplace_back(gun);
        }
        display->SetEquipNode(model, 0);
    }
    bool Shown(int id) { return display->mListWeapon[id]->GetComponent<eng::Renderer>()->enabled(); }
    eng::Transform* ParentOf(int id) { return display->mListWeapon[id]->transform().parent(); }

    EquipNode* equip = nullptr;
    WeaponManager* display = nullptr;
};

TEST_F(WeaponDisplayTest, SlotsShowOnTheirAnchorsAndEqualSlotsGetASecondModel) {
    auto& user = UserDataS::inst();
    user.AddChar(0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    // Both slots name weapon 4, but one pooled model can hang from only one parent. The first
    // anchor gets the pooled model, and the second gets an extra one kept in m_pOldWeapon.
    user.GetItemSlotByIndex(0, 0)->index = 4;
    user.GetItemSlotByIndex(0, 1)->index = 4;
    display->UpdateSlot();
    EXPECT_TRUE(Shown(4));
    EXPECT_EQ(ParentOf(4), equip->GetEquipTransform(0));
    ASSERT_TRUE(display->m_pOldWeapon);
    EXPECT_EQ(display->m_pOldWeapon->transform().parent(), equip->GetEquipTransform(1));
    // Taken before the next update clears m_pOldWeapon, so the extra model's own end can still be
    // observed through this reference.
    eng::Ref<eng::GameObject> dup = display->m_pOldWeapon;

    user.GetItemSlotByIndex(0, 1)->index = 5;
    display->UpdateSlot();
    Step();
    EXPECT_FALSE(display->m_pOldWeapon);
    EXPECT_FALSE(dup);  // destroyed
    EXPECT_TRUE(Shown(4));
    EXPECT_TRUE(Shown(5));
    EXPECT_EQ(ParentOf(5), equip->GetEquipTransform(1));
    for (int id : {0, 1, 2, 18}) EXPECT_FALSE(Shown(id)) << id;
}

TEST_F(WeaponDisplayTest, ACharacterWithoutSlotsShowsTheFirstTwoWeapons) {
    display->SetEquipNode(&equip->gameObject(), 2);  // no record for character 2
    display->UpdateSlot();
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_EQ(ParentOf(0), equip->GetEquipTransform(0));
    EXPECT_EQ(ParentOf(1), equip->GetEquipTransform(1));
}

TEST(WeaponPlacement, TellingRowsOfTheDefaultTable) {
    struct Case {
        int anchor, id;
        eng::Vec3 pos, euler;
    };
    // Ids 0 and 18 share a rotation on anchor 0 but not a position, and id 15 has a different pose
    // on each anchor, so mixing up rows or anchors fails.
    const Case cases[] = {
        {0, 0, {-0.113f, -0.017f, 0.028f}, {174.659f, -4.854f, -73.045f}},
        {0, 18, {0.005f, -0.001f, -0.001f}, {174.659f, -4.854f, -73.045f}},
        {0, 15, {-0.149f, 0.01f, -0.042f}, {-109.4f, -67.998f, 67.983f}},
        {1, 3, {-0.223f, -0.084f, -0.308f}, {172.691f, 173.578f, -88.737f}},
        {1, 15, {-0.173f, -0.12f, -0.266f}, {-79.613f, -5.08f, 178.345f}},
    };
    eng::World world;
    for (const Case& c : cases) {
        const WeaponPose p = WeaponManager::UpdateTransformPose(0, c.anchor, c.id);
        // The comparison is exact, so the table has to hand back its values without any rounding
        // arithmetic.
        EXPECT_EQ(p.position, c.pos) << c.anchor << "/" << c.id;
        EXPECT_EQ(p.euler, c.euler) << c.anchor << "/" << c.id;
    }
    EXPECT_EQ(WeaponDisplayCore::GetWeaponName(18), "prefAR4");
    EXPECT_EQ(WeaponDisplayCore::GetWeaponName(17), "prefS96");
}

}  // namespace
