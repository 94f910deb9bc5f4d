#pragma once
// The minimap the online level adds to the local soldier: the full-screen map
// switch, and the zone steps the match state hands over from the master.
#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "game/soldier/IUXMinimap.h"

class UX_Minimap : public eng::Component, public IUXMinimap {
public:
    bool m_bMinimap = false;

    void SetVisibleMinimap(bool bVisible) override;
    bool IsVisibleMinimap() const { return m_bMinimap; }

    // Zone steps from the master; the zones themselves come with the match screens.
    void ZoneRandRPC(int nZoneState, eng::Vec2 vZonePosition) {}
    void ZoneInfoRPC(int nZoneState, int eZoneState, eng::Vec2 vZonePosition, float fZoneTime) {}
    void OnZoneInfo() {}
    void OnModeChange() {}
};
