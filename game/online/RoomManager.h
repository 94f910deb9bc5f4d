#pragma once
// The room scene: keeps the map index of the coming match, counts the
// 60-second matching limit, starts the match on the master after 2 s and on
// a guest once its spawn slot has arrived, marks the map load, and hands the
// room over to the map once it is in. While waiting it draws the map's
// picture, a blinking "Matching Game.." and the seconds left.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Seq.h"
#include "engine/core/Singleton.h"
#include "engine/core/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Camera;
class Material;
class Texture2D;
}  // namespace eng

class RoomManager : public eng::Component, public eng::SceneSingleton<RoomManager> {
public:
    enum MATCHTYPE { NONE = 0, READY = 1, WAITADD = 2, START = 3, MAX = 4 };

    // A map flag of the map panel.
    struct FlagNode {
        int index = 0;
        eng::Rect rt;
        std::string name;
        std::string text;
        std::shared_ptr<eng::Texture2D> image;
    };

    static constexpr float kMatchingTime = 60;
    static constexpr int kMapCount = 3;

    std::vector<std::shared_ptr<eng::Texture2D>> m_imgList;
    int m_idxRoom = 0;
    MATCHTYPE m_idxMatchType = NONE;
    float m_fMatchingTime = kMatchingTime;
    int m_nPlayerCount = 1;
    bool m_bLoadLevel = false;
    bool m_bGameReady = false;
    std::vector<FlagNode> mListFlag;
    eng::Rect m_rtWorldMap;
    eng::Rect m_rtFocus;
    eng::Ref<eng::Camera> m_RenderCamera;
    float m_fRotLoading = 0;
    std::shared_ptr<eng::Material> m_matSkyBox;

    void OnStart() override;
    void OnUpdate() override;
    void OnGui() override;

    void SetMapByIndex(int index) { m_idxRoom = index; }
    int GetMapByIndex() const { return m_idxRoom; }
    bool IsRoomOpen() const;
    void OnGuestStart();
    void OnLoadLevel();
    void DisableRoom();
    void OnLeave();

    // The level of a map index at the hand-over (any other index: map 0).
    static int LevelOfMap(int index);
    // "Matching Game.." in the language of the country index.
    static std::string MatchingText(int country);

    // Present and uncalled.
    void LoadLevel() { DisableRoom(); }
    void OnAddPlayer() {}
    void UpdateGuest();

private:
    void UpdateMatching();
    void RenderMatching();
    // The room's "MapType" when it holds one (rooms are created without it).
    void ReadMapType();
    eng::Seq WaitReady();
    eng::Seq WaitStart();
    eng::Seq WaitJoin();
    eng::Seq WaitOff();
};
