#pragma once
// A room marker holding one object; nothing reads it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

class RoomNode : public eng::Component {
public:
    eng::Ref<eng::GameObject> m_RoomPlayer;
    void OnStart() override {}
};
