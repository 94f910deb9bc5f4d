#pragma once
// Switches an object on when something enters (or, with onTriggerExit,
// leaves) this object's trigger volume, optionally only for one tag. It
// never switches the object off.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace eng {
class Collider;
class GameObject;
}

class TriggerUI : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    bool onTriggerExit = false;
    bool onlyShowWithTag = false;
    std::string objectTag;
    eng::Ref<eng::GameObject> setActiveObj;

private:
    void Act(eng::Collider& other, bool leaving);
};
