#pragma once
// Prop marker: a scene object tagged "Prop"; the stage loader puts the prop of
// its kind there ("Shield_01" objects also become shield blocks).
#include "engine/core/Component.h"

class PropAgent : public eng::Component {
public:
    enum PROPTYPE : int { SHIELD_01 = 0, COVER_01 = 1, COVER_02 = 2, MAX = 3 };
    PROPTYPE GetType() const { return m_PropType; }

    PROPTYPE m_PropType = SHIELD_01;  // scene value
};
