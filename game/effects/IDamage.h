#pragma once
// The impact script of the weapons as the effect spawner calls it on the
// bullet effects it spawns (found on the spawned copy). Absent, the copy has
// no impact script and nothing happens.
#include <string_view>

namespace eng {
class Transform;
}

class IDamage {
public:
    static constexpr std::string_view kPartner = "Damage";
    virtual ~IDamage() = default;

    // The parent of what the script spawns on impact.
    virtual void SetParentTans(eng::Transform* trans) {}
};
