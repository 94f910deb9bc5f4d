// Finds by type keep their answer between changes of the hierarchy: every
// change that the walk would see shows in the next find.
#include "engine/core/Core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts one world through a chain of hierarchy edits and, after nearly every one, compares a find
// by type with the exact names expected, in order. Names has to run between edits, because a find
// is what would fill a kept answer; if an edit failed to drop that answer, the next check would
// see the previous list. Both component types are empty, so nothing but their presence and place
// in the tree can affect a result. The second test does the same for a whole scene being unloaded.
struct Marker : eng::Component {};
struct Other : eng::Component {};

std::vector<std::string> Names(eng::World& w, bool includeInactive = false) {
    std::vector<std::string> out;
    for (Marker* m : w.FindObjectsOfType<Marker>(includeInactive)) out.push_back(m->gameObject().name());
    return out;
}

using V = std::vector<std::string>;

TEST(FindCache, EveryChangeOfTheHierarchyShowsInTheNextFind) {
    eng::World w;
    eng::GameObject* a = w.CreateObject("a");
    a->AddComponent<Marker>();
    EXPECT_EQ(Names(w), V{"a"});
    // Asking while no Other exists makes the empty answer a candidate for keeping too; adding
    // Other to b later must replace it.
    EXPECT_EQ(w.FindObjectOfType<Other>(), nullptr);

    eng::GameObject* b = w.CreateObject("b");
    EXPECT_EQ(Names(w), V{"a"});
    b->AddComponent<Marker>();  // a component added
    EXPECT_EQ(Names(w), (V{"a", "b"}));
    b->AddComponent<Other>();
    EXPECT_NE(w.FindObjectOfType<Other>(), nullptr);

    b->transform().SetSiblingIndex(0);  // reordered
    EXPECT_EQ(Names(w), (V{"b", "a"}));
    // Parents are listed before their children, so the names read b, a both before and after this
    // move. The steps with c show that a really sits below b.
    a->transform().SetParent(&b->transform());  // moved below b
    EXPECT_EQ(Names(w), (V{"b", "a"}));
    eng::GameObject* c = w.CreateObject("c", &b->transform());
    c->AddComponent<Marker>();
    EXPECT_EQ(Names(w), (V{"b", "a", "c"}));
    c->transform().SetSiblingIndex(0);
    EXPECT_EQ(Names(w), (V{"b", "c", "a"}));

    b->SetActive(false);  // deactivated with its children
    EXPECT_EQ(Names(w), V{});
    EXPECT_EQ(Names(w, true), (V{"b", "c", "a"}));
    b->SetActive(true);
    EXPECT_EQ(Names(w), (V{"b", "c", "a"}));

    w.Destroy(c->GetComponent<Marker>());  // at the end of the frame
    EXPECT_EQ(Names(w).size(), 3u);
    w.Step(0.02f);
    EXPECT_EQ(Names(w), (V{"b", "a"}));
    w.DestroyNow(a);
    EXPECT_EQ(Names(w), V{"b"});

    // By now a is destroyed and c has lost its marker, so copying b with its child adds exactly
    // one name.
    eng::GameObject* copy = w.Instantiate(*b, eng::Vec3(0), eng::Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Names(w), (V{"b", "b"}));
    w.DontDestroyOnLoad(copy);
    EXPECT_EQ(Names(w), (V{"b", "b"}));
    w.Destroy(b);
    w.Step(0.02f);
    EXPECT_EQ(Names(w), V{"b"});
    // The Other on b went with it, so this has to be the copy's own component and not a kept
    // pointer to the destroyed one.
    EXPECT_EQ(w.FindObjectOfType<Other>()->gameObject().name(), "b");
}

TEST(FindCache, AnUnloadedSceneLeavesTheFinds) {
    eng::World w;
    eng::Scene& extra = w.scenes().CreateScene("Extra");
    w.CreateObject("in extra")->AddComponent<Marker>();
    EXPECT_EQ(Names(w), V{"in extra"});
    EXPECT_EQ(w.scenes().activeScene(), &extra);
    EXPECT_TRUE(w.scenes().UnloadScene("Extra"));
    EXPECT_EQ(Names(w), V{});
}

}  // namespace
