#pragma once
// Swaps an object for a copy of a template at the same place: the target
// object, the object of a target component, or this object when no target is
// set. A target of any other kind (a transform, a resource) does nothing.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

#include <memory>

class DoorNode : public eng::Component {
public:
    void OnStart() override;

    eng::Ref<eng::Object> target;
    std::shared_ptr<eng::JsonAsset> source;
};
