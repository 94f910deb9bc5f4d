#pragma once
// Sends the agent on the same object to a target object, again whenever the
// target moves by more than a few centimetres. Lets scene data set goals.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace eng {

class Transform;
template <class T> class TypeRegistrar;

class NavMeshDestination final : public Component {
public:
    Transform* target() const { return m_target.get(); }
    void SetTarget(Transform* t) { m_target = t; m_sent = false; }

    void OnUpdate() override;
    static void Register(TypeRegistrar<NavMeshDestination>& r);

private:
    Ref<Transform> m_target;
    Vec3 m_sentTo{0};
    bool m_sent = false;
};

}  // namespace eng
