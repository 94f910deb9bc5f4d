#pragma once
// The overhead status the soldier adds to every remote copy: a teammate's
// name, health bar and flag above it while the match plays, and the revive
// offer while that teammate is knocked down.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "game/soldier/IUXNPCStatus.h"

#include <array>
#include <memory>
#include <string>

namespace eng {
class Texture2D;
}
class PlayerNode;

class UX_NPCStatus : public eng::Component, public IUXNPCStatus {
public:
    static constexpr float kReviveRange = 2.5f;
    // A screen point within this fraction of the width from the centre is "near".
    static constexpr float kNearRate = 0.12f;

    std::array<std::shared_ptr<eng::Texture2D>, 3> m_imgList;
    float m_fMaxHP = 100;
    float m_fHP = 100;
    bool m_bVisible = true;
    std::string m_strName;
    int m_idxCountry = 0;
    bool m_bDown = false;
    bool m_bOurTeam = false;
    eng::Ref<PlayerNode> m_pPlayerNode;

    void OnCreate() override;
    void OnGui() override;

    void SetName(std::string name) override;
    void SetCountry(int index) override { m_idxCountry = index; }
    void SetOurTeam(bool bOurTeam) override { m_bOurTeam = bOurTeam; }
    void SetHP(float fHP) override { m_fHP = fHP; }
    void SetNPCDown(bool bDown) override;

    // Present and uncalled.
    void SetMaxHP(float fHP) { m_fMaxHP = m_fHP = fHP; }
    void SetVisible(bool bVisible) { m_bVisible = bVisible; }
    void UpdateTeam();
    bool IsNearTarget() const;
    float GetTargetRate() const;

private:
    float ScreenDistance() const;  // from the screen centre, pixels; -1 without a camera
};
