#pragma once
// The loading screen of the online scenes: fades a black overlay in, loads a
// scene with its activation held back, shows "Ready", lets the scene in and
// fades out. For the additive load of a match map it publishes the local
// player's load "progress" and "state" and, once the map is in, hands the
// room over to it. A lazy singleton without engine callbacks: its owners call
// Update each frame and Render each GUI pass.
#include "engine/core/Seq.h"
#include "engine/core/Singleton.h"
#include "engine/core/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Texture2D;
class World;
}  // namespace eng

class UX_Screen : public eng::LazySingleton<UX_Screen> {
public:
    enum SCREENTYPE { NONE = 0, FADEIN = 1, LOADING = 2, READY = 3, STANDBY = 4, NOMATCH = 5, FADEOUT = 6, MAX = 7 };
    enum LOADTYPE { ASYNC = 0, ASYNCINDEX = 1, ASYNCADD = 2, SYNC = 3, LOADTYPE_MAX = 4 };
    enum HELPTYPE { ZL = 0, ZR = 1, L = 2, R = 3, PAUSE = 4, SUBMIT = 5, STICK_L_1 = 6, STICK_L_2 = 7, ARROW = 8,
                    X = 9, Y = 10, A = 11, B = 12, STICK_R = 13, HELPTYPE_MAX = 14 };

    // One label of the gamepad help overlay.
    struct HelpNode {
        HELPTYPE type = ZL;
        eng::Rect rt;
        std::string name;
        bool dir = false;  // true: right of the pad ("Text10"); false: left ("Text10Invert")
    };

    // The hold point of an asynchronous load.
    static constexpr float kHoldProgress = 0.9f;

    explicit UX_Screen(eng::World& world);

    void LoadLevel(const std::string& scene);
    void LoadLevel(int index);
    void LoadLevelAdd(const std::string& scene);
    void LoadLevelSync(const std::string& scene);
    void LoadLevelBasic(const std::string& scene);

    void SetScreenType(SCREENTYPE type);
    SCREENTYPE GetScreenType() const { return m_idxScreenType; }
    void SetText(std::string text) { m_strText = std::move(text); }

    void Update();
    void ProcessingGrogress();
    void Render(int help);

    // ---- read by tests and the owners ----
    LOADTYPE loadType() const { return m_idxLoadType; }
    const std::string& scene() const { return m_strScene; }
    bool fading() const { return m_bFade; }
    bool fadingIn() const { return m_bFadeDirection; }
    float fadeTime() const { return m_fFadeTime; }
    float readyTime() const { return m_fReadyTime; }
    int process() const { return m_nProcess; }
    const std::string& text() const { return m_strText; }
    const std::string& processText() const { return m_strProcess; }
    bool help() const { return m_bHelp; }
    const std::vector<HelpNode>& helpList() const { return mListHelp; }
    bool hasPendingLoad() const { return static_cast<bool>(m_op); }
    const eng::AsyncOp& pendingLoad() const { return m_op; }

    // Status texts by screen type and the online country index.
    static std::string StatusText(SCREENTYPE type, int country, bool help);
    // The help label of a type in the language of the country index.
    static std::string HelpLabel(HELPTYPE type, int country);

private:
    void StartLoad();
    void ProcessingLoading();
    void ProcessingReady();
    void ProcessingStandby();
    // The map load of a match: an online mode while the match state is LOADLEVEL.
    bool IsMatchLoad() const;
    void BuildHelp();
    void UpdateHelp();

    eng::World* m_world;
    std::vector<std::shared_ptr<eng::Texture2D>> m_imgList;
    SCREENTYPE m_idxScreenType = FADEIN;
    LOADTYPE m_idxLoadType = ASYNC;
    std::string m_strScene;
    int m_idxScene = -1;
    bool m_bFade = true;
    bool m_bFadeDirection = true;
    float m_fFadeTime = 0;
    float m_fReadyTime = 0;
    float m_fRotLoading = 0;
    std::string m_strText = "Loading...";
    int m_nProcess = 0;
    std::string m_strProcess = "0";
    bool m_bHelp = false;
    std::vector<HelpNode> mListHelp;
    eng::AsyncOp m_op;
};
