#pragma once
// The minimap the online level adds to the local soldier: it keeps the radar
// view over the soldier, draws the full-screen map with the zone circles and
// the team's markers, and runs the zone of a survival or capture match on
// this device (the first step by its own timer, later steps as the master
// picks them): the shrinking circle, the damage outside it and the force
// field in survival, the owner and the points of the capture zone. It also
// closes the room to newcomers after a while and shows the zone banner.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Seq.h"
#include "engine/core/Types.h"
#include "game/soldier/IUXMinimap.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class GameObject;
class Texture2D;
class Transform;
}  // namespace eng
class PlayerNode;

class UX_Minimap : public eng::Component, public IUXMinimap {
public:
    enum ZONETYPE { BLUE = 0, WHITE = 1 };
    enum ZONESTATE { NONE = 0, START = 1, CHANGE = 2, PLAY = 3 };

    // One zone circle.
    struct ZoneNode {
        ZONETYPE type = BLUE;
        eng::Vec3 vPosition{0};  // where it was created
        float fSize = 0;
        float fZoneTime = 0;
        eng::Color col = eng::Color::White();
        eng::Ref<eng::GameObject> pEntity;
    };

    // Phase rates per second (progress values compared with 1).
    static constexpr float kNoneRate = 0.03f;
    static constexpr float kChangeRate = 0.015f;
    static constexpr float kPlayRate = 0.02f;
    static constexpr int kLastMasterStep = 9;   // the master starts steps while the number is at most this
    static constexpr float kZoneScale = 4.891f; // world radius of a zone of size 1
    static constexpr float kSphereScale = 9.4f;
    static constexpr float kZoneDamage = 10;
    static constexpr float kReviveRange = 2.5f;

    // Start and end size of a step; nothing for a step that keeps the sizes.
    static std::optional<std::pair<float, float>> ZoneSizes(bool capture, int step);

    struct OnlineNames {
        std::string_view en, ko, ja;  // English; Korean at 141, Japanese at 76
    };
    // One row of the map set-up by level index.
    struct MapRow {
        int level;                 // -1: every other level
        OnlineNames names;
        std::string_view picture;
        float divisor;
        bool circles;
        bool teams;
    };

    // ---- zone fields ----
    eng::Ref<eng::Transform> m_transForceField;
    ZONESTATE m_ZoneState = NONE;
    float m_fZoneTime = 0;
    float m_fPlayTime = 0;
    float m_fHeartTime = 0;
    int m_nZoneState = 0;
    float m_fZoneBlueSize = 50;
    float m_fZoneWhiteSize = 30;
    eng::Vec2 m_vZonePosition{0, 0};  // next centre (x, z)
    int m_pMissionTeam = 0;
    float m_fMissionTime = 0;
    bool m_bOpenRoom = true;
    float m_fOpenTime = 0;
    std::vector<ZoneNode> mListZone;

    // ---- drawing fields ----
    std::array<std::shared_ptr<eng::Texture2D>, 5> m_imgList;
    eng::Ref<eng::Transform> m_transMinimap;
    eng::Ref<PlayerNode> m_pPlayerNode;
    bool m_bMinimap = false;
    eng::Rect m_rtMinimap;
    eng::Rect m_rtMinimapButton;
    std::string m_strMinimap;
    float m_fMinimapRange = 0.205f;
    float m_fMinimapScale = 0.005f;
    bool m_bCircleVisible = false;
    bool m_bTeamVisible = false;
    int m_UserTeam = 0;
    eng::Vec3 m_vPlayerPos{0};

    void OnStart() override;
    void OnUpdate() override;
    void OnGui() override;
    void OnDestroy() override;

    void SetVisibleMinimap(bool bVisible) override;
    bool IsVisibleMinimap() const { return m_bMinimap; }
    void OnModeChange() { UpdateScreen(); }
    void UpdateScreen();

    // ---- zones ----
    void OnZoneRand();
    void ZoneRandRPC(int nZoneState, eng::Vec2 vZonePosition);
    void ZoneInfoRPC(int nZoneState, int eZoneState, eng::Vec2 vZonePosition, float fZoneTime);
    void OnZoneInfo();
    eng::Vec3 GetZonePosition(ZONETYPE type) const;
    float GetZoneSize(ZONETYPE type) const;
    void SetZonePosition(ZONETYPE type, float x, float z);
    void UpdateZone(ZONETYPE type, float fSize, eng::Color col);
    void SetZoneSize(ZONETYPE type, float fSize);
    void SetMissionTeam(int team);
    void SetForceFiledColor(float fTint);
    eng::Seq WaitZoneInfo();
    // The banner text of a zone by country index.
    static std::string_view ZoneBannerText(bool capture, int country);

    void DrawBox(eng::Rect rt, eng::Color col) const;
    static const MapRow& MapOf(int level);
    static std::string_view MapName(const MapRow& row, int country);

private:
    void CreateZones();
    void SetUpMap();
    void ProcessingRadar();
    void ProcessingSurvival(PlayerNode& user);
    void ProcessingMission();
    void ProcessingZone();
    void ProcessingMissionPoint();
    void ProcessingRoom();
    void ApplySizes(int step);
    void RenderZoneBanner();
    void RenderMinimap();
    bool IsMaster() const;
    bool Capture() const;
    ZoneNode* Zone(ZONETYPE type);
    const ZoneNode* Zone(ZONETYPE type) const;

    bool m_bStarted = false;
};
