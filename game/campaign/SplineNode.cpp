/*
 * Builds a curve in OnStart and afterwards moves it through its control cubes. mListObject and the
 * Spline's controlPoints refer to the same cubes, so SetSplinePosition need not touch the Spline.
 * Called before OnStart, it finds an empty list and does nothing.
 */
#include "game/campaign/SplineNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/campaign/Spline.h"

ENG_COMPONENT(SplineNode) {}

void SplineNode::OnStart() {
    Spline* spline = gameObject().AddComponent<Spline>();
    m_Spline = spline;
    mListObject.clear();
    for (int i = 0; i < 3; ++i) {
        eng::GameObject* point = world().CreatePrimitive("Cube");
        if (!point) continue;
        if (auto* box = point->GetComponent<eng::BoxCollider>()) world().DestroyNow(box);
        if (auto* r = point->GetComponent<eng::Renderer>()) r->SetEnabled(false);
        mListObject.emplace_back(point);
        spline->controlPoints.emplace_back(point);
    }
}

void SplineNode::SetSplinePosition(eng::Vec3 vStart, eng::Vec3 vEnd) {
    // From (0, 2, 0) to (4, 2, 0) the points are (0, 2, 0), (2, 2, 0) and (4, 1, 0).
    const eng::Vec3 at[3] = {vStart, (vStart + vEnd) * 0.5f, vEnd - eng::Vec3(0, 1, 0)};
    for (std::size_t i = 0; i < mListObject.size() && i < 3; ++i)
        if (eng::GameObject* p = mListObject[i].get()) p->transform().SetPosition(at[i]);
}
