#include "game/campaign/LODNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/core/GameSetting.h"

#include <string>

ENG_COMPONENT(LODNode) { r.Field("m_listLOD", &LODNode::m_listLOD); }

void LODNode::OnStart() { UpdateLOD(GameSetting::inst().GetState(GameSetting::QUALITY)); }

void LODNode::UpdateLOD(int index) {
    eng::Log("UpdateLOD = " + std::to_string(index));
    // An index equal to the count is past the end, as is a negative one.
    if (index < 0 || index >= static_cast<int>(m_listLOD.size())) return;
    for (int i = 0; i < static_cast<int>(m_listLOD.size()); ++i)
        ShowLOD(m_listLOD[static_cast<std::size_t>(i)].get(), i == index);
}

void LODNode::ShowLOD(eng::GameObject* pObject, bool enable) {
    if (pObject) pObject->SetActive(enable);
}
