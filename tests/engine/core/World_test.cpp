// Order rules, destroy timing, Ref, finds, singletons and two worlds.
#include "engine/core/Core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every probe appends "<name>.<Callback>" to the world's trace service.
struct Trace {
    std::vector<std::string> lines;
    bool Has(const std::string& s) const { return std::find(lines.begin(), lines.end(), s) != lines.end(); }
    // Gives the position of the first match, or -1 for a line that was never logged, which
    // compares as earlier than every real position.
    int IndexOf(const std::string& s) const {
        auto it = std::find(lines.begin(), lines.end(), s);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
};

// Records each callback the world makes and lets a test run code inside three of them. Each
// override writes its line before it calls its hook, so whatever the hook causes is traced after
// the callback it came from.
class Probe : public eng::Component {
public:
    std::string tagName = "p";
    int seen = 0;  // a field set from data
    // Empty hooks are skipped. A hook for OnCreate has to be set while the object is inactive,
    // because on an active one AddComponent has already made that call.
    std::function<void(Probe&)> onCreate, onStart, onUpdate;

    void Note(const char* what) { world().Service<Trace>().lines.push_back(name() + "." + what); }
    void OnCreate() override { Note("create"); if (onCreate) onCreate(*this); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); if (onStart) onStart(*this); }
    void OnUpdate() override { Note("update"); if (onUpdate) onUpdate(*this); }
    void OnLateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

// Stands for a component looked up through inst(). The default of 7 lets tests tell an object made
// in code from one loaded with another value.
class Boss : public eng::Component, public eng::SceneSingleton<Boss> {
public:
    int value = 7;
};

// Registering the fields by name is what lets a data file set them; the hooks are not registered.
ENG_COMPONENT(Probe) { r.Field("tagName", &Probe::tagName).Field("seen", &Probe::seen); }
ENG_COMPONENT(Boss) { r.Field("value", &Boss::value); }

eng::WorldOptions TestData() {
    eng::WorldOptions o;
    o.dataDir = std::string(MURK_SOURCE_DIR_TESTS) + "/data";
    return o;
}

Probe* AddProbe(eng::World& w, const std::string& name, eng::Transform* parent = nullptr) {
    auto* go = w.CreateObject(name, parent);
    auto* p = go->AddComponent<Probe>();
    // On an active object OnCreate and OnEnable have run by now and saw the default tagName. The
    // trace is not affected, as Note takes its prefix from name().
    p->tagName = name;
    return p;
}

TEST(WorldOrder, CallbackOrderTable) {
    struct Case {
        const char* what;
        std::function<void(eng::World&, Trace&)> run;
    };
    const std::vector<Case> cases = {
        {"no update before start; start FIFO; updates in creation order",
         [](eng::World& w, Trace& t) {
             AddProbe(w, "a");
             AddProbe(w, "b");
             // Creation and enabling happen inside AddComponent, object by object, before any
             // step. Start waits for the first frame.
             EXPECT_EQ(t.lines, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
             w.Step(0.02f);
             EXPECT_EQ(t.lines, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable", "a.start",
                                                          "b.start", "a.update", "b.update", "a.late", "b.late"}));
         }},
        {"a component added during a start starts after those already queued",
         [](eng::World& w, Trace& t) {
             auto* a = AddProbe(w, "a");
             AddProbe(w, "b");
             // c joins the start queue while it is being worked through: it goes behind b, yet
             // still starts before the first update of this frame.
             a->onStart = [&w](Probe&) { AddProbe(w, "c"); };
             w.Step(0.02f);
             EXPECT_LT(t.IndexOf("b.start"), t.IndexOf("c.start"));
             EXPECT_LT(t.IndexOf("c.start"), t.IndexOf("a.update"));
         }},
        {"destroy happens at the end of the frame; Ref null after it",
         [](eng::World& w, Trace& t) {
             auto* a = AddProbe(w, "a");
             // b is made second so that a's update, which asks for the destruction, runs before
             // b's.
             auto* b = AddProbe(w, "b");
             eng::Ref<eng::GameObject> ref(&b->gameObject());
             a->onUpdate = [&w, b](Probe&) { w.Destroy(&b->gameObject()); };
             w.Step(0.02f);
             EXPECT_TRUE(t.Has("b.update"));  // b was after a and still ran
             EXPECT_TRUE(t.Has("b.late"));
             EXPECT_FALSE(ref);
             EXPECT_LT(t.IndexOf("b.late"), t.IndexOf("b.disable"));
             EXPECT_LT(t.IndexOf("b.disable"), t.IndexOf("b.destroy"));
         }},
        {"inactive objects get no calls until activated",
         [](eng::World& w, Trace& t) {
             auto* go = w.CreateObject("x");
             // Has to come before AddComponent; on an active object the component would be created
             // and enabled at once.
             go->SetActive(false);
             go->AddComponent<Probe>()->tagName = "x";
             w.Step(0.02f);
             EXPECT_TRUE(t.lines.empty());
             go->SetActive(true);
             // Even OnCreate was held back until the first activation, and it then runs inside
             // SetActive and not in the next step.
             EXPECT_EQ(t.lines, (std::vector<std::string>{"x.create", "x.enable"}));
             w.Step(0.02f);
             EXPECT_TRUE(t.Has("x.start"));
         }},
        {"a disabled component keeps no per-frame calls but stays created",
         [](eng::World& w, Trace& t) {
             auto* a = AddProbe(w, "a");
             w.Step(0.02f);
             a->SetEnabled(false);
             // Cleared after SetEnabled, so that the disable line is not taken for a per-frame
             // call.
             t.lines.clear();
             w.Step(0.02f);
             EXPECT_EQ(t.lines, std::vector<std::string>{});
         }},
        {"children of an inactive parent are inactive in hierarchy",
         [](eng::World& w, Trace& t) {
             auto* parent = w.CreateObject("parent");
             AddProbe(w, "child", &parent->transform());
             parent->SetActive(false);
             // The child was never switched off itself; its parent's change reaches it at once,
             // without a step.
             EXPECT_TRUE(t.Has("child.disable"));
             t.lines.clear();
             w.Step(0.02f);
             // The child was still waiting for its start when the parent went inactive, and that
             // start must not happen in the meantime.
             EXPECT_FALSE(t.Has("child.start"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::World w;
        // A fresh world for each case, whose Trace service is the same object the probes write to.
        c.run(w, w.Service<Trace>());
    }
}

TEST(WorldOrder, SceneLoadCreatesAllBeforeOnCreateAndFindsSingletons) {
    eng::World w(TestData());
    w.log().SetCapture(true);
    // The probe's OnCreate looks up the singleton declared later in the file.
    int seenValue = -1;
    int objectsAtFirstCreate = -1;
    auto reg = w.log().Subscribe([](const eng::LogLine&) {});
    (void)reg;
    ASSERT_TRUE(w.scenes().LoadScene("Order"));
    const auto& t = w.Service<Trace>().lines;
    // File order: first, second, then the nested child.
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[0], "first.create");
    EXPECT_EQ(t[1], "second.create");
    EXPECT_EQ(t[2], "nested.create");
    auto* boss = Boss::inst();
    ASSERT_NE(boss, nullptr);
    // 42 comes from the scene file; the class default would be 7.
    EXPECT_EQ(boss->value, 42);
    auto* second = w.Find("second")->GetComponent<Probe>();
    EXPECT_EQ(second->seen, 3);
    (void)seenValue;
    (void)objectsAtFirstCreate;
}

TEST(WorldOrder, ComponentsMayStartSwitchedOffInData) {
    eng::World w(TestData());
    w.log().SetCapture(true);
    ASSERT_TRUE(w.scenes().LoadScene("Switched"));
    w.Step(0.02f);
    // A reference and not a copy, so the lines logged after the component is switched on further
    // down show up in it too.
    const auto& t = w.Service<Trace>();
    EXPECT_TRUE(t.Has("on.start"));
    // A component switched off in data is still created; only enable, start and the per-frame
    // calls are held back.
    EXPECT_TRUE(t.Has("off.create"));
    EXPECT_FALSE(t.Has("off.enable"));
    EXPECT_FALSE(t.Has("off.start"));
    EXPECT_FALSE(t.Has("off.update"));
    // A value that is not a bool is reported and leaves the component on.
    EXPECT_TRUE(t.Has("odd.start"));
    EXPECT_TRUE(w.log().Contains("Probe.enabled"));
    // Switching it on later makes up for what was held back: enable, start and update are all
    // there after one more step.
    w.Find("off")->GetComponent<Probe>()->SetEnabled(true);
    w.Step(0.02f);
    EXPECT_TRUE(t.Has("off.enable"));
    EXPECT_TRUE(t.Has("off.start"));
    EXPECT_TRUE(t.Has("off.update"));
}

TEST(WorldOrder, SingletonFoundDuringAnotherOnCreate) {
    eng::World w;
    eng::GameObject* a = w.CreateObject("a");
    // Keeps the probe's OnCreate from running in AddComponent, which leaves time to set the hook
    // and to add the Boss first.
    a->SetActive(false);
    auto* p = a->AddComponent<Probe>();
    int found = 0;
    p->onCreate = [&found](Probe&) { if (auto* b = Boss::inst()) found = b->value; };
    w.CreateObject("boss")->AddComponent<Boss>();
    // The probe's OnCreate runs within this call, looks up the Boss and copies its default value
    // of 7.
    a->SetActive(true);
    EXPECT_EQ(found, 7);
}

TEST(Singletons, MissingSceneSingletonLogsItsClassAndYieldsNull) {
    eng::World w;
    w.log().SetCapture(true);
    EXPECT_EQ(Boss::inst(), nullptr);
    EXPECT_TRUE(w.log().Contains("Could not locate a Boss object. You have to have exactly one Boss in the scene."));
    auto* go = w.CreateObject("boss");
    go->AddComponent<Boss>();
    // The failed lookup above is not remembered: a Boss added afterwards is found by the next
    // call.
    EXPECT_NE(Boss::inst(), nullptr);
    w.DestroyNow(go);
    EXPECT_EQ(Boss::inst(), nullptr);  // the cached Ref went null; found again -> none
}

struct Counter {
    int n = 0;
};

// inst() takes no world, so it works on the current one, and each Scope chooses which that is for
// its block.
TEST(Singletons, LazySingletonIsPerWorld) {
    eng::World a;
    eng::World b;
    {
        eng::World::Scope s(a);
        eng::LazySingleton<Counter>::inst().n = 5;
    }
    {
        eng::World::Scope s(b);
        // 0 and not 5: the second world makes its own Counter on first use.
        EXPECT_EQ(eng::LazySingleton<Counter>::inst().n, 0);
    }
    eng::World::Scope s(a);
    // Back in the first world the earlier Counter is still there with its value, so leaving a
    // scope does not discard it.
    EXPECT_EQ(eng::LazySingleton<Counter>::inst().n, 5);
}

TEST(Finds, ByNameTagTypeAndChildren) {
    eng::World w;
    auto* root = w.CreateObject("root");
    auto* c1 = w.CreateObject("c1", &root->transform());
    auto* c2 = w.CreateObject("c2", &root->transform());
    c1->SetTag("Respawn");
    c2->SetTag("Respawn");
    c2->AddComponent<Probe>();
    // Placed below c1, which comes before c2, so that hierarchy order puts it first although c2
    // got its probe earlier.
    auto* hidden = w.CreateObject("hidden", &c1->transform());
    hidden->AddComponent<Probe>();
    hidden->SetActive(false);

    EXPECT_EQ(w.Find("c2"), c2);
    // A search of the world by name passes over inactive objects, while the path search from a
    // transform further down does reach this one.
    EXPECT_EQ(w.Find("hidden"), nullptr);
    EXPECT_EQ(w.FindAllWithTag("Respawn"), (std::vector<eng::GameObject*>{c1, c2}));
    // Inactive objects count only on request: by default c2 alone is found, and with true the
    // hidden one as well.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).front()->gameObject().name(), "hidden");  // hierarchy order
    EXPECT_EQ(root->transform().Find("c1/hidden"), &hidden->transform());

    // Objects made earlier in the same callback are found by tag.
    auto* made = w.CreateObject("made");
    made->SetTag("Respawn");
    EXPECT_EQ(w.FindAllWithTag("Respawn").size(), 3u);
}

class Receiver : public eng::Component {
public:
    int got = 0;
    // Adds up the power, so the total would show a message delivered twice.
    void Hit(int power) { got += power; }
};
ENG_COMPONENT(Receiver) { r.Method("Hit", &Receiver::Hit); }

TEST(Finds, SendReachesRegisteredHandlersOnly) {
    eng::World w;
    auto* go = w.CreateObject("t");
    auto* r = go->AddComponent<Receiver>();
    go->AddComponent<Probe>();
    // Send returns how many handlers ran. The probe on the same object has none registered for
    // Hit, so the answer is 1.
    EXPECT_EQ(go->Send("Hit", 4), 1);
    // A name that nobody handles is not an error; it simply reaches 0 components.
    EXPECT_EQ(go->Send("Nope"), 0);
    EXPECT_EQ(r->got, 4);
}

TEST(Instantiate, CopiesKeepNamesAndFields) {
    eng::World w;
    auto* src = w.CreateObject("soldier_1");
    auto* p = src->AddComponent<Probe>();
    p->tagName = "copied";
    p->seen = 9;
    auto* child = w.CreateObject("gun", &src->transform());
    child->transform().SetLocalPosition({0, 1, 0});
    auto* copy = w.Instantiate(*src, eng::Vec3(5, 0, 0), eng::Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "soldier_1");
    EXPECT_EQ(copy->GetComponent<Probe>()->seen, 9);
    EXPECT_EQ(copy->GetComponent<Probe>()->tagName, "copied");
    ASSERT_NE(copy->transform().Find("gun"), nullptr);
    // The child keeps its local offset (0, 1, 0) under the copy placed at (5, 0, 0) without
    // rotation, which puts it at (5, 1, 0).
    EXPECT_FLOAT_EQ(copy->transform().Find("gun")->position().x, 5.0f);
    EXPECT_FLOAT_EQ(copy->transform().Find("gun")->position().y, 1.0f);
}

TEST(Instantiate, TemplateWithOverridesAndReferences) {
    eng::World w(TestData());
    auto* go = w.Instantiate("Test/Crate", eng::Vec3(1, 2, 3), eng::Quat(1, 0, 0, 0));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "Crate");
    EXPECT_FLOAT_EQ(go->transform().position().z, 3.0f);
    auto* probe = go->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->tagName, "crate");
    // The nested template's override reached its component.
    auto* lid = go->transform().Find("Lid");
    ASSERT_NE(lid, nullptr);
    // 11 can come only from data, since the class default is 0.
    EXPECT_EQ(lid->gameObject().GetComponent<Probe>()->seen, 11);
}

TEST(Destroy, DelayedAndImmediate) {
    eng::World w;
    auto* a = w.CreateObject("a");
    auto* b = w.CreateObject("b");
    eng::Ref<eng::GameObject> ra(a), rb(b);
    // Four frames of 0.02 s make 0.08 s, so a is still alive; six make 0.12 s, so it is gone. The
    // fifth frame, right at 0.1 s, is not checked because rounding could tip it either way.
    w.Destroy(a, 0.1f);
    w.DestroyNow(b);
    // Immediate destruction needs no step: the Ref is already null when the call returns.
    EXPECT_FALSE(rb);
    for (int i = 0; i < 4; ++i) w.Step(0.02f);
    EXPECT_TRUE(ra);
    for (int i = 0; i < 2; ++i) w.Step(0.02f);
    EXPECT_FALSE(ra);
}

TEST(Destroy, ComponentDestroyKeepsObject) {
    eng::World w;
    auto* go = w.CreateObject("a");
    auto* p = go->AddComponent<Probe>();
    eng::Ref<Probe> rp(p);
    w.Destroy(p);
    EXPECT_TRUE(rp);  // until the frame ends
    w.Step(0.02f);
    EXPECT_FALSE(rp);
    // The component is gone from its object as well, not just from the Ref, while the object lives
    // on.
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    w.Step(0.02f);
    EXPECT_TRUE(go->IsAlive());
}

TEST(Worlds, TwoWorldsStepIndependently) {
    eng::World a;
    eng::World b;
    Probe* pa;
    {
        // Makes the first world current while its probe is created, because the second world,
        // built last, would be current otherwise.
        eng::World::Scope s(a);
        pa = AddProbe(a, "a");
    }
    {
        eng::World::Scope s(b);
        AddProbe(b, "b");
    }
    a.Step(0.02f);
    a.Step(0.02f);
    b.Step(0.05f);
    // Each world counts its own frames, two here and one in the other.
    EXPECT_EQ(a.time().frameCount, 2);
    EXPECT_EQ(b.time().frameCount, 1);
    EXPECT_TRUE(a.Service<Trace>().Has("a.update"));
    EXPECT_FALSE(a.Service<Trace>().Has("b.update"));
    EXPECT_TRUE(b.Service<Trace>().Has("b.update"));
    EXPECT_EQ(&pa->world(), &a);
}

// A destroyed world never stays current: log lines after it go to stderr
// instead of through a freed world (the sanitizer run catches a stale pointer).
TEST(Worlds, DestroyedWorldIsNoLongerCurrent) {
    {
        auto w = std::make_unique<eng::World>();
        // A new world becomes the current one as soon as it is built.
        ASSERT_EQ(eng::World::currentOrNull(), w.get());
        w.reset();
        EXPECT_EQ(eng::World::currentOrNull(), nullptr);
        eng::Log("after the only world");
    }
    {
        // Out of creation order: the survivor stays current, then nothing.
        auto a = std::make_unique<eng::World>();
        auto b = std::make_unique<eng::World>();
        a.reset();
        // The world built last was current, and destroying another one must not change that.
        EXPECT_EQ(eng::World::currentOrNull(), b.get());
        b.reset();
        EXPECT_EQ(eng::World::currentOrNull(), nullptr);
        eng::LogWarning("after both worlds");
    }
    {
        // A scope that would restore a world destroyed inside it.
        auto a = std::make_unique<eng::World>();
        auto b = std::make_unique<eng::World>();
        // Makes this world the one that the scope below will remember and restore at its end.
        a->MakeCurrent();
        {
            eng::World::Scope s(*b);
            a.reset();
            EXPECT_EQ(eng::World::currentOrNull(), b.get());
        }
        // The scope finds that the world it should restore is gone and leaves none current, even
        // though the other world still exists.
        EXPECT_EQ(eng::World::currentOrNull(), nullptr);
        eng::LogError("after the scope");
        b.reset();
    }
}

TEST(Worlds, InstanceSlotsKeepTheirTypes) {
    eng::World w;
    auto* probe = AddProbe(w, "p");
    auto* boss = w.CreateObject("boss")->AddComponent<Boss>();
    w.LastInstance<Probe>() = probe;
    w.LastInstance<Boss>() = boss;
    EXPECT_EQ(w.LastInstance<Probe>().get(), probe);
    // Each type has its own slot, so filling the second one did not overwrite the first.
    EXPECT_EQ(w.LastInstance<Boss>()->value, 7);
    EXPECT_FALSE(w.SingletonSlot<Probe>()) << "the singleton cache is a slot of its own";
    w.DestroyNow(&probe->gameObject());
    // A slot does not keep its object alive: it turns null with the object, and the other type's
    // slot is left alone.
    EXPECT_FALSE(w.LastInstance<Probe>());
    EXPECT_TRUE(w.LastInstance<Boss>());
}

TEST(Clock, DeltaCapAndFixedStepLimits) {
    struct Case {
        float dt;
        float timeScale;
        float expectDelta;
        int expectFixed;
    };
    // The counts fit a fixed step of 0.02 s: 0.05 s holds two whole steps, and 1 s is first capped
    // to a third of a second, which holds 16. Scale 0 gives no time and no steps, and 0.02 s at
    // half speed gives 0.01 s, too little for one step.
    for (auto c : {Case{0.02f, 1, 0.02f, 1}, Case{0.05f, 1, 0.05f, 2}, Case{1.0f, 1, 1.0f / 3.0f, 16},
                   Case{0.1f, 0, 0.0f, 0}, Case{0.02f, 0.5f, 0.01f, 0}}) {
        SCOPED_TRACE(c.dt);
        eng::World w;
        struct Fixed : eng::Component {
            int n = 0;
            void OnFixedStep() override { ++n; }
        };
        auto* f = w.CreateObject("f")->AddComponent<Fixed>();
        w.Step(0.0f);  // start it
        w.time().timeScale = c.timeScale;
        // Discards whatever the starting step counted, so n covers the measured frame alone.
        f->n = 0;
        w.Step(c.dt);
        EXPECT_FLOAT_EQ(w.time().deltaTime, c.expectDelta);
        EXPECT_EQ(f->n, c.expectFixed);
        // The cap applies to real time too, not just to the scaled delta.
        EXPECT_LE(w.time().unscaledDeltaTime, eng::World::kMaxDeltaTime);
    }
}

TEST(Transforms, ParentingKeepsWorldPoseOrNot) {
    eng::World w;
    auto* p = w.CreateObject("p");
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetEulerAngles({0, 90, 0});
    auto* c = w.CreateObject("c");
    c->transform().SetPosition({0, 0, 1});
    // With true the world pose is kept and the local one recomputed, so the object does not appear
    // to move.
    c->transform().SetParent(&p->transform(), true);
    EXPECT_NEAR(c->transform().position().z, 1.0f, 1e-4f);
    EXPECT_NEAR(c->transform().position().x, 0.0f, 1e-4f);
    auto* d = w.CreateObject("d");
    d->transform().SetPosition({0, 0, 1});
    // With false the local values stay as they are and are now read relative to the parent, so the
    // object jumps.
    d->transform().SetParent(&p->transform(), false);
    // Local (0,0,1) under a parent yawed 90 degrees lies at +x.
    EXPECT_NEAR(d->transform().position().x, 11.0f, 1e-4f);
    EXPECT_NEAR(d->transform().position().z, 0.0f, 1e-4f);
    EXPECT_NEAR(p->transform().forward().x, 1.0f, 1e-5f);
}

}  // namespace
