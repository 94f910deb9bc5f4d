#pragma once
// What every damage-carrying effect has: its impact effect, owner and damage.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

#include <memory>
#include <string>
#include <vector>

// Sent with "ApplyDamage".
struct DamagePackage {
    int Damage = 0;
    eng::Ref<eng::GameObject> Owner;
};

class DamageBase : public eng::Component {
public:
    std::shared_ptr<eng::JsonAsset> Effect;     // template of the impact effect
    float LifeTimeEffect = 3;
    eng::Ref<eng::GameObject> Owner;
    int Damage = 20;
    std::vector<std::string> TargetTag{"Enemy"};
};
