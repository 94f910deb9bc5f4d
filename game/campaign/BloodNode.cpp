/*
 * Multiplies the object's start scale by a growing factor and derives the alpha from the life
 * left, so a single countdown drives both the fade and the removal.
 */
#include "game/campaign/BloodNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

ENG_COMPONENT(BloodNode) {
    r.Field("mLiveTime", &BloodNode::mLiveTime);
    r.Field("mScaleTime", &BloodNode::mScaleTime);
}

void BloodNode::OnStart() { mOrigScale = transform().localScale(); }

void BloodNode::OnUpdate() {
    const float dt = eng::Time::deltaTime();
    mScaleTime += kGrowth * dt;
    transform().SetLocalScale(mOrigScale * mScaleTime);
    mLiveTime -= dt;
    // With the default 5 s the fade begins just under 5 * 0.125 = 0.625, not at 1, and gets to 0
    // as the life runs out.
    float alpha = mLiveTime * kAlphaRate;
    if (alpha <= 0) {
        world().Destroy(&gameObject());
        // The colour is still written below after Destroy, so a negative alpha is cut to 0 first.
        alpha = 0;
    }
    if (auto* r = GetComponent<eng::Renderer>())
        if (auto m = r->material()) m->SetColor("_Color", eng::Color(0.7f, 0, 0, alpha));
}
