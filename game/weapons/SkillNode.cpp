/*
 * Passes a weapon number and a flag to the animator, and skips the write when the index has not
 * changed. SetSkill and OnSkill share the remembered index, so a call to one can make the next
 * call to the other a no-op.
 */
#include "game/weapons/SkillNode.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

ENG_COMPONENT(SkillNode) {
    r.Field("m_idxSkill", &SkillNode::m_idxSkill);
    r.Method("SetSkill", &SkillNode::SetSkill);
}

void SkillNode::OnStart() {
    m_Animator = GetComponent<eng::Animator>();
    SetSkill(0);
}

void SkillNode::SetSkill(int index) {
    if (index == m_idxSkill) return;
    m_idxSkill = index;
    if (eng::Animator* a = m_Animator.get()) {
        a->SetFloat("WeaponNumber", static_cast<float>(index));
        a->SetBool("IsShoot", true);
    }
}

void SkillNode::OnSkill(int index, bool enable, bool force) {
    // With force, IsAction can change while the index stays: after OnSkill(2, true, false), only
    // OnSkill(2, false, true) lowers it again.
    if (index == m_idxSkill && !force) return;
    m_idxSkill = index;
    if (eng::Animator* a = m_Animator.get()) {
        a->SetFloat("WeaponNumber", static_cast<float>(index));
        a->SetBool("IsAction", enable);
    }
}
