// Animator state travels with the owner-to-copy stream.
#include "engine/anim/Animator.h"
#include "tests/engine/net/NetFixture.h"

using namespace nettest;

namespace {

// Two devices share a room: the first owns the soldier and drives its animator, the second only
// receives. Only the owner's animator is ever written to, so whatever the copy shows has come over
// the network.
TEST_F(NetTest, CopiesFollowTheOwnersAnimatorStateAndParameters) {
    auto& a = Add("a");
    auto& b = Add("b");
    ASSERT_TRUE(Create(a, "r"));
    ASSERT_TRUE(Join(b, "r"));
    eng::GameObject* mine = a.net->Instantiate("PlayerSoldier03", {}, eng::Quat(1, 0, 0, 0));
    ASSERT_TRUE(mine);
    ASSERT_TRUE(Until([&] { return b.net->FindView(1001) != nullptr; }));
    auto* owner = mine->GetComponent<eng::Animator>();
    auto* copy = b.net->FindView(1001)->GetComponent<eng::Animator>();
    ASSERT_TRUE(owner && copy);

    {
        // The animator is called here outside World::Step, so the owner's world is made current
        // for these calls.
        eng::World::Scope s(*a.world);
        owner->SetFloat("Speed", 2.5f);
        owner->SetInteger("Weapon", 3);
        owner->SetBool("IsShoot", true);
        owner->Play("Shoot", 0);
    }
    // One step lets the owner act on Play before its state hash is read as the reference.
    Frames(1);
    const int shoot = owner->GetCurrentAnimatorStateInfo(0).fullPathHash;
    ASSERT_NE(shoot, 0);
    // The copy may still be blending, so Shoot counts either as its current or as its next state.
    auto followed = [&] {
        const auto cur = copy->GetCurrentAnimatorStateInfo(0).fullPathHash;
        const auto next = copy->GetNextAnimatorStateInfo(0).fullPathHash;
        return copy->GetFloat("Speed") == 2.5f && copy->GetInteger("Weapon") == 3 && copy->GetBool("IsShoot") &&
               (cur == shoot || next == shoot);
    };
    ASSERT_TRUE(Until(followed));
    Frames(20);  // the cross-fade completes and the copy stays there
    EXPECT_EQ(copy->GetCurrentAnimatorStateInfo(0).fullPathHash, shoot);
    // The owner's own animator is never driven by copies.
    EXPECT_EQ(owner->GetCurrentAnimatorStateInfo(0).fullPathHash, shoot);
}

}  // namespace
