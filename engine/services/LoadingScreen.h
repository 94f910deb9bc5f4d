#pragma once
// The loading-screen scene loader: a scene component with a list of scene
// entries. A load runs idle -> fade-in -> loading (scene activation held,
// progress shown) -> ready -> continue, where the entry's skip kind decides
// how a ready load continues.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Seq.h"
#include "engine/core/Singleton.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;

enum class LoadingSkipKind { Inherit = -1, None = 0, Button = 1, Instant = 2, InstantComplete = 3, AnyKey = 4 };
enum class LoadingKind { Async = 0, Fake = 1 };

struct LoadingSceneEntry {
    std::string sceneName;
    std::string displayName;
    std::string description;
    LoadingSkipKind skipKind = LoadingSkipKind::Inherit;  // Inherit: the loader's default
    LoadingKind loadingKind = LoadingKind::Async;
    float fakeLoadTime = 3.0f;                            // seconds of the fake progress
    std::vector<std::string> backgrounds;                 // picture resource paths
};

class LoadingScreen : public Component, public SceneSingleton<LoadingScreen> {
public:
    enum class State { Idle, FadeIn, Loading, Ready, Continuing };
    static constexpr float kKeyWaitSeconds = 1.0f;

    // ---- data ----
    std::vector<LoadingSceneEntry> scenes;
    LoadingSkipKind defaultSkipKind = LoadingSkipKind::AnyKey;
    bool showDescriptions = true;
    Ref<GameObject> titleText;          // text widgets; either may be absent
    Ref<GameObject> descriptionText;
    Ref<GameObject> progressBar;        // a filled image following the shown progress (optional)
    Ref<GameObject> keyHint;            // active while a ready load waits for a key (optional)
    Ref<GameObject> backgroundImage;    // an image widget showing the entry's background (optional)
    Ref<GameObject> panel;              // active only while a load runs (optional)
    float fadeInTime = 0.5f;

    // ---- the load ----
    bool loadStarted() const { return m_loadStarted; }
    const LoadingSceneEntry* FindEntry(std::string_view sceneName) const;
    const LoadingSceneEntry& currentEntry() const { return m_current; }
    // Makes the entry current: background, title and description.
    void SetCurrentEntry(const LoadingSceneEntry& entry);
    // Begins fade-in then loading of the current entry; false when a load runs.
    bool BeginLoad();
    // Find, set up and begin; false when a load runs or the scene is not listed.
    bool LoadLevel(std::string_view sceneName);
    // Continues a ready load into the new scene (the button of skip kind 1).
    void Continue();

    State state() const { return m_state; }
    LoadingSkipKind effectiveSkipKind() const;
    float displayedProgress() const { return m_shown; }
    float fadeAlpha() const { return m_fade; }
    bool showKeyHint() const { return m_keyHint; }
    const std::string& background() const { return m_background; }
    const AsyncOp& operation() const { return m_op; }

    // ---- texts ----
    const std::string& title() const { return m_title; }
    const std::string& description() const { return m_description; }
    bool hasTitleWidget() const { return static_cast<bool>(titleText); }
    bool hasDescriptionWidget() const { return static_cast<bool>(descriptionText); }
    void SetTitleText(std::string text);
    void SetDescriptionText(std::string text);

    // ---- seams ----
    // Writes a text into a text widget object; default: the object's Text widget.
    using TextWriter = std::function<void(GameObject&, const std::string&)>;
    void SetTextWriter(TextWriter writer) { m_textWriter = std::move(writer); }
    // Starts the scene load; default: the world's asynchronous single load.
    using SceneLoadFn = std::function<AsyncOp(const std::string&)>;
    void SetSceneLoadFunction(SceneLoadFn fn) { m_loadFn = std::move(fn); }
    // Reads "a key went down this frame"; default: the input module's any-key.
    using KeyFn = std::function<bool()>;
    void SetAnyKeyFunction(KeyFn fn) { m_anyKey = std::move(fn); }

    void OnUpdate() override;

private:
    void Advance();
    void StartSceneLoad();
    bool AnyKeyDown();
    void Activate();
    void ShowOnWidgets();
    void WriteText(GameObject* target, const std::string& text);

    State m_state = State::Idle;
    bool m_loadStarted = false;
    LoadingSceneEntry m_current;
    std::string m_title;
    std::string m_description;
    std::string m_background;
    AsyncOp m_op;
    float m_fade = 0;
    float m_elapsed = 0;
    float m_shown = 0;
    bool m_keyHint = false;
    float m_keyWait = 0;
    bool m_keyWaitDone = false;
    bool m_completeShown = false;
    unsigned m_loads = 0;
    TextWriter m_textWriter;
    SceneLoadFn m_loadFn;
    KeyFn m_anyKey;
};

}  // namespace eng
