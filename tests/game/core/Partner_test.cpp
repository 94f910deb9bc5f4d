/*
 * Tests how code reaches a component through an interface without naming the component's type. An
 * ENG_COMPONENT registration states which interface a component implements; the scene lookups then
 * find a live one, and AttachPartner adds one to an object. When there is none, the lookups
 * differ: some return null, while ScenePartner returns an object that answers with the interface's
 * defaults.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/core/Partner.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// A partner as a lower module sees it: absent, the level is -1.
class IRadio {
public:
    // This name appears in the message logged when the partner is absent, as in kAbsentLine.
    static constexpr std::string_view kPartner = "Radio";
    virtual ~IRadio() = default;
    // Has a body instead of being pure virtual, because this -1 is what a caller gets from
    // ScenePartner when no Radio exists.
    virtual int GetLevel() { return -1; }
};
struct Radio : eng::Component, IRadio {
    int GetLevel() override { return level; }
    int level = 5;
};

// Two registered types stand for ITwice: attaching by it picks neither.
class ITwice {
public:
    static constexpr std::string_view kPartner = "Twice";
    virtual ~ITwice() = default;
};
struct TwiceA : eng::Component, ITwice {};
struct TwiceB : eng::Component, ITwice {};

// Nothing stands for INobody.
class INobody {
public:
    static constexpr std::string_view kPartner = "Nobody";
    virtual ~INobody() = default;
};

}  // namespace

ENG_COMPONENT(Radio) { r.Implements<IRadio>(); }
ENG_COMPONENT(TwiceA) { r.Implements<ITwice>(); }
ENG_COMPONENT(TwiceB) { r.Implements<ITwice>(); }

namespace {

constexpr std::string_view kAbsentLine = "Could not locate a Radio object. You have to have exactly one Radio in the scene.";

TEST(Partner, AnAbsentScenePartnerSaysSoAndAnswersItsDefaults) {
    eng::World world;
    world.log().SetCapture(true);
    EXPECT_EQ(FindScenePartner<IRadio>(world), nullptr);
    EXPECT_FALSE(world.log().Contains(kAbsentLine));  // the quiet find logs nothing
    EXPECT_EQ(ScenePartner<IRadio>(world).GetLevel(), -1);
    EXPECT_TRUE(world.log().Contains(kAbsentLine));
    // Without clearing, the line logged by ScenePartner would satisfy the last check even if
    // ScenePartnerOrNull logged nothing.
    world.log().ClearCaptured();
    EXPECT_EQ(ScenePartnerOrNull<IRadio>(world), nullptr);
    EXPECT_TRUE(world.log().Contains(kAbsentLine));
}

TEST(Partner, TheScenesPartnerIsFoundAgainOnceTheKeptOneIsGone) {
    eng::World world;
    world.log().SetCapture(true);
    auto* first = world.CreateObject("A")->AddComponent<Radio>();
    EXPECT_EQ(ScenePartner<IRadio>(world).GetLevel(), 5);
    // Changed through the original pointer, to show that the lookup returns the live component and
    // not a copy.
    first->level = 6;
    EXPECT_EQ(ScenePartner<IRadio>(world).GetLevel(), 6);
    // The object is gone before the next line, so a lookup that kept its earlier result must
    // notice and fall back to -1. The pointer first is dangling from here on.
    world.DestroyNow(&first->gameObject());
    EXPECT_EQ(ScenePartner<IRadio>(world).GetLevel(), -1);
    auto* second = world.CreateObject("B")->AddComponent<Radio>();
    second->level = 7;
    EXPECT_EQ(ScenePartner<IRadio>(world).GetLevel(), 7);
}

TEST(Partner, AttachingAddsTheOneRegisteredImplementer) {
    eng::World world;
    world.log().SetCapture(true);
    eng::GameObject* go = world.CreateObject("Panel");
    IRadio* radio = AttachPartner<IRadio>(*go);
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(go->GetComponent<Radio>(), radio);
    EXPECT_EQ(&ScenePartner<IRadio>(world), radio);
    // Two candidates or none both give null and leave the object as it was, which the component
    // count below confirms.
    EXPECT_EQ(AttachPartner<ITwice>(*go), nullptr);
    EXPECT_EQ(AttachPartner<INobody>(*go), nullptr);
    EXPECT_EQ(go->components().size(), 2u);  // its transform and the radio

    // Unlike the raw pointer radio, this reference turns false once the object is destroyed.
    PartRef<IRadio> kept = radio;
    EXPECT_EQ(kept.get(), radio);
    world.DestroyNow(go);
    EXPECT_FALSE(kept);
}

}  // namespace
