#pragma once
// The root component of the campaign soldier's template: names the child
// object that carries the soldier component.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class EntityNode : public eng::Component {
public:
    eng::GameObject* GetPlayer() const { return m_Player.get(); }
    eng::Ref<eng::GameObject> m_Player;  // template
};
