#pragma once
// An enemy of the campaign stage as the soldier's aim, shots and melee use
// it; found on the enemy's object (the one the aim graph reports).
#include "engine/core/Types.h"

#include <string>

class INPCNodeS {
public:
    virtual ~INPCNodeS() = default;

    virtual eng::Vec3 GetPosition() const = 0;  // the enemy's feet
    virtual bool IsKO() const = 0;              // health 0 or less
    virtual std::string GetName() const = 0;    // "zombie"
    // fHitY: the hit's world height (head shots from 1.5 m above the feet);
    // nMaxRand: reaction threshold (-1 always reacts).
    virtual void OnDamage(float fDamage, float fHitY, int nMaxRand) = 0;
    virtual void OnHealthBar(bool enable) = 0;

protected:
    INPCNodeS() = default;
    INPCNodeS(const INPCNodeS&) = default;
    INPCNodeS& operator=(const INPCNodeS&) = default;
};
