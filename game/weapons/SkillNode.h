#pragma once
// Sets the weapon pose of the model it sits on through two animator parameters.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Animator;
}

class SkillNode : public eng::Component {
public:
    void OnStart() override;
    void SetSkill(int index);
    void OnSkill(int index, bool enable, bool force);

    eng::Ref<eng::Animator> m_Animator;
    int m_idxSkill = 0;
};
